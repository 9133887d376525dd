#pragma once

#include "kelvor/core/IReferenceCounted.h"

namespace kelvor {
class IEventReceiver;
struct SEvent;
}  // namespace kelvor

namespace kelvor::gui {

/// The root of the widget toolkit. It is declared this low because scene managers hold a reference to it.
class IGUIEnvironment : public virtual IReferenceCounted {
public:
    /// Offers input to the widgets; true when one consumed it.
    virtual bool postEventFromUser(const SEvent& event) = 0;
    /// Who gets the events that widgets raise. Not owned; may be null.
    virtual void setUserEventReceiver(IEventReceiver* receiver) = 0;
};

}  // namespace kelvor::gui
