/*
 * Runs one movie: reads definitions through the context's file opener, makes characters from them
 * and collects script objects by mark and sweep. load_file() asks create_movie() for the
 * definition, which comes from the library or from read_movie(). A character that leaves its
 * display list can go through notify_unused_instance() into a pool, and reuse_instance() brings it
 * back under the collector. A collection runs in a fixed order: set_as_garbage() raises the stamp,
 * the caller marks what it reaches, and clear_garbage() adds the player's own marks and drops the
 * rest.
 */
#include "qbswf/timeline/player.h"

#include "platform/MissingData.h"
#include "qbswf/base/host_hooks.h"
#include "qbswf/base/log.h"
#include "qbswf/base/qb_random.h"
#include "qbswf/base/qb_timer.h"
#include "qbswf/classes/as_movieclip.h"
#include "qbswf/classes/as_stage.h"
#include "qbswf/classes/registry.h"
#include "qbswf/script/as_environment.h"
#include "qbswf/swf/tag_loaders.h"
#include "qbswf/text/edit_text.h"
#include "qbswf/timeline/generic_character.h"
#include "qbswf/timeline/key_receiver.h"
#include "qbswf/timeline/root.h"
#include "qbswf/timeline/sprite_instance.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace qbswf {
namespace {

// Counts the outermost movie too: with 32 paths being read, a further one is refused.
constexpr int MAX_IMPORT_NESTING = 32;

/// The generator always starts from one seed; the time of day makes each run of the game differ.
void stir_random_numbers() {
    for (auto draws = qb_timer::get_systime() & 0xFF; draws > 0; --draws) qb_random::next_random();
}

// Gives a file that is ready to read or null, so callers test for null alone; a file object that
// carries an error is dropped here.
std::unique_ptr<qb_file> open_movie_file(file_opener_callback opener, const char* path) {
    if (!opener) {
        log_error("error: no file opener function; can't create movie.\tSee qbswf::player_context::file_opener\n");
        return nullptr;
    }
    std::unique_ptr<qb_file> file = opener(path);
    if (!file) {
        log_error("failed to open '%s'; can't create movie.\n", path);
        platform::noteMissingData(path);
    } else if (file->get_error()) {
        log_error("error: file opener can't open '%s'\n", path);
        platform::noteMissingData(path);
        file.reset();
    }
    return file;
}

void read_cache_file(file_opener_callback opener, movie_def_impl& movie, const char* movie_path) {
    // The cache for `menu.swf` is `menu.swf.gsc`. It is optional, so it goes straight to the
    // opener: open_movie_file() would log an absent one and note it as missing data.
    const auto file = opener((qb_string(movie_path) + ".gsc").c_str());
    if (file && !file->get_error()) movie.input_cached_data(file.get());
}

}  // namespace

player::player(player_context* context) : m_context(context) {
    scope_version::advance();
    m_global = new as_object(this);
    m_stage = new as_stage(this);
    m_plain_object.set_as_object(new as_object(this));
    m_clip_constructor.set_as_c_function(as_global_movieclip_ctor);
    action_init();
    if (m_context) m_context->players.push_back(this);
    stir_random_numbers();
}

// The pools, the adopted root and the player's own objects are let go first, then the heap. The
// library comes last, because clear_library() reports the definitions that something still holds.
player::~player() {
    clear_unused_instances();
    m_adopted_root = nullptr;
    scope_version::advance();
    m_global = nullptr;
    m_stage = nullptr;
    m_plain_object.set_undefined();
    m_clip_constructor.set_undefined();
    if (m_context) {
        array<player*>& players = m_context->players;
        players.truncate(static_cast<int>(std::remove(players.begin(), players.end(), this) - players.begin()));
    }
    clear_heap();
    clear_library();
}

void player::action_init() {
    m_start_time = qb_timer::get_ticks();
    install_globals(this);
}

void player::verbose_parse(bool on) {
    set_verbose_parse(on);
}

void player::verbose_action(bool on) {
    set_verbose_action(on);
}

smart_ptr<root> player::load_file(const char* path) {
    if (s_host_hooks.print) s_host_hooks.print(string_printf("Loading SWF ******************* %s", path).c_str());
    // Whatever kept the movie from loading has been logged once, naming the file.
    const smart_ptr<movie_def_impl> movie = create_movie(path);
    if (!movie) return nullptr;
    const log_subject subject(path);
    smart_ptr<root> instance = movie->create_instance();
    if (!instance) log_error("error: can't create movie instance\n");
    return instance;
}

smart_ptr<movie_def_impl> player::create_movie(const char* path) {
    const qb_stringi key(path);
    const bool use_library = !m_context || m_context->use_cached_movie_definitions;
    if (const auto* known = use_library ? m_library.lookup(key) : nullptr)
        return cast_to<movie_def_impl>(known->get_ptr());

    // If a.swf imports b.swf and b.swf imports a.swf, the third call finds its path in m_loading
    // and returns null instead of reading for ever. The library cannot catch this, since a movie
    // enters it only once it is read.
    if (m_loading.size() >= MAX_IMPORT_NESTING ||
        std::find(m_loading.begin(), m_loading.end(), key) != m_loading.end()) {
        log_error("error: the imports of '%s' do not end\n", path);
        return nullptr;
    }
    m_loading.push_back(key);
    smart_ptr<movie_def_impl> movie = read_movie(path);
    m_loading.pop_back();

    if (movie && use_library) m_library.set(key, movie);
    return movie;
}

smart_ptr<movie_def_impl> player::read_movie(const char* path) {
    const file_opener_callback opener = m_context ? m_context->file_opener : nullptr;
    const std::unique_ptr<qb_file> file = open_movie_file(opener, path);
    if (!file) return nullptr;

    const log_subject subject(path);
    ensure_loaders_registered();
    smart_ptr<movie_def_impl> movie = new movie_def_impl(this, DO_LOAD_BITMAPS, DO_NOT_LOAD_FONT_SHAPES);
    if (!movie->read(file.get())) return nullptr;
    if (m_context && m_context->use_cache_files) read_cache_file(opener, *movie, path);
    return movie;
}

void player::clear_library() {
    // Movies hold those that they import from, so only what outlives the whole library has a user outside it. While
    // the player is being destroyed, what it let go of (its root, the root's clips) waits for its deletion and still
    // holds the definitions: they are judged once those deletions are done.
    auto released = std::make_shared<std::vector<weak_ptr<character_def>>>();
    for (const auto& entry : m_library) released->push_back(entry.second);
    m_library.clear();
    // The callback captures the shared list and not the player, which may be gone when it runs.
    ref_counted::after_deletions([released] {
        for (const weak_ptr<character_def>& definition : *released) {
            if (!definition) continue;
            std::puts("memory leaks is found out: on exit movie_definition_sub ref_count > 1");
            // Adds back the reference that the library has dropped: a definition with one user
            // left prints 2.
            std::printf("this = 0x%p, ref_count = %d\n", static_cast<void*>(definition.get_ptr()),
                        definition->get_ref_count() + 1);
        }
    });
}

void player::set_root(root* current) {
    m_root = current;
    // Removing the root before it is appended keeps it in the list once, as the newest. A null
    // `current` leaves a null entry, which marking skips and the next call removes.
    const auto is_replaceable = [current](const weak_ptr<root>& known) { return !known || known == current; };
    m_all_roots.truncate(
        static_cast<int>(std::remove_if(m_all_roots.begin(), m_all_roots.end(), is_replaceable) - m_all_roots.begin()));
    m_all_roots.push_back(current);
}

void player::adopt_root(root* loaded) {
    m_adopted_root = loaded;
    set_root(loaded);
}

void player::notify_key_event(key::code code, bool down) {
    if (const smart_ptr<root> current = get_root()) current->notify_key_event(this, code, down);
}

void player::notify_key_object(key::code code, bool down) {
    as_value member;
    m_global->get_member("Key", &member);
    key_receiver* keys = cast_to<key_receiver>(member.to_object());
    if (!keys) {
        log_error("qbswf::notify_key_event(): no Key built-in\n");
    } else if (down) {
        keys->set_key_down(code);
    } else {
        keys->set_key_up(code);
    }
}

sprite_instance* player::create_sprite_instance(movie_definition_sub* definition, root* movie_root, character* parent,
                                                int id) {
    // pool_of() sorts characters by class code, so this pool holds sprites alone and the
    // static_cast fits.
    auto* clip = static_cast<sprite_instance*>(reuse_instance(m_free_sprites, parent, id));
    if (!clip) return new sprite_instance(this, definition, movie_root, parent, id);
    clip->set_definition(definition, movie_root);
    return clip;
}

generic_character* player::create_generic_character(character_def* definition, character* parent, int id) {
    auto* instance = static_cast<generic_character*>(reuse_instance(m_free_generic_characters, parent, id));
    if (!instance) return new generic_character(this, definition, parent, id);
    instance->set_definition(definition);
    return instance;
}

edit_text_character* player::create_edit_text_character(edit_text_character_def* definition, character* parent,
                                                        int id) {
    // A retired field starts again from the definition it is given.
    if (!m_free_text_fields.empty()) {
        // The last field in the pool is the one that reuse_instance() takes next. It gets its new
        // definition before recycle() runs, whereas the other kinds get theirs afterwards.
        static_cast<edit_text_character*>(m_free_text_fields.back().get_ptr())->set_definition(definition);
    }
    auto* instance = static_cast<edit_text_character*>(reuse_instance(m_free_text_fields, parent, id));
    return instance ? instance : new edit_text_character(this, parent, definition, id);
}

character* player::reuse_instance(instance_pool& pool, character* parent, int id) {
    if (pool.empty()) return nullptr;
    character* instance = pool.back().get_ptr();
    // The heap must take its reference before the pool drops the one it has, which may be the
    // last.
    return_to_heap(instance);
    pool.pop_back();
    instance->recycle(parent, id);
    // If a collection is under way, the current stamp keeps its sweep from dropping the character.
    instance->set_stamp(m_garbage_stamp);
    return instance;
}

player::instance_pool* player::pool_of(const character& instance) {
    switch (instance.get_class_code()) {
    case AS_SPRITE: return &m_free_sprites;
    case AS_GENERIC_CHARACTER: return &m_free_generic_characters;
    case AS_EDIT_TEXT: return &m_free_text_fields;
    default: return nullptr;
    }
}

void player::notify_unused_instance(character* unused) {
    // The caller holds one reference and the heap, if it watches the character, another; a higher
    // count means that something else still uses it.
    const int expected_references = unused->m_on_heap ? 2 : 1;
    if (unused->m_list || unused->get_ref_count() > expected_references) return;
    // Cuts the weak references to this character, so that they do not lead to the next one that
    // reuses the object.
    unused->detach_weak_proxy();
    if (instance_pool* pool = pool_of(*unused)) {
        unused->retire();
        // mark_own_objects() passes over the pools, so a collection may take the character off the
        // heap while the pool keeps it; hence the return_to_heap() on reuse.
        pool->push_back(unused);
    }
}

void player::clear_unused_instances() {
    for (instance_pool* pool : {&m_free_sprites, &m_free_generic_characters, &m_free_text_fields}) pool->clear();
}

void player::add_to_heap(as_object* object) {
    m_heap.push_back(object);
}

void player::return_to_heap(character* instance) {
    if (!std::exchange(instance->m_on_heap, true)) add_to_heap(instance);
}

void player::mark_own_objects() {
    m_global->this_alive();
    m_stage->this_alive();
    m_plain_object.this_alive();
    for (const weak_ptr<root>& movie_root : m_all_roots) {
        if (movie_root) movie_root->mark_alive();
    }
    // A collection can start inside an FSCommand, while clips that have left their lists still wait for their turn.
    for (const smart_ptr<character>& waiting : m_advance_stack) waiting->this_alive();
    for (const held_values* held : m_held_by_calls) {
        for (const as_value& value : held->m_values) value.this_alive();
        for (as_object* object : held->m_objects) {
            if (object) object->this_alive();
        }
        if (held->m_env) held->m_env->this_alive();
        if (!held->m_scopes) continue;
        for (const with_stack_entry& scope : *held->m_scopes) {
            if (scope.object) scope.object->this_alive();
        }
    }
}

void player::clear_garbage() {
    mark_own_objects();
    std::vector<as_object*> dead;
    for (int i = m_heap.size() - 1; i >= 0; --i) {
        if (m_heap[i]->get_stamp() != m_garbage_stamp) dead.push_back(m_heap[i].get_ptr());
    }
    // The heap still holds these objects, which keeps the plain pointers in `dead` valid while
    // their cycles are broken.
    break_cycles(dead, false);
    for (int i = m_heap.size() - 1; i >= 0; --i) {
        as_object* object = m_heap[i].get_ptr();
        if (object->get_stamp() == m_garbage_stamp) continue;
        // Cleared before pop_back(), which may delete the object; a character that a pool keeps
        // can then rejoin the heap.
        if (character* instance = cast_to<character>(object)) instance->m_on_heap = false;
        // Going down from the end, the object swapped into the gap has been looked at already. In
        // A, B, C with B dead, C is kept, B gives way to C, and A comes next.
        std::swap(m_heap[i], m_heap.back());
        m_heap.pop_back();
    }
}

void player::clear_heap() {
    std::vector<as_object*> everything;
    for (const smart_ptr<as_object>& object : m_heap) everything.push_back(object.get_ptr());
    break_cycles(everything, true);
    for (const smart_ptr<as_object>& object : m_heap) {
        // Characters that outlive the heap through other owners must not claim to be on it, or
        // return_to_heap() would skip them.
        if (character* instance = cast_to<character>(object.get_ptr())) instance->m_on_heap = false;
    }
    m_heap.clear();
}

}  // namespace qbswf
