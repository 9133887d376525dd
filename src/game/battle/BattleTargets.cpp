// The target choice of the action prepared on the HUD: default targets by the skill's target type, markers above the
// heads and under the feet, confirmation by the HUD or by a tap on the battle view.

#include "game/battle/BattleHud.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/data/ApplicationPorts.h"
#include "game/data/TextNumbers.h"
#include "game/effects/CEffect.h"
#include "game/effects/CEffectManager.h"
#include "game/sound/KiruSoundManager.h"
#include "game/world/CResourceDic.h"
#include "kelvor/core/math/aabbox3d.h"
#include "kelvor/core/math/line3d.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "kelvor/scene/ISceneNode.h"
#include "kelvor/scene/collision/ISceneCollisionManager.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using vector3df = kelvor::core::vector3df;

// Added along z, the height axis, to the head or top position, so the upper marker hangs 100 units
// above the combatant.
constexpr float MarkLift = 100;

bool IsEnemy(const CCharacterLogic& who) {
    return who.Team() == TEAM_ENEMY;
}

// Show and Place accept a null mark and a mark without a mesh node, because a marker slot stays
// null when its effect could not be made and is emptied once its effect has finished.
void Show(CEffect* mark, bool shown) {
    if (mark && mark->GetMeshNode()) mark->GetMeshNode()->setVisible(shown);
}

void Place(CEffect* mark, const vector3df& where) {
    if (mark && mark->GetMeshNode()) mark->GetMeshNode()->setPosition(where);
}

/// The segment's entry into a box, or false when it misses.
bool SegmentHitsBox(const kelvor::core::line3df& ray, const kelvor::core::aabbox3df& box) {
    const vector3df start = ray.start;
    const vector3df delta = ray.end - ray.start;
    // The box is cut into three slabs, one per axis, and enter..leave is the stretch of the
    // segment inside all slabs tested so far. Starting from 0..1 limits the test to the segment
    // itself, so a box behind the start or past the end misses. Example: x gives 0.4..0.6 and y
    // gives 0.7..0.9, so enter becomes 0.7, leave stays 0.6, and the segment misses.
    float enter = 0, leave = 1;
    const float from[3] = {start.x, start.y, start.z};
    const float step[3] = {delta.x, delta.y, delta.z};
    const float low[3] = {box.minEdge.x, box.minEdge.y, box.minEdge.z};
    const float high[3] = {box.maxEdge.x, box.maxEdge.y, box.maxEdge.z};
    for (int axis = 0; axis < 3; ++axis) {
        // With no movement along this axis the division below would be by zero. The segment then
        // either lies between the two faces all the way, and the axis sets no limit, or misses
        // altogether.
        if (step[axis] == 0) {
            if (from[axis] < low[axis] || from[axis] > high[axis]) return false;
            continue;
        }
        float a = (low[axis] - from[axis]) / step[axis];
        float b = (high[axis] - from[axis]) / step[axis];
        // Moving towards lower coordinates meets the high face first. From 10 to 0 through a box
        // of 4..6, a is 0.6 and b is 0.4, and they must change places before they narrow the
        // range.
        if (a > b) std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
        if (enter > leave) return false;
    }
    return true;
}

}  // namespace

// Stops every marker and forgets it, so the slots can be filled anew or left empty. Slots that are
// already null are passed over, which lets this run at any time, even twice in a row.
void CBattleManager::EndTargetMarkers() {
    for (size_t slot = 0; slot < MarkSlots; ++slot) {
        if (upperMarks[slot]) upperMarks[slot]->Stop();
        upperMarks[slot] = nullptr;
        if (floorMarks[slot]) {
            floorMarks[slot]->Stop();
            floorMarkBouncing[slot] = false;
            floorMarkTimer[slot] = 0;
        }
        floorMarks[slot] = nullptr;
    }
}

// Ends the old markers, then makes a hidden pair for every slot, whether or not a combatant stands
// there. OpenTargeting later only has to show and place the pairs it needs.
void CBattleManager::ResetTargetMarkers(int command) {
    EndTargetMarkers();
    using enum BATTLE_COMMAND;
    const auto code = static_cast<BATTLE_COMMAND>(command);
    // These commands go on without new markers, so after them the slots remain null.
    if (code == BC_RUN_AWAY || code == BC_TENDENCY || code == BC_TARGET || code == BC_SKILL_BUTTONS ||
        code == BC_END_TARGETING)
        return;
    kelvor::scene::CSceneManager* scene = app ? app->getSceneMgr() : nullptr;
    kelvor::scene::ISceneNode* root = scene ? scene->getRootSceneNode() : nullptr;
    const auto make = [root](const char* name) -> CEffect* {
        const _CResourceElement* resource = CResourceDic::GetInstance()->GetResource(name);
        // A missing resource or an effect that fails to start gives null, and the users of the
        // marker arrays check for it.
        if (!resource) return nullptr;
        CEffect* mark =
            CEffectManager::GetInstance()->PlayEffect(resource->file.c_str(), root, nullptr, CEffect::Endless, true);
        if (!mark) return nullptr;
        // The marker loops without end while the player chooses; SelectedTarget replaces this with
        // a finite number once the choice is made.
        mark->m_loops = CEffect::Endless;
        mark->SetAnim(0, true);
        Show(mark, false);
        return mark;
    };
    for (size_t slot = 0; slot < MarkSlots; ++slot) {
        upperMarks[slot] = make("select_mark_upper");
        floorMarks[slot] = make("select_mark_floor");
        floorMarkBouncing[slot] = false;
        floorMarkTimer[slot] = 0;
    }
}

// Sets the targeting mode from the skill's target type, gathers the default targets and shows
// their markers. The command and skill are only remembered here; nothing is queued or paid for
// until SelectedTarget.
void CBattleManager::OpenTargeting(int command, int skillID) {
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    pendingTargets.clear();
    const SSkillInfo& skill = manager.MutableSkillInfo()[skillID];
    const int count = manager.GetTotalNum();
    // Adds the slots of one side in rising order, the living ones or, with fallen set, the fallen
    // ones. With first set it stops at the lowest matching slot, which becomes the default of a
    // single-target skill.
    const auto collect = [&](bool enemies, bool fallen, bool first) {
        for (int slot = 0; slot < count; ++slot) {
            const CCharacterLogic* who = manager.GetCharacterLogic(static_cast<short>(slot));
            if (!who || IsEnemy(*who) != enemies || who->IsLiving() == fallen) continue;
            pendingTargets.push_back(static_cast<short>(slot));
            if (first) return;
        }
    };
    switch (skill.nTargetType) {
    case GameCommon::STT_ONE_OPPONENT: targetMode = TM_ENEMY, collect(true, false, true); break;
    case GameCommon::STT_ALL_OPPONENTS: targetMode = TM_ALL_ENEMIES, collect(true, false, false); break;
    case GameCommon::STT_ONE_ALLY: targetMode = TM_ALLY, collect(false, false, true); break;
    case GameCommon::STT_ALL_ALLIES: targetMode = TM_ALL_ALLIES, collect(false, false, false); break;
    // The enemies are only the default here: a tap on either side picks that side instead, through
    // SelectTargetList with the tapped combatant's team.
    case GameCommon::STT_ONE_SIDE: targetMode = TM_ONE_SIDE, collect(true, false, false); break;
    case GameCommon::STT_EVERYONE:
        targetMode = TM_EVERYONE;
        // Every slot is taken without a look at who stands there, so the list may hold fallen
        // ones; SelectTargetList builds its own list from the living when the choice is confirmed.
        for (int slot = 0; slot < count; ++slot) pendingTargets.push_back(static_cast<short>(slot));
        break;
    case GameCommon::STT_FALLEN_OPPONENT: targetMode = TM_FALLEN_ENEMY, collect(true, true, true); break;
    case GameCommon::STT_FALLEN_ALLY: targetMode = TM_FALLEN_ALLY, collect(false, true, true); break;
    default: break;
    }
    for (const short slot : pendingTargets) {
        const CCharacterLogic* who = manager.GetCharacterLogic(slot);
        // A slot number is also the index into the marker arrays, hence the range check before
        // they are touched.
        if (!who || slot < 0 || static_cast<size_t>(slot) >= MarkSlots) continue;
        Show(upperMarks[slot], true);
        Show(floorMarks[slot], true);
        Place(upperMarks[slot], who->GetTop(false) + vector3df(0, 0, MarkLift));
        Place(floorMarks[slot], who->GetPos());
    }
    pendingCommand = command;
    pendingSkillId = skillID;
}

// Confirms a choice: hides all markers, drops targets that can no longer be hit, checks the queue
// and the cost, and queues the action for the controlled hero. The list comes by value because it
// is edited here.
void CBattleManager::SelectedTarget(std::list<short> targets) {
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    for (size_t slot = 0; slot < MarkSlots; ++slot) {
        Show(upperMarks[slot], false);
        Show(floorMarks[slot], false);
    }
    // Skills for the fallen keep their targets as given; for the others, anyone who fell between
    // the choice and the confirmation is removed.
    if (targetMode != TM_FALLEN_ENEMY && targetMode != TM_FALLEN_ALLY) {
        std::erase_if(targets, [&manager](short slot) {
            const CCharacterLogic* who = manager.GetCharacterLogic(slot);
            return !who || !who->IsLiving();
        });
        // A single target that has just fallen is replaced by the lowest living slot of the same
        // side. If the enemy in slot 3 is chosen but dead, and slot 4 holds a living enemy, the
        // action goes to slot 4.
        if (targets.empty() && (targetMode == TM_ENEMY || targetMode == TM_ALLY)) {
            const bool enemies = targetMode == TM_ENEMY;
            const int count = manager.GetTotalNum();
            for (int slot = 0; slot < count; ++slot) {
                const CCharacterLogic* who = manager.GetCharacterLogic(static_cast<short>(slot));
                if (!who || !who->IsLiving() || IsEnemy(*who) != enemies) continue;
                targets.push_back(static_cast<short>(slot));
                break;
            }
        }
    }
    // With nobody left to aim at, no order is queued and the targeting mode stays as it was.
    if (targets.empty()) return;
    pendingTargets = targets;
    // The range test relies on the order of the mode values: the modes of an open choice must lie
    // between these two.
    if (targetMode >= TM_ENEMY && targetMode <= TM_FALLEN_ALLY) {
        CCharacterLogic* hero = manager.GetCharacterLogic(manager.ControlIndex());
        // False without a hero as well as with a full queue, so wherever room is true the hero may
        // be used without another check.
        const bool room = hero && hero->CanReserveActionWaitListInUI();
        for (const short slot : targets) {
            if (slot < 0 || static_cast<size_t>(slot) >= MarkSlots) continue;
            if (room && floorMarks[slot]) {
                floorMarkBouncing[slot] = true;
                floorMarkTimer[slot] = 0;
            }
            for (CEffect* mark : {upperMarks[slot], floorMarks[slot]}) {
                if (!mark) continue;
                // Four loops as the confirmation, after which the effect reports itself finished
                // and UpdateTargetMarkers empties the slot.
                mark->m_loops = 4;
                Show(mark, true);
            }
        }
        using enum BATTLE_COMMAND;
        const auto pending = static_cast<BATTLE_COMMAND>(pendingCommand);
        if (pending == BC_SKILL || pending == BC_ATTACK || pending == BC_ITEM) {
            // A full queue refuses the order before any cost is taken: the HUD gets the present
            // list again and the player a message.
            if (!room) {
                if (IBattleHud* shown = Hud(); shown && hero) {
                    shown->setQueue(4, *hero->GetActionListInUI(), -1);
                    AddActionMessage(text_ids::kQueueFull, 3000);
                }
            } else {
                // The cost is taken only from an action that will be queued: one the hero cannot pay for keeps
                // the gauge as it was.
                const SSkillInfo& skill = manager.MutableSkillInfo()[pendingSkillId];
                // A negative consumption counts as 0. The comparison is strict, so a cost of 20 is
                // met by exactly 20 magic points; the points are only compared here, not taken.
                if (static_cast<float>(skill.nMPConsume > 0 ? static_cast<uint32_t>(skill.nMPConsume) : 0u) >
                    hero->Info().m_Stat.mp) {
                    // The order is not taken, and the player is told why.
                    AddActionMessage(text_ids::kNotEnoughMagic, 3000);
                    // Leaving here keeps the targeting mode, so the choice stays open.
                    return;
                }
                // The cost is passed as a negative change: a cost of 50 alters the gauge by -50.
                hero->ModifyLimitBreakGage(-platform::toInt(skill.fLimitBreakCost));
            }
        }
        targetMode = TM_NONE;
        if (room) {
            std::list<int16_t> queued(pendingTargets.begin(), pendingTargets.end());
            hero->PushActionWaitListInUI(pendingSkillId, pendingItemId, queued);
        }
    }
    targetMode = TM_IDLE;
}

// Builds the list for the group modes from the living and confirms it through SelectedTarget.
// Sides are relative to the given team: all opponents of TEAM_PLAYER are the enemies.
// Single-target types match nobody here.
void CBattleManager::SelectTargetList(GameCommon::SKILL_TARGET_TYPE type, TEAM_TYPE team) {
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    std::list<short> targets;
    const int count = manager.GetTotalNum();
    for (int slot = 0; slot < count; ++slot) {
        const CCharacterLogic* who = manager.GetCharacterLogic(static_cast<short>(slot));
        if (!who || !who->IsLiving()) continue;
        bool take = false;
        switch (type) {
        case GameCommon::STT_ALL_ALLIES:
        case GameCommon::STT_ONE_SIDE: take = who->Team() == team; break;
        case GameCommon::STT_ALL_OPPONENTS: take = who->Team() != team; break;
        case GameCommon::STT_EVERYONE: take = true; break;
        default: break;
        }
        if (take) targets.push_back(static_cast<short>(slot));
    }
    SelectedTarget(targets);
}

void CBattleManager::OnMouseLeftBtnUp(int x, int y) {
    if (phase != GS_READY && phase != GS_PLAY) return;
    kelvor::scene::CSceneManager* scene = app ? app->getSceneMgr() : nullptr;
    if (!scene || !scene->getSceneCollisionManager() || !scene->getActiveCamera()) return;
    kelvor::scene::ICameraSceneNode* camera = scene->getActiveCamera();
    const kelvor::core::line3df ray =
        scene->getSceneCollisionManager()->getRayFromScreenCoordinates(kelvor::core::position2di(x, y), camera);
    const vector3df eye = camera->getAbsolutePosition();
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    const int count = manager.GetTotalNum();
    CCharacterLogic* winner = nullptr;
    // Also the greatest distance at which a tap can pick anyone, since the first hit must already
    // be nearer than this.
    float best = 100000;
    for (int slot = 0; slot < count; ++slot) {
        CCharacterLogic* who = manager.GetCharacterLogic(static_cast<short>(slot));
        if (!who || !who->GetMeshNode()) continue;
        kelvor::scene::ISceneNode* mesh = who->GetMeshNode();
        kelvor::core::aabbox3df box = mesh->getBoundingBox();
        // The box is moved by the node's position only; a rotation or scale of the node is not
        // applied to it here.
        box.minEdge += mesh->getPosition();
        box.maxEdge += mesh->getPosition();
        // The bottom of the box is set to the height of the combatant's own position, whatever the
        // mesh's box says.
        box.minEdge.z = who->GetPos().z;
        if (!SegmentHitsBox(ray, box)) continue;
        const int mode = targetMode;
        // Only a combatant whose side fits the present mode may win the tap. Because this is
        // tested before the distance, an ally in front of an enemy does not block the tap on that
        // enemy.
        const bool candidate = IsEnemy(*who) ? (mode == TM_ENEMY || mode == TM_ALL_ENEMIES || mode == TM_ONE_SIDE ||
                                                mode == TM_EVERYONE || mode == TM_FALLEN_ENEMY)
                               : who->Team() == TEAM_PLAYER
                                   ? (mode == TM_ALLY || mode == TM_ALL_ALLIES || mode == TM_ONE_SIDE ||
                                      mode == TM_EVERYONE || mode == TM_FALLEN_ALLY)
                                   : (mode == TM_ONE_SIDE || mode == TM_EVERYONE);
        if (!candidate) continue;
        // Where boxes overlap on the screen, the combatant whose position is nearest the camera
        // wins; the point where the ray enters the box plays no part.
        const float distance = eye.getDistanceFrom(who->GetPos());
        if (distance < best) {
            best = distance;
            winner = who;
        }
    }
    if (!winner) return;
    if (IBattleHud* shown = Hud()) shown->SetClickedPointXY(x, y);
    if (KiruSoundManager::instance()) KiruSoundManager::instance()->PlayBeatName("UI_Confirm");
    switch (targetMode) {
    case TM_ENEMY:
    case TM_ALLY:
        // The test above looks only at the side, so living or fallen is checked here: a tap on a
        // fallen combatant chooses nothing for an ordinary skill, and the fallen modes refuse the
        // living.
        if (winner->IsLiving()) SelectedTarget({winner->Slot()});
        break;
    case TM_FALLEN_ENEMY:
    case TM_FALLEN_ALLY:
        if (!winner->IsLiving()) SelectedTarget({winner->Slot()});
        break;
    case TM_ALL_ENEMIES: SelectTargetList(GameCommon::STT_ALL_OPPONENTS, TEAM_PLAYER); break;
    case TM_ALL_ALLIES: SelectTargetList(GameCommon::STT_ALL_ALLIES, TEAM_PLAYER); break;
    case TM_ONE_SIDE: SelectTargetList(GameCommon::STT_ONE_SIDE, winner->Team()); break;
    case TM_EVERYONE: SelectTargetList(GameCommon::STT_EVERYONE, TEAM_PLAYER); break;
    default: break;
    }
    if (IBattleHud* shown = Hud()) shown->setLeftButtonDisable(false);
}

// Keeps the markers on their combatants as these move. Update calls it only in GS_PLAY, so in
// other phases the markers stay where they were last placed.
void CBattleManager::UpdateTargetMarkers(uint32_t dt) {
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    for (const short slot : pendingTargets) {
        const CCharacterLogic* who = manager.GetCharacterLogic(slot);
        if (!who || slot < 0 || static_cast<size_t>(slot) >= MarkSlots) continue;
        if (CEffect*& upper = upperMarks[slot]) {
            Place(upper, who->GetHeadPos() + vector3df(0, 0, MarkLift));
            // The reference reaches into the array, so this empties the slot itself and the
            // finished effect is not touched in later frames.
            if (upper->m_finished) upper = nullptr;
        }
        CEffect*& floor = floorMarks[slot];
        if (!floor) continue;
        if (!floorMarkBouncing[slot] || floor->m_finished) {
            Place(floor, who->GetPos());
        } else {
            // The timer holds thousandths of a radian and runs five times as fast as the clock.
            // Starting again at 3140, about pi, gives one hop in roughly 628 ms: at 1571 the sine
            // is 1 and the marker stands 100 units up, and near 3140 it is back at the feet.
            floorMarkTimer[slot] += 5 * dt;
            if (floorMarkTimer[slot] > 3140) floorMarkTimer[slot] = 0;
            floorMarkHeight[slot] = std::fabs(std::sin(static_cast<float>(floorMarkTimer[slot]) / 1000)) * 100;
            Place(floor, who->GetPos() + vector3df(0, 0, floorMarkHeight[slot]));
        }
        if (floor->m_finished) floor = nullptr;
    }
}
