// The name map, "file000000.dat", mounted from the data folder as the game mounts it in packed mode, beside a pack of
// the game's. Every name that the map lists is then asked of the file system as the game's loaders ask for names: as
// a disk file through the map, through the archives, and whether it exists, in the map's own spelling and in another
// case with backslashes. A name that the map leads to a file of the data folder must open as that file; names that
// the start-up asks for are asked too.
#include "kelvor/io/NameMap.h"
#include "DataFolder.h"
#include "kelvor/io/CFileSystem.h"
#include "kelvor/io/CMemoryWriteFile.h"
#include "kelvor/io/IReadFile.h"
#include "kelvor/io/archive/CZipWriter.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

using namespace kelvor::io;

namespace {

constexpr const char* kMapFile = "file000000.dat";
constexpr uint8_t kParameter = 0;
/// A stored file of the data folder, and what it holds.
constexpr const char* kStored = "stored/one.bin";
constexpr std::string_view kStoredContents = "one";

void prepare() {
    static const bool prepared = [] {
        const std::string& folder = fuzzDataFolder();
        std::filesystem::create_directories(folder + "stored");
        writeFile(folder + kStored, reinterpret_cast<const uint8_t*>(kStoredContents.data()), kStoredContents.size());
        // Beside the script, a pack in the pack that holds another, as the game opens members through the names of
        // the archives that hold them.
        const auto zipOf = [](const char* name, const std::string& contents) {
            const auto made = kelvor::makeRef<CMemoryWriteFile>();
            CZipWriter writer(made);
            (void)writer.addNewFile(name, contents.data(), static_cast<int32_t>(contents.size()));
            if (!writer.close()) std::abort();
            return std::string(reinterpret_cast<const char*>(made->getBuffer()),
                               static_cast<size_t>(made->getBufferSize()));
        };
        const std::string inner = zipOf("deeper.zip", zipOf("a.txt", "deeper\n"));
        const auto pack = kelvor::makeRef<CMemoryWriteFile>();
        CZipWriter writer(pack);
        writer.addNewFile("scriptinit.lua", "-- first\n", 9);
        writer.addNewFile("inner.zip", inner.data(), static_cast<int32_t>(inner.size()));
        if (!writer.close()) std::abort();
        writeFile(folder + "data.pack", reinterpret_cast<const uint8_t*>(pack->getBuffer()),
                  static_cast<size_t>(pack->getBufferSize()));
        return true;
    }();
    (void)prepared;
}

std::string otherSpelling(std::string_view name) {
    std::string other;
    for (const char c : name) other += c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return other;
}

void ask(CFileSystem& files, const std::string& name, bool mapsToTheStoredFile) {
    if (const auto file = CFileSystem::open(name.c_str(), "rb")) {
        char contents[16];
        const size_t read = std::fread(contents, 1, sizeof contents, file->getStream());
        if (mapsToTheStoredFile && std::string_view(contents, read) != kStoredContents) std::abort();
    } else if (mapsToTheStoredFile) {
        std::abort();
    }
    if (const auto file = files.createAndOpenFile(name.c_str())) (void)file->readRemaining();
    (void)files.existFile(name.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepare();
    writeDataFile(kMapFile, data, size);
    // The map belongs to the process, as the game's does: each input starts from none.
    CFileSystem::ObfuscationMap.clear();
    const auto files = kelvor::makeRef<CFileSystem>();
    (void)files->addObfuscationFileMap(kMapFile, kParameter);
    (void)files->addZipFileArchive("data.pack", true, true);
    int asked = 0;
    for (const auto& [key, stored] : CFileSystem::ObfuscationMap) {
        if (++asked > 64) break;
        // No name asks for the empty key, nor for one that holds a zero byte: the game's names are C strings.
        const bool toTheStoredFile = stored == kStored && !key.empty() && key.find('\0') == std::string::npos;
        ask(*files, key, toTheStoredFile);
        ask(*files, otherSpelling(key), toTheStoredFile);
        ask(*files, "./" + key, toTheStoredFile);
        // A stored file that is an archive, opened through.
        ask(*files, key + "/a.txt", false);
    }
    for (const char* name : {"data/script/scriptinit.lua", "shaders.pak", "data.pack", "version.txt",
                             "inner.zip/deeper.zip/a.txt", "data.pack/inner.zip/deeper.zip/a.txt"})
        ask(*files, name, false);
    CFileSystem::ObfuscationMap.clear();
    return 0;
}
