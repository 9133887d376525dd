/*
 * Changes what the game's movies show (text, frames, colours, placement, textures) and prepares or
 * drops the glyphs and textures they draw with. Searching, indexing, tracing, emptying texts and
 * preloading glyphs all walk the tree the same way: a sprite's display list gives its children,
 * and other kinds of character end the branch. Find results are kept in two members, m_found and
 * m_searchIndex, which are refilled in place, so a result lasts only until the next search of its
 * kind. Positions come in as pixels and are stored in twips, 20 to the pixel.
 */
#include "menuqz/RenderQZ.h"

#include "qbswf/base/log.h"
#include "qbswf/base/utf8.h"
#include "qbswf/render/filter_engine.h"
#include "qbswf/render/render.h"
#include "qbswf/render/render_handler.h"
#include "qbswf/script/as_environment.h"
#include "qbswf/swf/bitmap_character.h"
#include "qbswf/swf/color.h"
#include "qbswf/swf/effect.h"
#include "qbswf/swf/movie_definition.h"
#include "qbswf/text/bitmap_font.h"
#include "qbswf/text/edit_text.h"
#include "qbswf/text/font.h"
#include "qbswf/text/glyph_provider.h"
#include "qbswf/text/texture_cache.h"
#include "qbswf/timeline/generic_character.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/player_context.h"
#include "qbswf/timeline/root.h"
#include "qbswf/timeline/sprite_instance.h"

#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

// The helpers by which the game finds and changes what its movies show.

namespace {

constexpr float kTwipsPerPixel = 20;

// The cast doubles as the test of kind: callers take a null result to mean that the character is
// no sprite. asText serves in the same way for text fields.
qbswf::sprite_instance* asSprite(qbswf::character* character) {
    return qbswf::cast_to<qbswf::sprite_instance>(character);
}

qbswf::edit_text_character* asText(qbswf::character* character) {
    return qbswf::cast_to<qbswf::edit_text_character>(character);
}

/// A printf text of any length.
std::string formatted(const char* format, va_list arguments) {
    // The text is printed twice, first only to measure it. Each pass uses up its argument list, so
    // the measuring pass gets a copy and the caller's list is left for the second.
    va_list copy;
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A negative length is a formatting error; it gives an empty text just as a length of zero
    // does.
    if (length <= 0) return {};
    // The extra byte is for the terminator that vsnprintf writes. "%d%%" with 50 measures 3,
    // prints into 4 bytes and is cut back to the 3 of "50%".
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, arguments);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// Keeps NaN and infinity out of matrices and colour transforms, where they would spread to
// whatever is computed from them.
float finiteOrZero(float value) {
    return std::isfinite(value) ? value : 0;
}

// Blanks every text field from this character downwards. The old texts are not kept, so whoever
// calls this has to set them again.
void emptyTexts(qbswf::character* character) {
    if (!character) return;
    if (qbswf::edit_text_character* field = asText(character)) field->set_text("", false);
    if (qbswf::sprite_instance* sprite = asSprite(character)) {
        const qbswf::display_list& children = sprite->get_display_list();
        for (int i = 0; i < children.size(); ++i) emptyTexts(children.get_character(i));
    }
}

}  // namespace

bool RenderQZ::SetText(qbswf::character* character, const char* text, bool html) {
    qbswf::edit_text_character* field = asText(character);
    if (!field) return false;
    // A null text shows as an empty one.
    field->set_text(text ? text : "", html);
    return true;
}

// The text is set as plain text, so markup in the format or its arguments is not interpreted;
// FormatHTML is the same but for that flag.
bool RenderQZ::FormatText(const char* path, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string text = formatted(format, arguments);
    va_end(arguments);
    return SetText(path, text.c_str(), false);
}

bool RenderQZ::FormatHTML(const char* path, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string text = formatted(format, arguments);
    va_end(arguments);
    return SetText(path, text.c_str(), true);
}

// Null means that there is no text field here, while a field without text gives an empty string.
const char* RenderQZ::GetText(qbswf::character* character) const {
    qbswf::edit_text_character* field = asText(character);
    return field ? field->get_text().c_str() : nullptr;
}

bool RenderQZ::GotoFrame(qbswf::character* character, int frame, bool play) {
    qbswf::sprite_instance* sprite = asSprite(character);
    if (!sprite) return false;
    sprite->goto_frame(frame);
    // Set after the jump, so that `play` decides the final state whatever the jump did to it.
    sprite->set_play_state(play ? qbswf::character::PLAY : qbswf::character::STOP);
    return true;
}

bool RenderQZ::GotoFrame(qbswf::character* character, const char* label, bool play) {
    qbswf::sprite_instance* sprite = asSprite(character);
    // An unknown label is refused before anything is touched, so the sprite keeps both its frame
    // and its play state.
    if (!sprite || !label || sprite->get_frameid_from_label(label) < 0) return false;
    sprite->goto_labeled_frame(label);
    sprite->set_play_state(play ? qbswf::character::PLAY : qbswf::character::STOP);
    return true;
}

int RenderQZ::GetFrameCount(qbswf::character* character) {
    qbswf::sprite_instance* sprite = asSprite(character);
    return sprite ? sprite->get_frame_count() : 0;
}

// Frames count from 0: with 5 frames this turns true at frame 4. A sprite of a single frame is
// over from the start, and a character that is no sprite is never over.
bool RenderQZ::IsAnimOver(qbswf::character* character) {
    qbswf::sprite_instance* sprite = asSprite(character);
    return sprite && sprite->get_current_frame() >= sprite->get_frame_count() - 1;
}

bool RenderQZ::SetVisible(const char* path, bool visible) {
    qbswf::character* character = Find(path);
    if (!character) return false;
    character->set_visible(visible);
    return true;
}

// The animation plays only when the state really changes, so repeated calls with the same value do
// not restart it. The flag itself is set in any case, also when animations are switched off or the
// sprite has none of the labels.
bool RenderQZ::SetEnabled(qbswf::character* character, bool enabled) {
    qbswf::sprite_instance* sprite = asSprite(character);
    if (!sprite) return false;
    if (sprite->get_enabled() != enabled && !has(NoAnimations)) {
        if (enabled) {
            // A button without an "activated" animation falls back on "focus_out".
            if (!PlayAnim(sprite, "activated")) PlayAnim(sprite, "focus_out");
        } else {
            PlayAnim(sprite, "disabled");
        }
    }
    sprite->set_enabled(enabled);
    return true;
}

bool RenderQZ::SetCursor(const char* path, int controller) {
    qbswf::character* character = Find(path);
    // A path that leads nowhere leaves the controller's present cursor in place; it does not clear
    // it.
    if (!character || controller < 0 || controller >= kControllerCount) return false;
    GetController(controller).cursorSprite = character;
    return true;
}

// A missing character gives 0, the same as a fully transparent one.
float RenderQZ::GetAlpha(qbswf::character* character) {
    return character ? character->get_cxform().a_mult : 0;
}

bool RenderQZ::SetAlpha(const char* path, float alpha) {
    qbswf::character* character = Find(path);
    if (!character) return false;
    // The transform starts afresh and replaces the character's whole colour transform, so a tint
    // from SetColorTransform does not survive a call to this.
    qbswf::cxform transform;
    transform.a_mult = finiteOrZero(alpha);
    character->set_cxform(transform);
    return true;
}

// Both colours are packed with alpha in the top byte, then red, green and blue. The multipliers
// are scaled to 0..1 but the added amounts stay in 0..255: a multiply of 0x80FF0000 gives alpha
// 128/255, about 0.5, red 1, and green and blue 0. The result replaces the whole transform,
// including an alpha set earlier.
bool RenderQZ::SetColorTransform(qbswf::character* character, std::uint32_t multiply, std::uint32_t add) {
    if (!character) return false;
    const auto byte = [](std::uint32_t colour, int shift) { return static_cast<float>((colour >> shift) & 0xFF); };
    qbswf::cxform transform;
    transform.a_mult = byte(multiply, 24) / 255;
    transform.r_mult = byte(multiply, 16) / 255;
    transform.g_mult = byte(multiply, 8) / 255;
    transform.b_mult = byte(multiply, 0) / 255;
    transform.a_add = byte(add, 24);
    transform.r_add = byte(add, 16);
    transform.g_add = byte(add, 8);
    transform.b_add = byte(add, 0);
    character->set_cxform(transform);
    return true;
}

// Moves the character within its parent. The matrix is built anew from the old scale and rotation,
// so only the translation differs; x = 10 is stored as 200 twips.
bool RenderQZ::SetPosition(qbswf::character* character, float x, float y) {
    if (!character) return false;
    const qbswf::matrix& old = character->get_matrix();
    qbswf::matrix placed;
    placed.set_scale_rotation(old.get_x_scale(), old.get_y_scale(), old.get_rotation());
    placed.set_translation(finiteOrZero(x) * kTwipsPerPixel, finiteOrZero(y) * kTwipsPerPixel);
    character->set_matrix(placed);
    return true;
}

// Takes a point in the movie's pixels and gives it in the character's own coordinates, which are
// twips; the result is not turned back into pixels. Without a character the point is a default
// one.
qbswf::point RenderQZ::GetLocalPosition(qbswf::character* character, float x, float y) {
    if (!character) return {};
    return character->get_world_matrix().transform_by_inverse({x * kTwipsPerPixel, y * kTwipsPerPixel});
}

void RenderQZ::collect(qbswf::character* character, const char* filter, int flags) {
    if (!character) return;
    // An invisible character hides its whole branch from the search, and so does a disabled sprite
    // below.
    if ((flags & SkipInvisible) && !character->get_visible()) return;
    qbswf::sprite_instance* sprite = asSprite(character);
    if ((flags & SkipDisabled) && sprite && !sprite->get_enabled()) return;
    const char* name = character->get_name().c_str();
    const bool named = *name != '\0';
    // Failing the name tests drops only this character; its children are still searched. The
    // filter matches anywhere in the name and minds the case, so "btn" finds "menu_btn_ok" but not
    // "Btn". A null filter accepts all names. Parents come before their children in the result.
    if ((named || !(flags & SkipUnnamed)) && (!filter || std::strstr(name, filter))) m_found.push_back(character);
    if (!sprite) return;
    const qbswf::display_list& children = sprite->get_display_list();
    for (int i = 0; i < children.size(); ++i) collect(children.get_character(i), filter, flags);
}

// The returned list is m_found itself, which the next call clears. A caller that searches again
// while using it, or keeps it, must take a copy.
const std::vector<qbswf::character*>& RenderQZ::FindCharacters(qbswf::character* start, const char* filter, int flags) {
    m_found.clear();
    collect(start, filter, flags);
    return m_found;
}

void RenderQZ::ClearFonts(qbswf::player_context* context) {
    if (!context) return;
    for (int i = 0; i < context->players.size(); ++i) {
        qbswf::root* root = context->players[i] ? context->players[i]->get_root() : nullptr;
        // Fields are emptied before the faces and the glyph textures go, so none of them still
        // holds text that was laid out with what is being dropped.
        if (root) emptyTexts(root->get_root_movie());
    }
    if (context->freetype) context->freetype->clear_faces();
    if (context->bitmap) context->bitmap->clear_fonts();
    ClearGlyphTextureCaches(context);
}

void RenderQZ::ClearGlyphTextureCaches(qbswf::player_context* context) {
    if (!context) return;
    if (context->glyph_texture_cache) context->glyph_texture_cache->reset();
    if (context->bitmap_glyph_texture_cache) context->bitmap_glyph_texture_cache->reset();
}

// Members and variables.

namespace {

// Looks among the characters first and then asks the root's script environment, which can also
// reach objects that are not characters. That is why the result is a plain script object.
qbswf::as_object* targetOf(RenderQZ& layer, const char* path) {
    if (qbswf::character* found = layer.Find(path)) return found;
    qbswf::sprite_instance* clip = asSprite(layer.GetFlashRoot());
    return clip && path ? clip->get_environment()->find_target(path) : nullptr;
}

}  // namespace

bool RenderQZ::SetMember(const char* path, const char* member, const qbswf::as_value& value) {
    qbswf::as_object* target = targetOf(*this, path);
    if (!target || !member) return false;
    target->set_member(member, value);
    return true;
}

bool RenderQZ::SetLocalVariable(const char* path, const char* name, const qbswf::as_value& value) {
    // Locals live in a sprite's environment, so unlike SetMember this refuses any other kind of
    // target.
    qbswf::sprite_instance* sprite = qbswf::cast_to<qbswf::sprite_instance>(targetOf(*this, path));
    if (!sprite || !name) return false;
    sprite->get_environment()->set_local(name, value);
    return true;
}

bool RenderQZ::RegisterDisplayCallback(qbswf::character* character, qbswf::character::display_callback callback,
                                       void* data) {
    if (!character) return false;
    character->set_display_callback(callback, data);
    return true;
}

// Switches of the drawing.

void RenderQZ::SetWireFrame(qbswf::player_context* context, bool on) {
    if (qbswf::render_handler* handler = qbswf::render_handler_of(context)) handler->set_wire_frame(on);
}

void RenderQZ::SetOrientation(qbswf::player_context* context, int mode) {
    qbswf::render_handler* handler = qbswf::render_handler_of(context);
    // Modes outside 0 to 3 are ignored and the orientation stays as it was, since the number is
    // cast straight to the enumeration.
    if (handler && mode >= 0 && mode <= 3)
        handler->set_orientation(static_cast<qbswf::render_handler::orientation_mode>(mode));
}

void RenderQZ::SetTextBufferingEnabled(bool on) {
    if (m_root) m_root->set_text_buffering(on);
}

void RenderQZ::SetAutoLoadGlyphsEnabled(bool on) {
    if (m_root) m_root->set_auto_load_glyphs(on);
}

void RenderQZ::SetRenderCachingEnabled(bool on) {
    if (m_player) m_player->set_render_caching(on);
}

// Takes two corners, while the root wants a corner and a size: 10, 20, 110, 70 becomes 100 by 50
// at 10, 20. The scale mode is cast without a check, so it must be a value of root::scale_mode.
void RenderQZ::SetBounds(int x0, int y0, int x1, int y1, int scaleMode) {
    if (m_root) m_root->set_display_bounds(x0, y0, x1 - x0, y1 - y0, static_cast<qbswf::root::scale_mode>(scaleMode));
}

void RenderQZ::BeginDisplay() {
    if (m_root) m_root->begin_display();
}

void RenderQZ::EndDisplay() {
    if (m_root) m_root->end_display();
}

// Tracing.

void RenderQZ::TraceHierarchy(qbswf::character* start, int flags, int depth) {
    if (!start) start = GetFlashRoot();
    if (!start) return;
    if (depth == 0) qbswf::log_msg("Hierarchy:\n");
    if ((flags & 1) && (!start->get_visible() || start->get_world_cxform().a_mult == 0)) return;
    if ((flags & 8) && !start->needs_advance()) return;
    const std::string indent(static_cast<std::size_t>(depth) * 3, ' ');
    const char* name = start->get_name().c_str();
    const auto address = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(start));
    if (qbswf::edit_text_character* field = asText(start)) {
        qbswf::log_msg("%s edit: '%s' text='%s' @ 0x%x\n", indent.c_str(), name, field->get_text().c_str(), address);
    } else if (qbswf::sprite_instance* sprite = asSprite(start)) {
        const bool playing = sprite->get_play_state() == qbswf::character::PLAY;
        qbswf::log_msg("%s sprite: '%s' f=%d %s @ 0x%x\n", indent.c_str(), name, sprite->get_current_frame(),
                       playing ? "PLAY" : "STOP", address);
        const qbswf::display_list& children = sprite->get_display_list();
        for (int i = 0; i < children.size(); ++i) TraceHierarchy(children.get_character(i), flags, depth + 1);
    } else {
        qbswf::log_msg("%s ch: '%s' @ 0x%x\n", indent.c_str(), name, address);
    }
}

// Prints to standard output and not to the log, without indentation. The start itself is not
// named, only what lies below it.
void RenderQZ::DBG_TraceContextInformation(qbswf::character* start) {
    qbswf::sprite_instance* sprite = asSprite(start);
    if (!sprite) return;
    const qbswf::display_list& children = sprite->get_display_list();
    for (int i = 0; i < children.size(); ++i) {
        qbswf::character* child = children.get_character(i);
        std::printf("Found child named %s\n", child->get_name().c_str());
        if (asSprite(child)) {
            std::printf("child is a sprite ...\n");
            DBG_TraceContextInformation(child);
        }
    }
}

// Keys.

void RenderQZ::UpdateInput(int keyFlags, int c) {
    constexpr int kUp = 0x01, kDown = 0x02, kLeft = 0x04, kRight = 0x08, kActivate = 0x10;
    if (c < 0 || c >= kControllerCount || keyFlags == 0) return;
    Controller& controller = m_controllers[static_cast<std::size_t>(c)];
    // This reference keeps the character alive while the event is handled, even if a handler moves
    // the focus elsewhere.
    const qbswf::smart_ptr<qbswf::character> focus = controller.focus;
    // While a click is pending the controller takes no further keys, so the focus cannot leave the
    // button during its "clicked" animation.
    if (!focus || controller.clickedPending) return;
    Event key = makeEvent(focus.get_ptr(), KeyInput, c);
    key.keyFlags = keyFlags;
    SendEvent(key);
    if (key.handled) return;

    // Distance across the pressed direction counts ten times, which favours buttons in line with
    // the focus. On pressing right, one at dx 100, dy 20 measures 100² + 200² = 50000 and loses to
    // one at dx 200, dy 0 with 40000. With a horizontal and a vertical key together both weights
    // are 1.
    const float weightX = (keyFlags & (kLeft | kRight)) ? 1.f : 10.f;
    const float weightY = (keyFlags & (kUp | kDown)) ? 1.f : 10.f;
    const qbswf::matrix& from = focus->get_world_matrix();
    std::array<qbswf::character*, 4> nearest{};
    std::array<float, 4> distance{};
    // Copied out of m_found, so that a later search cannot change the list.
    const std::vector<qbswf::character*> candidates = FindCharacters(m_context.get_ptr(), "btn", 3);
    for (qbswf::character* candidate : candidates) {
        if (candidate == focus.get_ptr()) continue;
        const qbswf::matrix& to = candidate->get_world_matrix();
        const float dx = to.m02 - from.m02;
        const float dy = to.m12 - from.m12;
        const float measure = (weightX * dx) * (weightX * dx) + (weightY * dy) * (weightY * dy);
        // In the order up, down, left, right, as in `flags` below; y grows downwards. A button
        // that lies diagonally counts for two sides, and one at the very same place for none.
        const bool sides[4] = {dy<0, dy> 0, dx<0, dx> 0};
        for (std::size_t side = 0; side < 4; ++side) {
            // The comparison is strict, so of two equally distant buttons the one found first
            // stays.
            if (sides[side] && (!nearest[side] || measure < distance[side])) {
                nearest[side] = candidate;
                distance[side] = measure;
            }
        }
    }
    const int flags[4] = {kUp, kDown, kLeft, kRight};
    for (std::size_t side = 0; side < 4; ++side) {
        // The first pressed side that has a button wins: with up and left together, left is tried
        // only if nothing lies above.
        if ((keyFlags & flags[side]) && nearest[side]) {
            SetFocus(nearest[side], c);
            return;
        }
    }
    // Without a listener, or with animations off, the key does nothing here and no click becomes
    // pending.
    if ((keyFlags & kActivate) && m_listener && !has(NoAnimations)) {
        PlayAnim(focus.get_ptr(), "clicked");
        controller.clickedPending = focus;
    }
}

// The older starts.

void RenderQZ::InitializeGlyphTextureCache(int, int) {
    qbswf::log_msg(
        "RenderQZ::InitializeGlyphTextureCache(int width, int height) deprecated. Use "
        "RenderQZ::Initialize(InitializationParameters& parameters) instead.\n");
}

std::unique_ptr<MenuLayer> RenderQZ::Initialize(kelvor::video::IVideoDriver* videoDriver) {
    qbswf::log_msg(
        "RenderQZ::Initialize(qbswf::video_driver* videoDriver) deprecated. Use "
        "RenderQZ::Initialize(InitializationParameters& parameters) instead.\n");
    // After the notice this still works, by passing the driver on with fonts held in memory.
    InitializationParameters parameters;
    parameters.videoDriver = videoDriver;
    parameters.fontsInMemory = true;
    return Initialize(parameters);
}

// Filters and glyphs.

bool RenderQZ::SetColorFilter(qbswf::character* character, int filterIndex, std::uint32_t colour) {
    if (!character) return false;
    // The effect is changed in a local copy and takes hold only when it is handed back with
    // set_effect.
    qbswf::effect effects = character->get_effect();
    if (filterIndex < 0 || filterIndex >= effects.filters.size()) return false;
    qbswf::filter& chosen = effects.filters[filterIndex];
    // Other kinds of filter are left as they are, yet the call still returns true, since the index
    // was valid.
    if (chosen.type == qbswf::filter::DROP_SHADOW || chosen.type == qbswf::filter::GLOW) chosen.color = colour;
    character->set_effect(effects);
    return true;
}

int RenderQZ::PreloadGlyphs(qbswf::player_context* context, const std::uint16_t* codes, int count, const char* fontName,
                            int size, bool bold, bool italic, std::uint8_t glow, std::uint8_t blurX,
                            std::uint8_t blurY) {
    if (!context || !codes || count <= 0 || !fontName) return 0;
    // A temporary face that carries just the name and style to look the glyphs up by; the smart
    // pointer releases it on return.
    const qbswf::smart_ptr<qbswf::font> face = new qbswf::font(nullptr);
    face->set_name(fontName);
    face->set_bold(bold);
    face->set_italic(italic);
    return qbswf::preload_glyph_codes(context, codes, count, face.get_ptr(), size, {glow, blurX, blurY});
}

bool RenderQZ::PreloadGlyphs(qbswf::player_context* context, const char* text, const char* fontName, int size,
                             bool bold, bool italic, std::uint8_t glow, std::uint8_t blurX, std::uint8_t blurY) {
    if (!text || !*text) return false;
    std::vector<std::uint16_t> codes;
    for (const char* cursor = text; *cursor;) {
        const std::uint32_t code = qbswf::decode_next_unicode_character(&cursor);
        if (code == 0) break;
        // Glyph codes are 16 bits wide, so characters beyond 0xFFFF are passed over instead of
        // being cut to some other code.
        if (code <= 0xFFFF) codes.push_back(static_cast<std::uint16_t>(code));
    }
    PreloadGlyphs(context, codes.data(), static_cast<int>(codes.size()), fontName, size, bold, italic, glow, blurX,
                  blurY);
    // True says that there was text to work on, not that glyphs were loaded; the count from the
    // other overload is not passed on.
    return true;
}

namespace {

void preloadBelow(qbswf::character* character) {
    if (!character) return;
    if (qbswf::edit_text_character* field = asText(character)) field->preload_glyphs();
    if (qbswf::sprite_instance* sprite = asSprite(character)) {
        const qbswf::display_list& children = sprite->get_display_list();
        for (int i = 0; i < children.size(); ++i) preloadBelow(children.get_character(i));
    }
}

}  // namespace

bool RenderQZ::PreloadGlyphs(qbswf::character* start) {
    // A null start stands for the whole root movie.
    if (!start && m_root) start = m_root->get_root_movie();
    preloadBelow(start);
    return true;
}

// Textures.

namespace {

/// The movie definitions of the context's players.
template <class Visit>
void forEachMovie(qbswf::player_context* context, Visit visit) {
    if (!context) return;
    for (int i = 0; i < context->players.size(); ++i) {
        qbswf::root* root = context->players[i] ? context->players[i]->get_root() : nullptr;
        qbswf::movie_definition* movie = root ? root->get_movie_definition() : nullptr;
        if (movie) visit(*root, *movie);
    }
}

}  // namespace

// Puts a new picture character in the place of the one at the path. It takes over the name and
// depth, so the same path leads to the picture afterwards, while pointers to the old character no
// longer refer to what is shown. A character without a parent cannot be replaced. With keepBounds
// the picture is stretched to the old bounds.
bool RenderQZ::SetTexture(const char* path, kelvor::video::ITexture* texture, bool keepBounds) {
    qbswf::character* target = Find(path);
    const qbswf::smart_ptr<qbswf::character> parent = target ? target->get_parent() : nullptr;
    qbswf::player* owner = target ? target->get_player() : nullptr;
    if (!texture || !parent || !owner) return false;
    // The parent lets go of the character in the replacement, and this reference keeps it alive
    // until the method is done.
    const qbswf::smart_ptr<qbswf::character> held = target;
    const qbswf::smart_ptr<qbswf::bitmap_info> bitmap =
        qbswf::render::create_bitmap_info_texture(qbswf::render_handler_of(owner), texture);
    if (!bitmap) return false;
    const qbswf::smart_ptr<qbswf::character_def> picture = new qbswf::bitmap_character(owner, bitmap.get_ptr());
    const qbswf::smart_ptr<qbswf::character> instance =
        owner->create_generic_character(picture.get_ptr(), parent.get_ptr(), 0);
    qbswf::matrix placed = target->get_matrix();
    // An empty bitmap is not fitted, as its size is a divisor below.
    const bool fitting = keepBounds && bitmap->get_width() > 0 && bitmap->get_height() > 0;
    if (fitting) {
        // The bound is in the parent's coordinates; the picture fills it in the character's own.
        qbswf::rect bound;
        target->get_bound(&bound);
        qbswf::matrix inverse;
        inverse.set_inverse(placed);
        qbswf::rect local;
        local.enclose_transformed_rect(inverse, bound);
        qbswf::matrix fit;
        // Scale from the bitmap's size in twips to the box: a box 2000 twips wide and a bitmap of
        // 50 pixels, or 1000 twips, give 2.
        fit.m00 = (local.x_max - local.x_min) / (static_cast<float>(bitmap->get_width()) * kTwipsPerPixel);
        fit.m11 = (local.y_max - local.y_min) / (static_cast<float>(bitmap->get_height()) * kTwipsPerPixel);
        fit.m02 = local.x_min;
        fit.m12 = local.y_min;
        placed.concatenate(fit);
    }
    // The picture takes the character's transforms; a placement only lends its matrix, so the fitted one is set
    // afterwards, into the picture's own.
    parent->replace_display_object(instance.get_ptr(), target->get_name(), target->get_depth(),
                                   {.ratio = target->get_ratio(), .clip_depth = target->get_clip_depth()});
    if (fitting) instance->set_matrix(placed);
    return true;
}

// Swaps the texture inside an exported bitmap of the root's definition, so whatever draws from
// that bitmap changes with it, whereas SetTexture replaces a single character.
bool RenderQZ::ReplaceTexture(const char* name, kelvor::video::ITexture* texture) {
    qbswf::movie_definition* movie = m_root ? m_root->get_movie_definition() : nullptr;
    if (!movie || !name || !texture) return false;
    auto* definition = qbswf::cast_to<qbswf::movie_definition_sub>(movie);
    auto* exported =
        definition ? qbswf::cast_to<qbswf::bitmap_character_def>(definition->get_exported_resource(name)) : nullptr;
    qbswf::bitmap_info* bitmap = exported ? exported->get_bitmap_info() : nullptr;
    if (!bitmap) return false;
    bitmap->set_texture(texture);
    return true;
}

// Undoes the layout of the movies' bitmaps but keeps the bitmaps themselves; ForceTexturesToVRAM
// lays them out again.
void RenderQZ::UnloadTextures(qbswf::player_context* context) {
    forEachMovie(context, [](qbswf::root&, qbswf::movie_definition& movie) {
        for (int i = 0; i < movie.get_bitmap_info_count(); ++i) {
            if (qbswf::bitmap_info* bitmap = movie.get_bitmap_info(i)) bitmap->unlayout();
        }
    });
}

void RenderQZ::ForceTexturesToVRAM(bool draw, qbswf::player_context* context) {
    if (!context) return;
    for (qbswf::texture_cache* cache : {context->glyph_texture_cache, context->bitmap_glyph_texture_cache}) {
        if (!cache) continue;
        cache->unlock();
        if (qbswf::bitmap_info* atlas = cache->get_bitmap_info()) atlas->layout();
    }
    qbswf::render_handler* handler = qbswf::render_handler_of(context);
    forEachMovie(context, [draw, handler](qbswf::root& root, qbswf::movie_definition& movie) {
        // Without a render handler the bitmaps are still laid out, only not drawn. The draws have
        // to stand between begin_display and end_display of the same root.
        const bool drawing = draw && handler;
        if (drawing) root.begin_display();
        for (int i = 0; i < movie.get_bitmap_info_count(); ++i) {
            qbswf::bitmap_info* bitmap = movie.get_bitmap_info(i);
            if (!bitmap) continue;
            bitmap->layout();
            // One pixel's worth of it, which is enough to bring the texture in.
            if (drawing)
                handler->draw_bitmap(qbswf::matrix::identity, bitmap, {0, kTwipsPerPixel, 0, kTwipsPerPixel},
                                     {0, 1, 0, 1}, {255, 255, 255, 255});
        }
        if (drawing) root.end_display();
    });
}

void RenderQZ::PreRender() {
    const qbswf::player_context* context = m_player ? m_player->get_context() : nullptr;
    qbswf::filter_engine* filters = context ? context->filters : nullptr;
    if (filters && m_root) filters->run(m_root.get_ptr());
}

// The search index.

namespace {

constexpr std::size_t kLongestFullPath = 255;

// An unnamed character gets no entry and adds nothing to the path, but its children are indexed
// under the nearest named ancestor: "btn" in an unnamed sprite in "menu" becomes "menu.btn".
void indexBelow(RenderQZ::SearchIndex& index, qbswf::character* character, const std::string& parentPath) {
    if (!character) return;
    std::string path = parentPath;
    const std::string name = character->get_name().c_str();
    if (!name.empty()) {
        path = parentPath.empty() ? name : parentPath + "." + name;
        if (path.size() > kLongestFullPath) path.resize(kLongestFullPath);
        index.Add(character, path);
    }
    if (qbswf::sprite_instance* sprite = asSprite(character)) {
        const qbswf::display_list& children = sprite->get_display_list();
        for (int i = 0; i < children.size(); ++i) indexBelow(index, children.get_character(i), path);
    }
}

}  // namespace

// Entries are grouped by the last name of the path. Characters that share a name are kept side by
// side in the order they were added.
void RenderQZ::SearchIndex::Add(qbswf::character* character, std::string fullPath) {
    const std::size_t dot = fullPath.rfind('.');
    std::string name = dot == std::string::npos ? fullPath : fullPath.substr(dot + 1);
    m_entries[std::move(name)].push_back({character, std::move(fullPath)});
}

// Picks the entries that share the path's last name, then takes the first whose full path contains
// all the given names in order. Levels in between may be left out: "menu.btn" finds
// "root.menu.list.btn", with "menu" at 5 and "btn", sought from 9 on, at 15.
qbswf::character* RenderQZ::SearchIndex::Find(const char* path) const {
    if (!path || !*path) return nullptr;
    std::vector<std::string> names;
    for (const char* start = path;;) {
        const char* dot = std::strchr(start, '.');
        names.emplace_back(start, dot ? static_cast<std::size_t>(dot - start) : std::strlen(start));
        if (!dot) break;
        start = dot + 1;
    }
    const auto found = m_entries.find(names.back());
    if (found == m_entries.end()) return nullptr;
    for (const Entry& entry : found->second) {
        std::size_t at = 0;
        bool inOrder = true;
        for (const std::string& name : names) {
            const std::size_t next = entry.fullPath.find(name, at);
            if (next == std::string::npos) {
                inOrder = false;
                break;
            }
            at = next + name.size();
        }
        if (inOrder) return entry.character;
    }
    return nullptr;
}

// Rebuilt from the whole context on each call, so it matches the present tree but costs a full
// walk. For several lookups in a row, keep the reference and call Find on it.
RenderQZ::SearchIndex& RenderQZ::GetSearchIndex() {
    m_searchIndex.Clear();
    indexBelow(m_searchIndex, m_context.get_ptr(), {});
    return m_searchIndex;
}
