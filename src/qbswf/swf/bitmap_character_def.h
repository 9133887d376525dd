#pragma once

#include "qbswf/swf/character_def.h"

namespace qbswf {

class bitmap_info;

/// A definition that fills and exports can take a bitmap from.
class bitmap_character_def : public character_def {
public:
    using character_def::character_def;

    virtual bitmap_info* get_bitmap_info() const = 0;
};

}  // namespace qbswf
