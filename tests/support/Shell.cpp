/*
 * Reads a popen command's standard output to its end, then takes the exit status from pclose.
 */
#include "support/Shell.h"

#include <sys/wait.h>

#include <cstdio>

namespace support {

ShellResult shell(const std::filesystem::path& folder, const std::string& command) {
    ShellResult result;
    // A failed cd skips the command; the newline keeps the closing brace out of a trailing shell
    // comment.
    FILE* pipe = ::popen(("cd '" + folder.string() + "' && { " + command + "\n}").c_str(), "r");
    if (!pipe) return result;

    char chunk[4096];
    while (const size_t count = std::fread(chunk, 1, sizeof chunk, pipe)) result.output.append(chunk, count);
    const int status = ::pclose(pipe);
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    return result;
}

}  // namespace support
