#include "tools/sample/Step.h"

#include <algorithm>
#include <system_error>

namespace sample {

/// sample/script/PATH.lua becomes data/script/PATH.lua, folders and all: the start-up scripts, the story and the
/// levels' scripts, which the game runs by those names.
bool buildScripts(const Context& context) {
    const std::filesystem::path folder = context.source / "script";
    std::vector<std::filesystem::path> files;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored)) {
        if (entry.is_regular_file() && entry.path().extension() == ".lua") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    bool ok = true;
    for (const auto& path : files) {
        std::string text;
        if (!context.read(path, text)) {
            ok = false;
            continue;
        }
        const auto bytes = std::as_bytes(std::span(text.data(), text.size()));
        ok = context.write(std::filesystem::path("data/script") / path.lexically_relative(folder), bytes) && ok;
    }
    return ok;
}

}  // namespace sample
