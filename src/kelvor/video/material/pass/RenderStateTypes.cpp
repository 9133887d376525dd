/*
 * Supplies the display names of the render state enums, one null-ended table for each enum. An
 * entry's index is the code of its enumerator, so a change to an enum in the header needs the same
 * change at the same place here; no compile-time check compares the two.
 */
#include "kelvor/video/material/pass/RenderStateTypes.h"

namespace kelvor::video {

const char* const* getStringsInternal(E_BLEND_FACTOR*) {
    // Static, so that the returned pointer outlives the call. DestinationColor, code 6, finds
    // "Destination Color".
    static constexpr const char* Names[] = {"Zero",
                                            "One",
                                            "Source Color",
                                            "1 - Source Color",
                                            "Source Alpha",
                                            "1 - Source Alpha",
                                            "Destination Color",
                                            "1 - Destination Color",
                                            "Destination Alpha",
                                            "1 - Destination Alpha",
                                            "Constant Color",
                                            "1 - Constant Color",
                                            "Constant Alpha",
                                            "1 - Constant Alpha",
                                            "Source Alpha Saturate",
                                            "Separate",
                                            nullptr};
    return Names;
}

const char* const* getStringsInternal(E_BLEND_EQUATION*) {
    // "Separate" is a real enumerator here, code 5, unlike in the comparison and stencil tables.
    static constexpr const char* Names[] = {"Add", "Subtract", "Reverse Subtract", "Min", "Max", "Separate", nullptr};
    return Names;
}

const char* const* getStringsInternal(E_FACE_SIDE*) {
    static constexpr const char* Names[] = {"Back", "Front", "Front and Back", nullptr};
    return Names;
}

const char* const* getStringsInternal(E_FACE_WINDING*) {
    static constexpr const char* Names[] = {"Counterclockwise", "Clockwise", nullptr};
    return Names;
}

const char* const* getStringsInternal(E_COMPARE_FUNC*) {
    // Index 8, one past Always, is the name of SeparateCompareFunc, which the enum itself lacks. A
    // new comparison put before it would have to move that constant too.
    static constexpr const char* Names[] = {
        "Never",  "Less",     "Equal", "Less or Equal", "Greater", "Not Equal", "Greater or Equal",
        "Always", "Separate", nullptr};
    return Names;
}

const char* const* getStringsInternal(E_POLYGON_MODE*) {
    static constexpr const char* Names[] = {"Fill", "Line", "Point", nullptr};
    return Names;
}

const char* const* getStringsInternal(E_STENCIL_OP*) {
    // "Separate" again stands at index 8, the code of SeparateStencilOp, right after Invert at 7.
    static constexpr const char* Names[] = {"Keep",      "Zero",           "Replace", "Increment", "Increment Wrap",
                                            "Decrement", "Decrement Wrap", "Invert",  "Separate",  nullptr};
    return Names;
}

}  // namespace kelvor::video
