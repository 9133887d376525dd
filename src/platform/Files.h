#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace platform {

/// A whole regular file; nothing when it is missing or cannot be read. Nothing is logged.
[[nodiscard]] std::optional<std::vector<std::byte>> readFile(const std::filesystem::path& path);

/// Replaces a file so that a crash leaves either its old contents or the new ones. Its folder is made when missing.
/// False when nothing was replaced; the reason is logged.
[[nodiscard]] bool replaceFile(const std::filesystem::path& path, std::span<const std::byte> contents);

}  // namespace platform
