/*
 * Looks names up on disk and in a zip archive, reads an archive member in place, scans a damaged
 * archive and moves a stream cursor. The fixture puts different contents under one name in both
 * places, so the text read back tells which copy was found. All tests go through the file system
 * singleton, which the fixture destroys after each one.
 */
#include "Sounds.h"
#include "kiru/io/CZipReader.h"
#include "kiru/io/StreamCFile.h"

namespace kiru::test {
namespace {

class SoundFiles : public testing::Test {
protected:
    SoundFiles() {
        folder.write("music/Theme.wav", "archived");
        folder.write("music/long.wav", std::string(1000, 'x'));
        // Option -0 stores the first member as it is and -9 deflates the second, which lookups
        // then report as missing because its plain copy is removed.
        run(folder, "zip -q0 sounds.zip music/Theme.wav && zip -q9 sounds.zip music/long.wav && rm music/long.wav");
        folder.write("music/Theme.wav", "plain");
    }
    ~SoundFiles() override { FileSystemInterface::DestroyInstance(); }

    static std::string contentsOf(const char* name) {
        const UniqueFile file = OpenForReading(name);
        char bytes[32];
        return file ? std::string(bytes, file->Read(bytes, 1, sizeof bytes)) : "missing";
    }

    support::TempDataFolder folder;
    FileSystemInterface& files = *FileSystemInterface::GetInstance();
};

TEST_F(SoundFiles, TheArchivesFlagsDecideWhatANameFinds) {
    // The third name is not on disk, so the archive answers once the path is dropped and the case
    // ignored; the fourth fails on its case alone.
    const struct {
        bool ignoreCase, ignorePaths, archiveFirst;
        const char *name, *expected;
    } cases[] = {
        {false, false, true, "music/Theme.wav", "archived"}, {false, false, false, "music/Theme.wav", "plain"},
        {true, true, false, "x\\THEME.wav", "archived"},     {false, true, true, "theme.wav", "missing"},
        {false, false, true, "music/long.wav", "missing"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(files.SetArchive("sounds.zip", c.ignoreCase, c.ignorePaths, c.archiveFirst), 0);
        EXPECT_EQ(contentsOf(c.name), c.expected) << c.name;
    }
    EXPECT_EQ(files.SetArchive("none.zip", false, false, true), -1);

    // The pushed text is joined to the name without a separator.
    files.PushDirectory("music/Th");
    EXPECT_EQ(contentsOf("eme.wav"), "plain");
}

TEST_F(SoundFiles, AMemberIsAWindowThatCannotBeLeft) {
    files.SetArchive("sounds.zip", false, false, true);
    const UniqueFile member = OpenForReading("music/Theme.wav");
    char bytes[40];
    // Six back from the end of 8 bytes is offset 2. The 6 bytes left hold one whole item of 4, so
    // Read returns 1.
    EXPECT_EQ(member->Seek(-6, KiruFileSeekOrigin::End), 0);
    EXPECT_EQ(member->Read(bytes, 4, 10), 1);
    EXPECT_EQ(std::string_view(bytes, 4), "chiv");
    for (const int outside : {-1, 9}) {
        EXPECT_EQ(member->Seek(outside, KiruFileSeekOrigin::Start), -1);
        EXPECT_EQ(member->Read(bytes, 1, 1), 0);
    }
}

TEST_F(SoundFiles, AMemberLargerThanItsArchiveEndsTheScan) {
    EXPECT_EQ(CZipReader("sounds.zip", false, false).getFileCount(), 2);
    constexpr size_t kCompressedSize = 18;
    // Little-endian, these bytes make a size of nearly 4 GiB for the first member, so the scan
    // stops before it counts anything.
    folder.write("bad.zip", folder.read("sounds.zip").replace(kCompressedSize, 4, "\xB7\xFF\xFF\xFF"));
    EXPECT_EQ(CZipReader("bad.zip", false, false).getFileCount(), 0);
}

TEST_F(SoundFiles, AStreamCountsBackFromItsLastByte) {
    StreamCFile stream("music/Theme.wav");
    StreamCFileCursor cursor(stream);
    // Of 5 bytes, this selects offset 4: the stream reports its end, yet one byte can still be
    // read. The refused seek to 6 leaves the position alone.
    EXPECT_EQ(cursor.Seek(0, KiruFileSeekOrigin::End), 0);
    EXPECT_TRUE(cursor.EndOfStream());
    EXPECT_EQ(cursor.Seek(2, KiruFileSeekOrigin::Current), -1);
    char last = 0;
    EXPECT_TRUE(cursor.ReadRecord(last));
    EXPECT_EQ(last, 'n');
    EXPECT_EQ(StreamCFile("music").CreateNewCursor(), nullptr);
}

}  // namespace
}  // namespace kiru::test
