#include "qbswf/timeline/player_settings.h"

#include "qbswf/base/qb_string.h"

namespace qbswf {
namespace {

/// The version text that every root clip and getVersion() give.
const qb_string s_qbswf_version("LINUX");

}  // namespace

const char* get_qbswf_version() {
    return s_qbswf_version.c_str();
}

qb_mutex& qbswf_engine_mutex() {
    static qb_mutex mutex;
    return mutex;
}

}  // namespace qbswf
