#pragma once

#include "kiru/io/FileSystemInterface.h"

namespace kiru {

/// The file system over the C library's files; constructing it installs their callbacks. A relative path starts in
/// the data folder.
class FileSystemStdio final : public FileSystemInterface {
public:
    FileSystemStdio();
};

/// Makes the process-wide file system.
FileSystemInterface* KiruNewFileSystem();

}  // namespace kiru
