/*
 * Saves and restores a parameter's description and finds parameters in a list by name or by type.
 * The result of a search is a position in the list, so it holds only while the order stays the
 * same.
 */
#include "kelvor/video/material/parameter/SShaderParameterDef.h"

#include "kelvor/video/material/AttributeHelpers.h"

namespace kelvor::video {

void SShaderParameterDef::serializeAttributes(io::IAttributes* out) const {
    const detail::CAttributeGroup group(*out, Name.c_str());
    detail::addEnum(*out, "Type", Type);
    detail::addEnum(*out, "ValueType", ValueType, true);
    out->addInt("SubID", SubID);
    out->addInt("ArraySize", static_cast<std::int32_t>(ArraySize), true);
    out->addInt("Index", static_cast<std::int32_t>(Index), true);
}

void SShaderParameterDef::deserializeAttributes(io::IAttributes* in) {
    const detail::CAttributeGroup group(*in, Name.c_str());
    // Value type, array size and index are written for information but not read back.
    Type = detail::getEnum(*in, "Type", E_SHADER_PARAMETER_TYPE::Unknown);
    SubID = static_cast<std::uint8_t>(in->getInt("SubID"));
}

std::uint16_t findParameter(std::span<const SShaderParameterDef> defs, const char* name, std::uint16_t start) {
    // Looks among the existing shared strings, so an unused name ends the search at once. Null is
    // treated as an empty name.
    const auto key = core::SSharedString::find(name ? name : "");
    if (key.empty()) return InvalidParameterID;
    // A start beyond the end finds nothing. To get the next match, pass the last result plus one.
    for (std::size_t id = start; id < defs.size(); ++id) {
        if (defs[id].Name == key) return static_cast<std::uint16_t>(id);
    }
    return InvalidParameterID;
}

std::uint16_t findParameter(std::span<const SShaderParameterDef> defs, E_SHADER_PARAMETER_TYPE type,
                            std::uint16_t start) {
    for (std::size_t id = start; id < defs.size(); ++id) {
        if (defs[id].Type == type) return static_cast<std::uint16_t>(id);
    }
    return InvalidParameterID;
}

}  // namespace kelvor::video
