#pragma once

#include "kelvor/video/material/builder/SCreationState.h"

// Connects the uniforms of a renderer under construction to its parameters and to globals.

namespace kelvor::video::detail::material_renderer_manager {

/// Logs an error. Always false, so that a refusal is one statement.
bool refuse(const char* message);

/// One uniform of one pass.
struct SUniform {
    SCreationState::SPass& Pass;
    E_SHADER_STAGE Stage;
    std::uint16_t Index;

    bool exists() const { return Index < Pass.Shader->getParameterDefs(Stage).size(); }
    bool isBindable() const { return Index >= Pass.Shader->getFirstBindableIndex(Stage); }
    const SShaderParameterDef& getDef() const { return Pass.Shader->getParameterDefs(Stage)[Index]; }
    SCreationState::SBindingSlot& getSlot() const;
};

/// In the order of the flat binding list.
std::vector<SUniform> getBindableUniforms(SCreationState::SPass& pass);

SCreationState::SParameterDef* findParameter(SCreationState& state, const core::SSharedString& name);
/// The parameter of that name; a new one unless it exists.
SCreationState::SParameterDef& findOrAddParameter(SCreationState& state, const SShaderParameterDef& def);

/// Both log why a binding is refused, and then change nothing.
bool bindMaterialParameter(SCreationState::SParameterDef& parameter, E_SHADER_PARAMETER_TYPE type,
                           const SUniform& uniform);
bool bindGlobal(const IVideoDriver& driver, std::uint16_t globalID, E_SHADER_PARAMETER_TYPE type,
                const SUniform& uniform);

/// Feeds a uniform from the light or fog global that its name asks for, or else from a parameter of its own name.
/// Up to `materialLightCount` lights become parameters; the result is how many have, counting on from `lightCounter`.
std::uint16_t autoAddAndBindParameter(SCreationState& state, const IVideoDriver& driver, const SUniform& uniform,
                                      std::uint16_t lightCounter, std::uint16_t materialLightCount);

}  // namespace kelvor::video::detail::material_renderer_manager
