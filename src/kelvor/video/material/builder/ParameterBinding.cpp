/*
 * Decides what feeds a bindable uniform of a pass and records it in that uniform's slot. Explicit
 * and automatic bindings meet in bind, which lets findMismatch judge the pair before it touches
 * the shader, the slot or the parameter. The automatic path chooses between a driver global and a
 * material parameter by the uniform's type and name, and adds the parameter to the creation state
 * when the name is new. A parameter's BindCount mirrors the slots that point to it, so slots have
 * to be filled through bind.
 */
#include "kelvor/video/material/builder/ParameterBinding.h"

#include "kelvor/os/Printer.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CGlobalMaterialParameterManager.h"
#include "kelvor/video/material/parameter/ShaderParameterNames.h"
#include "platform/Numbers.h"

namespace kelvor::video::detail::material_renderer_manager {
namespace {

using Type = E_SHADER_PARAMETER_TYPE;
using ValueType = E_SHADER_PARAMETER_VALUE_TYPE;

/// Why `source`, taken as `type`, cannot feed the uniform; null when it can.
const char* findMismatch(const SShaderParameterDef& source, Type type, const SUniform& uniform) {
    // Has to come first, because getDef indexes the parameter list with the same number.
    if (!uniform.exists()) return "invalid shader parameter id";
    const SShaderParameterDef& target = uniform.getDef();
    const bool wantsTexture = target.Type == Type::Texture;

    if (wantsTexture && source.Type != Type::Texture && source.Type != Type::Unknown) {
        return "texture parameter type mismatch";
    }
    // A whole light may feed one of its fields: the source is then of type Light while `type`
    // names the field. In other cases `type` has to be the source's own type.
    const bool picksLightField = source.Type == Type::Light && isLightField(type) && !wantsTexture;
    if (type != source.Type && !picksLightField) return "invalid subtype";
    if (isEngineFed(type) || (source.Type == Type::Unknown && isEngineFed(target.Type)) || !uniform.isBindable()) {
        return "parameter type is not bindable";
    }
    // Shaders are shared, so a uniform takes a new meaning only while it still has the one that its name suggests.
    if (type != Type::Unknown && type != target.Type && guessShaderParameterType(target.Name.c_str()) != target.Type) {
        return "subtype mismatch with shader parameter type";
    }
    // A light's value type is not compared with the uniform's, since the uniform may hold just one
    // field of the light.
    const bool feedsLight = isLightOrLightField(target.Type) && source.ValueType == ValueType::Light;
    if (source.ValueType != ValueType::Unknown && !feedsLight && !isConvertible(source.ValueType, target.ValueType)) {
        return "parameter value type mismatch";
    }
    // An open array size passes here; finishing takes it from the uniform later.
    if (source.ArraySize != UnknownArraySize && source.ArraySize != target.ArraySize) {
        return "parameter array size mismatch";
    }
    return nullptr;
}

bool bind(const SShaderParameterDef& source, Type type, const SUniform& uniform, SCreationState::SBindingSlot binding) {
    if (const char* mismatch = findMismatch(source, type, uniform)) return refuse(mismatch);
    // This changes the shader itself, so other passes that use the shader see the new type too.
    // Unknown leaves the uniform's type as it is.
    if (type != Type::Unknown) uniform.Pass.Shader->setParameterType(uniform.Stage, uniform.Index, type);

    SCreationState::SBindingSlot& slot = uniform.getSlot();
    // The former parameter gives up this use first, and its SubID with the last use. Binding the
    // same parameter again takes its count from 1 to 0 and back to 1, and the SubID is set anew
    // below.
    if (slot.Parameter && --slot.Parameter->BindCount == 0) slot.Parameter->SubID = NoSubID;
    // Overwrites both members of the slot, so a slot never names a parameter and a global at once.
    slot = binding;
    if (slot.Parameter) {
        ++slot.Parameter->BindCount;
        slot.Parameter->SubID = uniform.getDef().SubID;
    }
    return true;
}

/// A global that the driver does not have is logged, and leaves the uniform unfed.
void bindDriverGlobal(const IVideoDriver& driver, const std::string& name, const SUniform& uniform) {
    bindGlobal(driver, driver.getGlobalMaterialParameterManager()->getId(name.c_str()), uniform.getDef().Type, uniform);
}

/// A shader's first lights are the material's own; the driver's are numbered from the next one on.
unsigned getDynamicLightNumber(const IVideoDriver& driver, const SUniform& uniform, unsigned materialLightCount) {
    const SShaderParameterDef& def = uniform.getDef();
    // The rank counts from the shader's lowest light SubID. If that is 2 and the material has one
    // light, a uniform with SubID 4 has rank 2 and asks for dynamic light 1.
    const unsigned rank = static_cast<std::uint8_t>(def.SubID - uniform.Pass.Shader->getLowestLightSubID());
    if (rank < materialLightCount) {
        os::Printer::log("binding dynamic light with ID value less than IDs of lights in material instance",
                         def.Name.c_str(), ELL_WARNING);
        return 0;
    }
    const unsigned number = rank - materialLightCount;
    const unsigned maximum = driver.getMaximalDynamicLightCount();
    if (number >= maximum) os::Printer::log("light ID exceeds max dynamic light count", def.Name.c_str(), ELL_WARNING);
    return number > maximum ? maximum - 1 : number;
}

std::uint16_t bindLight(SCreationState& state, const IVideoDriver& driver, const SUniform& uniform,
                        std::uint16_t lightCounter, std::uint16_t materialLightCount) {
    const SShaderParameterDef& def = uniform.getDef();
    core::SSharedString name = getLightParameterName(def.Name.c_str());
    if (name.empty()) name = def.Name;

    // All fields of a light come from one place, also those that follow once the last material light is counted.
    const bool isNew = findParameter(state, name) == nullptr;
    // With one material light, the first field of the first light is new and 0 < 1, so a parameter
    // is added and the counter becomes 1. The light's second field finds that parameter by name
    // and leaves the counter alone. A second light is new, but 1 < 1 fails, so it goes to the
    // driver's dynamic lights. With a count of 0, even a light whose parameter exists is fed by
    // the driver.
    if (isNew ? lightCounter < materialLightCount : materialLightCount > 0) {
        bindMaterialParameter(findOrAddParameter(state, {name, Type::Light, ValueType::Light}), def.Type, uniform);
        return static_cast<std::uint16_t>(lightCounter + isNew);
    }
    const unsigned number = getDynamicLightNumber(driver, uniform, materialLightCount);
    bindDriverGlobal(driver, platform::format("%s%u", IVideoDriver::DynamicLightParameterNamePrefix, number), uniform);
    return lightCounter;
}

const char* getFogPrefix(Type type) {
    if (type == Type::FogColor) return IVideoDriver::FogColorParameterNamePrefix;
    return type == Type::FogDensity ? IVideoDriver::FogDensityParameterNamePrefix
                                    : IVideoDriver::FogStartEndParameterNamePrefix;
}

}  // namespace

bool refuse(const char* message) {
    os::Printer::log(message, ELL_ERROR);
    return false;
}

SCreationState::SBindingSlot& SUniform::getSlot() const {
    const IShader& shader = *Pass.Shader;
    // Slots of the vertex stage come first. With 3 bindable vertex uniforms and a first bindable
    // fragment index of 2, fragment uniform 4 lies in slot 3 + 4 - 2 = 5. The uniform must be
    // bindable, or the subtraction leaves the stage's range; findMismatch makes sure of that
    // before bind asks for the slot.
    const std::size_t earlier =
        Stage == E_SHADER_STAGE::Fragment ? shader.getBindableParameterDefs(E_SHADER_STAGE::Vertex).size() : 0;
    return Pass.Slots[earlier + Index - shader.getFirstBindableIndex(Stage)];
}

std::vector<SUniform> getBindableUniforms(SCreationState::SPass& pass) {
    std::vector<SUniform> uniforms;
    for (const E_SHADER_STAGE stage : ShaderStages) {
        const std::size_t end = pass.Shader->getParameterDefs(stage).size();
        for (std::uint16_t i = pass.Shader->getFirstBindableIndex(stage); i < end; ++i)
            uniforms.push_back({pass, stage, i});
    }
    return uniforms;
}

SCreationState::SParameterDef* findParameter(SCreationState& state, const core::SSharedString& name) {
    for (SCreationState::SParameterDef& parameter : state.Parameters) {
        if (parameter.Name == name) return &parameter;
    }
    return nullptr;
}

SCreationState::SParameterDef& findOrAddParameter(SCreationState& state, const SShaderParameterDef& def) {
    // An existing parameter is returned unchanged, even when `def` asks for another type or size.
    if (auto* existing = findParameter(state, def.Name)) return *existing;
    SCreationState::SParameterDef& added = state.Parameters.emplace_back();
    static_cast<SShaderParameterDef&>(added) = def;
    // The flags remember what was open at the start, because the fields themselves are filled in
    // while uniforms are examined at the end.
    added.DeduceType = def.Type == Type::Unknown;
    added.DeduceValueType = def.ValueType == ValueType::Unknown;
    added.DeduceArraySize = def.ArraySize == UnknownArraySize;
    return added;
}

bool bindMaterialParameter(SCreationState::SParameterDef& parameter, Type type, const SUniform& uniform) {
    return bind(parameter, type, uniform, {.Parameter = &parameter});
}

bool bindGlobal(const IVideoDriver& driver, std::uint16_t globalID, Type type, const SUniform& uniform) {
    const SShaderParameterDef* global = driver.getGlobalMaterialParameterManager()->getParameterDef(globalID);
    return global ? bind(*global, type, uniform, {.GlobalID = globalID}) : refuse("invalid global parameter");
}

std::uint16_t autoAddAndBindParameter(SCreationState& state, const IVideoDriver& driver, const SUniform& uniform,
                                      std::uint16_t lightCounter, std::uint16_t materialLightCount) {
    const SShaderParameterDef& def = uniform.getDef();
    if (isLightOrLightField(def.Type)) return bindLight(state, driver, uniform, lightCounter, materialLightCount);

    if (def.Type == Type::SceneAmbientLight) {
        bindDriverGlobal(driver, IVideoDriver::SceneAmbientLightParameterName, uniform);
    } else if (isFog(def.Type)) {
        bindDriverGlobal(driver, platform::format("%s%u", getFogPrefix(def.Type), unsigned{def.SubID}), uniform);
    } else if (def.Type != Type::ClipPlane) {
        // Only the name is passed on, so a new parameter leaves the rest to be deduced, while one
        // declared earlier is bound with its declared type. Clip planes reach neither branch and
        // stay unfed.
        SCreationState::SParameterDef& parameter = findOrAddParameter(state, {def.Name});
        bindMaterialParameter(parameter, parameter.Type, uniform);
    }
    return lightCounter;
}

}  // namespace kelvor::video::detail::material_renderer_manager
