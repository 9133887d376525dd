/*
 * Runs two jobs that share m_navigation. UpdateQuest waits for questsChanged, then rebuilds the
 * marks over characters and raises recompute. UpdateNaviArrow answers that flag, or raises it
 * itself when the leader's ground tag changes: guidedTarget names an object in this level, the
 * group manager finds a path to it, and the arrow is aimed at the path's first step. During a race
 * the next checkpoint replaces the quest's target. The arrow's place is worked out anew on each
 * update, whether or not its target changed.
 */
#include "game/camera/CBoundCamera.h"
#include "game/camera/CCinematicCamera.h"
#include "game/characters/CCharNPC.h"
#include "game/characters/CPlayer.h"
#include "game/data/ApplicationPorts.h"
#include "game/data/Ports.h"
#include "game/data/QuestNumbers.h"
#include "game/data/VariableRes.h"
#include "game/effects/CEffect.h"
#include "game/effects/CEffectManager.h"
#include "game/flow/FieldScreens.h"
#include "game/flow/GameFlow.h"
#include "game/physics/Collision.h"
#include "game/quest/LevelLinkStruct.h"
#include "game/quest/QuestSystem.h"
#include "game/world/CBaseObjectIndex.h"
#include "game/world/CMapObject.h"
#include "game/world/CNaviGroupLinker.h"
#include "game/world/CNaviGroupManager.h"
#include "game/world/CResourceDic.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ISceneNode.h"

// Following the quests: the arrow that points the way to the current quest's target, across levels through their
// portals, and the marks over the people who give quests and over the shops.

namespace {

using kelvor::core::vector3df;

/// A linker's closest point is pushed this far out, so that the arrow points through the doorway.
constexpr float kLinkerReach = 10;
/// The arrow floats above the leader, or ahead of and below the race camera.
constexpr float kArrowLift = 100;
// Measured along the camera's front vector in x and y, while the drop is taken from the eye's
// height.
constexpr float kRaceArrowAhead = 800;
constexpr float kRaceArrowBelow = 350;
/// The arrow is drawn far under the level instead of being switched off.
constexpr float kOutOfView = 900000;
/// A mark floats this far over the top of its character.
constexpr float kMarkLift = 50;

constexpr char kVendorMark[] = "quest_mark_vendor";

/// Event kinds of a quest that name the character who gives or continues it.
bool namesAPerson(std::uint8_t kind) {
    return kind == QT_TALK_START || kind == QT_TALK_END;
}

// Null for other quest types: UpdateQuest then adds no mark, which leaves the character free for a
// later quest's mark or the vendor's.
const char* markFor(std::int32_t questType) {
    switch (questType) {
    case CQuest::Main: return "quest_mark_npc_main";
    case CQuest::Side: return "quest_mark_npc";
    case CQuest::Race: return "quest_mark_race";
    default: return nullptr;
    }
}

// Points into the dictionary's own map, so the result is borrowed; null when the quest has no
// entry.
const CQuestDictoinary::_QuestNaviTarget* naviTarget(std::uint32_t quest) {
    const auto& targets = CQuestDictoinary::GetInstance()->naviTargets;
    const auto found = targets.find(quest);
    return found == targets.end() ? nullptr : &found->second;
}

/// The quest to guide to: the one picked on the quest screen, else one that follows the latest done quest, else the
/// first main quest in progress.
const CQuestDictoinary::_QuestNaviTarget* chooseRecord(std::uint32_t selectedQuest) {
    const CQuestProc& quests = *CQuestProc::GetInstance();
    const CQuestDictoinary& dictionary = *CQuestDictoinary::GetInstance();
    // A picked quest without a record gives null here; the two fallbacks below are not tried for
    // it.
    if (quests::isThePlayers(selectedQuest) && quests.IsCurrent(selectedQuest)) return naviTarget(selectedQuest);
    // Goes back past done quests that lead nowhere useful. With 3 and then 7 finished, if no quest
    // after 7 is in progress but 5 follows 3 and is, the record of 5 is taken.
    for (auto done = quests.finishedList.rbegin(); done != quests.finishedList.rend(); ++done) {
        if (!quests::isThePlayers(*done)) continue;
        const CQuestLink* link = dictionary.GetLink(*done);
        if (!link) continue;
        for (const std::uint32_t next : link->next) {
            if (!quests.IsCurrent(next)) continue;
            if (const auto* record = naviTarget(next)) return record;
        }
    }
    for (const auto& [id, quest] : quests.currentQuests) {
        if (!quests::isThePlayers(id) || quest.type != CQuest::Main) continue;
        if (const auto* record = naviTarget(id)) return record;
    }
    return nullptr;
}

// kLinkerReach is a factor, not a distance: with the leader at the origin and the closest point at
// (0, 30, 0), the result is (0, 300, 0). The direction stays that of the closest point.
vector3df linkerPoint(const CNaviGroupLinker& linker, const vector3df& leader) {
    const vector3df closest = collision::ClosestPointOnLine(linker.m_start, linker.m_end, leader);
    return leader + (closest - leader) * kLinkerReach;
}

/// Points the arrow at the first step of the path.
/// A linker, whether it starts a longer path or is the whole of it, is passed through at its nearest point.
void aimArrow(CNaviArrow& arrow, const std::vector<std::string>& path, const vector3df& leader) {
    // The path must not be empty; chooseTarget returns before this call when it is.
    const CBaseObjectIndex& registry = *CBaseObjectIndex::GetInstance();
    IGameBase* first = registry.FindByName(path.front());
    if (first && first->GetObjectType() == GOBJ_NAVIGROUPLINKER) {
        arrow.SetTargetPos(linkerPoint(static_cast<const CNaviGroupLinker&>(*first), leader));
    } else if (first && first->IsMapObject()) {
        // Either way the arrow points at the object's place; only its easing differs by device.
        arrow.SetTargetPos(static_cast<const CMapObject*>(first)->m_position);
    } else if (first && first->IsCharacter()) {
        // A character is handed over by name, not by a position fixed at this moment.
        arrow.SetTargetName(static_cast<const CCharacter*>(first)->GetBaseName().c_str());
    }
    arrow.SetVisible(true);
}

void chooseTarget(const GameFlow& game, flow::Navigation& navigation, CNaviArrow& arrow, const CPlayer* leader) {
    IGameBase* target = game.guidedTarget();
    std::vector<std::string>& path = navigation.path;
    // Cleared before the lookup, so that a missing target or leader can't leave the former path
    // standing.
    path.clear();
    if (target && leader)
        CNaviGroupManager::GetInstance()->GetPath(leader->m_groundTag, target->GetBaseName().c_str(), path);
    if (path.empty()) {
        arrow.SetVisible(false);
        return;
    }
    aimArrow(arrow, path, leader->CMovement::m_position);
}

// Tries the resource's bound2 first, then the mesh's bounding box, then the lift alone. A bound2
// of 180 gives 230; so does a box from z -10 to 170. A bound2 of zero or less counts as not given.
float markHeight(const CCharacter& character) {
    if (const _CResourceElement* entry = CResourceDic::GetInstance()->GetResource(character.GetResourceName())) {
        if (entry->bound2 > 0) return entry->bound2 + kMarkLift;
    }
    const kelvor::scene::ISceneNode* node = character.GetMeshNode();
    if (!node) return kMarkLift;
    const kelvor::core::aabbox3df& box = node->getBoundingBox();
    return box.maxEdge.z - box.minEdge.z + kMarkLift;
}

// Callers check questMarks for the character first: emplace keeps an existing entry, so a second
// effect for the same id would play on without clearMarks knowing it. Without the resource, the
// scene or the effect, the character stays unmarked.
void addMark(flow::Navigation& navigation, CCharacter& character, const char* markName) {
    const _CResourceElement* mark = CResourceDic::GetInstance()->GetResource(markName);
    kelvor::scene::CSceneManager* scene = ports::get<IEngine>().getSceneMgr();
    if (!mark || !scene) return;
    CEffectManager& effects = *CEffectManager::GetInstance();
    CEffect* effect =
        effects.PlayEffect(mark->file.c_str(), scene->getRootSceneNode(), nullptr, CEffect::Endless, true);
    if (!effect) return;
    effects.AdjustEffectBind(effect, character.GetObjectID(), {0, 0, markHeight(character)});
    navigation.questMarks.emplace(character.GetObjectID(), effect);
}

// The marks are started as endless, so they have to be stopped here before their pointers are
// dropped.
void clearMarks(flow::Navigation& navigation) {
    CEffectManager& effects = *CEffectManager::GetInstance();
    for (const auto& [id, effect] : navigation.questMarks) {
        effects.UnBindEffect(effect);
        effect->Stop();
    }
    navigation.questMarks.clear();
}

}  // namespace

// Null when there is no quest to guide to, no portal leads on, or the object isn't found. The mini
// map asks this too, so a change here moves both the arrow and the map's mark.
IGameBase* GameFlow::guidedTarget() const {
    const CQuestDictoinary::_QuestNaviTarget* record = chooseRecord(flow::screens::selectedQuest());
    if (!record) return nullptr;
    const CBaseObjectIndex& registry = *CBaseObjectIndex::GetInstance();
    if (record->levelName != level().name) {
        // Only the next portal is named, not the whole way. Asked again in the following level,
        // this gives that level's portal, until the level names match.
        const char* portal = CLevelLinkStruct::GetInstance()->FindNextPotal(level().name, record->levelName);
        return portal ? registry.FindByName(portal) : nullptr;
    }
    // A name of one character counts as no name.
    return record->nodeName.size() >= 2 ? registry.FindByName(record->nodeName) : nullptr;
}

void GameFlow::UpdateNaviArrow(std::uint32_t dt) {
    CPlayer* leader = getLeader();
    // The path starts from the leader's ground tag, so a new tag makes the old path stale.
    if (leader && leader->m_groundTag != m_navigation.chBeforGroup) {
        m_navigation.recompute = true;
        m_navigation.chBeforGroup = leader->m_groundTag;
    }
    CNaviArrow* arrow = m_arrow.get();
    const StateCode state = m_machine.current;
    const bool racing = state == GAME_RACE_LOADING || state == GAME_RACE;
    // This branch comes first, so a recompute raised during a race stays pending until the race
    // states are left.
    if (arrow && racing) {
        arrow->SetTargetName("");
        arrow->SetTargetPos(flow::screens::nextRaceCheckpoint(arrow->GetTargetPos()));
        arrow->SetVisible(true);
    } else if (m_navigation.recompute) {
        m_navigation.recompute = false;
        if (arrow) chooseTarget(*this, m_navigation, *arrow, leader);
    }
    // Read before the anchor is shifted out of view: arrowShown can be true while a dialogue hides
    // the arrow. arrowTarget keeps its last value when the arrow is not visible.
    m_navigation.arrowShown = arrow && arrow->IsVisible();
    if (m_navigation.arrowShown) m_navigation.arrowTarget = arrow->GetTargetPos();
    if (!arrow) return;

    vector3df anchor;
    if (racing && m_cameraSet.cinematic) {
        const vector3df eye = m_cameraSet.cinematic->GetPos();
        const vector3df front = m_cameraSet.cinematic->GetFrontVec();
        // The front vector's z is left out, so tilting the camera doesn't lift the arrow. An eye
        // at (0, 0, 1000) looking along +y puts it at (0, 800, 650).
        anchor = {eye.x + front.x * kRaceArrowAhead, eye.y + front.y * kRaceArrowAhead, eye.z - kRaceArrowBelow};
    } else if (leader) {
        anchor = leader->CMovement::m_position + vector3df{0, 0, kArrowLift};
    }
    // Race loading counts as out of view as well, though the arrow is already aimed. Both shifts
    // may add up, which does no more than put it deeper.
    if ((state != GAME_FIELD_SCENE && state != GAME_RACE) || dialog().shown) anchor.z -= kOutOfView;
    if (!m_display.menusVisible) anchor.z -= kOutOfView;
    const vector3df origin = leader ? leader->CMovement::m_position : vector3df{};
    const vector3df front = m_cameraSet.follow ? m_cameraSet.follow->GetFrontVec() : vector3df{};
    arrow->Update(static_cast<int>(dt), anchor, origin, front);
}

void GameFlow::UpdateQuest(std::uint32_t) {
    CQuestProc& quests = *CQuestProc::GetInstance();
    if (!quests.questsChanged) return;
    // Lowered before the work, so a change reported meanwhile is handled on the next call and not
    // lost.
    quests.questsChanged = false;
    // The chapter is brought up to date first, because the tutorials are retired by
    // currentChapter.
    quests.UpdateCurrentChapter(-1);
    flow::screens::retireTutorialsForChapter(quests.currentChapter);
    m_navigation.recompute = true;

    clearMarks(m_navigation);
    const CQuestDictoinary& dictionary = *CQuestDictoinary::GetInstance();
    const CBaseObjectIndex& registry = *CBaseObjectIndex::GetInstance();
    for (const auto& [id, current] : quests.currentQuests) {
        const CQuest* quest = dictionary.GetQuest(id);
        if (!quest) continue;
        for (const TargetCondition& event : quest->targets) {
            if (!namesAPerson(event.kind)) continue;
            // Yields null both for a name that isn't registered and for an object that is no
            // character.
            auto* character = dynamic_cast<CCharacter*>(registry.FindByName(event.name));
            // One mark for each character: of two quests that name the same person, the first to
            // place a mark keeps it.
            if (!character || m_navigation.questMarks.count(character->GetObjectID())) continue;
            if (const char* mark = markFor(quest->type)) addMark(m_navigation, *character, mark);
        }
    }
    // Vendors come after the quests, so a shopkeeper with a quest mark keeps that one.
    for (const auto& character : characters()) {
        if (character->GetObjectType() != GOBJ_NPC || m_navigation.questMarks.count(character->GetObjectID())) continue;
        if (static_cast<const CCharNPC&>(*character).GetVendor()) addMark(m_navigation, *character, kVendorMark);
    }
}
