// GUI description files: loaded into the environment, drawn for a few frames while the player's input goes to the
// widgets, saved, loaded again and drawn again. The menus' text is drawn in a TrueType font, as the game's is; the
// same input is also read as a bitmap font's description, as the environment opens a font file.
#include "DataFolder.h"
#include "Descriptions.h"
#include "kelvor/gui/IGUISkin.h"
#include "kelvor/video/image/CImage.h"
#include "kelvor/video/image/IImageWriter.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

using namespace kelvor;

namespace {

/// A TrueType font of the system, in the data folder.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct GuiFiles {
    bool load(IDevice& engine, io::CMemoryReadFile& file) const {
        gui::IGUIEnvironment& gui = *engine.getGUIEnvironment();
        if (gui::IGUIFont* font = gui.getTTFont("menu.ttf", 12)) gui.getSkin()->setFont(font);
        (void)gui.getFont("fuzz-font.xml");
        return gui.loadGUI(&file, nullptr);
    }
    void save(IDevice& engine, io::CMemoryWriteFile& file) const {
        engine.getGUIEnvironment()->saveGUI(&file, nullptr);
    }
    void clear(IDevice& engine) const { engine.getGUIEnvironment()->clear(); }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::error_code ignored;
    std::filesystem::copy_file(kFontFile, fuzzDataFolder() + "menu.ttf", ignored);
    // The texture that a bitmap font's description may name.
    video::CImage glyphs(video::E_PIXEL_FORMAT::R8G8B8A8, {16, 16});
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) glyphs.setPixel(x, y, video::SColor((x ^ y) & 1 ? 255 : 0, 255, 255, 255));
    }
    io::CMemoryWriteFile png;
    if (video::createImageWriterPNG()->writeImage(&png, &glyphs, 0)) {
        writeDataFile("font.png", reinterpret_cast<const uint8_t*>(png.getBuffer()),
                      static_cast<size_t>(png.getBufferSize()));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeDataFile("fuzz-font.xml", data, size);
    return descriptions::loadDrawSaveAndLoadAgain(data, size, "fuzz.xml", GuiFiles{});
}
