#include "kelvor/io/CFileSystem.h"

#include "kelvor/io/CAttributes.h"
#include "kelvor/io/archive/CPakReader.h"
#include "kelvor/io/archive/CUnZipReader.h"
#include "kelvor/io/archive/CZipReader.h"
#include "kelvor/io/file/CFileList.h"
#include "kelvor/io/file/Names.h"
#include "kelvor/io/xml/CXMLWriter.h"
#include "kelvor/os/Printer.h"
#include "platform/Folders.h"
#include "platform/MissingData.h"

#include <unistd.h>

#include <algorithm>

namespace kelvor::io {
namespace {

constexpr size_t npos = std::string_view::npos;

/// Every file system shares the disk and the name map, so one count serves them all.
std::uint32_t s_mountGeneration = 0;

void noteMountChange() {
    ++s_mountGeneration;
}

/// The picture shown after an interruption lies directly in the base folder, whichever folder is asked for.
constexpr std::string_view InterruptSplash = "sp_interrupt.tga";

std::string placeUnderBaseFolder(std::string_view name) {
    std::string base = platform::dataFolder();
    if (name.find(InterruptSplash) != npos) return base.append(InterruptSplash);
    if (name.find(base) != npos) return std::string(name);
    return base.append(name);
}

/// Follows "b.zip/c.txt" down from an archive. At each level a member is found by its file name alone. A path deeper
/// than CFileSystem::MaxNestedArchives archives opens nothing, with a line.
boost::intrusive_ptr<IReadFile> openMemberPath(boost::intrusive_ptr<IReadFile> file, std::string_view path) {
    for (int archives = 1; file; ++archives) {
        if (archives > CFileSystem::MaxNestedArchives) {
            os::Printer::logf(ELL_ERROR, "%.*s: a path through more than %d archives inside archives is not followed",
                              static_cast<int>(std::min<size_t>(path.size(), 200)), path.data(),
                              CFileSystem::MaxNestedArchives);
            return nullptr;
        }
        const size_t slash = path.find('/');
        file = CZipReader(file, true, true).openFile(std::string(path.substr(0, slash)).c_str());
        if (slash == npos) break;
        path.remove_prefix(slash + 1);
    }
    return file;
}

}  // namespace

boost::intrusive_ptr<IFileSystem> createFileSystem() {
    return makeRef<CFileSystem>();
}

std::uint32_t getMountGeneration() {
    return s_mountGeneration;
}

CFileSystem::CFileSystem() {
    noteMountChange();
}

CFileSystem::~CFileSystem() = default;

boost::intrusive_ptr<CFile> CFileSystem::open(const char* name, const char* mode) {
    if (!name || !*name) return nullptr;
    if (!ObfuscationMap.empty()) {
        const auto entry = ObfuscationMap.find(makeNameMapKey(name, WorkingDirectory));
        if (entry != ObfuscationMap.end()) return CFile::openPath(placeUnderBaseFolder(entry->second), mode, true);
    }
    return CFile::openPath(placeUnderBaseFolder(name), mode, false);
}

boost::intrusive_ptr<IReadFile> CFileSystem::createAndOpenFile(const char* name) {
    if (!name) return nullptr;
    if (auto file = openDirectly(name)) return file;
    return openNested(name);
}

boost::intrusive_ptr<IReadFile> CFileSystem::createAndOpenFileFromArchives(const char* name) {
    for (const auto& archives : m_archives) {
        for (const auto& archive : archives) {
            if (auto file = archive->openFile(name)) return file;
        }
    }
    return nullptr;
}

boost::intrusive_ptr<IReadFile> CFileSystem::openDirectly(const char* name) {
    if (auto file = createAndOpenFileFromArchives(name)) return file;
    return createReadFile(name);
}

boost::intrusive_ptr<IReadFile> CFileSystem::openNested(std::string_view name) {
    for (size_t slash = name.rfind('/'); slash != npos && slash > 0; slash = name.rfind('/', slash - 1)) {
        const auto outer = openDirectly(std::string(name.substr(0, slash)).c_str());
        if (!outer) continue;
        return CZipReader::isValid(outer.get()) ? openMemberPath(outer, name.substr(slash + 1)) : nullptr;
    }
    return nullptr;
}

bool CFileSystem::existFile(const char* name) const {
    for (const auto& archives : m_archives) {
        for (const auto& archive : archives) {
            if (archive->findFile(name) != -1) return true;
        }
    }
    return open(name, "rb") != nullptr;
}

boost::intrusive_ptr<IReadFile> CFileSystem::createMemoryReadFile(const void* memory, int32_t size, const char* name,
                                                                  bool deleteMemoryWhenDropped) {
    return memory ? io::createMemoryReadFile(memory, size, name, deleteMemoryWhenDropped) : nullptr;
}

boost::intrusive_ptr<IWriteFile> CFileSystem::createAndWriteFile(const char* name, bool append) {
    return createWriteFile(name, append);
}

namespace {

/// An archive that the game mounts is part of its data: one that is not there is named, once.
bool missingArchive(const char* path) {
    os::Printer::log("Archive not found", path ? path : "", ELL_ERROR);
    platform::noteMissingData(path ? path : "");
    return false;
}

}  // namespace

bool CFileSystem::addZipFileArchive(const char* path, bool ignoreCase, bool ignorePaths) {
    const auto file = createAndOpenFile(path);
    if (!file) return missingArchive(path);
    const auto reader = makeRef<CZipReader>(file, ignoreCase, ignorePaths);
    reader->setMounted();
    m_archives[Zip].push_back(reader);
    noteMountChange();
    return true;
}

bool CFileSystem::addPakFileArchive(const char* path, bool ignoreCase, bool ignorePaths) {
    const auto file = createAndOpenFile(path);
    if (!file) return missingArchive(path);
    m_archives[Pak].push_back(makeRef<CPakReader>(file, ignoreCase, ignorePaths));
    noteMountChange();
    return true;
}

bool CFileSystem::addFolderFileArchive(const char* path, bool ignoreCase, bool ignorePaths) {
    if (!path) return false;
    for (const auto& folder : m_archives[Folder]) {
        if (std::string_view(path) == folder->getArchiveName()) return false;
    }
    m_archives[Folder].push_back(makeRef<CUnZipReader>(path, ignoreCase, ignorePaths));
    noteMountChange();
    return true;
}

bool CFileSystem::addObfuscationFileMap(const char* path, uint8_t parameter, const char* prefix) {
    const auto file = createAndOpenFile(path);
    if (!file) return false;
    const std::optional<NameMap> entries = decodeNameMap(file->readRemaining(), parameter);
    if (!entries) return false;
    for (const auto& [key, storedName] : *entries) ObfuscationMap[key] = (prefix ? prefix : "") + storedName;
    noteMountChange();
    return true;
}

bool CFileSystem::removeFileArchive(const char* name) {
    if (!name) return false;
    for (auto& archives : m_archives) {
        const auto latest = std::find_if(archives.rbegin(), archives.rend(), [&](const auto& archive) {
            return std::string_view(name) == archive->getArchiveName();
        });
        if (latest == archives.rend()) continue;
        archives.erase(std::next(latest).base());
        noteMountChange();
        return true;
    }
    return false;
}

void CFileSystem::clear() {
    for (auto& archives : m_archives) archives.clear();
    noteMountChange();
}

bool CFileSystem::changeWorkingDirectoryTo(const char* path) {
    if (!path || chdir(path) != 0) return false;
    WorkingDirectory = path;
    noteMountChange();
    return true;
}

std::string CFileSystem::getFileDir(std::string_view path) const {
    const size_t separator = path.find_last_of(PathSeparators);
    return separator == npos ? "." : std::string(path.substr(0, separator));
}

std::string CFileSystem::getFileBasename(std::string_view path, bool keepExtension) const {
    const std::string_view name = fileNameOf(path);
    return std::string(keepExtension ? name : name.substr(0, name.rfind('.')));
}

boost::intrusive_ptr<IFileList> CFileSystem::createFileList() const {
    return makeRef<CFileList>();
}

boost::intrusive_ptr<IXMLReader> CFileSystem::createXMLReader(const char* name) {
    return createIXMLReader(createAndOpenFile(name).get());
}

boost::intrusive_ptr<IXMLReader> CFileSystem::createXMLReader(IReadFile* file) {
    return createIXMLReader(file);
}

boost::intrusive_ptr<IXMLReaderUTF8> CFileSystem::createXMLReaderUTF8(const char* name) {
    return createIXMLReaderUTF8(createAndOpenFile(name).get());
}

boost::intrusive_ptr<IXMLReaderUTF8> CFileSystem::createXMLReaderUTF8(IReadFile* file) {
    return createIXMLReaderUTF8(file);
}

boost::intrusive_ptr<IXMLWriter> CFileSystem::createXMLWriter(const char* name) {
    return createXMLWriter(createAndWriteFile(name).get());
}

boost::intrusive_ptr<IXMLWriter> CFileSystem::createXMLWriter(IWriteFile* file) {
    return makeRef<CXMLWriter>(file);
}

boost::intrusive_ptr<IAttributes> CFileSystem::createEmptyAttributes(video::IVideoDriver* driver) {
    return makeRef<CAttributes>(driver);
}

}  // namespace kelvor::io
