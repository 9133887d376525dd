#pragma once

#include "kelvor/video/material/pass/SRenderState.h"
#include "kelvor/video/material/shader/IShader.h"

#include <span>

namespace kelvor::io {
struct SAttributeReadWriteOptions;
}

namespace kelvor::video {

/// In a flat binding list, marks the id of a global parameter; any other value is a parameter of the renderer.
inline constexpr std::uint16_t GlobalBindingBit = 0x8000;
/// A uniform that nothing feeds. It reads as a global that does not exist, and has no entry among the pairs.
inline constexpr std::uint16_t UnfedBinding = 0xFFFF;

constexpr bool isMaterialBinding(std::uint16_t binding) {
    return (binding & GlobalBindingBit) == 0;
}

/// A uniform and the parameter that feeds it.
struct SShaderParameterBinding {
    static constexpr std::uint16_t FragmentStageBit = 0x8000;

    std::uint16_t Slot = 0;         ///< The stage bit and the index among that stage's definitions.
    std::uint16_t ParameterID = 0;  ///< Of the renderer or of the global table, as the pair's group says.

    E_SHADER_STAGE getStage() const {
        return (Slot & FragmentStageBit) != 0 ? E_SHADER_STAGE::Fragment : E_SHADER_STAGE::Vertex;
    }
    std::uint16_t getShaderParameterID() const { return Slot & ~FragmentStageBit; }

    bool operator==(const SShaderParameterBinding&) const = default;
};

/// One draw with one shader and one set of states. The lists lie in the renderer that holds the pass.
struct SRenderPass {
    detail::renderpass::SRenderState RenderState;
    boost::intrusive_ptr<IShader> Shader;

    /// The flat list: what feeds each bindable uniform, vertex stage first.
    std::span<const std::uint16_t> Bindings;
    /// The same bindings, grouped by when the driver uploads them.
    std::span<const SShaderParameterBinding> Pairs;
    std::uint16_t PlainCount = 0;
    std::uint16_t SpecialCount = 0;

    /// Set when the render state is written; the driver clears it once it has applied the state.
    mutable bool Changed = true;

    /// Material values that stay valid as long as the material is unchanged.
    std::span<const SShaderParameterBinding> getPlainPairs() const { return Pairs.first(PlainCount); }
    /// The material's textures and lights, which can change without the material knowing.
    std::span<const SShaderParameterBinding> getSpecialPairs() const { return Pairs.subspan(PlainCount, SpecialCount); }
    std::span<const SShaderParameterBinding> getGlobalPairs() const { return Pairs.subspan(PlainCount + SpecialCount); }

    /// The shader is written only for an editor, and never read back.
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr);
};

}  // namespace kelvor::video
