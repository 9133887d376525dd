#pragma once

#include "kelvor/io/IReadFile.h"

#include <optional>
#include <string>

namespace kelvor::io {

/// A window onto part of another file. It reads through its own clone, so it never moves that file's position.
class CLimitReadFile final : public IReadFile {
public:
    /// The next `size` bytes of `file`. The full path defaults to the file's, then '/' and the name.
    /// Null for a negative size or a file that cannot be cloned.
    static boost::intrusive_ptr<IReadFile> create(const IReadFile& file, int32_t size, std::string name,
                                                  std::optional<std::string> fullPath = {});

    CLimitReadFile(boost::intrusive_ptr<IReadFile> source, int32_t start, int32_t size, std::string name,
                   std::string fullPath);

    int32_t read(void* buffer, int32_t size) override;
    using IReadFile::readAsync;
    /// 0, without calling back, for an offset outside the window. The callback is handed the underlying file.
    int32_t readAsync(void* buffer, int32_t size, long offset, ReadCallback callback, void* userData) override;
    /// A relative seek stops at the end; every other target outside the window is refused.
    bool seek(long position, bool relative = false) override;
    boost::intrusive_ptr<IReadFile> clone() const override;
    int32_t getSize() const override { return m_size; }
    int32_t getPos() const override { return m_position; }
    const char* getFileName() const override { return m_name.c_str(); }
    const char* getFullPath() const override { return m_fullPath.c_str(); }

private:
    boost::intrusive_ptr<IReadFile> m_source;  ///< Shared with this window's clones, so it is positioned for each read.
    int32_t m_start;
    int32_t m_size;
    int32_t m_position = 0;  ///< From the window's start.
    std::string m_name;
    std::string m_fullPath;
};

}  // namespace kelvor::io
