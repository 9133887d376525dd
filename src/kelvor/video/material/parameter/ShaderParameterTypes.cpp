/*
 * Holds the display names of the shader parameter types and value types, and looks them up by
 * code. Each table is indexed directly by the enumerator's number, so its order must follow the
 * enum in the header. The table functions hand out a whole list, whose closing null marks its end
 * for a caller that walks it. The name functions pick one entry after isKnown has checked the
 * code, so they return neither that null nor anything past the table.
 */
#include "kelvor/video/material/parameter/ShaderParameterTypes.h"

#include <iterator>

namespace kelvor::video {
namespace {

// Attribute files store these names, so "Emsission Color" keeps its spelling.
constexpr const char* TypeNames[] = {"Constant",
                                     "Color",
                                     "Texture",
                                     "Texture Matrix",
                                     "Texture Env Color",
                                     "Ambient Color",
                                     "Diffuse Color",
                                     "Specular Color",
                                     "Emsission Color",
                                     "Shininess",
                                     "Alpha Ref",
                                     "Bone Matrices",
                                     "Bone Texture",
                                     "Bone Texture Params",
                                     "Bone Quaternions",
                                     "Weight Mask",
                                     "ColorGen Constant Color",
                                     "Light",
                                     "Light Position",
                                     "Light Direction",
                                     "Light Attenuation",
                                     "Light Ambient Color",
                                     "Light Diffuse Color",
                                     "Light Specular Color",
                                     "Light Spot Exponent",
                                     "Light Spot Cutoff",
                                     "Light Cone Angles",
                                     "Scene Ambient Light",
                                     "Fog Density",
                                     "Fog Start End",
                                     "Fog Color",
                                     "Clip Plane",
                                     "Texture Bias",
                                     "Point Size",
                                     "Model Matrix",
                                     "View Matrix",
                                     "Projection Matrix",
                                     "Model View Matrix",
                                     "Model View Projection Matrix",
                                     "Model Matrix Inverse",
                                     "View Matrix Inverse",
                                     "View Projection Matrix Inverse",
                                     "Model View Inverse",
                                     "Model View Projection Inverse",
                                     "Model Matrix Inverse Transpose",
                                     "View Matrix Inverse Transpose",
                                     "View Projection Matrix Inverse Transpose",
                                     "Model View Matrix Inverse Transpose",
                                     "Model View Projection Inverse Transpose",
                                     "Model Matrix Transpose",
                                     "View Matrix Transpose",
                                     "Model View Matrix Transpose",
                                     "Model View Projection Matrix Transpose",
                                     "Projection Matrix Inverse",
                                     "Projection Matrix Transpose",
                                     "Projection Matrix Inverse Transpose",
                                     "Camera Near and Far",
                                     "Eye Position",
                                     "Viewport",
                                     "Viewport Dimensions",
                                     "Viewport Dimensions Inverse",
                                     "Time",
                                     nullptr};

// Indexed by E_SHADER_PARAMETER_VALUE_TYPE: Sampler2D is code 12 and finds "sampler2D", Light is
// code 18 and finds the last name before the null.
constexpr const char* ValueTypeNames[] = {"ubyte",       "int",      "int2",      "int3",      "int4",
                                          "float",       "float2",   "float3",    "float4",    "float2x2",
                                          "float3x3",    "float4x4", "sampler2D", "sampler3D", "samplerCUBE",
                                          "samplerRECT", "color",    "colorf",    "light",     nullptr};

// The extra 1 is the closing null: 62 names make 63 entries. A forgotten or surplus name stops the
// build here, but two swapped names do not, so the order has to be kept by hand.
static_assert(std::size(TypeNames) == ShaderParameterTypeCount + 1);
// The same count for the value types: 19 names and the null make 20 entries.
static_assert(std::size(ValueTypeNames) == ShaderParameterValueTypeCount + 1);
// Ties the count to the enum, whose codes run without gaps from Constant at 0 to Time at 61. A
// type inserted before Time moves it to 62 and fails this check until the count is raised, which
// in turn fails the check of TypeNames until a name is added. A type placed after Time would go
// unnoticed.
static_assert(static_cast<std::size_t>(E_SHADER_PARAMETER_TYPE::Time) + 1 == ShaderParameterTypeCount);

}  // namespace

// The pointer is never read, so a null of the right type will do. The table has static storage,
// and the result stays valid for the whole run.
const char* const* getStringsInternal(E_SHADER_PARAMETER_TYPE*) {
    return TypeNames;
}

const char* const* getStringsInternal(E_SHADER_PARAMETER_VALUE_TYPE*) {
    return ValueTypeNames;
}

// FogColor is code 30 and gives "Fog Color". Unknown is 255, beyond the 62 known codes, and gives
// "unknown", as does a stray code read from a file. The result is never null.
const char* getName(E_SHADER_PARAMETER_TYPE type) {
    return isKnown(type) ? TypeNames[static_cast<std::size_t>(type)] : "unknown";
}

// The bound is 19 here, so code 19, where the null stands, already gives "unknown".
const char* getName(E_SHADER_PARAMETER_VALUE_TYPE type) {
    return isKnown(type) ? ValueTypeNames[static_cast<std::size_t>(type)] : "unknown";
}

}  // namespace kelvor::video
