#pragma once

#include "kelvor/core/math/rect.h"

#include <algorithm>
#include <cstdint>

namespace kelvor::gui {

/// The kinds of GUI element. The names in GUIElementTypeNames are what GUI files and factories call them.
enum EGUI_ELEMENT_TYPE : std::int32_t {
    EGUIET_BUTTON = 0,
    EGUIET_CHECK_BOX,
    EGUIET_COMBO_BOX,
    EGUIET_CONTEXT_MENU,
    EGUIET_MENU,
    EGUIET_EDIT_BOX,
    EGUIET_FILE_OPEN_DIALOG,
    EGUIET_COLOR_SELECT_DIALOG,
    EGUIET_IN_OUT_FADER,
    EGUIET_IMAGE,
    EGUIET_LIST_BOX,
    EGUIET_MESH_VIEWER,
    EGUIET_MESSAGE_BOX,
    EGUIET_MODAL_SCREEN,
    EGUIET_SCROLL_BAR,
    EGUIET_SPIN_BOX,
    EGUIET_STATIC_TEXT,
    EGUIET_TAB,
    EGUIET_TAB_CONTROL,
    EGUIET_TABLE,
    EGUIET_TOOL_BAR,
    EGUIET_WINDOW,
    EGUIET_COUNT,
    /// The root (the environment), and what a look-up of an unknown name answers.
    EGUIET_ELEMENT = 23,
};

/// Null-terminated, indexed by EGUI_ELEMENT_TYPE.
extern const char* const GUIElementTypeNames[EGUIET_COUNT + 1];

/// EGUIET_ELEMENT when the name is none of GUIElementTypeNames.
EGUI_ELEMENT_TYPE guiElementTypeFromName(const char* name);

/// How an edge of an element follows its parent's size.
enum EGUI_ALIGNMENT : std::int32_t {
    EGUIA_UPPERLEFT = 0,  ///< Keeps its distance to the parent's upper or left edge.
    EGUIA_LOWERRIGHT,     ///< Keeps its distance to the lower or right edge.
    EGUIA_CENTER,         ///< Moves by half the parent's change of size.
    EGUIA_SCALE,          ///< Stays at a fixed fraction of the parent's size.
    EGUIA_COUNT,
};

/// Null-terminated, indexed by EGUI_ALIGNMENT.
extern const char* const GUIAlignmentNames[EGUIA_COUNT + 1];

/// An enumeration read from a file as an index: -1 (missing) and anything else out of range give the fallback.
template <class Enum>
Enum enumFromIndex(std::int32_t index, std::int32_t count, Enum fallback) {
    return index >= 0 && index < count ? static_cast<Enum>(index) : fallback;
}

/// The largest coordinate, size or scroll range that a GUI file may give, far beyond any screen. Within it, and within
/// the files' nesting bound, the sums that place elements inside their parents cannot overflow.
constexpr std::int32_t MaxFileCoordinate = 1 << 22;

/// A coordinate or size from a file, held within ±MaxFileCoordinate.
constexpr std::int32_t boundFileCoordinate(std::int32_t value) {
    return std::clamp(value, -MaxFileCoordinate, MaxFileCoordinate);
}

/// The highest tab order that a GUI file may give; -1 is the lowest and means none. Elements placed after it count on
/// from there, and the search for the next one looks one beyond it, so neither may wrap.
constexpr std::int32_t MaxFileTabOrder = 1 << 22;

constexpr std::int32_t boundFileTabOrder(std::int32_t value) {
    return std::clamp(value, -1, MaxFileTabOrder);
}

/// A source rectangle from a file, each edge held within ±MaxFileCoordinate.
constexpr core::recti boundFileRect(const core::recti& rect) {
    return {boundFileCoordinate(rect.x0), boundFileCoordinate(rect.y0), boundFileCoordinate(rect.x1),
            boundFileCoordinate(rect.y1)};
}

}  // namespace kelvor::gui
