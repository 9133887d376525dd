#pragma once

#include "kelvor/core/IReferenceCounted.h"

#include <boost/intrusive_ptr.hpp>
#include <cstdint>

namespace kelvor::io {

/// Somewhere to write bytes: a file on disk or a growing block of memory. A failed write reports a short count.
class IWriteFile : public IReferenceCounted {
public:
    /// The number of bytes written; 0 for a negative size.
    virtual int32_t write(const void* buffer, int32_t size) = 0;
    virtual void flush() = 0;
    virtual bool seek(long position, bool relative = false) = 0;
    virtual int32_t getPos() const = 0;
    virtual const char* getFileName() const = 0;
    virtual const char* getFullPath() const = 0;
};

/// Creates, truncates or appends to a file under the base folder. Null when it does not open.
boost::intrusive_ptr<IWriteFile> createWriteFile(const char* name, bool append);

}  // namespace kelvor::io
