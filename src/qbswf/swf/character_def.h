#pragma once

#include "qbswf/base/smart_ptr.h"
#include "qbswf/script/as_object_interface.h"

namespace qbswf {

class as_function;
class as_value;
class character;
class player;
class qb_file;
class stream;
struct rect;

/// What to put into a definition cache file.
struct cache_options {
    bool include_font_bitmaps = true;
};

/// Base of everything that a movie defines once and shows any number of times.
class character_def : public as_object_interface {
public:
    static constexpr as_class_id CLASS_ID = AS_CHARACTER_DEF;
    bool is(int class_id) const override { return class_id == CLASS_ID; }

    explicit character_def(player* owner);
    ~character_def() override;

    /// Null once the player is gone.
    player* get_player() const { return m_player.get_ptr(); }
    int get_id() const { return m_id; }
    void set_id(int id) { m_id = id; }

    virtual void display(character* /*instance*/) {}
    /// The point is in the definition's own twips.
    virtual bool point_test_local(float /*x*/, float /*y*/) { return false; }
    /// A definition without extent leaves the box as it is.
    virtual void get_bound(rect* /*bound*/) {}

    /// A generic_character, unless the definition has an instance class of its own. The player's heap holds it.
    virtual character* create_character_instance(character* parent, int id);

    virtual void output_cached_data(qb_file* /*out*/, const cache_options& /*options*/) {}
    virtual void input_cached_data(qb_file* /*in*/) {}
    virtual void csm_textsetting(stream* /*in*/, int /*tag_type*/) {}

    /// Applies the instance's ActionScript 3 class to it and returns that class's constructor, or null.
    virtual as_function* instanciate_class(character* /*instance*/) { return nullptr; }

    /// The constructor is held weakly; a value that is no function clears it.
    void set_registered_class_constructor(const as_value& constructor);
    /// Makes `instance` an object of the registered class, when there is one, and runs its constructor.
    void instanciate_registered_class(character* instance);

private:
    int m_id = -1;
    weak_ptr<as_function> m_registered_class_constructor;
    weak_ptr<player> m_player;
};

}  // namespace qbswf
