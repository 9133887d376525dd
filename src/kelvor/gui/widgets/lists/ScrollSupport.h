#pragma once

#include "kelvor/core/math/rect.h"
#include "kelvor/gui/GUITypes.h"

#include <cstdint>

namespace kelvor::gui {

class CGUIScrollBar;
class IGUIElement;
class IGUIEnvironment;

// What scrolling widgets (list boxes, tables, menus) share: an embedded bar along one edge, kept in range of the
// content, and the step that brings a row into view.

/// A bar that belongs to its owner: a sub-element, no tab stop, at its position 0, held by the owner only.
/// Vertical bars follow the owner's right edge, horizontal ones its bottom edge.
CGUIScrollBar* addEmbeddedScrollBar(IGUIElement& owner, IGUIEnvironment* environment, bool horizontal,
                                    const core::recti& rectangle, bool noClip, std::int32_t id = 0);

/// Sets the bar's range to what the view cannot show, and shows it exactly when something does not fit.
void fitScrollRange(CGUIScrollBar& bar, std::int32_t contentSize, std::int32_t viewSize);

/// The scroll position that brings a row starting at `rowTop` (in content coordinates) into a view of `viewSize`,
/// moving as little as possible from `scroll`.
std::int32_t scrollToShow(std::int32_t scroll, std::int32_t rowTop, std::int32_t rowSize, std::int32_t viewSize);

}  // namespace kelvor::gui
