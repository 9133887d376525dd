#pragma once

#include "kelvor/video/driver/IVideoDriver.h"
#include "qbswf/render/render_handler_kelvor.h"
#include "qbswf/support/FlashFixture.h"
#include "qbswf/text/glyph_provider.h"
#include "support/GlDevice.h"

#include <functional>
#include <memory>

namespace support {

/// The font that the tests draw letters with, a file of the system.
inline constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

/// The engine render handler on a 64 x 48 screen that really draws, with the player's effect file of the sample in the
/// data folder; one movie pixel is one screen pixel.
class RenderFixture : public FlashFixture {
protected:
    static constexpr int kWidth = 64, kHeight = 48;

    RenderFixture() : RenderFixture(kWidth, kHeight) {}
    RenderFixture(int width, int height);
    ~RenderFixture() override;

    /// Runs `draw` inside a Flash frame over the whole screen, on a background of `background`, and returns the screen.
    Picture frame(const std::function<void()>& draw, kelvor::video::SColor background = {0, 0, 0},
                  std::string_view name = {});
    /// A rectangle in pixels, as a strip of twips.
    void fillRect(float x0, float y0, float x1, float y1);

    /// That font as the menus' font in the data folder, where the host's hook finds it.
    void putMenuFont();
    /// A glyph provider whose atlas is `atlasSize` pixels square, as the player's text draws through.
    void useGlyphs(int atlasSize = 256);

    int width, height;
    GlDevice device;
    std::unique_ptr<qbswf::render_handler_kelvor> handler;
    std::unique_ptr<qbswf::glyph_provider> provider;
};

}  // namespace support
