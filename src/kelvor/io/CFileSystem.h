#pragma once

#include "kelvor/io/CFile.h"
#include "kelvor/io/IFileSystem.h"
#include "kelvor/io/NameMap.h"

#include <vector>

namespace kelvor::io {

class IFileArchive;

class CFileSystem final : public IFileSystem {
public:
    /// Shared by all file systems, because `open` is called without one.
    static inline std::string WorkingDirectory;
    static inline NameMap ObfuscationMap;
    /// How many archives deep a path may lead through archives inside archives ("a.zip/b.zip/c.txt" is two): each
    /// level reads through the one above it, so a name from a script or a file may not choose how deep that goes.
    static constexpr int MaxNestedArchives = 16;

    /// Opens a disk file with a stdio mode. The name goes through the name map and is placed under the base folder,
    /// which is the platform's data folder. Null for a directory or a name that leads out of that folder.
    static boost::intrusive_ptr<CFile> open(const char* name, const char* mode);

    CFileSystem();
    ~CFileSystem() override;

    boost::intrusive_ptr<IReadFile> createAndOpenFile(const char* name) override;
    boost::intrusive_ptr<IReadFile> createAndOpenFileFromArchives(const char* name);
    boost::intrusive_ptr<IReadFile> createMemoryReadFile(const void* memory, int32_t size, const char* name,
                                                         bool deleteMemoryWhenDropped = false) override;
    boost::intrusive_ptr<IWriteFile> createAndWriteFile(const char* name, bool append = false) override;

    bool addZipFileArchive(const char* path, bool ignoreCase = true, bool ignorePaths = true) override;
    bool addPakFileArchive(const char* path, bool ignoreCase = true, bool ignorePaths = true) override;
    bool addFolderFileArchive(const char* path, bool ignoreCase = true, bool ignorePaths = true) override;
    bool addObfuscationFileMap(const char* path, uint8_t parameter, const char* prefix = "") override;
    bool removeFileArchive(const char* name) override;
    void clear() override;

    const char* getWorkingDirectory() const override { return WorkingDirectory.c_str(); }
    bool changeWorkingDirectoryTo(const char* path) override;
    std::string getAbsolutePath(std::string_view path) const override { return std::string(path); }
    std::string getFileDir(std::string_view path) const override;
    std::string getFileBasename(std::string_view path, bool keepExtension = true) const override;
    boost::intrusive_ptr<IFileList> createFileList() const override;

    using IFileSystem::existFile;
    bool existFile(const char* name) const override;

    boost::intrusive_ptr<IXMLReader> createXMLReader(const char* name) override;
    boost::intrusive_ptr<IXMLReader> createXMLReader(IReadFile* file) override;
    boost::intrusive_ptr<IXMLReaderUTF8> createXMLReaderUTF8(const char* name) override;
    boost::intrusive_ptr<IXMLReaderUTF8> createXMLReaderUTF8(IReadFile* file) override;
    boost::intrusive_ptr<IXMLWriter> createXMLWriter(const char* name) override;
    boost::intrusive_ptr<IXMLWriter> createXMLWriter(IWriteFile* file) override;
    boost::intrusive_ptr<IAttributes> createEmptyAttributes(video::IVideoDriver* driver = nullptr) override;

private:
    /// In the order in which they are searched.
    enum ArchiveKind { Zip, Pak, Folder, ArchiveKindCount };

    boost::intrusive_ptr<IReadFile> openDirectly(const char* name);
    boost::intrusive_ptr<IReadFile> openNested(std::string_view name);

    std::vector<boost::intrusive_ptr<IFileArchive>> m_archives[ArchiveKindCount];
};

}  // namespace kelvor::io
