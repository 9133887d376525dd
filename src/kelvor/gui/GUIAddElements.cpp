// The environment's `add` operations: each widget goes under the parent, or the root, which keeps it alive.

#include "kelvor/gui/CGUIEnvironment.h"
#include "kelvor/gui/IGUISpriteBank.h"
#include "kelvor/gui/font/CGUITTFont.h"
#include "kelvor/gui/widgets/CGUIStaticText.h"

namespace kelvor::gui {

namespace {

/// Hands the element to its parent: the creation reference goes, and the parent's keeps it.
template <class Element>
Element* handOver(Element* element) {
    element->drop();
    return element;
}

}  // namespace

CGUIStaticText* CGUIEnvironment::addStaticText(const wchar_t* text, const core::recti& rectangle, bool border,
                                               bool wordWrap, IGUIElement* parent, std::int32_t id,
                                               bool fillBackground) {
    auto* element = new CGUIStaticText(text, border, this, parent ? parent : this, id, rectangle, fillBackground);
    element->setWordWrap(wordWrap);
    return handOver(element);
}

}  // namespace kelvor::gui
