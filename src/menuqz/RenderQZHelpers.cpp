#include "menuqz/RenderQZ.h"

#include "qbswf/swf/color.h"
#include "qbswf/text/edit_text.h"
#include "qbswf/text/glyph_provider.h"
#include "qbswf/text/texture_cache.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/player_context.h"
#include "qbswf/timeline/root.h"
#include "qbswf/timeline/sprite_instance.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

// The helpers by which the game finds and changes what its movies show.

namespace {

constexpr float kTwipsPerPixel = 20;

qbswf::sprite_instance* asSprite(qbswf::character* character) {
    return qbswf::cast_to<qbswf::sprite_instance>(character);
}

qbswf::edit_text_character* asText(qbswf::character* character) {
    return qbswf::cast_to<qbswf::edit_text_character>(character);
}

/// A printf text of any length.
std::string formatted(const char* format, va_list arguments) {
    va_list copy;
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, arguments);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

float finiteOrZero(float value) {
    return std::isfinite(value) ? value : 0;
}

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

const char* RenderQZ::GetText(qbswf::character* character) const {
    qbswf::edit_text_character* field = asText(character);
    return field ? field->get_text().c_str() : nullptr;
}

bool RenderQZ::GotoFrame(qbswf::character* character, int frame, bool play) {
    qbswf::sprite_instance* sprite = asSprite(character);
    if (!sprite) return false;
    sprite->goto_frame(frame);
    sprite->set_play_state(play ? qbswf::character::PLAY : qbswf::character::STOP);
    return true;
}

bool RenderQZ::GotoFrame(qbswf::character* character, const char* label, bool play) {
    qbswf::sprite_instance* sprite = asSprite(character);
    if (!sprite || !label || sprite->get_frameid_from_label(label) < 0) return false;
    sprite->goto_labeled_frame(label);
    sprite->set_play_state(play ? qbswf::character::PLAY : qbswf::character::STOP);
    return true;
}

int RenderQZ::GetFrameCount(qbswf::character* character) {
    qbswf::sprite_instance* sprite = asSprite(character);
    return sprite ? sprite->get_frame_count() : 0;
}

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

bool RenderQZ::SetEnabled(qbswf::character* character, bool enabled) {
    qbswf::sprite_instance* sprite = asSprite(character);
    if (!sprite) return false;
    if (sprite->get_enabled() != enabled && !has(NoAnimations)) {
        if (enabled) {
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
    if (!character || controller < 0 || controller >= kControllerCount) return false;
    GetController(controller).cursorSprite = character;
    return true;
}

float RenderQZ::GetAlpha(qbswf::character* character) {
    return character ? character->get_cxform().a_mult : 0;
}

bool RenderQZ::SetAlpha(const char* path, float alpha) {
    qbswf::character* character = Find(path);
    if (!character) return false;
    qbswf::cxform transform;
    transform.a_mult = finiteOrZero(alpha);
    character->set_cxform(transform);
    return true;
}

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

bool RenderQZ::SetPosition(qbswf::character* character, float x, float y) {
    if (!character) return false;
    const qbswf::matrix& old = character->get_matrix();
    qbswf::matrix placed;
    placed.set_scale_rotation(old.get_x_scale(), old.get_y_scale(), old.get_rotation());
    placed.set_translation(finiteOrZero(x) * kTwipsPerPixel, finiteOrZero(y) * kTwipsPerPixel);
    character->set_matrix(placed);
    return true;
}

qbswf::point RenderQZ::GetLocalPosition(qbswf::character* character, float x, float y) {
    if (!character) return {};
    return character->get_world_matrix().transform_by_inverse({x * kTwipsPerPixel, y * kTwipsPerPixel});
}

void RenderQZ::collect(qbswf::character* character, const char* filter, int flags) {
    if (!character) return;
    if ((flags & SkipInvisible) && !character->get_visible()) return;
    qbswf::sprite_instance* sprite = asSprite(character);
    if ((flags & SkipDisabled) && sprite && !sprite->get_enabled()) return;
    const char* name = character->get_name().c_str();
    const bool named = *name != '\0';
    if ((named || !(flags & SkipUnnamed)) && (!filter || std::strstr(name, filter))) m_found.push_back(character);
    if (!sprite) return;
    const qbswf::display_list& children = sprite->get_display_list();
    for (int i = 0; i < children.size(); ++i) collect(children.get_character(i), filter, flags);
}

const std::vector<qbswf::character*>& RenderQZ::FindCharacters(qbswf::character* start, const char* filter, int flags) {
    m_found.clear();
    collect(start, filter, flags);
    return m_found;
}

void RenderQZ::ClearFonts(qbswf::player_context* context) {
    if (!context) context = GetDefaultContext();
    if (!context) return;
    for (int i = 0; i < context->players.size(); ++i) {
        qbswf::root* root = context->players[i] ? context->players[i]->get_root() : nullptr;
        if (root) emptyTexts(root->get_root_movie());
    }
    if (context->freetype) context->freetype->clear_faces();
    ClearGlyphTextureCaches(context);
}

void RenderQZ::ClearGlyphTextureCaches(qbswf::player_context* context) {
    if (!context) context = GetDefaultContext();
    if (!context) return;
    if (context->glyph_texture_cache) context->glyph_texture_cache->reset();
    if (context->bitmap_glyph_texture_cache) context->bitmap_glyph_texture_cache->reset();
}
