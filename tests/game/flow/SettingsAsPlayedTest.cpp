#include "MenusAsPlayed.h"
#include "ScriptedPlay.h"

#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/data/TextNumbers.h"
#include "game/flow/CTutorialManager.h"
#include "game/items/CInventory.h"
#include "game/menus/IMenuBase.h"
#include "game/menus/field/UI_Overlays.h"
#include "game/menus/title/UI_MainMenu.h"
#include "game/race/CZedireRaceManager.h"
#include "game/sound/KiruSoundManager.h"
#include "qbswf/timeline/root.h"
#include "support/PlayRules.h"
#include "support/Png.h"

#include <cmath>
#include <functional>
#include <sstream>

// Every setting that the Settings page offers, changed at each place where the game lets the player change it: the
// title, the in-game menu over the field and the in-game menu over a paused battle. Whatever the setting governs
// follows it as soon as the page is left, wherever the player goes back to; none waits for the next level or battle.

namespace {

using namespace menus_played;

/// Where the player opens the Settings page from, and what he goes back to once it is left.
enum class From { Title, Field, Battle, Race };

const char* nameOf(From from) {
    switch (from) {
    case From::Title: return "the title";
    case From::Field: return "the in-game menu over the field";
    case From::Battle: return "the in-game menu over a paused battle";
    case From::Race: return "the in-game menu over a paused race";
    }
    return "";
}

/// A party of two on the plain, its tutorials done; in battle against its goblins when `from` is the battle, racing
/// when it is the race.
bool toThePlace(RunningGame& game, Hands& hands, From from) {
    if (from == From::Title) return game.toTitle();
    if (!scripted::intoLevel(game, hands, "plain1")) return false;
    CTutorialManager::GetInstance()->SetAllDone();
    scripted::runScript("VQ.AddPartyMember('dudod', 'dudod', 1)");
    game.runFrames(10);
    if (from == From::Field) return hands.settle();
    if (from == From::Battle) return scripted::intoBattle(game, hands) != nullptr;
    if (!hands.settle() || !hands.askForARace() || !hands.tap(MENU_GET_ITEM, "yesNo.btn_yes")) return false;
    CZedireRaceManager& races = *CZedireRaceManager::GetInstance();
    return game.stepUntil([&] { return races.race.curState == RACE_RACING; }, 900);
}

/// Opens the Settings page as the player does from that place.
bool openSettings(RunningGame& game, Hands& hands, From from) {
    if (from == From::Title) {
        if (!hands.tap(MENU_MAIN_MENU, "btn_options")) return false;
    } else {
        // The field's menu key, the battle's Pause button, the race's BACK.
        if (from == From::Field)
            game.menu();
        else if (from == From::Race)
            game.back();
        else if (!hands.tapShown("cmd4"))
            return false;
        if (!game.stepUntil([] { return menus().Get_InGameMenu()->isOpen(); }, 60)) return false;
        game.runFrames(MenuMgr::kCloseFrames + 3);
        if (!hands.tap(MENU_IN_GAME_MENU, "btn_settings")) return false;
    }
    return game.stepUntil([] { return menus().getOption()->isOpen(); }, 60);
}

/// Leaves the Settings page by its Back, and the in-game menu by its own, back to the place it was opened over.
bool leaveSettings(RunningGame& game, Hands& hands, From from) {
    if (!hands.tap(MENU_OPTION, "btn_back") || !game.stepUntil([] { return !menus().getOption()->isOpen(); }, 60))
        return false;
    if (from != From::Title) {
        if (!hands.tap(MENU_IN_GAME_MENU, "btn_back") ||
            !game.stepUntil([] { return !menus().Get_InGameMenu()->isOpen(); }, 60))
            return false;
    }
    game.runFrames(MenuMgr::kCloseFrames + 3);
    return true;
}

std::string variable(IMenuBase& screen, const char* path) {
    return std::string(screen.GetRoot()->get_variable(path).c_str());
}

/// Where a clip stands across its movie, in the movie's pixels, as its script's `_x` reads it.
double clipX(IMenuBase& screen, const std::string& path) {
    const std::string x = variable(screen, (path + "._x").c_str());
    return x.empty() ? std::nan("") : std::stod(x);
}

bool clipVisible(IMenuBase& screen, const char* path) {
    const qbswf::character* clip = screen.Find(path);
    return clip && clip->get_visible();
}

/// What lags behind the settings at the place the player went back to, one line each; empty when all follow.
std::string whatLags(From from) {
    const GameOption& option = *GameOption::GetInstance();
    std::ostringstream lag;
    const auto expect = [&](bool holds, const std::string& what) {
        if (!holds) lag << what << "\n";
    };
    // The values the game plays by.
    const auto& applied = state().options();
    expect(applied.voice == (option.getVoiceEnable() != 0), "the voices");
    expect(applied.fullPartyControl == (option.getFullPartyControl() != 0), "the whole party's orders");
    expect(applied.battleSpeed == (static_cast<float>(option.getBattleSpeed()) + 5) / 13, "the battle's speed");
    expect(applied.joystickSensitivity == static_cast<float>(option.getJoystickSens()) * 0.5f, "the stick's reach");
    // The sound's volumes: a tenth of the option's steps, the music at two fifths of it.
    if (KiruSoundManager* sound = KiruSoundManager::instance()) {
        const float effects = static_cast<float>(option.getFXVolume()) * 10;
        for (int group : {2, 3, 4})
            expect(std::abs(sound->GetSoundVolume(group) - effects) < 1e-3f,
                   "the effects' volume of group " + std::to_string(group) + ": " +
                       std::to_string(sound->GetSoundVolume(group)) + " for " + std::to_string(effects));
        const float music = static_cast<float>(option.getMusicVolume()) * 10 * 0.4f;
        expect(std::abs(sound->GetSoundVolume(1) - music) < 1e-3f,
               "the music's volume: " + std::to_string(sound->GetSoundVolume(1)) + " for " + std::to_string(music));
    }
    const bool right = option.getCustomizeJoystic() != 0;
    if (from == From::Field) {
        // The stick on the side chosen, the hand button on the other.
        IMenuBase& stick = *menus().getScreen(MENU_JOYSTICK);
        IMenuBase& hud = *menus().getScreen(MENU_GET_ITEM);
        expect(clipVisible(stick, "pad"), "the stick is drawn");
        const double stickX = clipX(stick, "pad");
        const double wantedStick = std::stod(variable(stick, right ? "rightX" : "leftX"));
        expect(stickX == wantedStick,
               "the stick stands at " + std::to_string(stickX) + ", not at " + std::to_string(wantedStick));
        const double handX = clipX(hud, "btn_action");
        const double wantedHand = std::stod(variable(hud, right ? "actionLeft" : "actionRight"));
        expect(handX == wantedHand, "the hand button stands at " + std::to_string(handX) + ", not at " +
                                        std::to_string(wantedHand) + ", the stick's side being " +
                                        (right ? "the right" : "the left"));
    }
    if (from == From::Battle) {
        IMenuBase& hud = *menus().getScreen(MENU_BATTLE);
        const std::string attack = gameText(text_ids::kBattleCommands.first);
        expect(variable(hud, "cmd0.caption") == attack,
               "the battle's Attack reads \"" + variable(hud, "cmd0.caption") + "\", not \"" + attack + "\"");
    }
    return lag.str();
}

class SettingsAsPlayed : public ::testing::TestWithParam<From> {};

// Each button of the page that changes a setting is tapped once (the music and the effects a step up, the voices,
// the whole party's orders and the stick's side turned over, the next language); once the page is left, what each
// governs follows. The rules of every play hold on every frame meanwhile, that of the language's texts among them.
TEST_P(SettingsAsPlayed, WhatEachSettingGovernsFollowsItAsSoonAsThePageIsLeft) {
    const From from = GetParam();
    SCOPED_TRACE(nameOf(from));
    RunningGame game{RunningGame::Settings{.width = 854}};
    Hands hands{game};
    ASSERT_TRUE(toThePlace(game, hands, from));
    ASSERT_EQ(whatLags(from), "") << "before the settings are changed";

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(openSettings(game, hands, from));
        game.runFrames(MenuMgr::kCloseFrames + 3);
        // The settings are the page's own buttons, as it draws them, but its Back.
        std::vector<std::string> buttons;
        for (const support::ShownElement& element : support::shownElements({MENU_OPTION}))
            if (element.button && element.path != "btn_back") buttons.push_back(element.path);
        ASSERT_GE(buttons.size(), 6u) << joined(textsOn(MENU_OPTION));
        for (const std::string& button : buttons) {
            ASSERT_TRUE(hands.tap(MENU_OPTION, button.c_str())) << button;
            game.runFrames(2);
        }
        ASSERT_TRUE(leaveSettings(game, hands, from));
        EXPECT_EQ(GameOption::GetInstance()->getLanguage(), round == 0 ? 1 : 0) << "the next language took";
        EXPECT_EQ(whatLags(from), "");
        if (from == From::Battle) {
            // The whole party's orders, now on, now off: the Change button shows with them alone.
            EXPECT_EQ(clipVisible(*menus().getScreen(MENU_BATTLE), "cmd5"), round == 0) << "the Change button";
            ASSERT_EQ(state().battle()->GetGameState(), GS_PLAY);
            // The hero's skills, listed in the language now chosen, under the rule of the language's texts.
            ASSERT_TRUE(hands.tapShown("cmd1"));
            game.runFrames(3);
            EXPECT_TRUE(clipVisible(*menus().getScreen(MENU_BATTLE), "pick0")) << "the Skill list opened";
        }
        support::keepPicture(
            ("settings-" + std::to_string(static_cast<int>(from)) + "-" + std::to_string(round)).c_str(),
            game.picture());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPlace, SettingsAsPlayed,
                         ::testing::Values(From::Title, From::Field, From::Battle, From::Race),
                         [](const ::testing::TestParamInfo<From>& info) -> std::string {
                             switch (info.param) {
                             case From::Title: return "title";
                             case From::Field: return "field";
                             case From::Battle: return "battle";
                             case From::Race: return "race";
                             }
                             return "";
                         });

// The language changed at every moment of a screen's time on the screen: the town's banner from its first frame to
// its last, and the title from the first frame of its fade in. Whatever it is doing then, the screen says the new
// language's words from then on, as the rule of the language's texts reads every frame; both ways, English to French
// and back.
TEST(SettingsAtEveryMoment, TheBannerShowingWhenTheLanguageChangesSpeaksTheNewOne) {
    RunningGame game{RunningGame::Settings{.width = 854}};
    Hands hands{game};
    ASSERT_TRUE(toThePlace(game, hands, From::Field));
    auto& banner = dynamic_cast<UI_MapTitle&>(*menus().getScreen(MENU_MAP_TITLE));
    constexpr std::int64_t kTownsName = 2278;
    constexpr int kBannerFrames = 95;
    for (int moment = 0; moment < kBannerFrames; moment += 2) {
        SCOPED_TRACE("the banner's frame " + std::to_string(moment));
        banner.showMapTitle(kTownsName);
        game.runFrames(moment);
        const int language = 1 - GameOption::GetInstance()->getLanguage();
        menus().SetLocalization(language, false);
        game.runFrames(2);
        if (clipVisible(banner, "banner")) {
            EXPECT_EQ(variable(banner, "banner.title"), gameText(kTownsName)) << "in language " << language;
        }
        game.runFrames(kBannerFrames - moment);
    }
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

TEST(SettingsAtEveryMoment, TheTitleFadingInWhenTheLanguageChangesSpeaksTheNewOne) {
    RunningGame game{RunningGame::Settings{.width = 854}};
    ASSERT_TRUE(game.toTitle());
    UI_MainMenu& title = *menus().Get_MainMenu();
    for (int moment = 0; moment < MenuMgr::kCloseFrames + 3; ++moment) {
        SCOPED_TRACE("the title's frame " + std::to_string(moment));
        menus().setUIProcessEnable(MENU_MAIN_MENU, false);
        game.runFrames(MenuMgr::kCloseFrames + 3);
        title.init();
        game.runFrames(moment);
        menus().SetLocalization(1 - GameOption::GetInstance()->getLanguage(), false);
        game.runFrames(MenuMgr::kCloseFrames + 3);
    }
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

// The language changed over a paused battle names its foes in the new language to its end: the victory listed
// "Vaincus: Goblin" where the target buttons had been saying "Gobelin" since the page was left.
TEST(SettingsInBattle, AVictoryAfterTheLanguageWasChangedInTheBattleNamesTheDefeatedInIt) {
    RunningGame game{RunningGame::Settings{.width = 854}};
    Hands hands{game};
    ASSERT_TRUE(toThePlace(game, hands, From::Battle));
    const CCharacterLogic* goblin = scripted::combatant(2);
    ASSERT_NE(goblin, nullptr);
    const std::string english = goblin->Info().m_strDisplayName;
    ASSERT_TRUE(openSettings(game, hands, From::Battle));
    game.runFrames(MenuMgr::kCloseFrames + 3);
    ASSERT_TRUE(hands.tap(MENU_OPTION, "btn_language"));
    game.runFrames(2);
    ASSERT_TRUE(leaveSettings(game, hands, From::Battle));
    ASSERT_EQ(GameOption::GetInstance()->getLanguage(), 1) << "French";
    const std::string french = CCharacterManager::GetInstance()->DisplayNames().at(goblin->Info().m_nCharID);
    ASSERT_NE(french, english);

    CBattleManager& battle = *state().battle();
    ASSERT_TRUE(
        hands.attackUntil([&] { return battle.GetGameState() == GS_RESULT || battle.GetGameState() == GS_END; }));
    ASSERT_EQ(battle.GetBattleResult(), 0) << "won";
    game.runFrames(20);
    const std::string defeated = variable(*menus().getScreen(MENU_BATTLE_RESULT), "line6.text");
    EXPECT_NE(defeated.find(french), std::string::npos) << defeated;
    EXPECT_EQ(defeated.find(english), std::string::npos) << defeated;
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

// What the battle's action line says when the battle is paused stays there while it is, the pause holding its count:
// a skill's name, which shows for a second and a half, and the battle's message of a refused order, for three. The
// language changed over the paused battle left "Attack" standing over a French battle once it went on. The name
// leaves with the old language and the next is said in the new; the message stays its time, in the new words.
TEST(SettingsInBattle, TheNameOfASkillShownWhenTheBattleWasPausedLeavesWithTheOldLanguage) {
    const struct {
        const char* line;
        bool emptyBag;         ///< Item tapped with nothing in the bag to use in battle, else Attack
        std::int64_t message;  ///< the table's text that says it again in French; none for a name that leaves
    } cases[] = {{"a skill's name", false, -1}, {"the message of a refused order", true, text_ids::kNoBattleItems}};
    for (const auto& [line, emptyBag, message] : cases) {
        SCOPED_TRACE(line);
        RunningGame game{RunningGame::Settings{.width = 854}};
        Hands hands{game};
        ASSERT_TRUE(toThePlace(game, hands, From::Battle));
        IMenuBase& hud = *menus().getScreen(MENU_BATTLE);
        std::string said;
        if (emptyBag) {
            CInventory::GetInstance()->Clear_All();
            CCharacterManager& fighters = *CCharacterManager::GetInstance();
            ASSERT_TRUE(hands.heroIdle(*scripted::combatant(fighters.ControlIndex())));
            ASSERT_TRUE(hands.tapShown("cmd2"));
            game.runFrames(2);
            said = variable(hud, "action.text");
            ASSERT_EQ(said, gameText(message));
        } else {
            ASSERT_TRUE(hands.attackUntil([&] {
                said = variable(hud, "action.text");
                return !said.empty();
            })) << "a skill's name shows";
        }
        ASSERT_EQ(GameOption::GetInstance()->getLanguage(), 0);
        ASSERT_TRUE(openSettings(game, hands, From::Battle));
        game.runFrames(MenuMgr::kCloseFrames + 3);
        ASSERT_TRUE(hands.tap(MENU_OPTION, "btn_language"));
        game.runFrames(2);
        ASSERT_TRUE(leaveSettings(game, hands, From::Battle));
        ASSERT_EQ(GameOption::GetInstance()->getLanguage(), 1) << "French";
        const std::string now = variable(hud, "action.text");
        EXPECT_NE(now, said) << "the English line still stands over the French battle";
        if (message >= 0) {
            EXPECT_EQ(now, gameText(message)) << "the message stays its time";
        }
        EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
    }
}

}  // namespace
