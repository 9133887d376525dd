#pragma once

#include "kelvor/video/buffer/BufferTypes.h"
#include "kelvor/video/image/PixelFormat.h"

#include <cstdint>

namespace kelvor::video {

enum class E_TEXTURE_TYPE : uint8_t { Texture2D, Texture3D, CubeMap, Rectangle, Unknown = 0xFF };

inline constexpr unsigned TextureTypeCount = 4;

enum class E_TEXTURE_LAYOUT : uint8_t {
    Linear,
    LinearUniformPitch,  ///< Every mip level keeps the row pitch of level 0.
    Tiled32,
    Swizzled,
    Unknown = 0xFF
};

/// A texture that is not a cube map has only the first face.
enum class E_TEXTURE_CUBE_MAP_FACE : uint8_t { PositiveX, NegativeX, PositiveY, NegativeY, PositiveZ, NegativeZ };

inline constexpr unsigned CubeMapFaceCount = 6;
inline constexpr E_TEXTURE_CUBE_MAP_FACE FirstFace = E_TEXTURE_CUBE_MAP_FACE::PositiveX;

enum class E_TEXTURE_FILTER_TYPE : uint8_t {
    Nearest,
    Linear,
    NearestMipmapNearest,
    LinearMipmapNearest,
    NearestMipmapLinear,
    LinearMipmapLinear
};

enum class E_TEXTURE_CLAMP : uint8_t { Repeat, Clamp, ClampToEdge, ClampToBorder, Mirror };

/// The names that attribute files use, ending with null. The argument only selects the overload.
const char* const* getStringsInternal(E_TEXTURE_TYPE*);
const char* const* getStringsInternal(E_TEXTURE_LAYOUT*);
const char* const* getStringsInternal(E_TEXTURE_CUBE_MAP_FACE*);
const char* const* getStringsInternal(E_TEXTURE_FILTER_TYPE*);
const char* const* getStringsInternal(E_TEXTURE_CLAMP*);

/// For messages; "unknown" for a value without a name.
const char* getTextureTypeName(E_TEXTURE_TYPE type);
const char* getTextureLayoutName(E_TEXTURE_LAYOUT layout);

constexpr bool isMipmapFilter(E_TEXTURE_FILTER_TYPE filter) {
    return filter >= E_TEXTURE_FILTER_TYPE::NearestMipmapNearest;
}

/// What a texture is created from.
struct STextureDesc {
    E_TEXTURE_TYPE type = E_TEXTURE_TYPE::Texture2D;
    E_PIXEL_FORMAT format = E_PIXEL_FORMAT::A8R8G8B8;
    E_TEXTURE_LAYOUT layout = E_TEXTURE_LAYOUT::Linear;
    E_BUFFER_USAGE usage = E_BUFFER_USAGE::Static;
    uint32_t width = 1;
    uint32_t height = 1;
    uint32_t depth = 1;
    bool hasMipmaps = false;
    bool isRenderTarget = false;
    bool isUnloadable = false;  ///< The texture manager lists such textures.
};

}  // namespace kelvor::video
