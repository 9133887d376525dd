/*
 * Keeps one worn piece per equipment class and answers questions about it by class, by screen tab
 * or by serial. Single lookups go through GetPiece, which turns a class out of range into an empty
 * item, so callers need no check of their own. The totals are added up anew on each call, so they
 * follow a change of equipment at once.
 */
#include "game/items/CItemEquipment.h"
#include "game/data/TextNumbers.h"

#include "game/characters/CharacterPorts.h"
#include "game/data/CTextManager.h"
#include "game/data/FormatText.h"
#include "game/data/Ports.h"
#include "game/items/CItemManager.h"
#include "game/items/CItemShardManager.h"
#include "game/items/ItemPorts.h"
#include "platform/Numbers.h"

namespace {

const CItem& emptyItem() {
    // Static, because GetPiece hands out a reference to it that must outlive the call.
    static const CItem empty;
    return empty;
}

}  // namespace

// A refusal leaves the worn piece as it was and shows nothing. On success the old piece is
// overwritten, not handed back, so a caller that wants it must copy it first.
bool CItemEquipment::Add_Equipment(uint32_t equipmentClass, const CItem& piece) {
    if (equipmentClass >= item::EquipmentClassCount || !item::isEquipment(piece.m_id, equipmentClass)) return false;
    m_pieces[equipmentClass] = piece;
    // Comes after the assignment, since the notice reads the new piece's id back from its slot.
    ShowAddItemPopUp(equipmentClass);
    return true;
}

void CItemEquipment::ShowAddItemPopUp(uint32_t equipmentClass) const {
    if (!ports::get<IEquipmentAnnouncing>().announcesEquipment()) return;
    const CTextManager& texts = *CTextManager::GetInstance();
    const std::string name = CItemManager::GetInstance()->GetItemUIName(GetPiece(equipmentClass).m_id);
    const std::string slot = texts.GetStr(text_ids::kSlotNames.at(static_cast<int>(equipmentClass)));
    // The text comes from the data, so it is filled, never used as a format.
    notice(formatText(texts.GetStr(text_ids::kEquipped), {name, slot}));
}

const CItem& CItemEquipment::GetPiece(uint32_t equipmentClass) const {
    return equipmentClass < m_pieces.size() ? m_pieces[equipmentClass] : emptyItem();
}

GameCommon::SCharStat CItemEquipment::GetEquipmentItemStat(uint32_t equipmentClass) const {
    return GetPiece(equipmentClass).m_ability;
}

CItemShard CItemEquipment::GetEquipItemShard(uint32_t equipmentClass) const {
    return CItemShardManager::GetInstance()->GetItemShard_Type(GetEquipmentSerial(equipmentClass));
}

GameCommon::SCharStat CItemEquipment::GetEquipmentItemStat_UI(uint32_t tab) const {
    return GetEquipmentItemStat(item::classOfTab(tab));
}

uint32_t CItemEquipment::GetEquipmentSerial_UI(uint32_t tab) const {
    // The tab is tested before it is converted, so one past the accessories gives 0, which means
    // no serial.
    return tab <= item::AccessoryTab ? GetEquipmentSerial(item::classOfTab(tab)) : 0;
}

CItem CItemEquipment::GetEquipmentItem_Serial(uint32_t serial) const {
    for (const CItem& piece : m_pieces) {
        // Pieces without a serial hold 0, so a search for 0 would otherwise match the first of
        // them.
        if (serial != 0 && piece.m_serial == serial) return piece;
    }
    return {};
}

template <class Value>
int CItemEquipment::Total(Value GameCommon::SCharStat::*value) const {
    int total = 0;
    // Accessories are left out of the totals, though their own stats can still be read by class.
    for (const uint32_t equipmentClass : {item::Helmet, item::Armor, item::Weapon}) {
        const Value amount = m_pieces[equipmentClass].m_ability.*value;
        if constexpr (std::is_floating_point_v<Value>) {
            // Converted piece by piece, not once at the end: three pieces with 10.5 give three
            // converted values, not a converted 31.5.
            total += platform::toInt(amount);
        } else {
            total += amount;
        }
    }
    return total;
}

int CItemEquipment::GetEquipmentHP() const {
    return Total(&GameCommon::SCharStat::hp);
}
int CItemEquipment::GetEquipmentMP() const {
    return Total(&GameCommon::SCharStat::mp);
}
// The sum is an int, wider than the 16-bit values: three pieces with 20000 make 60000, which would
// not fit in one of their fields.
int CItemEquipment::GetEquipmentAttack() const {
    return Total(&GameCommon::SCharStat::attack);
}
int CItemEquipment::GetEquipmentDefence() const {
    return Total(&GameCommon::SCharStat::defence);
}
int CItemEquipment::GetEquipmentAccuracy() const {
    return Total(&GameCommon::SCharStat::accuracy);
}
int CItemEquipment::GetEquipmentMagicAttack() const {
    return Total(&GameCommon::SCharStat::magicAttack);
}
int CItemEquipment::GetEquipmentMagicDefence() const {
    return Total(&GameCommon::SCharStat::magicDefence);
}
int CItemEquipment::GetEquipmentEvade() const {
    return Total(&GameCommon::SCharStat::evade);
}
int CItemEquipment::GetEquipmentCritical() const {
    return Total(&GameCommon::SCharStat::critical);
}
int CItemEquipment::GetEquipmentCriticalDamage() const {
    return Total(&GameCommon::SCharStat::criticalDamage);
}
