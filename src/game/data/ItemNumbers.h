#pragma once

#include "game/data/ListedName.h"

#include <array>
#include <cstdint>

// The items that the game's own code names, by their numbers in the item table (whose digits say what an item is:
// items/ItemKinds.h). The code names an item only through an `items::Id`, which only an item of `kGameItems` makes;
// the numbers stand below once each. The developer's test kit is a table of items of its own (items/CInventory.cpp).
namespace items {

/// Every item that the game's code names, in no particular order.
inline constexpr std::array<std::uint32_t, 1> kGameItems = {26001};

/// An item that the code names.
using Id = names::ListedNumber<kGameItems>;

/// The mount's whistle: riding counts as its use toward the trophies.
inline constexpr Id kMount = 26001;

}  // namespace items
