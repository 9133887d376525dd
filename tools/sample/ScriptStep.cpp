#include "game/data/DataFormats.h"
#include "tools/sample/Step.h"
#include "tools/tables/TableText.h"

#include <algorithm>
#include <map>

namespace sample {
namespace {

constexpr char kScriptFolder[] = "data/script/";
constexpr char kStartUpFolder[] = "startup";

/// A script of the game's start that names the ids of a table's rows: one global table, from a text column of the
/// table to the row's id, so that the scripts may write a name where the data has a number.
struct Names {
    const char* table;   ///< Under sample/.
    int column;          ///< Of the table's text columns.
    const char* global;  ///< The script's table.
    const char* script;  ///< Under data/script/.
    const char* about;
};

constexpr Names kNames[] = {
    {"texts/TEXT_VALUE.csv", 1, "TextId", "TEXT_VALUE.lua", "The texts' ids by their keys."},
    {"tables/CHAR.csv", 0, "CharId", "battlescript/char_info.lua", "The battle's characters' ids by their names."},
    {"tables/SKILL.csv", 0, "SkillId", "battlescript/skill_info.lua", "The battle's skills' ids by their names."},
};

/// A Lua string literal.
std::string quoted(const std::string& text) {
    std::string literal = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') literal += '\\';
        literal += c;
    }
    return literal + "\"";
}

bool writeNames(const Context& context, const Names& names) {
    const std::filesystem::path path = context.source / names.table;
    std::string text;
    if (!context.read(path, text)) return false;
    const tables::Parsed parsed = tables::parseTableText(text, tables::Separator::Comma, path.string());
    if (!parsed) {
        context.error(parsed.error);
        return false;
    }
    std::string script = std::string("-- ") + names.about + " Made by the sample builder from " + names.table + ".\n" +
                         names.global + " = {\n";
    for (std::size_t row = 0; row < parsed.table.strings.size(); ++row) {
        const std::vector<std::string>& cells = parsed.table.strings[row];
        if (static_cast<std::size_t>(names.column) >= cells.size()) break;
        const std::string& name = cells[static_cast<std::size_t>(names.column)];
        // Gaps between the ids, and rows without a name, name nothing.
        if (name.empty() || name == GameCommon::Placeholder) continue;
        script += "    [" + quoted(name) + "] = " + std::to_string(row) + ",\n";
    }
    script += "}\n";
    return context.write(std::string(kScriptFolder) + names.script, std::as_bytes(std::span(script)));
}

}  // namespace

/// The Lua scripts and the battle's state files (XML) under sample/scripts/ go to data/script/ in the folders that the
/// game names them by (battlescript/, levelscript/, ...); the start-up scripts lie in startup/ in the sample but
/// directly in data/script/ for the game. A weak device reads "resourcedic_low.lua"; without one of its own it gets a
/// copy of "resourcedic.lua". The scripts that name the ids of the texts, the characters and the skills are made from
/// their tables.
bool buildScripts(const Context& context) {
    std::map<std::string, std::filesystem::path> written;
    bool ok = true;
    std::error_code ignored;
    const std::filesystem::path root = context.source / "scripts";
    std::vector<std::filesystem::path> files;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        if (it->is_regular_file() && (it->path().extension() == ".lua" || it->path().extension() == ".xml"))
            files.push_back(it->path());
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
    for (const Names& names : kNames) {
        if (written.contains(names.script)) {
            context.error(written.at(names.script).string() + ": is made from " + names.table);
            ok = false;
            continue;
        }
        ok = writeNames(context, names) && ok;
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
