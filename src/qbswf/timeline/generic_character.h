#pragma once

#include "qbswf/swf/character_def.h"
#include "qbswf/timeline/character.h"

namespace qbswf {

/// An instance of a definition that has no state of its own: a shape, a static text or a bitmap.
class generic_character : public character {
public:
    static constexpr as_class_id CLASS_ID = AS_GENERIC_CHARACTER;
    bool is(int class_id) const override { return class_id == CLASS_ID || character::is(class_id); }

    generic_character(player* owner, character_def* definition, character* parent, int id);

    character_def* get_character_def() override { return m_definition.get_ptr(); }
    void set_definition(character_def* definition) { m_definition = definition; }
    void retire() override;

    void display() override;
    character* get_topmost_mouse_entity(float x, float y) override;
    bool hit_test(float x, float y) override { return get_topmost_mouse_entity(x, y) != nullptr; }

private:
    smart_ptr<character_def> m_definition;
};

}  // namespace qbswf
