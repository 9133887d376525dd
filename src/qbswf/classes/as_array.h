#pragma once

#include "qbswf/base/array.h"
#include "qbswf/script/as_object.h"

namespace qbswf {

/// The script Array: a dense vector of elements beside the ordinary members.
class as_array : public as_object {
public:
    static constexpr as_class_id CLASS_ID = AS_ARRAY;
    /// Elements are dense, so one stray index could take all the memory. Growing past this is logged and refused.
    static constexpr int MAX_LENGTH = 1 << 20;

    explicit as_array(player* owner);

    int size() const { return m_elements.size(); }
    array<as_value>& elements() { return m_elements; }
    /// False when the array can't grow: it is as long as it may be, or the script's budget can't pay for it.
    bool push(const as_value& value);
    /// Leaves `out` alone when the array is empty.
    void pop(as_value* out);
    /// False when `length` is beyond the limit, or the script's budget can't pay for the new elements, which are
    /// undefined.
    bool grow_to(int length);
    /// The string elements with the separator between them; every other element counts as empty. Empty when the
    /// script's budget can't pay for the walk.
    qb_string join(const qb_string& separator) const;
    /// True for a name of decimal digits, and for the empty name.
    static bool is_index(const qb_string& name);

    bool is(int class_id) const override { return class_id == AS_ARRAY || as_object::is(class_id); }
    const char* to_string() override;
    bool set_member(const qb_string& name, const as_value& value) override;
    bool get_member(const qb_string& name, as_value* out) override;
    bool set_member(int index, const as_value& value) override;
    bool get_member(int index, as_value* out) override;
    void enumerate(as_environment* env) override;
    void clear_refs(visited_set* visited, as_object* target) override;
    void this_alive() override;

private:
    qb_string m_text;
    array<as_value> m_elements;
};

/// As both the count and the index of a call's arguments, makes the constructor pop a count and that many elements.
inline constexpr int ARRAY_LITERAL_CALL = -1;

/// The global "Array", with its sort flags.
as_object* array_init(player* owner);
void as_global_array_ctor(const fn_call& call);

void as_array_tostring(const fn_call& call);
void as_array_push(const fn_call& call);
void as_array_pop(const fn_call& call);
void as_array_concat(const fn_call& call);
void as_array_join(const fn_call& call);
void as_array_reverse(const fn_call& call);
void as_array_sort(const fn_call& call);
void as_array_shift(const fn_call& call);
void as_array_unshift(const fn_call& call);
void as_array_slice(const fn_call& call);
void as_array_splice(const fn_call& call);
void as_array_length(const fn_call& call);

}  // namespace qbswf
