/*
 * Reads, writes, converts and releases the values of one parameter in a raw byte block. Numbers,
 * vectors and colours lie in the block itself, while matrices, textures and lights are pointers
 * that the block owns or holds a reference to. Checked entry points first ask `accepts`, then pass
 * each element to `writeSlot` or `readElement`, which rely on that check. A null matrix pointer
 * stands for identity. The `Write` result tells the caller whether anything has to be marked as
 * changed.
 */
#include "kelvor/video/material/parameter/ParameterValues.h"

#include "kelvor/memory/Pools.h"
#include "kelvor/os/Printer.h"
#include "kelvor/video/material/CLight.h"
#include "kelvor/video/texture/ITexture.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kelvor::video::detail::values {
namespace {

using enum E_SHADER_PARAMETER_VALUE_TYPE;
using Matrix = core::matrix4;
using TexturePtr = boost::intrusive_ptr<ITexture>;
using LightPtr = boost::intrusive_ptr<CLight>;
using Floats = std::array<float, 4>;
using Bytes = std::array<std::uint8_t, 4>;

constexpr float ColorfTolerance = 1e-6f;
constexpr float FullChannel = 255.0f;
constexpr Floats FourOnes = {1.0f, 1.0f, 1.0f, 1.0f};

// Block offsets need not be aligned for T, so values are copied bytewise instead of being read
// through a cast pointer.
template <class T>
T load(const void* from) {
    T value;
    std::memcpy(&value, from, sizeof value);
    return value;
}

template <class T>
void store(void* to, const T& value) {
    std::memcpy(to, &value, sizeof value);
}

/// Whether data of `type` may be exchanged with the parameter.
bool accepts(const Def& def, ValueType type, Match match) {
    // These types have no C++ counterpart in `valueTypeOf`; their scalars go through
    // `setComponent` instead.
    if (!isKnown(type) || type == UByte || type == Float2x2 || type == Float3x3) return false;
    if (type == def.ValueType) return true;
    // Any sampler type fits any sampler parameter at this point. Whether the actual texture has
    // the right kind is settled in `writeSlot`.
    if (isSampler(type)) return isSampler(def.ValueType);
    return match == Match::Converting && isConvertible(type, def.ValueType);
}

std::ptrdiff_t strideOf(ValueType type, int stride) {
    if (stride != 0) return stride;
    // In the block a matrix takes only a pointer's room, but the caller's array holds whole matrix
    // objects.
    return static_cast<std::ptrdiff_t>(type == Float4x4 ? sizeof(Matrix) : getValueTypeSize(type));
}

/// Writes a number, a vector or a colour given as `from` into an element stored as `to`, converting between two types
/// that `accepts` lets through.
void setParameterAt(ValueType to, void* target, ValueType from, const void* source) {
    if (from == Int && to == Float) {
        store(target, static_cast<float>(load<std::int32_t>(source)));
    } else if (from == Float && to == Int) {
        store(target, platform::toInt(load<float>(source)));
    } else if (from == Color && to != Color) {
        // Byte i becomes float i, so a byte of 51 gives 51 / 255 = 0.2; the opposite branch
        // multiplies by 255 again.
        const auto bytes = load<Bytes>(source);
        store(target,
              Floats{bytes[0] / FullChannel, bytes[1] / FullChannel, bytes[2] / FullChannel, bytes[3] / FullChannel});
    } else if (from != Color && to == Color) {
        const auto floats = load<Floats>(source);
        const auto channel = [&](std::size_t i) { return platform::toInt<std::uint8_t>(floats[i] * FullChannel); };
        store(target, Bytes{channel(0), channel(1), channel(2), channel(3)});
    } else {
        // Either both types are the same, or they are float4 and colorf, which are both four
        // floats.
        std::memcpy(target, source, getValueTypeSize(to));
    }
}

/// Reads an element stored as `from` into a value of `to`: the same conversions, the other way.
void getParameterAt(ValueType from, const void* source, ValueType to, void* target) {
    setParameterAt(to, target, from, source);
}

bool areClose(const Floats& a, const Floats& b) {
    return std::equal(a.begin(), a.end(), b.begin(),
                      [](float x, float y) { return std::abs(x - y) <= ColorfTolerance; });
}

Write writeBytes(std::byte* slot, const void* value, std::size_t size) {
    // The comparison is by bits: 0.0 and -0.0 count as different, while a NaN with the same bits
    // counts as unchanged.
    if (std::memcmp(slot, value, size) == 0) return Write::Unchanged;
    std::memcpy(slot, value, size);
    return Write::Changed;
}

template <class Counted>
Write writeReference(std::byte* slot, Counted* object) {
    Counted* const old = load<Counted*>(slot);
    if (old == object) return Write::Unchanged;
    // The new object is grabbed and stored before the old one is dropped, so the slot never points
    // to an object that the drop may have destroyed.
    if (object) object->grab();
    store(slot, object);
    if (old) old->drop();
    return Write::Changed;
}

void releaseMatrix(std::byte* slot) {
    memory::Matrix4Pool.destroy(load<Matrix*>(slot));
    store<Matrix*>(slot, nullptr);
}

// Gives a slot that stands for identity a matrix of its own, so that it can be written to. An
// existing matrix is reused.
Matrix& ownMatrix(std::byte* slot) {
    if (!load<Matrix*>(slot)) store(slot, memory::Matrix4Pool.construct(core::IdentityMatrix));
    return *load<Matrix*>(slot);
}

ValueType samplerTypeOf(const ITexture& texture) {
    // Relies on the sampler types following Sampler2D in the same order as the texture types: a
    // texture type of 2 gives the code two after Sampler2D.
    return static_cast<ValueType>(static_cast<unsigned>(Sampler2D) + static_cast<unsigned>(texture.getType()));
}

// Expects a type that `accepts` has let through. For pointer types `value` points to the caller's
// matrix or intrusive_ptr, not to the bare pointer.
Write writeSlot(ValueType stored, std::byte* slot, ValueType type, const void* value) {
    if (stored == Float4x4) {
        const auto& matrix = *static_cast<const Matrix*>(value);
        // Identity is kept as null, which costs no pool object and is what `matrixAt` expects.
        if (matrix.getDefinitelyIdentityMatrix()) {
            releaseMatrix(slot);
        } else {
            ownMatrix(slot) = matrix;
        }
        return Write::Changed;
    }
    if (stored == Light) return writeReference(slot, static_cast<const LightPtr*>(value)->get());
    if (isSampler(stored)) {
        ITexture* const texture = static_cast<const TexturePtr*>(value)->get();
        // Null fits every sampler and clears the slot.
        return texture && samplerTypeOf(*texture) != stored ? Write::Refused : writeReference(slot, texture);
    }
    // Four floats are room enough for the largest type that is stored inline and gets here.
    // Converting into a buffer first allows a comparison with the old value.
    Floats converted{};
    setParameterAt(stored, &converted, type, value);
    // For colorf, 0.5 and 0.5000005 are the same, and the old value stays. Other types are
    // compared exactly.
    if (stored == Colorf && areClose(converted, load<Floats>(slot))) return Write::Unchanged;
    return writeBytes(slot, &converted, getValueTypeSize(stored));
}

// Matrices are copied out, with identity for null; textures and lights go into the caller's
// intrusive_ptr, which takes a reference of its own.
void readElement(const Def& def, const std::byte* block, std::uint32_t index, ValueType type, void* value) {
    if (def.ValueType == Float4x4) {
        *static_cast<Matrix*>(value) = matrixAt(def, block, index);
    } else if (def.ValueType == Light) {
        *static_cast<LightPtr*>(value) = lightAt(def, block, index);
    } else if (isSampler(def.ValueType)) {
        *static_cast<TexturePtr*>(value) = textureAt(def, block, index);
    } else {
        getParameterAt(def.ValueType, elementAt(def, block, index), type, value);
    }
}

// Only for types stored as pointers: whatever is neither a matrix nor a light is released as a
// texture.
void dropSlot(ValueType stored, std::byte* slot) {
    if (stored == Float4x4) {
        releaseMatrix(slot);
    } else if (stored == Light) {
        writeReference<CLight>(slot, nullptr);
    } else {
        writeReference<ITexture>(slot, nullptr);
    }
}

}  // namespace

Write setElement(const Def& def, std::byte* block, std::uint32_t index, ValueType type, const void* value,
                 Match match) {
    if (index >= def.ArraySize || !accepts(def, type, match)) return Write::Refused;
    return writeSlot(def.ValueType, elementAt(def, block, index), type, value);
}

bool getElement(const Def& def, const std::byte* block, std::uint32_t index, ValueType type, void* value, Match match) {
    if (index >= def.ArraySize || !accepts(def, type, match)) return false;
    readElement(def, block, index, type, value);
    return true;
}

Write setArray(const Def& def, std::byte* block, ValueType type, const void* values, int stride, Match match) {
    if (!accepts(def, type, match)) return Write::Refused;
    const std::ptrdiff_t step = strideOf(type, stride);
    const bool plain = !isStoredAsPointer(type);
    // With equal types and tight packing the whole array is one copy. memmove also copes with a
    // source that lies inside the block.
    if (plain && type == def.ValueType && step == strideOf(type, 0)) {
        std::memmove(elementAt(def, block, 0), values, def.getByteSize());
        return Write::Changed;
    }
    for (std::uint32_t i = 0; i < def.ArraySize; ++i) {
        const void* value = static_cast<const std::byte*>(values) + step * static_cast<std::ptrdiff_t>(i);
        std::byte* slot = elementAt(def, block, i);
        if (plain) {
            setParameterAt(def.ValueType, slot, type, value);
        } else if (writeSlot(def.ValueType, slot, type, value) == Write::Refused) {
            // Only a texture that is not null can be refused, so the double dereference below has
            // an object to work on.
            os::Printer::logf(ELL_ERROR, "Material Parameter Error: trying to set parameter %s of type %s from type %s",
                              def.Name.c_str(), getName(def.ValueType),
                              getName(samplerTypeOf(**static_cast<const TexturePtr*>(value))));
        }
    }
    // Elements are not compared one by one, so the result is Changed even when the same values
    // were written again.
    return Write::Changed;
}

bool getArray(const Def& def, const std::byte* block, ValueType type, void* values, int stride, Match match) {
    if (!accepts(def, type, match)) return false;
    const std::ptrdiff_t step = strideOf(type, stride);
    for (std::uint32_t i = 0; i < def.ArraySize; ++i) {
        readElement(def, block, i, type, static_cast<std::byte*>(values) + step * static_cast<std::ptrdiff_t>(i));
    }
    return true;
}

Write setComponent(const Def& def, std::byte* block, std::uint32_t index, std::uint8_t component, ValueType baseType,
                   const void* value) {
    using Inspection = SShaderParameterTypeInspection;
    const auto code = static_cast<std::size_t>(def.ValueType);
    // The type must be known before its code may index the tables. No conversion takes place here:
    // an int does not fit a float4.
    if (!isKnown(def.ValueType) || Inspection::ValueTypeBaseType[code] != baseType ||
        component >= Inspection::ValueTypeArraySize[code] || index >= def.ArraySize) {
        return Write::Refused;
    }
    std::byte* slot = elementAt(def, block, index);
    if (def.ValueType == Float4x4) {
        // Has to be worked out before `ownMatrix` fills a null slot. Writing 1 to component 0 of a
        // null slot counts as a change although identity already has 1 there, because the slot now
        // holds a matrix.
        const bool changed = !load<Matrix*>(slot) || matrixAt(def, block, index)[component] != load<float>(value);
        ownMatrix(slot)[component] = load<float>(value);
        return changed ? Write::Changed : Write::Unchanged;
    }
    const std::size_t size = getValueTypeSize(baseType);
    // Components are packed: component 2 of a float4 lies 8 bytes into the element.
    return writeBytes(slot + component * size, value, size);
}

// Must run exactly once after a bytewise copy; until then both blocks hold the same pointers, and
// dropping both would release each object twice.
void grab(const Def& def, std::byte* block) {
    if (!isStoredAsPointer(def.ValueType)) return;
    for (std::uint32_t i = 0; i < def.ArraySize; ++i) {
        if (!pointerAt<void>(def, block, i)) continue;
        if (def.ValueType == Float4x4) {
            // Matrices have no reference count, so the copy gets a clone. It is made from the
            // original before the slot is overwritten; the original stays with its own block.
            store(elementAt(def, block, i), memory::Matrix4Pool.construct(matrixAt(def, block, i)));
        } else if (def.ValueType == Light) {
            lightAt(def, block, i)->grab();
        } else {
            textureAt(def, block, i)->grab();
        }
    }
}

void drop(const Def& def, std::byte* block) {
    if (!isStoredAsPointer(def.ValueType)) return;
    for (std::uint32_t i = 0; i < def.ArraySize; ++i) dropSlot(def.ValueType, elementAt(def, block, i));
}

void initToIdentity(const Def& def, std::byte* block) {
    if (def.ArraySize == 0 || def.ValueType == Float2x2 || def.ValueType == Float3x3) return;
    std::byte* slot = elementAt(def, block, 0);
    if (isStoredAsPointer(def.ValueType)) {
        dropSlot(def.ValueType, slot);
    } else if (isConvertible(Colorf, def.ValueType)) {
        // Four ones are the neutral factor; as a colour they become 255 in every channel.
        setParameterAt(def.ValueType, slot, Colorf, &FourOnes);
    } else {
        std::memset(slot, 0, getValueTypeSize(def.ValueType));
    }
}

}  // namespace kelvor::video::detail::values
