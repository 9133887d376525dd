#include "qbswf/timeline/display_list.h"

#include "qbswf/base/log.h"
#include "qbswf/render/render_handler.h"
#include "qbswf/script/script_budget.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/root.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace qbswf {
namespace {

/// Unload handlers may add children while a list is being emptied; one that always does must not hang the game.
constexpr int MAX_CLEARING_ROUNDS = 8;
/// The room that a list makes in front of its entries or between them, at the least.
constexpr int MIN_ROOM = 8;
/// The room made between the entries is this part of them.
constexpr int GAP_PART = 8;

bool is_drawn(const character& child) {
    return child.get_visible() && (child.get_cxform().a_mult != 0 || child.get_cxform().a_add != 0);
}

/// The masks in force while one list is drawn. Each is ended exactly once, innermost first.
class mask_stack {
public:
    ~mask_stack() {
        while (!m_clip_depths.empty()) end_innermost();
    }

    void end_masks_below(int depth) {
        while (!m_clip_depths.empty() && m_clip_depths.back() < depth) end_innermost();
    }

    void draw_as_mask(character& mask) {
        player* owner = mask.get_player();
        const bool blending = owner && !owner->get_blend_mode_stack().empty();
        const blend_mode::id blend = blending ? owner->get_blend_mode_stack().back() : blend_mode::NONE;

        // The children of one list are one player's, and so draw through one handler.
        render_handler* handler = render_handler_of(owner);
        if (handler) handler->begin_submit_mask();
        mask.display();
        if (!handler) return;
        m_handler = handler;
        handler->end_submit_mask();
        if (blend != blend_mode::NONE) handler->set_blend_mode(blend);
        m_clip_depths.push_back(mask.get_clip_depth());
    }

private:
    void end_innermost() {
        m_clip_depths.pop_back();
        m_handler->disable_mask();
    }

    /// Where the masks were drawn; set with the first of them.
    render_handler* m_handler = nullptr;
    inline_array<int, 8> m_clip_depths;
};

void offer_to_pool(const smart_ptr<character>& removed) {
    if (player* owner = removed->get_player()) owner->notify_unused_instance(removed.get_ptr());
}

}  // namespace

int display_list::find_display_index(int depth) const {
    // By index, which leaves the gap where it is.
    int first = 0;
    for (int count = size(); count > 0;) {
        const int half = count / 2;
        if (at(first + half)->get_depth() < depth) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return first;
}

int display_list::get_display_index(int depth) const {
    const int index = find_display_index(depth);
    return index < size() && at(index)->get_depth() == depth ? index : -1;
}

int display_list::get_character_by_ptr(const character* child) const {
    if (!child || child->m_list != this) return -1;
    // The children are in depth order, so a listed child is found by its depth unless two share it.
    if (const int index = find_display_index(child->get_depth()); index < size() && at(index) == child) return index;
    const auto* found = std::find(begin(), end(), child);
    return found == end() ? -1 : static_cast<int>(found - begin());
}

character* display_list::get_character_at_depth(int depth) const {
    const int index = get_display_index(depth);
    return index < 0 ? nullptr : get_character(index);
}

character* display_list::get_character_by_name(const qb_string& name) const {
    for (const smart_ptr<character>& child : *this) {
        if (child->get_name() == name) return child.get_ptr();
    }
    return nullptr;
}

character* display_list::get_character_by_name_i(const qb_string& name) const {
    character* const* child = m_by_name.lookup(&name);
    return child ? *child : nullptr;
}

int display_list::get_highest_depth() const {
    return std::max(FIRST_SCRIPT_DEPTH, size() == 0 ? 0 : at(size() - 1)->get_depth() + 1);
}

void display_list::index_name(character* child) {
    const qb_string* name = &child->get_name();
    if (name->empty() || m_by_name.contains(name)) return;
    scope_version::advance();
    m_by_name.add(name, child);
}

void display_list::unindex_name(const character* child) {
    scope_version::advance();
    m_by_name.erase(&child->get_name());
}

void display_list::add_display_object(character* child, int depth, bool replace, const placement& where) {
    const smart_ptr<character> held = child;
    const int nesting = child->get_nesting();
    if (nesting > character::MAX_NESTING) {
        log_error("error: characters are nested more than %d deep\n", character::MAX_NESTING);
        return;
    }
    // A child that a script places (a movie loaded, attached or duplicated, and what their first frames place in turn)
    // costs the walks up its parents that placing it takes: a run that cannot pay leaves it out.
    if (!script_budget::pay_for_elements(1 + nesting)) return;
    child->set_depth(depth);
    // The one it replaces leaves first; where its handlers leave it in its place, the new child takes that.
    smart_ptr<character> replaced = replace ? get_character_at_depth(child->get_depth()) : nullptr;
    if (replaced == child) {
        // A child that replaces itself leaves as any other, and comes back as a new one.
        remove_display_object(child);
        replaced = nullptr;
    }
    if (replaced && !unload(replaced)) replaced = nullptr;

    child->apply({&cxform::identity, &matrix::identity, &effect::identity});
    child->apply(where);
    child->m_clip_depth = where.clip_depth;
    child->m_list = this;
    const int index = find_display_index(child->get_depth());
    if (replaced && index < size() && at(index) == replaced) {
        at(index) = held;
        forget(replaced);
    } else {
        // Its handlers moved it: it goes from where it stands, told once.
        if (const int moved = replaced ? get_character_by_ptr(replaced.get_ptr()) : -1; moved >= 0) {
            erase_at(moved);
            forget(replaced);
        }
        insert_at(find_display_index(child->get_depth()), held);
    }
    index_name(child);
    // The clip that gets the child may be idle, and would then never start it.
    if (child->needs_advance()) child->notify_need_advance();

    child->m_being_placed = true;
    child->execute_frame_tags(0);
    child->m_being_placed = false;
    add_keypress_listener(child);
}

void display_list::move_display_object(int depth, const placement& where) {
    if (size() == 0) return log_error("error: move_display_object() -- no objects on display list\n");
    const int index = find_display_index(depth);
    if (index == size()) return;
    character* child = get_character(index);
    if (child->get_depth() != depth) return log_error("error: move_display_object() -- no object at depth %d\n", depth);
    if (child->get_accept_anim_moves()) child->apply(where);
}

void display_list::replace_display_object(character* child, int depth, const placement& where) {
    const smart_ptr<character> held = child;
    const smart_ptr<character> replaced = get_character_at_depth(depth);
    add_display_object(child, depth, true, where);
    if (!replaced) return;
    child->inherit_transforms(*replaced, where);
    offer_to_pool(replaced);
}

void display_list::insert_at(int index, const smart_ptr<character>& child) {
    if (m_gap_size > 0 && index == m_gap) {
        m_slots[m_first + m_gap++] = child;
        --m_gap_size;
    } else if (index == size() && (m_gap_size == 0 || m_gap < index)) {
        m_slots.push_back(child);
    } else if (index == 0 && m_first > 0) {
        m_slots[--m_first] = child;
        if (m_gap_size > 0) ++m_gap;
    } else {
        // A gap far away closes first: moving it would cost more than opening one here.
        if (m_gap_size > 0 && std::abs(index - m_gap) > std::min(index, size() - index)) close_gap();
        if (m_gap_size == 0)
            open_gap_at(index);
        else
            move_gap_to(index);
        m_slots[m_first + m_gap++] = child;
        --m_gap_size;
    }
}

void display_list::erase_at(int index) {
    if (m_gap_size == 0) {
        // The slot becomes the gap.
        m_slots[m_first + index] = nullptr;
        m_gap = index;
        m_gap_size = 1;
    } else if (index == 0 && m_gap > 0) {
        m_slots[m_first++] = nullptr;
        --m_gap;
    } else if (index == m_gap - 1) {
        m_slots[m_first + --m_gap] = nullptr;
        ++m_gap_size;
    } else {
        move_gap_to(index);
        m_slots[m_first + m_gap + m_gap_size++] = nullptr;
    }
    if (size() == 0) {
        m_slots.truncate(0);
        m_first = m_gap = m_gap_size = 0;
    } else if (m_gap_size > size() + MIN_ROOM) {
        close_gap();
    } else if (m_first > 2 * size() + MIN_ROOM) {
        // A list that loses children in front and gains them behind would otherwise grow for ever.
        close_gap();
        const int room = size();
        for (int i = 0; i < size(); ++i) m_slots[room + i] = std::move(at(i));
        m_slots.truncate(2 * room);
        m_first = room;
    }
}

void display_list::make_room_in_front() {
    close_gap();
    const int room = std::max(size(), MIN_ROOM);
    array<display_object_info> slots;
    slots.resize(room + size());
    for (int i = 0; i < size(); ++i) slots[room + i] = std::move(at(i));
    m_slots = std::move(slots);
    m_first = room;
}

void display_list::move_gap_to(int index) const {
    const int base = m_first;
    for (; m_gap > index; --m_gap) m_slots[base + m_gap - 1 + m_gap_size] = std::move(m_slots[base + m_gap - 1]);
    for (; m_gap < index; ++m_gap) m_slots[base + m_gap] = std::move(m_slots[base + m_gap + m_gap_size]);
}

void display_list::open_gap_at(int index) {
    const int room = std::max(size() / GAP_PART, MIN_ROOM);
    if (2 * index < size()) {
        if (m_first < room) make_room_in_front();
        for (int i = 0; i < index; ++i) m_slots[m_first - room + i] = std::move(m_slots[m_first + i]);
        m_first -= room;
    } else {
        const int count = size();
        m_slots.resize(m_slots.size() + room);
        for (int i = count - 1; i >= index; --i) m_slots[m_first + i + room] = std::move(m_slots[m_first + i]);
    }
    m_gap = index;
    m_gap_size = room;
}

void display_list::close_gap() const {
    if (m_gap_size == 0) return;
    move_gap_to(size());
    m_slots.truncate(m_slots.size() - m_gap_size);
    m_gap = m_gap_size = 0;
}

bool display_list::unload(const smart_ptr<character>& child) {
    if (std::find(m_leaving.begin(), m_leaving.end(), child.get_ptr()) != m_leaving.end()) return false;

    m_leaving.push_back(child.get_ptr());
    child->clear_display_objects();
    child->on_event(event_id::KILL_FOCUS);
    child->on_event(event_id::UNLOAD);
    m_leaving.pop_back();
    // The handlers may have added, removed or reordered the others.
    return get_character_by_ptr(child.get_ptr()) >= 0;
}

void display_list::remove(int index) {
    const smart_ptr<character> child = at(index);
    if (!unload(child)) return;
    erase_at(get_character_by_ptr(child.get_ptr()));
    forget(child);
}

void display_list::forget(const smart_ptr<character>& child) {
    unindex_name(child.get_ptr());
    remove_keypress_listener(child.get_ptr());
    child->m_list = nullptr;
    child->set_depth(0);
    offer_to_pool(child);
}

void display_list::remove_display_object(int depth, int id) {
    int index = get_display_index(depth);
    if (index < 0) return;
    for (; index < size() && at(index)->get_depth() == depth; ++index) {
        if (id == -1 || at(index)->get_id() == id) return remove(index);
    }
    log_error("remove_display_object: no character at depth %d with id %d\n", depth, id);
}

void display_list::remove_display_object(character* child) {
    if (const int index = get_character_by_ptr(child); index >= 0) remove(index);
}

template <class Predicate>
bool display_list::remove_all(Predicate doomed) {
    // Weak, because a reference would keep each child out of the pool.
    inline_array<weak_ptr<character>, 32> chosen;
    for (const smart_ptr<character>& child : *this) {
        if (doomed(*child)) chosen.push_back(child);
    }
    for (const weak_ptr<character>& child : chosen) remove_display_object(child.get_ptr());
    return !chosen.empty();
}

void display_list::clear() {
    for (int round = 0; round < MAX_CLEARING_ROUNDS; ++round) {
        if (!remove_all([](const character&) { return true; })) return;
    }
}

void display_list::clear_unaffected(const array<int>& kept_depths) {
    remove_all([&](const character& child) {
        return std::find(kept_depths.begin(), kept_depths.end(), child.get_depth()) == kept_depths.end();
    });
}

void display_list::discard() {
    scope_version::advance();
    m_by_name.clear();
    for (const smart_ptr<character>& child : *this) child->m_list = nullptr;
    m_slots.truncate(0);
    m_first = m_gap = m_gap_size = 0;
}

void display_list::change_character_depth(character* child, int depth) {
    const int index = get_character_by_ptr(child);
    if (index < 0) return;
    // The children between the two places move up or down by one.
    if (!script_budget::pay_for_elements(std::abs(find_display_index(depth) - index))) return;
    const smart_ptr<character> held = child;
    erase_at(index);
    child->set_depth(depth);
    insert_at(find_display_index(child->get_depth()), held);
}

void display_list::swap_characters(character* a, character* b) {
    const int first = get_character_by_ptr(a);
    const int second = get_character_by_ptr(b);
    if (first >= 0 && second >= 0) std::swap(at(first), at(second));
}

void display_list::add_keypress_listener(character* child) {
    root* movie_root = child->get_root();
    if (movie_root && child->has_keypress_event()) movie_root->get_key_listeners().add(child);
}

void display_list::remove_keypress_listener(character* child) {
    if (root* movie_root = child->get_root()) movie_root->get_key_listeners().remove(child);
}

template <class Action>
void display_list::for_each_held(Action action) {
    const smart_ptr<player> owner = size() == 0 ? nullptr : at(0)->get_player();
    if (!owner) return;
    array<smart_ptr<character>>& waiting = owner->get_advance_stack();
    const int base = waiting.size();
    for (int index = size() - 1; index >= 0; --index) waiting.push_back(at(index));
    while (waiting.size() > base) {
        action(*waiting.back().get_ptr());
        waiting.pop_back();
    }
}

bool display_list::advance(float seconds) {
    bool any_busy = false;
    for_each_held([&](character& child) {
        if (!child.needs_advance()) return;
        child.advance(seconds);
        any_busy |= child.needs_advance();
    });
    return any_busy;
}

void display_list::construct() {
    for_each_held([](character& child) { child.construct(); });
}

void display_list::display() {
    mask_stack masks;
    // By index, and holding each child: a display callback may change the list.
    for (int index = 0; index < size(); ++index) {
        const smart_ptr<character> child = at(index);
        if (!is_drawn(*child)) continue;
        masks.end_masks_below(child->get_depth());
        if (child->get_clip_depth() > 0) {
            masks.draw_as_mask(*child);
        } else {
            child->display();
        }
    }
}

void display_list::clear_refs(visited_set* visited, as_object* target) {
    for (const smart_ptr<character>& child : *this) child->clear_refs(visited, target);
}

void display_list::dump(qb_string& indent) const {
    const qb_string inner = indent + "  ";
    std::printf("%s*** displaylist ***\n", inner.c_str());
    for (const smart_ptr<character>& child : *this) {
        if (child->get_name().empty()) {
            std::printf("%s<noname>\n", inner.c_str());
        } else {
            std::printf("%s%s\n", inner.c_str(), child->get_name().c_str());
        }
    }
}

}  // namespace qbswf
