#include "kelvor/core/IReferenceCounted.h"

namespace kelvor {

void IReferenceCounted::destroy() const {
    auto* self = const_cast<IReferenceCounted*>(this);
    // onDelete may pass the object around in counted pointers; without this reference they would delete it again.
    m_referenceCount = 1;
    self->onDelete();
    delete self;
}

}  // namespace kelvor
