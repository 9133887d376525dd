#pragma once

#include "qbswf/base/array.h"
#include "qbswf/base/permanent_string.h"
#include "qbswf/base/smart_ptr.h"
#include "qbswf/script/as_value.h"
#include "qbswf/script/event_id.h"
#include "qbswf/script/script_budget.h"
#include "qbswf/swf/effect.h"
#include "qbswf/timeline/player_context.h"
#include "qbswf/timeline/player_settings.h"

#include <array>
#include <cstdint>
#include <span>

namespace qbswf {

class as_environment;
struct with_stack_entry;
class character;
class character_def;
class generic_character;
class edit_text_character;
class edit_text_character_def;
class movie_def_impl;
class movie_definition_sub;
class root;
class sprite_instance;

/// The run-time of one movie: its definitions, its script heap and collector, and its globals.
///
/// Names and script constants point into the player's string cache, so let go of its roots, characters and values
/// before the player itself. The context must outlive it.
class player : public ref_counted {
public:
    explicit player(player_context* context);

    /// A running instance of the movie, on its first frame. Null, with a message, when it cannot be loaded.
    smart_ptr<root> load_file(const char* path);
    /// The movie's definition, from the library when this path was read before. Null, with a message, on failure.
    smart_ptr<movie_def_impl> create_movie(const char* path);

    /// The definitions read so far, by path.
    stringi_hash<smart_ptr<character_def>>& get_chardef_library() { return m_library; }
    /// Forgets them. Those that are still in use are reported, and live on with their users.
    void clear_library();

    /// Null when there is none, or the host has let it go.
    root* get_root() const { return m_root.get_ptr(); }
    void set_root(root* current);
    /// Makes a root that a script has loaded the current one, and keeps it alive, since the host does not know it.
    void adopt_root(root* loaded);

    as_object* get_global() const { return m_global.get_ptr(); }
    as_object* get_stage() const { return m_stage.get_ptr(); }
    /// The constructor of every movie clip.
    const as_value& get_clip_constructor() const { return m_clip_constructor; }
    /// In qb_timer ticks.
    std::uint64_t get_start_time() const { return m_start_time; }
    player_context* get_context() const { return m_context; }

    permanent_string_cache& get_string_cache() { return m_strings; }
    /// The player's one permanent copy of a text. A name that the player itself knows (an event's handler, a standard
    /// member, a built-in method) is the one copy that the process keeps, so that the tables that hold it find a
    /// script's spelling of it at once.
    const qb_string& intern(const qb_string& text) {
        if (const qb_string* known = find_static_string(text)) return *known;
        return m_strings.get(text);
    }

    const char* get_workdir() const { return m_workdir.c_str(); }
    void set_workdir(const char* folder) { m_workdir = folder; }
    /// Members for the root clip, as "name=value,name=value".
    const qb_string& get_flash_vars() const { return m_flash_vars; }
    void set_flash_vars(const qb_string& variables) { m_flash_vars = variables; }
    /// The host's own object for this movie.
    void* get_userdata() const { return m_userdata; }
    void set_userdata(void* data) { m_userdata = data; }
    /// Whether text fields draw through render caches.
    bool get_render_caching() const { return m_render_caching; }
    void set_render_caching(bool on) { m_render_caching = on; }
    void verbose_parse(bool on);
    void verbose_action(bool on);

    void notify_key_event(key::code code, bool down);
    /// Updates the global `Key` object.
    void notify_key_object(key::code code, bool down);

    // Instances come from the pools when those have any. The heap holds them until the next collection.
    sprite_instance* create_sprite_instance(movie_definition_sub* definition, root* movie_root, character* parent,
                                            int id);
    generic_character* create_generic_character(character_def* definition, character* parent, int id);
    /// Takes a retired field when there is one.
    edit_text_character* create_edit_text_character(edit_text_character_def* definition, character* parent, int id);
    /// Takes back a character that has left its display list, unless anything but the caller's one reference and the
    /// heap still holds it.
    void notify_unused_instance(character* unused);
    void clear_unused_instances();

    /// Every script object joins the heap when it is made.
    void add_to_heap(as_object* object);
    /// Has the collector watch a character again that it once gave up.
    void return_to_heap(character* instance);
    int get_heap_size() const { return m_heap.size(); }
    /// The number of the current collection: an object is alive while its stamp equals it.
    int get_garbage_stamp() const { return m_garbage_stamp; }
    /// Starts a collection. The caller marks what it reaches and then calls clear_garbage().
    void set_as_garbage() { ++m_garbage_stamp; }
    void clear_garbage();
    /// Breaks every cycle and lets go of all objects.
    void clear_heap();

    /// Keeps what a call in progress holds (its function, its `this`, its environment, a native's own copies, the
    /// interpreter's `with` blocks) alive through a collection that starts inside the call. Made and dropped in nested
    /// order.
    class held_values {
    public:
        held_values(player* owner, std::span<const as_value> values, as_environment* env = nullptr,
                    const array<with_stack_entry>* scopes = nullptr);
        /// Two objects, either of which may be null, and what `env` holds: a call's function and its `this`.
        held_values(player* owner, as_object* first, as_object* second, as_environment* env);
        held_values(const held_values&) = delete;
        held_values& operator=(const held_values&) = delete;
        ~held_values();

    private:
        friend class player;
        weak_ptr<player> m_owner;
        std::span<const as_value> m_values;
        std::array<as_object*, 2> m_objects{};
        as_environment* m_env;
        const array<with_stack_entry>* m_scopes;
    };

    /// Scratch for the display lists: it holds their characters while those advance.
    array<smart_ptr<character>>& get_advance_stack() { return m_advance_stack; }
    /// The modes of the clips that are being drawn.
    array<blend_mode::id>& get_blend_mode_stack() { return m_blend_modes; }

    void action_init();
    void action_clear() {}

    /// What this movie's scripts may still do in the current frame.
    script_budget& get_script_budget() { return m_script_budget; }

private:
    using instance_pool = array<smart_ptr<character>>;

    /// Only a smart_ptr may own a player: a running script takes a reference, in case the host unloads it meanwhile.
    ~player() override;

    /// The pool's newest instance, reset and on the heap; null when the pool is empty.
    character* reuse_instance(instance_pool& pool, character* parent, int id);
    /// Null for a class that is not pooled.
    instance_pool* pool_of(const character& instance);
    smart_ptr<movie_def_impl> read_movie(const char* path);
    void mark_own_objects();

    /// First, so that it dies last.
    permanent_string_cache m_strings;
    player_context* m_context;
    stringi_hash<smart_ptr<character_def>> m_library;
    /// The paths being read, outermost first; each but the last is waiting for an import.
    array<qb_stringi> m_loading;

    array<smart_ptr<as_object>> m_heap;
    int m_garbage_stamp = 1;
    smart_ptr<as_object> m_global;
    smart_ptr<as_object> m_stage;
    as_value m_plain_object;
    as_value m_clip_constructor;
    std::uint64_t m_start_time = 0;

    weak_ptr<root> m_root;
    /// The current root and the earlier ones, which the host may still be playing.
    array<weak_ptr<root>> m_all_roots;
    smart_ptr<root> m_adopted_root;
    array<smart_ptr<character>> m_advance_stack;
    array<const held_values*> m_held_by_calls;
    array<blend_mode::id> m_blend_modes;
    instance_pool m_free_sprites;
    instance_pool m_free_generic_characters;
    instance_pool m_free_text_fields;

    script_budget m_script_budget;
    qb_string m_workdir;
    qb_string m_flash_vars;
    void* m_userdata = nullptr;
    bool m_render_caching = false;
};

// Inline: every script call makes one.
inline player::held_values::held_values(player* owner, std::span<const as_value> values, as_environment* env,
                                        const array<with_stack_entry>* scopes)
    : m_owner(owner), m_values(values), m_env(env), m_scopes(scopes) {
    if (owner) owner->m_held_by_calls.push_back(this);
}

inline player::held_values::held_values(player* owner, as_object* first, as_object* second, as_environment* env)
    : m_owner(owner), m_objects{first, second}, m_env(env), m_scopes(nullptr) {
    if (owner) owner->m_held_by_calls.push_back(this);
}

inline player::held_values::~held_values() {
    if (m_owner) m_owner->m_held_by_calls.pop_back();
}

}  // namespace qbswf
