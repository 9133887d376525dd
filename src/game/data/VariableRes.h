#pragma once

#include "game/data/Singleton.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

/// The lighter textures that stand in for the usual ones on weaker devices.
class VariableRes : public Singleton<VariableRes> {
public:
    /// A device's class: the running one is the application's (AppSession::deviceCapability).
    enum Capability : int32_t { Low = 0, Middle = 1, High = 2 };

    virtual ~VariableRes() = default;

    /// `name` must be in lower case to be found. A later call for the same name replaces the earlier.
    void AddVarTextures(std::string_view name, std::string_view forLow, std::string_view forMiddle);

    /// Null when this device has no entry for the file name. An entry of "npt" or "NPT" means "keep the texture".
    const char* GetTextureByDeviceCapability(std::string_view name) const;

private:
    std::map<std::string, std::array<std::string, High>> m_textures;
};
