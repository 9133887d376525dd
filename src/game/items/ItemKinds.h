#pragma once

#include <cstdint>

/// An item's id says what it is: category * 10000 + class * 1000 + number, and the number's hundreds are its
/// option. These functions are the one reading of those digits.
namespace item {

enum Category : uint32_t { Equipment = 1, Consumable = 2, Shard = 3 };

/// The classes of equipment, which are also the slots that it is worn in.
enum EquipmentClass : uint32_t { Helmet = 0, Armor = 1, Weapon = 2, Accessory = 3, EquipmentClassCount = 4 };

enum ConsumableClass : uint32_t {
    FlatRestore = 1,
    PercentRestore = 2,
    BattleItem = 3,
    Cure = 4,
    SkillItem = 5,
    Mount = 6,
    Special = 7,
    Keepsake = 8,  ///< The one kind that survives the test kit.
};

enum ShardKind : uint32_t {
    SkillShard = 1,
    PercentShard = 2,
    RegenerationShard = 3,
    StatusShard = 4,
    ElementShard = 5,
    PassiveShard = 6,
    RewardShard = 7,
};

/// The option of an accessory: what it does besides its columns. A skill item of option 0 works by percent too.
enum Option : uint32_t {
    PercentOption = 0,  ///< Its columns are percentages of the wearer's base.
    ImmunityOption = 1,
    ResistanceOption = 2,
    AbsorptionOption = 3,
    SkillOption = 4,
};

/// The option of a reward shard.
enum RewardOption : uint32_t { MoneyUp = 1, ExperienceUp = 2 };

/// The groups that the screens list items in. The last three are known to vendors and battle results only.
enum Tab : uint32_t {
    WeaponTab = 0,
    ArmorTab = 1,
    HelmetTab = 2,
    AccessoryTab = 3,
    ConsumableTab = 4,
    SpecialTab = 5,
    BattleItemTab = 6,
    NoTab = 7,
};

/// The owner of what every character may wear.
inline constexpr char AnyOwner[] = "All";

constexpr uint32_t categoryOf(uint32_t id) {
    return id / 10000;
}
/// For equipment the slot (`EquipmentClass`), for a consumable its `ConsumableClass`, for a shard its `ShardKind`.
constexpr uint32_t classOf(uint32_t id) {
    return id % 10000 / 1000;
}

constexpr uint32_t optionOf(uint32_t id) {
    return id % 1000 / 100;
}

constexpr bool isEquipment(uint32_t id, uint32_t equipmentClass) {
    return categoryOf(id) == Equipment && classOf(id) == equipmentClass;
}

/// Whether it can be neither sold nor used up.
constexpr bool isKeyItem(uint32_t id) {
    return categoryOf(id) == Consumable && classOf(id) >= Mount && classOf(id) <= Keepsake;
}

constexpr uint32_t maxStackOf(uint32_t id) {
    return categoryOf(id) == Consumable ? 99 : 1;
}

/// A serial is its item's id followed by four random digits.
inline constexpr uint32_t SerialsPerItem = 10000;

/// Helmets for a tab that lists no equipment.
constexpr EquipmentClass classOfTab(uint32_t tab) {
    switch (tab) {
    case WeaponTab: return Weapon;
    case ArmorTab: return Armor;
    case AccessoryTab: return Accessory;
    default: return Helmet;
    }
}

}  // namespace item
