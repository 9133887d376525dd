#pragma once

#include "qbswf/timeline/character.h"

namespace qbswf {

/// The children of a clip in drawing order: by ascending depth, and newest first at one depth.
///
/// The entries keep room in front of the first, after the last and at the place of the last change, so that a child
/// comes or goes at either end or next to the one before, and one takes the place of another at its depth, at a cost
/// that does not grow with the list.
///
/// Adding, removing, advancing and drawing all run scripts, which may change the list; every operation allows for that.
/// The owner must stay alive through the call.
class display_list {
public:
    /// Scripts count their depths from here, above those of the timeline.
    static constexpr int FIRST_SCRIPT_DEPTH = 16384;
    /// An entry of the list, which holds a reference to its character.
    using display_object_info = smart_ptr<character>;

    display_list() = default;
    display_list(const display_list&) = delete;
    display_list& operator=(const display_list&) = delete;
    ~display_list() { discard(); }

    int size() const { return m_slots.size() - m_first - m_gap_size; }
    character* get_character(int index) const { return at(index).get_ptr(); }
    /// For walks that run no script. The entries close up first.
    const display_object_info* begin() const {
        close_gap();
        return m_slots.begin() + m_first;
    }
    const display_object_info* end() const {
        close_gap();
        return m_slots.end();
    }

    /// The first index whose depth is at least this one.
    int find_display_index(int depth) const;
    /// These two give -1 when there is none.
    int get_display_index(int depth) const;
    int get_character_by_ptr(const character* child) const;
    character* get_character_at_depth(int depth) const;
    character* get_character_by_name(const qb_string& name) const;
    /// Ignores case. Of two children with one name only the first is found, and neither once one has left.
    character* get_character_by_name_i(const qb_string& name) const;
    /// The next free depth above everything, and at least FIRST_SCRIPT_DEPTH.
    int get_highest_depth() const;

    /// Runs the child's first frame. A child that would stand deeper than character::MAX_NESTING is logged and left
    /// out.
    void add_display_object(character* child, int depth, bool replace, const placement& where = {});
    /// The clip depth stays as it is.
    void move_display_object(int depth, const placement& where);
    void replace_display_object(character* child, int depth, const placement& where);

    /// Unloads the child, and gives it to the player's pool when nothing else holds it.
    void remove(int index);
    /// An id of -1 matches any.
    void remove_display_object(int depth, int id);
    void remove_display_object(character* child);
    void clear();
    /// Lets go of the children without telling them.
    void discard();
    /// Removes the children at every other depth.
    void clear_unaffected(const array<int>& kept_depths);

    void change_character_depth(character* child, int depth);
    /// Exchanges two entries; the caller has exchanged their depths.
    void swap_characters(character* a, character* b);

    static void add_keypress_listener(character* child);
    static void remove_keypress_listener(character* child);

    /// True when any child needs advancing again.
    bool advance(float seconds);
    void construct();
    void display();

    void clear_refs(visited_set* visited, as_object* target);
    void dump(qb_string& indent) const;

private:
    friend class character;

    /// The slot of an entry.
    int slot_of(int index) const { return m_first + index + (index >= m_gap ? m_gap_size : 0); }
    const display_object_info& at(int index) const { return m_slots[slot_of(index)]; }
    display_object_info& at(int index) { return m_slots[slot_of(index)]; }
    void insert_at(int index, const smart_ptr<character>& child);
    void erase_at(int index);
    /// Room for as many entries in front as there are now, at least a few.
    void make_room_in_front();
    /// Moves the room between the entries so that it starts before entry `index`.
    void move_gap_to(int index) const;
    /// Opens room before entry `index`, moving the shorter side of the list.
    void open_gap_at(int index);
    void close_gap() const;

    /// Tells a leaving child; false when it is leaving already, or when its handlers have taken it from the list.
    bool unload(const smart_ptr<character>& child);
    /// What leaving leaves to do once the child's entry is gone.
    void forget(const smart_ptr<character>& child);

    void index_name(character* child);
    void unindex_name(const character* child);
    /// Whether the index finds this very child under its name.
    bool is_indexed(const character* child) const { return get_character_by_name_i(child->get_name()) == child; }
    /// False when there was nothing to remove.
    template <class Predicate>
    bool remove_all(Predicate doomed);
    template <class Action>
    void for_each_held(Action action);

    /// The entries from m_first on, but for m_gap_size empty slots before entry m_gap; the slots before m_first are
    /// empty too. Drawing and walks close the gap, which moves only what lay after it.
    mutable array<display_object_info> m_slots;
    int m_first = 0;
    mutable int m_gap = 0;
    mutable int m_gap_size = 0;
    /// The keys are the children's own names.
    stringi_pointer_hash<character*> m_by_name;
    /// The children whose unload handlers are running.
    array<character*> m_leaving;
};

}  // namespace qbswf
