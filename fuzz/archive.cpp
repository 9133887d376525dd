// Zip and PAK archives: every member is opened and read to its end.
#include "kelvor/io/CZipReader.h"
#include "kelvor/io/IReadFile.h"
#include "kelvor/io/archive/CPakReader.h"

#include <cstddef>
#include <cstdint>

using namespace kelvor::io;

namespace {

template <class Reader>
void readAll(Reader& reader) {
    for (int32_t index = 0; index < reader.getFileCount(); ++index) {
        if (const auto member = reader.openFile(index)) (void)member->readRemaining();
    }
    (void)reader.findFile("a/b.txt");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto bytes = reinterpret_cast<const std::byte*>(data);
    const auto file = [&] { return createMemoryReadFile({bytes, bytes + size}, "fuzz"); };
    // Both readers see every input, so that one corpus serves both.
    if (CZipReader::isValid(file().get())) {
        CZipReader zip(file(), true, false);
        readAll(zip);
    }
    CPakReader pak(file(), false, true);
    readAll(pak);
    return 0;
}
