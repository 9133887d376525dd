#pragma once

#include "kelvor/core/ISharedObject.h"

#include <boost/intrusive_ptr.hpp>
#include <cstdio>
#include <string>

namespace kelvor::io {

/// An open stdio stream under the base folder, closed when its last holder lets go. See `CFileSystem::open`.
class CFile final : public ISharedObject<CFile> {
public:
    /// Opens a complete disk path. Null when it lies outside the base folder, is no regular file or does not open.
    static boost::intrusive_ptr<CFile> openPath(std::string path, const char* mode, bool mapped);

    ~CFile();

    std::FILE* getStream() const { return m_stream; }
    const std::string& getPath() const { return m_path; }
    const char* getBaseName() const;
    /// Whether the name came from the name map.
    bool isMapped() const { return m_mapped; }

private:
    CFile(std::FILE* stream, std::string path, bool mapped);

    std::FILE* m_stream;
    std::string m_path;
    bool m_mapped;
};

}  // namespace kelvor::io
