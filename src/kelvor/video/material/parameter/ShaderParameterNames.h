#pragma once

#include "kelvor/video/material/parameter/SShaderParameterDef.h"

// What the name of a uniform says about it. Case never matters.

namespace kelvor::video {

/// The meaning of a conventional name such as "matWVP" or "light[1].position"; Unknown for any other.
/// Digits and bracketed indices are ignored, prefixes such as "u_" are not.
E_SHADER_PARAMETER_TYPE guessShaderParameterType(const char* name);

/// The light that a uniform belongs to: "light12" for "u_Light12_position". Empty when the name mentions no light.
core::SSharedString getLightParameterName(const char* name);

/// The first number after the lower-case `key` in `name`, modulo 256; NoSubID without one.
std::uint8_t guessSubIdFromName(const char* name, const char* key);

/// The texture unit, light, fog slot or clip plane that a uniform names, 0 when it carries no number.
/// NoSubID for types that have no sub-id, and for unnumbered bone quaternions.
std::uint8_t guessSubIdFromName(const char* name, E_SHADER_PARAMETER_TYPE type);

/// Moves the automatic parameters to the front, keeping the order otherwise, and returns how many there are.
std::uint16_t sortParameters(SShaderParameterDef* defs, std::uint16_t count);

}  // namespace kelvor::video
