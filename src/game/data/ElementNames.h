#pragma once

#include "game/data/ListedName.h"

#include <array>
#include <cstddef>
#include <string_view>

// The elements by name: the six that the characters' element rows name, each as it may be written with a capital
// and a small first letter. The code names an element only through an `elements::Name`, which only a name of
// `kGameElements` makes; rows 0, 7 and 8 have no name.
namespace elements {

/// Every element's name, in both its writings.
inline constexpr std::array<std::string_view, 12> kGameElements = {"Fire", "Water", "Wind", "Earth", "Life", "Void",
                                                                   "fire", "water", "wind", "earth", "life", "void"};

/// An element's name.
using Name = names::ListedName<kGameElements>;

/// The two writings of one element.
struct Writings {
    Name capital;
    Name small;
};

/// The named elements in the order of their rows, from row 1.
inline constexpr std::array<Writings, 6> kNamed = {
    {{"Fire", "fire"}, {"Water", "water"}, {"Wind", "wind"}, {"Earth", "earth"}, {"Life", "life"}, {"Void", "void"}}};

/// The elements that an item's element value names by its whole part, 1 to 4; the others name none.
inline constexpr std::size_t kNamedByItems = 4;

}  // namespace elements
