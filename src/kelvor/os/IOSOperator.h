#pragma once

#include "kelvor/core/IReferenceCounted.h"

namespace kelvor {

/// The operating system's clipboard, for edit boxes. The phone's device has none.
class IOSOperator : public IReferenceCounted {
public:
    virtual void copyToClipboard(const char* text) = 0;
    /// Null when the clipboard is empty.
    virtual const char* getTextFromClipboard() = 0;
};

}  // namespace kelvor
