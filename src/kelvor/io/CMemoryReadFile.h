#pragma once

#include "kelvor/io/IReadFile.h"

#include <memory>
#include <string>

namespace kelvor::io {

/// A read file over a block of memory, which its clones share.
class CMemoryReadFile final : public IReadFile {
public:
    /// See `createMemoryReadFile` for the ownership.
    CMemoryReadFile(const void* memory, int32_t size, const char* name, bool deleteMemoryWhenDropped);
    CMemoryReadFile(std::shared_ptr<const void> memory, int32_t size, std::string name);

    int32_t read(void* buffer, int32_t size) override;
    /// A target outside the file is refused; its very end is allowed.
    bool seek(long position, bool relative = false) override;
    boost::intrusive_ptr<IReadFile> clone() const override;
    int32_t getSize() const override { return m_size; }
    int32_t getPos() const override { return m_position; }
    const char* getFileName() const override { return m_name.c_str(); }
    const char* getFullPath() const override { return m_name.c_str(); }
    const void* getBuffer(long* position = nullptr) const override;
    bool isAllInMemory() const override { return true; }

    bool isValid() const { return m_memory && m_size >= 0; }

private:
    std::shared_ptr<const void> m_memory;  ///< Points without owning when the creator kept the block.
    int32_t m_size;
    int32_t m_position = 0;
    std::string m_name;
};

}  // namespace kelvor::io
