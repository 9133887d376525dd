#include "qbswf/classes/as_array.h"
#include "qbswf/classes/slice_bounds.h"
#include "qbswf/script/as_function.h"
#include "qbswf/script/call_method.h"
#include "qbswf/script/script_budget.h"
#include "qbswf/timeline/player.h"

#include <algorithm>
#include <numeric>

namespace qbswf {
namespace {

enum sort_flag { CASEINSENSITIVE = 1, DESCENDING = 2, UNIQUESORT = 4, RETURNINDEXEDARRAY = 8, NUMERIC = 16 };

as_array* this_array(const fn_call& call) {
    return cast_to<as_array>(call.this_object);
}

/// Makes a new array the call's result.
as_array& result_array(const fn_call& call) {
    auto* result = new as_array(call.get_player());
    call.result->set_as_object(result);
    return *result;
}

/// False when the array could not take them all.
bool push_arguments(as_array& target, const fn_call& call) {
    for (int i = 0; i < call.arg_count; ++i) {
        if (!target.push(call.arg(i))) return false;
    }
    return true;
}

/// What a sort weighs: a merge sort compares about n log2 n pairs.
std::int64_t sorting_work(int count) {
    std::int64_t work = count;
    for (int width = 1; width < count; width *= 2) work += count;
    return work;
}

/// False, with nothing copied, when the target can't grow.
bool append_range(as_array& target, as_array& source, int start, int end) {
    const int offset = target.size() - start;
    if (!target.grow_to(offset + end)) return false;
    for (int i = start; i < end; ++i) target.elements()[offset + i] = source.elements()[i];
    return true;
}

bool comes_before(const as_value& a, const as_value& b, int flags) {
    if (flags & DESCENDING) return comes_before(b, a, flags & ~DESCENDING);
    if (flags & NUMERIC) return a.to_number() < b.to_number();
    const int order = flags & CASEINSENSITIVE ? qb_string::stricmp(a.to_string(), b.to_string()) : 0;
    return (order != 0 ? order : std::strcmp(a.to_string(), b.to_string())) < 0;
}

/// A merge sort of a copy. The library's sorts may leave the range when the ordering contradicts itself, as a script's
/// or NaN's can, and a script may also change the array while it is being sorted.
template <class Before>
void sort_elements(as_array& list, Before before) {
    const array<as_value> values = list.elements();
    // The comparison may empty the array and start a collection, while the copy still holds the elements.
    const player::held_values held(list.get_player(), {values.begin(), values.end()});
    const int count = values.size();
    array<int> order(count);
    array<int> merged(count);
    std::iota(order.begin(), order.end(), 0);
    for (int width = 1; width < count; width *= 2) {
        const auto at = [&](int index) { return order.begin() + std::min(index, count); };
        for (int start = 0; start < count; start += 2 * width) {
            std::merge(at(start), at(start + width), at(start + width), at(start + 2 * width), merged.begin() + start,
                       [&](int a, int b) { return before(values[a], values[b]); });
        }
        std::swap(order, merged);
    }
    list.elements().resize(count);
    for (int i = 0; i < count; ++i) list.elements()[i] = values[order[i]];
}

}  // namespace

as_object* array_init(player* owner) {
    auto* type = new as_c_function(owner, as_global_array_ctor);
    type->builtin_member("CASEINSENSITIVE", int{CASEINSENSITIVE});
    type->builtin_member("DESCENDING", int{DESCENDING});
    type->builtin_member("UNIQUESORT", int{UNIQUESORT});
    type->builtin_member("RETURNINDEXEDARRAY", int{RETURNINDEXEDARRAY});
    type->builtin_member("NUMERIC", int{NUMERIC});
    return type;
}

void as_global_array_ctor(const fn_call& call) {
    as_array& result = result_array(call);
    if (call.arg_count == ARRAY_LITERAL_CALL && call.first_arg_index == ARRAY_LITERAL_CALL) {
        const int wanted = call.env->pop().to_int();
        // The values leave the stack whether or not the array takes them.
        for (int count = std::min(wanted, call.env->stack.size_above_floor()); count > 0; --count) {
            result.push(call.env->pop());
        }
    } else if (call.arg_count == 1) {
        result.grow_to(call.arg(0).to_int());
    } else {
        push_arguments(result, call);
    }
}

void as_array_length(const fn_call& call) {
    if (as_array* self = this_array(call)) call.result->set_int(self->size());
}

void as_array_tostring(const fn_call& call) {
    if (as_array* self = this_array(call)) call.result->set_string(self->to_string());
}

void as_array_join(const fn_call& call) {
    if (as_array* self = this_array(call)) {
        call.result->set_qb_string(self->join(call.arg_count > 0 ? call.arg(0).to_string() : ","));
    }
}

void as_array_push(const fn_call& call) {
    if (as_array* self = this_array(call)) push_arguments(*self, call);
    as_array_length(call);
}

void as_array_pop(const fn_call& call) {
    if (as_array* self = this_array(call)) self->pop(call.result);
}

void as_array_shift(const fn_call& call) {
    as_array* self = this_array(call);
    if (!self || !script_budget::pay_for_elements(self->size())) return;
    if (self->get_member(0, call.result)) self->elements().remove(0);
}

void as_array_unshift(const fn_call& call) {
    as_array* self = this_array(call);
    if (!self) return;
    const int old_count = self->size();
    if (!script_budget::pay_for_elements(old_count) || !push_arguments(*self, call)) {
        self->elements().truncate(old_count);
        return;
    }
    array<as_value>& elements = self->elements();
    std::rotate(elements.begin(), elements.begin() + std::min(old_count, elements.size()), elements.end());
    as_array_length(call);
}

void as_array_reverse(const fn_call& call) {
    as_array* self = this_array(call);
    if (self && script_budget::pay_for_elements(self->size()))
        std::reverse(self->elements().begin(), self->elements().end());
}

/// Arguments that are not arrays are left out.
void as_array_concat(const fn_call& call) {
    as_array* self = this_array(call);
    if (!self) return;
    as_array& result = result_array(call);
    append_range(result, *self, 0, self->size());
    for (int i = 0; i < call.arg_count; ++i) {
        if (auto* more = cast_to<as_array>(call.arg(i).to_object())) append_range(result, *more, 0, more->size());
    }
}

void as_array_slice(const fn_call& call) {
    as_array* self = this_array(call);
    if (!self) return;
    const slice_bounds bounds(call, [self] { return self->size(); });
    append_range(result_array(call), *self, bounds.start, bounds.end);
}

/// Inserts one item at most, and only in front of an element that exists.
void as_array_splice(const fn_call& call) {
    as_array* self = this_array(call);
    if (!self) return;
    std::int64_t first = call.arg(0).to_int();
    const std::int64_t removed_count = call.arg(1).to_int();
    const as_value item = call.arg(2);

    const int count = self->size();
    if (first < 0) first += count;
    const auto position = [count](std::int64_t index) {
        return static_cast<int>(std::clamp<std::int64_t>(index, 0, count));
    };
    const int start = position(first);
    const int end = call.arg_count > 1 ? std::max(start, position(first + removed_count)) : count;

    // The removed elements are paid for as they are copied; those after them move, once or twice.
    const int moved = (count - end) * (start < count && !item.is_undefined() ? 2 : 1);
    if (!script_budget::pay_for_elements(moved)) return;
    // All or nothing: the removed elements reach the result before they leave the array.
    if (!append_range(result_array(call), *self, start, end)) return;
    array<as_value>& elements = self->elements();
    std::move(elements.begin() + end, elements.end(), elements.begin() + start);
    elements.truncate(count - (end - start));
    if (start < count && !item.is_undefined()) elements.insert(start, item);
}

void as_array_sort(const fn_call& call) {
    as_array* self = this_array(call);
    if (!self) return;
    call.result->set_as_object(self);
    if (!script_budget::pay_for_elements(sorting_work(self->size()))) return;

    if (!call.arg(0).is_function()) {
        const int flags = call.arg(0).to_int();
        return sort_elements(*self,
                             [flags](const as_value& a, const as_value& b) { return comes_before(a, b, flags); });
    }
    const as_value compare = call.arg(0);
    sort_elements(*self, [&](const as_value& a, const as_value& b) {
        const as_value arguments[] = {b, a};
        return call_with_arguments(compare, call.env, compare, arguments).to_int() == 1;
    });
}

}  // namespace qbswf
