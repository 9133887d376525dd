#pragma once

#include "kelvor/gui/GUITypes.h"
#include "kelvor/io/IAttributes.h"
#include "kelvor/video/texture/ITexture.h"

#include <boost/intrusive_ptr.hpp>
#include <string>

namespace kelvor::gui::attributes {

// What widgets share in reading their attributes. Values from files are checked here, once, as they enter.

/// An enumeration over a literal table; a missing or unknown literal keeps the current value.
template <class Enum>
Enum readEnum(io::IAttributes& in, const char* key, const char* const* literals, std::int32_t count, Enum current) {
    return enumFromIndex(in.getEnum(key, literals), count, current);
}

/// A count or index from a file, held to [0, limit]; anything else gives the fallback.
inline std::int32_t readBounded(io::IAttributes& in, const char* key, std::int32_t limit, std::int32_t fallback = 0) {
    const std::int32_t value = in.getInt(key);
    return value >= 0 && value <= limit ? value : fallback;
}

/// A key carrying an index: the key word followed by one byte whose value is the index, as GUI files write them.
inline std::string indexedKey(const char* word, std::int32_t index) {
    std::string key = word;
    key += static_cast<char>(index & 0xFF);
    return key;
}

/// A key carrying an index in decimal between a word and a tail ("Text0", "Row3cell2text"). Unlike the index byte,
/// index 0 keeps its own key, apart from the element's words and from its neighbours.
inline std::string numberedKey(const char* word, std::int32_t index, const char* tail = "") {
    return word + std::to_string(index) + tail;
}

inline boost::intrusive_ptr<video::ITexture> readTexture(io::IAttributes& in, const char* key) {
    return in.getTexture(key);
}

}  // namespace kelvor::gui::attributes
