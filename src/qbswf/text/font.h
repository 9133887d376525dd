#pragma once

#include "qbswf/swf/character_def.h"

namespace qbswf {

class movie_definition_sub;

/// A typeface that a movie defines or imports.
class font : public character_def {
public:
    static constexpr as_class_id CLASS_ID = AS_FONT;
    bool is(int class_id) const override { return class_id == CLASS_ID || character_def::is(class_id); }

    using character_def::character_def;

    /// The movie whose tag defined the font; only to be compared, since it may be gone.
    const movie_definition_sub* get_owning_movie() const { return m_owning_movie; }

private:
    const movie_definition_sub* m_owning_movie = nullptr;
};

}  // namespace qbswf
