#pragma once

#include "kelvor/core/SEvent.h"

namespace kelvor {

/// Takes events. Receivers are not counted: one must outlive whatever it is registered with, or unregister.
class IEventReceiver {
public:
    virtual ~IEventReceiver() = default;

    /// True consumes the event, and no later receiver sees it.
    virtual bool onEvent(const SEvent& event) = 0;
};

}  // namespace kelvor
