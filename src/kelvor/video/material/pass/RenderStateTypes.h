#pragma once

#include <cstdint>

// The values that render states take. They are 32 bits wide so that bit-fields of them pack into whole words.

namespace kelvor::video {

enum class E_BLEND_FACTOR : std::uint32_t {
    Zero,
    One,
    SourceColor,
    OneMinusSourceColor,
    SourceAlpha,
    OneMinusSourceAlpha,
    DestinationColor,
    OneMinusDestinationColor,
    DestinationAlpha,
    OneMinusDestinationAlpha,
    ConstantColor,
    OneMinusConstantColor,
    ConstantAlpha,
    OneMinusConstantAlpha,
    SourceAlphaSaturate,
    Separate
};

enum class E_BLEND_EQUATION : std::uint32_t { Add, Subtract, ReverseSubtract, Min, Max, Separate };

enum class E_FACE_SIDE : std::uint32_t { Back, Front, FrontAndBack };

enum class E_FACE_WINDING : std::uint32_t { Counterclockwise, Clockwise };

enum class E_COMPARE_FUNC : std::uint32_t {
    Never,
    Less,
    Equal,
    LessOrEqual,
    Greater,
    NotEqual,
    GreaterOrEqual,
    Always
};

enum class E_POLYGON_MODE : std::uint32_t { Fill, Line, Point };

enum class E_STENCIL_OP : std::uint32_t {
    Keep,
    Zero,
    Replace,
    Increment,
    IncrementWrap,
    Decrement,
    DecrementWrap,
    Invert
};

// These two have a name, but are no enumerators: a render state's three-bit fields could not hold them.
inline constexpr E_COMPARE_FUNC SeparateCompareFunc{8};
inline constexpr E_STENCIL_OP SeparateStencilOp{8};

/// Names in code order, ended by a null entry. The argument only selects the overload.
const char* const* getStringsInternal(E_BLEND_FACTOR*);
const char* const* getStringsInternal(E_BLEND_EQUATION*);
const char* const* getStringsInternal(E_FACE_SIDE*);
const char* const* getStringsInternal(E_FACE_WINDING*);
const char* const* getStringsInternal(E_COMPARE_FUNC*);
const char* const* getStringsInternal(E_POLYGON_MODE*);
const char* const* getStringsInternal(E_STENCIL_OP*);

}  // namespace kelvor::video
