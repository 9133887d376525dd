#include "DataSeeds.h"

#include "SeedBytes.h"
#include "tools/pack/PackWriter.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Tables: four 16-bit counts (string columns, string rows, number columns, number rows), then for each kind that has
// rows, a type code per column, the marker "H" and the cells row by row; a string cell is its length, and the bytes of
// all the strings follow the lengths.
constexpr uint8_t Int8 = 1, Int16 = 2, Int32 = 4, UInt8 = 8, UInt16 = 16, UInt32 = 32, BigFloat = 128;

uint32_t bitsOf(float value) {
    return std::bit_cast<uint32_t>(value);
}

/// One value as its code stores it.
void cell(Bytes& out, uint8_t code, uint32_t value) {
    switch (code) {
    case Int8:
    case UInt8: out.u8(value); break;
    case Int16:
    case UInt16: out.u16(value); break;
    case BigFloat: out.u8(value >> 24).u8(value >> 16).u8(value >> 8).u8(value); break;
    default: out.u32(value); break;
    }
}

struct Table {
    std::vector<uint8_t> stringCodes;
    std::vector<std::vector<std::string>> strings;
    std::vector<uint8_t> numberCodes;
    std::vector<std::vector<uint32_t>> numbers;
};

std::string lay(const Table& table) {
    Bytes out;
    out.u16(static_cast<uint32_t>(table.stringCodes.size())).u16(static_cast<uint32_t>(table.strings.size()));
    out.u16(static_cast<uint32_t>(table.numberCodes.size())).u16(static_cast<uint32_t>(table.numbers.size()));
    if (!table.strings.empty()) {
        for (const uint8_t code : table.stringCodes) out.u8(code);
        out.text("H");
        for (const auto& row : table.strings) {
            for (size_t column = 0; column < row.size(); ++column) {
                // A float column's length is the value of the float's bits.
                cell(out, table.stringCodes[column], static_cast<uint32_t>(row[column].size()));
            }
        }
        for (const auto& row : table.strings) {
            for (const std::string& text : row) out.text(text);
        }
    }
    if (!table.numbers.empty()) {
        for (const uint8_t code : table.numberCodes) out.u8(code);
        out.text("H");
        for (const auto& row : table.numbers) {
            for (size_t column = 0; column < row.size(); ++column) cell(out, table.numberCodes[column], row[column]);
        }
    }
    return out.str();
}

std::string header(uint32_t stringColumns, uint32_t stringRows, uint32_t numberColumns, uint32_t numberRows) {
    return Bytes().u16(stringColumns).u16(stringRows).u16(numberColumns).u16(numberRows).str();
}

/// The bytes with one of them replaced.
std::string with(std::string bytes, size_t at, char value) {
    bytes.at(at) = value;
    return bytes;
}

// Packs: four unused bytes, the count N, N index entries of a name hash and the member's offset, and one more entry
// whose offset ends the last member. A member is its unpacked size, the LZMA properties byte and a raw stream.

/// The hash of "/" + name, bytes taken as signed and "/" as "\".
uint32_t hashOf(std::string_view name) {
    uint32_t hash = 0;
    for (const char letter : "/" + std::string(name)) {
        hash = hash * 31 + static_cast<uint32_t>(static_cast<int8_t>(letter == '/' ? '\\' : letter));
    }
    return hash;
}

std::string lowered(std::string_view name) {
    std::string lower(name);
    for (char& letter : lower) {
        if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
    }
    return lower;
}

struct Entry {
    uint32_t hash;
    std::string member;  ///< The size, the properties and the stream, or whatever stands in their place.
};

std::string memberOf(uint32_t size, uint32_t properties, std::span<const std::byte> stream) {
    return Bytes().u32(size).u8(properties).text({reinterpret_cast<const char*>(stream.data()), stream.size()}).str();
}

std::string memberOf(const pack::Member& member) {
    return memberOf(member.unpackedSize, member.properties, member.stream);
}

pack::Member compressed(std::string_view text, uint32_t lc = 3, uint32_t lp = 0, uint32_t pb = 2) {
    return pack::compress("", std::as_bytes(std::span(text)), lc, lp, pb);
}

/// Entries in order, each member right after the one before; `count` and the offsets may be given otherwise.
std::string layPack(const std::vector<Entry>& entries) {
    Bytes out;
    out.u32(0).u32(static_cast<uint32_t>(entries.size()));
    uint32_t offset = static_cast<uint32_t>(8 + 8 * (entries.size() + 1));
    for (const Entry& entry : entries) {
        out.u32(entry.hash).u32(offset);
        offset += static_cast<uint32_t>(entry.member.size());
    }
    out.u32(0).u32(offset);
    for (const Entry& entry : entries) out.text(entry.member);
    return out.str();
}

constexpr std::string_view Poem = "The tide comes in.\nThe tide goes out.\nThe gulls stay where they are.\n";
constexpr std::string_view Level = "<level name='start'>\r\n<node id='1'>harbour</node>\r\n<empty/></level>";
constexpr std::string_view Script = "local tide = 3\nfunction Rise() tide = tide + 1 end\n";

}  // namespace

std::vector<std::pair<std::string, std::string>> handLaidTables() {
    std::vector<std::pair<std::string, std::string>> seeds;
    const auto add = [&](std::string name, std::string bytes) {
        seeds.emplace_back(std::move(name), std::move(bytes));
    };

    // Every code in both sections, at the ends of its range; float lengths, a float of 1 and a NaN.
    const Table everyType = {
        .stringCodes = {Int8, Int16, Int32, UInt8, UInt16, UInt32, BigFloat},
        .strings = {{"a", "bc", "def", "ghij", "", "klmno", "pq"}, {"", "", "", "r", "st", "", "uvw"}},
        .numberCodes = {Int8, Int16, Int32, UInt8, UInt16, UInt32, BigFloat},
        .numbers = {{0x80, 0x8000, 0x80000000, 0xFF, 0xFFFF, 0xFFFFFFFF, bitsOf(1)},
                    {0x7F, 0x7FFF, 0x7FFFFFFF, 0, 0, 0, 0x7FC00000}}};
    const std::string types = lay(everyType);
    add("every-type.she", types);
    add("no-rows.she", header(3, 0, 5, 0));
    add("nothing.she", header(0, 0, 0, 0));
    add("strings-only.she", lay({.stringCodes = {UInt8, UInt16}, .strings = {{"one", "two"}, {"three", ""}}}));
    add("numbers-only.she", lay({.numberCodes = {Int32, BigFloat, Int8},
                                 .numbers = {{1, bitsOf(-2.5f), 3}, {4, bitsOf(0.25f), 0xFA}, {7, 0, 0}}}));
    // Sections of different lengths: the shorter one's rows past its end are empty.
    add("more-string-rows.she",
        lay({.stringCodes = {UInt8}, .strings = {{"a"}, {"b"}, {"c"}}, .numberCodes = {UInt16}, .numbers = {{9}}}));
    add("more-number-rows.she", lay({.stringCodes = {UInt8},
                                     .strings = {{"a"}},
                                     .numberCodes = {UInt16, UInt8},
                                     .numbers = {{9, 1}, {8, 2}, {7, 3}}}));
    // Rows without columns: each section is its marker alone.
    add("no-columns.she", header(0, 2, 0, 3) + "HH");

    // Shaped as the game's own tables (docs/data-formats.md).
    const uint8_t u32 = UInt32;
    std::vector<uint32_t> sword = {10201, 120, 0, 0, 15, 0, 5, 0, 0, 0, 2, 150, bitsOf(2.15f), 2, 0, 3, 0};
    std::vector<uint32_t> potion = {21001, 30, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0, bitsOf(0), 0, 0, 1, 0};
    std::vector<uint32_t> shard = {30101, 500, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, bitsOf(6.4f), 0, 1, 2, 7};
    std::vector<uint32_t> keepsake = {27001, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, bitsOf(0), 0, 0, 9, 0};
    std::vector<uint32_t> again = sword;
    again[1] = 999;  // The same id a second time: the first row counts.
    std::vector<uint8_t> itemCodes(17, Int32);
    itemCodes[12] = BigFloat;
    add("items.she", lay({.stringCodes = {UInt8, UInt8, UInt8},
                          .strings = {{"Sword", "Aren", "npt"},
                                      {"Potion", "All", "npt"},
                                      {"Shard", "All", "Spark"},
                                      {"Shell", "All", "npt"},
                                      {"Sword", "All", "npt"}},
                          .numberCodes = itemCodes,
                          .numbers = {sword, potion, shard, keepsake, again}}));
    add("item-texts.she", lay({.stringCodes = {UInt8, UInt16},
                               .strings = {{"Sword", "A blade."}, {"Potion", "Restores 50 HP."}, {"", ""}},
                               .numberCodes = {u32},
                               .numbers = {{10201}, {21001}, {40000}}}));
    std::vector<std::vector<uint32_t>> levels;
    for (uint32_t character = 0; character < 3; ++character) {
        for (uint32_t level = 0; level < 3; ++level) {
            levels.push_back({character * 100 + level, 100 * level * level, 100 + 20 * level, 30 + 5 * level,
                              10 + level, 8 + level, 90, 5, 3, 12 + level, 9 + level});
        }
    }
    add("ability-levels.she", lay({.numberCodes = std::vector<uint8_t>(11, UInt32), .numbers = levels}));
    add("element-chains.she",
        lay({.numberCodes = {Int8, Int8, Int16}, .numbers = {{1, 2, 100}, {2, 1, 101}, {1, 2, 102}, {0xFF, 7, 0}}}));
    add("quest-items.she",
        lay({.numberCodes = {Int32, Int32, Int16, Int32, Int16},
             .numbers = {{50001, 10201, 1, 21001, 0}, {0, 1, 1, 1, 1}, {50002, 40000, 300, 30101, 2}}}));
    // The texts as start-up reads their voices: the voice's path in string column 0 (one that the data folder
    // holds, by its whole path and by its base name, one it lacks, a font's name, which either mode opens by its
    // base name, a path that is only folders, one that climbs out of the folder, and none), the key and the text.
    add("texts-with-voices.she", lay({.stringCodes = {UInt8, UInt8, UInt16},
                                      .strings = {{"data/Sound/voice/v_0001.wav", "talk_first", "Welcome."},
                                                  {"v_0001.wav", "talk_again", "Again."},
                                                  {"data/Sound/voice/v_9999.wav", "talk_lost", "Lost."},
                                                  {"data/font/menu.ttf", "talk_font", "Font."},
                                                  {"data/Sound/", "talk_folder", "Folder."},
                                                  {"../../v_0001.wav", "talk_out", "Out."},
                                                  {"", "talk_silent", "Silent."},
                                                  {std::string(200, 'v') + ".wav", "talk_long", "Long."}},
                                      .numberCodes = {u32},
                                      .numbers = {{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}}}));
    // The device textures: the stand-in for middle devices, for low ones and the texture's name, which is kept in
    // lower case; the same name twice (the later counts), a "keep" of both spellings, no name, and a name past the
    // length that a lookup compares.
    add("device-textures.she", lay({.stringCodes = {UInt8, UInt8, UInt8},
                                    .strings = {{"hero_mid.tga", "hero_low.tga", "Hero_Diffuse.TGA"},
                                                {"NPT", "npt", "sea.png"},
                                                {"", "rock_low.png", "rock.png"},
                                                {"rock_mid.png", "", "ROCK.PNG"},
                                                {"none_mid.png", "none_low.png", ""},
                                                {"long_mid.png", "long_low.png", std::string(160, 'l') + ".png"}}}));
    add("buffs.she",
        lay({.stringCodes = {UInt8, UInt8, UInt8},
             .strings = {{"npt", "", ""}, {"fx_guard", "root_guard", "head_guard"}, {"fx_haste", "", ""}}}));

    // Damaged: a header cut short, a section's marker missing, codes that no column may have, string lengths that
    // are negative or lie past the end, strings and numbers that end early, and counts that the file cannot hold.
    add("cut-header.she", header(1, 1, 1, 1).substr(0, 6));
    add("string-marker.she", with(types, 8 + 7, 'G'));
    // Two rows of 1 + 2 + 4 + 1 + 2 + 4 + 4 bytes follow the number section's marker.
    add("number-marker.she", with(types, types.size() - 2 * 18 - 1, 'h'));
    add("string-code.she", with(types, 8, 3));
    add("number-code.she", lay({.numberCodes = {64}, .numbers = {{1}}}));
    add("negative-length.she", lay({.stringCodes = {Int8}, .strings = {{std::string(0xFF, 'x')}}}));
    add("long-length.she", header(1, 1, 0, 0) + Bytes().u8(UInt16).text("H").u16(4000).text("short").str());
    add("strings-end-early.she", header(2, 1, 0, 0) + Bytes().u8(UInt8).u8(UInt8).text("H").u8(3).u8(3).str() + "abcd");
    add("numbers-end-early.she", lay({.numberCodes = {Int32, Int32}, .numbers = {{1, 2}, {3, 4}}}).substr(0, 20));
    add("too-many-strings.she", header(0xFFFF, 0xFFFF, 0, 0) + Bytes().fill(0xFFFF, UInt8).text("H").str());
    add("too-many-numbers.she", header(0, 0, 0xFFFF, 0xFFFF) + Bytes().fill(0xFFFF, Int8).text("H").text("x").str());
    add("numbers-cut.she",
        lay({.stringCodes = {UInt8}, .strings = {{"a"}}, .numberCodes = {UInt8}, .numbers = {{1}}}).substr(0, 14));
    return seeds;
}

std::vector<std::pair<std::string, std::string>> handLaidPacks() {
    std::vector<std::pair<std::string, std::string>> seeds;
    const auto add = [&](std::string name, std::string bytes) {
        seeds.emplace_back(std::move(name), std::move(bytes));
    };
    const auto lowerHash = [](std::string_view name) { return hashOf(lowered(name)); };
    const pack::Member poem = compressed(Poem);

    // Each member that the fuzzer asks for; the XML file also under its own case, where only the lookup that keeps
    // the case finds it, and a name that no one asks for.
    std::vector<Entry> named;
    for (const char* name : FuzzedPackMembers) {
        const std::string_view text = name == std::string_view(FuzzedPackXml)    ? Level
                                      : std::string_view(name).ends_with(".lua") ? Script
                                                                                 : Poem;
        named.push_back({lowerHash(name), memberOf(compressed(text))});
    }
    named.push_back({hashOf(FuzzedPackXml), memberOf(compressed("<level name='cased'/>"))});
    named.push_back({hashOf("nobody/asks.txt"), memberOf(poem)});
    add("names.pack", layPack(named));
    // A name written with backslashes hashes as with slashes.
    add("backslashes.pack", layPack({{hashOf("levels\\start.xml"), memberOf(compressed(Level))}}));

    // Other settings of the coder: the properties byte (pb * 5 + lp) * 9 + lc, with lc + lp at most 4.
    const struct { uint32_t lc, lp, pb; } settings[] = {{0, 0, 0}, {4, 0, 4}, {0, 4, 0}, {1, 3, 1}, {8, 0, 2}};
    std::vector<Entry> coded;
    for (size_t i = 0; i < std::size(settings); ++i) {
        const auto [lc, lp, pb] = settings[i];
        // lc 8 is beyond what the coder takes: its stream stays that of lc 3, under a byte that says 8.
        const pack::Member member = compressed(Poem, std::min<uint32_t>(lc, 4 - lp), lp, pb);
        coded.push_back(
            {lowerHash(FuzzedPackMembers[i]), memberOf(member.unpackedSize, (pb * 5 + lp) * 9 + lc, member.stream)});
    }
    add("settings.pack", layPack(coded));

    // A stream ends with its marker or where its bytes do: the same members cut short, a byte more each time.
    for (size_t cut = 1; cut <= 8; ++cut) {
        std::vector<Entry> shortened;
        for (const char* name : FuzzedPackMembers) {
            const pack::Member member = compressed(Poem.substr(0, 20 + cut * 5));
            shortened.push_back(
                {lowerHash(name), memberOf(member.unpackedSize, member.properties,
                                           std::span(member.stream).first(member.stream.size() - cut))});
        }
        add("cut-" + std::to_string(cut) + ".pack", layPack(shortened));
    }

    // A member of nothing, one of no bytes at all (its offset is the next one's), and a name that comes twice.
    add("empty.pack", layPack({{lowerHash("first"), memberOf(compressed(""))},
                               {lowerHash("last"), ""},
                               {lowerHash("a"), memberOf(compressed("first of two"))},
                               {lowerHash("a"), memberOf(compressed("second of two"))}}));
    add("no-members.pack", layPack({}));

    // Damaged: a pack too short for its count; an index longer than the file; members that lie past its end, end
    // before they begin or are too short for their header; sizes beyond any member, a properties byte out of range,
    // sizes that the stream does not fill or that it overfills, and a stream of noise.
    const std::string one = layPack({{lowerHash("first"), memberOf(poem)}});
    add("short.pack", one.substr(0, 6));
    add("long-index.pack", Bytes().u32(0).u32(0x10000000).str() + one.substr(8));
    add("beyond.pack", Bytes().u32(0).u32(1).u32(lowerHash("first")).u32(24).u32(0).u32(5000).str() + memberOf(poem));
    // The first member begins at 40 and ends where the second begins, at 32.
    Bytes backwards;
    backwards.u32(0).u32(2).u32(lowerHash("first")).u32(40).u32(lowerHash("last")).u32(32).u32(0).u32(72).fill(40, 0);
    add("backwards.pack", backwards.str());
    add("tiny-member.pack", layPack({{lowerHash("first"), "\x05\0\0\0"}}));
    add("huge-size.pack", layPack({{lowerHash("first"), memberOf((1u << 28) + 1, poem.properties, poem.stream)}}));
    add("properties.pack", layPack({{lowerHash("first"), memberOf(poem.unpackedSize, 225, poem.stream)}}));
    add("size-over.pack",
        layPack({{lowerHash("first"), memberOf(poem.unpackedSize + 10, poem.properties, poem.stream)},
                 {lowerHash("last"), memberOf(poem.unpackedSize - 10, poem.properties, poem.stream)}}));
    const std::string noise = Bytes().ramp(64, 7, 91).str();
    add("noise.pack", layPack({{lowerHash("first"), memberOf(40, 93, std::as_bytes(std::span(noise)))}}));
    return seeds;
}
