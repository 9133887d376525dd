/*
 * Writes packs into a temporary folder and reads their members back through KResource. Members
 * come from the project's own writer, from the xz and lzma programs, or from deliberate damage to
 * sizes and headers. A member that is read arrives as its bytes followed by a space and a zero
 * byte; a refused one is an empty vector, and some tests also look for the reason in the log.
 */
#include "game/data/KResource.h"
#include "support/AllocationCounter.h"
#include "support/Shell.h"
#include "support/TempFolder.h"
#include "tests/game/data/DataFixtures.h"
#include "tools/pack/PackWriter.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::byte> bytesOf(std::string_view text) {
    const auto bytes = std::as_bytes(std::span(text));
    return {bytes.begin(), bytes.end()};
}

std::string textOf(const std::vector<char>& member) {
    return {member.begin(), member.end()};
}

const std::string Poem = [] {
    std::string text;
    for (int line = 0; line < 200; ++line) text += "The tide comes in, line " + std::to_string(line) + ".\n";
    return text;
}();

/// A member made by another program: `xz --format=raw` writes the bare stream, `lzma` a 13-byte header whose first
/// byte is the properties.
pack::Member compressedBy(const support::TempFolder& folder, const std::string& command, std::string name) {
    folder.write("plain", Poem);
    EXPECT_TRUE(support::shell(folder.path(), "rm -f packed && " + command + " < plain > packed"));
    const std::string packed = folder.read("packed");
    pack::Member member{std::move(name), static_cast<uint32_t>(Poem.size()), 0, {}};
    if (command.starts_with("lzma")) {
        // The 13 bytes of an .lzma header are the properties, four bytes of dictionary size and
        // eight of unpacked size. The member keeps the first and records its size itself, so the
        // stream starts after them.
        member.properties = static_cast<uint8_t>(packed[0]);
        member.stream = bytesOf(std::string_view(packed).substr(13));
    } else {
        // A raw stream does not carry its properties, so they are worked out as (pb * 5 + lp) * 9
        // + lc. With the preset's pb 2, lp 0 and lc 3 this is 93.
        member.properties = (2 * 5 + 0) * 9 + 3;
        member.stream = bytesOf(packed);
    }
    return member;
}

}  // namespace

TEST(PackFile, ReadsMembersThatOtherProgramsCompressed) {
    const support::TempDataFolder folder;
    const pack::Member members[] = {
        compressedBy(folder, "xz --format=raw --lzma1=preset=6 -c", "scripts/first.lua"),
        compressedBy(folder, "lzma -c", "scripts/second.lua"),
        pack::compress("tiny", bytesOf("")),
    };
    folder.write("script.pack", pack::writePack(members));
    for (const bool packed : {true, false}) {
        const gametest::DataMode mode(packed);
        EXPECT_EQ(textOf(KResource::getResource("script.pack", "scripts/first.lua")), Poem + " " + '\0');
        EXPECT_EQ(textOf(KResource::getResource("script.pack", "scripts/second.lua")), Poem + " " + '\0');
    }
}

TEST(PackFile, FindsNamesWhateverTheSlashAndTheCase) {
    const support::TempDataFolder folder;
    const pack::Member members[] = {pack::compress("Levels/Start.xml", bytesOf("<level/>"))};
    folder.write("script.pack", pack::writePack(members));
    const std::string expected = std::string("<level/> ") + '\0';
    EXPECT_EQ(textOf(KResource::getResource("script.pack", "levels\\start.xml")), expected);
    EXPECT_EQ(textOf(KResource::getResource("script.pack", "LEVELS/START.XML")), expected);
    EXPECT_EQ(textOf(KResource::getODSData("script.pack", "levels/start.xml")), expected);
    // Of the two spellings getODSData finds the lower-case one, although the member was made with
    // capitals. Unlike getResource, it does not fold the name it is given.
    EXPECT_TRUE(KResource::getODSData("script.pack", "Levels/Start.xml").empty());
}

TEST(PackFile, ReportsMissingPacksAndMembers) {
    const support::TempDataFolder folder;
    const pack::Member members[] = {pack::compress("a", bytesOf("x"))};
    folder.write("script.pack", pack::writePack(members));
    const gametest::LogLines log;
    EXPECT_TRUE(KResource::getResource("missing.pack", "a").empty());
    EXPECT_TRUE(log.contains("missing.pack"));
    EXPECT_TRUE(KResource::getResource("script.pack", "b").empty());
    EXPECT_TRUE(log.contains("[b]"));
}

TEST(PackFile, RefusesEveryTruncatedCopyAndDamagedHeader) {
    const support::TempDataFolder folder;
    const pack::Member members[] = {pack::compress("first", bytesOf(Poem)), pack::compress("last", bytesOf(Poem))};
    const std::vector<std::byte> whole = pack::writePack(members);
    const gametest::LogLines log;
    for (size_t length = 0; length < whole.size(); ++length) {
        folder.write("cut.pack", std::span(whole).first(length));
        // The stream of "last" ends the pack, so each cut damages it. "first" may still be read
        // once the cut falls behind it, but then it must be whole, not shortened.
        EXPECT_TRUE(KResource::getResource("cut.pack", "last").empty()) << length;
        const std::string first = textOf(KResource::getResource("cut.pack", "first"));
        EXPECT_TRUE(first.empty() || first == Poem + " " + '\0') << length;
    }
    // The member count, an offset, the unpacked size and the properties byte, each made impossible.
    const size_t memberStart = 8 + 8 * 3;
    // The first member starts at 32 with its four-byte unpacked size, and its properties byte is
    // at 36. A size of 5 is less than the stream holds, and 250 is above 224, the highest
    // properties value that LZMA can express.
    for (const auto& [position, value] : std::initializer_list<std::pair<size_t, uint32_t>>{
             {4, 0x10000000}, {12, 0xFFFFFF00}, {memberStart, 0xFFFFFFF0}, {memberStart, 5}, {memberStart + 4, 250}}) {
        std::vector<std::byte> damaged = whole;
        // Writes the value lowest byte first, so 0x10000000 becomes 00 00 00 10. The properties
        // field is a single byte; four would run on into the stream.
        for (size_t byte = 0; byte < (position == memberStart + 4 ? 1 : 4); ++byte) {
            damaged[position + byte] = static_cast<std::byte>(value >> (8 * byte));
        }
        folder.write("damaged.pack", damaged);
        EXPECT_TRUE(KResource::getResource("damaged.pack", "first").empty()) << position << ": " << value;
    }
}

TEST(PackFile, RefusesASizeThatItsStreamCannotHoldBeforeMakingRoomForIt) {
    const support::TempDataFolder folder;
    pack::Member claims = pack::compress("claims", bytesOf(Poem));
    // Far more than the 700-odd bytes of this stream can decode to, and still below the largest member taken.
    claims.unpackedSize = 200'000'000;
    const std::string zeros(16 << 20, '\0');
    folder.write("zeros", zeros);
    // The stream that packs the most into each of its bytes: one byte over and over, at the encoder's best.
    ASSERT_TRUE(
        support::shell(folder.path(), "xz --format=raw --lzma1=preset=9e,nice=273,lc=0,lp=0,pb=0 -c < zeros > packed"));
    const std::string packed = folder.read("packed");
    // Properties 0 match the encoder's lc=0, lp=0 and pb=0.
    const pack::Member dense{"dense", static_cast<uint32_t>(zeros.size()), 0, bytesOf(packed)};
    ASSERT_GT(zeros.size() / packed.size(), 6000u);
    const pack::Member members[] = {claims, dense};
    folder.write("script.pack", pack::writePack(members));

    const gametest::LogLines log;
    {
        // The block measures the refused read alone: reading "dense" needs 16 MiB and would break
        // the limit of 1 MiB.
        const support::LargestAllocation largest;
        EXPECT_TRUE(KResource::getResource("script.pack", "claims").empty());
        EXPECT_LT(largest.bytes(), size_t{1} << 20);
    }
    EXPECT_TRUE(log.contains("[claims] has a damaged header"));
    EXPECT_EQ(textOf(KResource::getResource("script.pack", "dense")), zeros + " " + '\0');
}
