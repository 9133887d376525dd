#include "tools/sample/Step.h"

#include <algorithm>
#include <map>

namespace sample {
namespace {

constexpr char kScriptFolder[] = "data/script/";
constexpr char kStartUpFolder[] = "startup";

}  // namespace

/// The Lua scripts under sample/scripts/ go to data/script/ in the folders that the game names them by
/// (battlescript/, levelscript/, ...); the start-up scripts lie in startup/ in the sample but directly in data/script/
/// for the game. A weak device reads "resourcedic_low.lua"; without one of its own it gets a copy of
/// "resourcedic.lua".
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
        std::filesystem::path relative = path.lexically_relative(root);
        if (*relative.begin() == kStartUpFolder) relative = relative.lexically_relative(kStartUpFolder);
        const std::string name = relative.generic_string();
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
        ok = context.write(kScriptFolder + name, std::as_bytes(std::span(text))) && ok;
    }
    if (const auto dictionary = written.find("resourcedic.lua");
        dictionary != written.end() && !written.contains("resourcedic_low.lua")) {
        std::string text;
        ok = context.read(dictionary->second, text) &&
             context.write(std::string(kScriptFolder) + "resourcedic_low.lua", std::as_bytes(std::span(text))) && ok;
    }
    return ok;
}

}  // namespace sample
