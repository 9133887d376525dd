#pragma once

#include "kelvor/core/SCreationParameters.h"

#include <cstdint>

namespace kelvor::video {

constexpr bool isProgrammable(E_DRIVER_TYPE type) {
    return (static_cast<std::uint32_t>(type) & static_cast<std::uint32_t>(E_DRIVER_TYPE::Programmable)) != 0;
}

enum class E_TRANSFORMATION_STATE : std::uint32_t { View, World, Projection };

inline constexpr unsigned TransformationStateCount = 3;

/// How the upright picture is turned within the frame buffer.
enum class E_ORIENTATION : std::uint32_t { Rotate0, Rotate90, Rotate180, Rotate270 };

constexpr bool swapsAxes(E_ORIENTATION orientation) {
    return orientation == E_ORIENTATION::Rotate90 || orientation == E_ORIENTATION::Rotate270;
}

/// The null-terminated name table; the argument only selects the overload.
const char* const* getStringsInternal(E_ORIENTATION*);

/// Bits of IVideoDriver::setOption.
namespace DriverOption {
inline constexpr std::uint32_t Mipmaps = 0x10;  ///< New textures get a full chain.
inline constexpr std::uint32_t ZWriteOnTransparent = 0x80;
inline constexpr std::uint32_t Batching = 0x100;
/// A draw that cannot be batched overtakes the pending batch instead of flushing it.
inline constexpr std::uint32_t KeepPendingBatch = 0x200;
inline constexpr std::uint32_t ShaderHighPrecision = 0x400;
inline constexpr std::uint32_t ShaderBias = 0x800;
inline constexpr std::uint32_t ShaderForceBias = 0x1000;
inline constexpr std::uint32_t ForceCommitTextures = 0x2000;
}  // namespace DriverOption

/// Bits of IVideoDriver::getFeatures.
namespace DriverFeature {
inline constexpr std::uint32_t Multitexture = 0x2;
inline constexpr std::uint32_t MipmapGeneration = 0x4;
inline constexpr std::uint32_t StencilBuffer = 0x8;
inline constexpr std::uint32_t NonSquareTextures = 0x10;
inline constexpr std::uint32_t NonPowerOfTwoTextures = 0x20;
inline constexpr std::uint32_t Texture2D = 0x40;  ///< Shifted left by E_TEXTURE_TYPE for the other kinds.
inline constexpr std::uint32_t Texture3D = 0x80;
inline constexpr std::uint32_t TextureCubeMap = 0x100;
inline constexpr std::uint32_t TextureRectangle = 0x200;
inline constexpr std::uint32_t FramebufferObjects = 0x800;
inline constexpr std::uint32_t BindBeforeLoad = 0x2000;  ///< A texture may be bound empty and filled afterwards.
inline constexpr std::uint32_t UniformPitchTextures = 0x4000;
inline constexpr std::uint32_t AnisotropicFiltering = 0x20000;
inline constexpr std::uint32_t BlendEquation = 0x40000;
inline constexpr std::uint32_t ForceCommit = 0x1000000;  ///< A texture takes effect only after one draw.
inline constexpr std::uint32_t All = 0x1FFFFFF;
}  // namespace DriverFeature

/// Bits of IVideoDriver::clearBuffers.
namespace ClearBuffer {
inline constexpr int Color = 1;
inline constexpr int Depth = 2;
inline constexpr int Stencil = 4;
inline constexpr int All = Color | Depth | Stencil;
}  // namespace ClearBuffer

/// Where a mesh that the processor rewrites keeps its vertices: in scratch memory for one draw, or with its binding.
enum class E_PROCESS_BUFFER_TYPE : std::uint32_t { Heap, Binding };

enum class E_DRIVER_ALLOCATION_RESULT : std::uint32_t {
    Allocated = 4,       ///< The masked streams point at a buffer that the caller must fill.
    InBatch = 5,         ///< The same, and the buffer is that of a baked batch.
    NothingToDo = 8,     ///< The mask or the vertex range is empty.
    DifferentRange = 9,  ///< The binding's buffer was laid out for other vertices.
    Unavailable = 16,
};

/// Whether the streams now point at memory that is waiting for its vertices.
constexpr bool mustFill(E_DRIVER_ALLOCATION_RESULT result) {
    return result == E_DRIVER_ALLOCATION_RESULT::Allocated || result == E_DRIVER_ALLOCATION_RESULT::InBatch;
}

}  // namespace kelvor::video
