/*
 * Keeps two replacement textures for each name and picks one by the session's device capability,
 * so a High device gets null for every name.
 */
#include "game/data/VariableRes.h"

#include "game/data/AppSession.h"
#include "game/data/KResource.h"

namespace {

/// Longer names are cut: no texture of the game has one.
constexpr size_t MaxNameLength = 127;

}  // namespace

void VariableRes::AddVarTextures(std::string_view name, std::string_view forLow, std::string_view forMiddle) {
    m_textures.insert_or_assign(std::string(name),
                                std::array<std::string, High>{std::string(forLow), std::string(forMiddle)});
}

const char* VariableRes::GetTextureByDeviceCapability(std::string_view name) const {
    const std::int32_t capability = AppSession::current().deviceCapability;
    // The capability is the array index below: the array has High (2) elements, so only 0 and 1
    // may pass.
    if (capability != Low && capability != Middle) return nullptr;
    const auto found = m_textures.find(KResource::lowerCase(name.substr(0, MaxNameLength)));
    if (found == m_textures.end()) return nullptr;
    return found->second[static_cast<std::size_t>(capability)].c_str();
}
