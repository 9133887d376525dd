/*
 * Holds the table of kind names and the default bridges between narrow and wide text.
 */
#include "kelvor/io/IAttribute.h"

#include "kelvor/core/strings/Strings.h"

#include <iterator>

namespace kelvor::io {

const wchar_t* getAttributeKindName(E_ATTRIBUTE_KIND kind) {
    // Indexed by the enumeration's value, so the order must match: `ATTRIBUTE_POSITION2D` is 13
    // and finds "position". The assertion below catches a missing name but not two swapped ones.
    static constexpr const wchar_t* Names[] = {
        L"int",       L"float",    L"string",   L"bool",     L"enum",         L"color",
        L"colorf",    L"vector2d", L"vector3d", L"vector4d", L"vector2di",    L"vector3di",
        L"vector4di", L"position", L"rect",     L"matrix",   L"quaternion",   L"box3d",
        L"plane",     L"triangle", L"line2d",   L"line3d",   L"stringwarray", L"floatlist",
        L"intlist",   L"binary",   L"texture",  L"light",    L"userPointer",
    };
    static_assert(std::size(Names) == ATTRIBUTE_KIND_COUNT);
    return kind >= 0 && kind < ATTRIBUTE_KIND_COUNT ? Names[kind] : L"unknown";
}

// A kind that overrides only `getStringW` thereby answers both getters.
std::string IAttribute::getString() const {
    return core::stringw2stringc(getStringW().c_str());
}

void IAttribute::setString(const wchar_t* text) {
    setString(core::stringw2stringc(text).c_str());
}

}  // namespace kelvor::io
