/*
 * Steps a new instance of the movie in hundredths of a second and displays it after each step,
 * until it reaches its last frame or has stopped too often. The shared context's render and sound
 * handlers are set aside first and put back on the way out, so in between they are missing for
 * every player of that context.
 */
#include "qbswf/base/log.h"
#include "qbswf/render/render_handler.h"
#include "qbswf/swf/movie_def_impl.h"
#include "qbswf/swf/sound_handler.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/player_settings.h"
#include "qbswf/timeline/root.h"

namespace qbswf {
namespace {

/// Stops a movie that keeps stopping from being kicked on for ever.
constexpr int MAX_KICKS = 10;
constexpr float STEP_SECONDS = 0.01f;

}  // namespace

void precompute_cached_data(movie_def_impl* movie) {
    // What the instance plays is neither seen nor heard: the movie's host has no render or sound handler meanwhile.
    player* owner = movie->get_player();
    player_context* host = owner ? owner->get_context() : nullptr;
    render_handler* saved_renderer = host ? host->renderer : nullptr;
    sound_handler* saved_sound = host ? host->sounds : nullptr;
    if (host) {
        host->renderer = nullptr;
        host->sounds = nullptr;
    }

    if (const smart_ptr<root> instance = movie->create_instance()) {
        const int last_frame = movie->get_frame_count() - 1;
        for (int kicks = 0;;) {
            const int remembered = instance->get_current_frame();
            instance->advance(STEP_SECONDS);
            instance->display();
            if (instance->get_current_frame() >= last_frame) break;
            if (instance->get_play_state() == character::PLAY) {
                // A movie that loops from frame 7 back to 2 would never reach its end, so it is
                // sent on to 8.
                if (instance->get_current_frame() < remembered) {
                    log_msg("loop back; jumping to frame %d\n", remembered);
                    instance->goto_frame(remembered + 1);
                } else {
                    kicks = 0;
                }
            } else {
                // A movie stopped at frame 4 is sent to 5 and set playing again. The eleventh such
                // kick since the count was last reset ends the loop.
                instance->goto_frame(remembered + 1);
                instance->set_play_state(character::PLAY);
                if (++kicks > MAX_KICKS) break;
            }
        }
    } else {
        log_error("error: precompute_cached_data can't create instance of movie\n");
    }
    if (host) {
        host->renderer = saved_renderer;
        host->sounds = saved_sound;
    }
}

}  // namespace qbswf
