/*
 * Brings up a render handler on a drawing device and wires it into the player's context, then
 * takes it down with users released before what they use. A test hands frame() a callback, which
 * runs between the begin and end calls of both device and handler, so fillRect belongs inside it.
 */
#include "RenderFixture.h"

#include "qbswf/base/host_hooks.h"
#include "support/SampleEffects.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace support {

RenderFixture::RenderFixture(int w, int h) : width(w), height(h), device({w, h}) {
    std::string error;
    EXPECT_TRUE(installSampleEffects(device.data.path(), "qbswf_effects", &error)) << error;
    handler = std::make_unique<qbswf::render_handler_kelvor>(&device.driver());
    context.renderer = handler.get();
}

namespace {

bool menuFontInDataFolder(const char*, bool, bool, char* out, int length) {
    std::snprintf(out, static_cast<size_t>(length), "%s", "menu.ttf");
    return true;
}

}  // namespace

RenderFixture::~RenderFixture() {
    // The movie goes first, then the context's glyph pointers, then the provider, which was built
    // on the handler's pointer, and the handler last.
    root = nullptr;
    player = nullptr;
    context.freetype = nullptr;
    context.glyph_texture_cache = nullptr;
    provider.reset();
    if (qbswf::s_host_hooks.font_file == menuFontInDataFolder) qbswf::s_host_hooks.font_file = nullptr;
    context.renderer = nullptr;
    handler.reset();
}

Picture RenderFixture::frame(const std::function<void()>& draw, kelvor::video::SColor background,
                             std::string_view name) {
    device.beginFrame(background);
    // The second rectangle is in twips, 20 to a pixel: a width of 64 spans 1280.
    handler->begin_display({}, 0, 0, width, height, 0, width * 20.0f, 0, height * 20.0f);
    draw();
    handler->end_display();
    return device.endFrame(name);
}

void RenderFixture::putMenuFont() {
    // Throws if the file is already there, so call this once per test.
    std::filesystem::copy_file(kFontFile, device.data / "menu.ttf");
    qbswf::s_host_hooks.font_file = menuFontInDataFolder;
}

void RenderFixture::useGlyphs(int atlasSize) {
    context.freetype = nullptr;
    context.glyph_texture_cache = nullptr;
    provider = std::make_unique<qbswf::glyph_provider>(handler.get(), atlasSize, atlasSize, true, 1.0f);
    context.freetype = provider.get();
    context.glyph_texture_cache = provider->get_glyph_cache();
}

void RenderFixture::fillRect(float x0, float y0, float x1, float y1) {
    const float strip[] = {x0 * 20, y0 * 20, x1 * 20, y0 * 20, x0 * 20, y1 * 20, x1 * 20, y1 * 20};
    handler->draw_mesh_strip(strip, 4);
}

}  // namespace support
