// Turns a renderer under construction into a registered one.

#include "kelvor/os/Printer.h"
#include "kelvor/video/material/CMaterialRendererManager.h"
#include "kelvor/video/material/builder/ParameterBinding.h"

namespace kelvor::video {
namespace {

using namespace detail::material_renderer_manager;
using Type = E_SHADER_PARAMETER_TYPE;
using ValueType = E_SHADER_PARAMETER_VALUE_TYPE;

/// Lights, fog and clip planes are the scene's business: an effect need not mention them.
bool isSceneInput(Type type) {
    // Relies on the order of the enumeration: the types in question have to lie between these two
    // without a gap.
    return type >= Type::Light && type <= Type::ClipPlane;
}

/// Takes `found` when the field is still open. False when it holds something else already.
template <class T>
bool deduce(T& field, T open, T found) {
    // The first value found stays. If two uniforms of sizes 4 and 8 feed one open array size, it
    // becomes 4, and the second call returns false.
    if (field == open) field = found;
    return field == found;
}

void deduceFrom(const SShaderParameterDef& uniform, SCreationState::SParameterDef& parameter, const char* renderer) {
    // Only what the builder left open is deduced; a declared type, value type or size is never
    // changed here.
    if (parameter.DeduceType && !deduce(parameter.Type, Type::Unknown, uniform.Type)) {
        os::Printer::log("parameter type deduction ambiguous", ELL_WARNING);
    }
    // The fields of one light can have different value types, so the parameter takes the one for
    // lights. This reads the parameter's type, which therefore has to be deduced first.
    const ValueType valueType = parameter.Type == Type::Light ? ValueType::Light : uniform.ValueType;
    if (parameter.DeduceValueType && !deduce(parameter.ValueType, ValueType::Unknown, valueType)) {
        os::Printer::log("parameter value type deduction ambiguous", ELL_WARNING);
    }
    if (parameter.DeduceArraySize && !deduce(parameter.ArraySize, UnknownArraySize, uniform.ArraySize)) {
        os::Printer::logf(ELL_WARNING, "finalizing renderer %s: parameter %s array size deduction ambiguous", renderer,
                          parameter.Name.c_str());
    }
}

void bindAndDeduce(SCreationState& state, const IVideoDriver& driver, SCreationState::SPass& pass) {
    for (const SUniform& uniform : getBindableUniforms(pass)) {
        const SShaderParameterDef& def = uniform.getDef();
        // A reference, so the binding that may be made below is seen by the deduction at the end
        // of the loop.
        const SCreationState::SBindingSlot& slot = uniform.getSlot();
        if (!slot.isBound() && def.Type != Type::TextureBias) {
            if (!isSceneInput(def.Type)) {
                os::Printer::logf(ELL_WARNING, "unbound parameter %s for shader %s", def.Name.c_str(),
                                  pass.Shader->getName());
            }
            // With a material light count of 0, lights still unbound here go to the driver's
            // dynamic lights and never become parameters. A binding that is refused leaves the
            // slot empty, and finishing marks the uniform as unfed.
            autoAddAndBindParameter(state, driver, uniform, 0, 0);
        }
        if (slot.Parameter) deduceFrom(def, *slot.Parameter, state.Name.c_str());
    }
}

struct SParameterLayout {
    std::vector<SShaderParameterDef> Defs;
    std::size_t BlockSize = 0;
};

/// Numbers the parameters that feed something, and places their values.
SParameterLayout layOutParameters(SCreationState& state) {
    SParameterLayout layout;
    for (SCreationState::SParameterDef& parameter : state.Parameters) {
        // No slot points to such a parameter, so it can be left out, and it takes neither an index
        // nor room in the value block.
        if (parameter.BindCount == 0) {
            os::Printer::logf(ELL_WARNING, "finalizing renderer %s: unused parameter: %s", state.Name.c_str(),
                              parameter.Name.c_str());
            continue;
        }
        parameter.FinalIndex = static_cast<std::uint16_t>(layout.Defs.size());
        // Each value starts at the next multiple of its alignment. After a block of 4 bytes, a
        // value with alignment 16 starts at 16 and leaves a gap of 12.
        parameter.Index =
            static_cast<std::uint32_t>(detail::alignUp(layout.BlockSize, getValueTypeAlignment(parameter.ValueType)));
        layout.BlockSize = parameter.Index + parameter.getByteSize();
        // Copies only the part that the renderer needs, so the offset has to be set before this.
        layout.Defs.push_back(parameter);
    }
    return layout;
}

std::uint16_t toBinding(const SCreationState::SBindingSlot& slot) {
    // The bit tells a global's id from a parameter's index, since both share one 16-bit number.
    if (slot.isGlobal()) return slot.GlobalID | GlobalBindingBit;
    return slot.Parameter ? slot.Parameter->FinalIndex : UnfedBinding;
}

/// A bias uniform reads the texture that the pass has on the same unit.
std::uint16_t findTextureBinding(const std::vector<SUniform>& uniforms, std::uint8_t unit) {
    // Searches from the end, so if several textures share the unit, the last one in the flat order
    // counts.
    for (auto uniform = uniforms.rbegin(); uniform != uniforms.rend(); ++uniform) {
        const SShaderParameterDef& def = uniform->getDef();
        if (def.Type == Type::Texture && def.SubID == unit) return toBinding(uniform->getSlot());
    }
    return UnfedBinding;
}

SPassDef finishPass(SCreationState::SPass& pass) {
    SPassDef finished{pass.RenderState, pass.Shader, {}};
    const std::vector<SUniform> uniforms = getBindableUniforms(pass);
    for (const SUniform& uniform : uniforms) {
        const SShaderParameterDef& def = uniform.getDef();
        const bool isBias = def.Type == Type::TextureBias;
        // Exactly one entry for each bindable uniform, in the order of the slots. FinalIndex has
        // to be set by now, so the parameters must be laid out first.
        finished.Bindings.push_back(isBias ? findTextureBinding(uniforms, def.SubID) : toBinding(uniform.getSlot()));
    }
    return finished;
}

boost::intrusive_ptr<CMaterialRenderer> finishRenderer(SCreationState& state, IVideoDriver& driver, std::uint16_t id) {
    // Goes through every technique before the layout, because any pass can still add a parameter
    // or settle the value type on which alignment depends.
    for (SCreationState::STechnique& technique : state.Techniques) {
        for (SCreationState::SPass& pass : technique.Passes) bindAndDeduce(state, driver, pass);
    }
    const SParameterLayout parameters = layOutParameters(state);

    STechniqueList techniques;
    for (SCreationState::STechnique& technique : state.Techniques) {
        techniques.push_back({technique.Name, {}});
        for (SCreationState::SPass& pass : technique.Passes) techniques.back().Passes.push_back(finishPass(pass));
    }
    return CMaterialRenderer::allocate(&driver, id, state.Name.c_str(), techniques, parameters.Defs,
                                       static_cast<std::uint32_t>(parameters.BlockSize));
}

}  // namespace

std::uint16_t CMaterialRendererManager::endMaterialRenderer() {
    // Taken out, so that the id of an existing renderer is returned once and not again by a later
    // call.
    const std::uint16_t existingID = std::exchange(m_existingID, InvalidRendererID);
    if (m_renderers.contains(existingID)) return existingID;
    if (!m_creation) return InvalidRendererID;

    // A technique that was never ended is no part of the renderer.
    m_creation->OpenTechnique.reset();
    // These bindings refer to passes of the technique just dropped. Both have to go before the
    // fallback below, since beginTechnique refuses while another technique is open.
    m_creation->PendingPinkBindings.clear();
    if (m_creation->Techniques.empty()) createPinkWireFrameTechnique("**invalid**");

    // From here on nothing is under construction, so a new renderer can be begun and the temporary
    // ids have expired. The state itself lives until this method returns.
    const std::unique_ptr<SCreationState> state = std::move(m_creation);
    if (state->Techniques.empty()) {
        // Not even the pink shader builds, so there is nothing left to fall back on.
        refuse("MaterialRenderer is not valid, using pink wireframe.");
        return InvalidRendererID;
    }
    // The renderer is told its id before it is registered, so no other renderer may be inserted
    // between this line and the insertion below.
    const auto renderer = finishRenderer(*state, *m_driver, m_renderers.getNextId());
    renderer->setParameterCvt(renderer->getParameterID(PinkParameterName), 0, PinkColor);
    return m_renderers.insert(renderer->getName(), renderer);
}

}  // namespace kelvor::video
