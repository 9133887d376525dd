/*
 * Copies and compares material parameters element by element, with the C++ type of an element
 * picked at run time from a parameter's definition. visitElementType hands its caller a default
 * value of that type, and the generic lambda uses it as the variable that getParameter fills.
 * Copying accepts parameters of differing type and array size, while comparing treats them as
 * unequal.
 */
#include "kelvor/video/mesh/BatchUtils.h"

#include "kelvor/video/material/CLight.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/texture/ITexture.h"

#include <algorithm>
#include <cmath>

namespace kelvor::core {
namespace {

/// Calls visit with a value of the C++ type that holds a parameter's elements, when there is one.
template <class Visitor>
void visitElementType(video::E_SHADER_PARAMETER_VALUE_TYPE type, Visitor visit) {
    using Type = video::E_SHADER_PARAMETER_VALUE_TYPE;
    switch (type) {
    case Type::Int: return visit(int{});
    case Type::Int2: return visit(vector2d<int>{});
    case Type::Int3: return visit(vector3d<int>{});
    case Type::Int4: return visit(vector4d<int>{});
    case Type::Float: return visit(float{});
    case Type::Float2: return visit(vector2d<float>{});
    case Type::Float3: return visit(vector3d<float>{});
    case Type::Float4: return visit(vector4d<float>{});
    case Type::Float4x4: return visit(CMatrix4<float>{});
    case Type::Sampler2D:
    case Type::Sampler3D:
    case Type::SamplerCube:
    case Type::SamplerRect: return visit(boost::intrusive_ptr<video::ITexture>{});
    case Type::Color: return visit(video::SColor{});
    case Type::Colorf: return visit(video::SColorf{});
    case Type::Light: return visit(boost::intrusive_ptr<video::CLight>{});
    // For a type without an entry the visitor is not called: copyParameter then copies nothing,
    // and compareParameter calls two such parameters equal once their types and sizes match.
    default: return;
    }
}

template <class T>
bool areEqual(const T& a, const T& b) {
    // Textures and lights arrive here as pointers, so two separate lights with the same contents
    // differ.
    return a == b;
}

bool areEqual(const video::SColorf& a, const video::SColorf& b) {
    // The tolerance is absolute and per channel: 0.5 and 0.5000005 match, 0.5 and 0.50001 do not.
    const auto close = [](float x, float y) { return std::abs(x - y) <= 1e-6f; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && close(a.a, b.a);
}

}  // namespace

bool copyParameter(video::CMaterial& destination, std::uint16_t destinationId, const video::CMaterial& source,
                   std::uint16_t sourceId) {
    const video::SShaderParameterDef& def = *source.getParameterDef(sourceId);
    // Both ids must have a definition. With 8 elements in the source and 4 in the destination, the
    // first 4 are copied; an element that cannot be read leaves its counterpart as it was.
    const std::uint32_t count = std::min(def.ArraySize, destination.getParameterDef(destinationId)->ArraySize);
    visitElementType(def.ValueType, [&](auto value) {
        for (std::uint32_t i = 0; i < count; ++i)
            if (source.getParameter(sourceId, i, value)) destination.setParameterCvt(destinationId, i, value);
    });
    return true;
}

void copyMaterialParameters(video::CMaterial& destination, const video::CMaterial& source) {
    // Parameters are paired by their position in the first pass's bindings, not by id. Of 5 and 3
    // bindings, the last two have no partner and are passed over.
    const auto to = destination.getFirstPass().Bindings;
    const auto from = source.getFirstPass().Bindings;
    for (std::size_t i = 0; i < std::min(to.size(), from.size()); ++i)
        if (destination.getParameterDef(to[i]) && source.getParameterDef(from[i]))
            copyParameter(destination, to[i], source, from[i]);
}

bool compareParameter(const video::CMaterial& a, std::uint16_t aId, const video::CMaterial& b, std::uint16_t bId) {
    const video::SShaderParameterDef& def = *a.getParameterDef(aId);
    const video::SShaderParameterDef& otherDef = *b.getParameterDef(bId);
    if (def.ArraySize != otherDef.ArraySize || def.ValueType != otherDef.ValueType) return false;

    bool equal = true;
    visitElementType(def.ValueType, [&](auto value) {
        auto otherValue = value;
        for (std::uint32_t i = 0; equal && i < def.ArraySize; ++i) {
            a.getParameter(aId, i, value);
            b.getParameter(bId, i, otherValue);
            equal = areEqual(value, otherValue);
        }
    });
    return equal;
}

}  // namespace kelvor::core
