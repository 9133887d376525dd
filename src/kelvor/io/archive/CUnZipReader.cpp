#include "kelvor/io/archive/CUnZipReader.h"

#include "kelvor/io/CFileSystem.h"
#include "kelvor/io/file/CReadFile.h"
#include "kelvor/io/file/Names.h"

namespace kelvor::io {
namespace {

class CUnzipReadFile final : public CReadFile {
public:
    CUnzipReadFile(const std::string& folder, const char* name)
        : CReadFile(CFileSystem::open((folder + name).c_str(), "rb"), name) {}
};

}  // namespace

CUnZipReader::CUnZipReader(std::string folder, bool ignoreCase, bool ignorePaths)
    : CZipReader(boost::intrusive_ptr<IReadFile>(), ignoreCase, ignorePaths), m_folder(std::move(folder)) {
    if (m_folder.empty() || !isPathSeparator(m_folder.back())) m_folder += '/';
}

int32_t CUnZipReader::findFile(const char* name) const {
    return name && CUnzipReadFile(m_folder, name).isOpen() ? 1 : -1;
}

boost::intrusive_ptr<IReadFile> CUnZipReader::openFile(const char* name) {
    if (!name) return nullptr;
    auto file = makeRef<CUnzipReadFile>(m_folder, name);
    if (!file->isOpen()) return nullptr;
    return file;
}

}  // namespace kelvor::io
