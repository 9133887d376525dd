#pragma once

#include "qbswf/base/qb_file.h"
#include "qbswf/base/qb_loadlib.h"
#include "qbswf/base/string_hash.h"

#include <memory>

/// What holds for every player of the process.
namespace qbswf {

class character;
class movie_def_impl;

/// May give null, or a file whose get_error() is set.
using file_opener_callback = std::unique_ptr<qb_file> (*)(const char* path);
void register_file_opener_callback(file_opener_callback opener);
file_opener_callback get_file_opener_callback();

/// Takes a script's `fscommand`. It may call back into the player.
using fscommand_callback = void (*)(character* sender, const char* command, const char* arguments);
void register_fscommand_callback(fscommand_callback handler);
fscommand_callback get_fscommand_callback();

/// Whether a ".gsc" file beside a movie is read with it. Off at first.
void set_use_cache_files(bool on);
bool get_use_cache_files();
/// Plays a movie through once, with neither renderer nor sound, so that what its characters build lazily is there
/// to be written to a cache file.
void precompute_cached_data(movie_def_impl* movie);

/// Whether a player keeps its definitions by path. On at first.
void set_use_cached_movie_definitions(bool on);
bool get_use_cached_movie_definitions();

const char* get_qbswf_version();

/// The plug-in libraries that scripts have asked for, by name.
string_hash<std::unique_ptr<qb_loadlib>>& get_shared_libs();
void clear_shared_libs();

/// The players live on one thread, so this lock has nothing to do.
struct qb_mutex {
    void lock() {}
    void unlock() {}
};
qb_mutex& qbswf_engine_mutex();

}  // namespace qbswf
