/*
 * Declares the render states of a pass in two layouts, one as stored in scene files and one as
 * kept by renderers. The stored layout takes 76 bytes, of which the reserved fields hold places
 * that the format needs. The kept layout in detail::renderpass drops those fields and packs the
 * same states into 32 bytes. Data passes from the stored type to the kept one through the explicit
 * constructor, and the kept type can also be written to and read from attributes. Both have
 * default values for each field, and a static_assert guards each size.
 */
#pragma once

#include "kelvor/core/SColor.h"
#include "kelvor/video/material/pass/RenderStateTypes.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace kelvor::io {
class IAttributes;
}

namespace kelvor::video {

/// The states of a pass as scene files store them. The reserved fields belong to the file format; nothing reads them.
struct SRenderState {
    // These five fields fill the first 32-bit word: 4 + 4 + 8 + 8 + 8. Widths and order are part
    // of the file format, so a field cannot be moved or widened here without misreading stored
    // data.
    E_BLEND_FACTOR BlendFactorSrc : 4 = E_BLEND_FACTOR::One;
    E_BLEND_FACTOR BlendFactorDest : 4 = E_BLEND_FACTOR::Zero;
    std::uint32_t Reserved0 : 8 = 0x01;
    std::uint32_t StencilFuncRef : 8 = 0;
    std::uint32_t StencilFuncMask : 8 = 0xFF;

    std::uint32_t Reserved1 = 0xFFFF00FF;

    std::uint32_t Reserved2 : 12 = 0xF00;
    E_BLEND_EQUATION BlendEquation : 3 = E_BLEND_EQUATION::Add;
    std::uint32_t Reserved3 : 3 = 0;
    E_COMPARE_FUNC StencilFunc : 3 = E_COMPARE_FUNC::Always;
    E_STENCIL_OP StencilOpFail : 3 = E_STENCIL_OP::Keep;
    E_STENCIL_OP StencilOpZFail : 3 = E_STENCIL_OP::Keep;
    E_STENCIL_OP StencilOpZPass : 3 = E_STENCIL_OP::Keep;
    E_FACE_SIDE CullFace : 2 = E_FACE_SIDE::Back;

    // The fourth word: 12 + 3 + 2 + 2 bits, then 13 fields of one bit, 32 in all.
    // StencilTestEnable therefore starts a word of its own.
    std::uint32_t Reserved4 : 12 = 0x007;
    E_COMPARE_FUNC DepthFunc : 3 = E_COMPARE_FUNC::LessOrEqual;
    E_POLYGON_MODE PolygonModeFront : 2 = E_POLYGON_MODE::Fill;
    E_POLYGON_MODE PolygonModeBack : 2 = E_POLYGON_MODE::Fill;
    bool BlendEnable : 1 = false;
    bool CullFaceEnable : 1 = false;
    E_FACE_WINDING FrontFace : 1 = E_FACE_WINDING::Counterclockwise;
    bool DepthTestEnable : 1 = true;
    bool DepthMask : 1 = true;
    bool Reserved5 : 1 = true;
    bool PolygonOffsetFillEnable : 1 = false;
    bool PolygonOffsetLineEnable : 1 = false;
    bool PolygonOffsetPointEnable : 1 = false;
    bool SampleAlphaToCoverageEnable : 1 = false;
    bool SampleCoverageEnable : 1 = false;
    bool SampleCoverageInvert : 1 = false;
    bool Reserved6 : 1 = false;

    bool StencilTestEnable : 1 = false;
    std::uint32_t Reserved7 : 31 = 0;

    SColor BlendColor{0, 0, 0, 0};
    std::uint32_t Reserved8 = 0;
    std::array<float, 3> Reserved9{1.0f, 0.0f, 1.0f};
    float LineWidth = 1.0f;
    float PointSize = 1.0f;
    float PolygonOffsetFactor = 0.0f;
    float PolygonOffsetUnits = 1.0f;
    float SampleCoverageValue = 1.0f;
    std::array<std::uint32_t, 4> Reserved10{};
};
// Five words of bit-fields (20 bytes), the colour (4), Reserved8 (4), Reserved9 (12), five floats
// (20) and Reserved10 (16) make 76. Bit-field packing is up to the compiler, so this stops a build
// whose layout would not match the files.
static_assert(sizeof(SRenderState) == 76);

namespace detail::renderpass {

/// The states of a pass as renderers keep them: 32 bytes without padding, compared as bytes.
/// A field read from a file can hold any value that fits its bits, also one that its enumeration does not name.
struct SRenderState {
    // The defaults repeat those of the stored struct; change them in both, or a default pass would
    // differ between the two.
    E_BLEND_FACTOR BlendFactorSrc : 4 = E_BLEND_FACTOR::One;
    E_BLEND_FACTOR BlendFactorDest : 4 = E_BLEND_FACTOR::Zero;
    std::uint32_t StencilFuncRef : 8 = 0;
    std::uint32_t StencilFuncMask : 8 = 0xFF;
    E_BLEND_EQUATION BlendEquation : 3 = E_BLEND_EQUATION::Add;
    E_COMPARE_FUNC DepthFunc : 3 = E_COMPARE_FUNC::LessOrEqual;
    E_FACE_SIDE CullFace : 2 = E_FACE_SIDE::Back;

    E_COMPARE_FUNC StencilFunc : 3 = E_COMPARE_FUNC::Always;
    E_STENCIL_OP StencilOpFail : 3 = E_STENCIL_OP::Keep;
    E_STENCIL_OP StencilOpZFail : 3 = E_STENCIL_OP::Keep;
    E_STENCIL_OP StencilOpZPass : 3 = E_STENCIL_OP::Keep;
    E_POLYGON_MODE PolygonModeFront : 2 = E_POLYGON_MODE::Fill;
    E_POLYGON_MODE PolygonModeBack : 2 = E_POLYGON_MODE::Fill;
    bool BlendEnable : 1 = false;
    bool CullFaceEnable : 1 = false;
    E_FACE_WINDING FrontFace : 1 = E_FACE_WINDING::Counterclockwise;
    bool DepthTestEnable : 1 = true;
    bool DepthMask : 1 = true;
    bool PolygonOffsetFillEnable : 1 = false;
    bool PolygonOffsetLineEnable : 1 = false;
    bool PolygonOffsetPointEnable : 1 = false;
    bool SampleAlphaToCoverageEnable : 1 = false;
    bool SampleCoverageEnable : 1 = false;
    bool SampleCoverageInvert : 1 = false;
    bool StencilTestEnable : 1 = false;
    // Named and zeroed so that the second word has no indeterminate bits: 16 bits of enumerations,
    // 12 flags and these 4. operator== compares them too.
    std::uint32_t Unused : 4 = 0;

    SColor BlendColor{0, 0, 0, 0};
    float LineWidth = 1.0f;
    float PointSize = 1.0f;
    float PolygonOffsetFactor = 0.0f;
    float PolygonOffsetUnits = 1.0f;
    float SampleCoverageValue = 1.0f;

    SRenderState() = default;
    explicit SRenderState(const video::SRenderState& state);

    // Comparing bytes makes floats compare by bit pattern: 0.0f and -0.0f count as different, and
    // a NaN equals an identical NaN.
    bool operator==(const SRenderState& other) const { return std::memcmp(this, &other, sizeof other) == 0; }

    void serializeAttributes(io::IAttributes* out) const;
    void deserializeAttributes(io::IAttributes* in);
};
static_assert(sizeof(SRenderState) == 32);

}  // namespace detail::renderpass
}  // namespace kelvor::video
