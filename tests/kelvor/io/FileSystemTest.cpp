/*
 * Checks how CFileSystem turns a name into a file: through mounted archives, archives nested in a
 * path, the name map and the base folder on disk. The fixture pairs a temporary data folder with a
 * file system, and the tests write files there, build zips with shell commands and then open
 * names. The name map and the working directory are static members, so they outlast the file
 * system object and have to be cleared between tests.
 */
#include "FileFixtures.h"
#include "kelvor/io/CFileSystem.h"
#include "support/RecordedLog.h"
#include "support/Shell.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace kelvor::io {
namespace {

class FileSystem : public testing::Test {
protected:
    // Without this, a map or working directory set by one test would change how names resolve in
    // the next.
    ~FileSystem() override {
        CFileSystem::ObfuscationMap.clear();
        CFileSystem::WorkingDirectory.clear();
    }

    // Gives "<null>" when the name does not open, so one comparison covers both success and
    // refusal.
    std::string contents(const std::string& name) { return rest(m_files.createAndOpenFile(name.c_str())); }
    void run(const std::string& command) { ASSERT_TRUE(support::shell(m_folder.path(), command)) << command; }

    support::TempDataFolder m_folder;
    CFileSystem m_files;
};

TEST_F(FileSystem, AsksZipsThenPaksThenFoldersThenTheDisk) {
    // a.txt is overwritten between the two zip calls, so the archives hold the same name with
    // different contents.
    run("printf first > a.txt && zip -q first.zip a.txt && printf second > a.txt && zip -q second.zip a.txt");
    // The 12-byte header gives the directory's offset and size, both little-endian. The offset is
    // 15, which is the header plus the three bytes "pak". The size is 64, one entry: a name padded
    // to 5 + 51 = 56 bytes, then offset 12 and length 3.
    std::string pak = {'P', 'A', 'C', 'K', 15, 0, 0, 0, 64, 0, 0, 0, 'p', 'a', 'k'};
    pak += std::string("a.txt").append(51, '\0') + std::string{12, 0, 0, 0, 3, 0, 0, 0};
    m_folder.write("third.pak", pak);
    m_folder.write("folder/a.txt", "folder");
    m_folder.write("a.txt", "disk");

    // The folder is added first and the zips last, the reverse of the order expected below, so the
    // kind of archive has to decide and not the time of adding. Between the two zips, the one
    // added first wins.
    ASSERT_TRUE(m_files.addFolderFileArchive("folder"));
    ASSERT_TRUE(m_files.addPakFileArchive("third.pak"));
    ASSERT_TRUE(m_files.addZipFileArchive("first.zip"));
    ASSERT_TRUE(m_files.addZipFileArchive("second.zip"));
    {
        const support::RecordedLog log;
        EXPECT_FALSE(m_files.addZipFileArchive("missing.zip"));
        EXPECT_FALSE(m_files.addPakFileArchive("missing.pak"));
        ASSERT_EQ(log.errors().size(), 2u) << "a missing archive is named, once";
        EXPECT_TRUE(log.contains("missing.zip") && log.contains("missing.pak"));
    }
    // The folder is mounted already, and a trailing slash does not make it a different one.
    EXPECT_FALSE(m_files.addFolderFileArchive("folder/"));
    // Mounted archives match on the file name alone, ignoring folder and case. The last check of
    // this test shows that the disk does not.
    EXPECT_TRUE(m_files.existFile("any/A.TXT"));
    EXPECT_STREQ(m_files.createAndOpenFile("any/A.TXT")->getFullPath(), "a.txt");

    const std::pair<const char*, const char*> order[] = {
        {"first.zip", "first"}, {"second.zip", "second"}, {"third.pak", "pak"}, {"folder/", "folder"}};
    for (const auto& [archive, expected] : order) {
        // The file is opened before its archive is removed and read afterwards, so an open file
        // has to outlive the removal. Each removal uncovers the next source in the order.
        const auto file = m_files.createAndOpenFile("a.txt");
        EXPECT_TRUE(m_files.removeFileArchive(archive));
        EXPECT_EQ(rest(file), expected);
        EXPECT_STREQ(file->getFileName(), "a.txt");
    }
    EXPECT_EQ(contents("a.txt"), "disk");
    EXPECT_FALSE(m_files.removeFileArchive("first.zip"));
    EXPECT_FALSE(m_files.existFile("any/A.TXT"));
}

TEST_F(FileSystem, FollowsPathsThroughNestedArchives) {
    const std::string text(5000, 'x');
    m_folder.write("src/File.txt", text);
    // The option -0 stores inner.zip uncompressed inside outer.zip, while File.txt is packed with
    // zip's default compression.
    run("mkdir pack && zip -q pack/inner.zip src/File.txt && zip -q0 pack/outer.zip pack/inner.zip");
    // The zips record src/File.txt and pack/inner.zip, yet the bare names find them, in another
    // case too.
    EXPECT_EQ(contents("pack/outer.zip/inner.zip/file.txt"), text);
    EXPECT_EQ(contents("pack/outer.zip/inner.zip/other.txt"), "<null>");
    // A plain file in the middle of a path is not an archive, so the path leads nowhere.
    EXPECT_EQ(contents("src/File.txt/file.txt"), "<null>");
    // The same path can be mounted as an archive just below, but does not count as an existing
    // file.
    EXPECT_FALSE(m_files.existFile("pack/outer.zip/inner.zip"));

    ASSERT_TRUE(m_files.addZipFileArchive("pack/outer.zip/inner.zip"));
    EXPECT_EQ(contents("file.txt"), text);
}

/// A path leads through archives inside archives as deep as the bound, each level read through the one above it, and
/// no deeper: a longer one, as a script or a file may name it, opens nothing and says so.
TEST_F(FileSystem, FollowsAPathThroughArchivesAsDeepAsTheBoundAndNoDeeper) {
    constexpr int kBound = CFileSystem::MaxNestedArchives;
    m_folder.write("file.txt", "deep");
    // level1.zip holds file.txt and each later zip holds the one before it, up to one level more
    // than the bound.
    run("zip -q level1.zip file.txt && for i in $(seq 2 " + std::to_string(kBound + 1) +
        "); do zip -q0 level$i.zip level$((i - 1)).zip; done");
    // For 2 archives this gives "level2.zip/level1.zip/file.txt", outermost first.
    const auto through = [](int archives) {
        std::string path;
        for (int level = archives; level >= 1; --level) path += "level" + std::to_string(level) + ".zip/";
        return path + "file.txt";
    };
    EXPECT_EQ(contents(through(kBound)), "deep");
    const support::RecordedLog log;
    // level(kBound + 1).zip does exist, so the bound is what stops this path, not a missing file.
    EXPECT_EQ(contents(through(kBound + 1)), "<null>");
    EXPECT_TRUE(log.contains("archives inside archives")) << "the deeper path is named";
}

TEST_F(FileSystem, PlacesNamesUnderTheBaseFolder) {
    const auto path = m_folder.write("dir/a.txt", "a");
    m_folder.write("sp_interrupt.tga", "splash");
    EXPECT_EQ(contents(path), "a");
    EXPECT_EQ(contents("./dir/../dir/a.txt"), "a");
    // The file was written at the root of the folder, and is still found under this longer name.
    EXPECT_EQ(contents("data/2d/sp_interrupt.tga"), "splash");
    const auto file = CFileSystem::open("dir/a.txt", "rb");
    EXPECT_EQ(file->getPath(), path);
    EXPECT_STREQ(file->getBaseName(), "a.txt");
}

TEST_F(FileSystem, RefusesDirectoriesAndWhatLiesOutsideTheBaseFolder) {
    const std::string root = m_folder.path();
    // The base folder is moved one level down, so the secrets lie outside it but still within the
    // temporary folder, where they can be checked and are cleaned up.
    const support::ScopedEnvironment base("SOLLERAND_DATA_DIR", root + "/base");
    m_folder.write("base/dir/inside", "inside");
    // This path contains the full text of the base path, but not at its start. It catches a check
    // that merely searches for the base path, as "base2" catches one that compares prefixes
    // without a separator.
    const std::string lookalike = "copy" + root + "/base/secret";
    const std::string secrets[] = {"secret", "base2/secret", lookalike};
    for (const auto& secret : secrets) m_folder.write(secret, "secret");

    const std::string names[] = {
        "../secret", "dir/../../base2/secret", root + "/base/../secret", root + "/" + lookalike, "dir", "dir/", "."};
    for (const auto& name : names) {
        EXPECT_EQ(contents(name), "<null>") << name;
        EXPECT_FALSE(m_files.existFile(name)) << name;
        EXPECT_EQ(m_files.createAndWriteFile(name.c_str()), nullptr) << name;
    }
    // A refused write must not have created or truncated anything on its way to returning null.
    for (const auto& secret : secrets) EXPECT_EQ(m_folder.read(secret), "secret");
}

TEST_F(FileSystem, TranslatesNamesThroughTheNameMap) {
    m_folder.write(
        "map.dat",
        encodeNameMap({{"Data/X.lua", "file1.dat"}, {"evil", "../../x"}, {"././Data/Y.lua", "file1.dat"}}, 77));
    m_folder.write("store/file1.dat", "mapped");
    m_folder.write("Plain.txt", "plain");
    // The stored names are not readable in the encoded map.
    EXPECT_EQ(m_folder.read("map.dat").find("file1"), std::string::npos);
    // The map was encoded with 77, so another key is refused.
    EXPECT_FALSE(m_files.addObfuscationFileMap("map.dat", 78, "store/"));
    EXPECT_FALSE(m_files.addObfuscationFileMap("missing.dat", 77));
    ASSERT_TRUE(m_files.addObfuscationFileMap("map.dat", 77, "store/"));

    CFileSystem::WorkingDirectory = "/cwd";
    // Case, backslashes, a leading "./", doubled slashes and the working directory in front all
    // lead to the same entry.
    for (const char* name : {"data/x.lua", ".\\Data\\X.lua", "data//x.lua", "/cwd/data/x.lua"}) {
        EXPECT_EQ(contents(name), "mapped") << name;
    }
    // A name of the map that begins with "./" more than once is found by every spelling, its own among them.
    for (const char* name : {"data/y.lua", "./data/y.lua", "././Data/Y.lua", "./././data/y.lua"}) {
        EXPECT_EQ(contents(name), "mapped") << name;
    }
    // "/cwd" is dropped only as a whole folder name, and here no separator follows it.
    EXPECT_EQ(contents("/cwddata/x.lua"), "<null>");
    // A name that is not in the map goes to the disk with its case intact.
    EXPECT_EQ(contents("./Plain.txt"), "plain");
    EXPECT_EQ(rest(m_files.createAndOpenFile("data/x.lua")->clone()), "mapped");
    EXPECT_TRUE(CFileSystem::open("data/x.lua", "rb")->isMapped());
    // The entry resolves to "store/../../x", above the base folder. The map cannot lead out of it,
    // even for writing.
    EXPECT_EQ(CFileSystem::open("evil", "wb"), nullptr);
}

TEST_F(FileSystem, SplitsPathsAtEitherSeparator) {
    const struct {
        const char *path, *folder, *stem;
    } cases[] = {
        {"a\\b/c.txt", "a\\b", "c"}, {"c.txt", ".", "c"}, {"d\\c.tar.gz", "d", "c.tar"}, {"d.d/c", "d.d", "c"}};
    // The folder is "." when there is no separator, only the last extension is cut ("c.tar.gz"
    // gives "c.tar"), and a dot in a folder name does not count as one.
    for (const auto& [path, folder, stem] : cases) {
        EXPECT_EQ(m_files.getFileDir(path), folder);
        EXPECT_EQ(m_files.getFileBasename(path, false), stem);
    }
    EXPECT_EQ(m_files.getFileBasename("a/c.txt", true), "c.txt");
}

}  // namespace
}  // namespace kelvor::io
