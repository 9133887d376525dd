#pragma once

#include "kelvor/core/IReferenceCounted.h"

#include <cstdint>

namespace kelvor::io {

class IAttributes;

/// Asks for the extra attributes that only an editor needs.
inline constexpr uint32_t ATTRIBUTES_FOR_EDITOR = 2;

struct SAttributeReadWriteOptions {
    uint32_t flags = 0;
};

/// An object that can describe its settings as attributes and take them back.
class IAttributeExchangingObject : public virtual IReferenceCounted {
public:
    virtual void serializeAttributes(IAttributes* /*out*/, SAttributeReadWriteOptions* /*options*/ = nullptr) const {}
    virtual void deserializeAttributes(IAttributes* /*in*/, SAttributeReadWriteOptions* /*options*/ = nullptr) {}
};

}  // namespace kelvor::io
