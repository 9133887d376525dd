/*
 * Puts the content of a URL in the place of a clip, or takes the clip away when the URL is empty.
 * as_environment::load_file() finds the clip, completes the URL with the player's work folder and
 * chooses by extension. A movie replaces the clip through its definition; a name with no known
 * extension is looked up as a texture, wrapped in a bitmap character and swapped into the parent's
 * display list. A null result means that nothing took the clip's place.
 */
#include "qbswf/script/load_file.h"

#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/texture/CTextureManager.h"
#include "qbswf/base/host_hooks.h"
#include "qbswf/base/log.h"
#include "qbswf/render/render.h"
#include "qbswf/script/as_environment.h"
#include "qbswf/swf/bitmap_character.h"
#include "qbswf/swf/movie_def_impl.h"
#include "qbswf/timeline/generic_character.h"
#include "qbswf/timeline/player.h"

namespace qbswf {
namespace {

constexpr std::size_t EXTENSION_LENGTH = 4;

// A clip without a parent cannot be removed from a display list, so it is emptied instead.
void unload(character& target) {
    if (character* parent = target.get_parent())
        parent->remove_display_object(&target);
    else
        target.clear_display_objects();
}

/// Borrowed from the texture manager, which keeps what it loads.
kelvor::video::ITexture* find_texture(const player& owner, const char* url) {
    // The host's loader goes first; the video driver's texture manager is asked only when there is
    // no loader or it gives null.
    const texture_loader_callback loader = get_texture_loader_callback();
    if (kelvor::video::ITexture* texture = loader ? loader(url, 0, 0) : nullptr) return texture;
    const kelvor::video::IVideoDriver* driver = owner.get_context() ? owner.get_context()->video_driver : nullptr;
    return driver ? driver->getTextureManager()->getTexture(url).get() : nullptr;
}

character* replace_by_image(player& owner, character& target, const char* url) {
    const smart_ptr<character> parent = target.get_parent();
    if (!parent) {
        log_error("character can't replace _root\n");
        return nullptr;
    }
    kelvor::video::ITexture* texture = find_texture(owner, url);
    if (!texture) return nullptr;

    const smart_ptr<character_def> picture =
        new bitmap_character(&owner, render::create_bitmap_info_texture(render_handler_of(&owner), texture).get_ptr());
    const smart_ptr<character> instance = owner.create_generic_character(picture.get_ptr(), parent.get_ptr(), 0);
    // The picture takes over the clip's name, depth, ratio and clip depth, so scripts find it
    // under the old name and it is drawn at the same level.
    parent->replace_display_object(instance.get_ptr(), target.get_name(), target.get_depth(),
                                   {.ratio = target.get_ratio(), .clip_depth = target.get_clip_depth()});
    return instance.get_ptr();
}

}  // namespace

qb_string get_full_url(const qb_string& workdir, const char* url) {
    // The test for an empty URL keeps url[1] from being read past the terminator. Nothing is put
    // between folder and URL, so workdir must end with its own separator.
    const bool is_absolute = url[0] == '/' || (url[0] != '\0' && url[1] == ':');
    return is_absolute ? url : workdir + url;
}

file_type get_file_type(const char* name) {
    const std::size_t length = std::strlen(name);
    // A name needs at least one character before the extension: ".swf" alone is of type other.
    if (length <= EXTENSION_LENGTH) return file_type::other;
    const qb_stringi extension = name + length - EXTENSION_LENGTH;
    if (extension == ".swf") return file_type::swf;
    if (extension == ".jpg") return file_type::jpeg;
    return extension == ".3ds" ? file_type::model_3ds : file_type::other;
}

const char* next_slash_or_dot(const char* path) {
    for (const char* at = path; *at != '\0'; ++at) {
        // Steps over the second dot of a pair, so "../a" gives the slash and "a.b" gives the dot.
        if (at[0] == '.' && at[1] == '.')
            ++at;
        else if (*at == '.' || *at == '/')
            return at;
    }
    return nullptr;
}

character* as_environment::load_file(const char* url, const as_value& target) {
    const smart_ptr<character> replaced = cast_to<character>(find_target(target));
    player* owner = get_player();
    if (!replaced || !owner) return nullptr;
    if (*url == '\0') {
        unload(*replaced);
        return nullptr;
    }

    const qb_string full_url = get_full_url(owner->get_workdir(), url);
    switch (get_file_type(full_url.c_str())) {
    case file_type::swf: {
        const smart_ptr<movie_definition> movie = owner->create_movie(full_url.c_str());
        return movie ? replaced->replace_me(movie.get_ptr()) : nullptr;
    }
    case file_type::jpeg: log_error("qbswf is not linked to jpeglib -- can't load jpeg image data!\n"); break;
    case file_type::model_3ds: log_error("qbswf is not linked to lib3ds -- can't load 3DS file\n"); break;
    case file_type::other: return replace_by_image(*owner, *replaced, full_url.c_str());
    }
    return nullptr;
}

}  // namespace qbswf
