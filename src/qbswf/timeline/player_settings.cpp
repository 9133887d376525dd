#include "qbswf/timeline/player_settings.h"

#include "qbswf/base/qb_string.h"

namespace qbswf {
namespace {

file_opener_callback s_file_opener = nullptr;
fscommand_callback s_fscommand_handler = nullptr;
bool s_use_cache_files = false;
bool s_use_cached_movie_definitions = true;
/// The version text that every root clip and getVersion() give.
const qb_string s_qbswf_version("LINUX");

}  // namespace

void register_file_opener_callback(file_opener_callback opener) {
    s_file_opener = opener;
}

file_opener_callback get_file_opener_callback() {
    return s_file_opener;
}

void register_fscommand_callback(fscommand_callback handler) {
    s_fscommand_handler = handler;
}

fscommand_callback get_fscommand_callback() {
    return s_fscommand_handler;
}

void set_use_cache_files(bool on) {
    s_use_cache_files = on;
}

bool get_use_cache_files() {
    return s_use_cache_files;
}

void set_use_cached_movie_definitions(bool on) {
    s_use_cached_movie_definitions = on;
}

bool get_use_cached_movie_definitions() {
    return s_use_cached_movie_definitions;
}

const char* get_qbswf_version() {
    return s_qbswf_version.c_str();
}

string_hash<std::unique_ptr<qb_loadlib>>& get_shared_libs() {
    static string_hash<std::unique_ptr<qb_loadlib>> libraries;
    return libraries;
}

void clear_shared_libs() {
    get_shared_libs().clear();
}

qb_mutex& qbswf_engine_mutex() {
    static qb_mutex mutex;
    return mutex;
}

}  // namespace qbswf
