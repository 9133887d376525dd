#include "game/battle/CBattleManager.h"
#include "game/camera/CBoundCamera.h"
#include "game/characters/CCharNPC.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/ApplicationPorts.h"
#include "game/data/Ports.h"
#include "game/effects/CEffect.h"
#include "game/effects/CEffectManager.h"
#include "game/flow/FieldCamera.h"
#include "game/flow/FieldScreens.h"
#include "game/flow/GameFlow.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_GetItem.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/quest/QuestSystem.h"
#include "game/race/CZedireRaceManager.h"
#include "game/script/CScriptManager.h"
#include "game/sound/KiruSoundManager.h"
#include "game/world/CBaseObjectIndex.h"
#include "game/world/CGenPosition.h"
#include "game/world/CNaviGroupManager.h"
#include "game/world/CPotal.h"
#include "game/world/CResourceDic.h"
#include "game/world/CSavePoint.h"
#include "game/world/CSwitchObject.h"
#include "game/world/CTreasureBox.h"
#include "kelvor/core/math/quaternion.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ISceneNode.h"

#include <cmath>
#include <cstdio>

// The field: the handlers of the field, the cinematic and the level leaving, the pass over the level's objects each
// frame (monsters that start battles, portals, touch triggers, and what the hand button acts on), the physics step,
// and showing characters and the focus marker.

namespace {

using kelvor::core::vector3df;

/// Stepped, pushable, yielding and solid: how a shown character collides.
constexpr std::uint32_t kEnabledCollision =
    CPhysicsObject::Stepped | CPhysicsObject::Pushable | CPhysicsObject::Yields | CPhysicsObject::Solid;
const vector3df kDown{0, 0, -1};
const vector3df kUp{0, 0, 1};
/// A body that the level hides sinks at this speed, so that it stays on the ground when it is shown again.
const vector3df kSinking{0, 0, -30};

constexpr float kMarkerRayHeight = 200;
constexpr float kMarkerRayLength = 10000;
constexpr float kMarkerLift = 5;
/// Below this cosine the ground is tilted enough for the marker to lean with it.
constexpr float kFlatGround = 0.99999f;
constexpr float kMarkerAboveFeet = 0.1f;

/// How long the field keeps a transition before it lifts it, and how long the party takes to leave a level.
constexpr std::uint32_t kFadeHold = 300;
constexpr std::uint32_t kLeavingTime = 1000;
/// The arrow's update on entry, and after a cut scene.
constexpr std::uint32_t kEntryArrowStep = 1;
constexpr std::uint32_t kAfterSceneArrowStep = 50;
constexpr std::uint32_t kAfterSceneCameraStep = 30;
/// The clearest view after a scene is looked for within this many degrees, in steps of this many.
constexpr float kViewSearchRange = 120;
constexpr float kViewSearchStep = 5;
constexpr float kViewSearchLowering = 0.3f;

/// A facing score must exceed this for an object to take the focus.
constexpr float kFacingThreshold = 0.1f;
constexpr float kNoScore = -100;
constexpr float kPortalLift = 1000;

constexpr char kFocusMarker[] = "select_mark_floor";
constexpr char kPortalPassScript[] = "PlayPotalPass";

GameCommon::UI_BUTTON_STATE button(UI_GetItem::ButtonMode state) {
    return static_cast<GameCommon::UI_BUTTON_STATE>(state);
}

vector3df horizontal(const vector3df& v) {
    return {v.x, v.y, 0};
}

kelvor::scene::ISceneNode* nodeOf(const IAnimatedObject* object) {
    return object ? object->GetMeshNode() : nullptr;
}

bool nodeVisible(const IAnimatedObject* object) {
    const kelvor::scene::ISceneNode* node = nodeOf(object);
    return node && node->isVisible();
}

bool isRoamingMonster(const CCharacter& character) {
    return character.m_battleInfo != nullptr;
}

/// Whether the field HUD shows a notice or a question that waits for the player's answer. A monster that comes up
/// meanwhile waits for it too: a battle begun over a notice would take it away unread.
bool answerAwaited() {
    return flow::screens::popupAwaitsAnswer();
}

void raise(std::uint8_t kind, std::string_view name) {
    CQuestProc::GetInstance()->OnRaiseTrigger(RaiseTrigger::Named(kind, name));
}

/// What the hand button acts on, once the candidate is known.
enum class FocusKind { None, Npc, Box, Switch, SavePoint };

FocusKind classify(const IGameBase* candidate) {
    if (!candidate) return FocusKind::None;
    switch (candidate->GetObjectType()) {
    case GOBJ_NPC: return FocusKind::Npc;
    case GOBJ_TREASUREBOX:
        return static_cast<const CTreasureBox*>(candidate)->m_finished ? FocusKind::None : FocusKind::Box;
    case GOBJ_SWITCHOBJECT: return FocusKind::Switch;
    case GOBJ_SAVEPOINT: return FocusKind::SavePoint;
    default: return FocusKind::None;
    }
}

bool mayBeFocused(const IGameBase& object) {
    const GAME_OBJECT_TYPE type = object.GetObjectType();
    return object.IsCharacter() || type == GOBJ_TREASUREBOX || type == GOBJ_SWITCHOBJECT || type == GOBJ_SAVEPOINT;
}

/// A portal whose quest is neither done nor the only thing left open is shut.
bool portalLocked(const CPotal& portal) {
    const CQuestProc& quests = *CQuestProc::GetInstance();
    return portal.m_quest != 0 && !quests.IsDone(portal.m_quest) && !quests.currentQuests.empty();
}

}  // namespace

// Showing characters.

void GameFlow::LevelObjects::SetCharEnable(CCharacter* character, bool on) {
    if (!character) return;
    character->m_flags = on ? kEnabledCollision : 0;
    if (kelvor::scene::ISceneNode* node = character->GetMeshNode()) node->setVisible(on);
    if (m_flow.m_display.shadows) {
        if (kelvor::scene::ISceneNode* shadow = nodeOf(character->GetShadow())) shadow->setVisible(on);
    }
}

// The hand button and the focus marker.

void GameFlow::Dialogue::SetFocusUI(GameCommon::UI_BUTTON_STATE state) {
    const int wanted = static_cast<int>(state);
    if (flow::screens::handButton() != wanted) flow::screens::setHandButton(wanted);
}

void GameFlow::LevelObjects::SetFocusEffect(bool show, const vector3df& position, float scale) {
    flow::Focus& focus = m_flow.m_fieldControls.mutableFocus();
    if (!show) {
        if (focus.marker) focus.marker->Stop();
        focus.marker = nullptr;
        return;
    }
    if (!focus.marker) {
        const _CResourceElement* resource = CResourceDic::GetInstance()->GetResource(kFocusMarker);
        kelvor::scene::CSceneManager* scene = ports::get<IEngine>().getSceneMgr();
        if (!resource || !scene) return;
        CEffect* marker = CEffectManager::GetInstance()->PlayEffect(resource->file.c_str(), scene->getRootSceneNode(),
                                                                    nullptr, 1, false);
        if (!marker) return;
        marker->SetAnim("idle", true);
        marker->m_loops = CEffect::Endless;
        focus.marker = marker;
    }
    focus.marker->SetPosition(position);
    if (kelvor::scene::ISceneNode* node = focus.marker->GetMeshNode()) node->setScale({scale, scale, scale});
}

// The handlers.

namespace {

/// The marker under a focused character leans with the ground under it.
void followGround(kelvor::scene::ISceneNode& marker, const IGameBase& object, CPhysicalWorld* world) {
    const auto* character = dynamic_cast<const CCharacter*>(&object);
    if (!character) {
        marker.setRotation(kelvor::core::quaternion());
        return;
    }
    if (!world) return;
    vector3df hit;
    vector3df normal;
    const vector3df start = character->CMovement::m_position + vector3df{0, 0, kMarkerRayHeight};
    if (world->GetRayCollisionResult(start, kDown, hit, kMarkerRayLength, &normal) == 0) return;
    kelvor::core::quaternion rotation;
    const float upright = normal.dotProduct(kUp);
    if (upright < kFlatGround)
        rotation.fromAngleAxis(std::acos(upright), vector3df(normal.y, -normal.x, 0).normalize());
    marker.setRotation(rotation);
    marker.setPosition(hit + vector3df{0, 0, kMarkerLift});
}

}  // namespace

namespace {

void afterSceneView(GameFlow& game) {
    game.UpdateCamera(kAfterSceneCameraStep);
    if (!game.cameraSet().follow) return;
    game.cameraSet().follow->OnChanged();
    game.cameraSet().follow->Update(game.physics());
}

void enterField(GameFlow& game, flow::Dialog& dialog, flow::FieldInput& input, CPlayer* leader) {
    if (leader) leader->StopMove();
    game.UpdateNaviArrow(kEntryArrowStep);
    const bool afterScene = game.machine().previous == GAME_CINEMATIC;
    CNaviArrow* arrow = game.naviArrow();
    const bool arrowShown = arrow && arrow->IsVisible();
    if (game.dialog().pendingVendor) {
        flow::screens::openVendor(game.dialog().pendingVendor);
        game.dialogue().SetFocusUI(button(UI_GetItem::NoButton));
        flow::screens::showJoystick(false);
        game.scene().SetPauseByButton(true, false);
        dialog.pendingVendor = nullptr;
    } else if (afterScene && game.dialog().npcTalk) {
        if (arrowShown) {
            game.recomputeNavigation();
            game.UpdateNaviArrow(kAfterSceneArrowStep);
        }
        afterSceneView(game);
    } else if (afterScene && arrowShown && leader) {
        game.recomputeNavigation();
        game.UpdateNaviArrow(kAfterSceneArrowStep);
        vector3df towards = horizontal(arrow->GetTargetPos() - leader->CMovement::m_position).normalize();
        leader->SetDir(towards);
        towards.z -= kViewSearchLowering;
        towards.normalize();
        afterSceneView(game);
        if (game.cameraSet().follow) {
            vector3df unused;
            GetOptimalVectorFromOrigin(*game.cameraSet().follow, -towards, kViewSearchRange, kViewSearchStep, unused);
        }
    }

    // The party walks as one, so only its leader is seen; the level's own people stay as they are.
    for (const auto& [name, member] : game.party()->GetMembers())
        game.levelObjects().SetCharEnable(member.get(), false);
    game.levelObjects().SetCharEnable(leader, true);

    input.drag = {};
    input.keys = {};
    if (leader) leader->m_resting = false;
}

}  // namespace

void GameFlow::Update_Field() {
    const std::uint32_t time = ports::get<IFrameClock>().getStateTime();
    CPlayer* leader = getLeader();

    if (focus().marker && focus().object && nodeVisible(focus().marker))
        followGround(*focus().marker->GetMeshNode(), *focus().object, m_physics.get());

    if (time == 0) enterField(*this, m_dialogue.mutableState(), m_input, leader);

    if (!IsFadeVisible(0) && IsFadeVisible(1) && time > kFadeHold) m_scene.SetFade(false, 1);
    if (IsFadeVisible(0) && time > kFadeHold) m_scene.SetFade(false, 0);

    // An NPC's talk puts the stick away for all its lines: each line's end takes the box down, and the script shows
    // the next one only at its next step, so the box alone would let the stick back for a frame between two lines.
    if (!flow::screens::joystickShown() && time > kFadeHold && !flow::screens::dialogActive() &&
        !flow::screens::vendorShown() && !dialog().shown && !dialog().npcTalk && !IsFadeVisible(-1) &&
        !flow::screens::worldMapActive() && !isStateChangePending())
        flow::screens::showJoystick(true);
}

void GameFlow::Update_Cinematic() {
    if (flow::screens::joystickShown()) flow::screens::showJoystick(false);
    m_dialogue.SetFocusUI(button(UI_GetItem::NoButton));
}

void GameFlow::StartEncounter(CCharacter& monster) {
    m_encounter.npc = &monster;
    m_encounter.npcName = monster.GetBaseName();
    // The group's names in order, or the monster's own record when the group names nobody.
    std::vector<std::string>& enemies = m_encounter.npcEnemies;
    enemies.clear();
    if (const GameCommon::CNPCBattleInfo::SBattleInfo* group = monster.m_battleInfo.get()) {
        if (group->enemies.empty()) enemies.push_back(group->name);
        for (const std::string& name : group->enemies) {
            if (enemies.size() == flow::Encounter::kEnemyLimit) break;
            enemies.push_back(name);
        }
    }
    m_encounter.npcPosition = monster.CMovement::m_position;
    m_encounter.npcDirection = monster.CMovement::GetDir();
    Set_Child_State(GAME_BATTLE_LOADING);
    CQuestProc::GetInstance()->OnRaiseTrigger(RaiseTrigger::Named(QT_ENEMY_CONTACT, monster.GetBaseName()));
}

void GameFlow::Update_Level_Leaving() {
    const std::uint32_t time = ports::get<IFrameClock>().getStateTime();
    if (time == 0) m_scene.SetFade(true, 0);
    if (time > kLeavingTime) Set_Child_State(GAME_LEVEL_LOADING);
}

// The object pass.

namespace {

/// What a pass over the leader's contacts changes of the state: the portal's way out, the slot to load, what is
/// touched.
struct Writes {
    flow::Level& level;
    flow::Loading& loading;
    flow::Focus& focus;
};

void hideShadow(GameFlow& game, const CCharacter& character) {
    if (!game.display().shadows) return;
    if (kelvor::scene::ISceneNode* shadow = nodeOf(character.GetShadow())) shadow->setVisible(false);
}

void leaveByPortal(GameFlow& game, flow::Loading& loading, const CPotal& portal) {
    game.setNextLevel(portal.m_targetName, portal.m_exitName);
    if (KiruSoundManager::instance()) KiruSoundManager::instance()->StopAmbient();
    game.Set_Child_State(GAME_LEVEL_LEAVING);
    loading.slotToLoad = flow::kNoSlot;
    flow::screens::showJoystick(false);
    game.dialogue().SetFocusUI(button(UI_GetItem::NoButton));
}

void passPortalWithinLevel(GameFlow& game, flow::Level& level, const CPotal& portal, const CPlayer& leader) {
    auto* exit = dynamic_cast<CGenPosition*>(CBaseObjectIndex::GetInstance()->FindByName(portal.m_exitName));
    if (!exit || exit->GetObjectType() != GOBJ_GENPOSITION) return;
    const vector3df p = leader.CMovement::m_position;
    const vector3df at = portal.CPhysicsObject::m_position;
    const vector3df u = horizontal(at - p).normalize();
    const vector3df g = game.GetSaftyZPos(exit->m_position) + vector3df{0, 0, kPortalLift};
    CScriptManager::GetInstance()->CallFunction_va(kPortalPassScript, true, "dddddddddd>", double(at.x), double(at.y),
                                                   double(p.z), double(u.x), double(u.y), double(g.x), double(g.y),
                                                   double(g.z + leader.m_radii.z), double(exit->m_direction.x),
                                                   double(exit->m_direction.y));
    level.portalExit = exit;
}

/// The walk over the leader's contacts: battles, portals, touches, and the object that the leader faces best.
/// `ended` is set when the pass must end at once (a level change, a battle, or a state change that a touch asked for).
IGameBase* scanLeaderContacts(GameFlow& game, const Writes& writes, CPlayer& leader, bool& ended) {
    const vector3df p = leader.CMovement::m_position;
    const vector3df facing = leader.CMovement::GetDir();
    const float leaderRadius = leader.GetRadius();
    float bestScore = kNoScore;
    IGameBase* best = nullptr;

    // A script that a touch starts may change the leader's list, so the walk goes over the list as it was.
    const std::vector<CAxisCollideObject*> contacts = leader.m_overlaps;
    for (CAxisCollideObject* object : contacts) {
        if (!object) continue;
        auto* character = dynamic_cast<CCharacter*>(object);
        if (character && character->m_flags == 0) continue;
        vector3df d = horizontal(object->m_boxCentre - p);
        const float distance = d.getLength();
        const float reach = object->GetRadius() + leaderRadius;
        const GAME_OBJECT_TYPE type = object->GetObjectType();

        if (type == GOBJ_POTAL) {
            const auto& portal = static_cast<const CPotal&>(*object);
            if (portalLocked(portal)) continue;
            if (reach >= distance) {
                if (portal.m_targetName.size() > 1) {
                    leaveByPortal(game, writes.loading, portal);
                    ended = true;
                    return nullptr;
                }
                passPortalWithinLevel(game, writes.level, portal, leader);
            }
        } else if (type == GOBJ_NPC && character && !game.isStateChangePending()) {
            if (leader.m_disregarded) continue;  // the script row "SetPlayerDisregard" sets it
            if (isRoamingMonster(*character)) {
                if (answerAwaited()) continue;
                game.StartEncounter(*character);
                ended = true;
                return nullptr;
            }
        }

        if (distance > 0 && (reach > distance || type == GOBJ_TRIGGER)) {
            const std::uint32_t id = object->GetObjectID();
            writes.focus.touchedNow.insert(id);
            if (!game.focus().touchedLastFrame.count(id)) {
                raise(QT_OBJECT_NEAR, object->GetBaseName());
                std::printf("ON_QUEST_TOUCH_TRIGGER = %s \n", object->GetBaseName().c_str());
                if (game.isStateChangePending()) {
                    ended = true;
                    return nullptr;
                }
            }
        }

        d.normalize();
        if (mayBeFocused(*object)) {
            const float score = facing.dotProduct(d);
            if (score > kFacingThreshold && score > bestScore) {
                best = object;
                bestScore = score;
            }
        }
    }
    return best;
}

/// The hand button and the marker for what the leader faces.
void showFocus(GameFlow& game, flow::Focus& focus, FocusKind kind) {
    const bool joystick = flow::screens::joystickShown();
    const auto* body = dynamic_cast<const CPhysicsObject*>(game.focus().object);
    const vector3df feet = body ? body->m_position - vector3df{0, 0, body->m_radii.z - kMarkerAboveFeet} : vector3df{};
    const auto apply = [&](UI_GetItem::ButtonMode state) {
        if (joystick) game.dialogue().SetFocusUI(button(state));
    };
    switch (kind) {
    case FocusKind::Npc:
        focus.talkTarget = static_cast<CCharacter*>(focus.object);
        apply(UI_GetItem::TalkButton);
        game.levelObjects().SetFocusEffect(true, feet, 1);
        break;
    case FocusKind::Box:
        apply(UI_GetItem::UseButton);
        game.levelObjects().SetFocusEffect(true, feet, 1);
        break;
    case FocusKind::Switch: {
        const auto* lever = static_cast<const CSwitchObject*>(game.focus().object);
        if (lever->m_quest != 0 && !CQuestProc::GetInstance()->IsCurrent(lever->m_quest)) {
            apply(UI_GetItem::DisabledButton);
            game.levelObjects().SetFocusEffect(false);
        } else {
            apply(UI_GetItem::UseButton);
            game.levelObjects().SetFocusEffect(true, feet, lever->m_effectSize);
        }
        break;
    }
    case FocusKind::SavePoint:
        apply(UI_GetItem::UseButton);
        game.levelObjects().SetFocusEffect(true, feet,
                                           static_cast<const CSavePoint*>(game.focus().object)->m_effectSize);
        break;
    case FocusKind::None:
        if (!joystick) break;
        if (!game.dialog().shown && !game.isStateChangePending() && flow::screens::handButton() != 0 &&
            !flow::screens::dialogActive()) {
            const CPlayer* leader = game.getLeader();
            game.dialogue().SetFocusUI(
                button(leader && leader->IsMounted() ? UI_GetItem::RidingButton : UI_GetItem::DisabledButton));
        }
        game.levelObjects().SetFocusEffect(false);
        break;
    }
}

}  // namespace

void GameFlow::UpdateObject(std::uint32_t dt) {
    if (isStateChangePending()) return;
    const StateCode state = m_machine.current;
    if (state == GAME_RACE && CZedireRaceManager::GetInstance()->IsPaused()) return;
    CPlayer* leader = getLeader();
    if (leader) {
        if (state == GAME_BATTLE) return;
        leader->Update(dt);
    }

    if (state == GAME_CINEMATIC) {
        for (const auto& character : characters()) {
            character->Update(dt);
            if (isRoamingMonster(*character) && !nodeVisible(character.get())) {
                character->CPhysicsObject::m_velocity = kSinking;
                hideShadow(*this, *character);
            }
        }
        return;
    }
    if (state != GAME_FIELD_SCENE) return;

    flow::Focus& focus = m_fieldControls.mutableFocus();
    focus.talkTarget = nullptr;
    focus.touchedNow.clear();
    for (const auto& character : characters()) character->Update(dt);
    for (const auto& character : characters()) {
        if (character->GetObjectType() != GOBJ_NPC) continue;
        if (nodeVisible(character.get()))
            static_cast<CCharNPC*>(character.get())->UpdateAI(dt);
        else
            character->CPhysicsObject::m_velocity = kSinking;
    }

    FocusKind kind = classify(focus.object);
    if (leader && !m_level.combinationCameraActive && !flow::screens::vendorShown() && !isStateChangePending()) {
        bool ended = false;
        IGameBase* best = scanLeaderContacts(*this, {m_level, m_loading, focus}, *leader, ended);
        if (ended) return;
        if (best != focus.object) {
            focus.object = best;
            if (!best) m_levelObjects.SetFocusEffect(false);
        }
        kind = classify(best);
    }
    showFocus(*this, focus, kind);
    focus.touchedLastFrame = focus.touchedNow;
}

// Physics.

void GameFlow::UpdatePhysics(std::uint32_t dt) {
    if (!m_physics || (m_battle && m_battle->IsPaused())) return;
    m_physics->UpdateWorld(dt);
    if (m_machine.current == GAME_FIELD_SCENE) return;
    if (CPlayer* leader = getLeader()) {
        leader->CPhysicsObject::m_velocity = {};
        leader->m_impulse = {};
    }
}
