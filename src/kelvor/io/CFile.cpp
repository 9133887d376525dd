#include "kelvor/io/CFile.h"

#include "kelvor/io/file/Names.h"
#include "platform/Folders.h"

#include <filesystem>

namespace kelvor::io {

boost::intrusive_ptr<CFile> CFile::openPath(std::string path, const char* mode, bool mapped) {
    namespace fs = std::filesystem;

    // The path that was checked is the one that is opened, so no ".." is left for the system to interpret.
    const fs::path normal = fs::path(path).lexically_normal();
    if (!normal.native().starts_with(fs::path(platform::dataFolder()).lexically_normal().native())) return nullptr;

    std::error_code ignored;
    const fs::file_status status = fs::status(normal, ignored);
    if (fs::exists(status) && !fs::is_regular_file(status)) return nullptr;

    std::FILE* stream = std::fopen(normal.c_str(), mode);
    if (!stream) return nullptr;
    return adopt(new CFile(stream, std::move(path), mapped));
}

CFile::CFile(std::FILE* stream, std::string path, bool mapped)
    : m_stream(stream), m_path(std::move(path)), m_mapped(mapped) {}

CFile::~CFile() {
    std::fclose(m_stream);
}

const char* CFile::getBaseName() const {
    return fileNameOf(m_path).data();
}

}  // namespace kelvor::io
