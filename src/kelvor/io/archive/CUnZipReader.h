#pragma once

#include "kelvor/io/archive/CZipReader.h"

namespace kelvor::io {

/// A folder under the base folder, mounted like an archive. It has no table: every look-up asks the disk.
class CUnZipReader final : public CZipReader {
public:
    /// The flags have no effect.
    CUnZipReader(std::string folder, bool ignoreCase, bool ignorePaths);

    /// 1 when the file opens, else -1.
    int32_t findFile(const char* name) const override;
    /// The file is named `name`, without the folder.
    boost::intrusive_ptr<IReadFile> openFile(const char* name) override;
    /// Ends in a separator.
    const char* getArchiveName() const override { return m_folder.c_str(); }
    void buildDirectory() {}

private:
    std::string m_folder;
};

}  // namespace kelvor::io
