// Scene files: loaded as a stream and as a resident image, relocated and checked. A parent that the file names is
// missing.
#include "kelvor/collada/check/CheckRecords.h"
#include "kelvor/res/File.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace kelvor;

namespace {

class MemoryReader final : public res::FileReader {
public:
    MemoryReader(const uint8_t* data, size_t size) : m_data(data), m_size(static_cast<long>(size)) {}
    long tell() override { return m_position; }
    unsigned int read(void* buffer, unsigned int bytes) override {
        const long count = std::min<long>(bytes, m_size - m_position);
        if (count > 0) std::memcpy(buffer, m_data + m_position, static_cast<size_t>(count));
        m_position += std::max<long>(count, 0);
        return static_cast<unsigned int>(std::max<long>(count, 0));
    }
    bool seek(long position, bool relative) override {
        const long target = relative ? m_position + position : position;
        if (target < 0 || target > m_size) return false;
        m_position = target;
        return true;
    }
    long getSize() override { return m_size; }

private:
    const uint8_t* m_data;
    long m_size;
    long m_position = 0;
};

void check(const res::File& file) {
    const char* error = nullptr;
    if (collada::SCollada* root = collada::checkRecords(file, error)) collada::releaseRecords(*root);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        MemoryReader reader(data, size);
        res::File file;
        if (!file.Init(&reader, [](const char*) -> const res::File* { return nullptr; })) check(file);
    }
    {
        res::File file;
        if (!file.Init(data, size)) check(file);
    }
    return 0;
}
