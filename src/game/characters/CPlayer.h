#pragma once

#include "game/characters/CCharacter.h"
#include "game/data/SCharStat.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CItem;
class CItemEquipment;

/// A party member as a field character, and the keeper of its role-playing state: level, experience, the ability
/// that battles copy, skills, conditions, equipment and the mount. The party system holds it by reference.
class CPlayer : public CCharacter {
public:
    static constexpr std::uint32_t MaxLevel = 50;

    CPlayer();
    /// The ability from the battle data, with HP and MP full. No flow uses it.
    CPlayer(const char* name, std::uint32_t level);
    ~CPlayer() override;

    void Update(std::uint32_t dt) override { CCharacter::Update(dt); }
    void EventsCallback(const kelvor::collada::STriggeredEvent& event) override;
    void SetVisibleWeapon(bool visible) override { CCharacter::SetVisibleWeapon(visible); }
    virtual void Init(kelvor::video::IVideoDriver* driver, kelvor::collada::CColladaFactory* factory,
                      kelvor::scene::CSceneManager* sceneManager, const char* model, const char* animation,
                      bool battle);
    using CCharacter::Init;

    void SetName(const char* name) { m_name = name ? name : ""; }
    const std::string& GetName() const { return m_name; }
    std::uint32_t GetLevel() const { return m_level; }

    // Levels and ability.
    void InitStatus(std::uint32_t level);
    GameCommon::SCharStat GetAbility() const { return m_ability; }
    GameCommon::SCharStat& Ability() { return m_ability; }
    GameCommon::SCharStat GetDefaultAbility() const;
    void SetHP(std::uint32_t hp);
    void SetMP(std::uint32_t mp);
    void SetEXP(std::uint32_t exp, bool unused = false);
    void UpdateLevel();
    void UpdateAbility();
    void UpdatePercentAbility(std::uint32_t id);
    void UpdateHMP();

    // Skills and conditions.
    bool IsEnableSkill(int id) const;
    bool IsEnableSkill(const char* name) const;
    bool CheckPlayerCondition(const char* condition, std::uint32_t value) const;
    void UpdateSkill(const char* name);
    void RemoveSkill(const char* name);
    void RefreshSkill();
    const std::vector<int>& GetSkills() const { return m_skills; }
    void SetDeBuff(const char* name, bool on);
    bool IsDeBuff(const char* name) const;

    // The mount.
    void Zedire_Ride(bool ride);
    bool CheckZedireUseMap(bool silent);
    bool m_useMountRequest = false;
    // Set by the story's scripts.
    bool m_eventCheck = false;
    bool m_disregarded = false;  ///< While the leader has it, roaming NPCs neither chase nor engage the party.

    // Popups.
    void PlayerPopUp(const std::string& text);
    void ZedirePopUp(const std::string& text);
    static void PopupProcess();
    static void PopupSkillProcess();
    std::string DisplayName() const;

    static std::string ConvertIDToString_Element(int n);
    static std::string ConvertIDToString_DeBuff(int code);
    /// The ailment that a cure of this condition code ends (one bit each), or none; `kCuresEveryStatus` ends all.
    static std::string_view CuredAilment(std::uint32_t code);
    static constexpr std::uint32_t kCuresEveryStatus = 63;

    // Equipment.
    bool ChangeEquipment(std::uint32_t id, std::uint32_t classOrTab, bool tabGiven);
    bool AutoChangeEquipmentAll();
    bool AddItemToEquipment(const char* name, bool replace);
    bool AddInitEquipment(const char* name);
    bool AddItemToEquipment_Load(std::uint32_t id, std::uint32_t serial);
    static bool ItemVsItem(std::uint32_t equipmentClass, const CItem& worn, const CItem& candidate);
    CItem SetStatPercentItem(std::uint32_t id, std::uint32_t serial) const;
    std::vector<CItem> GetItemEquipList_Inven(std::uint32_t tab) const;
    void UseItemAccessoryOption(std::uint32_t previousId);
    CItemEquipment& Equipment() { return *m_equipment; }
    const CItemEquipment& Equipment() const { return *m_equipment; }
    CItem GetEquipmentItem(std::uint32_t equipmentClass) const;

    // Shards.
    void UpdateShardOption_Shard(std::uint32_t id);
    void DeleteShardOption_Shard(std::uint32_t id);
    void UpdateShardOption(std::uint32_t serial);
    void DeleteShardOption(std::uint32_t serial);
    bool AddMountShardToEquipment_UI(std::uint32_t pieceSerial, std::uint32_t slot, std::uint32_t shardSerial);
    bool RemoveShardToEquipment_UI(std::uint32_t pieceSerial, std::uint32_t slot);
    bool RemoveAllShard(std::uint32_t serial);

    /// The same operations by bag slot and class, which no screen uses; each keeps what it takes out when the bag
    /// has no room for it.
    bool AddEquipment(std::uint32_t bagSlot, std::uint32_t equipmentClass);
    bool AddItemToEquipment(std::uint32_t id);
    bool AddShardInEquipment(std::uint32_t equipmentClass, std::uint32_t shardId, std::uint32_t slot);
    bool AddMountShardToEquipment(std::uint32_t equipmentClass, std::uint32_t bagSlot, std::uint32_t slot);
    bool ChangeShardToEquipment(std::uint32_t equipmentClass, std::uint32_t shardId, std::uint32_t slot,
                                std::uint32_t bagSlot);
    bool RemoveShardInEquipment(std::uint32_t equipmentClass, std::uint32_t slot, std::uint32_t bagSlot);
    bool ChangeShard(std::uint32_t serial, std::uint32_t slot, std::uint32_t bagSlot);
    bool RemoveShard(std::uint32_t serial, std::uint32_t slot, std::uint32_t bagSlot);
    bool AddMountShardToInven(std::uint32_t pieceBagSlot, std::uint32_t shardBagSlot, std::uint32_t slot);
    void DeleteSkill(std::uint32_t serial);
    void RemoveShardListItem(std::uint32_t serial);
    std::uint32_t GetEquipmentShardSlots_UI(std::uint32_t tab) const;
    CItem GetEquipmentItem_UI(std::uint32_t tab) const;
    std::uint32_t GetEquipmentSerial_UI(std::uint32_t tab) const;
    GameCommon::SCharStat GetAbilityEquipmentPart(std::uint32_t equipmentClass) const;
    GameCommon::SCharStat GetAbilityEquipmentPart_UI(std::uint32_t tab) const;

    // The bag, for the screens.
    bool AddItemToInventory(const CItem& item, int slot, std::uint32_t count);
    bool AddManagerToInven(std::uint32_t id, int slot, std::uint32_t count);
    bool RemoveItemToInventory(std::uint32_t slot, std::uint32_t count);
    void ClearInventory();
    bool SwapItemToInventory(std::uint32_t a, std::uint32_t b);

    // Item use.
    bool UseItemToInventory(std::uint32_t bagSlot);
    bool UseItemIDToInventory(std::uint32_t id);
    bool UseItemIDConsume(std::uint32_t id);
    bool UseItemConsume_UI(std::uint32_t tab, std::uint32_t index, std::uint32_t unused);
    bool UseItemConsume(const CItem& item);
    void UseItemConsumeCondition(std::uint32_t code);
    bool UseItemConsumeSkill(std::uint32_t id);
    void ShowUseItemPopUp(std::uint32_t id, bool success);

private:
    /// What a consumable of one class does when used, and what the player is told of it: one row a class.
    struct ConsumableUse;
    static const ConsumableUse* consumableUseOf(std::uint32_t id);
    bool UseRestore(const CItem& used);
    bool UsePercentRestore(const CItem& used);
    bool UseCure(const CItem& used);
    bool UseSkillItem(const CItem& used);
    bool UseMount(const CItem& used);

    bool MayWear(const CItem& piece) const;
    /// Puts on the piece of a bag slot; the piece worn before takes that slot when it empties.
    bool EquipFromSlot(std::uint32_t slot, std::uint32_t equipmentClass);
    /// Puts on a new piece that is in no bag slot; the piece worn before goes to the bag.
    bool PutOnNew(CItem piece);
    /// Takes a shard out of a piece's slot into the bag, at a slot when it is free; false when the bag has no room.
    bool TakeShardOut(std::uint32_t serial, std::uint32_t slot, int bagSlot);
    void AfterPutOn(std::uint32_t equipmentClass, std::uint32_t previousAccessory);
    /// What a shard does to the wearer while it is worn, done when `worn` and undone otherwise.
    void ApplyShardOption(std::uint32_t id, bool worn);

    std::vector<int> m_extraSkills;
    std::vector<int> m_skills;
    std::string m_name;
    std::uint32_t m_level = 1;
    GameCommon::SCharStat m_ability;
    std::unique_ptr<CItemEquipment> m_equipment;
};
