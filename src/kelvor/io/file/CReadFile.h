#pragma once

#include "kelvor/io/CFile.h"
#include "kelvor/io/IReadFile.h"

namespace kelvor::io {

/// A file on disk. One that did not open is empty and refuses to seek.
class CReadFile : public IReadFile {
public:
    /// Opens `name` with `CFileSystem::open`.
    explicit CReadFile(const char* name);
    CReadFile(boost::intrusive_ptr<CFile> file, std::string name);

    int32_t read(void* buffer, int32_t size) override;
    bool seek(long position, bool relative = false) override;
    /// Opens the disk path again, which is also the clone's name.
    boost::intrusive_ptr<IReadFile> clone() const override;
    int32_t getSize() const override { return m_size; }
    int32_t getPos() const override;
    const char* getFileName() const override { return m_name.c_str(); }
    const char* getFullPath() const override { return m_file ? m_file->getPath().c_str() : ""; }

    bool isOpen() const { return m_file != nullptr; }

private:
    boost::intrusive_ptr<CFile> m_file;
    int32_t m_size = 0;
    std::string m_name;
    bool m_scrambled = false;
};

}  // namespace kelvor::io
