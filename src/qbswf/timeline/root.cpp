/*
 * Drives a movie's clock, draws it and maps between the screen and the movie. advance() gathers
 * time and spends it on the root clip a frame period at a time; display() runs the first frame
 * itself if none has run, then draws the clip between begin_display() and end_display(), with the
 * buffered texts last. The viewport and the bounds feed both coordinate conversions, and a change
 * of bounds is published to scripts. Scripts may drop the movie while it runs, so advance() and
 * display() hold counted references to the player and the root.
 */
#include "qbswf/timeline/root.h"

#include "platform/Numbers.h"
#include "qbswf/base/qb_random.h"
#include "qbswf/render/render_handler.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/sprite_instance.h"

#include <algorithm>
#include <cmath>

namespace qbswf {
namespace {

constexpr float COLLECTION_INTERVAL_SECONDS = 2.0f;
constexpr float MIN_FRAME_RATE = 1.0f;
constexpr float MAX_FRAME_RATE = 120.0f;

/// The screen's x runs along the movie's y.
bool axes_exchanged(const render_handler* handler) {
    if (!handler) return false;
    const auto orientation = handler->get_orientation();
    return orientation == render_handler::ORIENTATION_90 || orientation == render_handler::ORIENTATION_270;
}

/// From the screen's axes to the movie's, or back.
point oriented(const render_handler* handler, float along_x, float along_y) {
    return axes_exchanged(handler) ? point{along_y, along_x} : point{along_x, along_y};
}

point oriented(const render_handler* handler, int along_x, int along_y) {
    return oriented(handler, static_cast<float>(along_x), static_cast<float>(along_y));
}

/// Changes a length and keeps its middle where it is.
void resize_centred(int& start, int& length, float new_length) {
    // With start 10, length 100 and a new length of 150, the start moves to -15 and the middle
    // stays at 60.
    const int rounded = platform::toInt(finite_or_zero(new_length));
    start -= (rounded - length) / 2;
    length = rounded;
}

}  // namespace

root::root(player* owner, movie_def_impl* definition)
    : m_player(owner), m_definition(definition), m_frame_period(1 / definition->get_frame_rate()) {
    m_viewport = {0, 0, get_movie_width(), get_movie_height()};
    // m_bounds begins as an empty rectangle, so for a movie with a size this call counts as a
    // change and publishes the first "Viewport".
    set_display_bounds(0, 0, m_viewport.width, m_viewport.height);
    owner->set_root(this);
}

root::~root() = default;

void root::advance(float seconds, bool catch_up) {
    // The host may unload the movie from inside an FSCommand.
    const smart_ptr<player> owner = get_player();
    const smart_ptr<root> self = this;
    if (!owner) return;
    // Declared after the two references, so it ends the budget's frame while the player is still
    // held.
    const frame_of_scripts frame(owner->get_script_budget(), frame_of_scripts::NEW_FRAME);

    m_frame_listeners.advance(seconds);
    m_accumulator += seconds;
    m_collector_countdown -= seconds;
    // The listeners and the collector's countdown have had their time by now; only the clip waits
    // until a frame is due.
    if (m_accumulator < m_frame_period) return;

    qb_random::next_random();
    // Set before the first frame, so that its scripts already find the variables.
    if (!m_frame_started) set_flash_vars(owner->get_flash_vars());
    // With a period of 0.04 and 0.13 gathered, catching up runs three frames of 0.04 and leaves
    // 0.01. Otherwise one frame runs and is given the caller's whole `seconds`.
    do {
        run_frame(catch_up ? m_frame_period : seconds);
        m_accumulator -= m_frame_period;
    } while (catch_up && m_frame_period <= m_accumulator);

    // The countdown starts at zero, so the first frame that runs is followed by a collection.
    // Later ones also come only after a frame.
    if (m_collector_countdown <= 0) collect_garbage();
    // Drops the whole periods that were not caught up on: 0.09 left at a period of 0.04 becomes
    // 0.01, so a slow host builds up no backlog.
    m_accumulator = std::fmod(m_accumulator, m_frame_period);
}

root::frame_of_scripts::frame_of_scripts(script_budget& budget, start how) : m_budget(budget) {
    if (how == NEW_FRAME)
        m_budget.begin_frame();
    else
        m_budget.resume_frame();
}

root::frame_of_scripts::~frame_of_scripts() {
    m_budget.end_frame();
}

void root::run_frame(float seconds) {
    if (!m_frame_started) {
        if (auto* clip = cast_to<sprite_instance>(m_movie.get_ptr())) clip->do_init_actions();
        m_movie->construct();
    }
    m_movie->advance(seconds);
    // The flag is set before LOAD goes out, so a handler that gets back into display() finds the
    // first frame done, and LOAD is sent once.
    if (!std::exchange(m_frame_started, true)) m_movie->on_event(event_id::LOAD);
}

void root::collect_garbage() {
    m_player->set_as_garbage();
    m_player->clear_garbage();
    // Starts again from the full interval whatever the overrun, so a long pause leads to one
    // collection and not to several.
    m_collector_countdown = COLLECTION_INTERVAL_SECONDS;
}

void root::mark_alive() {
    m_frame_listeners.alive();
    if (m_movie) m_movie->this_alive();
}

void root::set_frame_rate(float frames_per_second) {
    // The negated range test also turns away a NaN, for which both comparisons are false.
    if (!(frames_per_second >= MIN_FRAME_RATE && frames_per_second <= MAX_FRAME_RATE)) return;
    m_frame_period = 1 / frames_per_second;
    // The definition is told as well, because get_movie_fps() and get_frame_rate() answer from it.
    m_definition->set_frame_rate(frames_per_second);
}

void root::set_flash_vars(const qb_string& variables) {
    // Each pair is split at its first '=', so "a=1,b=x=y" sets a to "1" and b to "x=y". A pair
    // without '=' ends the reading, and what follows it is dropped. The last pair has no comma
    // after it, hence the std::min() that keeps remove_prefix() inside the text.
    for (std::string_view rest = variables.view(); !rest.empty();) {
        const std::string_view pair = rest.substr(0, rest.find(','));
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos) return;
        m_movie->set_member(qb_string(pair.substr(0, equals)), qb_string(pair.substr(equals + 1)));
        rest.remove_prefix(std::min(pair.size() + 1, rest.size()));
    }
}

void root::display() {
    const smart_ptr<player> owner = get_player();
    const smart_ptr<root> self = this;
    if (!owner || !m_movie->get_visible()) return;
    // A clip drawn before the host's first advance() would not have been constructed yet.
    if (!m_frame_started) advance(1.0f);
    // A clip that first plays as it is drawn runs its scripts on what the frame left.
    const frame_of_scripts drawing(owner->get_script_budget(), frame_of_scripts::SAME_FRAME);
    begin_display();
    m_movie->display();
    // Comes before end_display(), so the texts belong to the same picture and lie over the clip.
    flush_buffered_text();
    end_display();
}

void root::begin_display() {
    render_handler* handler = render_handler_of(get_player());
    if (!handler) return;
    const rect& frame = m_definition->get_frame_rect();
    point first = {frame.x_min, frame.y_min};
    point last = {frame.x_max, frame.y_max};
    logical_to_screen(first);
    logical_to_screen(last);

    handler->set_blend_mode(blend_mode::NONE);
    handler->set_context(m_player ? m_player->get_context() : nullptr);
    handler->begin_display(m_background, m_viewport.x, m_viewport.y, m_viewport.width, m_viewport.height, first.x,
                           last.x, first.y, last.y);
}

void root::end_display() {
    render_handler* handler = render_handler_of(get_player());
    if (!handler) return;
    handler->end_display();
    handler->set_context(nullptr);
}

void root::flush_buffered_text() {
    m_flushing_text = true;
    // The size is read again on each pass, so a text that is queued while another draws is still
    // drawn before the list is emptied.
    for (int index = 0; index < m_buffered_texts.size(); ++index) m_buffered_texts[index]->display();
    m_flushing_text = false;
    m_buffered_texts.truncate(0);
}

float root::get_background_alpha() const {
    return static_cast<float>(m_background.a) / 255;
}

point root::get_oriented_size() const {
    const rect& frame = m_definition->get_frame_rect();
    return oriented(render_handler_of(get_player()), twips_to_pixels(frame.width()), twips_to_pixels(frame.height()));
}

void root::set_display_viewport(int x, int y, int width, int height) {
    const screen_rect viewport = {x, y, width, height};
    // Repeating the same viewport leaves the bounds alone, so those set through
    // set_display_bounds() survive it. A new viewport replaces them with a plain stretch.
    if (std::exchange(m_viewport, viewport) != viewport) set_display_bounds(x, y, width, height);
}

void root::set_display_bounds(int x, int y, int width, int height, scale_mode mode) {
    const point size = get_oriented_size();
    // Takes width and height by reference: the ratio below comes from the caller's rectangle,
    // m_pixel_scale from the adjusted one.
    const auto scale_of = [&] {
        return point{static_cast<float>(width) / size.x, static_cast<float>(height) / size.y};
    };

    // A movie of 400 by 200 on 800 by 800 has scales 2 and 4, a ratio of 2. SCALE_FILL widens the
    // rectangle to 1600 with x at -400; SCALE_FIT lowers it to 400 with y at 200. Either way both
    // scales end up equal.
    if (mode == SCALE_FILL || mode == SCALE_FIT) {
        const float ratio = scale_of().y / scale_of().x;
        if ((ratio >= 1) == (mode == SCALE_FILL)) {
            resize_centred(x, width, static_cast<float>(width) * ratio);
        } else {
            resize_centred(y, height, static_cast<float>(height) / ratio);
        }
    }

    const screen_rect bounds = {x, y, width, height};
    // m_bounds has to be stored before publish_viewport() runs, since screen_to_logical() reads
    // it.
    if (std::exchange(m_bounds, bounds) == bounds) return;
    m_pixel_scale = finite_or_zero(std::max(scale_of().x, scale_of().y));
    publish_viewport();
}

void root::publish_viewport() {
    player* owner = get_player();
    if (!owner) return;
    point first = {0, 0};
    point last = {static_cast<float>(m_viewport.x + m_viewport.width),
                  static_cast<float>(m_viewport.y + m_viewport.height)};
    screen_to_logical(first);
    screen_to_logical(last);

    auto* visible = new as_object(owner);
    visible->set_member("xMin", double{first.x});
    visible->set_member("yMin", double{first.y});
    visible->set_member("xMax", double{last.x});
    visible->set_member("yMax", double{last.y});
    owner->get_global()->set_member("Viewport", visible);
}

void root::screen_to_logical(point& p) const {
    const rect& frame = m_definition->get_frame_rect();
    const render_handler* handler = render_handler_of(get_player());
    const point origin = oriented(handler, m_bounds.x, m_bounds.y);
    const point extent = oriented(handler, m_bounds.width, m_bounds.height);
    // With bounds 800 wide at x 100 and a movie 400 pixels wide, the scale is 2, and screen x 300
    // gives movie x 100.
    p.x = (p.x - origin.x) / (extent.x / twips_to_pixels(frame.width()));
    p.y = (p.y - origin.y) / (extent.y / twips_to_pixels(frame.height()));
}

void root::logical_to_screen(point& p) const {
    const rect& frame = m_definition->get_frame_rect();
    const render_handler* handler = render_handler_of(get_player());
    const point origin = oriented(handler, m_bounds.x, m_bounds.y);
    const point extent = oriented(handler, m_bounds.width, m_bounds.height);
    const point viewport = oriented(handler, m_viewport.width, m_viewport.height);
    // For bounds 1600 wide at x -400, a viewport 800 wide and a movie of 400 pixels (8000 twips),
    // the frame's edges 0 and 8000 become 2000 and 6000: the middle half of the movie fills the
    // viewport.
    p.x = viewport.x / extent.x * p.x - pixels_to_twips(origin.x) / (extent.x / twips_to_pixels(frame.width()));
    p.y = viewport.y / extent.y * p.y - pixels_to_twips(origin.y) / (extent.y / twips_to_pixels(frame.height()));
}

bool root::goto_labeled_frame(const qb_string& label) {
    int frame = 0;
    // An unknown label leaves the movie at the frame where it was.
    if (!m_definition->get_labeled_frame(label, &frame)) return false;
    goto_frame(frame);
    return true;
}

qb_string root::call_method(const char* name, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    qb_string result = call_method_args(name, format, arguments);
    va_end(arguments);
    return result;
}

qb_string root::call_method_args(const char* name, const char* format, va_list arguments) {
    return m_movie->call_method_args(name, format, arguments);
}

qb_string root::call_method(const char* name, const as_value* arguments, int count) {
    return m_movie->call_method(name, arguments, count);
}

void root::attach_display_callback(const char* path, character::display_callback callback, void* data) {
    m_movie->attach_display_callback(path, callback, data);
}

}  // namespace qbswf
