#include "qbswf/script/event_id.h"

#include "qbswf/base/permanent_string.h"

#include <iterator>

namespace qbswf {
namespace {

// The underscores are the dialect's: movies name their handlers this way.
constexpr const char* s_function_names[] = {
    "INVALID",      "onPress",        "onRelease",  "onRelease_Outside", "onRoll_Over",    "onRoll_Out",
    "onDrag_Over",  "onDrag_Out",     "onKeyPress", "onInitialize",      "onLoad",         "onUnload",
    "onEnterFrame", "onMouseDown",    "onMouseUp",  "onMouseMove",       "onKeyDown",      "onKeyUp",
    "onData",       "onConstruct",    "onSetFocus", "onKillFocus",       "onLoadComplete", "onLoadError",
    "onLoadInit",   "onLoadProgress", "onLoadStart"};
static_assert(std::size(s_function_names) == event_id::EVENT_COUNT);

array<const qb_string*> s_fnames_string;

}  // namespace

const qb_string& event_id::get_function_name() const {
    if (s_fnames_string.empty()) {
        s_fnames_string.reserve(EVENT_COUNT);
        for (const char* name : s_function_names) s_fnames_string.push_back(&get_static_string(name));
    }
    return *s_fnames_string[id < EVENT_COUNT ? id : INVALID];
}

void clear_standard_fnames() {
    s_fnames_string.clear();
}

}  // namespace qbswf
