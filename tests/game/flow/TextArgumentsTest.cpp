#include "MenusAsPlayed.h"

#include "game/data/FormatText.h"

#include <map>
#include <regex>
#include <string>
#include <vector>

// The table texts that the game fills with names and numbers, in every language that the settings offer: each takes
// the arguments that the English text takes, in its order, and shows each of them once.

namespace {

using namespace menus_played;

/// The argument marks of a text, in order: "%s %d" gives "sd".
std::string marksOf(const std::string& text) {
    static const std::regex mark("%([sdiuf])");
    std::string marks;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), mark); it != std::sregex_iterator(); ++it)
        marks += (*it)[1].str();
    return marks;
}

std::size_t timesIn(const std::string& text, const std::string& piece) {
    std::size_t times = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++times;
    return times;
}

// Every text of the table that takes arguments, filled as the game fills it: with a hero's and an item's names as
// the language's tables word them, and with numbers no text holds of itself.
TEST(TextArguments, EveryTableTextWithArgumentsTakesTheEnglishArgumentsInEachLanguageAndShowsEachOnce) {
    std::map<std::int64_t, std::string> english;
    std::vector<int> offered;
    {
        RunningGame probe;
        ASSERT_TRUE(probe.toTitle());
        for (int language = 0; language < GameOption::kLanguageCount; ++language)
            if (MenuMgr::offersLanguage(language)) offered.push_back(language);
    }
    ASSERT_EQ(offered.front(), 0) << "English, whose texts say what each takes";
    for (const int language : offered) {
        SCOPED_TRACE("language " + std::to_string(language));
        RunningGame game{RunningGame::Settings{.language = language}};
        ASSERT_TRUE(game.toTitle());
        ASSERT_EQ(GameOption::GetInstance()->getLanguage(), language);
        const CTextManager& texts = *CTextManager::GetInstance();
        // The names as the game would give them: the first hero's, the harbour's blade.
        const std::string hero = CCharacterManager::GetInstance()->CharacterInfo().at("vuvodud").m_strDisplayName;
        const std::string item = CItemManager::GetInstance()->GetItemUIName(12002);
        ASSERT_FALSE(hero.empty());
        ASSERT_FALSE(item.empty());
        int filled = 0;
        for (std::int64_t id = 0; id < static_cast<std::int64_t>(texts.size()); ++id) {
            const std::string text = texts.GetStr(id);
            const std::string marks = marksOf(text);
            if (language == 0 && !marks.empty()) english[id] = marks;
            const auto asked = english.find(id);
            if (asked == english.end()) {
                EXPECT_EQ(marks, "") << "text " << id << " takes arguments that the English one does not: " << text;
                continue;
            }
            EXPECT_EQ(marks, asked->second) << "text " << id << ": " << text;
            // The names in turn, and numbers that no text holds: each must show once.
            std::vector<std::string> shown;
            std::vector<TextArgument> arguments;
            for (std::size_t i = 0; i < asked->second.size(); ++i)
                shown.push_back(asked->second[i] == 's' ? (i % 2 == 0 ? hero : item) : std::to_string(7391 + i));
            for (std::size_t i = 0; i < shown.size(); ++i) {
                if (asked->second[i] == 's')
                    arguments.emplace_back(shown[i]);
                else
                    arguments.emplace_back(7391 + static_cast<int>(i));
            }
            const std::string result = formatText(text, arguments);
            EXPECT_EQ(marksOf(result), "") << "text " << id << " leaves an argument unfilled: " << result;
            for (const std::string& piece : shown)
                EXPECT_EQ(timesIn(result, piece), 1u) << "text " << id << " shows \"" << piece << "\": " << result;
            ++filled;
        }
        EXPECT_EQ(filled, static_cast<int>(english.size())) << "every text with arguments is in the table";
    }
    EXPECT_GE(offered.size(), 2u) << "the sample speaks a second language";
    EXPECT_GE(english.size(), 10u) << "the texts that the game fills";
}

}  // namespace
