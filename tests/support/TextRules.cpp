#include "support/PlayRuleSight.h"
#include "support/PlayRules.h"

#include "game/data/CTextManager.h"
#include "game/data/TextNumbers.h"
#include "game/menus/GameOption.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/title/UI_Option.h"
#include "game/save/SaveGame.h"
#include "game/save/SaveSlots.h"
#include "qbswf/text/edit_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string_view>
#include <utility>

namespace support::rules {
namespace {

// ---------------------------------------------------------------------------------------------------------------
// The texts.

/// The words that the running test handed the screens itself, in lower case.
/// The whole texts that the tests hand the screens themselves: a mark in one is the test's own, not a table's.
std::set<std::string>& testsTexts() {
    static std::set<std::string> texts;
    return texts;
}

std::set<std::string>& testsWords() {
    static std::set<std::string> words;
    return words;
}

/// A text as it reads, without the markup of a line that colours its words.
std::string withoutMarkup(const std::string& text) {
    std::string out;
    bool inTag = false;
    for (char c : text) {
        if (c == '<') inTag = true;
        if (!inTag) out += c;
        if (c == '>') inTag = false;
    }
    return out;
}

/// The words of a text, split where a letter (of any alphabet), digit or underscore ends.
std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        const auto byte = static_cast<unsigned char>(c);
        // A no-break space parts words as a blank does.
        const bool noBreakSpace = text.compare(at, 2, "\xC2\xA0") == 0;
        if (noBreakSpace) ++at;
        if (!noBreakSpace && (std::isalnum(byte) || c == '_' || byte >= 0x80)) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(std::exchange(word, {}));
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

/// A word long enough to belong to one language: four letters or more, not a number nor a format's letter.
bool isWord(const std::string& word) {
    constexpr std::size_t kShortestWord = 4;
    if (word.size() < kShortestWord) return false;
    return std::none_of(word.begin(), word.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

std::string lowered(std::string word) {
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word;
}

/// The sample's tables as the rules know them: each language's texts, the keys of the text table, and the names
/// inside the data that no player is meant to read.
struct Tables {
    std::map<int, std::set<std::string>> languages;  ///< by the options' language number
    std::set<std::string> keys;
    std::set<std::string> internalNames;
    std::map<int, std::set<std::string>> words;     ///< each language's words of four letters or more, in lower case
    std::map<int, std::set<std::string>> allWords;  ///< each language's words of every length, in lower case
    /// Each language's texts that name a file of the data on purpose (the notice of a missing one), split at the file.
    std::map<int, std::vector<std::pair<std::string, std::string>>> namingAFile;
    /// The names of the things that lists and buttons show, by table ("ITEM_TEXT", "SKILL_NAME"), in every
    /// language: where a field shows one of them it may show any.
    std::map<std::string, std::vector<std::string>> namesOfTable;
    /// The whole texts of the text table, in every language: a name that is one of them (the skill "Attack", the
    /// status page's label) does not tell what a field shows.
    std::set<std::string> tableTexts;
    /// Each row of the text table as each language writes it, by the row's number, cut at its arguments ("%d",
    /// "%s"): the words before the first, between each two and after the last. A field that shows the row in one
    /// language shows it in each other in that language's game.
    std::map<std::string, std::map<int, std::vector<std::string>>> rowsOfText;

    /// The text of `row` in `language` with `arguments` where its own stand, each in that language where it is a
    /// whole text of the table itself (a place's name in "Autosave: %s"); empty when the row has no such text or
    /// takes another count of arguments.
    std::string rowIn(const std::string& row, int language, const std::vector<std::string>& arguments) const {
        const auto found = rowsOfText.find(row);
        if (found == rowsOfText.end()) return "";
        const auto parts = found->second.find(language);
        if (parts == found->second.end() || parts->second.size() != arguments.size() + 1) return "";
        std::string text = parts->second[0];
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            std::string named;
            std::vector<std::string> none;
            if (rowOf(arguments[i], named, none) && none.empty()) named = rowIn(named, language, none);
            text += (named.empty() ? arguments[i] : named) + parts->second[i + 1];
        }
        return text;
    }

    /// The row of the text table that `line` shows, in any language, with the arguments that fill it; false when it
    /// shows none. A row whose own words are fewer than four letters ("%s x%d") tells nothing of a line.
    bool rowOf(const std::string& line, std::string& row, std::vector<std::string>& arguments) const {
        constexpr std::size_t kFewestLetters = 4;
        for (const auto& [number, languages] : rowsOfText)
            for (const auto& [language, parts] : languages) {
                std::size_t letters = 0;
                for (const std::string& part : parts) letters += part.size();
                if (letters < kFewestLetters || !cutAtArguments(line, parts, arguments)) continue;
                row = number;
                return true;
            }
        return false;
    }

    /// The text with the file that it names on purpose cut out, else the text as it stands.
    std::string withoutTheFileItNames(const std::string& text, int language) const {
        const auto texts = namingAFile.find(language);
        if (texts == namingAFile.end()) return text;
        for (const auto& [before, after] : texts->second)
            if (text.size() > before.size() + after.size() && text.compare(0, before.size(), before) == 0 &&
                text.compare(text.size() - after.size(), after.size(), after) == 0)
                return before + after;
        return text;
    }

    /// The word of another language that a text holds and none of the language's own texts do; empty when none.
    /// A line still being typed (the conversation's) ends in part of a word, which is left out: "plaine" is
    /// "plain" for a frame.
    std::string foreignWord(const std::string& text, int language, bool typed, int& other) const {
        const auto own = words.find(language);
        std::vector<std::string> drawn = wordsOf(text);
        if (typed && !drawn.empty() && !text.empty() && text.back() == drawn.back().back()) drawn.pop_back();
        for (const std::string& word : drawn) {
            if (!isWord(word)) continue;
            const std::string lower = lowered(word);
            if (own != words.end() && own->second.count(lower)) continue;
            for (const auto& [theirs, set] : words)
                if (theirs != language && set.count(lower)) {
                    other = theirs;
                    return word;
                }
        }
        return "";
    }

    /// The word of two letters or more that none of the language's texts holds: a label written into a movie or
    /// the code rather than taken from the tables, whether in English or not; empty when none.
    /// A line still being typed (the conversation's) ends in part of a word, which is left out.
    std::string unwrittenWord(const std::string& text, int language, bool typed) const {
        const auto own = allWords.find(language);
        const std::string plain = withoutMarkup(text);
        std::vector<std::string> words = wordsOf(plain);
        if (typed && !words.empty() && plain.back() == words.back().back()) words.pop_back();
        for (const std::string& word : words) {
            if (word.size() < 2 || std::any_of(word.begin(), word.end(), [](char c) {
                    return std::isdigit(static_cast<unsigned char>(c)) || c == '_';
                }))
                continue;
            const std::string lower = lowered(word);
            if ((own == allWords.end() || !own->second.count(lower)) && !testsWords().count(lower)) return word;
        }
        return "";
    }

    static const Tables& sample() {
        static const Tables tables = read(SOLLERAND_SAMPLE_SOURCE);
        return tables;
    }

private:
    /// Whether `line` is the parts with some words between each two, and those words.
    static bool cutAtArguments(const std::string& line, const std::vector<std::string>& parts,
                               std::vector<std::string>& arguments) {
        arguments.clear();
        const std::string& last = parts.back();
        if (line.size() < parts.front().size() + (parts.size() > 1 ? last.size() : 0) ||
            line.compare(0, parts.front().size(), parts.front()) != 0)
            return false;
        if (parts.size() == 1) return line.size() == parts.front().size();
        if (line.compare(line.size() - last.size(), last.size(), last) != 0) return false;
        const std::size_t end = line.size() - last.size();
        std::size_t at = parts.front().size();
        for (std::size_t i = 1; i + 1 < parts.size(); ++i) {
            const std::size_t next = line.find(parts[i], at);
            if (next == std::string::npos || next + parts[i].size() > end) return false;
            arguments.push_back(line.substr(at, next - at));
            at = next + parts[i].size();
        }
        if (at > end) return false;
        arguments.push_back(line.substr(at, end - at));
        return true;
    }
    /// A text of the table cut at its arguments, as `formatText` fills them.
    static std::vector<std::string> partsOf(const std::string& text) {
        std::vector<std::string> parts(1);
        for (std::size_t at = 0; at < text.size(); ++at) {
            const char conversion = at + 1 < text.size() ? text[at + 1] : '\0';
            if (text[at] == '%' && std::string_view("sdiuf").find(conversion) != std::string_view::npos && conversion) {
                parts.emplace_back();
                ++at;
            } else {
                parts.back() += text[at];
            }
        }
        return parts;
    }
    static std::vector<std::string> cells(const std::string& line) {
        std::vector<std::string> out;
        std::string cell;
        bool quoted = false;
        for (char c : line) {
            if (c == '"') {
                quoted = !quoted;
            } else if (c == ',' && !quoted) {
                out.push_back(trimmed(cell));
                cell.clear();
            } else {
                cell += c;
            }
        }
        out.push_back(trimmed(cell));
        return out;
    }
    static std::string trimmed(const std::string& s) {
        const auto first = s.find_first_not_of(' ');
        if (first == std::string::npos) return "";
        return s.substr(first, s.find_last_not_of(' ') - first + 1);
    }
    /// The rows of a table, past its comments and its heading.
    static std::vector<std::vector<std::string>> rows(const std::filesystem::path& file) {
        std::vector<std::vector<std::string>> out;
        std::ifstream in(file);
        bool heading = true;
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#') continue;
            if (std::exchange(heading, false)) continue;
            out.push_back(cells(line));
        }
        return out;
    }
    static bool isName(const std::string& s) {
        if (s.size() < 3) return false;
        bool letter = false;
        for (char c : s) {
            if (!(std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) ||
                  c == '_'))
                return false;
            letter = letter || std::isalpha(static_cast<unsigned char>(c));
        }
        return letter;
    }

    static Tables read(const std::filesystem::path& sample) {
        Tables tables;
        static constexpr const char* kSuffixes[] = {"", "_FR", "_DE", "_IT", "_SP", "_JP", "_KR", "_CH", "_BR"};
        for (int language = 0; language < static_cast<int>(std::size(kSuffixes)); ++language) {
            const auto file = sample / "texts" / (std::string("TEXT_VALUE") + kSuffixes[language] + ".csv");
            if (!std::filesystem::exists(file)) continue;
            std::set<std::string>& texts = tables.languages[language];
            for (const auto& row : rows(file)) {
                if (row.size() < 4) continue;
                if (isName(row[2])) tables.keys.insert(row[2]);
                texts.insert(row[3]);
                tables.tableTexts.insert(row[3]);
                if (!row[0].empty() && !row[3].empty()) tables.rowsOfText[row[0]][language] = partsOf(row[3]);
                const auto file = row[3].find("%s");
                if (row[2] == "data_missing" && file != std::string::npos)
                    tables.namingAFile[language].emplace_back(row[3].substr(0, file), row[3].substr(file + 2));
            }
            // The names and descriptions of the items and skills are texts of the language too: the first column
            // that holds words is the name, the next the description.
            for (const char* table : {"ITEM_TEXT", "SKILL_NAME"}) {
                const auto named = sample / "tables" / (std::string(table) + kSuffixes[language] + ".csv");
                if (!std::filesystem::exists(named)) continue;
                for (const auto& row : rows(named)) {
                    for (std::size_t column = row.size() >= 2 ? row.size() - 2 : 0; column < row.size(); ++column)
                        texts.insert(row[column]);
                    if (row.size() >= 2 && !row[row.size() - 2].empty())
                        tables.namesOfTable[table].push_back(row[row.size() - 2]);
                }
            }
        }
        // The words of each language: a word of another language's texts that none of its own holds is that
        // language's, wherever in a text it stands.
        for (const auto& [language, texts] : tables.languages)
            for (const std::string& text : texts)
                for (const std::string& word : wordsOf(text)) {
                    if (isWord(word)) tables.words[language].insert(lowered(word));
                    tables.allWords[language].insert(lowered(word));
                }
        // The tables' own names of things: every word of a table that is not one of the screens' texts.
        for (const auto& entry : std::filesystem::directory_iterator(sample / "tables")) {
            const std::string stem = entry.path().stem().string();
            if (stem == "ITEM_TEXT" || stem == "SKILL_NAME") continue;
            for (const auto& row : rows(entry.path()))
                for (const std::string& cell : row)
                    if (isName(cell)) tables.internalNames.insert(cell);
        }
        for (const auto& entry : std::filesystem::directory_iterator(sample / "levels"))
            tables.internalNames.insert(entry.path().stem().string());
        return tables;
    }
};

/// What the rule of the language's texts says of a text drawn while the game speaks `language`: why it is not one of
/// the language's, or nothing. `typed` for a line still being typed, whose last word is not whole yet.
std::string judged(const std::string& shown, int language, bool typed) {
    const Tables& tables = Tables::sample();
    const auto own = tables.languages.find(language);
    if (tables.keys.count(shown) || tables.internalNames.count(shown)) return "is a name inside the data, not a text";
    // The notice of a missing file names it, so that the player knows what to restore: its path is no name shown
    // by mistake.
    const std::string cut = tables.withoutTheFileItNames(shown, language);
    for (const std::string& word : wordsOf(cut)) {
        const bool coined = word.find('_') != std::string::npos || std::any_of(word.begin(), word.end(), [](char c) {
                                return std::isdigit(static_cast<unsigned char>(c));
                            });
        if (coined && tables.internalNames.count(word)) return "holds \"" + word + "\", a name inside the data";
    }
    // A whole text of another language that none of the language's own texts is, however short: the French
    // "Or" is an English word too, and only the whole text tells that the gold's label was left in French. A line
    // still being typed shows the first letters of its words, which may spell a short text of another language
    // ("Fin", typing "Finally"): there the text must be as long as a word that no language shares.
    constexpr std::size_t kTypedShortest = 4;
    if (!(own != tables.languages.end() && own->second.count(shown))) {
        for (const auto& [other, texts] : tables.languages) {
            if (other == language || !texts.count(shown) || (typed && shown.size() < kTypedShortest)) continue;
            return "is a text of language " + std::to_string(other) + ", while the game speaks language " +
                   std::to_string(language);
        }
        // A text put together from pieces, or written into a movie or the code: none of its words may be another
        // language's alone.
        int other = 0;
        const std::string foreign = tables.foreignWord(shown, language, typed, other);
        if (!foreign.empty())
            return "holds \"" + foreign + "\", a word of language " + std::to_string(other) +
                   " that no text of language " + std::to_string(language) + " has";
    }
    // A label of any length, in any language, comes from the language's tables: a word that none of its texts holds
    // was written into a movie or the code, and reads the same whatever the player chose.
    if (const std::string unwritten = tables.unwrittenWord(cut, language, typed); !unwritten.empty())
        return "holds \"" + unwritten + "\", which no text of language " + std::to_string(language) +
               " has: a word written into the screen, not taken from its tables";
    return "";
}

class TextsOfTheLanguage final : public PlayRule {
public:
    TextsOfTheLanguage() { testsWords().clear(); }

    std::string check(const RuleSight& sight) override {
        // While the OpenGL context is restored the restore screen alone is drawn: the screens' fields take the words
        // they were given as their movies play on, once the game runs again.
        if (!GameOption::exists() || !sight.gameRan) return "";
        const int spoken = GameOption::GetInstance()->getLanguage();
        // The settings read in the language chosen on them, which the game speaks once they are confirmed.
        int chosen = spoken;
        if (MenuMgr* menus = menusOf(); menus && menus->isEnabled(MENU_OPTION))
            if (const auto* options = dynamic_cast<const UI_Option*>(menus->getScreen(MENU_OPTION)))
                chosen = options->selectedLanguage();
        std::vector<int> screens;
        for (int id = 0; id < MENU_COUNT; ++id) screens.push_back(id);
        for (const DrawnText& drawn : drawnTexts(screens)) {
            // The developer's hidden level select names the levels by their files, as it must to reach them, and
            // the developer's text overlay speaks to the developer; neither shows in a player's game.
            if (drawn.screen == MENU_CHEAT || drawn.screen == MENU_DIALOG_DEBUG) continue;
            const int language = drawn.screen == MENU_OPTION ? chosen : spoken;
            if (const std::string why = judged(drawn.text, language, drawn.screen == MENU_DIALOG); !why.empty())
                return "\"" + drawn.text + "\" on screen " + std::to_string(drawn.screen) + " (" + drawn.path + ") " +
                       why;
        }
        return "";
    }
};

// ---------------------------------------------------------------------------------------------------------------
// The texts asked for.

/// The title's texts that the sample's title movie is given and never shows: the labels of pages it does not have,
/// the help's pages past the first and the about page, which it leaves out.
bool unshownByTheTitle(std::int64_t id) {
    using namespace text_ids;
    const auto within = [id](const Run& run, int from) { return id >= run.at(from) && id <= run.last(); };
    const bool help = within(kHelpTitles, 1) || within(kHelpTexts, 1) || within(kHelpPictures, 0);
    return help || id == kTitleLabel8 || id == kTitleLabel9 || id == kTitleLabel10 || within(kAboutLines, 0);
}

/// Every text that the game asks its table for is in the table of the language: none is shown empty, or as the
/// tables' placeholder, for a row that the table leaves out.
class TextsAskedForAreWritten final : public PlayRule {
public:
    std::string check(const RuleSight&) override {
        std::string ids;
        for (const std::int64_t id : CTextManager::GetInstance()->takeUnwritten())
            if (!unshownByTheTitle(id)) ids += " " + std::to_string(id);
        if (ids.empty()) return "";
        const int language = GameOption::exists() ? GameOption::GetInstance()->getLanguage() : 0;
        return "the texts" + ids + " are asked for and missing from the table of language " + std::to_string(language);
    }
};

// ---------------------------------------------------------------------------------------------------------------
// The slots.

/// A slot of the save and load list says what its file holds now: a used one its chapter and the time played as the
/// file has them, an empty one no time at all. What a list drew before a save, or before a load changed the files,
/// is stale once it has had a few frames to draw them again.
class SlotsShowTheirFiles final : public PlayRule {
public:
    /// The frames that a list may take to draw a slot again after its file changed.
    static constexpr int kRedrawFrames = 10;

    std::string check(const RuleSight& sight) override {
        if (!GameOption::exists()) return "";
        for (int slot = 0; slot < save::kSlotCount; ++slot) {
            int& stale = m_stale[static_cast<std::size_t>(slot)];
            const ShownElement* button = shownAt(sight, MENU_SAVE_LOAD, "btn_slot" + std::to_string(slot));
            const std::string why = button ? mismatch(*button, save::inspectSlot(slot)) : "";
            stale = why.empty() ? 0 : stale + (sight.gameRan ? 1 : 0);
            if (stale > kRedrawFrames)
                return "slot " + std::to_string(slot) + " shows \"" + button->text + "\", " + why;
        }
        return "";
    }

private:
    static bool holdsATime(const std::string& text) {
        for (std::size_t colon = text.find(':'); colon != std::string::npos; colon = text.find(':', colon + 1))
            if (colon > 0 && colon + 5 < text.size() + 1 && std::isdigit(static_cast<unsigned char>(text[colon - 1])) &&
                std::isdigit(static_cast<unsigned char>(text[colon + 1])) &&
                std::isdigit(static_cast<unsigned char>(text[colon + 2])) && text[colon + 3] == ':')
                return true;
        return false;
    }
    static std::string mismatch(const ShownElement& button, const save::SlotSummary& file) {
        if (file.state == save::SlotState::Empty)
            return holdsATime(button.text) ? "a time of a save while its file is empty" : "";
        if (!file.used()) return "";
        // The label of the chapter as the table words it, its digit in the place the table leaves for it.
        std::string label = gameText(kChapterLabel);
        const auto mark = label.find("%s");
        if (mark != std::string::npos) label.replace(mark, 2, std::to_string(file.chapter));
        if (button.text.find(file.playTime) == std::string::npos)
            return "while its file was saved after " + file.playTime + " of play";
        if (!label.empty() && button.text.find(label) == std::string::npos)
            return "while its file was saved in \"" + label + "\"";
        return "";
    }

    static constexpr int kChapterLabel = text_ids::kSlotChapter;
    std::array<int, save::kSlotCount> m_stale{};
};

/// A question's mark, an exclamation's, a colon or a semicolon belongs to the word before it: French sets a space
/// between them that must not break, or the mark stands alone at the start of the next line.
class MarksKeepTheirWord final : public PlayRule {
public:
    std::string check(const RuleSight&) override {
        std::vector<int> screens;
        for (int id = 0; id < MENU_COUNT; ++id) screens.push_back(id);
        for (const DrawnText& drawn : drawnTexts(screens)) {
            for (std::size_t line = 1; line < drawn.lines.size(); ++line) {
                const std::u32string& letters = drawn.lines[line];
                if (letters.empty() || std::u32string_view(U"?!:;").find(letters.front()) == std::u32string::npos)
                    continue;
                return "\"" + drawn.text + "\" on screen " + std::to_string(drawn.screen) + " (" + drawn.path +
                       ") starts its line " + std::to_string(line + 1) + " with its mark \"" +
                       static_cast<char>(letters.front()) + "\"";
            }
        }
        return "";
    }
};

/// A text that the game filled from the table shows every argument it was given: a mark left as the table wrote it
/// ("%s", "%d") is a name or a number that never came.
class ArgumentsFilled final : public PlayRule {
public:
    ArgumentsFilled() { testsTexts().clear(); }
    std::string check(const RuleSight&) override {
        std::vector<int> screens;
        for (int id = 0; id < MENU_COUNT; ++id) screens.push_back(id);
        for (const DrawnText& drawn : drawnTexts(screens)) {
            const std::string& text = drawn.text;
            if (testsTexts().count(text)) continue;
            for (std::size_t at = text.find('%'); at != std::string::npos && at + 1 < text.size();
                 at = text.find('%', at + 1))
                if (std::string_view("sdiuf").find(text[at + 1]) != std::string_view::npos)
                    return "\"" + text + "\" on screen " + std::to_string(drawn.screen) + " (" + drawn.path +
                           ") holds the mark \"" + text.substr(at, 2) + "\" that an argument should have filled";
        }
        return "";
    }
};

/// A text keeps inside the field that holds it, and so inside the button or the line that the field fills: one too
/// long for its field wraps, and its lines leave the field over what lies beside it.
///
/// A field shows in other games what another language writes, or another thing's name: a field that shows a row of
/// the text table shows that row in each language the tables hold, and a field that shows the name of a thing of
/// the tables (an item, a skill) shows the others' names in its place, in any language. Each is laid into the field
/// once, the first time that it shows its text, so that every play tries the screens it opens with every language
/// and every name; but for the conversation box, which lays out each text into its lines itself. A text that differs
/// from one already tried only in its numbers ("Potion x3", "120/150") is not tried again.
class TextsKeepInsideTheirFields final : public PlayRule {
public:
    std::string check(const RuleSight&) override {
        std::vector<int> screens;
        MenuMgr* menus = menusOf();
        for (int id = 0; menus && id < MENU_COUNT; ++id)
            if (menus->isEnabled(id)) screens.push_back(id);
        for (const DrawnText& drawn : drawnTexts(screens)) {
            // A line that a test makes long on purpose is laid out as no game lays one.
            if (!drawn.field || testsTexts().count(drawn.text)) continue;
            const std::string where = " at " + drawn.path + " of screen " + std::to_string(drawn.screen);
            const std::string strays = straysOf(*drawn.field);
            if (!strays.empty())
                return "the text \"" + drawn.text + "\"" + where + " leaves its field: " + strays + " pixels, in " +
                       std::to_string(drawn.lines.size()) + " lines";
            // The conversation box breaks its words into its lines where its field measures them too wide: another
            // language's words, or another name, come in lines of their own.
            if (drawn.screen == MENU_DIALOG ||
                !m_tried.emplace(drawn.field->get_definition(), withoutNumbers(drawn.text)).second)
                continue;
            std::string tried = otherLanguages(*drawn.field, drawn.text);
            if (tried.empty()) tried = otherNames(*drawn.field, drawn.text);
            if (!tried.empty()) return tried + where;
        }
        return "";
    }

private:
    /// The text with each run of digits as one "#".
    static std::string withoutNumbers(const std::string& text) {
        std::string out;
        for (const char c : text)
            if (!std::isdigit(static_cast<unsigned char>(c)))
                out += c;
            else if (out.empty() || out.back() != '#')
                out += '#';
        return out;
    }

    /// Why the text in another language would leave the field: each line that shows a row of the text table in
    /// the row's words of that language, with its own arguments. Empty when every language keeps inside.
    static std::string otherLanguages(const qbswf::edit_text_character& field, const std::string& text) {
        const Tables& tables = Tables::sample();
        struct Line {
            std::string text, row;
            std::vector<std::string> arguments;
        };
        std::vector<Line> lines;
        bool anyRow = false;
        for (std::size_t at = 0; at <= text.size();) {
            const std::size_t end = std::min(text.find('\n', at), text.size());
            Line line{text.substr(at, end - at), "", {}};
            anyRow = tables.rowOf(line.text, line.row, line.arguments) || anyRow;
            lines.push_back(std::move(line));
            at = end + 1;
        }
        if (!anyRow) return "";
        for (const auto& [language, texts] : tables.languages) {
            std::string other;
            for (const Line& line : lines) {
                const std::string written = line.row.empty() ? "" : tables.rowIn(line.row, language, line.arguments);
                other += (&line == &lines.front() ? "" : "\n") + (written.empty() ? line.text : written);
            }
            if (other == text) continue;
            const std::string strays = straysWith(field, other);
            if (!strays.empty())
                return "the text \"" + other + "\", as language " + std::to_string(language) + " writes \"" + text +
                       "\", would leave its field: " + strays + " pixels,";
        }
        return "";
    }

    /// Why another name in place of the one the field shows would leave it; empty when every one keeps inside.
    static std::string otherNames(const qbswf::edit_text_character& field, const std::string& text) {
        for (const auto& [table, names] : Tables::sample().namesOfTable) {
            // The longest name that the text holds is the one it shows ("Potion" stands in "Potion x3").
            const std::string* shown = nullptr;
            for (const std::string& name : names)
                if (text.find(name) != std::string::npos && !Tables::sample().tableTexts.count(name) &&
                    (!shown || name.size() > shown->size()))
                    shown = &name;
            if (!shown) continue;
            const std::size_t at = text.find(*shown);
            for (const std::string& name : names) {
                const std::string other = text.substr(0, at) + name + text.substr(at + shown->size());
                const std::string strays = straysWith(field, other);
                if (!strays.empty())
                    return "the text \"" + other + "\", with \"" + name + "\" of " + table + " in place of \"" +
                           *shown + "\", would leave its field: " + strays + " pixels,";
            }
        }
        return "";
    }

    /// The texts tried, without their numbers, by the definition of the field that showed them.
    std::set<std::pair<const void*, std::string>> m_tried;
};

}  // namespace

std::unique_ptr<PlayRule> textsKeepInsideTheirFields() {
    return std::make_unique<TextsKeepInsideTheirFields>();
}

std::unique_ptr<PlayRule> slotsShowTheirFiles() {
    return std::make_unique<SlotsShowTheirFiles>();
}

std::unique_ptr<PlayRule> textsOfTheLanguage() {
    return std::make_unique<TextsOfTheLanguage>();
}

std::string whyNotOfTheLanguage(const std::string& text, int language) {
    return judged(text, language, false);
}

std::unique_ptr<PlayRule> marksKeepTheirWord() {
    return std::make_unique<MarksKeepTheirWord>();
}

std::unique_ptr<PlayRule> textsAskedForAreWritten() {
    return std::make_unique<TextsAskedForAreWritten>();
}

std::unique_ptr<PlayRule> argumentsFilled() {
    return std::make_unique<ArgumentsFilled>();
}

}  // namespace support::rules

namespace support {

void takeAsTableTexts(std::initializer_list<std::string_view> texts) {
    for (const std::string_view text : texts) rules::testsTexts().emplace(text);
    for (const std::string_view text : texts)
        for (const std::string& word : rules::wordsOf(std::string(text)))
            rules::testsWords().insert(rules::lowered(word));
}

}  // namespace support
