#include "ScriptedPlay.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/data/GameState.h"
#include "game/flow/GameSetUp.h"
#include "game/menus/GameOption.h"
#include "game/menus/IMenuBase.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/title/UI_Option.h"
#include "game/sound/KiruSoundManager.h"
#include "platform/Files.h"
#include "qbswf/timeline/character.h"
#include "qbswf/timeline/root.h"
#include "support/Hands.h"
#include "support/RunningGame.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

// Option files as a player's phone may hold them, each value at the edges of what its screen offers and beyond, each
// loaded by a game that then shows its option screen and fights a battle: what the screen shows is what the game
// applies, and the battle turns.

namespace {

using scripted::combatant;
using support::Hands;
using support::menus;
using support::RunningGame;
using support::state;

constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kHighest = std::numeric_limits<std::int32_t>::max();
/// The bytes of a float NaN, read as the file's signed integers.
constexpr std::int32_t kNaNBytes = 0x7fc00000;
constexpr std::int32_t kNegativeNaNBytes = static_cast<std::int32_t>(0xffc00000u);

/// The nine values in file order: the range that the option screen offers for each, and the defaults.
struct Setting {
    const char* name;
    std::int32_t low, high;
};
constexpr std::array<Setting, 9> kSettings = {{{"music", 0, 10},
                                               {"effects", 0, 10},
                                               {"voice", 0, 1},
                                               {"party control", 0, 1},
                                               {"game tips", 0, 1},
                                               {"battle speed", 0, 8},
                                               {"joystick sensitivity", 1, 4},
                                               {"language", 0, 8},
                                               {"joystick side", 0, 1}}};
constexpr std::array<std::int32_t, 9> kDefaults = {3, 3, 1, 0, 0, 3, 2, 0, 0};

std::vector<std::byte> optionFile(const std::array<std::int32_t, 9>& values) {
    std::vector<std::byte> bytes;
    const auto put = [&](std::uint32_t word) {
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::byte>(word >> shift));
    };
    put(GameOption::kVersion);
    for (std::int32_t value : values) put(static_cast<std::uint32_t>(value));
    return bytes;
}

/// The languages that the sample's data has texts of its own for, English and French: the only ones offered.
constexpr std::int32_t kSampleLanguages[] = {0, 1};

/// What the game should make of a stored value: the nearest in range; for a switch, on for anything but 0; a language
/// that the game lacks, or that the data has no texts for, keeps the one in force.
std::int32_t expectedHeld(std::size_t index, std::int32_t stored) {
    const Setting& setting = kSettings[index];
    if (setting.high == 1) return stored != 0 ? 1 : 0;
    if (index == 7) return std::ranges::count(kSampleLanguages, stored) ? stored : kDefaults[index];
    return std::clamp(stored, setting.low, setting.high);
}

std::string shown(const char* variable) {
    return std::string(menus().getOption()->GetRoot()->get_variable(variable).c_str());
}

/// One stored value, or every value at its lowest or highest in range.
struct Case {
    enum Kind { One, AllLow, AllHigh } kind;
    std::size_t index;
    std::int32_t stored;

    std::array<std::int32_t, 9> file() const {
        std::array<std::int32_t, 9> values = kDefaults;
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (kind == AllLow) values[i] = kSettings[i].low;
            if (kind == AllHigh) values[i] = kSettings[i].high;
        }
        if (kind == One) values[index] = stored;
        return values;
    }
};

void PrintTo(const Case& c, std::ostream* out) {
    if (c.kind == Case::AllLow) *out << "every value at its lowest";
    if (c.kind == Case::AllHigh) *out << "every value at its highest";
    if (c.kind == Case::One) *out << kSettings[c.index].name << " stored as " << c.stored;
}

std::vector<Case> cases() {
    std::vector<Case> list = {{Case::AllLow, 0, 0}, {Case::AllHigh, 0, 0}};
    for (std::size_t index = 0; index < kSettings.size(); ++index) {
        const Setting& s = kSettings[index];
        for (std::int32_t stored : {kLowest, s.low - 1, s.high + 1, kHighest, kNaNBytes})
            list.push_back({Case::One, index, stored});
    }
    // The value that stopped every gauge, and one beyond it; a NaN's bytes with the sign bit set.
    list.push_back({Case::One, 5, -5});
    list.push_back({Case::One, 5, -6});
    list.push_back({Case::One, 5, kNegativeNaNBytes});
    return list;
}

class OptionFiles : public ::testing::TestWithParam<Case> {};

TEST_P(OptionFiles, AreHeldToWhatTheScreenShowsAndTheBattleStillTurns) {
    const Case c = GetParam();
    const std::array<std::int32_t, 9> values = c.file();
    support::TempFolder saves;
    ASSERT_TRUE(platform::replaceFile(saves.path() / GameOption::kFileName, optionFile(values)));
    RunningGame::Settings settings;
    settings.saveFolder = saves.path();
    RunningGame game(settings);
    Hands hands(game);

    // The title's options show the values in force.
    ASSERT_TRUE(game.toTitle());
    game.frame();
    ASSERT_TRUE(game.tapCharacter(MENU_MAIN_MENU, "btn_options"));
    game.runFrames(2);
    ASSERT_TRUE(menus().getOption()->isOpen());
    const GameOption& option = *GameOption::GetInstance();
    const std::array<std::int32_t, 9> held = {
        option.getMusicVolume(),      option.getFXVolume(),      option.getVoiceEnable(),
        option.getFullPartyControl(), option.getGameTipEnable(), option.getBattleSpeed(),
        option.getJoystickSens(),     option.getLanguage(),      option.getCustomizeJoystic()};
    for (std::size_t index = 0; index < held.size(); ++index)
        EXPECT_EQ(held[index], expectedHeld(index, values[index])) << kSettings[index].name;
    const char* const variables[] = {"music", "effects", "voice", "party", "language", "stick"};
    const std::int32_t heldShown[] = {held[0], held[1], held[2], held[3], held[7], held[8]};
    for (std::size_t i = 0; i < std::size(variables); ++i)
        EXPECT_EQ(shown(variables[i]), std::to_string(heldShown[i])) << variables[i];

    // What the game applies is what the screen shows: the effects' gains, the voices, the party control, the gauges'
    // factor and the stick's sensitivity.
    KiruSoundManager& sound = *KiruSoundManager::instance();
    for (int group : {2, 3, 4}) EXPECT_FLOAT_EQ(sound.GetSoundVolume(group), held[1] * 10.0f) << group;
    EXPECT_EQ(state().options().voice, held[2] != 0);
    EXPECT_EQ(state().options().fullPartyControl, held[3] != 0);
    EXPECT_FLOAT_EQ(state().options().battleSpeed, (held[5] + 5.0f) / 13.0f);
    EXPECT_FLOAT_EQ(state().options().joystickSensitivity, held[6] * 0.5f);
    ASSERT_TRUE(game.tapCharacter(MENU_OPTION, "btn_back"));
    game.frame();

    // A battle in which the hero strikes the goblin and the goblin strikes back.
    state().setUp().levelName("plain1");
    state().Set_Child_State(GAME_LEVEL_LOADING);
    game.frame();
    ASSERT_TRUE(hands.enterLevel("plain1"));
    game.runFrames(30);
    ASSERT_NE(scripted::intoBattle(game, hands), nullptr);
    CCharacterLogic* hero = combatant(0);
    CCharacterLogic* goblin = combatant(1);
    ASSERT_TRUE(hero && goblin);
    const float heroHP = hero->Info().m_Stat.hp;
    const float goblinHP = goblin->Info().m_Stat.hp;
    const bool turned = hands.attackUntil(
        [&] {
            return game.state() != GAME_BATTLE ||
                   (hero->Info().m_Stat.hp < heroHP && goblin->Info().m_Stat.hp < goblinHP);
        },
        60 * 60);
    EXPECT_TRUE(turned) << "hero " << hero->Info().m_Stat.hp << " of " << heroHP << ", goblin "
                        << goblin->Info().m_Stat.hp << " of " << goblinHP;
}

INSTANTIATE_TEST_SUITE_P(EveryValueAtItsEdges, OptionFiles, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) -> std::string {
                             if (info.param.kind == Case::AllLow) return "every_value_at_its_lowest";
                             if (info.param.kind == Case::AllHigh) return "every_value_at_its_highest";
                             std::string name = kSettings[info.param.index].name;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             const std::int32_t v = info.param.stored;
                             return name + "_" +
                                    (v < 0 ? "minus" + std::to_string(-static_cast<std::int64_t>(v))
                                           : std::to_string(v));
                         });

}  // namespace
