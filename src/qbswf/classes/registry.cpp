// Everything that scripts find built in. A new class or method is one line in one of these lists.

#include "qbswf/classes/registry.h"

#include "qbswf/classes/as_array.h"
#include "qbswf/classes/as_broadcaster.h"
#include "qbswf/classes/as_color.h"
#include "qbswf/classes/as_date.h"
#include "qbswf/classes/as_geom.h"
#include "qbswf/classes/as_key.h"
#include "qbswf/classes/as_math.h"
#include "qbswf/classes/as_mcloader.h"
#include "qbswf/classes/as_movieclip.h"
#include "qbswf/classes/as_number.h"
#include "qbswf/classes/as_selection.h"
#include "qbswf/classes/as_sound.h"
#include "qbswf/classes/as_string_methods.h"
#include "qbswf/classes/as_textformat.h"
#include "qbswf/classes/as_timer.h"
#include "qbswf/classes/global_functions.h"
#include "qbswf/classes/object_methods.h"
#include "qbswf/script/as_s_function.h"
#include "qbswf/script/builtin_methods.h"
#include "qbswf/text/edit_text.h"
#include "qbswf/timeline/player.h"

#include <string_view>

namespace qbswf {
namespace {

/// A member of `_global`: a native function, or an object that each player makes for itself.
struct global_entry {
    // The type of the function picks the constructor: as_global_trace takes a call and lands here,
    // while math_init takes a player and lands in the next one. Each constructor sets one pointer
    // and leaves the other null, which is how install_globals tells the two kinds apart.
    constexpr global_entry(const char* global_name, as_c_function_ptr function) : name(global_name), native(function) {}
    // The factory is only stored here. It runs once for each player whose globals are installed,
    // so players do not share the object it makes.
    constexpr global_entry(const char* global_name, as_object* (*factory)(player*))
        : name(global_name), make(factory) {}

    // The table keeps the pointer and not a copy, so the name must outlive it, as a string literal
    // does.
    const char* name;
    as_c_function_ptr native = nullptr;
    as_object* (*make)(player*) = nullptr;
};

/// In the order that the globals are installed; "$version" goes in between the last two.
constexpr global_entry GLOBALS[] = {
    {"trace", as_global_trace},
    {"Object", as_global_object_ctor},
    {"Sound", as_global_sound_ctor},
    {"Array", array_init},
    {"MovieClip", as_global_movieclip_ctor},
    {"TextField", as_global_textfield_ctor},
    {"TextFormat", as_global_textformat_ctor},
    {"MovieClipLoader", as_global_mcloader_ctor},
    {"String", as_global_string_ctor},
    {"Number", as_global_number_ctor},
    {"Boolean", as_global_boolean_ctor},
    {"Color", as_global_color_ctor},
    {"Date", as_global_date_ctor},
    {"Selection", selection_init},
    {"ASSetPropFlags", as_global_assetpropflags},
    {"NetStream", as_global_netstream_ctor},
    {"NetConnection", as_global_netconnection_ctor},
    {"math", math_init},
    {"Key", key_init},
    {"AsBroadcaster", broadcaster_init},
    {"flash", flash_init},
    {"setInterval", as_global_setinterval},
    {"clearInterval", as_global_clearinterval},
    {"getVersion", as_global_get_version},
    {"parseFloat", as_global_parse_float},
    {"parseInt", as_global_parse_int},
    {"isNaN", as_global_isnan},
    {"getActiveController", as_global_get_active_controller},
};

// A method is stored as the function itself, to be called by the script. A getter is wrapped as a
// property, so that reading the name runs the function: "length" is used without parentheses.
enum class entry_kind { method, getter };

// One row of the method table: which kind of value has the method, the name that scripts use, and
// the function behind it. Rows are filled by position, so the order of the fields matters both to
// the table and to the loop that unpacks it.
struct method_entry {
    builtin_object receiver;
    const char* name;
    as_c_function_ptr native;
    // Rows may leave this out; only the two "length" rows name it.
    entry_kind kind = entry_kind::method;
};

// The same name may stand under several receivers, as "toString" and "slice" do, because each
// receiver has a map of its own. Within one receiver a name should appear once, as both rows would
// be stored under the same key.
constexpr method_entry METHODS[] = {
    {METHODS_OBJECT, "addProperty", as_object_addproperty},
    {METHODS_OBJECT, "registerClass", as_object_registerclass},
    {METHODS_OBJECT, "hasOwnProperty", as_object_hasownproperty},
    {METHODS_OBJECT, "watch", as_object_watch},
    {METHODS_OBJECT, "unwatch", as_object_unwatch},
    {METHODS_OBJECT, "addEventListener", as_object_add_event_listener},

    {METHODS_NUMBER, "toString", as_number_to_string},
    {METHODS_NUMBER, "valueOf", as_number_valueof},

    {METHODS_BOOLEAN, "toString", as_boolean_to_string},
    {METHODS_BOOLEAN, "valueOf", as_boolean_valueof},

    {METHODS_STRING, "toString", string_to_string},
    {METHODS_STRING, "fromCharCode", string_from_char_code},
    {METHODS_STRING, "charCodeAt", string_char_code_at},
    {METHODS_STRING, "concat", string_concat},
    {METHODS_STRING, "indexOf", string_index_of},
    {METHODS_STRING, "lastIndexOf", string_last_index_of},
    {METHODS_STRING, "slice", string_slice},
    {METHODS_STRING, "split", string_split},
    {METHODS_STRING, "substring", string_substring},
    {METHODS_STRING, "substr", string_substr},
    {METHODS_STRING, "toLowerCase", string_to_lowercase},
    {METHODS_STRING, "toUpperCase", string_to_uppercase},
    {METHODS_STRING, "charAt", string_char_at},
    {METHODS_STRING, "length", string_length, entry_kind::getter},

    {METHODS_FUNCTION, "call", as_s_function_call},

    {METHODS_MOVIECLIP, "play", sprite_play},
    {METHODS_MOVIECLIP, "stop", sprite_stop},
    {METHODS_MOVIECLIP, "gotoAndStop", sprite_goto_and_stop},
    {METHODS_MOVIECLIP, "gotoAndPlay", sprite_goto_and_play},
    {METHODS_MOVIECLIP, "nextFrame", sprite_next_frame},
    {METHODS_MOVIECLIP, "prevFrame", sprite_prev_frame},
    {METHODS_MOVIECLIP, "getBytesLoaded", sprite_get_bytes_loaded},
    {METHODS_MOVIECLIP, "getBytesTotal", sprite_get_bytes_total},
    {METHODS_MOVIECLIP, "swapDepths", sprite_swap_depths},
    {METHODS_MOVIECLIP, "duplicateMovieClip", sprite_duplicate_movieclip},
    {METHODS_MOVIECLIP, "getDepth", sprite_get_depth},
    {METHODS_MOVIECLIP, "createEmptyMovieClip", sprite_create_empty_movieclip},
    {METHODS_MOVIECLIP, "removeMovieClip", sprite_remove_movieclip},
    {METHODS_MOVIECLIP, "loadMovie", sprite_loadmovie},
    {METHODS_MOVIECLIP, "unloadMovie", sprite_unloadmovie},
    {METHODS_MOVIECLIP, "getNextHighestDepth", sprite_getnexthighestdepth},
    {METHODS_MOVIECLIP, "getInstanceAtDepth", sprite_instance_at_depth},
    {METHODS_MOVIECLIP, "createTextField", sprite_create_text_field},
    {METHODS_MOVIECLIP, "attachMovie", sprite_attach_movie},
    {METHODS_MOVIECLIP, "setFPS", sprite_set_fps},
    {METHODS_MOVIECLIP, "addFrameScript", sprite_add_script},
    {METHODS_MOVIECLIP, "hitTest", sprite_hit_test},
    {METHODS_MOVIECLIP, "getBounds", sprite_get_bounds},
    {METHODS_MOVIECLIP, "localToGlobal", sprite_local_global},
    {METHODS_MOVIECLIP, "globalToLocal", sprite_global_local},
    {METHODS_MOVIECLIP, "startDrag", sprite_start_drag},
    {METHODS_MOVIECLIP, "stopDrag", sprite_stop_drag},
    {METHODS_MOVIECLIP, "beginFill", sprite_begin_fill},
    {METHODS_MOVIECLIP, "endFill", sprite_end_fill},
    {METHODS_MOVIECLIP, "lineTo", sprite_line_to},
    {METHODS_MOVIECLIP, "moveTo", sprite_move_to},
    {METHODS_MOVIECLIP, "curveTo", sprite_curve_to},
    {METHODS_MOVIECLIP, "clear", sprite_clear},
    {METHODS_MOVIECLIP, "lineStyle", sprite_line_style},

    {METHODS_TEXTFIELD, "setTextFormat", set_textformat},
    {METHODS_TEXTFIELD, "getTextFormat", get_textformat},

    {METHODS_ARRAY, "toString", as_array_tostring},
    {METHODS_ARRAY, "push", as_array_push},
    {METHODS_ARRAY, "pop", as_array_pop},
    {METHODS_ARRAY, "concat", as_array_concat},
    {METHODS_ARRAY, "join", as_array_join},
    {METHODS_ARRAY, "reverse", as_array_reverse},
    {METHODS_ARRAY, "sort", as_array_sort},
    {METHODS_ARRAY, "shift", as_array_shift},
    {METHODS_ARRAY, "unshift", as_array_unshift},
    {METHODS_ARRAY, "slice", as_array_slice},
    {METHODS_ARRAY, "splice", as_array_splice},
    {METHODS_ARRAY, "length", as_array_length, entry_kind::getter},
};

}  // namespace

// Fills one player's global object from GLOBALS, so it has to run for each player. Native
// functions are registered directly, and the other entries are built for this player by their
// factories.
void install_globals(player* owner) {
    as_object* global = owner->get_global();
    global->stamp_alive();
    // Comes before the loop, since room reserved after the members were added would be of no use
    // to them.
    global->reserve_builtin_members();
    // The names bind to the fields of global_entry by position, so a change to the order of its
    // fields must be repeated here.
    for (const auto& [name, native, make] : GLOBALS) {
        // The string_view compares the text; comparing the two pointers would test addresses
        // instead. "$version" hangs on this row: moving the row moves it too, and removing or
        // renaming the row would leave it uninstalled.
        if (std::string_view(name) == "getActiveController") global->builtin_member("$version", owner->intern("qbSWF"));
        // Exactly one of the two pointers is set, so a null native means that make can be called.
        if (native)
            global->builtin_member(name, native);
        else
            global->builtin_member(name, make(owner));
    }
}

// Builds the method maps of the built-in kinds of values. It takes no player, so unlike the
// globals these functions are made without an owner.
void standard_method_map_init() {
    for (const auto& [receiver, name, native, kind] : METHODS) {
        const as_value function = as_c_function::make_sealed(native);
        // A getter is paired with an empty setter. For "push" the entry is the function itself,
        // while for "length" it is a property that holds the function.
        const as_value entry = kind == entry_kind::getter ? as_value(function, as_value()) : function;
        // The map is asked for again at each row, so the rows of a receiver rely on getting the
        // same one every time. Its key is a pointer, which is why the name comes from
        // get_static_string and not from a local string that would end with the loop pass.
        new_standard_method_map(receiver)->set(&get_static_string(name), entry);
    }
}

}  // namespace qbswf
