#pragma once

#include "kelvor/io/IReadFile.h"

namespace kelvor::io {

/// Something that the file system can mount. A member that was opened outlives its archive.
class IFileArchive : public IReferenceCounted {
public:
    /// -1 when there is no such member.
    virtual int32_t findFile(const char* name) const = 0;
    /// Null when there is no such member or it cannot be read.
    virtual boost::intrusive_ptr<IReadFile> openFile(const char* name) = 0;
    /// The name to unmount it by.
    virtual const char* getArchiveName() const = 0;
};

}  // namespace kelvor::io
