#pragma once

#include "qbswf/base/qb_file.h"
#include "qbswf/base/qb_loadlib.h"
#include "qbswf/base/string_hash.h"

#include <memory>

/// The kinds of the hooks that a player's host gives it (in its `player_context`), and what holds for every player of
/// the process.
namespace qbswf {

class character;
class movie_def_impl;

/// May give null, or a file whose get_error() is set.
using file_opener_callback = std::unique_ptr<qb_file> (*)(const char* path);

/// Takes a script's `fscommand`. It may call back into the player.
using fscommand_callback = void (*)(character* sender, const char* command, const char* arguments);

/// The plug-in libraries that scripts have asked for, by name.
using shared_libraries = string_hash<std::unique_ptr<qb_loadlib>>;

/// Plays a movie through once, with neither renderer nor sound, so that what its characters build lazily is there
/// to be written to a cache file.
void precompute_cached_data(movie_def_impl* movie);

const char* get_qbswf_version();

/// The players live on one thread, so this lock has nothing to do.
struct qb_mutex {
    void lock() {}
    void unlock() {}
};
qb_mutex& qbswf_engine_mutex();

}  // namespace qbswf
