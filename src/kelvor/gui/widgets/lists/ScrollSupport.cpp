#include "kelvor/gui/widgets/lists/ScrollSupport.h"

#include "kelvor/gui/widgets/CGUIScrollBar.h"

namespace kelvor::gui {

CGUIScrollBar* addEmbeddedScrollBar(IGUIElement& owner, IGUIEnvironment* environment, bool horizontal,
                                    const core::recti& rectangle, bool noClip, std::int32_t id) {
    auto* bar = new CGUIScrollBar(horizontal, environment, &owner, id, rectangle, noClip);
    bar->setSubElement(true);
    bar->setTabStop(false);
    if (horizontal)
        bar->setAlignment(EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT);
    else
        bar->setAlignment(EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT);
    bar->setPos(0);
    bar->drop();
    return bar;
}

void fitScrollRange(CGUIScrollBar& bar, std::int32_t contentSize, std::int32_t viewSize) {
    bar.setMax(contentSize - viewSize);
    bar.setVisible(contentSize > viewSize);
}

std::int32_t scrollToShow(std::int32_t scroll, std::int32_t rowTop, std::int32_t rowSize, std::int32_t viewSize) {
    const std::int32_t offset = rowTop - scroll;
    if (offset < 0) return scroll + offset;
    if (offset > viewSize - rowSize) return scroll + offset - (viewSize - rowSize);
    return scroll;
}

}  // namespace kelvor::gui
