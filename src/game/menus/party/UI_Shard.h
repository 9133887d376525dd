#pragma once

#include "game/menus/IMenuBase.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CItem;
class CPlayer;

/// Mounting shards into worn equipment (screen 8), opened from the in-game menu: per equipment slot, the party's
/// worn pieces that take shards, the three slots of a chosen piece, and the bag's shards six to a page.
class UI_Shard final : public IMenuBase {
public:
    static constexpr int kShardsPerPage = 6;
    static constexpr int kSlotCount = 4;

    /// A worn piece that takes shards, with who wears it.
    struct WornPiece {
        CPlayer* wearer = nullptr;
        std::uint32_t itemId = 0;
        std::uint32_t serial = 0;
        std::uint32_t shardSlots = 0;
    };

    using IMenuBase::IMenuBase;

    void initShard();
    void setStr();
    void setVisible(bool shown);
    void setItemList(int slot);
    void getShardList(int page);
    void setItemInfo(int slot, int position);
    void setShardKindItemCnt();
    /// The ids in the piece's three shard slots; 0 for an empty one.
    static std::array<std::uint32_t, 3> getShardID(std::uint32_t serial);
    /// The display name of the member who wears the piece; empty when nobody does.
    static std::string GetPlayerNameToItemSerial(std::uint32_t serial);
    void hideNotify();
    /// The equipment tab that the tutorials mean when the movie leaves out the slots without pieces.
    static int getshardTabID(int tab);
    /// The party's pieces worn in a slot that take shards, in party order.
    static std::vector<WornPiece> GetShardEquipList(int slot);
    static bool IsShardEquip(int slot) { return !GetShardEquipList(slot).empty(); }

    void RemoveShardItemEquip(int equipmentSlot, int shardSlot, int currentShard, std::uint32_t pieceSerial);
    void AddShardItemEquip(int equipmentSlot, int shardSlot, std::uint32_t pieceSerial, std::uint32_t shardSerial);

    // What the screen can do that its movie never asks for: the bag's pieces beside the worn ones.
    /// Prints every shard of the bag with its HP bonus.
    void setShardListPage() const;
    /// A slot's pieces that take shards: the bag's first (with no wearer), then the worn ones.
    static std::vector<WornPiece> GetShardInvenEquipList(int slot);
    static bool IsShardInvenEquip(int slot) { return !GetShardInvenEquipList(slot).empty(); }
    /// The text with the number after it, put into the pattern's "%d", when the number is above 0.
    static std::string makeInfoStr(const std::string& text, int number, const std::string& pattern);
    /// Mounts a bag's shard into a shard slot of the combined list's piece at `position`; one already there goes
    /// back to the bag.
    void AddShardItem(int equipmentSlot, int shardSlot, int position, std::uint32_t shardSerial);
    /// Takes the shard out of a shard slot of the combined list's piece at `position`, back into the bag.
    void RemoveShardItem(int equipmentSlot, int shardSlot, int position);
    void drawDebug() {}
    void setShardList() {}

    void OnFSCommand(const char* command, const char* arguments) override;
    void leave() override { m_open = false; }
    bool isOpen() const { return m_open; }
    int getShardPage() const { return m_shardPage; }
    std::uint32_t getSelectedSerial() const { return m_selectedSerial; }

private:
    void mountOrRemove(const char* arguments);
    void close();

    bool m_open = false;
    std::int32_t m_shardPage = 0;
    std::int32_t m_selectedSlot = 0;
    std::int32_t m_selectedPosition = 0;
    std::uint32_t m_selectedSerial = 0;
    /// The slot lists asked for since the screen opened.
    int m_listsAsked = 0;
};
