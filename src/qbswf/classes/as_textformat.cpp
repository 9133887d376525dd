/*
 * Builds a text format by pairing the constructor's arguments, in order, with the names in
 * TEXTFORMAT_MEMBERS; the smaller of the two counts bounds the loop, so arguments not given create
 * no members.
 */
#include "qbswf/classes/as_textformat.h"

#include "qbswf/script/as_environment.h"
#include "qbswf/timeline/player.h"

#include <algorithm>
#include <iterator>

namespace qbswf {

void as_global_textformat_ctor(const fn_call& call) {
    const smart_ptr<as_textformat> format = new as_textformat(call.get_player());
    const int count = std::min(call.arg_count, static_cast<int>(std::size(TEXTFORMAT_MEMBERS)));
    for (int i = 0; i < count; ++i) format->set_member(get_static_string(TEXTFORMAT_MEMBERS[i]), call.arg(i));
    call.result->set_as_object(format.get_ptr());
}

}  // namespace qbswf
