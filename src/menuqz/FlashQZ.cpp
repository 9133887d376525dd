/*
 * Joins a movie's script to its host in both directions. The constructor registers native
 * functions under fixed names; each finds its movie through the player's user data, converts the
 * arguments, calls a virtual hook and writes the answer to the call's result. In the other
 * direction UpdateCursor and the Send methods call handler functions on the movie's root. The
 * cursor objects handed to scripts are kept one a controller until Unload.
 */
#include "menuqz/FlashQZ.h"

#include "platform/Numbers.h"
#include "qbswf/script/as_environment.h"
#include "qbswf/script/as_object.h"
#include "qbswf/script/builtin_methods.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/root.h"
#include "qbswf/timeline/sprite_instance.h"

namespace qbswf {
namespace {

/// The movie that made the call, when it is such a movie.
FlashQZ* callerOf(const fn_call& call) {
    // Load stores the layer as a RenderQZ in untyped user data, so the pointer must go back to
    // that type before the dynamic cast, which gives null for another kind of layer.
    player* owner = call.get_player();
    auto* layer = owner ? static_cast<RenderQZ*>(owner->get_userdata()) : nullptr;
    return dynamic_cast<FlashQZ*>(layer);
}

void playSound(const fn_call& call) {
    FlashQZ* movie = callerOf(call);
    if (!movie || call.arg_count < 1) return call.result->set_bool(false);
    const double volume = call.arg_count > 1 ? call.arg(1).to_number() : 1;
    call.result->set_bool(movie->StartSound({call.arg(0).to_string(), volume}));
}

void stopSound(const fn_call& call) {
    FlashQZ* movie = callerOf(call);
    if (!movie || call.arg_count < 1) return call.result->set_bool(false);
    call.result->set_bool(movie->StopSound({call.arg(0).to_string(), 1}));
}

void getString(const fn_call& call) {
    FlashQZ* movie = callerOf(call);
    const char* text = nullptr;
    // One argument is an id with a null table; two are the table and then the id. Text that is not
    // found reaches the script as an empty string, not as null.
    if (movie && call.arg_count == 1) text = movie->GetString(nullptr, platform::toInt(call.arg(0).to_number()));
    if (movie && call.arg_count >= 2)
        text = movie->GetString(call.arg(0).to_string(), platform::toInt(call.arg(1).to_number()));
    call.result->set_string(text ? text : "");
}

// Goes depth first: a sprite is told before its children are listed, and a character that is no
// sprite ends its branch.
void tellSprites(character* start, const as_value& name) {
    sprite_instance* sprite = cast_to<sprite_instance>(start);
    if (!sprite) return;
    sprite->call_method("onChangeLanguage", &name, 1);
    const display_list& children = sprite->get_display_list();
    for (int i = 0; i < children.size(); ++i) tellSprites(children.get_character(i), name);
}

void setLanguage(const fn_call& call) {
    FlashQZ* movie = callerOf(call);
    if (!movie || call.arg_count != 1) return call.result->set_bool(false);
    const as_value name = call.arg(0);
    // The host must accept the language first. When it refuses, no sprite is told and the script
    // gets false.
    if (!movie->SetLanguage(name.to_string())) return call.result->set_bool(false);
    tellSprites(movie->GetFlashRoot(), name);
    call.result->set_bool(true);
}

void preloadGlyphs(const fn_call& call) {
    FlashQZ* movie = callerOf(call);
    character* start = call.arg_count == 1 ? cast_to<character>(call.arg(0).to_object()) : nullptr;
    if (movie) movie->PreloadGlyphs(start);
    call.result->set_bool(true);
}

void getKeyState(const fn_call& call) {
    FlashQZ* movie = callerOf(call);
    if (!movie || call.arg_count < 2) return call.result->set_double(0);
    // The last field is a filler: the question is about a controller and a key, and the answer is
    // the hook's number.
    const FlashQZ::KeyState state{platform::toInt(call.arg(0).to_number()), platform::toInt(call.arg(1).to_number()),
                                  0};
    call.result->set_double(movie->GetKeyState(state));
}

void getCursorState(const fn_call& call) {
    FlashQZ* movie = callerOf(call);
    if (!movie) return;
    const int controller = call.arg_count == 1 ? platform::toInt(call.arg(0).to_number()) : 0;
    *call.result = as_value(movie->GetCursorState(controller));
}

void getGameData(const fn_call& call) {
    FlashQZ* movie = callerOf(call);
    if (!movie || call.arg_count < 1) return call.result->set_bool(false);
    as_value data = call.arg_count > 1 ? call.arg(1) : as_value();
    call.result->set_bool(movie->GetGameData(call.arg(0).to_string(), data));
}

void setGameData(const fn_call& call) {
    FlashQZ* movie = callerOf(call);
    if (!movie || call.arg_count < 1) return call.result->set_bool(false);
    const as_value data = call.arg_count > 1 ? call.arg(1) : as_value();
    call.result->set_bool(movie->SetGameData(call.arg(0).to_string(), data));
}

}  // namespace

FlashQZ::FlashQZ() {
    SetEventListener(this);
    // Under this flag RenderQZ sends Clicked straight after Release, plays no label for a press or
    // focus, and sends no FocusIn, FocusOut or DragMove.
    SetInputBehavior(NoAnimations);
    // A disabled controller hits nothing, but its last cursor is still stored, so getCursorState
    // and onReceiveCursorState go on working for it.
    for (int c = 1; c < kControllerCount; ++c) SetControllerEnabled(c, false);
    register_as_native_function("playSound", playSound);
    register_as_native_function("stopSound", stopSound);
    register_as_native_function("getString", getString);
    register_as_native_function("setLanguage", setLanguage);
    register_as_native_function("preloadGlyphs", preloadGlyphs);
    register_as_native_function("getKeyState", getKeyState);
    register_as_native_function("getCursorState", getCursorState);
    register_as_native_function("getGameData", getGameData);
    register_as_native_function("setGameData", setGameData);
}

FlashQZ::~FlashQZ() {
    FlashQZ::Unload();
}

void FlashQZ::Unload() {
    // These objects were made for the player, so they are let go before the base drops it. The
    // next movie gets new ones.
    for (auto& state : m_cursorStates) state = nullptr;
    RenderQZ::Unload();
}

as_object* FlashQZ::GetCursorState(int controller) {
    if (controller < 0 || controller >= kControllerCount || !GetPlayer()) return nullptr;
    auto& state = m_cursorStates[static_cast<std::size_t>(controller)];
    // Made at the first request and then reused, so a script that kept the object sees it change
    // at the next call.
    if (!state) state = new as_object(GetPlayer());
    const Cursor& cursor = GetController(controller).last;
    point logical{cursor.x, cursor.y};
    if (GetRoot()) GetRoot()->screen_to_logical(logical);
    state->set_member("x", as_value(static_cast<double>(logical.x)));
    state->set_member("y", as_value(static_cast<double>(logical.y)));
    state->set_member("state", as_value(cursor.buttons));
    return state.get_ptr();
}

void FlashQZ::UpdateCursor(const Cursor& cursor, int controller) {
    const bool valid = controller >= 0 && controller < kControllerCount;
    // Must be read before the base call, which overwrites the last cursor.
    const std::int32_t before = valid ? GetController(controller).last.buttons : 0;
    RenderQZ::UpdateCursor(cursor, controller);
    // Only a change of buttons is reported: samples with buttons 0, 1, 1, 0 make two calls, and a
    // plain move makes none. The root is looked up after the base call, since an event handler may
    // have unloaded the movie.
    if (!valid || before == cursor.buttons || !GetFlashRoot()) return;
    const as_value arguments[] = {controller, cursor.buttons};
    InvokeASCallback(GetFlashRoot(), "onReceiveCursorState", arguments, 2);
}

void FlashQZ::SendControllerState(const ControllerState& state) {
    const as_value arguments[] = {state.value, as_value(state.connected)};
    // With no movie loaded the root is null and the message is dropped.
    InvokeASCallback(GetFlashRoot(), "onReceiveControllerState", arguments, 2);
}

void FlashQZ::SendKeyState(const KeyState& state) {
    const as_value arguments[] = {state.controller, state.key, state.pressed};
    InvokeASCallback(GetFlashRoot(), "onReceiveKeyState", arguments, 3);
}

}  // namespace qbswf
