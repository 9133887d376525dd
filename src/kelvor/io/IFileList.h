#pragma once

#include "kelvor/core/IReferenceCounted.h"

#include <cstdint>

namespace kelvor::io {

/// The entries of one folder. An index out of range gives null or false.
class IFileList : public IReferenceCounted {
public:
    virtual uint32_t getFileCount() const = 0;
    virtual const char* getFileName(uint32_t index) const = 0;
    virtual const char* getFullFileName(uint32_t index) = 0;
    virtual bool isDirectory(uint32_t index) const = 0;
};

}  // namespace kelvor::io
