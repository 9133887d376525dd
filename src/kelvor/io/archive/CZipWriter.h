#pragma once

#include "kelvor/io/IWriteFile.h"
#include "kelvor/io/archive/ZipFormat.h"

#include <string>
#include <vector>

namespace kelvor::io {

class IReadFile;

/// Writes a zip archive of stored members straight through to a file. The same members give the same bytes.
class CZipWriter final : public IReferenceCounted {
public:
    explicit CZipWriter(boost::intrusive_ptr<IWriteFile> file);
    /// Closes the archive.
    ~CZipWriter() override;

    /// The number of data bytes written: 0 after closing, and for a member that the format has no room for.
    int32_t addNewFile(const char* name, const void* data, int32_t size);
    /// Adds the whole of `file`, or nothing when it cannot be read.
    int32_t addNewFile(const char* name, IReadFile* file);

    /// Completes the archive, once. False when a member was refused or a write fell short.
    bool close();

private:
    struct SMember {
        zip::SCentralRecord record;
        std::string name;
    };

    int32_t write(const void* data, size_t size);

    boost::intrusive_ptr<IWriteFile> m_file;
    std::vector<SMember> m_members;
    uint32_t m_offset = 0;
    bool m_closed = false;
    bool m_complete = true;
};

}  // namespace kelvor::io
