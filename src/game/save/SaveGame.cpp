/*
 * Carries a game's progress between the running game and a SlotContents value, in both directions.
 * Saving gathers from the game state, quest, party, inventory, shard and battle managers into one
 * value, which writeSlot then encodes and stores. Loading goes through checkSlot, which reads the
 * file once, decodes it and asks mayLoad about names that only the running game can judge.
 * applySlot reports no failure, so every refusal has to come before it; VQ_DoLoad calls it only
 * when checkSlot left contents. The slot screens use the same check through inspectSlot, so what
 * they show agrees with what loading would accept.
 */
#include "game/save/SaveGame.h"

#include "game/data/Ports.h"
#include "game/quest/TrophySystem.h"

#include "game/battle/CCharacterManager.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/GameLog.h"
#include "game/data/GameState.h"
#include "game/data/IGameCalls.h"
#include "game/items/CInventory.h"
#include "game/items/CItemEquipment.h"
#include "game/items/CItemManager.h"
#include "game/items/CItemShardManager.h"
#include "game/items/ItemKinds.h"
#include "game/quest/QuestSystem.h"
#include "game/save/SaveSlots.h"
#include "game/save/TutorialFile.h"
#include "game/script/ScriptPorts.h"
#include "game/world/CResourceDic.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cstring>

namespace save {
namespace {

// decodeSlot refuses numbers beyond the limits in SaveFile.h, so a limit raised in the game alone
// would let it write slots that it then rejects. These two checks turn such a mismatch into a
// build error.
static_assert(kHighestLevel == CPlayer::MaxLevel, "a slot holds the levels that a member can reach");
static_assert(kLastChapter == CQuestProc::LastChapter, "a slot holds the chapters that the story has");

// Zero-fills the field before copying, so no old bytes stay behind a shorter name, and cuts the
// text to N - 1 characters to keep a terminating zero. A 16-byte party name field thus holds at
// most 15 characters.
template <std::size_t N>
void copyName(std::array<char, N>& field, std::string_view text) {
    field.fill('\0');
    text = text.substr(0, N - 1);
    std::memcpy(field.data(), text.data(), text.size());
}

// Reads up to the first zero, or the whole field when it has none, so it never runs past the
// array.
template <std::size_t N>
std::string textOf(const std::array<char, N>& field) {
    return std::string(field.data(), std::find(field.begin(), field.end(), '\0'));
}

// The header keeps positions as whole numbers, so the fraction of a coordinate does not survive a
// save.
std::int32_t truncated(float value) {
    return platform::toInt<std::int32_t>(value);
}

_SavePartyRecord recordOf(const CPlayer& member, int index) {
    _SavePartyRecord record;
    const GameCommon::SCharStat ability = member.GetAbility();
    record.index = index;
    // Limited before the narrowing cast, which would otherwise wrap: a level of 300 would be
    // stored as 44 instead of 255.
    record.level = static_cast<std::uint8_t>(std::min<std::uint32_t>(member.GetLevel(), UINT8_MAX));
    record.experience = ability.exp;
    record.hp = platform::toInt<std::uint32_t>(ability.hp);
    record.mp = platform::toInt<std::uint32_t>(ability.mp);
    // Up to ten skills, in order, from the member's battle record; none without one.
    const auto& infos = CCharacterManager::GetInstance()->CharacterInfo();
    if (const auto info = infos.find(member.GetName()); info != infos.end()) {
        std::size_t k = 0;
        for (const std::int32_t skill : info->second.m_listSkill) {
            // Skills past the end of the record's array are dropped; the first ones in list order
            // are kept.
            if (k == record.skills.size()) break;
            record.skills[k++] = skill;
        }
    }
    return record;
}

/// The running game's party member of a roster index; null for none, or without a game.
const CPlayer* memberOf(std::size_t rosterIndex) {
    const CPartySystem* party = runningParty();
    return party ? party->GetPartyMember(static_cast<unsigned>(rosterIndex)) : nullptr;
}

/// The saved skills of each member that has a battle record replace its skill list, when any was saved.
void applySkills(const SlotContents& contents) {
    auto& infos = CCharacterManager::GetInstance()->MutableCharacterInfo();
    for (std::size_t index = 0; index < kSavedPartySlots; ++index) {
        const CPlayer* member = memberOf(index);
        if (!member) continue;
        const auto info = infos.find(member->GetName());
        const auto& saved = contents.header.party[index].skills;
        // A record of nothing but zeros means that no skills were saved, and the member then keeps
        // the list it already has. Otherwise the list is rebuilt without the zeros: 12, 0, 7
        // becomes 12, 7.
        if (info == infos.end() || std::all_of(saved.begin(), saved.end(), [](std::int32_t id) { return id == 0; }))
            continue;
        info->second.m_listSkill.clear();
        for (const std::int32_t skill : saved)
            if (skill != 0) info->second.m_listSkill.push_back(skill);
    }
}

/// Shard ids come from the shard records where the serial has one; otherwise a record keeps what it holds.
void takeShards(_SaveItem& item) {
    const auto* shards = CItemShardManager::GetInstance();
    // Matters for stored equipment, which arrives here with the shard ids of an earlier save:
    // without a shard record for its serial, those ids are written out again unchanged.
    if (!shards->IsFindItem(item.serial)) return;
    for (std::uint32_t slot = 0; slot < item.shards.size(); ++slot)
        item.shards[slot] = shards->GetShardSlotItemID(item.serial, slot);
}

void gatherItems(const GameState& game, SlotContents& contents) {
    for (std::size_t index = 0; index < kSavedPartySlots; ++index) {
        const CPlayer* member = memberOf(index);
        // Nobody of this roster index is in the party, so the equipment kept for them in the game
        // state is saved instead. Without this, a member who is away would lose it with the next
        // save.
        if (!member) {
            for (const _SaveItem& stored : game.progress().storedEquipment[index])
                if (stored.id != 0) contents.items.push_back(stored);
            continue;
        }
        for (std::uint32_t equipmentClass = 0; equipmentClass < item::EquipmentClassCount; ++equipmentClass) {
            const CItem& piece = member->Equipment().GetPiece(equipmentClass);
            if (piece.IsEmpty()) continue;
            _SaveItem worn;
            worn.id = piece.m_id;
            worn.serial = piece.m_serial;
            // The owner is the roster index, not the position in the party; applyParty hands the
            // piece back under the same number.
            worn.owner = static_cast<std::int16_t>(index);
            // Limited before the cast to 16 bits: a count of 70000 is stored as 65535, where a
            // bare cast would leave 4464.
            worn.count = static_cast<std::uint16_t>(std::min<std::uint32_t>(piece.m_count, UINT16_MAX));
            contents.items.push_back(worn);
        }
    }
    for (const CItem& held : CInventory::GetInstance()->GetSlots()) {
        if (held.IsEmpty()) continue;
        _SaveItem carried;
        carried.id = held.m_id;
        carried.serial = held.m_serial;
        carried.owner = _SaveItem::kInInventory;
        carried.count = static_cast<std::uint16_t>(std::min<std::uint32_t>(held.m_count, UINT16_MAX));
        contents.items.push_back(carried);
    }
    // Runs once over the finished list, so worn, stored and carried items all get their shard ids
    // the same way.
    for (_SaveItem& item : contents.items) takeShards(item);
}

void applyParty(GameState& game, const SlotContents& contents) {
    if (CPartySystem* party = runningParty()) party->ReleaseAll();
    game.forgetStoredEquipment();
    // Worn equipment waits in the stored lists; each member puts its own on as it joins, before its HP and MP.
    // Each worn piece counts for the trophies as the bag's items do when they are placed.
    for (const _SaveItem& item : contents.items) {
        // Bag items belong to applyBag. Skipping them also keeps their owner value from being used
        // as a party slot in the cast below.
        if (item.owner == _SaveItem::kInInventory) continue;
        game.storeEquipment(static_cast<std::size_t>(item.owner), item);
        CTrophyProc::GetInstance()->OnTrigger(TT_ITEM_OBTAINED, item.id);
    }
    for (const auto& field : contents.header.partyNames) {
        const std::string name = textOf(field);
        const int index = CPartySystem::GetCharIndex(name);
        // An empty name is a free place in the party. The index is tested before it is used on the
        // party records, where a negative one would reach outside the array.
        if (name.empty() || index < 0) continue;
        // Names are stored by place in the party, records by roster index. A name in the first
        // place whose roster index is 2 therefore takes its level from party[2], not party[0].
        ports::get<IPartyRoster>().AddPartyMember(name.c_str(), name.c_str(),
                                                  contents.header.party[static_cast<std::size_t>(index)].level);
    }
}

void applyBag(const SlotContents& contents) {
    CInventory* bag = CInventory::GetInstance();
    bag->Clear_All();
    bag->SetGold(contents.header.gold);
    auto* shards = CItemShardManager::GetInstance();
    for (const _SaveItem& item : contents.items) {
        if (item.owner != _SaveItem::kInInventory) continue;
        bag->AddItem_Load(item.id, item.count, item.serial);
        // The placed item is found again by its serial, since its shards need the slot it landed
        // in. An item with serial 0 cannot be told apart this way and gets no shards back.
        const int slot = item.serial != 0 ? bag->FindItemSlotFromSerial(item.serial) : CInventory::AnySlot;
        if (slot == CInventory::AnySlot) continue;
        const CItem placed = bag->GetInventoryItem(static_cast<std::uint32_t>(slot));
        if (placed.m_shardSlots == 0) continue;
        for (std::uint32_t shardSlot = 0; shardSlot < item.shards.size(); ++shardSlot) {
            // Empty shard slots are skipped but keep their number: with shards 0 and 41, the
            // second goes into slot 1, not slot 0.
            if (item.shards[shardSlot] == 0) continue;
            // The item is registered with the shard manager at its first real shard, so an item
            // whose slots are all empty is not registered here.
            if (!shards->IsFindItem(placed.m_serial)) shards->AddItem(placed);
            shards->AddShardToSlot(placed.m_serial, shardSlot,
                                   CItemManager::GetInstance()->GetItem(item.shards[shardSlot]));
        }
    }
}

/// A game that the tutorial file does not know counts as having seen every tutorial.
void applyTutorialProgress(std::uint32_t serial) {
    // Zeroed first, so the serial stays 0, and the first argument below false, if the lookup fills
    // nothing in.
    _TutorialInfo record{};
    GetTutorialState(serial, record);
    ports::get<IGameCalls>().ApplyTutorialProgress(record.serial != 0, record.flags);
}

}  // namespace

SlotContents gatherSlot(const GameState& game, const _VQSaveHeader* previous) {
    SlotContents contents;
    _VQSaveHeader& h = contents.header;
    h.version = _VQSaveHeader::kVersion;
    h.gameSerial = game.progress().gameSerial;
    copyName(h.levelName, game.level().name);
    // Without a leader the position, direction and riding fields keep the header's defaults.
    if (const CPlayer* leader = partyLeader()) {
        const auto& position = leader->GetPos();
        h.leaderPosition =
            std::array<std::int32_t, 3>{truncated(position.x), truncated(position.y), truncated(position.z)};
        h.leaderDirection = std::array<float, 2>{leader->GetDir().x, leader->GetDir().y};
        h.riding = leader->IsMounted() ? 1 : 0;
    }
    h.arrowShown = game.navigation().arrowShown ? 1 : 0;
    const auto& target = game.navigation().arrowTarget;
    h.arrowTarget = std::array<std::int32_t, 3>{truncated(target.x), truncated(target.y), truncated(target.z)};
    h.gold = CInventory::GetInstance()->GetGold();
    const flow::Counters& counters = game.progress().counters;
    h.battlesStarted = counters.battlesStarted;
    h.spareCounter = counters.spare;
    h.battlesWon = counters.battlesWon;
    h.racesWon = counters.racesWon;
    h.enemiesDefeated = counters.enemiesDefeated;
    h.chapter = CQuestProc::GetInstance()->currentChapter;
    if (const CPartySystem* party = runningParty()) {
        const CPartySystem::Slots& slots = party->GetSlots();
        // Filled by place in the party, so the order of the members survives; the records below go
        // by roster index instead.
        for (std::size_t slot = 0; slot < kSavedPartySlots; ++slot)
            if (slots[slot]) copyName(h.partyNames[slot], slots[slot]->GetName());
    }
    for (std::size_t index = 0; index < kSavedPartySlots; ++index) {
        const CPlayer* member = memberOf(index);
        if (member) {
            h.party[index] = recordOf(*member, static_cast<int>(index));
        } else if (previous) {
            // Someone who is not in the party now keeps the level, experience and skills of the
            // previous header. The index is then set again, so that it matches the record's place
            // whatever the old header held.
            h.party[index] = previous->party[index];
            h.party[index].index = static_cast<std::int32_t>(index);
        }
    }
    h.playTime = game.progress().playTime;

    const CQuestProc::Saved quests = CQuestProc::GetInstance()->Save();
    contents.completedQuests = quests.finished;
    contents.currentQuests = quests.current;
    gatherItems(game, contents);
    for (const auto& [name, time] : game.progress().raceBestTimes) contents.races.push_back({name, time});
    for (const auto& [name, tendency] : CCharacterManager::GetInstance()->Tendencies())
        contents.tendencies.push_back({name, tendency});
    for (const auto& [source, numbers] : game.progress().openedBoxes)
        contents.treasureBoxes.push_back({source, numbers});
    for (const auto& [name, state] : game.progress().worldMapStates) contents.worldMap.push_back({name, state});
    return contents;
}

bool mayLoad(const SlotContents& contents, std::string* why) {
    // The level is looked up as level loading will: a slot that names none would be refused only after the running
    // game was gone.
    const std::string level = textOf(contents.header.levelName);
    if (!CResourceDic::GetInstance()->GetResource(level)) {
        if (why) *why = "the level \"" + level + "\" is none of the game's";
        return false;
    }
    for (const auto& field : contents.header.partyNames) {
        const std::string name = textOf(field);
        // An empty name passes, as a free place. After this check, empty names are the only ones
        // that applyParty skips.
        if (!name.empty() && CPartySystem::GetCharIndex(name) < 0) {
            if (why) *why = "\"" + name + "\" is nobody of the party";
            return false;
        }
    }
    return true;
}

void applySlot(GameState& game, const SlotContents& contents) {
    const _VQSaveHeader& h = contents.header;
    game.takeSlotHeader(h);
    applyTutorialProgress(h.gameSerial);

    CQuestProc::GetInstance()->Restore({h.chapter, contents.completedQuests, contents.currentQuests});
    applyBag(contents);
    applyParty(game, contents);
    // Has to follow applyParty, because memberOf looks in the party as it stands; earlier, the
    // saved skills would be matched against the members of the game being replaced.
    applySkills(contents);

    // Race times, opened boxes and world-map states are each emptied before the slot's are put in,
    // so that nothing the slot does not name carries over from the game before.
    game.forgetRaceBestTimes();
    for (const NamedValue& race : contents.races) game.setRaceBestTime(race.name, race.value);
    auto& tendencies = CCharacterManager::GetInstance()->MutableTendencies();
    for (const NamedValue& tendency : contents.tendencies) tendencies.insert_or_assign(tendency.name, tendency.value);
    game.forgetOpenedBoxes();
    for (const OpenedBoxes& boxes : contents.treasureBoxes)
        for (const std::uint32_t number : boxes.numbers) game.NoticeBoxOpened(boxes.source, number);
    game.forgetWorldMapStates();
    for (const NamedValue& level : contents.worldMap) game.SetWorldMapState(level.name, level.value);
    game.setLoadedFromSave(true);
}

bool VQ_DoSave(int slot, const _VQSaveHeader* previous, Replacing who) {
    // The contents are gathered in full before the file is touched. `who` decides whether a file
    // that cannot be read, or a damaged one with no free name for a copy, may be replaced.
    return writeSlot(slot, gatherSlot(*GameState::GetInstance(), previous), who);
}

CheckedSlot checkSlot(int slot) {
    CheckedSlot checked;
    checked.number = slot;
    std::vector<std::byte> file;
    checked.state = readSlotFile(slot, file);
    // Covers empty, out-of-range and unreadable slots. Nothing is logged here: readSlotFile has
    // already logged an unreadable file, and an empty slot is no error.
    if (checked.state != SlotState::Saved) {
        checked.why = "the slot cannot be read";
        return checked;
    }
    // Decoded apart from the contents, so that the caller still has a header to look at when the
    // slot as a whole is refused.
    checked.header = decodeHeader(file);
    std::string why;
    checked.contents = decodeSlot(file, &why);
    if (!checked.contents) {
        checked.why = "the slot cannot be read";
    } else if (!mayLoad(*checked.contents, &why)) {
        // Contents that decoded well are dropped again, so callers need to test only `contents` to
        // know whether the slot may be loaded.
        checked.contents.reset();
        checked.why = why;
    }
    if (!checked.contents) gameError("%s: refused: %s", slotPath(slot).c_str(), why.c_str());
    return checked;
}

SlotSummary inspectSlot(int slot) {
    const CheckedSlot checked = checkSlot(slot);
    if (checked.contents) return summarize(checked.contents->header);
    SlotSummary summary;
    // Reached only without contents, so a state of Saved here means that a file was read and then
    // refused. Empty and Unreadable pass through as they are.
    summary.state = checked.state == SlotState::Saved ? SlotState::Damaged : checked.state;
    return summary;
}

std::optional<SlotContents> loadableSlot(int slot) {
    return checkSlot(slot).contents;
}

bool VQ_DoLoad(int slot) {
    const std::optional<SlotContents> contents = loadableSlot(slot);
    // Nothing of the running game has been changed up to here, so a refused slot leaves play as it
    // was.
    if (!contents) return false;
    applySlot(*GameState::GetInstance(), *contents);
    return true;
}

}  // namespace save
