/*
 * Keeps the timeline while a movie loads. read_tag() hands each tag to its loader, and a
 * show-frame tag advances the loading frame, which decides where add_to_loading_frame() files tags
 * and which frame a label names.
 */
#include "qbswf/swf/movie_definition.h"

#include "qbswf/base/log.h"
#include "qbswf/swf/stream.h"
#include "qbswf/swf/tag_loaders.h"
#include "qbswf/swf/tag_type.h"
#include "qbswf/timeline/player.h"

#include <algorithm>

namespace qbswf {

movie_definition_sub::~movie_definition_sub() {
    sound_handler* sounds = m_stream_sound.id >= 0 ? sound_handler_of(m_stream_sound.host.get_ptr()) : nullptr;
    if (sounds) sounds->drop_sample(m_stream_sound.id);
}

void movie_definition_sub::add_frame_name(const char* label) {
    if (player* owner = get_player()) m_named_frames.set(&owner->intern(label), m_loading_frame);
}

void movie_definition_sub::read_frame_count(stream* in) {
    m_frame_count = std::max<int>(in->read_u16(), 1);
}

int movie_definition_sub::read_tag(stream* in) {
    const int type = in->open_tag();
    loader_function loader = nullptr;
    if (type == tag::SHOW_FRAME) {
        ++m_loading_frame;
    } else if (get_tag_loader(type, &loader)) {
        loader(in, type, this);
    } else {
        log_msg("*** no tag loader for type %d\n", type);
    }
    in->close_tag();
    return type;
}

void movie_definition_sub::set_single_empty_frame() {
    m_frame_count = 1;
    add_execute_tag(std::make_unique<execute_tag>());
    // Now past the only frame, so tags added later are dropped; the empty tag above has to go in
    // first.
    m_loading_frame = 1;
}

const tag_list& movie_definition_sub::tags_of(const array<tag_list>& frames, int frame) {
    static const tag_list none;
    return frame >= 0 && frame < frames.size() ? frames[frame] : none;
}

void movie_definition_sub::add_to_loading_frame(array<tag_list>& frames, std::unique_ptr<execute_tag> tag) const {
    if (m_loading_frame >= m_frame_count) return;
    // While tags are read the loading frame only moves forward, so this never shrinks the list.
    // With tags last in frame 1, frame 4 takes the size from 2 to 5 and leaves 2 and 3 empty.
    frames.resize(m_loading_frame + 1);
    frames.back().push_back(std::move(tag));
}

}  // namespace qbswf
