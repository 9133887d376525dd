#pragma once

#include "game/items/CItemShard.h"

/// What one character wears: a piece for each item::EquipmentClass. A class out of range reads as an empty slot.
class CItemEquipment {
public:
    virtual ~CItemEquipment() = default;

    /// Takes everything off.
    void Init() { m_pieces.fill(CItem()); }

    /// Replaces what is worn, and says so in a popup during play. False for an item of another class.
    bool Add_Equipment(uint32_t equipmentClass, const CItem& piece);
    void ShowAddItemPopUp(uint32_t equipmentClass) const;

    // By class.
    const CItem& GetPiece(uint32_t equipmentClass) const;
    bool IsEquipmentItem(uint32_t equipmentClass) const { return !GetPiece(equipmentClass).IsEmpty(); }
    uint32_t GetEquipmentID(uint32_t equipmentClass) const { return GetPiece(equipmentClass).m_id; }
    uint32_t GetEquipmentSerial(uint32_t equipmentClass) const { return GetPiece(equipmentClass).m_serial; }
    uint32_t GetEquipmentShardSlots(uint32_t equipmentClass) const { return GetPiece(equipmentClass).m_shardSlots; }
    GameCommon::SCharStat GetEquipmentItemStat(uint32_t equipmentClass) const;
    CItemShard GetEquipItemShard(uint32_t equipmentClass) const;

    // By the tab of a screen.
    static uint32_t GetEquipmentType_UI(uint32_t tab) { return item::classOfTab(tab); }
    CItem GetEquipmentItem(uint32_t tab) const { return GetPiece(item::classOfTab(tab)); }
    CItem GetEquipmentItem_UI(uint32_t tab) const { return GetEquipmentItem(tab); }
    GameCommon::SCharStat GetEquipmentItemStat_UI(uint32_t tab) const;
    uint32_t GetEquipmentShardSlots_UI(uint32_t tab) const { return GetEquipmentShardSlots(item::classOfTab(tab)); }
    /// 0 for a tab that lists no equipment.
    uint32_t GetEquipmentSerial_UI(uint32_t tab) const;

    /// The empty item when no worn piece has the serial.
    CItem GetEquipmentItem_Serial(uint32_t serial) const;

    // Sums over helmet, armor and weapon. The accessory acts in other ways.
    int GetEquipmentHP() const;
    int GetEquipmentMP() const;
    int GetEquipmentAttack() const;
    int GetEquipmentDefence() const;
    int GetEquipmentAccuracy() const;
    int GetEquipmentMagicAttack() const;
    int GetEquipmentMagicDefence() const;
    int GetEquipmentEvade() const;
    int GetEquipmentCritical() const;
    int GetEquipmentCriticalDamage() const;

private:
    template <class Value>
    int Total(Value GameCommon::SCharStat::*value) const;

    std::array<CItem, item::EquipmentClassCount> m_pieces;
};
