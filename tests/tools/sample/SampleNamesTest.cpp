// Every item, skill, monster, text and level that the sample's scripts, boxes, shops and drops name stands in its
// table. The tables and the names are read from the sample's own text, as the builder reads it: a name that no table
// holds would reach the player as a box that gives nothing, a ware that cannot be bought, a line that is blank.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSample = SOLLERAND_SAMPLE;

enum class Kind { Item, ItemId, Skill, Monster, Text, Level };

const char* kindName(Kind kind) {
    switch (kind) {
    case Kind::Item: return "item";
    case Kind::ItemId: return "item id";
    case Kind::Skill: return "skill";
    case Kind::Monster: return "monster";
    case Kind::Text: return "text";
    case Kind::Level: return "level";
    }
    return "?";
}

std::string trimmed(std::string text) {
    const auto first = text.find_first_not_of(" \t\r\n\"");
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(" \t\r\n\"");
    return text.substr(first, last - first + 1);
}

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::string field;
    bool quoted = false;
    for (const char c : line) {
        if (c == '"') quoted = !quoted;
        if (c == ',' && !quoted) {
            out.push_back(trimmed(field));
            field.clear();
        } else {
            field += c;
        }
    }
    out.push_back(trimmed(field));
    return out;
}

/// The rows of a table of the sample, each a map from its header's column names (without their types).
std::vector<std::map<std::string, std::string>> table(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> header;
    std::vector<std::map<std::string, std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        if (trimmed(line).empty() || line[0] == '#') continue;
        const std::vector<std::string> values = fields(line);
        if (header.empty()) {
            for (const std::string& column : values) header.push_back(column.substr(0, column.find(':')));
            continue;
        }
        std::map<std::string, std::string>& row = rows.emplace_back();
        for (std::size_t i = 0; i < header.size() && i < values.size(); ++i) row[header[i]] = values[i];
    }
    return rows;
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// What the sample's tables hold, by kind.
struct Tables {
    std::map<Kind, std::set<std::string>> names;

    Tables() {
        for (const auto& row : table(kSample / "tables/ITEM_VALUE.csv")) {
            names[Kind::Item].insert(row.at("name"));
            names[Kind::ItemId].insert(row.at("item"));
        }
        for (const auto& row : table(kSample / "tables/SKILL.csv")) names[Kind::Skill].insert(row.at("name"));
        for (const auto& row : table(kSample / "tables/CHAR.csv")) names[Kind::Monster].insert(row.at("name"));
        // A text of the table that is left empty is no text a player could read.
        for (const auto& row : table(kSample / "texts/TEXT_VALUE.csv"))
            if (!row.at("text").empty()) names[Kind::Text].insert(row.at("id"));
        for (const auto& entry : fs::directory_iterator(kSample / "levels"))
            if (entry.path().extension() == ".level") names[Kind::Level].insert(entry.path().stem().string());
    }

    bool holds(Kind kind, const std::string& name) const {
        // Names of items stand with blanks where the levels write underbars.
        std::string spaced = name;
        if (kind == Kind::Item) std::replace(spaced.begin(), spaced.end(), '_', ' ');
        return names.at(kind).contains(spaced);
    }
};

/// One name that the sample gives, and where.
struct Named {
    Kind kind;
    std::string name;
    std::string where;
};

/// The script calls whose arguments name something, the first argument counted 0; `last` -1 for all the rest. A text
/// id 0 and a monster "-" are the calls' own "none".
struct Naming {
    const char* function;
    int first;
    int last;
    Kind kind;
};

const Naming kNamings[] = {
    {"AddItemName", 0, 0, Kind::Item},
    {"AddItem", 0, 0, Kind::ItemId},
    {"RemoveItem", 0, 0, Kind::ItemId},
    {"ExistItem", 0, 0, Kind::ItemId},
    {"InitEquipment", 1, 1, Kind::Item},
    {"AddEquipment", 1, 1, Kind::Item},
    {"AddVendorItemTable", 1, 1, Kind::Item},
    {"SetVendorItemTable", 2, -1, Kind::Item},
    {"SetVendorSPItem", 2, -1, Kind::Item},
    {"LearnSkill", 1, 1, Kind::Skill},
    {"DoBattle_Base", 1, -1, Kind::Monster},
    {"DoBattle", 1, -1, Kind::Monster},
    {"DoBattle_Memorize", 1, -1, Kind::Monster},
    {"SetStartMap", 0, 0, Kind::Level},
    {"SetNextMap", 0, 0, Kind::Level},
    {"RegLevelLink", 0, 0, Kind::Level},
    {"RegLevelLink", 2, 2, Kind::Level},
    {"QuestDic_MapOpen", 0, 0, Kind::Level},
    {"QuestDic_SetNaviTarget", 1, 1, Kind::Level},
    {"RegTrophy", 2, 2, Kind::Text},
    {"Say", 0, 1, Kind::Text},
    {"SetDialog_voice", 0, 1, Kind::Text},
    {"ShowPopUpDialog_voice", 0, 1, Kind::Text},
    {"SetNormalTalkList", 1, -1, Kind::Text},
    {"ShowMapTitle", 0, 0, Kind::Text},
    {"SetCallBackPopup", 0, 0, Kind::Text},
    {"GetText", 0, 0, Kind::Text},
    {"GetStr", 0, 0, Kind::Text},
};

/// The script tables whose texts all name one kind: what each character first wears, the skills learnt by level.
const std::pair<const char*, Kind> kNamingTables[] = {{"FirstEquipment", Kind::Item}, {"SkillsByLevel", Kind::Skill}};

/// The arguments of a call that starts at `open` (its parenthesis), split at the commas of its own level.
std::vector<std::string> arguments(const std::string& text, std::size_t open) {
    std::vector<std::string> out;
    std::string argument;
    int depth = 0;
    bool quoted = false;
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') quoted = !quoted;
        if (!quoted && (c == '(' || c == '{')) ++depth;
        if (!quoted && (c == ')' || c == '}')) {
            if (depth-- == 0) break;
        }
        if (!quoted && c == ',' && depth == 0) {
            out.push_back(argument);
            argument.clear();
            continue;
        }
        argument += c;
    }
    out.push_back(argument);
    return out;
}

/// The names that the scripts give: literal texts and numbers, and the story's own names (`Story.boss`), as the
/// scripts' one table of them spells them.
struct Scripts {
    std::map<std::string, std::string> story;
    std::vector<Named> named;

    Scripts() {
        const std::string define = readFile(kSample / "scripts/questdefine.lua");
        const std::regex entry(R"((\w+)\s*=\s*"([^"]*)\")");
        const auto storyStart = define.find("Story = {");
        const std::string storyTable = define.substr(storyStart, define.find('}', storyStart) - storyStart);
        for (std::sregex_iterator it(storyTable.begin(), storyTable.end(), entry), end; it != end; ++it)
            story[(*it)[1]] = (*it)[2];
        for (const auto& file : fs::recursive_directory_iterator(kSample / "scripts"))
            if (file.path().extension() == ".lua") read(file.path());
    }

    std::optional<std::string> value(std::string argument) const {
        argument = trimmed(argument);
        static const std::regex literal(R"(^-?[0-9]+$)");
        if (std::regex_match(argument, literal)) return argument;
        if (argument.rfind("Story.", 0) == 0) {
            const auto found = story.find(argument.substr(6));
            return found == story.end() ? std::nullopt : std::optional(found->second);
        }
        return std::nullopt;
    }

    void read(const fs::path& file) { read(readFile(file), fs::relative(file, kSample).string()); }

    void read(const std::string& text, const std::string& where) {
        for (const Naming& naming : kNamings) {
            const std::regex call("(^|[^\\w.])(VQ\\.)?" + std::string(naming.function) + "\\(");
            for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
                const std::size_t open = static_cast<std::size_t>(it->position() + it->length() - 1);
                // The definition of a script's own function names nothing.
                if (text.rfind("function ", open) != std::string::npos &&
                    text.rfind("function ", open) + 9 + std::string(naming.function).size() == open)
                    continue;
                const std::vector<std::string> given = arguments(text, open);
                const int last = naming.last < 0 ? static_cast<int>(given.size()) - 1 : naming.last;
                for (int i = naming.first; i <= last && i < static_cast<int>(given.size()); ++i) {
                    const std::string raw = trimmed(given[static_cast<std::size_t>(i)]);
                    const bool isText = given[static_cast<std::size_t>(i)].find('"') != std::string::npos;
                    std::optional<std::string> name = isText ? std::optional(raw) : value(raw);
                    if (!name || *name == "0" || *name == "-") continue;
                    named.push_back({naming.kind, *name, where + ": " + naming.function});
                }
            }
        }
        for (const auto& [tableName, kind] : kNamingTables) {
            const auto start = text.find(std::string(tableName) + " = {");
            if (start == std::string::npos) continue;
            // The table ends where its braces close.
            std::size_t end = text.find('{', start);
            for (int depth = 0; end < text.size(); ++end) {
                if (text[end] == '{') ++depth;
                if (text[end] == '}' && --depth == 0) break;
            }
            const std::string body = text.substr(start, end - start);
            const std::regex quoted("\"([^\"]*)\"");
            for (std::sregex_iterator it(body.begin(), body.end(), quoted), stop; it != stop; ++it)
                named.push_back({kind, (*it)[1], where + ": " + tableName});
        }
    }
};

/// The names that the levels' boxes, the monsters' drops and the items' own skills give.
std::vector<Named> dataNames() {
    std::vector<Named> named;
    const std::regex box(R"(type=treasurebox\b.*\bitem=(\S+))");
    for (const auto& entry : fs::directory_iterator(kSample / "levels")) {
        if (entry.path().extension() != ".level") continue;
        std::ifstream in(entry.path());
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            std::smatch match;
            if (std::regex_search(line, match, box))
                named.push_back(
                    {Kind::Item, match[1],
                     "levels/" + entry.path().filename().string() + ":" + std::to_string(number) + ": box"});
        }
    }
    for (const auto& row : table(kSample / "tables/CHAR.csv"))
        for (const char* drop : {"drop1", "drop2"})
            // 40000 is money, which no item row stands for.
            if (row.contains(drop) && row.at(drop) != "0" && row.at(drop) != "40000")
                named.push_back({Kind::ItemId, row.at(drop), "tables/CHAR.csv: " + row.at("name") + "'s " + drop});
    for (const auto& row : table(kSample / "tables/ITEM_VALUE.csv"))
        if (row.at("skill") != "npt")
            named.push_back({Kind::Skill, row.at("skill"), "tables/ITEM_VALUE.csv: " + row.at("name") + "'s use"});
    return named;
}

}  // namespace

TEST(SampleNames, EveryNameThatAScriptABoxAShopOrADropGivesStandsInItsTable) {
    const Tables tables;
    const Scripts scripts;
    std::vector<Named> all = scripts.named;
    const std::vector<Named> data = dataNames();
    all.insert(all.end(), data.begin(), data.end());
    // The sweep reads what the sample gives: each kind is named somewhere, so a reading that found nothing fails.
    std::set<Kind> kinds;
    for (const Named& name : all) {
        kinds.insert(name.kind);
        EXPECT_TRUE(tables.holds(name.kind, name.name))
            << name.where << " names the " << kindName(name.kind) << " \"" << name.name << "\", which no table holds";
    }
    EXPECT_EQ(kinds.size(), 6u) << "every kind is read";
    EXPECT_GT(all.size(), 60u) << "the scripts', boxes' and drops' names are read";
}

// The sweep itself: in a script laid out by hand, a ware, a monster, a story name and a text that the tables lack are
// each found, and the calls' own "none" is not.
TEST(SampleNames, TheSweepFindsEveryNameThatNoTableHolds) {
    const Tables tables;
    Scripts scripts;
    scripts.named.clear();
    scripts.story["deeper"] = "cave2";
    scripts.read(
        "local smith = VQ.GetObject(\"smith\")\n"
        "VQ.SetVendorItemTable(smith, 0, \"Potion\", \"Elixir\")\n"
        "VQ.DoBattle_Base(\"guard\", \"ogre\", \"dragon\", \"-\")\n"
        "Say(5000, 0)\nSay(5000, 987654)\nVQ.SetNextMap(Story.deeper, \"door\")\n"
        "local FirstEquipment = {a = {\"Reed Cap\", \"Crown\"}}\n",
        "fixture");
    std::vector<std::string> missing;
    for (const Named& name : scripts.named)
        if (!tables.holds(name.kind, name.name)) missing.push_back(std::string(kindName(name.kind)) + " " + name.name);
    std::sort(missing.begin(), missing.end());
    EXPECT_EQ(missing,
              (std::vector<std::string>{"item Crown", "item Elixir", "level cave2", "monster dragon", "text 987654"}));
    EXPECT_EQ(scripts.named.size(), 10u) << "Potion, ogre, 5000 twice and Reed Cap are named too";
}

// Every language's table has a row for each row of the English one, under the same id and in the same order: a row
// that a language lacks shows the data's own placeholder where the player reads a name (a French limit break called
// "npt" in the Skill list).
TEST(SampleNames, EveryLanguagesTableHoldsEachRowOfTheEnglishOne) {
    int languages = 0;
    for (const char* folder : {"tables", "texts"}) {
        for (const auto& entry : fs::directory_iterator(kSample / folder)) {
            const std::string stem = entry.path().stem().string();
            const std::size_t cut = stem.rfind('_');
            if (entry.path().extension() != ".csv" || cut == std::string::npos || stem.size() - cut != 3) continue;
            const fs::path english = entry.path().parent_path() / (stem.substr(0, cut) + ".csv");
            if (!fs::exists(english)) continue;
            ++languages;
            std::vector<std::string> wanted, given;
            for (const auto& row : table(english)) wanted.push_back(row.at("id"));
            for (const auto& row : table(entry.path())) given.push_back(row.at("id"));
            EXPECT_EQ(given, wanted) << entry.path().filename() << " holds the rows of " << english.filename();
        }
    }
    EXPECT_EQ(languages, 3) << "the French texts, item texts and skill names are read";
}

namespace {

/// The texts of a table that a player reads (its columns of type text but the row's key), by row id and column.
std::map<std::pair<std::string, std::string>, std::string> readTexts(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> header;
    std::vector<bool> read;
    std::map<std::pair<std::string, std::string>, std::string> texts;
    for (std::string line; std::getline(in, line);) {
        if (trimmed(line).empty() || line[0] == '#') continue;
        const std::vector<std::string> values = fields(line);
        if (header.empty()) {
            for (const std::string& column : values) {
                header.push_back(column.substr(0, column.find(':')));
                read.push_back(column.ends_with(":text"));
            }
            continue;
        }
        for (std::size_t i = 1; i < header.size() && i < values.size(); ++i)
            if (read[i] && header[i] != "key" && !values[i].empty()) texts[{values[0], header[i]}] = values[i];
    }
    return texts;
}

}  // namespace

// A text that another language's table gives word for word as the English one reaches its player in English (the
// French cave's name on its arrival was "Cave"): it is one only where both languages write it so, a name, a
// language's own name, a word or a mark that French shares.
TEST(SampleNames, EveryLanguagesTextsAreItsOwnButTheWordsBothLanguagesShare) {
    const std::set<std::string> shared{
        // The heroes', people's and monsters' names, and each language's name in itself.
        "Vuvodud", "Dudod", "Zirid", "Dazev", "Zavada", "Cyborg", "Rir Adaroz", "Roredodo", "Ogre", "Agir", "English",
        "Français", "Italiano", "Deutsch", "Español", "Português",
        // Words that French writes as English does.
        "OK", "Options", "Description", "EXP", "Menu", "Pause", "Page", "Prologue", "Potion", "Prison",
        // A count after a name.
        "%s x%d"};
    int languages = 0;
    for (const char* folder : {"tables", "texts"}) {
        for (const auto& entry : fs::directory_iterator(kSample / folder)) {
            const std::string stem = entry.path().stem().string();
            const std::size_t cut = stem.rfind('_');
            if (entry.path().extension() != ".csv" || cut == std::string::npos || stem.size() - cut != 3) continue;
            const fs::path english = entry.path().parent_path() / (stem.substr(0, cut) + ".csv");
            if (!fs::exists(english)) continue;
            ++languages;
            const auto theirs = readTexts(entry.path());
            for (const auto& [where, text] : readTexts(english)) {
                const auto own = theirs.find(where);
                if (own == theirs.end() || own->second != text || shared.contains(text)) continue;
                ADD_FAILURE() << entry.path().filename() << " row " << where.first << " (" << where.second
                              << ") is the English \"" << text << "\"";
            }
        }
    }
    EXPECT_EQ(languages, 3) << "the French texts, item texts and skill names are read";
}

// A question that a button asks names what the button named, in each language: the French airship's button said
// "Dirigeable" and its question "aéronef", two things to a player who reads them one after the other.
TEST(SampleNames, AButtonsQuestionNamesWhatTheButtonNamedInEachLanguage) {
    struct Asked {
        int button;
        int question;
    };
    // Load in the in-game menu and on the title, Buy, Sell, the title's Quit, giving up a race, the airship.
    const Asked asked[] = {{1026, 376},  {1026, 2686}, {1054, 2203}, {2273, 2206},
                           {2226, 2584}, {2217, 2205}, {2678, 2512}};
    const auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
        return text;
    };
    for (const char* file : {"TEXT_VALUE.csv", "TEXT_VALUE_FR.csv"}) {
        const auto texts = readTexts(kSample / "texts" / file);
        for (const Asked& pair : asked) {
            const auto button = texts.find({std::to_string(pair.button), "text"});
            const auto question = texts.find({std::to_string(pair.question), "text"});
            ASSERT_TRUE(button != texts.end() && question != texts.end()) << file << " " << pair.button;
            // The button's first word, as the question may bend the rest ("Give Up Race", "Give up the race?").
            const std::string word = lower(button->second.substr(0, button->second.find(' ')));
            EXPECT_NE(lower(question->second).find(word), std::string::npos)
                << file << ": \"" << question->second << "\" does not name the button's \"" << button->second << "\"";
        }
    }
}
