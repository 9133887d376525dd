/*
 * Implements global functions for logging, the player's version, the active cursor and member
 * flags. The last is the involved one: it works out which flags to set and which to clear, then
 * applies both to the listed members or to all of them.
 */
#include "qbswf/classes/global_functions.h"

#include "qbswf/base/log.h"
#include "qbswf/script/as_environment.h"
#include "qbswf/timeline/player_settings.h"
#include "qbswf/timeline/root.h"

namespace qbswf {
namespace {

constexpr int ALL_MEMBER_FLAGS = as_value::DONT_ENUM | as_value::DONT_DELETE | as_value::READ_ONLY;
/// In movies of this version, ASSetPropFlags without a fourth argument clears every flag first.
constexpr int VERSION_THAT_CLEARS_FLAGS = 5;

int flags_to_clear(const fn_call& call) {
    if (call.arg_count != 3) return call.arg(3).to_int() & ALL_MEMBER_FLAGS;
    const root* movie = call.get_root();
    return movie && movie->get_movie_version() == VERSION_THAT_CLEARS_FLAGS ? ALL_MEMBER_FLAGS : 0;
}

}  // namespace

void as_global_trace(const fn_call& call) {
    qb_string scratch;
    log_msg("%.*s\n", LOG_TEXT, call.arg(0).to_string(scratch).c_str());
}

void as_global_get_version(const fn_call& call) {
    call.result->set_string(get_qbswf_version());
}

void as_global_get_active_controller(const fn_call& call) {
    root* movie = call.get_root();
    call.result->set_int(movie ? movie->get_cursor().index : 0);
}

void as_global_assetpropflags(const fn_call& call) {
    as_object* object = call.arg(0).to_object();
    if (!object) return log_error("error: assetpropflags for NULL object\n");

    as_object* names = call.arg(1).to_object();
    int set = call.arg(2).to_int() & ALL_MEMBER_FLAGS;
    const int clear = flags_to_clear(call);
    // With nothing to set or clear, the call hides every member from enumeration and disregards
    // the list of names.
    if (set == 0 && clear == 0) {
        set = as_value::DONT_ENUM;
        names = nullptr;
    }

    // Clearing comes before setting, so a flag in both masks ends up set.
    const auto change = [=](as_value& member) { member.set_flags((member.get_flags() & ~clear) | set); };
    if (!names) {
        for (auto& member : object->get_members()) change(member.second);
        return;
    }
    // The names are the values of the list's members, not their keys. Values that are not strings,
    // and names that the object lacks, are skipped.
    for (const auto& [key, name] : names->get_members()) {
        as_value* member = name.is_string() ? object->get_members().lookup(&name.to_qb_string()) : nullptr;
        if (member) change(*member);
    }
}

}  // namespace qbswf
