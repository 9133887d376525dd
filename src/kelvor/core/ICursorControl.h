#pragma once

#include "kelvor/core/IReferenceCounted.h"
#include "kelvor/core/math/rect.h"

namespace kelvor::gui {

/// The pointer of a device. Integer positions are pixels; float positions are fractions of the window.
class ICursorControl : public IReferenceCounted {
public:
    virtual void setVisible(bool visible) = 0;
    virtual bool isVisible() const = 0;

    virtual void setPosition(const core::position2df& position) = 0;
    virtual void setPosition(float x, float y) = 0;
    virtual void setPosition(const core::position2di& position) = 0;
    virtual void setPosition(std::int32_t x, std::int32_t y) = 0;

    virtual core::position2di getPosition() const = 0;
    /// As a fraction of the reference rectangle, or of the window when there is none.
    virtual core::position2df getRelativePosition() const = 0;

    /// Makes positions relative to a part of the window; null goes back to the whole of it.
    virtual void setReferenceRect(const core::recti* area) = 0;
};

}  // namespace kelvor::gui
