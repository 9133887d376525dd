/*
 * Plays one movie and turns cursor samples into button events. Initialize registers the
 * process-wide hooks and builds the layer that holds the renderer and the default context; Load
 * then makes the player and root, without which the other methods do nothing. UpdateCursor
 * compares each sample with the controller's last one, finds the clip under it and works out
 * focus, hover, press and release. SendEvent gives each event to the listener and then, unless it
 * was handled, to a function of the clip's script. A click that waits for an animation is finished
 * by Update.
 */
#include "menuqz/RenderQZ.h"

#include "platform/AppLog.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "qbswf/base/host_hooks.h"
#include "qbswf/base/log.h"
#include "qbswf/base/qb_file.h"
#include "qbswf/render/render_handler_kelvor.h"
#include "qbswf/script/as_environment.h"
#include "qbswf/script/builtin_methods.h"
#include "qbswf/script/call_method.h"
#include "qbswf/script/disasm.h"
#include "qbswf/swf/tag_loaders.h"
#include "qbswf/text/bitmap_font.h"
#include "qbswf/text/glyph_provider.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/player_context.h"
#include "qbswf/timeline/player_settings.h"
#include "qbswf/timeline/root.h"
#include "qbswf/timeline/sprite_instance.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// Flash measures its stage in twips, twenty to a pixel: x = 12 pixels is 240.
constexpr float kTwipsPerPixel = 20;

qbswf::sprite_instance* asSprite(qbswf::character* character) {
    return qbswf::cast_to<qbswf::sprite_instance>(character);
}

/// What the default handling of each event type calls on the character, and what it does to the event result.
struct EventRule {
    const char* function;
    int eventResult;  ///< -1 leaves it.
};

// Press sets the result to 1 and a release sets it back to 0, while drags leave it alone. Focus
// and roll-over events also set 0, but in a pressing sample they come before Press, so its 1
// stands. A type without a row, such as DragMove, reaches the listener alone.
EventRule ruleOf(std::uint32_t type) {
    switch (type) {
    case RenderQZ::FocusIn: return {"on_focus_in", 0};
    case RenderQZ::FocusOut: return {"on_focus_out", 0};
    case RenderQZ::Clicked: return {"on_clicked", 0};
    case RenderQZ::Press: return {"onPress", 1};
    case RenderQZ::Release: return {"onRelease", 0};
    case RenderQZ::ReleaseOutside: return {"onReleaseOutside", 0};
    case RenderQZ::RollOver: return {"onRollOver", 0};
    case RenderQZ::RollOut: return {"onRollOut", 0};
    case RenderQZ::DragOver: return {"onDragOver", -1};
    case RenderQZ::DragOut: return {"onDragOut", -1};
    default: return {nullptr, -1};
    }
}

/// The player's lines in the platform log, beside the game's: its errors are about bad movies, and warn.
void logToPlatform(bool isError, const char* message) {
    std::string_view text(message ? message : "");
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    // The length is passed because the trimmed view no longer ends at the terminating null.
    platform::log(isError ? platform::LogPriority::Warning : platform::LogPriority::Info, "qbswf", "%.*s",
                  static_cast<int>(text.size()), text.data());
}

void logToOutput(bool isError, const char* message) {
    std::fputs(message, stdout);
    // Flushed line by line, so the last messages are not lost if the process dies.
    std::fflush(stdout);
    if (isError) {
        std::fputs(message, stderr);
        std::fflush(stderr);
    }
}

/// Opens the movies' files for the player.
std::unique_ptr<qbswf::qb_file> file_opener(const char* path) {
    return std::make_unique<qbswf::qb_file>(path, "rb");
}

/// A movie's command goes to the layer that loaded the movie, whose player knows it.
void fscommand_callback_handler(qbswf::character* sender, const char* command, const char* arguments) {
    qbswf::player* player = sender ? sender->get_player() : nullptr;
    if (!player) return;
    // Unload clears the user data, so a command from a player that outlives its layer goes
    // nowhere.
    if (auto* layer = static_cast<RenderQZ*>(player->get_userdata())) layer->FSCommand(command, arguments);
}

/// The language that the movie should show, as the game's options have it.
void nativeGetLangIndex(const qbswf::fn_call& call) {
    // The script's own argument comes back as an integer; without one the answer is 0.
    const int index = call.arg_count > 0 ? platform::toInt<int>(call.arg(0).to_number()) : 0;
    appPrint("\n\n\n  NativeGetLangIndex :: %d", index);
    call.result->set_int(index);
}

}  // namespace

// Drops the references without telling anyone: no FocusOut is sent, unlike in ResetFocus. The last
// cursor and the enabled flag are kept.
void RenderQZ::Controller::Reset() {
    focus = nullptr;
    hover = nullptr;
    cursorSprite = nullptr;
    clickedPending = nullptr;
    pressed = nullptr;
}

RenderQZ::RenderQZ() = default;

RenderQZ::~RenderQZ() {
    RenderQZ::Unload();
}

std::unique_ptr<MenuLayer> RenderQZ::Initialize(const InitializationParameters& parameters) {
    // The hooks are the process's: a second layer finds them registered, and the first start's stay.
    if (qbswf::s_host_hooks.sprite_can_handle_mouse_event_callback != CanHandleMouseEvent) {
        // The choice of log is made once, at this first start; a later change of verbosity does
        // not switch it.
        qbswf::register_log_callback(qbswf::get_verbose_parse() ? logToOutput : logToPlatform);
        qbswf::register_as_native_function("NativeGetLangIndex", nativeGetLangIndex);
        qbswf::s_host_hooks.sprite_can_handle_mouse_event_callback = CanHandleMouseEvent;
        if (parameters.textureLoader) qbswf::register_texture_loader_callback(parameters.textureLoader);
        qbswf::ensure_loaders_registered();
        qbswf::standard_method_map_init();
    }
    std::unique_ptr<MenuLayer> layer(new MenuLayer());
    if (parameters.videoDriver) {
        layer->m_renderHandler = std::make_unique<qbswf::render_handler_kelvor>(parameters.videoDriver);
        layer->m_renderHandler->open();
        layer->m_renderHandler->set_antialiased(true);
    }
    // Must follow the creation of the render handler, which the context and its glyph providers
    // are given. Without a video driver that handler is null.
    layer->m_defaultContext = layer->CreateContext(parameters);
    return layer;
}

qbswf::player_context* RenderQZ::CreateContext(const InitializationParameters& parameters,
                                               qbswf::render_handler* renderer) {
    auto* context = new qbswf::player_context();
    context->video_driver = parameters.videoDriver;
    // Set before the glyph providers are made, since both take the renderer from the context.
    context->renderer = renderer;
    context->file_opener = file_opener;
    context->fscommand_handler = fscommand_callback_handler;
    // Without a positive width and height there is no FreeType provider, and its pointers are left
    // unset. The bitmap provider is made in either case.
    if (parameters.glyphCacheWidth > 0 && parameters.glyphCacheHeight > 0) {
        context->own_freetype = std::make_unique<qbswf::glyph_provider>(
            context->renderer, parameters.glyphCacheWidth, parameters.glyphCacheHeight, parameters.fontsInMemory,
            parameters.glyphScale);
        context->freetype = context->own_freetype.get();
        context->glyph_texture_cache = context->freetype->get_glyph_cache();
    }
    context->own_bitmap = std::make_unique<qbswf::default_bitmap_glyph_provider>(
        context->renderer, parameters.bitmapGlyphCacheWidth, parameters.bitmapGlyphCacheHeight,
        parameters.fontsInMemory);
    context->bitmap = context->own_bitmap.get();
    context->bitmap_glyph_texture_cache = context->bitmap->get_glyph_cache();
    return context;
}

void RenderQZ::DestroyContext(qbswf::player_context* context) {
    // Gives up one reference instead of deleting, so a context that is still referenced elsewhere
    // lives on.
    if (context) context->drop_ref();
}

void RenderQZ::Finalize() {
    qbswf::clear_disasm();
    qbswf::clear_standard_method_map();
    qbswf::clears_tag_loaders();
    qbswf::register_texture_loader_callback(nullptr);
    // Initialize tests this hook to see whether the registration is done, so clearing it makes the
    // next start register everything again.
    qbswf::s_host_hooks.sprite_can_handle_mouse_event_callback = nullptr;
}

// The context goes before the handler that its glyph atlases draw with.
MenuLayer::~MenuLayer() {
    m_defaultContext = nullptr;
    m_renderHandler.reset();
}

qbswf::player_context* MenuLayer::GetDefaultContext() const {
    return m_defaultContext.get_ptr();
}

qbswf::render_handler* MenuLayer::GetRenderHandler() const {
    return m_renderHandler.get();
}

qbswf::player_context* MenuLayer::CreateContext(const RenderQZ::InitializationParameters& parameters) const {
    return RenderQZ::CreateContext(parameters, m_renderHandler.get());
}

void RenderQZ::Load(const char* path, qbswf::player_context* context) {
    appPrint("\n\n file name-----------------------------------------> :: %s", path ? path : "");
    m_path = path ? path : "";
    if (!context) return;
    m_player = new qbswf::player(context);
    // Set before the file is loaded, so that script calls and commands find this layer from the
    // movie's first moment.
    m_player->set_userdata(this);
    // Either kind of slash counts: "ui/main.swf" gives the folder "ui/", and a bare file name sets
    // none.
    const std::size_t slash = m_path.find_last_of("/\\");
    if (slash != std::string::npos) m_player->set_workdir(m_path.substr(0, slash + 1).c_str());
    m_root = m_player->load_file(m_path.c_str());
    // A failed load leaves the root and the context null. Nothing is returned, so a caller can
    // tell by GetFlashRoot being null.
    m_context = m_root ? m_root->get_root_movie() : nullptr;
}

void RenderQZ::Unload() {
    qbswf::render_handler* handler = qbswf::render_handler_of(m_player.get_ptr());
    // The handler is reset while the root still exists, before the references below are dropped.
    if (handler && m_root) handler->reset();
    // A screen closed while a finger is down must see the next touch as a new press.
    for (Controller& controller : m_controllers) {
        controller.Reset();
        controller.last = {};
    }
    m_context = nullptr;
    m_root = nullptr;
    // A call in progress may still hold the player, which must not lead back to this layer once it
    // is unloaded.
    if (m_player) m_player->set_userdata(nullptr);
    m_player = nullptr;
    m_path.clear();
    m_eventResult = 0;
}

qbswf::character* RenderQZ::GetFlashRoot() const {
    return m_root ? m_root->get_root_movie() : nullptr;
}

void RenderQZ::Update(std::uint32_t milliseconds, bool catchUp) {
    if (!m_player || !m_root) return;
    const qbswf::log_subject subject(m_path.c_str());
    // A script or listener may unload this layer during the advance; this reference keeps the root
    // alive until the method returns.
    const qbswf::smart_ptr<qbswf::root> keep = m_root;
    m_root->advance(static_cast<float>(milliseconds) / 1000, catchUp);
    if (has(NoAnimations)) return;
    for (int c = 0; c < kControllerCount; ++c) {
        Controller& controller = m_controllers[static_cast<std::size_t>(c)];
        qbswf::smart_ptr<qbswf::character> pending = controller.clickedPending;
        // The "released" or "clicked" label is still playing until the clip stops; the click waits
        // for that.
        if (!pending || pending->get_play_state() != qbswf::character::STOP) continue;
        Event clicked = makeEvent(pending.get_ptr(), Clicked, c);
        SendEvent(clicked);
        // Cleared after the event, so code that runs during it still finds the click pending.
        controller.clickedPending = nullptr;
    }
}

void RenderQZ::Render() {
    if (!m_root || !qbswf::render_handler_of(m_player.get_ptr())) return;
    const qbswf::log_subject subject(m_path.c_str());
    m_root->display();
}

void RenderQZ::SetViewport(int x, int y, int width, int height) {
    if (m_root) m_root->set_display_viewport(x, y, width, height);
}

void RenderQZ::SetControllerEnabled(int index, bool enabled) {
    if (index >= 0 && index < kControllerCount) m_controllers[static_cast<std::size_t>(index)].enabled = enabled;
}

RenderQZ::Event RenderQZ::makeEvent(qbswf::character* character, std::uint32_t type, int controller) const {
    Event event;
    event.character = character;
    event.name = character ? character->get_name().c_str() : "";
    event.type = type;
    event.controller = controller;
    return event;
}

// Without a listener every event is accepted. A refused one has no effect at all, neither on the
// event result nor in the script.
bool RenderQZ::sendIfAccepted(Event& event) {
    if (m_listener && !m_listener->CanHandleEvent(event)) return false;
    SendEvent(event);
    return true;
}

void RenderQZ::sendCursorEvent(qbswf::character* character, std::uint32_t type, const qbswf::point& twips,
                               std::int32_t buttons, int controller) {
    Event event = makeEvent(character, type, controller);
    // Turns stage twips into the clip's own coordinates: for an unscaled clip placed at (2000,
    // 1000), the point (2400, 1000) becomes (400, 0).
    const qbswf::point local = character->get_world_matrix().transform_by_inverse(twips);
    event.x = local.x;
    event.y = local.y;
    event.buttons = buttons;
    sendIfAccepted(event);
}

void RenderQZ::UpdateCursor(const Cursor& cursor, int c) {
    if (!m_player || !m_root || c < 0 || c >= kControllerCount) return;
    // Any event below may run code that unloads the movie, so the root is held until the end.
    const qbswf::smart_ptr<qbswf::root> keep = m_root;
    const qbswf::log_subject subject(m_path.c_str());
    Controller& controller = m_controllers[static_cast<std::size_t>(c)];
    const Cursor previous = controller.last;
    // Stored before the early returns, so the button history stays right for a disabled controller
    // too.
    controller.last = cursor;
    m_root->get_cursor() = {cursor.x, cursor.y, c};
    qbswf::point logical{cursor.x, cursor.y};
    m_root->screen_to_logical(logical);
    const qbswf::point twips{logical.x * kTwipsPerPixel, logical.y * kTwipsPerPixel};

    if (controller.cursorSprite) {
        qbswf::matrix placement;
        placement.set_scale_rotation(1, 1, cursor.rotation);
        placement.set_translation(twips.x, twips.y);
        controller.cursorSprite->set_matrix(placement);
    }
    if (!controller.enabled || !m_context) return;
    // A press dropped here is not made up for later: the last cursor already has its buttons, so
    // the next sample is no new press.
    if (has(IgnoreWhileClickPending) && controller.clickedPending) return;
    // Before the first drawing a movie has no viewport, where a stage of no size maps the point to no number.
    m_root->notify_mouse_state(platform::toInt<int>(logical.x), platform::toInt<int>(logical.y), 0);

    // Press and release are changes from and to no buttons at all: going from 1 to 2 is neither.
    const bool press = cursor.buttons != 0 && previous.buttons == 0;
    // A press is no move, even where the finger lands away from where it last lifted.
    const bool moved =
        cursor.buttons != 0 && previous.buttons != 0 && (cursor.x != previous.x || cursor.y != previous.y);
    const bool release = cursor.buttons == 0 && previous.buttons != 0;

    // The context is normally the menu on top, which keeps the buttons of covered menus from being
    // hit.
    qbswf::character* searchRoot = has(HitWholeRoot) ? GetFlashRoot() : m_context.get_ptr();
    qbswf::character* found = searchRoot ? searchRoot->get_topmost_mouse_entity(twips.x, twips.y) : nullptr;
    // Only what takes touches counts as hit.
    const qbswf::smart_ptr<qbswf::character> hit = CanHandleMouseEvent(found) ? found : nullptr;

    const qbswf::smart_ptr<qbswf::character> focusBefore = controller.focus;
    // While a clip is held the focus stays on it, unless FocusFollowsHeld lets it move to another
    // clip under the finger. With nothing held it follows the cursor, or waits for a press under
    // FocusOnPressOnly. A press on empty ground clears it.
    if (controller.pressed) {
        if (has(FocusFollowsHeld) && moved && hit) SetFocus(hit.get_ptr(), c);
    } else if (press || !has(FocusOnPressOnly) || (has(FocusFollowsHeld) && moved && hit)) {
        SetFocus(hit.get_ptr(), c);
    }
    // Touching anything but the clip whose click is waiting cancels that click, so Update never
    // sends it.
    if ((press || release) && controller.focus != controller.clickedPending) controller.clickedPending = nullptr;
    // The held clip may have been disabled since the last sample.
    if (controller.pressed && !CanHandleMouseEvent(controller.pressed.get_ptr())) controller.pressed = nullptr;

    if (controller.focus != focusBefore) {
        if (controller.hover && CanHandleMouseEvent(controller.hover.get_ptr()))
            sendCursorEvent(controller.hover.get_ptr(), RollOut, twips, cursor.buttons, c);
        if (hit) sendCursorEvent(hit.get_ptr(), RollOver, twips, cursor.buttons, c);
    }
    // Hover still holds the clip of the sample before, so leaving the focused clip gives DragOut
    // and coming back to it gives DragOver. This is why hover is updated only afterwards.
    if (moved && controller.focus && CanHandleMouseEvent(controller.focus.get_ptr())) {
        if (controller.focus == controller.hover && controller.focus != hit)
            sendCursorEvent(controller.focus.get_ptr(), DragOut, twips, cursor.buttons, c);
        else if (controller.focus != controller.hover && controller.focus == hit)
            sendCursorEvent(controller.focus.get_ptr(), DragOver, twips, cursor.buttons, c);
    }
    controller.hover = hit;

    // A reference of its own, since handlers may change the controller's focus while the clip is
    // still in use here.
    const qbswf::smart_ptr<qbswf::character> focus = controller.focus;
    if (!focus || !CanHandleMouseEvent(focus.get_ptr())) return;
    const qbswf::point local = focus->get_world_matrix().transform_by_inverse(twips);
    Event event = makeEvent(focus.get_ptr(), Press, c);
    event.x = local.x;
    event.y = local.y;
    event.buttons = cursor.buttons;

    if (press) {
        if (hit || has(FocusedTakesAll)) {
            if (!has(NoAnimations)) PlayAnim(focus.get_ptr(), "pressed");
            SendEvent(event);
            controller.pressed = focus;
        } else {
            ResetFocus(c);
        }
    } else if (release) {
        // A release over the focused clip is a click. Elsewhere it is a ReleaseOutside that drops
        // the focus, unless FocusedTakesAll makes the place irrelevant.
        if (focus == hit || has(FocusedTakesAll)) {
            event.type = Release;
            if (!m_listener || m_listener->CanHandleEvent(event)) {
                // Release is sent now in each case. Clicked follows at once without animations, or
                // when the clip has neither a "released" nor a "clicked" label; otherwise the clip
                // is left pending and Update sends Clicked when it stops.
                bool clickedAtOnce = false;
                if (has(NoAnimations)) {
                    SendEvent(event);
                    Event clicked = makeEvent(focus.get_ptr(), Clicked, c);
                    SendEvent(clicked);
                    clickedAtOnce = true;
                } else if (PlayAnim(focus.get_ptr(), "released")) {
                    SendEvent(event);
                } else {
                    const bool animated = PlayAnim(focus.get_ptr(), "clicked");
                    SendEvent(event);
                    if (!animated) {
                        Event clicked = makeEvent(focus.get_ptr(), Clicked, c);
                        SendEvent(clicked);
                        clickedAtOnce = true;
                    }
                }
                if (!clickedAtOnce) controller.clickedPending = focus;
            }
        } else {
            event.type = ReleaseOutside;
            SendEvent(event);
            ResetFocus(c);
        }
        controller.pressed = nullptr;
    } else if (moved) {
        if (!has(NoAnimations)) {
            event.type = DragMove;
            SendEvent(event);
        }
        // A finger that slid onto this clip holds it from now on, as if it had been pressed there.
        controller.pressed = focus;
    } else if (!hit && !controller.pressed && !has(FocusedTakesAll)) {
        // Under FocusOnPressOnly the focus outlasts the cursor's leaving; it ends here, at the
        // first sample over nothing with no clip held.
        ResetFocus(c);
    }
}

// Ends a touch whose release this movie will not see. With the old buttons left in place, the next
// touch would look like a move of the same finger instead of a press.
void RenderQZ::LiftUnseen(int c) {
    if (c < 0 || c >= kControllerCount) return;
    Controller& controller = m_controllers[static_cast<std::size_t>(c)];
    if (controller.last.buttons == 0) return;
    controller.last.buttons = 0;
    if (!controller.pressed || !m_root) return;
    const qbswf::smart_ptr<qbswf::root> keep = m_root;
    const qbswf::log_subject subject(m_path.c_str());
    const std::uint8_t result = m_eventResult;
    Event outside = makeEvent(controller.pressed.get_ptr(), ReleaseOutside, c);
    SendEvent(outside);
    ResetFocus(c);
    // The touch was another screen's: what this one says of it stays as it was.
    m_eventResult = result;
}

void RenderQZ::SendEvent(Event& event) {
    if (m_listener) m_listener->OnEvent(event);
    // A listener that marks the event handled suppresses both the change of the event result and
    // the call into the script.
    if (event.handled) return;
    const EventRule rule = ruleOf(event.type);
    if (rule.eventResult >= 0) m_eventResult = static_cast<std::uint8_t>(rule.eventResult);
    if (rule.function) InvokeASCallback(event.character, rule.function);
}

void RenderQZ::SetFocus(qbswf::character* character, int c) {
    if (c < 0 || c >= kControllerCount) return;
    Controller& controller = m_controllers[static_cast<std::size_t>(c)];
    if (controller.focus == character) return;
    if (!has(NoAnimations) && controller.focus) {
        qbswf::sprite_instance* old = asSprite(controller.focus.get_ptr());
        // A clip disabled while focused loses the focus silently, with no label and no event.
        if (old && old->is_enabled()) {
            PlayAnim(old, "focus_out");
            Event out = makeEvent(old, FocusOut, c);
            SendEvent(out);
        }
    }
    controller.focus = character;
    if (has(NoAnimations) || !character) return;
    Event in = makeEvent(character, FocusIn, c);
    // The listener is asked with the new focus already in place. If it refuses, nothing has the
    // focus, as the old clip has already lost it.
    if (m_listener && !m_listener->CanHandleEvent(in)) {
        controller.focus = nullptr;
        return;
    }
    PlayAnim(character, "focus_in");
    SendEvent(in);
}

void RenderQZ::ResetFocus(int c) {
    // The FocusOut sent from here still finds the pressed clip set; it is cleared afterwards.
    SetFocus(nullptr, c);
    if (c >= 0 && c < kControllerCount) m_controllers[static_cast<std::size_t>(c)].pressed = nullptr;
}

bool RenderQZ::CanHandleMouseEvent(qbswf::character* character) {
    if (!character) return false;
    qbswf::sprite_instance* sprite = asSprite(character);
    // A name with "btn" anywhere in it makes a character a button even without a mouse handler. A
    // character that is no sprite cannot be disabled, so it passes.
    if (std::strstr(character->get_name().c_str(), "btn")) return !sprite || sprite->is_enabled();
    // A clip that a script has disabled takes no touches, whatever its name.
    return character->has_mouse_handler() && (!sprite || sprite->is_enabled());
}

bool RenderQZ::PlayAnim(qbswf::character* character, const char* label) {
    qbswf::sprite_instance* sprite = asSprite(character);
    // False for a missing label lets callers fall back on another one or act at once.
    if (!sprite || sprite->get_frameid_from_label(label) < 0) return false;
    sprite->goto_labeled_frame(label);
    // The clip must run again, because its next stop is what Update takes as the end of the label.
    sprite->set_play_state(qbswf::character::PLAY);
    return true;
}

bool RenderQZ::InvokeASCallback(const char* path, const char* function, const qbswf::as_value* arguments, int count) {
    qbswf::character* target = Find(path);
    // A loaded movie that lacks the path drops the call as silently as one that lacks the function.
    if (!target && m_root && s_missingCallback) s_missingCallback(path ? path : "", function ? function : "");
    return InvokeASCallback(target, function, arguments, count);
}

bool RenderQZ::InvokeASCallback(qbswf::character* target, const char* function, const qbswf::as_value* arguments,
                                int count) {
    if (!target || !function) return false;
    qbswf::sprite_instance* home = asSprite(target);
    // A character that is no sprite, such as a text field, borrows its parent's environment, but
    // the function is still called on the character itself.
    if (!home) home = asSprite(target->get_parent());
    if (!home) return false;
    // The script may remove the target or unload the layer, so both the target and the player are
    // held for the call.
    const qbswf::smart_ptr<qbswf::character> keep = target;
    const qbswf::smart_ptr<qbswf::player> keepPlayer = m_player;
    const qbswf::log_subject subject(m_path.c_str());
    qbswf::as_environment* environment = home->get_environment();
    if (s_missingCallback && !environment->get_variable(function).is_function())
        s_missingCallback(target->get_name().c_str(), function);
    qbswf::call_method(environment, target, function, arguments, count);
    // True means that the call was made, not that the function exists; a missing one is just
    // reported above.
    return true;
}

// Searches level by level, so the shallowest match wins, and each entry carries the part of the
// path still to be matched. Steps may skip levels: for "menu.ok" a clip named "menu" passes "ok"
// to its children, and a child with another name passes "ok" on to its own.
qbswf::character* RenderQZ::findBelow(qbswf::character* start, const char* path) {
    if (!start || !path || !*path) return nullptr;
    m_searchLevel.assign(1, {start, path});
    while (!m_searchLevel.empty()) {
        // Both lists are members, so their storage is reused from one search to the next.
        m_nextLevel.clear();
        for (const auto& [character, remaining] : m_searchLevel) {
            const char* dot = std::strchr(remaining, '.');
            const std::string_view first = dot ? std::string_view(remaining, dot - remaining) : remaining;
            const char* childPath = remaining;
            if (first == std::string_view(character->get_name().c_str())) {
                if (!dot) return character;
                childPath = dot + 1;
            }
            if (qbswf::sprite_instance* sprite = asSprite(character)) {
                const qbswf::display_list& children = sprite->get_display_list();
                for (int i = 0; i < children.size(); ++i)
                    m_nextLevel.emplace_back(children.get_character(i), childPath);
            }
        }
        std::swap(m_searchLevel, m_nextLevel);
    }
    return nullptr;
}

qbswf::character* RenderQZ::Find(const char* path) {
    if (!path || !m_root) return nullptr;
    qbswf::character* movie = GetFlashRoot();
    // The game names the root clip in almost every call.
    if (std::strcmp(path, "_root") == 0) return movie;
    // The context goes first, so a name used in several menus finds the one in the current menu.
    // Then comes the whole movie, and last the script environment's own lookup.
    if (qbswf::character* found = findBelow(m_context.get_ptr(), path)) return found;
    if (qbswf::character* found = findBelow(movie, path)) return found;
    qbswf::sprite_instance* clip = asSprite(movie);
    if (!clip) return nullptr;
    return qbswf::cast_to<qbswf::character>(clip->get_environment()->find_target(path));
}

void RenderQZ::FSCommand(const char* command, const char* arguments) {
    // Null strings become empty, so a listener need not test for null.
    if (m_listener) m_listener->OnFSCommand(command ? command : "", arguments ? arguments : "");
}
