#pragma once

#include "kelvor/io/CFile.h"
#include "kelvor/io/IWriteFile.h"

namespace kelvor::io {

/// A file on disk. One that did not open writes nothing and refuses to seek.
class CWriteFile final : public IWriteFile {
public:
    /// Opens `name` with `CFileSystem::open`. When appending, every write goes to the end, whatever the position.
    CWriteFile(const char* name, bool append);

    int32_t write(const void* buffer, int32_t size) override;
    void flush() override;
    bool seek(long position, bool relative = false) override;
    int32_t getPos() const override;
    const char* getFileName() const override { return m_name.c_str(); }
    const char* getFullPath() const override { return m_file ? m_file->getPath().c_str() : ""; }

    bool isOpen() const { return m_file != nullptr; }

private:
    std::string m_name;
    boost::intrusive_ptr<CFile> m_file;
};

}  // namespace kelvor::io
