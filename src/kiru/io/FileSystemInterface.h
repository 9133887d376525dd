#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kiru/io/FileInterface.h"

namespace kiru {

class CZipReader;

/// Opens every file of the library: under a directory prefix, from an archive or as a plain file. It has no lock,
/// so it is set up before sounds are loaded. Results are 0 for success and -1 for failure.
class FileSystemInterface : public Allocated {
public:
    /// An application that wants its own callbacks replaces them after GetInstance, which installs the C library's.
    static KiruIOFunctions m_IOFunc;

    static FileSystemInterface* GetInstance();
    static void DestroyInstance();

    /// Copies the path up to and including its last '/'; fails when there is none or it does not fit.
    static int GetDirectory(char* output, int outputSize, const char* path);

    FileSystemInterface();
    virtual ~FileSystemInterface();

    /// Null when nothing opened; otherwise the caller gives the file back with CloseFile.
    virtual FileInterface* OpenFile(const char* name, KiruFileAccessMode mode);
    virtual int CloseFile(FileInterface* file);

    virtual int SetArchive(const char* path, bool ignoreCase, bool ignorePaths, bool archiveFirst);

    /// The last directory pushed goes before every name, with no separator added.
    virtual int PushDirectory(const char* directory);
    /// Always answers -1.
    virtual int PopDirectory();

private:
    FileInterface* OpenFromArchive(const std::string& name, KiruFileAccessMode mode);

    static FileSystemInterface* m_instance;

    bool m_archiveFirst = false;
    std::unique_ptr<CZipReader> m_archive;
    std::vector<std::string> m_directories;
};

struct FileCloser {
    void operator()(FileInterface* file) const;
};
using UniqueFile = std::unique_ptr<FileInterface, FileCloser>;

/// Opens a file for binary reading through the process-wide file system; null when that fails.
UniqueFile OpenForReading(const char* name);

}  // namespace kiru
