#include "game/flow/PartyScreenEvents.h"

#include "game/app/MenuEvent.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/flow/GameState.h"
#include "game/menus/CTextManager.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/party/UI_LeaderChange.h"
#include "game/menus/party/UI_MiniMap.h"
#include "game/menus/party/UI_SubQuest.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/quest/QuestSystem.h"
#include "game/world/CBaseObjectIndex.h"
#include "game/world/IGameBase.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace party_events {
namespace {

/// Quest 1 stands for the story itself and is never listed.
constexpr std::uint32_t kFirstListedQuest = 2;
constexpr int kLogLines = 5;
constexpr int kQuestMarkText = 1021;

MenuMgr* menus() {
    return MenuMgr::getInstance();
}

/// A text that says something: longer than one character.
const char* meaningful(std::int32_t textId) {
    if (textId < 0) return nullptr;
    const char* text = CTextManager::GetInstance()->GetStr(textId);
    return text && std::strlen(text) > 1 ? text : nullptr;
}

std::int32_t textOf(const std::map<std::uint32_t, std::int32_t>& texts, std::uint32_t questId) {
    const auto found = texts.find(questId);
    return found == texts.end() ? -1 : found->second;
}

}  // namespace

void fillLeaderChange(GameState& game) {
    UI_LeaderChange* screen = menus() ? menus()->Get_LeaderChange() : nullptr;
    if (!screen) return;
    const CPartySystem::Slots& slots = game.party->GetSlots();
    int shown = 0;
    for (int slot = 0; slot < UI_LeaderChange::kSlotCount; ++slot) {
        const CPlayer* member = slots[static_cast<std::size_t>(slot)];
        if (!member) continue;
        const GameCommon::SCharStat a = member->GetAbility();
        screen->setChar(true, shown++, CPartySystem::GetCharIndex(member->GetName()), member->GetName().c_str(),
                        static_cast<int>(member->GetLevel()), platform::toInt(a.hp), platform::toInt(a.mp),
                        static_cast<int>(a.maxHP), static_cast<int>(a.maxMP));
    }
    for (; shown < UI_LeaderChange::kSlotCount; ++shown) screen->setChar(false, shown, -1, nullptr, 0, 0, 0, 0, 0);
}

void applyPartyOrder(GameState& game) {
    UI_LeaderChange* screen = menus() ? menus()->Get_LeaderChange() : nullptr;
    if (!screen) return;
    CPartySystem& party = *game.party;
    const UI_LeaderChange::Order& order = screen->getNewOrder();
    CPlayer* oldLeader = party.GetLeader();
    // Rebuild the slots through the party's own operations: the members in the new order, each once.
    std::vector<std::pair<std::string, boost::intrusive_ptr<CPlayer>>> arranged;
    std::set<const CPlayer*> placed;
    for (int slot = 0; slot < UI_LeaderChange::kSlotCount; ++slot) {
        const int entry = order[static_cast<std::size_t>(slot)];
        CPlayer* member = entry >= 0 ? party.GetPartyMember(static_cast<unsigned>(entry)) : nullptr;
        if (!member) member = party.GetSlots()[static_cast<std::size_t>(slot)];
        if (!member || entry < 0 || !placed.insert(member).second) continue;
        arranged.emplace_back(member->GetName(), boost::intrusive_ptr<CPlayer>(member));
    }
    // Those the order leaves out keep their places behind the others.
    for (CPlayer* member : party.GetSlots()) {
        if (member && placed.insert(member).second)
            arranged.emplace_back(member->GetName(), boost::intrusive_ptr<CPlayer>(member));
    }
    if (arranged.empty()) return;
    const auto members = party.GetMembers();
    party.ReleaseAll();
    for (auto& [name, member] : arranged) party.AddPartyMembers(name, member);
    for (const auto& [name, member] : members) party.AddPartyMembers(name, member);
    CPlayer* newLeader = party.GetSlots()[0];
    if (newLeader && newLeader != oldLeader) {
        const kelvor::core::vector3df at = oldLeader ? oldLeader->GetPos() : newLeader->GetPos();
        game.SetCharEnable(oldLeader, false);
        party.SetLeader(newLeader->GetName(), true);
        game.SetCharEnable(newLeader, true);
        newLeader->SetPos(at);
    } else if (newLeader) {
        party.SetLeader(newLeader->GetName(), true);
    }
    game.onQzMenuEvent(_QzMenuEvent{MenuEventId::InGameMenuFill, 0, 0});
}

void fillMiniMap(GameState& game) {
    UI_MiniMap* screen = menus() ? menus()->getMiniMap() : nullptr;
    if (!screen) return;
    const COctree::_AABBbox extent = game.physics ? game.physics->GetExtent() : COctree::_AABBbox{};
    screen->init(platform::toInt(extent.min.x), platform::toInt(extent.min.y), platform::toInt(extent.max.x),
                 platform::toInt(extent.max.y));
    if (const CPlayer* leader = game.party->GetLeader()) {
        kelvor::core::vector3df facing = leader->GetDir();
        facing.z = 0;
        facing.normalize();
        // The angle from the y axis, in whole degrees from 0 to 359; 3.14 as the game has always taken it.
        const double radians = std::acos(std::clamp(static_cast<double>(facing.y), -1.0, 1.0));
        int angle = platform::toInt((facing.x < 0 ? -radians : radians) / 3.14 * 180);
        if (angle < 0) angle += 360;
        const kelvor::core::vector3df at = leader->GetPos();
        screen->setIcon(UI_MiniMap::Hero, platform::toInt(at.x), platform::toInt(at.y), nullptr, 0, angle);
    }
    const char* questMark = CTextManager::GetInstance()->GetStr(kQuestMarkText);
    const CBaseObjectIndex& registry = *CBaseObjectIndex::GetInstance();
    for (const auto& [id, quest] : CQuestProc::GetInstance()->currentQuests) {
        for (const TargetCondition& step : quest.targets) {
            IGameBase* object = registry.FindByName(step.name);
            kelvor::core::vector3df at;
            if ((step.kind == QT_TALK_START || step.kind == QT_TALK_END) && object &&
                (object->GetObjectType() & GOBJ_CHARACTER) == GOBJ_CHARACTER) {
                at = static_cast<const CCharacter*>(object)->GetPos();
            } else if ((step.kind == QT_OBJECT_USED || step.kind == QT_OBJECT_NEAR) && object &&
                       (object->GetObjectType() & GOBJ_MAPOBJECT) == GOBJ_MAPOBJECT) {
                if (const auto* body = dynamic_cast<const CPhysicsObject*>(object)) at = body->m_position;
            } else {
                continue;
            }
            screen->setIcon(UI_MiniMap::MainQuest, platform::toInt(at.x), platform::toInt(at.y), questMark, 1, 0);
        }
    }
    // Save points would be kind 3, for which the movie has no marker; the screen sends nothing for them.
}

void fillQuestScreen(GameState&) {
    UI_SubQuest* screen = menus() ? menus()->getSubQuest() : nullptr;
    if (!screen) return;
    const CQuestProc& progress = *CQuestProc::GetInstance();
    const CQuestDictoinary& quests = *CQuestDictoinary::GetInstance();
    std::vector<const CQuest*> listed;
    for (const auto& [id, quest] : progress.currentQuests) {
        if (id >= kFirstListedQuest && meaningful(textOf(quests.titleTexts, id))) listed.push_back(&quest);
    }
    const int count = static_cast<int>(listed.size());
    for (int index = 0; index < count; ++index) {
        const CQuest& quest = *listed[static_cast<std::size_t>(index)];
        const char* description = meaningful(textOf(quests.descriptionTexts, quest.id));
        screen->setQuestButton(count, index, static_cast<int>(quest.id), quest.type,
                               meaningful(textOf(quests.titleTexts, quest.id)), description ? description : "");
    }
    // The newest entries first, each quest once.
    std::string log;
    std::set<std::uint32_t> seen;
    int lines = 0;
    for (auto entry = progress.finishedList.rbegin(); entry != progress.finishedList.rend() && lines < kLogLines;
         ++entry) {
        if (*entry < kFirstListedQuest || !seen.insert(*entry).second) continue;
        if (const char* text = meaningful(textOf(quests.logTexts, *entry))) {
            log += text;
            log += "\n";
            ++lines;
        }
    }
    screen->setLog(log.c_str());
}

}  // namespace party_events
