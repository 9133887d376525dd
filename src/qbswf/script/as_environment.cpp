/*
 * Resolves the names that byte code reads, writes and calls. A plain name is looked for in the
 * open `with` objects, the variables of active calls, the target and finally the standard names
 * and `_global`; a path is split and goes to a member of the object that its front part names. Two
 * kinds of record shorten repeated look-ups: one for called functions, one for standard names.
 * Both carry a version number, the address of the name, the target and the player, and count only
 * while all of these still match. The collector's passes reach the target and each stored value.
 */
#include "qbswf/script/as_environment.h"

#include "qbswf/script/as_s_function.h"
#include "qbswf/script/builtin_methods.h"
#include "qbswf/script/scope_version.h"
#include "qbswf/script/standard_members.h"
#include "qbswf/timeline/character.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/root.h"
#include "qbswf/timeline/sprite_instance.h"

#include <algorithm>
#include <typeinfo>

namespace qbswf {
namespace {

// A slash alone makes no path: "/a" is looked up as a plain name, "/a:b" is a path. What passes
// here has a separator, so callers of `parse_path` need not test its result.
bool is_path(const qb_string& name) {
    const std::string_view text = name.view();
    return std::any_of(text.begin(), text.end(), [](char c) { return c == ':' || c == '.'; });
}

}  // namespace

// Static because `fn_call::arg` returns a reference to it for an argument that was not passed.
const as_value fn_call::s_missing_argument;

as_environment::as_environment(player* owner) : m_player(owner) {}

as_environment::~as_environment() = default;

root* as_environment::get_root() const {
    player* owner = get_player();
    return owner ? owner->get_root() : nullptr;
}

character* as_environment::get_root_movie() const {
    root* movie = get_root();
    return movie ? movie->get_root_movie() : nullptr;
}

as_value as_environment::pop() {
    // The value leaves the stack before it is resolved, so a getter that runs then finds the stack
    // already without it.
    as_value value = stack.size() > 0 ? stack.take() : as_value();
    value.resolve();
    return value;
}

void as_environment::push_arguments(std::span<const as_value> arguments) {
    // `fn_call::arg` counts down from the top: for the arguments a, b, c the pushes are c, b, a,
    // and argument 1 is one below the top.
    std::for_each(arguments.rbegin(), arguments.rend(), [this](const as_value& argument) { push(argument); });
}

character* as_environment::get_target() const {
    return cast_to<character>(m_target.get_ptr());
}

// The path is resolved from the current target. Without one, only the empty string can still
// change anything.
void as_environment::set_target(const as_value& path_or_object, as_object* entry_target) {
    if (path_or_object.is_string() && path_or_object.to_qb_string().empty()) return set_target(entry_target);
    if (character* found = cast_to<character>(find_target(path_or_object))) set_target(found);
}

bool as_environment::get_member(const qb_string& name, as_value* out) {
    return m_target && m_target->get_member(name, out);
}

bool as_environment::set_member(const qb_string& name, const as_value& value) {
    // Holds the target for the length of the call, as a setter may run script code that gives the
    // environment another one.
    const smart_ptr<as_object> target = m_target;
    return target && target->set_member(name, value);
}

as_object* as_environment::find_target(const char* path) const {
    return m_target ? m_target->find_target(path) : nullptr;
}

as_object* as_environment::find_target(const as_value& path_or_object) const {
    return m_target ? m_target->find_target(path_or_object) : nullptr;
}

int as_environment::find_local(const qb_string& name, bool ignore_barriers) const {
    // With 5 variables and the barrier at 3, the current call's are 4 and 3; ignoring barriers
    // goes on through 2, 1 and 0, which belong to its callers.
    const int oldest = ignore_barriers ? 0 : m_barrier;
    // Newest first, so a variable hides an older one of the same name.
    for (int index = m_local_frames.size() - 1; index >= oldest; --index) {
        if (m_local_frames[index].name == name) return index;
    }
    return -1;
}

void as_environment::add_local(const qb_string& name, const as_value& value) {
    // Does not look for the name; a second slot simply hides the first.
    m_local_frames.push_back(frame_slot{name, value});
}

void as_environment::declare_local(const qb_string& name) {
    // Only the current call counts, so a declaration makes a new variable even where a caller has
    // the name. One that this call already has keeps its value.
    if (find_local(name, false) < 0) add_local(name, as_value());
}

void as_environment::set_local(const qb_string& name, const as_value& value) {
    // A value tied to a property is stored as a copy. The recursion ends because the copy is
    // expected to have no such tie.
    if (value.get_property_target()) return set_local(name, as_value(value));
    const int index = find_local(name, false);
    if (index < 0)
        add_local(name, value);
    else
        local_value(index) = value;
}

bool as_environment::parse_path(const qb_string& path, qb_string* target_path, qb_string* variable) {
    const std::string_view text = path.view();
    const std::size_t colon = text.rfind(':');
    // The last colon wins over any dot; the last dot counts only without a colon. "a.b.c" gives
    // "a.b" and "c", "/a:b" gives "/a" and "b".
    const std::size_t separator = colon != text.npos ? colon : text.rfind('.');
    if (separator == text.npos) return false;

    // One slash before the colon is dropped: "/a/:b" gives "/a". In "/:b" the colon is at 1, so
    // the slash stays and the target path is "/".
    const bool slash_before_colon = separator == colon && colon >= 2 && text[colon - 1] == '/';
    *target_path = qb_string(text.substr(0, slash_before_colon ? separator - 1 : separator));
    *variable = qb_string(text.substr(separator + 1));
    return true;
}

as_value as_environment::get_variable(const qb_string& path, with_scope with_stack, int* with_index) {
    // Only plain names see the `with` objects; a path ignores them and leaves `with_index` alone.
    if (!is_path(path)) return get_variable_raw(path, with_stack, with_index);

    qb_string target_path, variable;
    parse_path(path, &target_path, &variable);
    as_object* object = find_target(target_path.c_str());
    // A path that the target cannot follow is tried again from `_global`, which also serves an
    // environment without a target. If that fails too, the value stays undefined.
    if (player* owner = get_player(); !object && owner) object = owner->get_global()->find_target(target_path.c_str());

    as_value value;
    if (object) object->get_member(variable, &value);
    value.resolve();
    return value;
}

as_value as_environment::get_variable_raw(const qb_string& name, with_scope with_stack, int* with_index) {
    return look_up(name, with_stack, with_index, nullptr);
}

as_value as_environment::look_up(const qb_string& name, with_scope with_stack, int* with_index, bool* is_lasting) {
    as_value value;
    bool is_variable = true;
    // The first hit wins, so a `with` object hides a variable, and a variable hides a member of
    // the target.
    if (const int entry = find_with_member(with_stack, name, &value); entry >= 0) {
        if (with_index) *with_index = entry;
    } else if (const int local = find_local(name, true); local >= 0) {
        // Barriers are ignored: a function also reads its callers' variables.
        value = local_value(local);
    } else {
        is_variable = false;
        if (!get_member(name, &value)) get_global_variable(name, &value);
    }
    // A getter, which may give another function each time, is still unread here, and so no function; the standard
    // names that the environment answers give no functions either.
    if (is_lasting) *is_lasting = !is_variable && value.is_function() && has_plain_scope();
    // Has to come after the test above, since resolving may run script code and replace the getter
    // by what it returned.
    value.resolve();
    return value;
}

as_value as_environment::get_callee(const qb_string& name, with_scope with_stack, int* with_index, call_site& site) {
    player* owner = get_player();
    if (as_object* kept = kept_callee(name, with_stack, site, owner)) return kept;
    // The site compares names by address, so only a permanent name may be kept; the address of
    // another could later belong to a different text. `with` objects and paths are not covered by
    // what the site records.
    if (!with_stack.empty() || !name.is_permanent() || !owner || is_path(name))
        return get_variable(name, with_stack, with_index);

    bool is_lasting = false;
    as_value callee = look_up(name, {}, with_index, &is_lasting);
    // Otherwise the site keeps its old contents, which go on failing the comparison or are
    // replaced by a later look-up.
    if (is_lasting) {
        as_s_function* script = cast_to<as_s_function>(callee.to_object());
        // The target and the player are recorded as they stand after the look-up, next to the
        // version, so a change in any of them makes the next call look again.
        site = {scope_version::current(), &name,
                m_target.get_ptr(),       owner,
                callee.to_object(),       script && script->binds_only_parameters() ? script : nullptr};
    }
    return callee;
}

namespace {

/// Longer chains are looked up afresh, far from the depth at which the walk of prototypes gives up.
constexpr int MAX_PLAIN_CHAIN = 64;

/// Whether every object from `object` along its prototypes answers a name from its members, its prototype, the
/// built-in methods and, for a clip, its named children and standard properties: what `scope_version` follows.
bool is_plain_chain(const as_object* object) {
    // A null object passes, so a missing target does not prevent keeping. The limit also ends a
    // chain that runs in a circle: 64 objects pass, a 65th does not.
    for (int length = 0; object; ++length, object = object->get_proto()) {
        if (length == MAX_PLAIN_CHAIN) return false;
        // The exact type is compared, because a derived class may answer names by rules of its
        // own.
        if (typeid(*object) != typeid(as_object) && typeid(*object) != typeid(sprite_instance)) return false;
    }
    return true;
}

}  // namespace

bool as_environment::has_plain_scope() const {
    const player* owner = get_player();
    // `_global` is asked whenever the target lacks the name, so both chains have to be plain.
    return owner && is_plain_chain(m_target.get_ptr()) && is_plain_chain(owner->get_global());
}

int as_environment::find_with_member(with_scope with_stack, const qb_string& name, as_value* out) {
    // The index is unsigned, so it is tested before it is lowered: for 3 entries it takes the
    // values 2, 1, 0, and for none the body does not run.
    for (std::size_t index = with_stack.size(); index-- > 0;) {
        const smart_ptr<as_object>& object = with_stack[index].object;
        if (object && object->get_member(name, out)) return static_cast<int>(index);
    }
    return -1;
}

void as_environment::get_global_variable(const qb_string& name, as_value* out) const {
    // A standard name is answered here before `_global` is asked, so a member of `_global` with
    // that name is not reached this way.
    if (get_standard_variable(get_standard_member(name), out)) return;
    if (player* owner = get_player()) owner->get_global()->get_member(name, out);
}

bool as_environment::get_standard_variable(as_standard_member member, as_value* out) const {
    player* owner = get_player();
    switch (member) {
    // Null when the target is not a character, even if there is a target.
    case M_THIS: out->set_as_object(get_target()); break;
    case M_ROOT:
    case M_LEVEL0: out->set_as_object(get_root_movie()); break;
    case M_GLOBAL: out->set_as_object(owner ? owner->get_global() : nullptr); break;
    case M_STAGE: out->set_as_object(owner ? owner->get_stage() : nullptr); break;
    default: return false;
    }
    // A standard name counts as answered even when its object is null, which ends the look-up.
    return true;
}

namespace {

/// Whether the look-up of `name` through `target` finds no member, child or built-in method on the way to the
/// standard names: a clip or a plain object, whose prototypes are plain objects, none of which has the name. What
/// could change that advances `scope_version::of_names`.
bool falls_through_to_standard_names(as_object* target, const qb_string& name) {
    int length = 0;
    for (as_object* object = target; object; object = object->get_proto(), ++length) {
        if (length == MAX_PLAIN_CHAIN) return false;
        // A clip is accepted only at the head of the chain; one among the prototypes fails the
        // exact type test below.
        if (object == target && typeid(*object) == typeid(sprite_instance)) {
            auto* clip = static_cast<sprite_instance*>(object);
            // Named children and the clip's built-in methods would answer before the standard
            // names, so either rules out keeping.
            if (clip->get_display_list().get_character_by_name_i(name) || get_builtin(METHODS_MOVIECLIP, name, nullptr))
                return false;
        } else if (typeid(*object) != typeid(as_object)) {
            return false;
        }
        // Asked of each object in the chain, the clip included, since a member anywhere along it
        // would hide the standard name.
        if (get_builtin(METHODS_OBJECT, name, nullptr) || object->get_members().lookup(&name)) return false;
    }
    return true;
}

}  // namespace

variable_site as_environment::standard_site(const qb_string& name) const {
    const as_standard_member member = get_standard_member(name);
    // Another name gets an empty site, whose invalid member tells the caller that trying again is
    // pointless.
    if (member != M_THIS && member != M_ROOT && member != M_LEVEL0 && member != M_GLOBAL && member != M_STAGE)
        return {};
    const player* owner = get_player();
    // Keeps the member but has version 0: the name is a standard one, though something stands in
    // the way at present.
    const variable_site not_now{.member = member};
    // A new variable need not advance the version, which is why `kept_variable` searches the
    // variables again on each use.
    if (!owner || !name.is_permanent() || is_path(name) || (!m_local_frames.empty() && find_local(name, true) >= 0))
        return not_now;
    as_object* const target = m_target.get_ptr();
    if (target && !falls_through_to_standard_names(target, name)) return not_now;
    // A clip answers the standard names that it knows before the environment does.
    as_value probe;
    // The probe only finds out who answers; its value is dropped, because `standard_value` reads
    // it afresh each time. The exact type test is what permits the cast.
    const bool target_answers = target && typeid(*target) == typeid(sprite_instance) &&
                                static_cast<character*>(target)->get_standard_value(member, &probe);
    return {scope_version::of_names(), &name, target, owner, member, target_answers};
}

void as_environment::standard_value(const variable_site& site, as_value* out) const {
    // Relies on the target being the clip that was probed; `kept_variable` compares the two before
    // it calls this.
    if (site.target_answers)
        static_cast<character*>(m_target.get_ptr())->get_standard_value(site.member, out);
    else
        get_standard_variable(site.member, out);
}

void as_environment::set_variable(const qb_string& path, const as_value& value, with_scope with_stack) {
    if (!is_path(path)) return set_variable_raw(path, value, with_stack);

    qb_string target_path, variable;
    parse_path(path, &target_path, &variable);
    // Stricter than reading: there is no second try from `_global`, and a path that leads to no
    // character drops the value. The strong pointer holds the clip while a setter may run.
    if (const smart_ptr<character> target = cast_to<character>(find_target(target_path.c_str()))) {
        target->set_member(variable, value);
    }
}

void as_environment::set_variable_raw(const qb_string& name, const as_value& value, with_scope with_stack) {
    // As in `set_local`, a value tied to a property is passed on as a copy.
    if (value.get_property_target()) return set_variable_raw(name, as_value(value), with_stack);

    // Only there because the search needs somewhere to put what it finds; the old value is not
    // used.
    as_value existing;
    if (const int entry = find_with_member(with_stack, name, &existing); entry >= 0) {
        // A `with` object receives the value only if it already has the name, so no new member is
        // created there.
        with_stack[static_cast<std::size_t>(entry)].object->set_member(name, value);
    } else if (const int local = find_local(name, true); local >= 0) {
        // May belong to a caller: assigning without declaring changes the nearest variable of that
        // name in any active call.
        local_value(local) = value;
    } else if (m_target) {
        // `_global` is not consulted, so assigning a name that exists only there gives the target
        // a member that hides it.
        set_member(name, value);
    } else {
        add_local(name, value);
    }
}

as_environment::text_in_place as_environment::variable_text(const qb_string& name) {
    if (is_path(name)) return {};
    // A variable settles the matter even if it has no text to grow, because reading the name would
    // find it and not the target's member.
    if (const int local = find_local(name, true); local >= 0) return {local_value(local).owned_text(), nullptr};
    return member_text(m_target.get_ptr(), name);
}

as_environment::text_in_place as_environment::member_text(as_object* object, const qb_string& name) {
    if (!object) return {};
    // A clip answers the names of its children before its members, and reads and stores its standard properties
    // itself; the other classes have rules of their own.
    if (typeid(*object) == typeid(sprite_instance)) {
        auto* clip = static_cast<sprite_instance*>(object);
        // Growing the text in place would bypass the clip, which handles these names itself.
        if (get_standard_member(name) != M_INVALID_MEMBER || clip->get_display_list().get_character_by_name_i(name))
            return {};
    } else if (typeid(*object) != typeid(as_object)) {
        return {};
    }
    qb_string* text = object->own_text_member(name);
    // The owner is given only along with a text, so a caller can test the text alone.
    return {text, text ? object : nullptr};
}

// The one list of places where the environment keeps values, shared by both collector passes. A
// new container of values has to be added here, or the collector would miss what it refers to.
template <class Visit>
void as_environment::for_each_value(Visit visit) {
    for (frame_slot& slot : m_local_frames) visit(slot.value);
    for (as_value& value : stack) visit(value);
    for (as_value& value : m_global_registers) visit(value);
    for (as_value& value : m_local_registers) visit(value);
}

void as_environment::this_alive() {
    // The target is no `as_value`, so both passes treat it apart from the visit.
    if (m_target) m_target->this_alive();
    for_each_value([](as_value& value) { value.this_alive(); });
}

void as_environment::clear_refs(visited_set* visited, as_object* target) {
    // Gives up the target when it is what the collector is clearing; the stored values then do the
    // same for their own references.
    if (visited->is_target(m_target.get_ptr(), target)) m_target = nullptr;
    for_each_value([=](as_value& value) { value.clear_refs(visited, target); });
}

}  // namespace qbswf
