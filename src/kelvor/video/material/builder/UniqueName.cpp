/*
 * Tries the base name and then the base with growing letter suffixes until `isTaken` reports one
 * as free.
 */
#include "kelvor/video/material/builder/UniqueName.h"

namespace kelvor::video::detail {
namespace {

constexpr std::size_t MaxNameLength = 1015;

void advanceSuffix(std::string& suffix) {
    if (!suffix.empty() && suffix.back() != 'Z') {
        ++suffix.back();
        return;
    }
    // A trailing Z carries to the left and the suffix also grows by a letter: AZ becomes BAA, BAZ
    // becomes BBAA. So no suffix comes twice.
    for (auto letter = suffix.rbegin(); letter != suffix.rend(); ++letter) {
        *letter = *letter == 'Z' ? 'A' : static_cast<char>(*letter + 1);
        if (*letter != 'A') break;
    }
    suffix += 'A';
}

}  // namespace

std::optional<std::string> makeUniqueName(const std::string& base, const std::function<bool(const char*)>& isTaken) {
    for (std::string suffix; base.size() + suffix.size() <= MaxNameLength; advanceSuffix(suffix)) {
        std::string candidate = base + suffix;
        if (!isTaken(candidate.c_str())) return candidate;
    }
    return std::nullopt;
}

}  // namespace kelvor::video::detail
