// fuzz_seeds OUTPUT: writes the seeds that the engine's and the tools' writers make, one folder per fuzzer. The
// sample's data files and the other encodings of the sounds are added by corpora.sh.
#include "DataSeeds.h"
#include "DescriptionSeeds.h"
#include "Descriptions.h"
#include "FontSeeds.h"
#include "GuiSeeds.h"
#include "ImageSeeds.h"
#include "MovieSeeds.h"
#include "MusicSeeds.h"
#include "PlayerFileSeeds.h"
#include "SceneSeeds.h"
#include "game/save/SaveFile.h"
#include "kelvor/io/CMemoryWriteFile.h"
#include "kelvor/io/archive/CZipWriter.h"
#include "kelvor/res/FileHeader.h"
#include "kelvor/video/image/CImage.h"
#include "kelvor/video/image/IImageWriter.h"
#include "qbswf/support/SwfByHand.h"
#include "tools/pack/PackWriter.h"
#include "tools/synth/Synthesizer.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace kelvor;

namespace {

std::filesystem::path s_output;
bool s_ok = true;

void save(const std::string& fuzzer, const std::string& name, std::string_view bytes) {
    std::filesystem::create_directories(s_output / fuzzer);
    std::ofstream file(s_output / fuzzer / name, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    s_ok = s_ok && file.good();
}

std::string textOf(const io::CMemoryWriteFile& file) {
    return {reinterpret_cast<const char*>(file.getBuffer()), static_cast<size_t>(file.getBufferSize())};
}

std::string textOf(std::span<const std::byte> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::span<const std::byte> bytesOf(std::string_view text) {
    return std::as_bytes(std::span(text));
}

/// A zip archive laid out by hand whose two stored members have their sizes in data descriptors (one signed, one
/// not) and in the central directory. The first member holds, in its own data, a descriptor of the bytes before it,
/// checksum and all, followed by a local header's signature.
std::string streamedZip() {
    const auto field = [](std::string& out, uint32_t value, int bytes) {
        for (int shift = 0; shift < 8 * bytes; shift += 8) out += static_cast<char>(value >> shift);
    };
    const auto crcOf = [](std::string_view data) {
        return static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    };
    const std::string head = "the first bytes";
    std::string inner = head;
    field(inner, crcOf(head), 4);
    field(inner, static_cast<uint32_t>(head.size()), 4);
    field(inner, static_cast<uint32_t>(head.size()), 4);
    inner += "PK\3\4 and what follows them";
    const std::pair<std::string, std::string> members[] = {{"inner", inner}, {"next", "the member after it"}};
    std::string local, central;
    for (std::size_t i = 0; i < std::size(members); ++i) {
        const std::string& name = members[i].first;
        const std::string& data = members[i].second;
        const uint32_t offset = static_cast<uint32_t>(local.size());
        const uint32_t crc = crcOf(data), size = static_cast<uint32_t>(data.size());
        // Version 20, flags (sizes follow the data), stored, a time and a date.
        const auto common = [&](std::string& out, bool withSizes) {
            for (const uint32_t value : {20u, 8u, 0u, 0x6000u, 0x5A21u}) field(out, value, 2);
            for (const uint32_t value : {crc, size, size}) field(out, withSizes ? value : 0, 4);
            field(out, static_cast<uint32_t>(name.size()), 2);
            field(out, 0, 2);
        };
        field(local, 0x04034B50, 4);
        common(local, false);
        local += name + data;
        if (i == 0) field(local, 0x08074B50, 4);
        for (const uint32_t value : {crc, size, size}) field(local, value, 4);
        field(central, 0x02014B50, 4);
        field(central, 20, 2);
        common(central, true);
        for (int k = 0; k < 3; ++k) field(central, 0, 2);
        field(central, 0, 4);
        field(central, offset, 4);
        central += name;
    }
    std::string end;
    field(end, 0x06054B50, 4);
    for (const uint32_t value : {0u, 0u, 2u, 2u}) field(end, value, 2);
    field(end, static_cast<uint32_t>(central.size()), 4);
    field(end, static_cast<uint32_t>(local.size()), 4);
    field(end, 0, 2);
    return local + central + end;
}

void archives() {
    const auto file = makeRef<io::CMemoryWriteFile>();
    io::CZipWriter writer(file);
    const std::string text(600, 'a');
    writer.addNewFile("maps/first.txt", text.data(), static_cast<int32_t>(text.size()));
    writer.addNewFile("empty", "", 0);
    writer.addNewFile("Last.bin", "\1\2\3\4", 4);
    s_ok = s_ok && writer.close();
    save("archive", "written.zip", textOf(*file));

    // A pack that holds a pack that holds a pack, as the game opens a member through the names of the archives that
    // hold it.
    const auto deeper = makeRef<io::CMemoryWriteFile>();
    io::CZipWriter deeperWriter(deeper);
    deeperWriter.addNewFile("a.txt", "deeper\n", 7);
    s_ok = s_ok && deeperWriter.close();
    const std::string deeperBytes = textOf(*deeper);
    const auto inner = makeRef<io::CMemoryWriteFile>();
    io::CZipWriter innerWriter(inner);
    innerWriter.addNewFile("a.txt", "inside\n", 7);
    innerWriter.addNewFile("deeper.zip", deeperBytes.data(), static_cast<int32_t>(deeperBytes.size()));
    s_ok = s_ok && innerWriter.close();
    const auto outer = makeRef<io::CMemoryWriteFile>();
    io::CZipWriter outerWriter(outer);
    const std::string innerBytes = textOf(*inner);
    outerWriter.addNewFile("inner.zip", innerBytes.data(), static_cast<int32_t>(innerBytes.size()));
    outerWriter.addNewFile("Maps/First.txt", "first\n", 6);
    s_ok = s_ok && outerWriter.close();
    save("archive", "written-nested.zip", textOf(*outer));

    // A PAK laid out by hand: "PACK", the directory's offset and length, the members' bytes, then records of a name
    // of 56 bytes (without a terminator when full), an offset and a length. Members in folders, one whose name fills
    // its field, an empty one, and one that lies past the end of the file.
    const auto u32 = [](std::string& out, uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>(value >> shift);
    };
    const std::string contents = "first member\nsecond";
    struct Record {
        std::string name;
        uint32_t offset, length;
    };
    const Record records[] = {{"maps/First.txt", 12, 13},
                              {"Sounds/Deep/second.bin", 25, 6},
                              {std::string(56, 'n'), 12, 4},
                              {"empty", 31, 0},
                              {"beyond", 20, 4000}};
    std::string pak = "PACK";
    u32(pak, static_cast<uint32_t>(12 + contents.size()));
    u32(pak, static_cast<uint32_t>(std::size(records) * 64));
    pak += contents;
    for (const Record& record : records) {
        pak += record.name.substr(0, 56) + std::string(56 - std::min<size_t>(record.name.size(), 56), '\0');
        u32(pak, record.offset);
        u32(pak, record.length);
    }
    save("archive", "byhand.pak", pak);
    // A PAK that holds the nested packs, as the game would open members through it.
    std::string holding = "PACK";
    u32(holding, static_cast<uint32_t>(12 + innerBytes.size()));
    u32(holding, 64);
    holding += innerBytes;
    holding += std::string("inner.zip") + std::string(56 - 9, '\0');
    u32(holding, 12);
    u32(holding, static_cast<uint32_t>(innerBytes.size()));
    save("archive", "byhand-nested.pak", holding);
    save("archive", "streamed-byhand.zip", streamedZip());
}

void images() {
    video::CImage pattern(video::E_PIXEL_FORMAT::R8G8B8A8, {5, 3});
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) pattern.setPixel(x, y, video::SColor(255 - 40 * x, 60 * x, 100 * y, 200));
    }
    const struct {
        const char* name;
        boost::intrusive_ptr<video::IImageWriter> writer;
    } writers[] = {{"written.png", video::createImageWriterPNG()},
                   {"written.jpg", video::createImageWriterJPG()},
                   {"written.tga", video::createImageWriterTGA()}};
    for (const auto& [name, writer] : writers) {
        io::CMemoryWriteFile file;
        s_ok = s_ok && writer->writeImage(&file, &pattern, 0);
        save("image", name, textOf(file));
        // A texture's file that is a zip archive holding the picture under the texture's own name, which the texture
        // manager opens in its place: the fuzzer loads an archive by name as "fuzz" with each extension.
        const std::string picture = textOf(file);
        const auto wrapped = makeRef<io::CMemoryWriteFile>();
        io::CZipWriter zip(wrapped);
        const std::string member = "fuzz" + std::string(std::strrchr(name, '.'));
        zip.addNewFile(member.c_str(), picture.data(), static_cast<int32_t>(picture.size()));
        s_ok = s_ok && zip.close();
        save("image", "zipped-" + std::string(name), textOf(*wrapped));
    }
    for (const auto& [name, bytes] : handLaidImages()) save("image", name, bytes);
}

void xml() {
    save("xml", "attributes.xml",
         "<?xml version=\"1.0\"?>\n<attributes>\n\t<string name=\"Name\" value=\"a &amp; b\" />\n"
         "\t<int name=\"Id\" value=\"-7\" />\n\t<float name=\"Scale\" value=\"1.5\" />\n"
         "\t<bool name=\"Visible\" value=\"true\" />\n\t<vector3d name=\"Position\" value=\"1, 2, 3\" />\n"
         "\t<colorf name=\"Colour\" value=\"0.5, 0.25, 1, 1\" />\n"
         "\t<attributes name=\"Inner\"><int name=\"Depth\" value=\"2\" /></attributes>\n</attributes>\n");
    save("xml", "level.xml",
         "<level name='start'><!-- c --><![CDATA[raw <text>]]><node id=\"1\">t&#x41;&#66;</node><empty/></level>");
    // Every kind of attribute by its element name, an array, and groups within groups.
    save("xml", "every-kind.xml",
         "<?xml version=\"1.0\"?>\n<attributes>\n"
         "<int name=\"I\" value=\"-3\"/><float name=\"F\" value=\"2.5\"/><string name=\"S\" value=\"t\"/>"
         "<bool name=\"B\" value=\"false\"/><enum name=\"E\" value=\"second\"/>"
         "<color name=\"C\" value=\"ff102030\"/><colorf name=\"Cf\" value=\"0.1, 0.2, 0.3, 0.4\"/>"
         "<vector2d name=\"V2\" value=\"1, 2\"/><vector3d name=\"V3\" value=\"1, 2, 3\"/>"
         "<vector4d name=\"V4\" value=\"1, 2, 3, 4\"/><vector2di name=\"I2\" value=\"1, -2\"/>"
         "<vector3di name=\"I3\" value=\"1, 2, 3\"/><vector4di name=\"I4\" value=\"1, 2, 3, 4\"/>"
         "<position name=\"P\" value=\"3, 4\"/><rect name=\"R\" value=\"1, 2, 30, 40\"/>"
         "<matrix name=\"M\" value=\"1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1\"/>"
         "<quaternion name=\"Q\" value=\"0, 0, 0, 1\"/><box3d name=\"Box\" value=\"0, 0, 0, 1, 1, 1\"/>"
         "<plane name=\"Pl\" value=\"0, 1, 0, 5\"/><triangle name=\"T\" value=\"0, 0, 0, 1, 0, 0, 0, 1, 0\"/>"
         "<line2d name=\"L2\" value=\"0, 0, 4, 4\"/><line3d name=\"L3\" value=\"0, 0, 0, 1, 2, 3\"/>"
         "<stringwarray name=\"A\" count=\"3\" value0=\"a\" value1=\"\" value2=\"c\"/>"
         "<stringwarray name=\"Lying\" count=\"9\" value0=\"x\"/>"
         "<floatlist name=\"FL\" value=\"1, 2.5, 3\"/><intlist name=\"IL\" value=\"1, -2, 3\"/>"
         "<binary name=\"Bin\" value=\"0a0b0c\"/><texture name=\"Tex\" value=\"missing.png\"/>"
         "<light name=\"Li\" value=\"x\"/><userPointer name=\"U\" value=\"1234\"/><unknown name=\"N\"/>"
         "<group name=\"outer\"><int name=\"Depth\" value=\"1\"/>"
         "<group name=\"inner\"><string name=\"Leaf\" value=\"x\"/></group><group name=\"empty\"/></group>"
         "<group name=\"unclosed\"><bool name=\"Last\" value=\"true\"/>\n</attributes>\n");
    // UTF-16, little-endian with its mark, as the wide writer writes.
    std::u16string wide = u"\xFEFF<attributes><string name=\"N\" value=\"\u00E9\" /></attributes>";
    save("xml", "wide.xml", {reinterpret_cast<const char*>(wide.data()), wide.size() * 2});
    // Around the depth at which the game's loader refuses a document.
    std::string deep;
    for (int i = 0; i < 260; ++i) deep += i % 7 ? "<e a='>'>" : "<e/><!-- <x> --><e>";
    for (int i = 0; i < 260; ++i) deep += "</e>";
    save("xml", "deep.xml", deep);
}

void packs() {
    const std::string poem = "The tide comes in.\nThe tide goes out.\n";
    const pack::Member members[] = {pack::compress("first", bytesOf(poem)), pack::compress("last", bytesOf("x")),
                                    pack::compress("Levels/Start.xml", bytesOf("<level/>"))};
    save("pack", "written.pack", textOf(pack::writePack(members)));
    for (const auto& [name, bytes] : handLaidPacks()) save("pack", name, bytes);
}

void tables() {
    for (const auto& [name, bytes] : handLaidTables()) save("table", name, bytes);
}

void sounds() {
    synth::Sound sound{.fileName = "bell.wav", .tempo = 1200};
    sound.voices.push_back({.wave = synth::Wave::Square, .notes = {{1, 440, 440}, {1, 0, 0}, {0.5, 220, 880}}});
    // The first byte chooses the decoder: 0 for wave files.
    save("sound", "written.wav", std::string(1, '\0') + textOf(synth::renderWav(sound)));

    // Wave files laid out by hand: the samples of a mono sound split between two data chunks, the first longer than
    // one request to the decoder and of odd length, so that a frame runs on into the second across its pad byte,
    // with a list and a fact chunk between;
    // and a format that no sub-decoder plays (32-bit floats).
    const auto word = [](std::string& out, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
    };
    const auto chunk = [&](const char* id, const std::string& body) {
        std::string out(id, 4);
        word(out, static_cast<uint32_t>(body.size()), 4);
        return out + body + (body.size() % 2 != 0 ? std::string(1, '\0') : "");
    };
    const auto format = [&](uint32_t tag, uint32_t channels, uint32_t rate, uint32_t bits) {
        std::string body;
        const uint32_t frameBytes = channels * bits / 8;
        const std::pair<uint32_t, int> fields[] = {{tag, 2},        {channels, 2}, {rate, 4}, {rate * frameBytes, 4},
                                                   {frameBytes, 2}, {bits, 2}};
        for (const auto& [value, bytes] : fields) word(body, value, bytes);
        return chunk("fmt ", body);
    };
    const auto ramp = [&](int bytes) {
        std::string body;
        for (int i = 0; i < bytes; ++i) body += static_cast<char>(i * 37 & 0xFF);
        return body;
    };
    const auto wave = [&](const std::string& chunks) {
        std::string riff = "RIFF";
        word(riff, static_cast<uint32_t>(chunks.size() + 4), 4);
        return std::string(1, '\0') + riff + "WAVE" + chunks;
    };
    std::string fact;
    word(fact, 6000, 4);
    save("sound", "byhand-two-data-chunks.wav",
         wave(format(1, 1, 22050, 16) + chunk("data", ramp(9001)) + chunk("LIST", "INFO") + chunk("fact", fact) +
              chunk("data", ramp(3000))));
    save("sound", "byhand-floats.wav", wave(format(3, 1, 44100, 32) + chunk("data", ramp(4000))));
}

void saves() {
    save::SlotContents slot;
    slot.header.version = _VQSaveHeader::kVersion;
    std::snprintf(slot.header.levelName.data(), slot.header.levelName.size(), "city1");
    std::snprintf(slot.header.partyNames[0].data(), slot.header.partyNames[0].size(), "Hero");
    slot.header.gold = 1234;
    slot.header.party[0].level = 3;
    slot.completedQuests = {7, 3};
    slot.currentQuests = {9};
    slot.items = {{.id = 5, .serial = 1, .owner = 0, .count = 1, .shards = {2, 0, 0}},
                  {.id = 11, .serial = 2, .owner = _SaveItem::kInInventory, .count = 4}};
    slot.races = {{"plain1", 61000}};
    slot.tendencies = {{"Hero", 2}};
    slot.treasureBoxes = {{"city1_boxes", {0, 3, 63}}};
    slot.worldMap = {{"cave", 1}, {"city1", 2}};
    const std::vector<std::byte> bytes = save::encodeSlot(slot);
    save("save", "written.sav", textOf(bytes));
    // One that the game may load: its level and its hero are the sample's.
    save::SlotContents loadable = slot;
    std::snprintf(loadable.header.partyNames[0].data(), loadable.header.partyNames[0].size(), "vuvodud");
    save("save", "loadable.sav", textOf(save::encodeSlot(loadable)));
    // The tutorial file: its version, then four records of a serial and ten flags.
    std::string tutorial = {2, 0, 0, 0};
    for (const char serial : {7, 0, 9, 0}) {
        tutorial += std::string{serial, 0, 0, 0};
        for (int flag = 0; flag < 10; ++flag) tutorial += static_cast<char>(flag % 2);
        tutorial += std::string(2, '\0');
    }
    save("save", "tutorial.sav", tutorial);
    save("save", "empty.sav",
         textOf(save::encodeSlot(save::SlotContents{.header = {.version = _VQSaveHeader::kVersion}})));
}

/// Movies laid out by hand from the file format: each shape version, gradients, every bitmap fill, a mask, a text
/// field and a sprite that moves and removes its children.
void movies() {
    using namespace byhand;
    auto keep = [](const std::string& name, const Bytes& bytes) {
        save("swf", "byhand-" + name, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    };
    const Bytes curved = ShapeRecords(1, 1)
                             .change(40, 160, 1, -1, 1)
                             .curveTo(200, 0, 360, 160)
                             .lineTo(360, 480)
                             .lineTo(40, 480)
                             .lineTo(40, 160)
                             .end();
    const Fill linear{.type = 0x10,
                      .scaleX = 0.02,
                      .scaleY = 0.02,
                      .tx = 200,
                      .ty = 200,
                      .stops = {{0, {255, 0, 0, 255}}, {255, {0, 0, 255, 128}}}};
    const Fill radial{.type = 0x12,
                      .scaleX = 0.02,
                      .scaleY = 0.02,
                      .tx = 200,
                      .ty = 200,
                      .stops = {{0, {255, 0, 0, 255}}, {128, {0, 255, 0, 255}}, {255, {0, 0, 255, 255}}}};
    const Fill focal{.type = 0x13, .stops = {{0, {0, 255, 0, 255}}}};
    keep("shapes", movie({defineShape(DefineShape, 1, {{.color = {255, 0, 0}}}, {{.width = 20}}, curved),
                          defineShape(DefineShape2, 2, {{.color = {0, 255, 0}}}, {{.width = 40}}, curved),
                          defineShape(DefineShape3, 3, {linear, radial}, {{.width = 20}}, curved),
                          defineShape(DefineShape4, 4, {focal}, {{.width = 60, .joinStyle = 2}}, curved),
                          placeObject2({.depth = 1, .id = 1}), placeObject2({.depth = 2, .id = 2}),
                          placeObject2({.depth = 3, .id = 3}), placeObject2({.depth = 4, .id = 4}), showFrame()},
                         64, 48));
    std::vector<Bytes> fills = {defineBitsLossless2(9, 2, 2, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}})};
    for (int type = 0x40; type <= 0x43; ++type) {
        fills.push_back(defineShape(DefineShape3, type, {{.type = type, .scaleX = 100, .scaleY = 100, .bitmap = 9}}, {},
                                    ShapeRecords(1, 0).box(0, 0, 32, 24, 1).end()));
        fills.push_back(placeObject2({.depth = type, .id = type}));
    }
    fills.push_back(showFrame());
    keep("bitmap-fills", movie(fills, 64, 48));
    keep(
        "mask",
        movie({defineShape(DefineShape, 1, {{}}, {}, ShapeRecords(1, 0).box(10, 10, 30, 30, 1).end()),
               defineShape(DefineShape, 2, {{.color = {0, 255, 0}}}, {}, ShapeRecords(1, 0).box(0, 0, 64, 48, 1).end()),
               placeObject2({.depth = 1, .id = 1, .clipDepth = 3}), placeObject2({.depth = 2, .id = 1, .clipDepth = 3}),
               placeObject2({.depth = 3, .id = 2}), showFrame()},
              64, 48));
    keep("sprite",
         movie({defineShape(DefineShape, 1, {{.color = {255, 0, 0}}}, {}, ShapeRecords(1, 0).box(0, 0, 8, 8, 1).end()),
                defineSprite(3, 2,
                             {placeObject2({.depth = 1, .id = 1}),
                              placeObject2({.depth = 2, .id = 1, .positioned = true, .tx = 800}), showFrame(),
                              placeObject2({.depth = 1, .move = true, .positioned = true, .tx = 400}), removeObject2(2),
                              showFrame()}),
                placeObject2({.depth = 1, .id = 3}), showFrame()},
               64, 48));
    keep("text",
         movie({defineFont2(1, "Menu Sans"),
                defineEditText({.id = 2, .font = 1, .heightTwips = 240, .color = {255, 0, 0, 255}, .text = "Ok"}),
                placeObject2({.depth = 1, .id = 2}), showFrame()},
               64, 48));
    for (const auto& [name, bytes] : scriptedMovies()) keep(name, bytes);
    keep("actionscript3", actionScript3Movie());
    keep("actionscript3-straight", straightActionScript3Movie());
    for (const auto& [name, bytes] : byteCodeMovies()) keep(name, bytes);
    for (const auto& [name, bytes] : oddCallMovies()) keep(name, bytes);
    for (const auto& [name, bytes] : taggedMovies()) keep(name, bytes);
    for (const auto& [name, bytes] : moreScriptedMovies()) keep(name, bytes);
}

void scenes() {
    for (const auto& [name, bytes] : handBuiltScenes()) save("scene", name, textOf(bytes));
}

/// Inputs that once failed, each as small as shows the fault.
/// The name map, the option and trophy files, the scripts, interactive music, shadow grids and battle state
/// files, laid out by hand.
void smallFormats() {
    for (const auto& [name, bytes] : handLaidNameMaps()) save("namemap", name, bytes);
    for (const auto& [name, bytes] : handLaidPlayerFiles()) save("options", name, bytes);
    for (const auto& [name, bytes] : handWrittenScripts()) save("script", name, bytes);
    for (const auto& [name, bytes] : handLaidMusic()) save("music", name + ".kirn", bytes);
    for (const auto& [name, bytes] : handLaidShadowGrids()) save("shadowgrid", name, bytes);
    for (const auto& [name, bytes] : handLaidStateFiles()) save("battlestate", name, bytes);
    // The movie's last byte chooses the screen whose place it takes, among those whose movies the data has: one copy
    // for each of the game's 26 screens, which reaches every screen that has one.
    const std::vector<uint8_t> commands = commandMovie();
    for (int screen = 0; screen < 26; ++screen) {
        std::string bytes(commands.begin(), commands.end());
        bytes += static_cast<char>(screen);
        save("menu", "commands-" + std::to_string(screen), bytes);
    }
}

void regressions() {
    // A resident scene file whose relocation table is empty: the table's copy came from no memory at all.
    const res::SFileHeader empty{.fileSize = sizeof(res::SFileHeader)};
    save("scene", "regression-no-relocations", {reinterpret_cast<const char*>(&empty), sizeof empty});
    // A movie whose ActionScript 3 method body claims about 2 GB of code: the body was allocated whole
    // before it was read.
    static constexpr char hugeMethodBody[] =
        "\x46\x57\x53\x08\xd7\x00\x00\x00\x78\x00\x04\xb0\x00\x00\x0c\x80\x00\x00\x1e\x01\x00\xbf\x14\x00"
        "\xbf\x14\xad\x00\x02\xfb\xff\xff\xff\x0f\x02\x80\x00\x00\x02\x00\x01\x02\x01\x03\x00\x08\x01\x00"
        "\x00\x02\x01\x00\x01\x00\x00\x02\x61\x63\x65\x02\x68\x01\x03\x00\x0c\x01\x02\x01\x01\x01\x01\x02"
        "\x01\x03\x00\x08\x01\x00\x00\x0c\x01\x01\x01\x02\x01\x03\x00\x08\x01\x00\x00\x02\x01\x00\x8b\x8b"
        "\x8b\x8b\x8b\x8b\x8b\x8b\x8b\x8b\x8b\x8b\x8b\x8b\x8b\x8b\x8b\x8b\x8b\x8b\x8b\x8b\x8b\x8b\x8b\x8b"
        "\x8b\x8b\x8b\x8b\x8b\x8b\x8b\x8b\x8b\x8b\x8b\x8b\x8b\x8b\x8b\x8b\x8b\x8b\x8b\x8b\x8b\x8b\x8b\x8b"
        "\x8b\x8b\x8b\x8b\x8b\x8b\x8b\x8b\x8b\x8b\x8b\x8b\x8b\x8b\x01\x00\x00\x02\x41\x01\x01\x01\x00\x01"
        "\x21\x01\x06\x02\x00\x00";
    save("swf", "regression-huge-method-body", {hugeMethodBody, sizeof hugeMethodBody - 1});
}

void descriptionFiles() {
    // A bitmap font, which the GUI fuzzer also reads each input as: its texture, and glyphs with their areas.
    save("gui", "font.xml",
         "<?xml version=\"1.0\"?>\n<font type=\"bitmap\">\n"
         "<Texture index=\"0\" filename=\"font.png\" hasAlpha=\"true\" />\n"
         "<c c=\"A\" r=\"0, 0, 8, 8\" u=\"1\" o=\"2\" i=\"0\" />\n<c c=\"B\" r=\"8, 0, 16, 8\" />\n"
         "<c c=\" \" r=\"0, 8, 4, 16\" i=\"3\" />\n</font>\n");
    save("gui", "written.xml", descriptions::everyGuiElement());
    for (const auto& [name, text] : handLaidGuiFiles()) save("gui", name, text);
    save("scenexml", "written.xml", descriptions::everySceneNode());
    // One small file for each kind, in 8-bit text, which mutates faster.
    for (int type = 0; type < gui::EGUIET_COUNT; ++type)
        save("gui", std::string("written-") + gui::GUIElementTypeNames[type] + ".xml",
             descriptions::narrowed(descriptions::everyGuiElement(type)));
    // Written by hand, since the writer saves them as the kinds they are made of: a cube and a sphere (meshes),
    // both animated cameras (cameras), a terrain on the fuzzer's heightmap, with a material's set and user data.
    // A node reads an attribute that its set lacks as zero or false: each is visible unless it says otherwise.
    const auto node = [](const char* type, const char* attributes, const char* inner = "") {
        const bool saysVisible = std::string_view(attributes).find("\"Visible\"") != std::string_view::npos;
        return std::string("<node type=\"") + type + "\"><attributes><string name=\"Name\" value=\"" + type +
               "\"/><vector3d name=\"Position\" value=\"1, 2, 3\"/>" +
               (saysVisible ? "" : "<bool name=\"Visible\" value=\"true\"/>") + attributes + "</attributes>" + inner +
               "</node>\n";
    };
    save("scenexml", "byhand-stock-kinds.xml",
         "<?xml version=\"1.0\"?>\n<kelvor_scene>\n<attributes><colorf name=\"AmbientLight\" value=\"0.2, 0.2, "
         "0.2, 1\"/></attributes>\n" +
             node("cube", "<quaternion name=\"Rotation\" value=\"0, 0.38, 0, 0.92\"/>",
                  "<materials><attributes><enum name=\"Type\" value=\"solid\"/></attributes></materials>"
                  "<animators><attributes><string name=\"Type\" value=\"rotation\"/><quaternion name=\"Rotation\" "
                  "value=\"0, 0.05, 0, 0.99\"/></attributes></animators><userData><attributes><int name=\"Kind\" "
                  "value=\"3\"/></attributes></userData>") +
             node("sphere", "<vector3d name=\"Scale\" value=\"2, 2, 2\"/>",
                  node("cube", "<bool name=\"Visible\" value=\"false\"/>").c_str()) +
             node("cameraMaya",
                  "<vector3d name=\"Target\" value=\"0, 0, 0\"/><vector3d name=\"UpVector\" value=\"0, 1, 0\"/>"
                  "<float name=\"Fovy\" value=\"1.2\"/><float name=\"ZNear\" value=\"0.5\"/><float "
                  "name=\"ZFar\" value=\"800\"/>") +
             node("cameraFPS", "<vector3d name=\"Target\" value=\"5, 0, 5\"/><float name=\"Aspect\" value=\"1.5\"/>") +
             node("terrain",
                  "<string name=\"Heightmap\" value=\"heightmap.tga\"/><float name=\"TextureScale1\" "
                  "value=\"2\"/><float name=\"TextureScale2\" value=\"8\"/>") +
             node("shadowVolume", "") + node("nosuchkind", "") + "</kelvor_scene>\n");
    // Particle systems that emit within the few frames drawn, so that every affector that a file can name acts on
    // living particles and they are drawn: a box in the node's space and a point in the world's, an affector that
    // files cannot make, one of no known kind and an emitter of a kind that files do not make either.
    const auto emitter = [](const char* kind, const char* extra, bool global) {
        return std::string("<bool name=\"GlobalParticles\" value=\"") + (global ? "true" : "false") +
               "\"/><float name=\"ParticleWidth\" value=\"2\"/><float name=\"ParticleHeight\" value=\"3\"/>"
               "<enum name=\"Emitter\" value=\"" +
               kind + "\"/>" + extra +
               "<vector3d name=\"Direction\" value=\"0, 0.05, 0\"/><int name=\"MinParticlesPerSecond\" "
               "value=\"400\"/><int name=\"MaxParticlesPerSecond\" value=\"900\"/><color "
               "name=\"MinStartColor\" value=\"ff000000\"/><color name=\"MaxStartColor\" value=\"ffffffff\"/>"
               "<int name=\"MinLifeTime\" value=\"30\"/><int name=\"MaxLifeTime\" value=\"3000\"/><int "
               "name=\"MaxAngleDegrees\" value=\"45\"/>";
    };
    const std::string affectors =
        "<enum name=\"Affector\" value=\"FadeOut\"/><color name=\"TargetColor\" value=\"00000000\"/><float "
        "name=\"FadeOutTime\" value=\"50\"/><enum name=\"Affector\" value=\"Gravity\"/><vector3d "
        "name=\"Gravity\" value=\"0, -0.01, 0\"/><float name=\"TimeForceLost\" value=\"60\"/><enum "
        "name=\"Affector\" value=\"Attract\"/><enum name=\"Affector\" value=\"Size\"/><float "
        "name=\"TargetSize\" value=\"4\"/><float name=\"Variation\" value=\"0.5\"/><float "
        "name=\"GrowForTime\" value=\"40\"/><float name=\"FadeForTime\" value=\"40\"/><enum "
        "name=\"Affector\" value=\"Spin\"/><float name=\"SpinTime\" value=\"80\"/><float "
        "name=\"Variation\" value=\"0.2\"/><enum name=\"Affector\" value=\"Whirl\"/>";
    save("scenexml", "byhand-particles.xml",
         "<?xml version=\"1.0\"?>\n<kelvor_scene>\n" +
             node("particleSystem",
                  (emitter("Box", "<vector3d name=\"Box\" value=\"2, 1, 2\"/>", false) + affectors).c_str(),
                  node("particleSystem", (emitter("Point", "", true) + affectors).c_str()).c_str()) +
             node("particleSystem", emitter("Ring", "", true).c_str()) + "</kelvor_scene>\n");
    // Terrains on each heightmap of the description fuzzer's data folder, one that is missing and one turned and
    // scaled, whose texture scales are none and negative.
    std::string terrains = "<?xml version=\"1.0\"?>\n<kelvor_scene>\n";
    for (const char* map : {"plain.tga", "thin.tga", "absent.tga", "heightmap.tga"}) {
        const std::string attributes = std::string("<string name=\"Heightmap\" value=\"") + map +
                                       "\"/><float name=\"TextureScale1\" value=\"4\"/>";
        terrains += node("terrain", attributes.c_str());
    }
    terrains += node("terrain",
                     "<quaternion name=\"Rotation\" value=\"0, 0.38, 0, 0.92\"/><vector3d name=\"Scale\" "
                     "value=\"4, 0.5, 2\"/><string name=\"Heightmap\" value=\"plain.tga\"/><float "
                     "name=\"TextureScale1\" value=\"0\"/><float name=\"TextureScale2\" value=\"-2\"/>");
    save("scenexml", "byhand-terrains.xml", terrains + "</kelvor_scene>\n");
    for (const auto& [name, text] : handLaidSceneDescriptions()) save("scenexml", name, text);
    for (const char* type :
         {"cube", "sphere", "text", "terrain", "skyBox", "mesh", "light", "empty", "dummyTransformation", "camera",
          "billBoard", "animatedMesh", "particleSystem", "cameraMaya", "cameraFPS"})
        save("scenexml", std::string("written-") + type + ".xml",
             descriptions::narrowed(descriptions::everySceneNode(type)));
}

void fonts() {
    for (const auto& [name, file] : handLaidFonts()) save("font", name, file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    s_output = argv[1];
    archives();
    images();
    xml();
    packs();
    tables();
    sounds();
    saves();
    movies();
    scenes();
    descriptionFiles();
    smallFormats();
    fonts();
    regressions();
    if (!s_ok) std::fprintf(stderr, "a seed could not be written\n");
    return s_ok ? 0 : 1;
}
