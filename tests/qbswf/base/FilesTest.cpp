/*
 * Reads and writes qb_file over memory, stdio and packed data, and through the buffering and
 * inflating files layered on another file. Contents come from a fixed seed, so a test can make the
 * same bytes again to compare with. The hook tests share a fixture that clears the global hooks
 * afterwards, since a hook left in place would change how later tests open files.
 */
#include "qbswf/base/host_hooks.h"
#include "qbswf/base/membuf.h"
#include "qbswf/base/zlib_adapter.h"
#include "support/TempFolder.h"
#include "tools/swf/BitWriter.h"

#include <gtest/gtest.h>
#include <random>

namespace qbswf {
namespace {

swf::Bytes randomBytes(size_t count) {
    std::mt19937 random(7);
    swf::Bytes bytes(count);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
    return bytes;
}

// Hands over only a pointer and a size, so callers keep the vector in a variable for as long as
// they use the file.
qb_file fileOver(const swf::Bytes& bytes) {
    return {qb_file::memory_buffer, static_cast<int>(bytes.size()), bytes.data()};
}

// Shrinks the result to what was read, so a short read shows as a shorter vector.
swf::Bytes take(qb_file& file, int count) {
    swf::Bytes bytes(count);
    bytes.resize(file.read_bytes(bytes.data(), count));
    return bytes;
}

void expectRandomAccessTo(const swf::Bytes& contents, qb_file& file) {
    std::mt19937 random(3);
    const int size = static_cast<int>(contents.size());
    for (int step = 0, position = 0; step < 300; ++step) {
        if (random() % 2) file.set_position(position = static_cast<int>(random() % size));
        // Every fifth step may ask for up to 5,999 bytes, the others for at most 49, which mixes
        // reads inside a buffer with reads across it. The position is tracked beside the file and
        // stops at the size.
        const int count = static_cast<int>(random() % (step % 5 ? 50 : 6000));
        const int end = std::min(position + count, size);
        ASSERT_EQ(take(file, count), swf::Bytes(contents.begin() + position, contents.begin() + end));
        ASSERT_EQ(file.get_position(), position = end);
    }
    file.go_to_end();
    EXPECT_EQ(file.get_position(), size);
    EXPECT_TRUE(file.get_eof());
}

TEST(File, ReadsTheSameBytesThroughTheBufferAndTheInflater) {
    const swf::Bytes contents = randomBytes(10'000);
    qb_file plain = fileOver(contents);
    expectRandomAccessTo(contents, *get_buffered_file(&plain));

    const swf::Bytes packed = swf::deflate(contents);
    qb_file compressed = fileOver(packed);
    expectRandomAccessTo(contents, *zlib_adapter::make_inflater(&compressed));
}

TEST(Inflater, LeavesItsSourceJustAfterTheCompressedBytes) {
    swf::Bytes packed = swf::deflate(randomBytes(40));
    const int packedSize = static_cast<int>(packed.size());
    // Bytes after the stream give the inflater something to read ahead into. They are added before
    // fileOver takes the pointer, which a later resize could leave dangling. The source's position
    // is checked once the inflater is gone.
    packed.resize(packed.size() + 100);
    qb_file source = fileOver(packed);
    auto inflater = zlib_adapter::make_inflater(&source);
    EXPECT_EQ(take(*inflater, 100), randomBytes(40));
    EXPECT_TRUE(inflater->get_eof());
    inflater.reset();
    EXPECT_EQ(source.get_position(), packedSize);
}

TEST(MemoryFile, ClampsSeeksAndGrowsOnlyWhenItOwnsItsBytes) {
    const swf::Bytes four = {1, 2, 3, 4};
    qb_file fixed = fileOver(four);
    EXPECT_EQ(fixed.set_position(-5), qb_file::SEEK_ERROR);
    EXPECT_EQ(fixed.get_position(), 0);
    EXPECT_EQ(fixed.set_position(5), qb_file::SEEK_ERROR);
    EXPECT_EQ(fixed.get_position(), 4);
    EXPECT_EQ(fixed.write_bytes("x", 1), 0);

    // The file comes to hold "1.5,", "ab" with its zero, and the bytes 1 to 4. Reading to the
    // comma also consumes it. With room for 2, the next read stores "a" and returns -1 but has
    // passed the b as well, so the rest begins at the zero.
    qb_file growing(qb_file::memory_buffer);
    growing.printf("%.1f,", 1.5);
    growing.write_string("ab");
    fixed.set_position(0);
    EXPECT_EQ(growing.copy_bytes(&fixed, 1), 1);
    growing.copy_from(&fixed);

    char text[8];
    growing.set_position(0);
    EXPECT_EQ(growing.read_string(text, sizeof text, ','), 3);
    EXPECT_STREQ(text, "1.5");
    EXPECT_EQ(growing.read_string(text, 2), -1);
    EXPECT_STREQ(text, "a");
    membuf rest;
    growing.copy_to(&rest);
    EXPECT_TRUE(rest == membuf("\0\1\2\3\4", 5));
    EXPECT_EQ(growing.read_string(text, sizeof text), -1);
}

class FileHooks : public testing::Test {
protected:
    // The destructor runs even when an assertion leaves a test early, and its body clears the
    // hooks before the folder is destroyed.
    ~FileHooks() override { s_host_hooks = {}; }
    support::TempDataFolder folder;
};

TEST_F(FileHooks, UseStdioUnlessTheDataIsPacked) {
    const std::string path = folder / "new.bin";
    qb_file missing(path.c_str(), "rb");
    EXPECT_EQ(missing.get_error(), qb_file::OPEN_ERROR);
    EXPECT_EQ(missing.get_data(), nullptr);
    EXPECT_TRUE(take(missing, 4).empty());

    qb_file written(path.c_str(), "wb");
    // The low byte, 0x41, is written first, hence "AB".
    written.write<uint16_t>(0x4241);
    s_host_hooks.packed_data = [] { return true; };  // The open file stays in its mode.
    EXPECT_EQ(written.close(), 0);
    EXPECT_EQ(written.close(), 0);
    EXPECT_EQ(folder.read("new.bin"), "AB");
}

TEST_F(FileHooks, ReadPackedDataFromTheDataFolderAndNeverWriteIt) {
    folder.write("menus/a.swf", "12345");
    s_host_hooks.packed_data = [] { return true; };
    EXPECT_EQ(qb_file("menus/b.swf", "rb").get_error(), qb_file::OPEN_ERROR);

    // The mode "wb" neither empties the file nor makes it writable here. A seek past the 5 bytes
    // fails and leaves the file at its end; from position 2 three bytes remain, so the fourth dot
    // in the buffer stays.
    qb_file file("menus/a.swf", "wb");
    EXPECT_EQ(file.write_bytes("x", 1), 0);
    EXPECT_EQ(file.set_position(5), -1);
    EXPECT_TRUE(file.get_eof());
    EXPECT_EQ(file.set_position(2), 0);
    membuf bytes("....", 4);
    EXPECT_EQ(file.read_fully(&bytes), 3);
    EXPECT_TRUE(bytes == membuf("345.", 4));
}

TEST_F(FileHooks, ChooseTheFontByLanguageAlone) {
    static int language;
    s_host_hooks.language = [] { return language; };
    for (const auto& [number, file] :
         {std::pair{0, "Vera.ttf"}, {5, "japanese.TTF"}, {6, "NanumGothic.TTF"}, {7, "chinese.ttf"}, {8, "Vera.ttf"}}) {
        language = number;
        char name[32];
        ASSERT_TRUE(s_host_hooks.font_file("Arial", true, false, name, sizeof name));
        EXPECT_STREQ(name, file);
    }
}

}  // namespace
}  // namespace qbswf
