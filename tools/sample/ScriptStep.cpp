#include "tools/sample/Step.h"

#include <algorithm>
#include <map>

namespace sample {

/// The Lua scripts under sample/scripts/, in folders by concern, are read by the game from the data folder by their
/// file names alone, so two of them may not share a name. A weak device reads "resourcedic_low.lua"; without one of
/// its own it gets a copy of "resourcedic.lua".
bool buildScripts(const Context& context) {
    std::map<std::string, std::filesystem::path> written;
    bool ok = true;
    std::error_code ignored;
    const std::filesystem::path root = context.source / "scripts";
    std::vector<std::filesystem::path> files;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        if (it->is_regular_file() && it->path().extension() == ".lua") files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        const std::string name = path.filename().string();
        if (const auto [place, fresh] = written.emplace(name, path); !fresh) {
            context.error(path.string() + ": has the name of " + place->second.string());
            ok = false;
            continue;
        }
        std::string text;
        if (!context.read(path, text)) {
            ok = false;
            continue;
        }
        ok = context.write(name, std::as_bytes(std::span(text))) && ok;
    }
    if (const auto dictionary = written.find("resourcedic.lua");
        dictionary != written.end() && !written.contains("resourcedic_low.lua")) {
        std::string text;
        ok = context.read(dictionary->second, text) &&
             context.write("resourcedic_low.lua", std::as_bytes(std::span(text))) && ok;
    }
    return ok;
}

}  // namespace sample
