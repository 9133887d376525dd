#pragma once

#include "kelvor/io/IWriteFile.h"

#include <cstddef>
#include <vector>

namespace kelvor::io {

/// A write file that grows in memory, for assembling data before it goes into an archive.
class CMemoryWriteFile final : public IWriteFile {
public:
    explicit CMemoryWriteFile(uint32_t initialCapacity = 0);

    int32_t write(const void* buffer, int32_t size) override;
    void flush() override {}
    /// Stops at the start. Going past the end adds zeros up to and including the target.
    bool seek(long position, bool relative = false) override;
    int32_t getPos() const override { return m_position; }
    const char* getFileName() const override { return "<memory>"; }
    const char* getFullPath() const override { return getFileName(); }

    /// Valid until the next write or seek.
    const std::byte* getBuffer() const { return m_data.data(); }
    int32_t getBufferSize() const { return static_cast<int32_t>(m_data.size()); }

private:
    std::vector<std::byte> m_data;
    int32_t m_position = 0;
};

}  // namespace kelvor::io
