/*
 * Drives the shard screen: the player picks an equipment slot, then a worn piece, then sets a
 * shard from the bag into it or takes one out. Commands from the movie enter through OnFSCommand;
 * lists and details go back to it through call. Lists are rebuilt from the party and the bag on
 * each request, so the screen keeps just the chosen slot, position, serial and page between
 * commands. Choosing a piece must come before mounting, because the mount command relies on the
 * serial remembered then. A second pair of methods, AddShardItem and RemoveShardItem, also handles
 * pieces that lie in the bag.
 */
#include "game/menus/party/UI_Shard.h"

#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/DataFormats.h"
#include "game/data/GameLog.h"
#include "game/data/TextNumbers.h"
#include "game/items/CInventory.h"
#include "game/items/CItem.h"
#include "game/items/CItemManager.h"
#include "game/items/CItemShardManager.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/ScreenArguments.h"
#include "game/menus/ScreenCalls.h"
#include "game/menus/ScreenCommands.h"

#include "platform/Numbers.h"

#include <cstdio>

using namespace screen_calls;
using qbswf::as_value;

namespace {

enum Command : int {
    Close = 0,
    MountOrRemove = 1,
    PreviousPage = 2,
    NextPage = 3,
    SlotAvailability = 4,
    // Both ends of this range and of the next belong to it. The distance from the first number is
    // the equipment slot here, so 12 asks for slot 2.
    FirstSlotList = 10,
    LastSlotList = 13,
    FirstPiece = 20,
    LastPiece = 34,
};

// Has to stay equal to FirstPiece: setItemList gives the piece at position 3 the number 23, and
// OnFSCommand recognises 20 to 34, which covers positions 0 to 14.
constexpr int kPieceCommandBase = 20;
/// Told when Mount has no shard to set, and when a slot to empty holds none.
/// Told when the slot that the player chose has no worn piece that takes shards.

/// A shard's description for its panel: with a line break, or nothing for the word that stands for none.
std::string infoText(std::uint32_t id) {
    const std::string description = CItemManager::GetInstance()->GetItemUIDescription(id);
    return description == GameCommon::Placeholder ? std::string() : description + "\n";
}

std::string displayName(std::uint32_t id) {
    return CItemManager::GetInstance()->GetItemUIName(id);
}

}  // namespace

// Collects the pieces worn in one equipment slot that can hold shards, in party order. Members
// without such a piece leave no gap, so a position here is not a party place: if the second of
// three members wears nothing suitable, the third member's piece is at position 1. A position
// therefore holds only as long as party and equipment stay the same.
std::vector<UI_Shard::WornPiece> UI_Shard::GetShardEquipList(int slot) {
    std::vector<WornPiece> pieces;
    if (slot < 0 || slot >= kSlotCount) return pieces;
    const CPartySystem* party = runningParty();
    if (!party) return pieces;
    for (CPlayer* member : party->GetSlots()) {
        if (!member) continue;
        const CItem piece = member->GetEquipmentItem_UI(static_cast<std::uint32_t>(slot));
        if (piece.IsEmpty() || piece.m_shardSlots == 0) continue;
        pieces.push_back({member, piece.m_id, piece.m_serial, piece.m_shardSlots});
    }
    return pieces;
}

void UI_Shard::initShard() {
    setStr();
    call(*this, "initShard");
    // The list that the screen opens on asks nothing of the player and is shown as it is.
    m_listsAsked = 0;
    setItemList(0);
    setVisible(true);
    m_shardPage = 0;
}

void UI_Shard::setStr() {
    using namespace text_ids;
    // After the texts that the screen's contract names, the words its page draws beside them (a line's button,
    // a count's unit), so that each of them is in the player's language too.
    callTexts(
        *this, "setStr",
        {kWeaponTab, kArmorTab, kHelmetTab, kAccessoryTab, kShardsTitle, kMount, kBack, kChoose, kRemove, kTake, kPage,
         kSlot, kShardsCount, kEmpty, kOf, kShardCount, text_ids::kNothingWornTakesAShard, text_ids::kNothingHere});
}

void UI_Shard::setVisible(bool shown) {
    call(*this, "setShow", {shown});
    m_open = shown;
}

// The result has exactly three entries because setItemButton takes three shard ids for a piece,
// whatever number of slots the piece itself has.
std::array<std::uint32_t, 3> UI_Shard::getShardID(std::uint32_t serial) {
    const CItemShardManager& shards = *CItemShardManager::GetInstance();
    return {shards.GetShardSlotItemID(serial, 0), shards.GetShardSlotItemID(serial, 1),
            shards.GetShardSlotItemID(serial, 2)};
}

std::string UI_Shard::GetPlayerNameToItemSerial(std::uint32_t serial) {
    // Turned away before the search, so that serial 0 cannot match an equipment slot that reports
    // 0 itself.
    if (serial == 0) return {};
    const CPartySystem* party = runningParty();
    if (!party) return {};
    // Every slot that a piece can be worn in, the accessory's too.
    for (const CPlayer* member : party->GetSlots()) {
        if (!member) continue;
        for (std::uint32_t slot = 0; slot < kSlotCount; ++slot) {
            if (member->GetEquipmentSerial_UI(slot) != serial) continue;
            // Display names are consecutive texts, so index 2 reads the text kDisplayNames + 2. A
            // negative index would read a text before that block, hence the empty name.
            const int index = CPartySystem::GetCharIndex(member->GetName());
            return index < 0 ? std::string() : text(text_ids::kDisplayNames + index);
        }
    }
    return {};
}

void UI_Shard::setItemList(int slot) {
    const std::vector<WornPiece> pieces = GetShardEquipList(slot);
    // A slot that the player chose and that has nothing to set shards in would leave the screen as it was: he is told.
    if (pieces.empty() && m_listsAsked++ > 0) tell(nullptr, text(text_ids::kNothingWornTakesAShard), text_ids::kOk);
    // Sent for an empty list too, where the count of 0 is followed by no buttons.
    call(*this, "setMaxScroll", {static_cast<int>(pieces.size())});
    call(*this, "initScrollYFirst");
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const WornPiece& piece = pieces[i];
        const auto ids = getShardID(piece.serial);
        const std::string name = displayName(piece.itemId);
        const std::string description = CItemManager::GetInstance()->GetItemUIDescription(piece.itemId);
        const std::string owner = GetPlayerNameToItemSerial(piece.serial);
        const int position = static_cast<int>(i);
        call(*this, "setItemButton",
             {true, position, number(piece.itemId), name.c_str(), description.c_str(), position + kPieceCommandBase,
              number(ids[0]), number(ids[1]), number(ids[2]), owner.c_str()});
    }
}

// Sends one page of the bag's shards. Pages count from 1.
void UI_Shard::getShardList(int page) {
    const std::vector<CItem> list = CInventory::GetInstance()->GetShardItemList();
    const int count = static_cast<int>(list.size());
    // PreviousPage on page 1 asks for page 0, which this turns back into 1.
    page = std::max(page, 1);
    m_shardPage = page;
    // Rounds up, so that a partly filled page counts: with n shards to a page, n + 1 shards give
    // 2n / n = 2 pages. An empty bag still has one page.
    const int pages = std::max(1, (count + kShardsPerPage - 1) / kShardsPerPage);
    // A page past the last shows the first.
    const int first = page > pages ? 0 : kShardsPerPage * (page - 1);
    // Every place of the page is sent, filled or not, so that a short page overwrites the rows
    // left by a fuller one.
    for (int place = 0; place < kShardsPerPage; ++place) {
        const int position = first + place;
        if (position < count) {
            const CItem& shard = list[static_cast<std::size_t>(position)];
            const std::string name = displayName(shard.m_id);
            const std::string info = infoText(shard.m_id);
            call(*this, "setShardList",
                 {true, place, name.c_str(), info.c_str(), number(shard.m_id), number(shard.m_serial), position});
        } else {
            call(*this, "setShardList", {false, place, "", "", -1, -1, -1});
        }
    }
    // The count of the whole bag list, not of the shards on this page.
    call(*this, "setShardListLengthNumber", {count});
    call(*this, "setSharListPageNum", {page, pages});
}

// Shows the piece at a position of GetShardEquipList. The position must come from the list of the
// same slot, since each slot has its own numbering.
void UI_Shard::setItemInfo(int slot, int position) {
    m_shardPage = 0;
    getShardList(1);
    m_selectedSlot = slot;
    m_selectedPosition = position;
    const std::vector<WornPiece> pieces = GetShardEquipList(slot);
    if (position < 0 || static_cast<std::size_t>(position) >= pieces.size()) return;
    const WornPiece& piece = pieces[static_cast<std::size_t>(position)];
    // mountOrRemove passes this serial on, because its arguments name the equipment slot but not
    // the piece.
    m_selectedSerial = piece.serial;
    // Null for a piece that has no record yet; its slots are then shown as empty.
    const CItemShard* record = CItemShardManager::GetInstance()->GetItemShard(piece.serial);
    for (std::uint32_t i = 0; i < CItemShard::MaxSlots; ++i) {
        const int place = static_cast<int>(i);
        const ItemShard* shard = record && i < piece.shardSlots ? &record->GetShard(i) : nullptr;
        // The leading flag tells a slot the piece lacks from one that is merely empty. A piece
        // with shardSlots 2 sends true for places 0 and 1, with or without a shard, and false from
        // place 2 on.
        if (i >= piece.shardSlots) {
            call(*this, "setShardInfoSlot", {false, place, "", "", -1, -1, -1});
        } else if (shard && shard->id != 0) {
            const std::string name = displayName(shard->id);
            const std::string info = infoText(shard->id);
            call(*this, "setShardInfoSlot",
                 {true, place, name.c_str(), info.c_str(), number(shard->id), number(shard->serial)});
        } else {
            call(*this, "setShardInfoSlot", {true, place, "", "", -1, -1, -1});
        }
    }
    const std::string name = displayName(piece.itemId);
    const std::string info = infoText(piece.itemId);
    call(*this, "setShardInfo", {number(piece.itemId), info.c_str(), name.c_str()});
}

// Sends 1 or 0 for each of the four slots, not a number of pieces.
void UI_Shard::setShardKindItemCnt() {
    call(*this, "setHaveItemCnt",
         {IsShardEquip(0) ? 1 : 0, IsShardEquip(1) ? 1 : 0, IsShardEquip(2) ? 1 : 0, IsShardEquip(3) ? 1 : 0});
}

void UI_Shard::hideNotify() {
    if (!IsLoaded()) return;
    UpdateCursor({0, 0, 0, 1}, 0);
    UpdateCursor({0, 0, 0, 0}, 0);
    call(*this, "hideNotify");
}

// Moves the first slot with a suitable piece to the front when slot 0 has none, and shifts the
// slots before it back by one. If slot 2 is the first, tabs 0, 1, 2, 3 become 2, 0, 1, 3. With
// slot 0 filled, or no slot filled, the tab stays as it is.
int UI_Shard::getshardTabID(int tab) {
    if (IsShardEquip(0)) return tab;
    int first = -1;
    for (int slot = 1; slot < kSlotCount && first < 0; ++slot) {
        if (IsShardEquip(slot)) first = slot;
    }
    if (first < 0) return tab;
    if (tab == 0) return first;
    return tab <= first ? tab - 1 : tab;
}

// Finds the piece by serial, not by position, and does nothing when nobody wears it in that slot.
// Of currentShard only the value -1 matters, which means that the slot holds no shard.
void UI_Shard::RemoveShardItemEquip(int equipmentSlot, int shardSlot, int currentShard, std::uint32_t pieceSerial) {
    if (currentShard == -1 || shardSlot < 0) return;
    for (const WornPiece& piece : GetShardEquipList(equipmentSlot)) {
        if (piece.serial != pieceSerial) continue;
        // A piece without a record has had no shard set, so there is nothing to take out.
        if (CItemShardManager::GetInstance()->IsFindItem(pieceSerial))
            piece.wearer->RemoveShardToEquipment_UI(pieceSerial, static_cast<std::uint32_t>(shardSlot));
        return;
    }
}

void UI_Shard::AddShardItemEquip(int equipmentSlot, int shardSlot, std::uint32_t pieceSerial,
                                 std::uint32_t shardSerial) {
    if (shardSlot < 0 || CInventory::GetInstance()->GetItemIDToSerial(shardSerial) == CInventory::NoItemID) return;
    CItemShardManager& shards = *CItemShardManager::GetInstance();
    for (const WornPiece& piece : GetShardEquipList(equipmentSlot)) {
        if (piece.serial != pieceSerial) continue;
        // The piece needs a record before a shard can be set in it. WornPiece carries only ids and
        // the slot count, so the full item is read from the wearer again.
        if (!shards.IsFindItem(pieceSerial))
            shards.AddItem(piece.wearer->GetEquipmentItem_UI(static_cast<std::uint32_t>(equipmentSlot)));
        piece.wearer->AddMountShardToEquipment_UI(pieceSerial, static_cast<std::uint32_t>(shardSlot), shardSerial);
        return;
    }
}

// Prints name and hp of each shard in the bag to standard output; it sends nothing to the movie
// and leaves m_shardPage alone.
void UI_Shard::setShardListPage() const {
    for (const CItem& shard : CInventory::GetInstance()->GetShardItemList())
        std::printf("%s %d\n", displayName(shard.m_id).c_str(), platform::toInt(shard.m_ability.hp));
}

// Puts the bag's pieces first, with a null wearer, and the worn ones after them. With two pieces
// in the bag the first worn piece is at position 2, so these positions cannot be exchanged with
// those of GetShardEquipList.
std::vector<UI_Shard::WornPiece> UI_Shard::GetShardInvenEquipList(int slot) {
    std::vector<WornPiece> pieces;
    if (slot < 0 || slot >= kSlotCount) return pieces;
    for (const CItem& held : CInventory::GetInstance()->GetItemShardSlotList_UI(static_cast<std::uint32_t>(slot)))
        pieces.push_back({nullptr, held.m_id, held.m_serial, held.m_shardSlots});
    const std::vector<WornPiece> worn = GetShardEquipList(slot);
    pieces.insert(pieces.end(), worn.begin(), worn.end());
    return pieces;
}

// Appends a number to a text by way of a pattern: "Ring", 5 and " +%d" give "Ring +5". Zero and
// negative numbers add nothing, and only the first "%d" is replaced.
std::string UI_Shard::makeInfoStr(const std::string& text, int number, const std::string& pattern) {
    if (number <= 0) return text;
    // The number takes the place of the pattern's "%d"; nothing else of the pattern is read as a format.
    std::string added = pattern;
    const std::size_t at = added.find("%d");
    if (at == std::string::npos) return text + added;
    added.replace(at, 2, std::to_string(number));
    return text + added;
}

// Sets a shard of the bag into a piece at a position of GetShardInvenEquipList. A worn piece is
// left to its wearer through AddShardItemEquip; for one in the bag the exchange between bag and
// record is done here.
void UI_Shard::AddShardItem(int equipmentSlot, int shardSlot, int position, std::uint32_t shardSerial) {
    const std::vector<WornPiece> pieces = GetShardInvenEquipList(equipmentSlot);
    if (position < 0 || static_cast<std::size_t>(position) >= pieces.size() || shardSlot < 0) return;
    const WornPiece& piece = pieces[static_cast<std::size_t>(position)];
    if (piece.wearer) {
        AddShardItemEquip(equipmentSlot, shardSlot, piece.serial, shardSerial);
        return;
    }
    const auto slot = static_cast<std::uint32_t>(shardSlot);
    CInventory& bag = *CInventory::GetInstance();
    CItemShardManager& shards = *CItemShardManager::GetInstance();
    // A copy, since the shard is still needed for the popup after the bag has given it up.
    const CItem incoming = bag.GetItem_Serial(shardSerial);
    if (incoming.IsEmpty() || slot >= piece.shardSlots) return;
    // The record is made only when there is none, and a refusal ends the attempt before shard or
    // bag has changed.
    if (!shards.IsFindItem(piece.serial) && !shards.AddItem(bag.GetItem_Serial(piece.serial))) return;
    if (shards.IsShardSlot(piece.serial, slot)) {
        // The shard taken out needs a place in the bag, unless the incoming one leaves its own.
        const int incomingSlot = bag.FindItemSlotFromSerial(shardSerial);
        // In a full bag a single shard passes, as its place becomes free; one from a stack of 3
        // does not, as the other two keep the place.
        const bool freesSlot = incomingSlot != CInventory::AnySlot &&
                               bag.GetInventoryItem(static_cast<std::uint32_t>(incomingSlot)).m_count <= 1;
        if (bag.CountEmptySlots() == 0 && !freesSlot) return;
        const CItem out = shards.RemoveShardToSlot(piece.serial, slot);
        if (out.IsEmpty()) return;
        // The bag is untouched up to here, so putting the old shard back is all that a refusal has
        // to undo.
        if (!shards.AddShardToSlot(piece.serial, slot, incoming)) {
            shards.AddShardToSlot(piece.serial, slot, out);
            return;
        }
        // Has to come before AddItem: in a full bag the place that the incoming shard leaves is
        // the only one for the shard taken out.
        bag.RemoveItemSerial(shardSerial, 1);
        bag.AddItem(out, CInventory::AnySlot, 1);
    } else {
        // The bag gives up its shard only after the slot has accepted it, so a refused shard is
        // not lost.
        if (!shards.AddShardToSlot(piece.serial, slot, incoming)) return;
        bag.RemoveItemSerial(shardSerial, 1);
    }
    CItemShardManager::UI_AddShardPopup(piece.itemId, slot, incoming.m_id);
}

void UI_Shard::RemoveShardItem(int equipmentSlot, int shardSlot, int position) {
    const std::vector<WornPiece> pieces = GetShardInvenEquipList(equipmentSlot);
    if (position < 0 || static_cast<std::size_t>(position) >= pieces.size() || shardSlot < 0) return;
    const WornPiece& piece = pieces[static_cast<std::size_t>(position)];
    const auto slot = static_cast<std::uint32_t>(shardSlot);
    CItemShardManager& shards = *CItemShardManager::GetInstance();
    if (piece.wearer) {
        // An id of 0 stands for an empty slot here, while RemoveShardItemEquip expects -1 for it.
        const int current = static_cast<int>(shards.GetShardSlotItemID(piece.serial, slot));
        RemoveShardItemEquip(equipmentSlot, shardSlot, current == 0 ? -1 : current, piece.serial);
        return;
    }
    CInventory& bag = *CInventory::GetInstance();
    // Room in the bag is checked before the shard leaves its slot, since afterwards it would have
    // nowhere to go.
    if (!shards.IsShardSlot(piece.serial, slot) || bag.CountEmptySlots() == 0) return;
    const CItem out = shards.RemoveShardToSlot(piece.serial, slot);
    if (!out.IsEmpty()) bag.AddItem(out, CInventory::AnySlot, 1);
}

// The serial to mount decides first: above 0 it mounts, whatever the mode. A serial of -1 with
// mode 0 removes. Of the rest, mode 0 does nothing, and other modes ask the player to choose a
// shard, except that serial 0 with a mode other than -1 is only logged.
void UI_Shard::mountOrRemove(const char* arguments) {
    // Shard slot, mode, a spare, the bag's shard to mount, the shard in the slot, the equipment slot, a spare.
    const auto values = screen_arguments::numbers(arguments, 7);
    if (!values) return;
    const std::vector<int>& v = *values;
    const int shardSlot = v[0];
    const int mode = v[1];
    const int mountSerial = v[3];
    const int currentShard = v[4];
    const int equipmentSlot = v[5];
    if (shardSlot < 0 || shardSlot >= static_cast<int>(CItemShard::MaxSlots)) return;
    if (mountSerial == -1 && mode == 0) {
        // Nothing set in the slot leaves nothing to take out: said, rather than nothing happening.
        if (currentShard == -1) tell(nullptr, text(text_ids::kNoShardSet), text_ids::kOk);
        // After the message above this call has no effect, because RemoveShardItemEquip returns at
        // once for -1.
        RemoveShardItemEquip(equipmentSlot, shardSlot, currentShard, m_selectedSerial);
    } else if (mountSerial > 0) {
        // A shard the bag no longer holds (set already, by the Mount before) is no choice: said, as for none.
        const auto serial = static_cast<std::uint32_t>(mountSerial);
        // AddShardItemEquip makes the same test but returns silently, so the player has to be told
        // here.
        if (CInventory::GetInstance()->GetItemIDToSerial(serial) == CInventory::NoItemID) {
            tell(nullptr, text(text_ids::kChooseAShardFirst), text_ids::kOk);
            return;
        }
        AddShardItemEquip(equipmentSlot, shardSlot, m_selectedSerial, serial);
    } else if (mountSerial == 0 && mode != 0 && mode != -1) {
        gamePrint("Not Find ShardSerial = 0 \n");
    } else if (mode != 0) {
        // Mount with no shard of the bag chosen.
        tell(nullptr, text(text_ids::kChooseAShardFirst), text_ids::kOk);
    }
}

void UI_Shard::close() {
    enable(MENU_SHARD, false);
    reopenInGameMenu();
    m_open = false;
}

void UI_Shard::OnFSCommand(const char* command, const char* arguments) {
    // Sound commands are dealt with first, so they never reach the number switch or get reported
    // as unhandled.
    if (playsSoundCommand(command, arguments)) return;
    const int number = commandNumber(command);
    switch (number) {
    case Close: close(); return;
    case MountOrRemove: mountOrRemove(arguments); return;
    case PreviousPage: getShardList(m_shardPage - 1); return;
    case NextPage: getShardList(m_shardPage + 1); return;
    case SlotAvailability: setShardKindItemCnt(); return;
    default: break;
    }
    if (number >= FirstSlotList && number <= LastSlotList) {
        setItemList(number - FirstSlotList);
    } else if (number >= FirstPiece && number <= LastPiece) {
        // Slot and position come from the arguments; the command number only shows that a piece
        // was chosen. Arguments that do not yield two numbers are ignored.
        if (const auto chosen = screen_arguments::numbers(arguments, 2)) setItemInfo((*chosen)[0], (*chosen)[1]);
    } else {
        reportUnhandled(command, arguments);
    }
}
