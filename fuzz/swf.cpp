// SWF movies with their byte code, played and drawn as the menus do: one engine render handler on a real context for
// the whole process, so that what one movie leaves in it meets the next, with the game's hooks for textures, native
// functions and clips that take touches. Each movie is loaded, advanced and displayed frame by frame while the pointer
// moves over it, presses and lets go and keys go down and up, and the clip under the pointer is called back by the
// name of what happened to it, as the menus call theirs; then it is sent back to its start, unloaded, and loaded once
// more into a fresh player that draws a frame. What the pointer and the keys do comes from the bytes that follow the
// length that an uncompressed movie gives itself, four bytes a frame; a movie without them gets a fixed round.
#include "DataFolder.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/texture/CTextureManager.h"
#include "qbswf/base/host_hooks.h"
#include "qbswf/base/log.h"
#include "qbswf/render/render_handler_kelvor.h"
#include "qbswf/script/as_environment.h"
#include "qbswf/script/builtin_methods.h"
#include "qbswf/script/call_method.h"
#include "qbswf/swf/tag_loaders.h"
#include "qbswf/text/bitmap_font.h"
#include "qbswf/text/glyph_provider.h"
#include "qbswf/timeline/character.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/player_context.h"
#include "qbswf/timeline/root.h"
#include "qbswf/timeline/sprite_instance.h"
#include "support/GlDevice.h"
#include "support/SampleEffects.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

namespace {

constexpr int kWidth = 64, kHeight = 48;
constexpr int kFrames = 8;
/// At most this many frames are driven by the input's own events.
constexpr size_t kMostFrames = 16;
/// A TrueType font of the system, for the text fields of the movies.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

const uint8_t* s_data = nullptr;
size_t s_size = 0;

struct Drawing {
    support::GlDevice device{{kWidth, kHeight}};
    std::unique_ptr<qbswf::render_handler_kelvor> handler;
    std::unique_ptr<qbswf::glyph_provider> glyphs;
    std::unique_ptr<qbswf::default_bitmap_glyph_provider> bitmapGlyphs;
    qbswf::player_context context;
};
Drawing* s_drawing = nullptr;

/// The font that a movie names "Pixel" is a bitmap font; every other is the TrueType one.
bool fontInDataFolder(const char* name, bool, bool, char* out, int length) {
    const bool bitmap = std::string_view(name) == "Pixel";
    std::snprintf(out, static_cast<size_t>(length), "%s",
                  bitmap ? (s_drawing->device.data / "pixel.fnt").c_str() : "menu.ttf");
    return true;
}

/// A bitmap font of the glyphs "A" to "C", laid out by hand: all its integers big-endian, 12 bytes not read, the glyph
/// count, the cell's width and height, the baseline, the size, an extra advance and the first code; the offsets of the
/// glyphs and the end; then each glyph's left and right edges and its cell in runs of RGBA pixels.
std::vector<uint8_t> pixelFont() {
    constexpr uint32_t kCell = 4;
    std::vector<uint8_t> file(12, 0);
    const auto u32 = [&](uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<uint8_t>(value >> shift));
    };
    for (const uint32_t field : {3u, kCell, kCell, 3u, 8u, 1u, uint32_t{'A'}}) u32(field);
    const std::vector<std::vector<uint8_t>> glyphs = {
        // A: the whole cell in one repeated white pixel.
        {0, 0, 0, 3, 0x80 | 15, 255, 255, 255, 255},
        // B: four pixels given one by one, then a run of twelve clear ones.
        {0, 1, 0, 2, 3, 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 128, 0x80 | 11, 0, 0, 0, 0},
        // C: a record that ends early, which leaves the rest clear.
        {0, 0, 0, 1, 0x80 | 3, 10, 20, 30, 255}};
    uint32_t at = static_cast<uint32_t>(file.size()) + 4 * (glyphs.size() + 1);
    for (const auto& glyph : glyphs) {
        u32(at);
        at += static_cast<uint32_t>(glyph.size());
    }
    u32(at);
    for (const auto& glyph : glyphs) file.insert(file.end(), glyph.begin(), glyph.end());
    return file;
}

void draw(qbswf::root& movie) {
    s_drawing->device.beginFrame();
    movie.display();
    s_drawing->device.endFrame();
}

/// What the pointer and the keys do before each frame: where the pointer is, in pixels, whether it is pressed, and
/// a key that goes down (or up, when negative); then what the menus switch for the frame: the pictures drawn as wire
/// frames, and a drawing of their own over the clip under the pointer. Enter, the arrows, a letter, backspace and
/// delete, as the menus send them.
struct Input {
    int x, y, buttons, key;
    bool wireFrame = false, drawnOver = false;
};
constexpr Input kInputs[kFrames] = {{8, 8, 0, 13},          {10, 10, 1, -13}, {40, 30, 1, 37},
                                    {60, 44, 0, -37, true}, {20, 20, 0, 65},  {20, 20, 1, 8, false, true},
                                    {30, 10, 0, 46},        {30, 10, 0, -39}};

/// The events of the bytes past the movie's own length: x and y as shares of the stage, the pressed buttons and the
/// switches, and a key whose top bit says that it goes up. Without such bytes, the fixed round.
std::vector<Input> inputsOf(const uint8_t* data, size_t size) {
    std::vector<Input> inputs;
    if (size >= 8 && data[0] == 'F') {
        const uint32_t length = data[4] | data[5] << 8 | data[6] << 16 | static_cast<uint32_t>(data[7]) << 24;
        for (size_t at = std::max<size_t>(length, 8); at + 4 <= size && inputs.size() < kMostFrames; at += 4) {
            const int key = data[at + 3] & 0x7F;
            inputs.push_back({data[at] * kWidth / 256, data[at + 1] * kHeight / 256, data[at + 2] & 3,
                              data[at + 3] & 0x80 ? -key : key, (data[at + 2] & 4) != 0, (data[at + 2] & 8) != 0});
        }
    }
    if (inputs.empty()) inputs.assign(std::begin(kInputs), std::end(kInputs));
    return inputs;
}

/// The game's rule: a clip takes touches when its name holds "btn" or it has a mouse handler, and it is enabled.
bool takesTouches(qbswf::character* clip) {
    if (!clip) return false;
    auto* sprite = clip->is(qbswf::AS_SPRITE) ? static_cast<qbswf::sprite_instance*>(clip) : nullptr;
    if (std::strstr(clip->get_name().c_str(), "btn")) return !sprite || sprite->is_enabled();
    return clip->has_mouse_handler() && (!sprite || sprite->is_enabled());
}

/// The language of the game's options, which the menus ask for by this native function.
void languageIndex(const qbswf::fn_call& call) {
    call.result->set_int(call.arg_count > 0 ? static_cast<int>(call.arg(0).to_number()) : 0);
}

/// The game looks the images that movies name up in its texture manager, which loads them from the data folder.
kelvor::video::ITexture* textureNamed(const char* name, int, int) {
    if (!name) return nullptr;
    return s_drawing->device.driver().getTextureManager()->getTexture(name).get();
}

/// Calls the function of the clip under the pointer that the menus call for what happened to it, with the clip as
/// `this`, from its own timeline, as the menus do.
void callBack(qbswf::character* clip, const char* function, int buttons) {
    if (!clip || !takesTouches(clip)) return;
    qbswf::character* home = clip->is(qbswf::AS_SPRITE) ? clip : clip->get_parent();
    if (!home || !home->is(qbswf::AS_SPRITE)) return;
    const qbswf::smart_ptr<qbswf::character> keep = clip;
    const qbswf::as_value arguments[] = {qbswf::as_value(buttons), qbswf::as_value("pointer")};
    qbswf::call_method(static_cast<qbswf::sprite_instance*>(home)->get_environment(), clip, function, arguments,
                       std::min(buttons, 2));
}

/// What the game draws over a clip, as its menus draw a model in one: here only the begin and end of such a drawing.
void drawOver(qbswf::render_state&, void* frames) {
    ++*static_cast<int*>(frames);
}
int s_drawnOver = 0;

/// A change of language, which the menus tell every clip of the movie by calling its "onChangeLanguage".
void tellLanguage(qbswf::character* clip, const qbswf::as_value& name, int depth = 0) {
    if (!clip || !clip->is(qbswf::AS_SPRITE) || depth > 64) return;
    auto* sprite = static_cast<qbswf::sprite_instance*>(clip);
    const qbswf::smart_ptr<qbswf::character> keep = clip;
    sprite->call_method("onChangeLanguage", &name, 1);
    const qbswf::display_list& children = sprite->get_display_list();
    for (int i = 0; i < children.size(); ++i) tellLanguage(children.get_character(i), name, depth + 1);
}

void send(qbswf::player& player, qbswf::root& movie, const Input& input, const Input& before) {
    movie.notify_mouse_state(input.x, input.y, input.buttons);
    // What the pointer is over, and whether it is pressed, turn into the buttons' and clips' mouse events.
    qbswf::mouse_button_state& state = movie.get_mouse_button_state();
    qbswf::character* clip = movie.get_root_movie();
    const qbswf::smart_ptr<qbswf::character> hit =
        clip ? clip->get_topmost_mouse_entity(static_cast<float>(input.x * 20), static_cast<float>(input.y * 20))
             : nullptr;
    state.topmost_entity = hit;
    state.button_down = input.buttons != 0;
    movie.generate_mouse_button_events(&state);
    const auto key = static_cast<qbswf::key::code>(input.key < 0 ? -input.key : input.key);
    player.notify_key_object(key, input.key > 0);
    player.notify_key_event(key, input.key > 0);
    s_drawing->handler->set_wire_frame(input.wireFrame);
    if (input.drawnOver && hit) hit->set_display_callback(drawOver, &s_drawnOver);
    if (input.buttons && !before.buttons)
        callBack(hit.get_ptr(), "onPress", input.buttons);
    else if (!input.buttons && before.buttons)
        callBack(hit.get_ptr(), "onRelease", 0);
    else if (input.x != before.x || input.y != before.y)
        callBack(hit.get_ptr(), input.buttons ? "onDragOver" : "on_focus_in", input.buttons);
}

/// A picture of 2 x 2 pixels for the texture manager, in an uncompressed TGA file.
std::vector<uint8_t> picture() {
    std::vector<uint8_t> file = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 32, 8};
    for (const uint8_t pixel : {0x20, 0x80, 0xE0, 0xFF}) file.insert(file.end(), {pixel, 0x40, 0xFF, 0xFF});
    return file;
}

/// The input itself, whatever the name.
std::unique_ptr<qbswf::qb_file> openInput(const char*) {
    return std::make_unique<qbswf::qb_file>(qbswf::qb_file::memory_buffer, static_cast<int>(s_size), s_data);
}

/// A file of the data folder, through the player's own file hooks, as the menus' opener does. Only names within the
/// folder: what a movie names elsewhere on this machine (a device that never ends, say) is no input of the fuzzer's.
std::unique_ptr<qbswf::qb_file> openByPath(const char* path) {
    const std::string_view name = path ? path : "";
    if (name.empty() || name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos)
        return nullptr;
    return std::make_unique<qbswf::qb_file>((s_drawing->device.data / name).c_str(), "rb");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qbswf::register_log_callback([](bool, const char*) {});
    qbswf::ensure_loaders_registered();
    qbswf::standard_method_map_init();

    // Kept to the end of the process, as the menus keep theirs.
    s_drawing = new Drawing;
    removeAtExit(s_drawing->device.data.path());
    support::installSampleEffects(s_drawing->device.data.path(), "qbswf_effects");
    std::error_code ignored;
    std::filesystem::copy_file(kFontFile, s_drawing->device.data / "menu.ttf", ignored);
    const std::vector<uint8_t> pixels = pixelFont();
    writeFile((s_drawing->device.data / "pixel.fnt").string(), pixels.data(), pixels.size());
    qbswf::s_host_hooks.font_file = fontInDataFolder;
    // Packed mode, as the game runs: the player opens its files through the engine's file system.
    qbswf::s_host_hooks.packed_data = [] { return true; };
    qbswf::s_host_hooks.sprite_can_handle_mouse_event_callback = takesTouches;
    qbswf::register_as_native_function("NativeGetLangIndex", languageIndex);
    qbswf::register_texture_loader_callback(textureNamed);
    const std::vector<uint8_t> tga = picture();
    for (const char* name : {"picture.tga", "box", "inner.jpg"})
        writeFile((s_drawing->device.data / name).string(), tga.data(), tga.size());
    s_drawing->handler = std::make_unique<qbswf::render_handler_kelvor>(&s_drawing->device.driver());
    // As the menu layer starts its renderer: opened, and drawing with antialiasing.
    s_drawing->handler->open();
    s_drawing->handler->set_antialiased(true);
    s_drawing->glyphs = std::make_unique<qbswf::glyph_provider>(s_drawing->handler.get(), 256, 256, true, 1.0f);
    qbswf::player_context& context = s_drawing->context;
    context.video_driver = &s_drawing->device.driver();
    context.renderer = s_drawing->handler.get();
    context.freetype = s_drawing->glyphs.get();
    context.glyph_texture_cache = s_drawing->glyphs->get_glyph_cache();
    s_drawing->bitmapGlyphs =
        std::make_unique<qbswf::default_bitmap_glyph_provider>(s_drawing->handler.get(), 128, 128, true);
    context.bitmap = s_drawing->bitmapGlyphs.get();
    context.bitmap_glyph_texture_cache = s_drawing->bitmapGlyphs->get_glyph_cache();
    context.file_opener = openInput;
    context.fscommand_handler = [](qbswf::character*, const char*, const char*) {};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    s_data = data;
    s_size = size;
    {
        const qbswf::smart_ptr<qbswf::player> player = new qbswf::player(&s_drawing->context);
        const qbswf::smart_ptr<qbswf::root> root = player->load_file("fuzz.swf");
        if (!root) return 0;
        root->set_display_viewport(0, 0, kWidth, kHeight);
        Input before{};
        for (const Input& input : inputsOf(data, size)) {
            send(*player, *root, input, before);
            before = input;
            root->advance(1.0f / 30);
            draw(*root);
        }
        tellLanguage(root->get_root_movie(), qbswf::as_value("english"));
        root->goto_frame(0);
        draw(*root);
        s_drawing->handler->set_wire_frame(false);
    }
    // The screen entered again after its movie was freed, its file opened by its path as the menus open theirs, with
    // the menus' caching of drawn text on: the second frame draws what the first recorded.
    writeFile((s_drawing->device.data / "fuzz.swf").string(), data, size);
    s_drawing->context.file_opener = openByPath;
    {
        const qbswf::smart_ptr<qbswf::player> player = new qbswf::player(&s_drawing->context);
        player->set_render_caching(true);
        if (const qbswf::smart_ptr<qbswf::root> root = player->load_file("fuzz.swf")) {
            root->set_display_viewport(0, 0, kWidth, kHeight);
            draw(*root);
            draw(*root);
        }
    }
    s_drawing->context.file_opener = openInput;
    return 0;
}
