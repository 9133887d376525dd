#include "kelvor/video/texture/TextureTypes.h"

#include <cstddef>

namespace kelvor::video {
namespace {

constexpr const char* TypeNames[] = {"2D", "3D", "Cube Map", "Rectangle", nullptr};
constexpr const char* LayoutNames[] = {"Linear", "Linear Uniform Pitch", "Tiled 32", "Swizzled", nullptr};
constexpr const char* FaceNames[] = {"Position X", "Negative X", "Position Y", "Negative Y",
                                     "Position Z", "Negative Z", nullptr};
constexpr const char* FilterNames[] = {"Nearest",
                                       "Linear",
                                       "Nearest Mipmap Nearest",
                                       "Linear Mipmap Nearest",
                                       "Nearest Mipmap Linear",
                                       "Linear Mipmap Linear",
                                       nullptr};
constexpr const char* ClampNames[] = {"Repeat", "Clamp", "Clamp to Edge", "Clamp to Border", "Mirror", nullptr};

template <size_t Size, class Enum>
const char* nameIn(const char* const (&names)[Size], Enum value) {
    const auto index = static_cast<size_t>(value);
    return index < Size - 1 ? names[index] : "unknown";
}

}  // namespace

const char* const* getStringsInternal(E_TEXTURE_TYPE*) {
    return TypeNames;
}
const char* const* getStringsInternal(E_TEXTURE_LAYOUT*) {
    return LayoutNames;
}
const char* const* getStringsInternal(E_TEXTURE_CUBE_MAP_FACE*) {
    return FaceNames;
}
const char* const* getStringsInternal(E_TEXTURE_FILTER_TYPE*) {
    return FilterNames;
}
const char* const* getStringsInternal(E_TEXTURE_CLAMP*) {
    return ClampNames;
}

const char* getTextureTypeName(E_TEXTURE_TYPE type) {
    return nameIn(TypeNames, type);
}

const char* getTextureLayoutName(E_TEXTURE_LAYOUT layout) {
    return nameIn(LayoutNames, layout);
}

}  // namespace kelvor::video
