#pragma once

#include "platform/Numbers.h"
#include "qbswf/script/event_id.h"
#include "qbswf/swf/movie_def_impl.h"
#include "qbswf/timeline/character.h"
#include "qbswf/timeline/listener.h"
#include "qbswf/timeline/mouse_button_state.h"

namespace qbswf {

class script_budget;

/// The top of a running movie: its frame clock, its place on the screen and its input state. The host calls advance()
/// and display() once a frame.
class root : public ref_counted {
public:
    enum scale_mode { SCALE_STRETCH = 0, SCALE_FILL = 1, SCALE_FIT = 2 };

    /// In screen pixels.
    struct screen_rect {
        int x = 0;
        int y = 0;
        int width = 1;
        int height = 1;
        bool operator==(const screen_rect&) const = default;
    };

    /// The host's pointer that moved last, before conversion.
    struct cursor {
        float x = 0;  ///< In screen pixels.
        float y = 0;
        int index = 0;
    };

    /// Becomes the player's current root. The definition then gives it its clip.
    root(player* owner, movie_def_impl* definition);
    ~root() override;

    player* get_player() const { return m_player.get_ptr(); }
    character* get_root_movie() const { return m_movie.get_ptr(); }
    void set_root_movie(character* clip) { m_movie = clip; }
    void* get_userdata() const { return m_userdata; }
    void set_userdata(void* data) { m_userdata = data; }

    // Time.

    /// Runs the frames that are due: all of them with `catch_up`, else at most one. The first call always runs one.
    void advance(float seconds, bool catch_up = false);
    /// Rates outside 1 to 120 are ignored.
    void set_frame_rate(float frames_per_second);
    /// Advanced on every call, whether a frame is due or not.
    listener& get_frame_listeners() { return m_frame_listeners; }
    /// Marks what the movie can reach, for the collector.
    void mark_alive();
    /// Sets members of the root clip from "name=value,name=value".
    void set_flash_vars(const qb_string& variables);

    // Drawing.

    void display();
    void begin_display();
    void end_display();
    rgba get_background_color() const { return m_background; }
    void set_background_color(rgba color) { m_background = color; }
    float get_background_alpha() const;
    void set_background_alpha(float alpha) { m_background.set_opacity(alpha); }

    /// With buffering, text fields queue themselves and are drawn after everything else, in fewer batches.
    bool get_text_buffering() const { return m_text_buffering; }
    void set_text_buffering(bool on) { m_text_buffering = on; }
    bool is_flushing_text() const { return m_flushing_text; }
    void add_buffered_text(character* field) { m_buffered_texts.push_back(field); }
    void flush_buffered_text();
    bool get_auto_load_glyphs() const { return m_auto_load_glyphs; }
    void set_auto_load_glyphs(bool on) { m_auto_load_glyphs = on; }

    // The screen.

    const screen_rect& get_display_viewport() const { return m_viewport; }
    /// Stretches the movie over the new viewport.
    void set_display_viewport(int x, int y, int width, int height);
    const screen_rect& get_display_bounds() const { return m_bounds; }
    /// Maps the movie onto a rectangle, and tells scripts through the global "Viewport" which part of it shows.
    void set_display_bounds(int x, int y, int width, int height, scale_mode mode = SCALE_STRETCH);
    /// Screen pixels to a movie pixel, along the axis that is stretched more.
    float get_pixel_scale() const { return m_pixel_scale; }
    /// From screen pixels to movie pixels.
    void screen_to_logical(point& p) const;
    /// From the movie's twips to the render handler's projection.
    void logical_to_screen(point& p) const;

    // Input.

    cursor& get_cursor() { return m_cursor; }
    /// In movie pixels.
    void notify_mouse_state(int x, int y, int buttons);
    void get_mouse_state(int* x, int* y, int* buttons) const;
    mouse_button_state& get_mouse_button_state() { return m_mouse_button_state; }
    /// Sends the roll, press, drag and release events that lead from the state's last call to this one.
    void generate_mouse_button_events(mouse_button_state* state);

    void notify_key_event(player* owner, key::code code, bool down);
    listener& get_key_listeners() { return m_key_listeners; }
    /// The input focus. Setting it sends no event.
    character* get_active_entity() const { return m_focus.get_ptr(); }
    void set_active_entity(character* focus) { m_focus = focus; }

    /// `bound` is in movie pixels.
    void start_drag(character* dragged, bool lock_center, bool bounded, const rect& bound);
    void stop_drag() { m_drag.dragged = nullptr; }
    const character::drag_state& get_drag_state() const { return m_drag; }
    void set_drag_state(const character::drag_state& state) { m_drag = state; }

    // Answered by the definition.

    int get_movie_version() const { return m_definition->get_version(); }
    int get_movie_width() const { return platform::toInt(m_definition->get_width_pixels()); }
    int get_movie_height() const { return platform::toInt(m_definition->get_height_pixels()); }
    float get_movie_fps() const { return m_definition->get_frame_rate(); }
    float get_frame_rate() const { return m_definition->get_frame_rate(); }

    // Answered by the root clip.

    movie_definition* get_movie_definition() const { return m_movie->get_movie_definition(); }
    character* get_character(int id) const { return m_movie->get_character(id); }
    int get_current_frame() const { return m_movie->get_current_frame(); }
    bool has_looped() const { return m_movie->has_looped(); }
    bool goto_frame(int frame) { return m_movie->goto_frame(frame); }
    bool goto_labeled_frame(const qb_string& label);
    character::play_state get_play_state() const { return m_movie->get_play_state(); }
    void set_play_state(character::play_state state) { m_movie->set_play_state(state); }
    bool get_visible() const { return m_movie->get_visible(); }
    void set_visible(bool visible) { m_movie->set_visible(visible); }
    void set_variable(const char* path, const char* text) { m_movie->set_variable(path, text); }
    void set_variable(const char* path, const wchar_t* text) { m_movie->set_variable(path, text); }
    qb_string get_variable(const char* path) { return m_movie->get_variable(path); }
    qb_string call_method(const char* name, const char* format, ...);
    qb_string call_method_args(const char* name, const char* format, va_list arguments);
    qb_string call_method(const char* name, const as_value* arguments, int count);
    void attach_display_callback(const char* path, character::display_callback callback, void* data);

private:
    /// Has the scripts that run while it lives share one frame's budget: a new one, or what the last frame left.
    class frame_of_scripts {
    public:
        enum start { NEW_FRAME, SAME_FRAME };
        frame_of_scripts(script_budget& budget, start how);
        frame_of_scripts(const frame_of_scripts&) = delete;
        frame_of_scripts& operator=(const frame_of_scripts&) = delete;
        ~frame_of_scripts();

    private:
        script_budget& m_budget;
    };

    void run_frame(float seconds);
    void collect_garbage();
    /// In movie pixels, along the screen's axes.
    point get_oriented_size() const;
    void publish_viewport();
    void track_held_button(mouse_button_state& state);
    void track_free_mouse(mouse_button_state& state);
    void move_focus_to(character* pressed);

    weak_ptr<player> m_player;
    smart_ptr<movie_def_impl> m_definition;
    smart_ptr<character> m_movie;
    void* m_userdata = nullptr;

    float m_frame_period;
    /// Time that no frame has used yet; it starts high enough for the first.
    float m_accumulator = 1;
    float m_collector_countdown = 0;
    bool m_frame_started = false;
    listener m_frame_listeners;

    screen_rect m_viewport;
    screen_rect m_bounds = {0, 0, 0, 0};
    float m_pixel_scale = 1;
    rgba m_background = {0, 0, 0, 255};
    array<smart_ptr<character>> m_buffered_texts;
    bool m_text_buffering = false;
    bool m_flushing_text = false;
    bool m_auto_load_glyphs = false;

    cursor m_cursor;
    int m_mouse_x = 0;
    int m_mouse_y = 0;
    int m_mouse_buttons = 0;
    mouse_button_state m_mouse_button_state;
    character::drag_state m_drag;
    smart_ptr<character> m_focus;
    listener m_key_listeners;
};

}  // namespace qbswf
