#pragma once

#include <filesystem>
#include <string>

namespace support {

struct ShellResult {
    int status = -1;     ///< The exit status; -1 when the command did not exit by itself.
    std::string output;  ///< Its standard output.

    explicit operator bool() const { return status == 0; }
};

/// Runs a shell command in a folder, to make or check a fixture with a program that is not ours.
ShellResult shell(const std::filesystem::path& folder, const std::string& command);

}  // namespace support
