/*
 * Runs a state machine: Update_Level_Loading moves on by one step when the current step's method
 * returns true, while false keeps the step, either to wait or because abandonLoading has turned to
 * the main menu. Two pieces of state carry a chosen slot along: slotToLoad until the party is
 * back, and a non-zero saveHeader.version, which tells the later steps to take level, place and
 * riding from the save until arrive clears it. The order matters: the old scene is emptied before
 * the camera and light are added, and collision nodes leave the property list before objects are
 * built from it.
 */
#include "game/battle/CCharacterManager.h"
#include "game/camera/CBoundCamera.h"
#include "game/camera/CCustomCamera.h"
#include "game/characters/CCharNPC.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/AppSession.h"
#include "game/data/ApplicationPorts.h"
#include "game/data/GameLog.h"
#include "game/data/Ports.h"
#include "game/data/QuestNumbers.h"
#include "game/data/VariableRes.h"
#include "game/effects/CEffect.h"
#include "game/effects/CEffectManager.h"
#include "game/flow/ApplicationSteps.h"
#include "game/flow/CTutorialManager.h"
#include "game/flow/FieldScreens.h"
#include "game/flow/GameFlow.h"
#include "game/flow/SlotReading.h"
#include "game/items/CInventory.h"
#include "game/items/CItemShardManager.h"
#include "game/level/LevelArrival.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_GetItem.h"
#include "game/menus/field/UI_Loading.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/quest/QuestSystem.h"
#include "game/quest/WorldMapState.h"
#include "game/save/SaveGame.h"
#include "game/save/SaveSlots.h"
#include "game/script/CObjectEventListener.h"
#include "game/script/CScriptManager.h"
#include "game/world/CBaseObjectIndex.h"
#include "game/world/CGenPosition.h"
#include "game/world/CNaviGroupManager.h"
#include "game/world/CResourceDic.h"
#include "game/world/CWorldMapManager.h"
#include "kelvor/scene/CLightSceneNode.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "kelvor/video/driver/IVideoDriver.h"

#include <algorithm>
#include <utility>
#include "platform/MissingData.h"

// Level loading, one step a frame so that the loading screen keeps moving: the old level goes, a chosen slot is
// applied, the new level's scene, collision and objects are built, the party is put back and the leader placed,
// and the arrival is saved and told to the quests.

namespace {

namespace scene = kelvor::scene;
using kelvor::core::vector3df;

// Update_Level_Loading adds one to the step and multiplies it for the progress bar, so the values
// must stay consecutive. A step put in between shifts all that follow and takes the last past 100
// percent unless kPercentPerStep changes too.
enum LoadingStep : std::uint32_t {
    kWaitForScreen = 0,
    kClearAndApplySlot = 1,
    kCameras = 2,
    kSceneCameraAndLight = 3,
    kBuildLevel = 4,
    kCollision = 5,
    kObjects = 6,
    kFirstCameraUpdate = 7,
    kParty = 8,
    kArrival = 9,
    kWaitForDone = 10,
};
// When step 3 is done the step becomes 4 and the bar shows 40; reaching kWaitForDone shows 100.
constexpr std::uint32_t kPercentPerStep = 10;

constexpr char kCharacterSetUpScript[] = "data/script/battlescript/setcharinfo.lua";
constexpr char kRideScript[] = "VuvodudRideZedire";
constexpr char kArrowFile[] = "data/3d/effect/waypoint.zozi";
constexpr char kShadowResource[] = "shadow";

constexpr float kWeakFarClip = 30000;
constexpr float kFarClip = 50000;
constexpr kelvor::video::SColor kFogColor{50, 90, 150, 255};
constexpr float kFogStart = 2000;
constexpr float kFogEnd = 15000;

const vector3df kCameraStart{1516, -9517, 1689};
const vector3df kFollowStartDirection{0, -1, 0.3f};
constexpr float kFollowStartDistance = 1000;
/// The follow camera looks at the leader from behind and a little above.
constexpr float kFollowLift = 0.3f;

constexpr char kSceneCameraName[] = "camera0";
constexpr float kNearClip = 30;
constexpr float kFieldOfView = 0.7088895f;
const vector3df kWorldUp{0, 0, 1};
constexpr float kLightGrey = 0.7843138f;
const vector3df kLightPosition{0, 0, 10000};

/// The arrival's default: the origin, facing north.
const vector3df kNoPlace{0, 0, 0};
const vector3df kNorth{0, 1, 0};

/// The ground is looked for as it is under a new NPC: from a little above the place, well below it.
constexpr float kGroundProbeHeight = 1000;
// For a place at height 200 the ray starts at 1200 and ends at -3800, so ground up to 4000 below
// the place still counts.
constexpr float kGroundProbeLength = 5000;

/// Whether the level's collision lies under a place (or no collision world could tell).
bool overGround(CPhysicalWorld* physics, const vector3df& place) {
    // With nothing to test against, the saved place is kept rather than given up.
    if (!physics) return true;
    vector3df hit;
    return physics->GetRayCollisionResult(place + vector3df{0, 0, kGroundProbeHeight}, {0, 0, -1}, hit,
                                          kGroundProbeLength) != 0;
}

// Facing north, {0, 1, 0}, gives {0, -1, 0.3}, which is also kFollowStartDirection. The result is
// not normalised here.
vector3df behind(const vector3df& facing) {
    return {-facing.x, -facing.y, -facing.z + kFollowLift};
}

// The field may be full with no terminator; find then returns its end and all 32 characters are
// taken. Six characters followed by a zero give a name of length 6.
std::string nameIn(const std::array<char, 32>& field) {
    return {field.data(), static_cast<std::size_t>(std::find(field.begin(), field.end(), '\0') - field.begin())};
}

}  // namespace

void GameFlow::ResetCharacterRecords() {
    // The set-up script adds to the records' skill lists; emptied first, a second run leaves each skill once.
    for (auto& [name, record] : CCharacterManager::GetInstance()->MutableCharacterInfo()) record.m_listSkill.clear();
    // The hold that showLoadingScreen put on the scripts is lifted for this one file and then set
    // again, whatever it was before. The method therefore belongs inside a loading, where arrive
    // ends the hold.
    CScriptManager& scripts = *CScriptManager::GetInstance();
    scripts.holdScripts = false;
    scripts.CallFile(kCharacterSetUpScript, false);
    scripts.holdScripts = true;
}

void GameFlow::Update_Level_Loading() {
    // The level needs what its loading reads; a file of the data that it misses would leave the loading waiting for
    // ever, so the title tells it instead.
    const std::vector<std::string> missed = platform::missingData();
    // Files missed before this loading do not count against it. With 3 on the list at the first
    // frame and 4 now, the entry at index 3 is the first new one, as long as the list grows at its
    // end.
    if (ports::get<IFrameClock>().getStateTime() == 0) m_missedBeforeLoading = missed.size();
    if (missed.size() > m_missedBeforeLoading) {
        abandonLoading(("its data lacks " + missed[m_missedBeforeLoading]).c_str());
        return;
    }

    bool done = false;
    switch (m_loading.step) {
    case kWaitForScreen: done = showLoadingScreen(); break;
    case kClearAndApplySlot: done = clearAndApplySlot(); break;
    case kCameras: done = resetCameras(); break;
    case kSceneCameraAndLight: done = addSceneCameraAndLight(); break;
    case kBuildLevel: done = buildLevelScene(); break;
    case kCollision: done = buildLevelCollision(); break;
    case kObjects: done = addLevelObjects(); break;
    case kFirstCameraUpdate:
        UpdateCamera(1);
        done = true;
        break;
    case kParty: done = bringPartyBack(); break;
    case kArrival:
        arrive();
        done = true;
        break;
    // kWaitForDone comes here: nothing is done, so the step stays at 10.
    default: break;
    }
    // An abandoned loading leaves here too, because the methods that abandon it return false;
    // neither the step nor the bar is touched after that.
    if (!done) return;

    ++m_loading.step;
    MenuMgr* menus = ports::get<IApplicationMenus>().getMenuMgr();
    if (m_loading.step <= kWaitForDone)
        if (UI_Loading* screen = menus ? menus->getLoading() : nullptr)
            screen->setProgress(static_cast<int>(m_loading.step * kPercentPerStep));
}

// Undoes what showLoadingScreen set up: the shown flag, the hold on the scripts and the loading
// menu. A step that calls it must return false at once, as the state has already changed.
void GameFlow::abandonLoading(const char* why) {
    // A level that cannot be entered leaves the loading for the title, with the running game as it was.
    gameError("the level %s cannot be loaded: %s", m_level.name.c_str(), why);
    m_loading.slotToLoad = flow::kNoSlot;
    m_loading.screenShown = false;
    CScriptManager::GetInstance()->holdScripts = false;
    if (MenuMgr* menus = ports::get<IApplicationMenus>().getMenuMgr()) menus->setUIProcessEnable(MENU_LOADING, false);
    Set_Child_State(GAME_MAIN_MENU);
}

bool GameFlow::showLoadingScreen() {
    // The scripts wait until the party has arrived.
    CScriptManager::GetInstance()->holdScripts = true;
    // This step runs again each frame until the step is moved from outside, so the flag keeps the
    // set-up to one time.
    if (!m_loading.screenShown) {
        MenuMgr* menus = ports::get<IApplicationMenus>().getMenuMgr();
        std::int32_t chapter = CQuestProc::GetInstance()->currentChapter;
        if (m_loading.slotToLoad.chosen()) {
            // The slot's chapter is used only when its header has the current version; otherwise
            // the screen shows the chapter of the running game.
            const _VQSaveHeader& header = flow::checked(m_loading.slotToLoad).header;
            if (header.version == _VQSaveHeader::kVersion) chapter = header.chapter;
        }
        if (menus && menus->isEnabled(MENU_GET_ITEM)) menus->setUIProcessEnable(MENU_GET_ITEM, false);
        if (UI_Loading* screen = menus ? menus->getLoading() : nullptr) screen->init(chapter);
        m_loading.screenShown = true;
        if (flow::screens::joystickShown()) flow::screens::showJoystick(false);
        m_dialogue.SetFocusUI(static_cast<GameCommon::UI_BUTTON_STATE>(UI_GetItem::NoButton));
    }
    // The loading screen's ready event moves on.
    return false;
}

bool GameFlow::clearAndApplySlot() {
    // The slot has been read whole and checked before anything of the running game is touched.
    std::optional<save::SlotContents> slot;
    // The flag is read and lowered together, before the slot is looked at, so it cannot carry over
    // to a later load even when this one is abandoned.
    const bool continuing = std::exchange(m_gameOver.continuing, false);
    if (m_loading.slotToLoad.chosen()) {
        const save::CheckedSlot& checked = flow::checked(m_loading.slotToLoad);
        if (!checked.contents) {
            const std::string why = checked.why;  // the abandoning forgets the slot
            abandonLoading(why.c_str());
            return false;
        }
        slot = checked.contents;
    }
    // A continue after a game over starts from the slot's bag and shards alone.
    if (slot && continuing) {
        CInventory::GetInstance()->Clear_All();
        CItemShardManager::GetInstance()->Clear();
    }
    // The records are rebuilt before the slot is applied; done afterwards, the set-up script would
    // run over what the slot had just put in place.
    if (m_loading.resetParty) {
        m_party->ReleaseAll();
        m_loading.resetParty = false;
        ResetCharacterRecords();
    }
    // False drops the collision of all layers, the static one included. The slot is applied after
    // this, so that clearing works on the old level and party and does not wipe what the slot
    // sets.
    ClearLevel(false);
    if (slot) {
        // Emptied first so that no piece stored in the game played before stays behind in a roster
        // place.
        for (auto& stored : m_progress.storedEquipment) stored.clear();
        save::applySlot(*this, *slot);
        // The game now goes on from this slot, however it was chosen (the title's Continue, the load screen, a
        // continue after a game over): the next game over offers it again.
        m_progress.continueSlot = m_loading.slotToLoad.number();
    }
    CQuestProc& quests = *CQuestProc::GetInstance();
    // Added after the slot and at each loading, with or without a slot.
    for (const quests::Id quest : quests::kAlwaysCurrent) quests.AddQuest(quest);
    m_levelLook.mutableEnvironment().fog.enabled = false;
    // addSceneCameraAndLight and buildLevelScene read this value later, so it has to be settled in
    // this step: 30000 on a device of low capability, 50000 on others.
    m_levelLook.mutableEnvironment().farClip =
        AppSession::current().deviceCapability == VariableRes::Low ? kWeakFarClip : kFarClip;
    m_levelLook.mutableEnvironment().fog.color = kFogColor;
    m_levelLook.mutableEnvironment().fog.start = kFogStart;
    m_levelLook.mutableEnvironment().fog.end = kFogEnd;
    applyFogParameters();
    m_levelLook.mutableEnvironment().ambient = {255, 255, 255, 255};
    return true;
}

bool GameFlow::resetCameras() {
    m_input.drag = {};
    // Both cameras are made once and kept for later loadings, which only reset them.
    // m_cameras.current is a plain pointer into this set, so replacing a camera here would leave
    // it dangling.
    if (!m_cameraSet.plain) m_cameraSet.plain = std::make_unique<CCustomCamera>();
    if (!m_cameraSet.follow) m_cameraSet.follow = std::make_unique<CBoundCamera>();
    // The plain camera is the current one while the level is being built; addLevelObjects hands
    // over to the follow camera.
    m_cameras.current = m_cameraSet.plain.get();
    m_cameraSet.plain->SetPos(kCameraStart);
    m_cameraSet.plain->ResetRot();
    m_cameraSet.follow->SetPos(kCameraStart);
    m_cameraSet.follow->SetViewDirection(kFollowStartDirection);
    m_cameraSet.follow->SetViewDistance(kFollowStartDistance);
    m_cameraSet.follow->ResetRot();
    return true;
}

bool GameFlow::addSceneCameraAndLight() {
    if (scene::CSceneManager* sceneManager = ports::get<IEngine>().getSceneMgr()) {
        if (auto* camera = dynamic_cast<scene::ICameraSceneNode*>(sceneManager->addSceneNode("camera"))) {
            camera->setName(kSceneCameraName);
            camera->setNearValue(kNearClip);
            camera->setFarValue(environment().farClip);
            camera->setFOV(kFieldOfView);
            const kelvor::core::recti& view = ports::get<IEngine>().getDriver()->getViewport();
            // A viewport without height would mean a division by zero, so the node then keeps its
            // own ratio. 1024 by 768 gives about 1.33.
            if (view.getHeight() > 0)
                camera->setAspectRatio(static_cast<float>(view.getWidth()) / static_cast<float>(view.getHeight()));
            camera->setUpVector(kWorldUp);
            sceneManager->setActiveCamera(camera);
        }
        m_level.light = dynamic_cast<scene::CLightSceneNode*>(
            sceneManager->addSceneNode("light", sceneManager->getRootSceneNode()));
        if (m_level.light) {
            const kelvor::video::SColorf grey{kLightGrey, kLightGrey, kLightGrey, 1};
            m_level.light->getLight()->setAmbientColor(grey);
            m_level.light->getLight()->setDiffuseColor(grey);
            m_level.light->setPosition(kLightPosition);
        }
    }
    CScriptManager::GetInstance()->ReFreshState();
    CObjectEventListener::GetInstance()->CleanUp();
    return true;
}

bool GameFlow::buildLevelScene() {
    // A loaded slot names its own level, which replaces the name set before; without a slot the
    // version is 0 and m_level.name stands.
    if (m_progress.saveHeader.version != 0) m_level.name = nameIn(m_progress.saveHeader.levelName);
    const _CResourceElement* resource = CResourceDic::GetInstance()->GetResource(m_level.name);
    if (!resource || !m_worldMap) {
        // Left set, the version would make the next loading take the slot's level name again and
        // fail the same way.
        m_progress.saveHeader.version = 0;
        abandonLoading("no resource has its name");
        return false;
    }
    m_worldMap->SetWorldMap(resource->file.c_str(), m_level.name.c_str());
    m_worldMap->UpdateCameraClip(environment().farClip);
    return true;
}

bool GameFlow::buildLevelCollision() {
    // Only a state of 0 is changed, so a level that is already further on keeps its state.
    if (worldMapState(*this, m_level.name) == 0) SetWorldMapState(m_level.name, 1);
    // Runs after the scene is built and before addLevelObjects, which then finds the places of the
    // collision nodes empty.
    CreatePhysicsWorldTesting();
    return true;
}

bool GameFlow::addLevelObjects() {
    if (m_worldMap) AddLevelProperty(&m_worldMap->PropertyNodes());
    if (m_physics)
        for (const auto& character : characters()) m_physics->AddPhysicsObj(character.get());
    scene::CSceneManager* sceneManager = ports::get<IEngine>().getSceneMgr();
    if (scene::ISceneNode* sceneRoot = sceneManager ? sceneManager->getRootSceneNode() : nullptr)
        sceneRoot->updateAbsolutePosition(true);
    m_cameras.current = m_cameraSet.follow.get();
    // The leader still has the place he held before arrive sets him down, so this is a provisional
    // view for the first camera update. Without a leader the start values from resetCameras stay.
    if (const CPlayer* leader = getLeader()) {
        m_cameraSet.follow->SetViewDirection_Immediate(behind(leader->GetDir()));
        m_cameraSet.follow->SetTargetPos_Immediate(leader->GetPos());
        m_cameras.leaderPosition = leader->GetPos();
    }
    return true;
}

bool GameFlow::bringPartyBack() {
    // slotToLoad is forgotten at the end of this step, so it is the header's version that tells
    // arrive of the slot as well.
    const bool slotLoaded = m_progress.saveHeader.version != 0;
    // A party that came through ClearLevel has lost its meshes from the scene and its shadows, and
    // the textures and resource files were unloaded, so each member in a slot is built again
    // below.
    if (!getLeader()) {
        ResetPartySystem();
    } else {
        kelvor::video::IVideoDriver* driver = ports::get<IEngine>().getDriver();
        scene::CSceneManager* sceneManager = ports::get<IEngine>().getSceneMgr();
        scene::ISceneNode* sceneRoot = sceneManager ? sceneManager->getRootSceneNode() : nullptr;
        for (CPlayer* member : m_party->GetSlots()) {
            if (!member) continue;
            // Kept aside and written back after the rebuild, so that the riding test below sees
            // the state from before it.
            const bool mounted = member->m_mounted;
            member->ClearMeshAni();
            if (const _CResourceElement* resource = CResourceDic::GetInstance()->GetResource(member->GetResourceName());
                resource && driver) {
                member->Init(driver, ports::get<IEngine>().getColladaFactory(), sceneManager, resource->file.c_str(),
                             resource->animationFile.c_str(), false);
            }
            member->m_mounted = mounted;
            member->ReRegistObject();
            // ClearLevel made the member forget the old shadow and released the effects, so a new
            // endless one is started under the scene root.
            if (!member->GetShadow())
                if (const _CResourceElement* shadow = CResourceDic::GetInstance()->GetResource(kShadowResource))
                    member->SetShadow(CEffectManager::GetInstance()->PlayEffect(shadow->file.c_str(), sceneRoot,
                                                                                nullptr, CEffect::Endless, true));
            // The mesh is added only when it has no parent yet, so it is not put into the scene
            // twice.
            if (scene::ISceneNode* mesh = member->GetMeshNode(); mesh && sceneRoot && !mesh->getParent())
                sceneRoot->addChild(mesh);
        }
        CPlayer* leader = getLeader();
        // Riding comes from one source only: the leader's own state when walking on from another
        // level, the header when a slot was loaded. A slot without riding starts neither.
        if (!slotLoaded && leader && leader->IsMounted()) {
            leader->Zedire_Ride(leader->CheckZedireUseMap(true));
        } else if (slotLoaded && m_progress.saveHeader.riding) {
            CScriptManager::GetInstance()->CallFunction(kRideScript, false);
        }
    }
    m_loading.slotToLoad = flow::kNoSlot;
    return true;
}

void GameFlow::arrive() {
    CScriptManager* scripts = CScriptManager::GetInstance();
    CQuestProc& quests = *CQuestProc::GetInstance();
    scene::CSceneManager* sceneManager = ports::get<IEngine>().getSceneMgr();
    scene::ISceneNode* sceneRoot = sceneManager ? sceneManager->getRootSceneNode() : nullptr;
    const bool slotLoaded = m_progress.saveHeader.version != 0;

    m_levelLook.SetFogEnable(false);
    scripts->holdScripts = false;
    // An update of zero time follows the end of the hold directly, ahead of the chapter and the
    // placing of the leader.
    scripts->Update(0);
    // The chapter follows the quests that the slot or the last level completed.
    quests.UpdateCurrentChapter(-1);

    // Only the leader walks the field; the others join it in battles and scenes.
    CPlayer* leader = getLeader();
    // The leader is one of the members, so all are switched off first and he is switched on after;
    // the other way round he would end up off.
    for (const auto& [name, member] : m_party->GetMembers()) m_levelObjects.SetCharEnable(member.get(), false);
    if (leader) m_levelObjects.SetCharEnable(leader, true);

    vector3df position = kNoPlace;
    vector3df direction = kNorth;
    if (!slotLoaded) {
        // A name of one character counts as no name. Any object may bear the name, so its type is
        // tested before the cast; if nothing fits, an entry that is already set is used.
        if (m_level.portalExitName.size() > 1) {
            IGameBase* exit = CBaseObjectIndex::GetInstance()->FindByName(m_level.portalExitName);
            if (exit && exit->GetObjectType() == GOBJ_GENPOSITION) m_level.entry = static_cast<CGenPosition*>(exit);
        }
        if (m_level.entry) {
            position = m_level.entry->m_position;
            direction = m_level.entry->m_direction;
            m_level.entry = nullptr;
        }
    } else {
        // The place is converted component by component; the direction is saved with two
        // components, so its height is set to 0.
        const auto& at = m_progress.saveHeader.leaderPosition;
        position = {static_cast<float>(at[0]), static_cast<float>(at[1]), static_cast<float>(at[2])};
        direction = {m_progress.saveHeader.leaderDirection[0], m_progress.saveHeader.leaderDirection[1], 0};
        // A place off the level's ground would leave the party in the void, with no way back: the party starts
        // where the level receives it, as with no place at all.
        if (!overGround(m_physics.get(), position)) {
            gameWarning("the slot's saved place (%d, %d, %d) is off the ground of %s: the party starts at its entry",
                        at[0], at[1], at[2], m_level.name.c_str());
            position = m_level.entry ? m_level.entry->m_position : kNoPlace;
            direction = m_level.entry ? m_level.entry->m_direction : kNorth;
        }
        m_level.entry = nullptr;
    }
    if (leader) {
        leader->SetPos(position);
        // The qualified name calls CMovement's own SetDir, even if a class derived from it
        // overrides that method.
        leader->CMovement::SetDir(direction);
        // The camera's direction is taken from the leader after he has been turned, so this must
        // stay below SetDir. It replaces the provisional view from addLevelObjects.
        m_cameraSet.follow->SetViewDirection_Immediate(behind(leader->GetDir()));
        m_cameraSet.follow->SetTargetPos_Immediate(position);
        m_cameraSet.follow->SetViewDistance_Immediate(m_cameras.followSetting.distance);
        m_cameraSet.follow->SetFollowTargetOffset(
            {m_cameras.followSetting.offset.x, 0, m_cameras.followSetting.offset.z});
        m_cameras.leaderPosition = position;
    }
    UpdateCamera(1);
    // The exit is used up by this arrival; left here, the name would be looked up again at the
    // next one.
    m_level.portalExitName.clear();

    // The party joins the physics after the leader has his new place, not with the level's
    // characters in addLevelObjects.
    if (m_physics)
        for (CPlayer* member : m_party->GetSlots())
            if (member) m_physics->AddPhysicsObj(member);

    // ClearLevel dropped the old arrow. The new one starts hidden, and in this method only a slot
    // that was saved with the arrow shown makes it visible.
    m_arrow = std::make_unique<CNaviArrow>();
    m_arrow->LoadMeshAndAnimator(ports::get<IEngine>().getDriver(), ports::get<IEngine>().getColladaFactory(),
                                 kArrowFile, nullptr);
    m_arrow->SetVisible(false);
    m_navigation.arrowShown = false;
    if (scene::ISceneNode* mesh = m_arrow->GetMeshNode(); mesh && sceneRoot) sceneRoot->addChild(mesh);

    if (m_loading.newGame) {
        // The start quests come before the save below, so they are already in progress when it is
        // made.
        for (std::uint32_t quest : m_story.startQuests) quests.AddQuest(quest);
        CTutorialManager::GetInstance()->StoreProgress();
    }
    saveOnArrival();
    m_loading.newGame = false;
    // Raised after the save, so what the quests do on entering the level comes later than the
    // saved state.
    quests.OnRaiseTrigger(RaiseTrigger::Named(QT_LEVEL_ENTER, m_level.name));

    if (slotLoaded) {
        if (m_progress.saveHeader.arrowShown) {
            const auto& target = m_progress.saveHeader.arrowTarget;
            // Set on the arrow first and then read back for m_navigation, so the two hold the same
            // target.
            m_arrow->SetTargetPos(
                {static_cast<float>(target[0]), static_cast<float>(target[1]), static_cast<float>(target[2])});
            m_arrow->SetVisible(true);
            m_navigation.arrowShown = true;
            m_navigation.arrowTarget = m_arrow->GetTargetPos();
        }
        // The slot has now been used in full. If the version stayed set, walking through the next
        // portal would be taken for a load and lead back to the slot's level and place.
        m_progress.saveHeader.version = 0;
    }
    m_navigation.recompute = true;
    UpdateModulateDiffuseColor(true);
}
