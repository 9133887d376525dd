// Into a race, through it and out of it: the game state's race states, the offer of a race and the riding item's
// cut scene.

#include "game/camera/CCinematicCamera.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/ApplicationPorts.h"
#include "game/data/CharacterNames.h"
#include "game/data/GameLog.h"
#include "game/data/Ports.h"
#include "game/effects/CEffectManager.h"
#include "game/flow/GameFlow.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_Race.h"
#include "game/race/CZedireRaceManager.h"
#include "game/script/CScriptManager.h"
#include "game/world/CWorldMapManager.h"
#include "game/world/IGameBase.h"
#include "kelvor/scene/ISceneNode.h"

#include <algorithm>

namespace {

using kelvor::core::vector3df;

/// The camera eases toward its place by this share of the speed for each 40 ms.
constexpr float kCameraEaseSpeed = 10;
constexpr float kCameraEaseFrame = 40;
constexpr float kWalkSpeed = 3.4f;
constexpr float kWalkBaseSpeed = 4.3f;
constexpr float kRidingCutSceneDistance = 600;
constexpr float kRidingCutSceneRunOut = 1000;

// Takes a copy, so the caller's vector keeps its z. The unit length lets racePlace use its offsets
// as plain distances.
vector3df horizontal(vector3df v) {
    v.z = 0;
    return v.normalize();
}

// Loads the screen on first use. The result can be null, so callers test it.
UI_Race* raceHud() {
    MenuMgr* menus = MenuMgr::getInstance();
    if (!menus) return nullptr;
    if (!menus->getScreen(MENU_RACE)) menus->LoadSwf(MENU_RACE);
    return menus->getRace();
}

void callLua(const char* name) {
    CScriptManager::GetInstance()->CallFunction(name, false);
}

/// The eye and the look target behind the rider facing `direction`.
struct CameraPlace {
    // Both are points in the world, not directions.
    vector3df eye;
    vector3df target;
};

// The eye's offset turns with the rider, but offsets.target is added along the world's axes. With
// the rider at (100, 0, 0) facing +y, along -300, height 200 and no side, the eye is at (100,
// -300, 200).
CameraPlace racePlace(const flow::Race::CameraOffsets& offsets, const vector3df& rider, const vector3df& direction,
                      const vector3df& side) {
    return {rider + direction * offsets.along + side * offsets.side + vector3df{0, 0, offsets.height},
            rider + offsets.target};
}

// The look target and the current look point get the same value, so no gap is left between them.
// The race's easing ends here too, with points it has already blended.
void placeAtOnce(CCinematicCamera& camera, const CameraPlace& place) {
    camera.SetPosImmediate(place.eye);
    camera.SetTargetPos(place.target);
    camera.SetCurrentLookPoint(place.target);
}

}  // namespace

// Does its work in one pass and then hands over to GAME_RACE. What it switches off or swaps,
// Update_ZedireScene_End puts back, so a change to one needs its counterpart in the other.
void GameFlow::Update_ZedireScene_Loading() {
    CZedireRaceManager& races = *CZedireRaceManager::GetInstance();
    const SZedireRaceInfo* known = races.FindCourse(m_race.course);
    SZedireRaceInfo course = known ? *known : SZedireRaceInfo{};
    const vector3df start = GetSaftyZPos(course.startPosition);
    const vector3df facing = horizontal(course.FirstFlag() - start);

    CPlayer* leader = getLeader();
    // Name and place are saved before the rider takes the lead and is moved to the start; the end
    // of the race restores from them.
    races.leaderName = leader ? leader->GetName() : std::string();
    races.returnPosition = leader ? leader->GetPos() : vector3df{};
    if (leader && races.leaderName != characters::kRider) {
        m_levelObjects.SetCharEnable(leader, false);
        m_party->SetLeader(characters::kRider.c_str(), true);
        // Fetched again, since the lead has changed and the steps below must move the rider.
        leader = getLeader();
        m_levelObjects.SetCharEnable(leader, true);
    }

    callLua("VuvodudRideZedire");
    if (leader) {
        leader->SetPos(start);
        leader->SetDir(facing);
    }

    if (CCinematicCamera* camera = m_cameraSet.cinematic.get()) {
        const vector3df from = leader ? leader->GetPos() : start;
        placeAtOnce(*camera, racePlace(m_race.camera, from, facing, camera->GetRightVec()));
    }

    for (const auto& character : characters()) m_levelObjects.SetCharEnable(character.get(), false);
    if (m_worldMap) m_worldMap->SetVisible_AllMapObj(false, GOBJ_TREASUREBOX);
    m_levelObjects.SetFocusEffect(false);
    if (UI_Race* hud = raceHud()) hud->init();
    // The races get their course before the state changes, because Update_ZedireScene_Prog leaves
    // the race at once when curState is RACE_NONE.
    races.Init(&ports::get<IEngine>(), m_race.kind, m_race.course);
    Set_Child_State(GAME_RACE);
    CEffectManager::GetInstance()->SetVisible_AllBind(false);
}

// While paused it returns before anything else, so the race, the camera and the speed display all
// stand still.
void GameFlow::Update_ZedireScene_Prog() {
    CZedireRaceManager& races = *CZedireRaceManager::GetInstance();
    if (races.IsPaused()) return;
    // A race state with no race under way (a course that the races lack, or the state asked for without its
    // loading) would have nothing to finish: it ends as a race does, back in the field.
    if (races.race.curState == RACE_NONE) {
        gameWarning("the race state has no race under way (course \"%s\"); back to the field", m_race.course.c_str());
        Set_Child_State(GAME_RACE_END);
        return;
    }
    const std::uint32_t dt = ports::get<IFrameClock>().getFrameTime();
    // Runs before the camera is placed, so the camera follows the leader's position of this frame,
    // and curState below is the fresh one.
    races.Update(static_cast<int>(dt));

    CPlayer* leader = getLeader();
    if (CCinematicCamera* camera = m_cameraSet.cinematic.get(); camera && leader) {
        const CameraPlace wanted = racePlace(m_race.camera, leader->GetPos(), horizontal(leader->GetDir()), {});
        // On the state's first frame there is no earlier race view to ease from, so the camera
        // jumps.
        if (ports::get<IFrameClock>().getStateTime() == 0) {
            placeAtOnce(*camera, wanted);
        } else {
            // At speed 5 and 40 ms, t is 0.5: half the way in this frame. At speed 10 and 80 ms it
            // would be 2, and the cap of 1 keeps the camera from overshooting. At speed 0 it
            // doesn't move.
            const float t =
                std::min(1.0f, (m_race.speed / kCameraEaseSpeed) * (static_cast<float>(dt) / kCameraEaseFrame));
            const vector3df eye = camera->GetDestination() * (1 - t) + wanted.eye * t;
            const vector3df target = camera->GetLookTarget() * (1 - t) + wanted.target * t;
            placeAtOnce(*camera, {eye, target});
        }
    }

    if (races.race.curState == RACE_EXIT) {
        Set_Child_State(GAME_RACE_END);
    } else if (races.race.curState == RACE_RACING) {
        if (UI_Race* hud = raceHud()) {
            hud->setHandle(m_race.tilt);
            hud->setSpeed(m_race.speed);
        }
    }
}

void GameFlow::Update_ZedireScene_End() {
    CZedireRaceManager& races = *CZedireRaceManager::GetInstance();
    races.UnInit();
    for (const auto& character : characters()) m_levelObjects.SetCharEnable(character.get(), true);
    m_scene.SetFade(false, 0);
    // The race aimed the arrow at checkpoints, so the quest's target has to be chosen again.
    m_navigation.recompute = true;
    if (m_worldMap) {
        m_worldMap->SetVisible_AllMapObj(true, GOBJ_TREASUREBOX);
        // Follows the boxes' return, as characters may be standing where a box now is.
        putCharactersOutOfThings(*m_worldMap, GOBJ_TREASUREBOX);
    }
    Set_Child_State(GAME_FIELD_SCENE);
    // Called while the rider still leads, just as the mounting script is called after he has taken
    // the lead.
    callLua("VuvodudGetoffZedire");

    CPlayer* leader = getLeader();
    // Skipped when the rider led before the race or no leader was saved; then nobody is swapped.
    if (leader && !races.leaderName.empty() && races.leaderName != characters::kRider) {
        m_levelObjects.SetCharEnable(leader, false);
        m_party->SetLeader(races.leaderName, true);
        leader = getLeader();
        m_levelObjects.SetCharEnable(leader, true);
    }
    if (leader) {
        // His figure goes where his body does, which may stand a step from that place: whatever stands there now.
        leader->SetPos(races.returnPosition);
        leader->SetSpeed(kWalkSpeed, kWalkBaseSpeed);
    }
    if (UI_Race* hud = raceHud()) hud->setExit();
    CEffectManager::GetInstance()->SetVisible_AllBind(true);
}

// The eye is 600 from the riding zone along the diagonal of +y and +z, so about 424 in each. The
// ground is looked up under that eye, and its height serves all the points passed to the script.
int GameFlow::Update_UseZedireItemScene() {
    const vector3df base = m_worldMap ? m_worldMap->GetRidingZonePosition() : vector3df{};
    const vector3df direction = vector3df{0, 1, 1}.normalize();
    const vector3df eye = base + direction * kRidingCutSceneDistance;
    const vector3df ground = GetSaftyZPos(eye);
    const auto d = [](float value) { return static_cast<double>(value); };
    // The numbers go in threes: base, direction, eye, the vector (0, -1, 0), and a point 1000 from
    // the base towards -y. The script takes them by position, so the format's letters must keep
    // matching the arguments in number and order.
    CScriptManager::GetInstance()->CallFunction_va("ZedireCutScene", true, "ddddddddddddddd>", d(base.x), d(base.y),
                                                   d(ground.z), d(direction.x), d(direction.y), d(direction.z),
                                                   d(eye.x), d(eye.y), d(ground.z), 0.0, -1.0, 0.0, d(base.x),
                                                   d(base.y - kRidingCutSceneRunOut), d(ground.z));
    return 1;
}
