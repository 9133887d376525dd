/*
 * Loads the small tags that set a property of the movie, of one definition or of the streamed
 * sound. The background color becomes an execute tag that acts when a clip runs it, while the
 * other values are stored during loading. The two sound loaders depend on their order: the head
 * makes an empty sample and notes its id, format and host, and the blocks then feed data to that
 * sample.
 */
#include "qbswf/swf/tags/control_tags.h"

#include "qbswf/base/log.h"
#include "qbswf/base/membuf.h"
#include "qbswf/swf/movie_def_impl.h"
#include "qbswf/swf/stream.h"
#include "qbswf/timeline/character.h"
#include "qbswf/timeline/player.h"

namespace qbswf {
namespace {

class set_background_color : public execute_tag {
public:
    // The color is read during loading, because the stream is not kept for execute().
    explicit set_background_color(stream* in) { m_color.read_rgb(in); }

    /// The opacity is the host's choice, and stays.
    void execute(character* clip) override {
        // Works on a copy, so the stored color stays as read and the tag can run again on a clip
        // with another opacity.
        rgba color = m_color;
        color.set_opacity(clip->get_background_alpha());
        clip->set_background_color(color);
    }
    void execute_state(character* clip) override { execute(clip); }

private:
    rgba m_color;
};

}  // namespace

void null_loader(stream*, int, movie_definition_sub*) {}

void set_background_color_loader(stream* in, int, movie_definition_sub* movie) {
    movie->add_execute_tag(std::make_unique<set_background_color>(in));
}

void define_file_attribute_loader(stream* in, int, movie_definition_sub* movie) {
    constexpr int HAS_METADATA = 0x10;
    constexpr int ACTION_SCRIPT_3 = 0x08;
    const int flags = in->read_u8();
    // Metadata comes first, then ActionScript 3: flags of 0x08 give {false, true}.
    movie->get_file_flags() = {(flags & HAS_METADATA) != 0, (flags & ACTION_SCRIPT_3) != 0};
}

void define_debug_id_loader(stream* in, int, movie_definition_sub* movie) {
    if (auto* whole_movie = cast_to<movie_def_impl>(movie)) {
        movie_def_impl::debug_id id;
        in->read_bytes(id.data(), static_cast<int>(id.size()));
        whole_movie->set_debug_id(id);
    }
}

void define_csm_textsetting_loader(stream* in, int tag_type, movie_definition_sub* movie) {
    const int id = in->read_u16();
    if (character_def* text = movie->get_character_def(id)) {
        text->csm_textsetting(in, tag_type);
    } else {
        log_error("define_csm_textsetting_loader: can't find character w/ id %d\n", id);
    }
}

void sound_stream_head_loader(stream* in, int, movie_definition_sub* movie) {
    player* owner = movie->get_player();
    sound_handler* sounds = sound_handler_of(owner);
    if (!sounds) return;
    in->read_u8();  // How the author would have liked it played.
    // Format, rate code, sample size and stereo share one byte as 4, 2, 1 and 1 bits, so the
    // unused size must still be read.
    const auto format = static_cast<sound_handler::format_type>(in->read_uint(4));
    const int sample_rate = get_sample_rate(static_cast<int>(in->read_uint(2)));
    in->read_bool();  // The sample size.
    const bool stereo = in->read_bool();
    const int sample_count = in->read_u16();

    auto& sound = movie->get_stream_sound();
    sound.id = sounds->make_sample(nullptr, 0, sample_count, format, sample_rate, stereo);
    sound.format = format;
    sound.host = owner->get_context();
}

void sound_stream_block_loader(stream* in, int, movie_definition_sub* movie) {
    auto& sound = movie->get_stream_sound();
    // A negative id means that there is no sample to feed.
    if (sound.id < 0) return;
    // Only the first block sets this; later ones find it no longer negative.
    if (sound.start_frame < 0) sound.start_frame = movie->get_loading_frame();
    // MP3 blocks begin with four bytes that are not sound data and must not reach the sample.
    if (sound.format == sound_handler::FORMAT_MP3) {
        in->read_u16();  // The sample count.
        in->read_s16();  // The samples to skip after a seek.
    }
    membuf block;
    in->read_rest_of_tag(&block);
    if (sound_handler* sounds = sound_handler_of(sound.host.get_ptr()))
        sounds->feed_sample(sound.id, block.data(), block.size());
}

}  // namespace qbswf
