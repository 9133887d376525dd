// How materials are hashed, ordered and compared.

#include "kelvor/video/material/CMaterial.h"

#include <algorithm>
#include <compare>
#include <cstring>
#include <tuple>

namespace kelvor::video {
namespace {

using detail::values::elementAt;
using detail::values::matrixAt;
using detail::values::textureAt;
using Order = std::strong_ordering;

// Shared by all techniques with more than one pass, so between two of them the hash decides
// nothing and the passes are compared.
constexpr std::uint32_t SeveralPassesHash = 0xFFFFFFFF;
// From the top, a hash holds 8 bits of shader, 12 of textures, 4 of source blend factor and 8 of
// other values: 0x05123467 splits into 0x05, 0x123, 0x4 and 0x67. As compareMaterials() looks at
// the hash first, this layout sets the main sort order.
constexpr unsigned ShaderHashShift = 24;
constexpr unsigned TextureHashShift = 12;
constexpr unsigned BlendHashShift = 8;
constexpr std::uint32_t ShaderHashMask = 0xFFu << ShaderHashShift;
constexpr std::uint32_t TextureHashMask = 0xFFFu << TextureHashShift;
constexpr std::uint32_t BlendHashMask = 0xFu << BlendHashShift;
constexpr std::uint32_t ValueHashMask = 0xFF;
constexpr std::size_t MatrixElementCount = 16;

void feed(std::uint32_t& hash, const void* data, std::size_t size) {
    // Position counts: from 0, the bytes 1, 2 give 15 and 2, 1 give 27. Overflow wraps, as the
    // type is unsigned.
    for (std::size_t i = 0; i < size; ++i) hash = hash * 13 + static_cast<const std::uint8_t*>(data)[i];
}

bool isTexture(const SShaderParameterDef& def) {
    return def.Type == E_SHADER_PARAMETER_TYPE::Texture && isSampler(def.ValueType);
}

Order compareBytes(const void* a, const void* b, std::size_t size) {
    // This is a consistent order, not a numeric one: on a little-endian machine the float 1.0
    // sorts after 2.0, because its third byte is 0x80 against 0.
    return std::memcmp(a, b, size) <=> 0;
}

/// By bytes, so that a NaN equals itself; adding zero makes -0 equal +0.
Order compareMatrices(const core::matrix4& a, const core::matrix4& b) {
    for (std::size_t i = 0; i < MatrixElementCount; ++i) {
        const float x = a[i] + 0.0f;
        const float y = b[i] + 0.0f;
        if (const Order order = compareBytes(&x, &y, sizeof x); order != 0) return order;
    }
    return Order::equal;
}

/// The values that one material gives one uniform.
struct SValues {
    const SShaderParameterDef& Def;
    const std::byte* Block;

    // Must be equal before compareValues() is called, which applies the type and array size of the
    // first operand to both.
    auto getShape() const { return std::tuple(Def.ValueType, Def.ArraySize, isTexture(Def)); }
};

/// Both have the same shape.
Order compareValues(const SValues& a, const SValues& b) {
    const bool matrices = a.Def.ValueType == E_SHADER_PARAMETER_VALUE_TYPE::Float4x4;
    if (!matrices && !isTexture(a.Def)) {
        // The whole array is compared in one go, starting at element 0.
        return compareBytes(elementAt(a.Def, a.Block, 0), elementAt(b.Def, b.Block, 0), a.Def.getByteSize());
    }
    for (std::uint32_t i = 0; i < a.Def.ArraySize; ++i) {
        const Order order = matrices
                                ? compareMatrices(matrixAt(a.Def, a.Block, i), matrixAt(b.Def, b.Block, i))
                                : std::compare_three_way()(textureAt(a.Def, a.Block, i), textureAt(b.Def, b.Block, i));
        if (order != 0) return order;
    }
    return Order::equal;
}

/// One pass as one material draws it.
struct SPassView {
    const CMaterial& Material;
    const SRenderPass& Pass;

    SPassView(const CMaterial& material, std::uint8_t technique, std::uint8_t pass)
        : Material(material), Pass(material.getMaterialRenderer()->getPass(technique, pass)) {}

    bool feedsItself(std::size_t uniform) const { return isMaterialBinding(Pass.Bindings[uniform]); }
    SValues getValues(std::size_t uniform) const {
        // Only for uniforms that pass feedsItself(), because the binding is looked up as a
        // parameter of the material.
        return {*Material.getParameterDef(Pass.Bindings[uniform]), Material.getParameterBlock()};
    }
};

/// Two renderers can feed one shader in different ways. Telling them apart first keeps the order transitive.
Order compareBindings(const SPassView& a, const SPassView& b) {
    // Materials of one renderer usually end here, as they share the pass object.
    if (&a.Pass == &b.Pass) return Order::equal;
    // Sizes come first, so the loop can index both lists up to the same end.
    Order order = a.Pass.Bindings.size() <=> b.Pass.Bindings.size();
    for (std::size_t i = 0; order == 0 && i < a.Pass.Bindings.size(); ++i) {
        // Two material bindings are compared by shape, since their numbers belong to different
        // renderers. If only one side is a material binding, the numbers differ and so decide the
        // order.
        order = a.feedsItself(i) && b.feedsItself(i) ? a.getValues(i).getShape() <=> b.getValues(i).getShape()
                                                     : a.Pass.Bindings[i] <=> b.Pass.Bindings[i];
    }
    return order;
}

/// The dearest change decides first: shader, textures, blend factors, values, the other states.
Order comparePass(const SPassView& a, const SPassView& b) {
    // The pointer separates different shaders that report the same id.
    const auto shaderOf = [](const SRenderPass& pass) { return std::tuple(pass.Shader->getID(), pass.Shader.get()); };
    if (const Order order = shaderOf(a.Pass) <=> shaderOf(b.Pass); order != 0) return order;
    // Once this is equal, a uniform fed by material a is also fed by b, with the same shape. The
    // loop below checks only a and depends on that.
    if (const Order order = compareBindings(a, b); order != 0) return order;

    Order valueOrder = Order::equal;
    for (std::size_t i = 0; i < a.Pass.Bindings.size(); ++i) {
        if (!a.feedsItself(i)) continue;
        const SValues values = a.getValues(i);
        if (isTexture(values.Def)) {
            if (const Order order = compareValues(values, b.getValues(i)); order != 0) return order;
        } else if (valueOrder == 0) {
            // The first value difference is only remembered, because a later texture still
            // outranks it: if uniform 0 differs in colour and uniform 1 in texture, the texture
            // decides.
            valueOrder = compareValues(values, b.getValues(i));
        }
    }
    // The first byte of a packed state holds its two blend factors.
    if (const Order order = compareBytes(&a.Pass.RenderState, &b.Pass.RenderState, 1); order != 0) return order;
    if (valueOrder != 0) return valueOrder;
    return compareBytes(&a.Pass.RenderState, &b.Pass.RenderState, sizeof a.Pass.RenderState);
}

Order comparePasses(const CMaterial& a, std::uint8_t techniqueA, const CMaterial& b, std::uint8_t techniqueB,
                    std::size_t passCount) {
    Order order = Order::equal;
    for (std::uint8_t pass = 0; order == 0 && pass < passCount; ++pass) {
        order = comparePass({a, techniqueA, pass}, {b, techniqueB, pass});
    }
    return order;
}

std::size_t countPasses(const CMaterial& material, std::uint8_t technique) {
    return material.getMaterialRenderer()->getTechnique(technique).Passes.size();
}

Order compareMaterials(const CMaterial& a, std::uint8_t techniqueA, const CMaterial& b, std::uint8_t techniqueB) {
    // Also brings both cached hashes up to date. Most unequal pairs need not go further.
    if (const Order order = a.getHashCode(techniqueA) <=> b.getHashCode(techniqueB); order != 0) return order;
    if (&a == &b && techniqueA == techniqueB) return Order::equal;
    const std::size_t passCount = countPasses(a, techniqueA);
    // Equal hashes don't imply equal counts: techniques of two and three passes both have
    // 0xFFFFFFFF. The check also keeps comparePasses() within both techniques.
    if (const Order order = passCount <=> countPasses(b, techniqueB); order != 0) return order;
    return comparePasses(a, techniqueA, b, techniqueB, passCount);
}

}  // namespace

std::uint32_t CMaterial::getHashCode(std::uint8_t technique) const {
    // The render states belong to the renderer, which counts their writes: the clean hashes follow them here.
    if (const std::uint32_t version = m_renderer->getRenderStateVersion(); version != m_renderStateVersion) {
        m_renderStateVersion = version;
        // Only the blend bits are renewed. Dirty techniques are left out because updateHashCode()
        // recomputes theirs in full.
        for (std::uint8_t t = 0; t < m_renderer->getTechniqueCount(); ++t)
            if (!hasBit(m_state.hashDirty, t)) updateRenderStateHashCode(t);
    }
    if (hasBit(m_state.hashDirty, technique)) updateHashCode(technique);
    return m_hashCodes[technique];
}

void CMaterial::updateHashCode(std::uint8_t technique) const {
    m_state.hashDirty &= static_cast<std::uint8_t>(~(1u << technique));
    if (countPasses(*this, technique) > 1) {
        m_hashCodes[technique] = SeveralPassesHash;
        return;
    }
    const std::uint32_t shader = m_renderer->getPass(technique, 0).Shader->getID();
    // Folds the second byte of the id into the first, so 0x0002 and 0x0102 give 0x02 and 0x03
    // although their low bytes match. The assignment clears all lower bits, which the next two
    // calls fill in.
    m_hashCodes[technique] = (shader ^ shader >> 8) << ShaderHashShift & ShaderHashMask;
    updateParametersHashCode(technique);
    updateRenderStateHashCode(technique);
}

void CMaterial::updateParametersHashCode(std::uint8_t technique) const {
    // The shared constant must stay whole, so nothing is mixed into it.
    if (countPasses(*this, technique) > 1) return;
    std::uint32_t textureHash = 0;
    std::uint32_t valueHash = 0;
    for (const std::uint16_t binding : m_renderer->getPass(technique, 0).Bindings) {
        if (!isMaterialBinding(binding)) continue;
        const SShaderParameterDef& def = *getParameterDef(binding);
        // A skin's values change every frame, and would shuffle the draw order for nothing.
        if (def.Type == E_SHADER_PARAMETER_TYPE::BoneMatrices || def.Type == E_SHADER_PARAMETER_TYPE::WeightMask)
            continue;

        if (def.ValueType != E_SHADER_PARAMETER_VALUE_TYPE::Float4x4) {
            // Textures and plain values go into separate sums, as they end up in different bit
            // fields.
            feed(isTexture(def) ? textureHash : valueHash, elementAt(def, m_values, 0), def.getByteSize());
            continue;
        }
        for (std::uint32_t i = 0; i < def.ArraySize; ++i) {
            const core::matrix4& matrix = matrixAt(def, m_values, i);
            const std::uint8_t identityFlag = matrix.getDefinitelyIdentityMatrix();
            feed(valueHash, matrix.pointer(), MatrixElementCount * sizeof(float));
            feed(valueHash, &identityFlag, 1);
        }
    }
    std::uint32_t& hash = m_hashCodes[technique];
    // Shader and blend bits survive, so this can run alone after a parameter change. Of a texture
    // sum of 0x12345 the low 12 bits remain and land as 0x00345000.
    hash &= ~(TextureHashMask | ValueHashMask);
    hash |= (textureHash << TextureHashShift & TextureHashMask) | (valueHash & ValueHashMask);
}

void CMaterial::updateRenderStateHashCode(std::uint8_t technique) const {
    const auto passes = m_renderer->getTechnique(technique).Passes;
    if (passes.size() > 1) return;
    const auto factor = static_cast<std::uint32_t>(passes[0].RenderState.BlendFactorSrc);
    // A factor of 6 becomes 0x600. It must fit in four bits, or it would spill into the texture
    // field. The destination factor isn't hashed and is left to comparePass().
    m_hashCodes[technique] = (m_hashCodes[technique] & ~BlendHashMask) | factor << BlendHashShift;
}

bool CMaterial::compare(std::uint8_t technique, std::uint8_t passCount, const CMaterial& other,
                        std::uint8_t otherTechnique) const {
    // Uses neither hashes nor pass counts, so passCount must not exceed what either technique has.
    return comparePasses(*this, technique, other, otherTechnique, passCount) < 0;
}

bool CMaterial::areParametersEqual(std::uint8_t technique, std::uint8_t passCount, const CMaterial& other,
                                   std::uint8_t otherTechnique) const {
    for (std::uint8_t pass = 0; pass < passCount; ++pass) {
        const SPassView a(*this, technique, pass);
        const SPassView b(other, otherTechnique, pass);
        // Shaders and render states are not looked at. With 5 uniforms against 3, only the first 3
        // are compared, and of those only the ones that both materials feed themselves.
        for (std::size_t i = 0; i < std::min(a.Pass.Bindings.size(), b.Pass.Bindings.size()); ++i) {
            if (!a.feedsItself(i) || !b.feedsItself(i)) continue;
            const SValues mine = a.getValues(i);
            const SValues theirs = b.getValues(i);
            // The shape test has to come first, since compareValues() would otherwise read one
            // side with the other's layout.
            if (mine.getShape() != theirs.getShape() || compareValues(mine, theirs) != 0) return false;
        }
    }
    return true;
}

bool CMaterial::equals(std::uint8_t technique, const CMaterial& other, std::uint8_t otherTechnique) const {
    return compareMaterials(*this, technique, other, otherTechnique) == 0;
}

bool CMaterial::operator<(const CMaterial& other) const {
    // Each side is judged by its current technique. Changing that, or a value, while the material
    // sits in a sorted container invalidates its position.
    return compareMaterials(*this, getTechnique(), other, other.getTechnique()) < 0;
}

}  // namespace kelvor::video
