#include "qbswf/swf/sound_handler.h"

namespace qbswf {

sound_handler* s_sound_handler = nullptr;

void set_sound_handler(sound_handler* handler) {
    s_sound_handler = handler;
}

sound_handler* get_sound_handler() {
    return s_sound_handler && s_sound_handler->is_ready() ? s_sound_handler : nullptr;
}

int get_sample_rate(int code) {
    static constexpr int s_sample_rate_table[] = {5512, 11025, 22050, 44100};
    return s_sample_rate_table[code & 3];
}

sound_sample::~sound_sample() {
    if (s_sound_handler) s_sound_handler->drop_sample(m_sound_id);
}

}  // namespace qbswf
