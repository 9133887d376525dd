// Zip and PAK archives: every member is opened and read to its end. The sound library's own reader of stored zip
// members reads the same file from the data folder, as the game opens its packs of sounds, and must find each
// stored member where the engine's reader finds it. Then the file is mounted as the game mounts its packs, from the
// data folder with case and folders ignored, and each member is opened through the file system by its stored name,
// its file name and as a path through the pack, as the game's loaders ask for them; a member that is itself an
// archive is opened through too, and one nested in that. The same file is mounted as a PAK, and read the same way.
#include "DataFolder.h"
#include "kelvor/io/CFileSystem.h"
#include "kelvor/io/IReadFile.h"
#include "kelvor/io/archive/CPakReader.h"
#include "kelvor/io/archive/CZipReader.h"
#include "kiru/io/CZipReader.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace kelvor::io;

namespace {

/// A member asked for by its stored name is found as a plain search finds it: the first member of that name, or
/// nothing when that one is a folder's record.
template <class Reader>
void findByStoredName(const Reader& reader, SNameRules rules, int32_t index) {
    const std::string& name = reader.getFileInfo(index)->fullName;
    if (rules.makeKey(name) != reader.getFileInfo(index)->simpleName) return;
    int32_t first = 0;
    while (reader.getFileInfo(first)->simpleName != reader.getFileInfo(index)->simpleName) ++first;
    const int32_t expected = reader.getFileInfo(first)->fullName.ends_with('/') ? -1 : first;
    if (reader.findFile(name.c_str()) != expected) __builtin_trap();
}

template <class Reader>
void readAll(Reader& reader, SNameRules rules) {
    for (int32_t index = 0; index < reader.getFileCount(); ++index) {
        if (const auto member = reader.openFile(index)) (void)member->readRemaining();
        if (index < 64) findByStoredName(reader, rules, index);
    }
    (void)reader.findFile("a/b.txt");
}

/// Every member that the engine's reader lists is asked of the sound library's reader, which may know it or not
/// (it reads the local headers, the engine the central directory), but where it knows one, its bytes lie inside the
/// archive.
void findWithTheSoundReader(const CZipReader* zip, const uint8_t* data, size_t size) {
    writeDataFile("fuzz.zip", data, size);
    const kiru::CZipReader sounds("fuzz.zip", true, false);
    const auto find = [&](const char* name) {
        int offset = 0, length = 0;
        if (!sounds.getFileInfo(name, offset, length)) return;
        if (offset < 0 || length < 0 || static_cast<size_t>(offset) + static_cast<size_t>(length) > size)
            __builtin_trap();
    };
    for (int32_t index = 0; zip && index < zip->getFileCount() && index < 64; ++index)
        find(zip->getFileInfo(index)->fullName.c_str());
    for (const char* name : {"a/b.txt", "maps/first.txt", "Last.bin", "empty"}) find(name);
}

/// The game's way: the pack mounted by name, as a zip archive and as a PAK, and its members asked of the file system.
/// A member found by one of its names is read whole; one asked for through the pack's own name leads into a nested
/// archive where it is one, and on into an archive nested in that.
template <class Listing>
void mountAsTheGame(bool (CFileSystem::*mount)(const char*, bool, bool), const uint8_t* data, size_t size) {
    constexpr const char* kPack = "fuzz.pack";
    writeDataFile(kPack, data, size);
    const auto files = kelvor::makeRef<CFileSystem>();
    if (!((*files).*mount)(kPack, true, true)) return;
    const auto read = [&](const std::string& name) {
        if (const auto member = files->createAndOpenFile(name.c_str())) (void)member->readRemaining();
        (void)files->existFile(name.c_str());
    };
    const Listing listing(files->createAndOpenFile(kPack), true, true);
    for (int32_t index = 0; index < listing.getFileCount() && index < 64; ++index) {
        const auto& entry = *listing.getFileInfo(index);
        read(entry.fullName);
        read(entry.simpleName);
        read(std::string(kPack) + "/" + entry.fullName);
        read(std::string(kPack) + "/" + entry.simpleName + "/a.txt");
        read(std::string(kPack) + "/" + entry.simpleName + "/inner.zip/a.txt");
    }
    for (const char* name : {"a/b.txt", "./maps/first.txt", "MAPS\\FIRST.TXT", "fuzz.pack/inner.zip/a.txt",
                             "fuzz.pack/inner.zip/deeper.zip/a.txt", "inner.zip/deeper.zip/a.txt"})
        read(name);
    (void)files->removeFileArchive(kPack);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto bytes = reinterpret_cast<const std::byte*>(data);
    const auto file = [&] { return createMemoryReadFile({bytes, bytes + size}, "fuzz"); };
    // Both readers see every input, so that one corpus serves both.
    if (CZipReader::isValid(file().get())) {
        CZipReader zip(file(), true, false);
        readAll(zip, {true, false});
        findWithTheSoundReader(&zip, data, size);
    } else {
        findWithTheSoundReader(nullptr, data, size);
    }
    CPakReader pak(file(), false, true);
    readAll(pak, {false, true});
    mountAsTheGame<CZipReader>(&CFileSystem::addZipFileArchive, data, size);
    mountAsTheGame<CPakReader>(&CFileSystem::addPakFileArchive, data, size);
    return 0;
}
