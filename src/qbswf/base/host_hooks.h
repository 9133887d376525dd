#pragma once

#include "qbswf/base/memory.h"
#include "qbswf/base/qb_file.h"

#include <cstddef>

namespace kelvor::video {
class ITexture;
}

// The hooks that the player starts with.

/// The C heap.
void* SwfAlloc(std::size_t size, swf::MemHint hint);
void* SwfAlloc(std::size_t size, swf::MemHint hint, const char* file, int line);
void SwfFree(void* block);

/// Writes the name, within the data folder, of the TrueType file for the host's language. One file serves every face
/// and style.
bool get_fontfile(const char* name, bool bold, bool italic, char* out, int out_length);

/// Files through the engine (read-only, under the data folder) when the host says that its data is packed, else through
/// stdio. A file stays in the mode that it was opened in. Null when it cannot be opened.
void* fs_open_func(const char* path, const char* mode);
int fs_read_func(void* buffer, int count, void* handle);
int fs_write_func(const void* source, int count, void* handle);
int fs_seek_func(int position, void* handle);
int fs_seek_to_end_func(void* handle);
int fs_tell_func(void* handle);
bool fs_get_eof_func(void* handle);
int fs_close_func(void* handle);

namespace qbswf {

class character;

/// What the player asks of the program around it. The game fills in its own answers at start-up.
struct host_hooks {
    /// Blocks from the pair that these replace may still be freed through `release`.
    void* (*allocate)(std::size_t size, swf::MemHint hint) = SwfAlloc;
    void (*release)(void* block) = SwfFree;

    bool (*font_file)(const char* name, bool bold, bool italic, char* out, int out_length) = ::get_fontfile;
    /// The language number of the game's options, for get_fontfile. Null counts as 0.
    int (*language)() = nullptr;

    void* (*open_file)(const char* path, const char* mode) = fs_open_func;
    qb_file::callbacks file = {fs_read_func, fs_write_func,   fs_seek_func, fs_seek_to_end_func,
                               fs_tell_func, fs_get_eof_func, fs_close_func};
    /// The application's packed-data switch, for fs_open_func. Null counts as off.
    bool (*packed_data)() = nullptr;

    /// Takes a line for the application's log. Null drops it.
    void (*print)(const char* line) = nullptr;

    /// Whether a clip without handlers of its own takes mouse events. Null says no.
    bool (*sprite_can_handle_mouse_event_callback)(character* clip) = nullptr;
};

extern host_hooks s_host_hooks;

/// Gives the engine texture that stands in for an image of this name, or null. The texture manager keeps it alive.
using texture_loader_callback = kelvor::video::ITexture* (*)(const char* name, int width, int height);

void register_texture_loader_callback(texture_loader_callback callback);
/// Null when none is registered.
texture_loader_callback get_texture_loader_callback();

}  // namespace qbswf
