#include "game/flow/PartyScreenEvents.h"
#include "game/data/TextNumbers.h"

#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/CTextManager.h"
#include "game/data/MenuEvent.h"
#include "game/data/QuestNumbers.h"
#include "game/flow/GameFlow.h"
#include "game/flow/MiniMapAngle.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/party/UI_LeaderChange.h"
#include "game/menus/party/UI_MiniMap.h"
#include "game/menus/party/UI_SubQuest.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/quest/QuestSystem.h"
#include "game/world/CBaseObjectIndex.h"
#include "game/world/CMapObject.h"
#include "game/world/CWorldMapManager.h"
#include "game/world/IGameBase.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace party_events {
namespace {

constexpr int kLogLines = 5;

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

void fillLeaderChange(GameFlow& game) {
    UI_LeaderChange* screen = menus() ? menus()->Get_LeaderChange() : nullptr;
    if (!screen) return;
    const CPartySystem::Slots& slots = game.party()->GetSlots();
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

void applyPartyOrder(GameFlow& game) {
    UI_LeaderChange* screen = menus() ? menus()->Get_LeaderChange() : nullptr;
    if (!screen) return;
    CPartySystem& party = *game.party();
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
        game.levelObjects().SetCharEnable(oldLeader, false);
        party.SetLeader(newLeader->GetName(), true);
        game.levelObjects().SetCharEnable(newLeader, true);
        newLeader->SetPos(at);
    } else if (newLeader) {
        party.SetLeader(newLeader->GetName(), true);
    }
    game.onQzMenuEvent(_QzMenuEvent{MenuEventId::InGameMenuFill, 0, 0});
}

void fillMiniMap(GameFlow& game) {
    UI_MiniMap* map = menus() ? menus()->getMiniMap() : nullptr;
    const CPlayer* leader = game.getLeader();
    kelvor::core::vector3df low;
    kelvor::core::vector3df high;
    if (!map || !leader || !game.physics() || !game.physics()->GetLevelExtent(low, high)) return;
    // The screen's picture shows the middle of a square; the square is made large enough that all the map is on it.
    const auto [width, height] = UI_MiniMap::PictureSize(game.level().name);
    const UI_MiniMap::Rectangle square =
        UI_MiniMap::FrameWholeMap(static_cast<float>(width), static_cast<float>(height), low.x, low.y, high.x, high.y);
    map->init(square.minX, square.minY, square.maxX, square.maxY);
    const kelvor::core::vector3df at = leader->CMovement::GetPos();
    map->setIcon(UI_MiniMap::Hero, platform::toInt(at.x), platform::toInt(at.y), nullptr, 0,
                 flow::miniMapAngle(leader->CMovement::GetDir()));

    const char* questMark = CTextManager::GetInstance()->GetStr(text_ids::kQuests);
    // A character is marked where its feet stand, a thing of the level where it stands.
    const auto markQuest = [&](const IGameBase& object) {
        kelvor::core::vector3df place;
        if (object.IsCharacter())
            place = static_cast<const CCharacter&>(object).CMovement::GetPos();
        else if (object.IsMapObject())
            place = static_cast<const CMapObject&>(object).m_position;
        else
            return;
        map->setIcon(UI_MiniMap::MainQuest, platform::toInt(place.x), platform::toInt(place.y), questMark, 1, 0);
    };
    const CBaseObjectIndex& registry = *CBaseObjectIndex::GetInstance();
    const CQuestDictoinary& dictionary = *CQuestDictoinary::GetInstance();
    for (const auto& [id, current] : CQuestProc::GetInstance()->currentQuests) {
        const CQuest* quest = dictionary.GetQuest(id);
        if (!quest) continue;
        for (const TargetCondition& step : quest->targets) {
            const IGameBase* object = registry.FindByName(step.name);
            if (!object) continue;
            // A talk's step names a person, a use's or an approach's a thing.
            const bool talk = step.kind == QT_TALK_START || step.kind == QT_TALK_END;
            const bool thing = step.kind == QT_OBJECT_USED || step.kind == QT_OBJECT_NEAR;
            if ((talk && object->IsCharacter()) || (thing && object->IsMapObject())) markQuest(*object);
        }
    }
    // A quest whose steps name nothing of this level (a level to reach, a battle to win) is marked where its way
    // leads here, as the arrow points: its target, or the portal on towards it. Without it the map would show no
    // quest while one is under way.
    if (const IGameBase* way = game.guidedTarget()) markQuest(*way);
    if (!game.worldMap()) return;
    // The screen draws no mark of this kind, but is told of every save point all the same.
    const char* savePoint = CTextManager::GetInstance()->GetStr(text_ids::kSaveHeading);
    for (const CMapObject* object : game.worldMap()->MapObjects()) {
        if (object->GetObjectType() != GOBJ_SAVEPOINT) continue;
        map->setIcon(UI_MiniMap::Other, platform::toInt(object->m_position.x), platform::toInt(object->m_position.y),
                     savePoint, 1, 0);
    }
}

void fillQuestScreen(GameFlow&) {
    UI_SubQuest* screen = menus() ? menus()->getSubQuest() : nullptr;
    if (!screen) return;
    const CQuestProc& progress = *CQuestProc::GetInstance();
    const CQuestDictoinary& quests = *CQuestDictoinary::GetInstance();
    std::vector<const CQuest*> listed;
    for (const auto& [id, quest] : progress.currentQuests) {
        if (quests::isThePlayers(id) && meaningful(textOf(quests.titleTexts, id))) listed.push_back(&quest);
    }
    const int count = static_cast<int>(listed.size());
    if (count == 0) screen->setListEmpty();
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
        if (!quests::isThePlayers(*entry) || !seen.insert(*entry).second) continue;
        if (const char* text = meaningful(textOf(quests.logTexts, *entry))) {
            log += text;
            log += "\n";
            ++lines;
        }
    }
    screen->setLog(log.c_str());
}

}  // namespace party_events
