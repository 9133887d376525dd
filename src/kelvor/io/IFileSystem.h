#pragma once

#include "kelvor/io/IFileList.h"
#include "kelvor/io/IReadFile.h"
#include "kelvor/io/IVuvARUReader.h"
#include "kelvor/io/IWriteFile.h"
#include "kelvor/io/IXMLWriter.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvor::video {
class IVideoDriver;
}

namespace kelvor::io {

class IAttributes;

/// The one way to the game's data: mounted archives, then the base folder on disk. Failure is null or false and is
/// not logged, since callers often try several names. For the renderer thread only.
class IFileSystem : public IReferenceCounted {
public:
    /// Asks the zip archives, the PAK archives and the folders, each in mounting order, then the disk, and last takes
    /// the name as a path through nested zip archives ("a.zip/b.zip/c.txt").
    virtual boost::intrusive_ptr<IReadFile> createAndOpenFile(const char* name) = 0;
    /// Null for null memory. See `io::createMemoryReadFile` for the ownership.
    virtual boost::intrusive_ptr<IReadFile> createMemoryReadFile(const void* memory, int32_t size, const char* name,
                                                                 bool deleteMemoryWhenDropped = false) = 0;
    virtual boost::intrusive_ptr<IWriteFile> createAndWriteFile(const char* name, bool append = false) = 0;

    /// With `ignorePaths` a member is found by its file name alone. False when the archive's file does not open.
    virtual bool addZipFileArchive(const char* path, bool ignoreCase = true, bool ignorePaths = true) = 0;
    virtual bool addPakFileArchive(const char* path, bool ignoreCase = true, bool ignorePaths = true) = 0;
    /// The flags have no effect on a folder. False when `path` is the name of a mounted folder, which ends in '/'.
    virtual bool addFolderFileArchive(const char* path, bool ignoreCase = true, bool ignorePaths = true) = 0;
    /// Adds the entries of a name map (NameMap.h), with `prefix` before each stored name, for all file systems.
    /// False, with nothing added, when the file is missing, empty or not a map scrambled with `parameter`.
    virtual bool addObfuscationFileMap(const char* path, uint8_t parameter, const char* prefix = "") = 0;
    /// Unmounts the latest archive of that name. Files that were opened from it stay readable.
    virtual bool removeFileArchive(const char* name) = 0;
    /// Unmounts everything.
    virtual void clear() = 0;

    virtual const char* getWorkingDirectory() const = 0;
    /// Changes the process's directory. Names are still placed under the base folder.
    virtual bool changeWorkingDirectoryTo(const char* path) = 0;
    /// The path as it is: every name already means the same file from anywhere.
    virtual std::string getAbsolutePath(std::string_view path) const = 0;
    /// What precedes the last separator; "." without one.
    virtual std::string getFileDir(std::string_view path) const = 0;
    virtual std::string getFileBasename(std::string_view path, bool keepExtension = true) const = 0;
    /// Always empty: folders are not scanned on this platform.
    virtual boost::intrusive_ptr<IFileList> createFileList() const = 0;

    /// Paths through nested archives are not considered.
    virtual bool existFile(const char* name) const = 0;
    bool existFile(const std::string& name) const { return existFile(name.c_str()); }

    virtual boost::intrusive_ptr<IXMLReader> createXMLReader(const char* name) = 0;
    virtual boost::intrusive_ptr<IXMLReader> createXMLReader(IReadFile* file) = 0;
    virtual boost::intrusive_ptr<IXMLReaderUTF8> createXMLReaderUTF8(const char* name) = 0;
    virtual boost::intrusive_ptr<IXMLReaderUTF8> createXMLReaderUTF8(IReadFile* file) = 0;
    /// Never null: without a file the writer writes nothing.
    virtual boost::intrusive_ptr<IXMLWriter> createXMLWriter(const char* name) = 0;
    virtual boost::intrusive_ptr<IXMLWriter> createXMLWriter(IWriteFile* file) = 0;

    /// Texture attributes need the driver to turn textures into text and back.
    virtual boost::intrusive_ptr<IAttributes> createEmptyAttributes(video::IVideoDriver* driver = nullptr) = 0;
};

/// A file system with nothing mounted. The returned pointer holds its only reference.
boost::intrusive_ptr<IFileSystem> createFileSystem();

/// Changes whenever what names can reach may have changed: a file system made, an archive or folder mounted or
/// unmounted, a name map added, the working directory changed. Whoever found a file missing looks again only then.
std::uint32_t getMountGeneration();

}  // namespace kelvor::io
