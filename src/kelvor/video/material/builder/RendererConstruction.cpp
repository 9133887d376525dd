// The steps between beginMaterialRenderer and endMaterialRenderer.

#include "kelvor/os/Printer.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CGlobalMaterialParameterManager.h"
#include "kelvor/video/material/CMaterialRendererManager.h"
#include "kelvor/video/material/builder/ParameterBinding.h"
#include "kelvor/video/material/builder/UniqueName.h"
#include "kelvor/video/material/shader/IShaderManager.h"

namespace kelvor::video {
namespace {

using namespace detail::material_renderer_manager;
using Type = E_SHADER_PARAMETER_TYPE;
using ValueType = E_SHADER_PARAMETER_VALUE_TYPE;

/// Passes are numbered in a byte.
constexpr std::size_t MaxPassCount = 255;

/// Why a material cannot have such a parameter; null when it can.
const char* findFault(Type type, ValueType valueType) {
    // Samplers and the Texture type go only together. A value type left open passes, whatever the
    // type is.
    if (valueType != ValueType::Unknown && isSampler(valueType) != (type == Type::Texture)) {
        return "texture parameter type and value type mismatch";
    }
    if (isLightField(type)) return "Light parameter subtypes not allowed in materials, only in shaders.";
    if (type == Type::TextureBias) return "Can not add automatically bound parameters to materials.";
    if (isAutomatic(type)) return "Can not add automatic parameters to materials.";
    return nullptr;
}

}  // namespace

bool CMaterialRendererManager::beginMaterialRenderer(const char* name, bool exactName) {
    // Cleared before any refusal, so that endMaterialRenderer cannot return a match left over from
    // an earlier call.
    m_existingID = InvalidRendererID;
    if (m_creation) return refuse("Trying to create a newly material renderer while already creating one");

    std::optional<std::string> freeName;
    if (exactName && name) {
        // A taken exact name is no error: the result is false and nothing is under construction,
        // but the id is kept, and endMaterialRenderer returns it to a caller that goes on to call
        // it.
        m_existingID = getId(name);
        if (m_existingID != InvalidRendererID) {
            os::Printer::log("Material renderer name exists already", name, ELL_INFORMATION);
            return false;
        }
        freeName = name;
    } else {
        // Also taken with a null name, even if an exact one was asked for.
        const auto isTaken = [this](const char* candidate) { return getId(candidate) != InvalidRendererID; };
        freeName = detail::makeUniqueName(name ? name : "MaterialRenderer", isTaken);
    }
    if (!freeName) return refuse("Could not generate a unique material name");

    m_creation = std::make_unique<SCreationState>();
    m_creation->Name = std::move(*freeName);
    return true;
}

// Opens a technique beside the finished ones. It joins them only in endTechnique, so until then
// getTechniqueID does not find it and no id refers to it.
bool CMaterialRendererManager::beginTechnique(const char* name, bool exactName) {
    if (!m_creation) return refuse("Trying to create a technique with no renderer in construction");
    if (m_creation->OpenTechnique) return refuse("Trying to create a technique while already creating one");
    const char* const wanted = name ? name : "Technique";
    if (m_creation->Techniques.size() == MaxTechniqueCount) {
        os::Printer::logf(
            ELL_ERROR,
            "creating material renderer %s: can not add technique %s, maximum number of techniques reached (%d)",
            m_creation->Name.c_str(), wanted, int{MaxTechniqueCount});
        return false;
    }
    if (!*wanted) return refuse("Empty technique name");

    const auto isTaken = [this](const char* candidate) { return static_cast<bool>(getTechniqueID(candidate)); };
    // Without a name there is nothing to keep, so the default one may be varied until it is free.
    const bool keepName = exactName && name;
    if (keepName && isTaken(name))
        return refuse("Technique name exists already in material renderer under construction");
    const auto freeName = keepName ? std::optional<std::string>(name) : detail::makeUniqueName(wanted, isTaken);
    if (!freeName)
        return refuse("Could not generate a unique technique name within material renderer under construction");

    m_creation->OpenTechnique = SCreationState::STechnique{freeName->c_str(), {}};
    return true;
}

// Without a renderer under construction the answer is false and nothing is logged, even if a
// message is given. The message is for a renderer that has no open technique.
bool CMaterialRendererManager::isCreatingTechnique(const char* message) const {
    if (!m_creation) return false;
    if (!m_creation->OpenTechnique && message) refuse(message);
    return m_creation->OpenTechnique.has_value();
}

bool CMaterialRendererManager::addRenderPass(const boost::intrusive_ptr<IShader>& shader,
                                             const detail::renderpass::SRenderState& state) {
    if (!isCreatingTechnique(nullptr)) return refuse("Adding a renderpass outside of technique definition");
    // The technique keeps a pass in this place, drawn as pink wireframe if that shader can be
    // built, but the caller still gets false.
    if (!shader) {
        createPinkWireFrameRenderPass();
        return false;
    }
    std::vector<SCreationState::SPass>& passes = m_creation->OpenTechnique->Passes;
    // The last pass allowed has index 254, so the indices fit the byte that bindings use for them.
    if (passes.size() == MaxPassCount) return refuse("Too many render passes in one technique");
    // One empty slot for each bindable uniform of both stages; SUniform::getSlot computes its
    // position in this list.
    passes.push_back({state, shader, std::vector<SCreationState::SBindingSlot>(shader->getBindableParameterCount())});
    return true;
}

bool CMaterialRendererManager::addRenderPass(std::uint16_t shaderID, const detail::renderpass::SRenderState& state) {
    const boost::intrusive_ptr<IShader> shader = m_driver->getShaderManager()->getShader(shaderID);
    // Only logs. The null shader is passed on, so that the other overload adds the pink pass and
    // returns false.
    if (!shader) refuse("could not find shader");
    return addRenderPass(shader, state);
}

bool CMaterialRendererManager::addRenderPass(const char* shaderName, const detail::renderpass::SRenderState& state) {
    return addRenderPass(m_driver->getShaderManager()->getShaderID(shaderName), state);
}

CMaterialRendererManager::TechniqueID CMaterialRendererManager::endTechnique(bool bindAutomatically,
                                                                             std::uint16_t materialLightCount) {
    if (!isCreatingTechnique(nullptr)) {
        refuse("Ending a technique when none is begun");
        return {};
    }
    // Closes the technique whatever happens next; one without passes is dropped and yields an
    // empty id.
    SCreationState::STechnique finished = *std::exchange(m_creation->OpenTechnique, std::nullopt);
    if (finished.Passes.empty()) return {};
    // The id points into the deque, where appending later techniques does not move the earlier
    // ones.
    const TechniqueID id{&m_creation->Techniques.emplace_back(std::move(finished))};

    if (bindAutomatically) {
        // Counts across all passes of the technique, so `materialLightCount` limits the technique
        // and not each pass. A light that already has a parameter is found by its name and is not
        // counted again.
        std::uint16_t lightCounter = 0;
        for (SCreationState::SPass& pass : id.record->Passes) {
            for (const SUniform& uniform : getBindableUniforms(pass)) {
                // Such uniforms would be refused by findMismatch, which logs an error.
                if (isEngineFed(uniform.getDef().Type)) continue;
                lightCounter =
                    autoAddAndBindParameter(*m_creation, *m_driver, uniform, lightCounter, materialLightCount);
            }
        }
    }
    // These had to wait for the id above. Taking the list out leaves it empty for the next
    // technique.
    for (const SCreationState::SPendingBinding& pending : std::exchange(m_creation->PendingPinkBindings, {})) {
        bindParameter({pending.Parameter}, id, pending.Pass, pending.ShaderParameter, E_SHADER_STAGE::Vertex);
    }
    return id;
}

CMaterialRendererManager::ParameterID CMaterialRendererManager::addParameterInternal(const core::SSharedString& name,
                                                                                     Type type, ValueType valueType,
                                                                                     std::uint32_t arraySize,
                                                                                     bool logDuplicates) {
    if (!m_creation) return {};
    if (const char* fault = findFault(type, valueType)) {
        refuse(fault);
        return {};
    }
    // With `logDuplicates` a second parameter of the same name is an error and yields an empty id.
    // Without it the existing parameter is returned, with the type it was first given, and the
    // requested type is ignored.
    if (logDuplicates && getParameterIDInternal(name)) {
        os::Printer::logf(ELL_ERROR, "Duplicate parameter name : %s", name.c_str());
        return {};
    }
    return {&findOrAddParameter(*m_creation, {name, type, valueType, NoSubID, arraySize})};
}

CMaterialRendererManager::ParameterID CMaterialRendererManager::getParameterIDInternal(
    const core::SSharedString& name) const {
    return {m_creation ? findParameter(*m_creation, name) : nullptr};
}

CMaterialRendererManager::ParameterID CMaterialRendererManager::getParameterID(const char* name) const {
    // A null name is looked up as an empty one.
    const auto key = core::SSharedString::find(name ? name : "");
    return key ? getParameterIDInternal(key) : ParameterID{};
}

CMaterialRendererManager::TechniqueID CMaterialRendererManager::getTechniqueID(const char* name) const {
    if (!m_creation) return {};
    for (SCreationState::STechnique& technique : m_creation->Techniques) {
        if (technique.Name == name) return {&technique};
    }
    return {};
}

// An id is a pointer into the creation state, so it is of use only until endMaterialRenderer. With
// nothing under construction the result is null.
const SShaderParameterDef* CMaterialRendererManager::getParameterDef(ParameterID id) const {
    return m_creation ? id.record : nullptr;
}

const SCreationState::STechnique* CMaterialRendererManager::getTechnique(TechniqueID id) const {
    return m_creation ? id.record : nullptr;
}

bool CMaterialRendererManager::bindParameter(ParameterID id, Type type, TechniqueID technique, std::uint8_t pass,
                                             std::uint16_t shaderParameter, E_SHADER_STAGE stage) {
    // Missing ids fail without a message, unlike a pass out of range or a pair that does not
    // match.
    if (!m_creation || !id || !technique) return false;
    if (pass >= technique.record->Passes.size()) return refuse("invalid pass");
    // The shader parameter's index is not checked here; findMismatch does that before it is used.
    return bindMaterialParameter(*id.record, type, {technique.record->Passes[pass], stage, shaderParameter});
}

bool CMaterialRendererManager::bindParameter(ParameterID id, TechniqueID technique, std::uint8_t pass,
                                             std::uint16_t shaderParameter, E_SHADER_STAGE stage) {
    // Binds with the parameter's own type. If that is still Unknown, the uniform keeps its type,
    // and the parameter takes it over when the renderer is finished.
    const SShaderParameterDef* def = getParameterDef(id);
    return def && bindParameter(id, def->Type, technique, pass, shaderParameter, stage);
}

bool CMaterialRendererManager::bindGlobalParameter(std::uint16_t globalID, Type type, TechniqueID technique,
                                                   std::uint8_t pass, std::uint16_t shaderParameter,
                                                   E_SHADER_STAGE stage) {
    if (!m_driver->getGlobalMaterialParameterManager()->getParameterDef(globalID))
        return refuse("invalid global parameter");
    // Also catches the case of no renderer under construction, for which getTechnique returns
    // null; the record may be used from here on.
    if (!getTechnique(technique)) return refuse("invalid technique");
    if (pass >= technique.record->Passes.size()) return refuse("invalid pass");
    // Every pass added so far has one, the pink wireframe's at worst.
    if (!technique.record->Passes[pass].Shader) return refuse("no shader in render pass");
    return bindGlobal(*m_driver, globalID, type, {technique.record->Passes[pass], stage, shaderParameter});
}

bool CMaterialRendererManager::bindGlobalParameter(std::uint16_t globalID, TechniqueID technique, std::uint8_t pass,
                                                   std::uint16_t shaderParameter, E_SHADER_STAGE stage) {
    const SShaderParameterDef* global = m_driver->getGlobalMaterialParameterManager()->getParameterDef(globalID);
    if (!global) return refuse("invalid global parameter");
    // A light global can feed a whole light or a single field, so its own type does not say which.
    // For a light the type is read from the uniform below; other globals are bound with their own
    // type.
    if (global->Type != Type::Light)
        return bindGlobalParameter(globalID, global->Type, technique, pass, shaderParameter, stage);

    if (!getTechnique(technique)) return refuse("invalid technique");
    std::vector<SCreationState::SPass>& passes = technique.record->Passes;
    // The order matters: the pass must be in range before its shader is looked at, and the uniform
    // must exist before its type is read.
    if (pass >= passes.size() || !passes[pass].Shader || !SUniform{passes[pass], stage, shaderParameter}.exists()) {
        return refuse("invalib global bind parameters");
    }
    const SUniform uniform{passes[pass], stage, shaderParameter};
    // A field uniform thus picks its field from the light. A uniform whose type has nothing to do
    // with lights ends as an "invalid subtype" in findMismatch.
    return bindGlobal(*m_driver, globalID, uniform.getDef().Type, uniform);
}

}  // namespace kelvor::video
