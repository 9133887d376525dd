/*
 * Provides the default hooks for memory and fonts, and holds the hook table and the texture loader
 * callback that the rest of the player reads.
 */
#include "qbswf/base/host_hooks.h"

#include <cstdio>
#include <cstdlib>

namespace {

enum Language { JAPANESE = 5, KOREAN = 6, CHINESE = 7 };

const char* font_file_of(int language) {
    switch (language) {
    case JAPANESE: return "japanese.TTF";
    case KOREAN: return "NanumGothic.TTF";
    case CHINESE: return "chinese.ttf";
    default: return "Vera.ttf";
    }
}

qbswf::texture_loader_callback s_texture_loader_callback = nullptr;

}  // namespace

void* SwfAlloc(std::size_t size, swf::MemHint) {
    return std::malloc(size);
}

void* SwfAlloc(std::size_t size, swf::MemHint hint, const char*, int) {
    return SwfAlloc(size, hint);
}

void SwfFree(void* block) {
    std::free(block);
}

bool get_fontfile(const char*, bool, bool, char* out, int out_length) {
    if (out_length < 1) return false;
    const auto language = qbswf::s_host_hooks.language;
    // Without a language hook the number is 0, which falls to the default case and gives Vera.ttf.
    // A name longer than the buffer is cut, but still terminated.
    std::snprintf(out, static_cast<std::size_t>(out_length), "%s", font_file_of(language ? language() : 0));
    return true;
}

namespace qbswf {

// Constant initialization fills the table before any dynamic initializer runs, so static objects
// elsewhere can already allocate through it.
constinit host_hooks s_host_hooks;

void register_texture_loader_callback(texture_loader_callback callback) {
    s_texture_loader_callback = callback;
}

texture_loader_callback get_texture_loader_callback() {
    return s_texture_loader_callback;
}

}  // namespace qbswf
