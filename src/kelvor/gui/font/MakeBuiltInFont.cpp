// Turns the drawn glyphs of the built-in font into the image that the font loads: a 128 by 128 Windows bitmap with
// four bits a pixel, in which marker pixels frame each glyph, written out as a C++ array.
//
// Usage: MakeBuiltInFont <glyph text> <output .cpp>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The side must stay even, because encodeBitmap packs two pixels into a byte. 128 pixels make 64
// bytes a row, a multiple of four, so the rows need none of the padding that the bitmap format
// otherwise asks for.
constexpr int ImageSide = 128;
constexpr int GlyphHeight = 10;
constexpr int BandHeight = GlyphHeight + 1;  // the lower-right markers lie just below each glyph
constexpr int FirstCharacter = 32;
constexpr int GlyphCount = 247;
constexpr int HeaderSize = 14 + 40;
constexpr int PaletteSize = 5;
// 54 header bytes and 5 palette entries of 4 bytes put the first pixel at byte 74; 8192 pixel
// bytes follow, so the file has 8266.
constexpr int PixelOffset = HeaderSize + PaletteSize * 4;
constexpr int PixelBytes = ImageSide * ImageSide / 2;

// The values index Palette and go into the file unchanged as four-bit pixels, so their order must
// match the palette's.
enum Colour : std::uint8_t { Black = 0, LowerRight = 1, Background = 2, UpperLeft = 3, Ink = 4 };
constexpr std::array<std::array<std::uint8_t, 3>, PaletteSize> Palette = {
    {{0, 0, 0}, {255, 0, 0}, {24, 255, 0}, {255, 255, 0}, {255, 255, 255}}};

struct Glyph {
    int code = 0;
    std::vector<std::string> rows;
};

[[noreturn]] void fail(const std::string& message) {
    std::cerr << "MakeBuiltInFont: " << message << '\n';
    std::exit(1);
}

// Blank lines and lines starting with '#' are skipped between glyphs only: inside a glyph such a
// line is a row of pixels or an error.
std::vector<Glyph> readGlyphs(const char* path) {
    std::ifstream in(path);
    if (!in) fail(std::string("cannot read ") + path);
    std::vector<Glyph> glyphs;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string keyword;
        Glyph glyph;
        if (!(words >> keyword >> glyph.code) || keyword != "glyph") fail("expected a glyph line: " + line);
        for (int row = 0; row < GlyphHeight; ++row) {
            if (!std::getline(in, line)) fail("glyph " + std::to_string(glyph.code) + " is cut short");
            if (line.find_first_not_of(".#") != std::string::npos) fail("stray character in glyph " + line);
            if (!glyph.rows.empty() && line.size() != glyph.rows[0].size())
                fail("rows of glyph " + std::to_string(glyph.code) + " differ in width");
            glyph.rows.push_back(line);
        }
        // Must precede the marker test, which reads the first character of the first row.
        if (glyph.rows[0].empty()) fail("glyph " + std::to_string(glyph.code) + " has no width");
        // drawImage puts the upper-left marker on this pixel, so ink there would be lost.
        if (glyph.rows[0][0] != '.') fail("glyph " + std::to_string(glyph.code) + " inks its marker pixel");
        if (glyph.code != FirstCharacter + static_cast<int>(glyphs.size()))
            fail("glyph " + std::to_string(glyph.code) + " is out of order");
        glyphs.push_back(glyph);
    }
    if (glyphs.size() != GlyphCount) fail("expected " + std::to_string(GlyphCount) + " glyphs");
    return glyphs;
}

std::vector<std::uint8_t> drawImage(const std::vector<Glyph>& glyphs) {
    std::vector<std::uint8_t> pixels(ImageSide * ImageSide, Background);
    const auto at = [&](int x, int y) -> std::uint8_t& { return pixels[static_cast<std::size_t>(y * ImageSide + x)]; };
    int x = 0;
    int y = 0;
    for (const Glyph& glyph : glyphs) {
        const int width = static_cast<int>(glyph.rows[0].size());
        // The lower-right marker takes the column after the glyph, so that column must exist too:
        // a glyph 6 wide fits at x = 121, with its marker in column 127, but at x = 122 it moves
        // to the next band.
        if (x + width >= ImageSide) {
            x = 0;
            y += BandHeight;
        }
        // Bands start at 0, 11 and so on up to 110; the next one, at 121, would put its markers in
        // row 131.
        if (y + GlyphHeight >= ImageSide) fail("the glyphs do not fit the image");
        for (int row = 0; row < GlyphHeight; ++row)
            for (int column = 0; column < width; ++column)
                if (glyph.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] == '#')
                    at(x + column, y + row) = Ink;
        at(x, y) = UpperLeft;
        at(x + width, y + GlyphHeight) = LowerRight;
        x += width;
    }
    // The first three pixels tell the reader the colours of the markers and of the background.
    if (glyphs[0].rows[0].size() < 3) fail("the first glyph must be at least three pixels wide");
    // Set after the glyphs are drawn, so that no ink covers them; pixel 0 already holds the first
    // glyph's upper-left marker. With a first glyph 2 wide, column 2 would be the second glyph's
    // marker, hence the width test.
    at(1, 0) = LowerRight;
    at(2, 0) = Background;
    return pixels;
}

// Low byte first, as bitmap files require: 0x1234 becomes 0x34, 0x12.
void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

std::vector<std::uint8_t> encodeBitmap(const std::vector<std::uint8_t>& pixels) {
    std::vector<std::uint8_t> file;
    file.push_back('B');
    file.push_back('M');
    put32(file, PixelOffset + PixelBytes);
    put32(file, 0);
    put32(file, PixelOffset);
    put32(file, 40);
    put32(file, ImageSide);
    put32(file, ImageSide);  // positive: the bottom row comes first
    put16(file, 1);
    put16(file, 4);
    put32(file, 0);
    put32(file, PixelBytes);
    put32(file, 0);
    put32(file, 0);
    // The stated colour count keeps the palette at 5 entries; a count of 0 would mean 16 at four
    // bits a pixel, and PixelOffset would no longer fit.
    put32(file, PaletteSize);
    put32(file, PaletteSize);
    for (const auto& [r, g, b] : Palette) {
        file.push_back(b);
        file.push_back(g);
        file.push_back(r);
        file.push_back(0);
    }
    for (int y = ImageSide - 1; y >= 0; --y)
        for (int x = 0; x < ImageSide; x += 2) {
            const std::size_t i = static_cast<std::size_t>(y * ImageSide + x);
            // The left pixel takes the high half of the byte: Ink followed by Background gives
            // 0x42.
            file.push_back(static_cast<std::uint8_t>(pixels[i] << 4 | pixels[i + 1]));
        }
    return file;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) fail("usage: MakeBuiltInFont <glyph text> <output .cpp>");
    // Runs to the end before the output is opened, so a bad glyph text leaves an earlier output as
    // it was.
    const std::vector<std::uint8_t> file = encodeBitmap(drawImage(readGlyphs(argv[1])));
    std::ofstream out(argv[2]);
    out << "// Made at build time from BuiltInFont.txt.\n#include \"kelvor/gui/font/BuiltInFont.h\"\n\n"
           "namespace kelvor::gui {\n\nconst std::uint8_t BuiltInFontData[BuiltInFontDataSize] = {";
    for (std::size_t i = 0; i < file.size(); ++i) out << (i % 16 == 0 ? "\n    " : " ") << int{file[i]} << ',';
    out << "\n};\n\n}  // namespace kelvor::gui\n";
    if (!out) fail(std::string("cannot write ") + argv[2]);
    return 0;
}
