/*
 * Writes one parameter of a value block into an attribute container and reads it back. Both
 * directions go through `visitAttributeKind`, which picks the C++ type and the accessor pair from
 * the value type, and then through the checked element access, so that reference counts and matrix
 * ownership stay correct. Names serve only the writing of values; reading relies on their order.
 */
#include "kelvor/video/material/AttributeHelpers.h"
#include "kelvor/video/material/CLight.h"
#include "kelvor/video/material/parameter/IMaterialParameters.h"
#include "kelvor/video/texture/ITexture.h"
#include "platform/Numbers.h"

namespace kelvor::video::detail::values {
namespace {

/// "Type", "Value Type" and "Array Size" come before the values, which are read by position.
constexpr std::uint32_t DescriptionAttributeCount = 3;

/// Calls `visit` with an object of the C++ type that holds one value and the container's add and get for it.
template <class Visitor>
void visitAttributeKind(ValueType type, Visitor visit) {
    using enum E_SHADER_PARAMETER_VALUE_TYPE;
    using A = io::IAttributes;
    switch (type) {
    case Int: return visit(int{}, &A::addInt, &A::getInt);
    case Int2: return visit(core::vector2d<int>{}, &A::addVector2di, &A::getVector2di);
    case Int3: return visit(core::vector3d<int>{}, &A::addVector3di, &A::getVector3di);
    case Int4: return visit(core::vector4d<int>{}, &A::addVector4di, &A::getVector4di);
    case Float: return visit(float{}, &A::addFloat, &A::getFloat);
    case Float2: return visit(core::vector2d<float>{}, &A::addVector2d, &A::getVector2d);
    case Float3: return visit(core::vector3d<float>{}, &A::addVector3d, &A::getVector3d);
    case Float4: return visit(core::vector4d<float>{}, &A::addVector4d, &A::getVector4d);
    case Float4x4: return visit(core::matrix4{}, &A::addMatrix, &A::getMatrix);
    case Sampler2D:
    case Sampler3D:
    case SamplerCube:
    case SamplerRect: return visit(boost::intrusive_ptr<ITexture>{}, &A::addTexture, &A::getTexture);
    case Color: return visit(SColor{}, &A::addColor, &A::getColor);
    case Colorf: return visit(SColorf{}, &A::addColorf, &A::getColorf);
    case Light: return visit(boost::intrusive_ptr<CLight>{}, &A::addLight, &A::getLight);
    // Types without an entry, such as ubyte, float2x2 and float3x3, never reach the visitor: only
    // their description is written, and reading leaves them as they are.
    default: return;
    }
}

}  // namespace

void serialize(const Def& def, const std::byte* block, io::IAttributes& out) {
    const CAttributeGroup group(out, def.Name.c_str());
    addEnum(out, "Type", def.Type);
    addEnum(out, "Value Type", def.ValueType);
    out.addInt("Array Size", static_cast<std::int32_t>(def.ArraySize));
    // The object passed in serves as the buffer for all elements; each pass overwrites it.
    visitAttributeKind(def.ValueType, [&](auto value, auto add, auto) {
        for (std::uint32_t i = 0; i < def.ArraySize; ++i) {
            getElement(def, block, i, def.ValueType, &value, Match::Exact);
            const std::string name = def.ArraySize == 1 ? "value" : platform::format("[%u]", i);
            (out.*add)(name.c_str(), value, false);
        }
    });
}

void deserialize(const Def& def, std::byte* block, io::IAttributes& in) {
    const CAttributeGroup group(in, def.Name.c_str());
    visitAttributeKind(def.ValueType, [&](auto value, auto, auto get) {
        for (std::uint32_t i = 0; i < def.ArraySize; ++i) {
            // Element 0 is at position 3, element 1 at position 4. The count and the type come
            // from the definition, not from the container.
            value = (in.*get)(DescriptionAttributeCount + i);
            if constexpr (std::is_same_v<decltype(value), core::matrix4>) {
                // `writeSlot` leaves a slot null on the strength of `getDefinitelyIdentityMatrix`,
                // not of `isIdentity`, so a matrix that merely has identity values is replaced by
                // the constant first.
                if (value.isIdentity()) value = core::IdentityMatrix;
            }
            // A texture of another kind than the definition's is refused here, and the slot keeps
            // its old texture.
            setElement(def, block, i, def.ValueType, &value, Match::Exact);
        }
    });
}

}  // namespace kelvor::video::detail::values
