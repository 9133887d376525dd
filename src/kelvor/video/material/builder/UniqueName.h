#pragma once

#include <functional>
#include <optional>
#include <string>

namespace kelvor::video::detail {

/// `base` itself when it is free; otherwise the first free name of baseA to baseZ, baseAA to baseAZ, baseBAA and so on.
/// Nothing when the name would be absurdly long.
std::optional<std::string> makeUniqueName(const std::string& base, const std::function<bool(const char*)>& isTaken);

}  // namespace kelvor::video::detail
