/*
 * Finds the sound handler through the player's context and ties the life of a sample in that
 * handler to the life of its definition.
 */
#include "qbswf/swf/sound_handler.h"

#include "qbswf/timeline/player.h"

namespace qbswf {

sound_handler* sound_handler_of(const player_context* context) {
    return context ? context->sounds : nullptr;
}

sound_handler* sound_handler_of(const player* owner) {
    return owner ? sound_handler_of(owner->get_context()) : nullptr;
}

sound_handler* get_sound_handler(const player* owner) {
    sound_handler* handler = sound_handler_of(owner);
    return handler && handler->is_ready() ? handler : nullptr;
}

int get_sample_rate(int code) {
    static constexpr int s_sample_rate_table[] = {5512, 11025, 22050, 44100};
    // The mask keeps any code inside the table: 7 becomes 3 and gives 44100.
    return s_sample_rate_table[code & 3];
}

sound_sample::sound_sample(player* owner, int sound_id)
    : character_def(owner), m_host(owner ? owner->get_context() : nullptr), m_sound_id(sound_id) {}

sound_sample::~sound_sample() {
    // Readiness is not asked here, so a handler that is not ready is still told to drop the
    // sample.
    if (sound_handler* handler = sound_handler_of(m_host.get_ptr())) handler->drop_sample(m_sound_id);
}

}  // namespace qbswf
