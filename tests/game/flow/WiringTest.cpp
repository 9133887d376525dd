#include "ScriptedPlay.h"
#include "game/app/Application.h"
#include "game/app/HostBridge.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/camera/CBoundCamera.h"
#include "game/characters/CCharNPC.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/CTextManager.h"
#include "game/data/GameState.h"
#include "game/data/MenuEvent.h"
#include "game/data/TextNumbers.h"
#include "game/flow/CTutorialManager.h"
#include "game/flow/GameSetUp.h"
#include "game/menus/GameOption.h"
#include "game/menus/IMenuBase.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/battle/UI_Battle.h"
#include "game/menus/field/UI_Cheat.h"
#include "game/menus/field/UI_Joystick.h"
#include "game/menus/party/UI_InGameMenu.h"
#include "game/menus/title/UI_Option.h"
#include "game/script/CScriptManager.h"
#include "game/sound/KiruSoundManager.h"
#include "game/world/CBaseObjectIndex.h"
#include "game/world/CMapObject.h"
#include "kelvor/io/IReadFile.h"
#include "kelvor/scene/ISceneNode.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CGlobalMaterialParameterManager.h"
#include "kelvor/video/texture/CTextureManager.h"
#include "kelvor/video/texture/ITexture.h"
#include "qbswf/timeline/character.h"
#include "support/Hands.h"
#include "support/PlayRules.h"
#include "support/RunningGame.h"
#include "support/ScreenLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <list>
#include <set>
#include <string>
#include <vector>

// Values that a player, a script or the host sets, followed through the running game to the place where they act:
// the sound's gains, the option file, the gauges, the combatants' turns and the textures' upload format.

namespace {

using scripted::combatant;
using scripted::runScript;
using support::Hands;
using support::menus;
using support::RunningGame;
using support::state;

/// The option file's nine values, as the file lays them out after its version word.
std::vector<std::int32_t> optionFile() {
    std::ifstream file(GameOption::filePath(), std::ios::binary);
    std::vector<std::int32_t> values(10, -999);
    for (std::int32_t& value : values) {
        unsigned char bytes[4] = {};
        file.read(reinterpret_cast<char*>(bytes), 4);
        value = static_cast<std::int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
                                          static_cast<unsigned>(bytes[3]) << 24);
    }
    return {values.begin() + 1, values.end()};
}

/// The option screen's command as its movie sends it, for the settings that the sample's movie has no button for.
void sendOption(const char* command, const char* argument) {
    menus().getOption()->OnFSCommand(command, argument);
}

/// The title's options, opened as the player opens them.
bool openOptions(RunningGame& game) {
    if (!game.toTitle(3)) return false;
    game.frame();
    if (!game.tapCharacter(MENU_MAIN_MENU, "btn_options")) return false;
    game.frame();
    return menus().getOption()->isOpen();
}

/// Volumes, voices, party control, battle speed, the joystick and the language, each set on the option screen,
/// reach the sound's groups, the game state's values and the option file; a command without a number changes
/// nothing.
TEST(Wiring, TheOptionScreensSettingsReachTheSoundTheGameStateAndTheOptionFile) {
    RunningGame game;
    ASSERT_TRUE(openOptions(game));
    GameOption& option = *GameOption::GetInstance();
    KiruSoundManager& sound = *KiruSoundManager::instance();

    // The sample's movie steps a volume by one from what the screen's init gave it, and flips a switch.
    const int music = (option.getMusicVolume() + 1) % 6;
    ASSERT_TRUE(game.tapCharacter(MENU_OPTION, "btn_music"));
    const int effects = (option.getFXVolume() + 1) % 6;
    ASSERT_TRUE(game.tapCharacter(MENU_OPTION, "btn_effects"));
    const int voice = 1 - option.getVoiceEnable();
    ASSERT_TRUE(game.tapCharacter(MENU_OPTION, "btn_voice"));
    const int party = 1 - option.getFullPartyControl();
    ASSERT_TRUE(game.tapCharacter(MENU_OPTION, "btn_party"));
    const int side = 1 - option.getCustomizeJoystic();
    ASSERT_TRUE(game.tapCharacter(MENU_OPTION, "btn_stick"));
    sendOption("7", "0");
    sendOption("8", "4");
    game.runFrames(4);

    // Volumes run 0 to 10 as options, 0 to 100 as gains; the music plays at 0.4 of its volume, voices at 0.9 of the
    // effects'.
    EXPECT_FLOAT_EQ(sound.GetSoundVolume(1), music * 10.0f * 0.4f);
    for (int group : {2, 3, 4}) EXPECT_FLOAT_EQ(sound.GetSoundVolume(group), effects * 10.0f) << group;
    EXPECT_FLOAT_EQ(sound.GetSoundVolume(5), effects * 10.0f * 0.9f);
    EXPECT_EQ(state().options().voice, voice != 0);
    EXPECT_EQ(state().options().fullPartyControl, party != 0);
    EXPECT_FLOAT_EQ(state().options().battleSpeed, 5.0f / 13.0f);
    EXPECT_FLOAT_EQ(state().options().joystickSensitivity, 2.0f);
    EXPECT_EQ(option.getCustomizeJoystic(), side);

    // Commands whose argument is no number leave every setting as it was.
    for (const char* command : {"2", "3", "4", "5", "7", "8", "9", "10"}) {
        sendOption(command, "");
        sendOption(command, "fast");
        sendOption(command, "3x");
    }
    game.runFrames(4);
    EXPECT_EQ(option.getMusicVolume(), music);
    EXPECT_EQ(option.getFXVolume(), effects);
    EXPECT_EQ(option.getBattleSpeed(), 0);
    EXPECT_EQ(option.getJoystickSens(), 4);
    EXPECT_EQ(option.getCustomizeJoystic(), side);
    EXPECT_EQ(optionFile(), (std::vector<std::int32_t>{music, effects, voice, party, 0, 0, 4, 0, side}));

    // The language waits for the confirmation, then the texts are the new language's.
    const std::string english = CTextManager::GetInstance()->GetStr(text_ids::kMusicLabel);
    ASSERT_TRUE(game.tapCharacter(MENU_OPTION, "btn_language"));
    game.frame();
    EXPECT_EQ(CTextManager::GetInstance()->GetStr(text_ids::kMusicLabel), english);
    ASSERT_TRUE(game.tapCharacter(MENU_OPTION, "btn_back"));
    game.frame();
    EXPECT_EQ(option.getLanguage(), 1);
    EXPECT_EQ(std::string(CTextManager::GetInstance()->GetStr(text_ids::kMusicLabel)), "Musique");
    EXPECT_TRUE(game.takeUnhandledCommands().empty());
}

/// A goblin's gauge fill per second of battle, measured over frames in which it only fills.
float fillRate(RunningGame& game, CCharacterLogic& goblin) {
    const CBattleManager& battle = *state().battle();
    goblin.SetGauge(0);
    const float start = goblin.Info().m_fGauge;
    const std::uint32_t from = battle.PhaseTime();
    game.runFrames(20);
    return (goblin.Info().m_fGauge - start) / (static_cast<float>(battle.PhaseTime() - from) / 1000.0f);
}

/// The battle speed and the party control set on the option screen reach the gauges and the turns; the HUD's
/// toggle and its question both go to the game state's flag; a script's "SetBattleIdle" holds the automatic
/// combatants; a roaming monster walks at its record's pace.
TEST(Wiring, TheBattleActsOnTheOptionsTheHudAndTheScriptsAsTheGameStateHoldsThem) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(openOptions(game));
    sendOption("7", "0");
    if (GameOption::GetInstance()->getFullPartyControl() == 0) {
        ASSERT_TRUE(game.tapCharacter(MENU_OPTION, "btn_party"));
    }
    game.runFrames(2);
    ASSERT_TRUE(game.tapCharacter(MENU_OPTION, "btn_back"));
    game.frame();

    state().setUp().levelName("plain1");
    state().Set_Child_State(GAME_LEVEL_LOADING);
    game.frame();
    ASSERT_TRUE(hands.enterLevel("plain1"));
    // The plain's goblin roams at its battle record's move speed / 2.5.
    const auto* roaming = dynamic_cast<CCharNPC*>(CBaseObjectIndex::GetInstance()->FindByName("goblin_b"));
    ASSERT_NE(roaming, nullptr);
    const CCharacterInfo& record = CCharacterManager::GetInstance()->CharacterInfo().at("goblin");
    ASSERT_GE(record.m_fMoveSpeed, 0.1f);
    EXPECT_FLOAT_EQ(roaming->GetSpeed(), record.m_fMoveSpeed / 2.5f);
    EXPECT_FLOAT_EQ(roaming->GetBaseSpeed(), record.m_fRunAnimSpeed / 2.5f);

    game.runFrames(30);
    CTutorialManager::GetInstance()->SetAllDone();
    ASSERT_TRUE(hands.walkIntoMonster("goblin_b"));
    ASSERT_TRUE(game.stepUntilState(GAME_BATTLE, 120));
    CBattleManager& battle = *state().battle();
    ASSERT_TRUE(game.stepUntil([&] { return battle.GetGameState() == GS_PLAY; }, 900));
    CCharacterLogic& goblin = *combatant(1);
    ASSERT_EQ(goblin.Info().m_strName, "goblin");
    ASSERT_EQ(goblin.AIType(), AI_AUTO);

    // Battle speed 0: the gauges fill at (0 + 5) / 13 of their speed.
    ASSERT_TRUE(game.stepUntil([&] { return goblin.StateType() == CharState::Idle; }, 900));
    EXPECT_NEAR(fillRate(game, goblin), goblin.Info().m_fGaugeSpeed * 5.0f / 13.0f,
                goblin.Info().m_fGaugeSpeed * 1e-3f);

    // Party control: the option's value is what the battle and the HUD's question see; the HUD's toggle changes the
    // game state's flag, which both see at once.
    UI_Battle& hud = *menus().Get_UIBattle();
    EXPECT_TRUE(battle.FullPartyControl());
    EXPECT_EQ(hud.getFullPartyControlMode(), 1);
    hud.OnFSCommand("999", "");
    EXPECT_FALSE(state().options().fullPartyControl);
    EXPECT_FALSE(battle.FullPartyControl());
    EXPECT_EQ(hud.getFullPartyControlMode(), 0);
    hud.OnFSCommand("999", "");
    EXPECT_TRUE(state().options().fullPartyControl);

    // A script holds the automatic combatants: the goblin's full gauge brings it no turn until it is let go.
    runScript("TT.SetBattleIdle(1)");
    ASSERT_TRUE(
        game.stepUntil([&] { return goblin.StateType() == CharState::Idle && !goblin.Info().m_bActionQueued; }, 900));
    goblin.SetGauge(goblin.Info().m_fGaugeMax);
    bool asked = false;
    for (int frame = 0; frame < 180; ++frame) {
        game.frame();
        asked = asked || goblin.Info().m_bActionQueued || goblin.StateType() != CharState::Idle;
    }
    EXPECT_FALSE(asked) << "idle while the script holds it";
    runScript("TT.SetBattleIdle(0)");
    EXPECT_TRUE(
        game.stepUntil([&] { return goblin.Info().m_bActionQueued || goblin.StateType() != CharState::Idle; }, 30))
        << "its turn once let go";

    // A script freezes the battle: no gauge moves until it thaws it.
    const float heroGauge = combatant(0)->Info().m_fGauge;
    runScript("TT.SetBattleFreeze(1)");
    const float frozenAt = combatant(0)->Info().m_fGauge;
    game.runFrames(30);
    EXPECT_EQ(combatant(0)->Info().m_fGauge, frozenAt) << "from " << heroGauge;
    runScript("TT.SetBattleFreeze(0)");
    combatant(0)->SetGauge(0);
    game.runFrames(30);
    EXPECT_GT(combatant(0)->Info().m_fGauge, 0.0f);
}

/// A battle tutorial switches party control off in the running battle and gives it back when it ends.
TEST(Wiring, ABattleTutorialSwitchesPartyControlOffInTheRunningBattle) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(openOptions(game));
    if (GameOption::GetInstance()->getFullPartyControl() == 0) {
        ASSERT_TRUE(game.tapCharacter(MENU_OPTION, "btn_party"));
    }
    game.runFrames(2);
    ASSERT_TRUE(game.tapCharacter(MENU_OPTION, "btn_back"));
    game.frame();
    ASSERT_TRUE(state().options().fullPartyControl);

    state().setUp().levelName("plain1");
    state().Set_Child_State(GAME_LEVEL_LOADING);
    game.frame();
    ASSERT_TRUE(hands.enterLevel("plain1"));
    game.runFrames(30);
    // The tutorials as a new game's are: none seen yet.
    CTutorialManager& tutorials = *CTutorialManager::GetInstance();
    tutorials.InitTutorials();
    ASSERT_TRUE(hands.walkIntoMonster("goblin_b"));
    ASSERT_TRUE(game.stepUntilState(GAME_BATTLE, 120));
    CBattleManager& battle = *state().battle();
    ASSERT_TRUE(game.stepUntil([&] { return tutorials.IsActive() && tutorials.GetCurrent() == 1; }, 1800))
        << "the first battle's tutorial";
    EXPECT_FALSE(battle.FullPartyControl());
    EXPECT_EQ(menus().Get_UIBattle()->getFullPartyControlMode(), 0);
    ASSERT_TRUE(game.stepUntil(
        [&] {
            hands.readTutorial();
            return !tutorials.IsActive();
        },
        3600));
    EXPECT_TRUE(battle.FullPartyControl()) << "given back to the running battle";
}

/// Every way into a game runs the character set-up again, and each skill is listed once.
TEST(Wiring, EveryStartOfAGameListsEachSkillOnce) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(game.stepUntilState(GAME_SPLASH));
    const std::list<std::int32_t> atTitle = CCharacterManager::GetInstance()->CharacterInfo().at("vuvodud").m_listSkill;
    ASSERT_FALSE(atTitle.empty());
    EXPECT_EQ(std::set<std::int32_t>(atTitle.begin(), atTitle.end()).size(), atTitle.size());
    ASSERT_EQ(hands.startNewGame(), "");
    EXPECT_EQ(CCharacterManager::GetInstance()->CharacterInfo().at("vuvodud").m_listSkill, atTitle)
        << "after a new game";
    // A second way in, in the same process: a level chosen from the cheat screen's level select (its third place,
    // the town, which the sample has).
    ASSERT_TRUE(state().OnSelectLevel(static_cast<std::uint32_t>(MenuEventId::FirstLevelSelect) + 2));
    // Its place's party stands at a level of its own, and may know a skill more than at the title.
    const std::list<std::int32_t> selected =
        CCharacterManager::GetInstance()->CharacterInfo().at("vuvodud").m_listSkill;
    EXPECT_EQ(std::set<std::int32_t>(selected.begin(), selected.end()).size(), selected.size())
        << "after the level select";
    ASSERT_GE(selected.size(), atTitle.size());
    EXPECT_TRUE(std::equal(atTitle.begin(), atTitle.end(), selected.begin())) << "the title's skills come first";
}

/// A level's arrival shows the leader alone, before anything of the arrival sees the party; and the game's teardown
/// clears the level first.
TEST(Wiring, AnArrivalShowsOnlyTheLeaderAndTheTeardownClearsTheLevel) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(game.toTitle());
    ASSERT_NE(state().roster().AddPartyMember("vuvodud", "vuvodud", 1), nullptr);
    CPlayer* other = state().roster().AddPartyMember("zirid", "zirid", 1);
    ASSERT_NE(other, nullptr);
    state().party()->SetLeader("vuvodud", true);
    state().levelObjects().SetCharEnable(other, true);
    state().setUp().levelName("plain1");
    state().Set_Child_State(GAME_LEVEL_LOADING);
    game.frame();
    // Right after the arrival, while the loading screen waits for its button.
    ASSERT_TRUE(game.stepUntil([] { return state().loading().step == 10; }, 900));
    EXPECT_EQ(other->m_flags, 0u) << "the other member is disabled";
    EXPECT_FALSE(other->GetMeshNode() && other->GetMeshNode()->isVisible());
    CPlayer* leader = state().getLeader();
    ASSERT_NE(leader, nullptr);
    EXPECT_NE(leader->m_flags, 0u);
    ASSERT_TRUE(hands.enterLevel("plain1"));

    ASSERT_FALSE(state().characters().empty());
    state().Finalize();
    EXPECT_TRUE(state().characters().empty());
    EXPECT_EQ(state().naviArrow(), nullptr);
    EXPECT_FALSE(state().level().ready);
}

/// A DXT5 texture, as a file holds it: a DDS header and one 4 x 4 block.
std::string dxt5File() {
    const auto word = [](std::uint32_t value) {
        std::string bytes(4, '\0');
        for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
        return bytes;
    };
    std::string file = "DDS ";
    for (std::uint32_t value : {124u, 0x81007u, 4u, 4u, 16u, 0u, 0u}) file += word(value);
    file += std::string(44, '\0');
    file += word(32) + word(0x4) + "DXT5" + std::string(20, '\0');
    file += word(0x1000) + std::string(16, '\0');
    file += std::string("\xff\x00\x00\x00\x00\x00\x00\x00\x1f\x00\x1f\x00\x00\x00\x00\x00", 16);
    return file;
}

/// The manufacturer that the host reports decides whether DXT5 textures are uploaded compressed: the driver reads
/// the one flag that the start-up sets from it.
TEST(Wiring, ThePhonesManufacturerDecidesWhetherDxt5TexturesUploadCompressed) {
    struct Case {
        int manufacturer;
        bool compressed;
    };
    for (const Case& c : {Case{2, true}, Case{1, false}}) {
        RunningGame::Settings settings;
        settings.manufacturer = c.manufacturer;
        RunningGame game(settings);
        ASSERT_TRUE(game.stepUntilState(GAME_SPLASH));
        const std::string bytes = dxt5File();
        const auto file = kelvor::io::createMemoryReadFile(
            std::vector<std::byte>(reinterpret_cast<const std::byte*>(bytes.data()),
                                   reinterpret_cast<const std::byte*>(bytes.data() + bytes.size())),
            "block.dds");
        kelvor::video::CTextureManager& textures = *Application::running()->getTextureMgr();
        const auto texture = textures.getTexture(file.get(), "block");
        if (c.compressed) {
            ASSERT_NE(texture, nullptr) << c.manufacturer;
            EXPECT_EQ(texture->getPixelFormat(), kelvor::video::E_PIXEL_FORMAT::COMPRESSED_RGBA_S3TC_DXT5);
        } else {
            EXPECT_TRUE(!texture ||
                        texture->getPixelFormat() != kelvor::video::E_PIXEL_FORMAT::COMPRESSED_RGBA_S3TC_DXT5)
                << "falls back to a plain format, which the loader cannot decode into";
        }
    }
}

}  // namespace

namespace {

/// The phone's language that the host reports is the language of the texts while no option file chose one, and the
/// screen size it reports is the size that the driver draws to.
TEST(Wiring, TheHostsLanguageAndScreenSizeReachTheTextsAndTheDrawing) {
    RunningGame::Settings settings;
    settings.language = 1;
    settings.width = 640;
    settings.height = 400;
    RunningGame game(settings);
    ASSERT_TRUE(game.stepUntilState(GAME_SPLASH));
    EXPECT_STREQ(CTextManager::GetInstance()->GetStr(0), "Nouvelle partie");
    EXPECT_EQ(CCharacterManager::GetInstance()->MutableCharacterInfo()["goblin"].m_strDisplayName, "Gobelin");
    const kelvor::core::recti viewport = Application::running()->getDriver()->getViewport();
    EXPECT_EQ(viewport.getWidth(), 640);
    EXPECT_EQ(viewport.getHeight(), 400);
    EXPECT_EQ(game.picture().width, 640);
}

}  // namespace

namespace {

/// From the title into a running battle against the plain's goblin, every tutorial done and party control off, so
/// that both sides act on their own.
CBattleManager* intoBattle(RunningGame& game, Hands& hands) {
    if (!openOptions(game)) return nullptr;
    if (GameOption::GetInstance()->getFullPartyControl() != 0 && !game.tapCharacter(MENU_OPTION, "btn_party"))
        return nullptr;
    game.runFrames(2);
    if (!game.tapCharacter(MENU_OPTION, "btn_back")) return nullptr;
    game.frame();
    state().setUp().levelName("plain1");
    state().Set_Child_State(GAME_LEVEL_LOADING);
    game.frame();
    if (!hands.enterLevel("plain1")) return nullptr;
    game.runFrames(30);
    CTutorialManager::GetInstance()->SetAllDone();
    if (!hands.walkIntoMonster("goblin_b") || !game.stepUntilState(GAME_BATTLE, 120)) return nullptr;
    CBattleManager* battle = state().battle();
    if (!battle || !game.stepUntil([&] { return battle->GetGameState() == GS_PLAY; }, 900)) return nullptr;
    return battle;
}

/// Every combatant's HP added up.
float totalHp() {
    float total = 0;
    for (int slot = 0; slot < 6; ++slot) {
        if (const CCharacterLogic* fighter = combatant(slot)) total += fighter->Info().m_Stat.hp;
    }
    return total;
}

/// A level script that changes the fog while a battle runs: when a skill's fog opens again, the level's fog that
/// comes back is the one the script set, not the one the level had when the battle began.
TEST(Wiring, TheFogThatAScriptSetsDuringABattleIsTheFogThatComesBack) {
    RunningGame game;
    Hands hands(game);
    CBattleManager* battle = intoBattle(game, hands);
    ASSERT_NE(battle, nullptr);
    runScript("VQ.SetFogEnable(1) VQ.SetFogColor(10, 20, 30) VQ.SetFogDistance(700, 4000)");
    battle->EnableFog();
    game.runFrames(60);
    battle->DisableFog();
    ASSERT_TRUE(game.stepUntil([&] { return !battle->FogOpening(); }, 600));

    kelvor::video::IVideoDriver& driver = *Application::running()->getDriver();
    kelvor::video::CGlobalMaterialParameterManager& globals = *driver.getGlobalMaterialParameterManager();
    kelvor::video::SColor colour;
    ASSERT_TRUE(globals.getParameter(driver.getFogColorParameterId(), 0, colour));
    EXPECT_EQ(colour, kelvor::video::SColor(10, 20, 30, 255));
    kelvor::core::vector2df band;
    ASSERT_TRUE(globals.getParameter(driver.getFogStartEndParameterId(), 0, band));
    EXPECT_EQ(band, kelvor::core::vector2df(700, 4000));
}

/// "SetBattleCanEvade" 0 from a script makes every dodge a hit for the rest of that battle; 1 gives the dodges back.
/// The battle scripts' evade formula is made to dodge everything, so that whether a blow lands says which it is.
TEST(Wiring, AScriptDecidesWhetherDodgesCountInTheRunningBattle) {
    RunningGame game;
    Hands hands(game);
    CBattleManager* battle = intoBattle(game, hands);
    ASSERT_NE(battle, nullptr);
    runScript("function CalculateEvade() return 1 end");
    const auto hurtWithin = [&](int frames) {
        const float before = totalHp();
        for (int frame = 0; frame < frames && battle->GetGameState() == GS_PLAY; ++frame) {
            game.frame();
            if (totalHp() < before) return true;
        }
        return false;
    };
    EXPECT_FALSE(hurtWithin(900)) << "every blow dodged";
    runScript("VQ.SetBattleCanEvade(0)");
    EXPECT_FALSE(battle->CanEvade());
    EXPECT_TRUE(hurtWithin(1800)) << "dodges no longer count";
    runScript("VQ.SetBattleCanEvade(1)");
    // A blow already on its way may still land; the next ones are dodged again.
    game.runFrames(120);
    EXPECT_FALSE(hurtWithin(900)) << "dodges count again";
}

/// What a script flag holds back while it is set: the heroes' HP or every gauge.
enum class HeldBack { HeroesHurt, GaugesMove };

/// True when what `held` names happens within `frames` frames of the running battle.
bool happensWithin(RunningGame& game, const CBattleManager& battle, HeldBack held, int frames) {
    const float hp = totalHp();
    std::vector<float> gauges;
    for (int slot = 0; slot < 6; ++slot) gauges.push_back(combatant(slot) ? combatant(slot)->Info().m_fGauge : 0);
    for (int frame = 0; frame < frames && battle.GetGameState() == GS_PLAY; ++frame) {
        game.frame();
        if (held == HeldBack::HeroesHurt && totalHp() < hp) return true;
        for (int slot = 0; held == HeldBack::GaugesMove && slot < 6; ++slot) {
            if (combatant(slot) && combatant(slot)->Info().m_fGauge != gauges[static_cast<std::size_t>(slot)])
                return true;
        }
    }
    return false;
}

/// The battle and tutorial libraries' flags, each set by a script line in the running battle: while set, what it
/// holds back does not happen; once the script clears it, it does. "SetBattleIdle" and "SetBattleFreeze" are
/// followed by TheBattleActsOnTheOptionsTheHudAndTheScriptsAsTheGameStateHoldsThem, "SetBattleCanEvade" by
/// AScriptDecidesWhetherDodgesCountInTheRunningBattle.
TEST(Wiring, TheBattleScriptsFlagsHoldBackWhatTheyNameUntilCleared) {
    RunningGame game;
    Hands hands(game);
    CBattleManager* battle = intoBattle(game, hands);
    ASSERT_NE(battle, nullptr);
    // A long battle: the goblin cannot fall and the heroes can take many blows.
    runScript(
        "BL.SetImmortal(1, 0, 1) for i = 0, BL.GetTeamNum(0) - 1 do BL.SetStat(0, i, 3, 999999) "
        "BL.SetStat(0, i, 1, 999999) end");
    struct Row {
        const char* set;
        const char* clear;
        HeldBack held;
    };
    const Row rows[] = {
        {"for i = 0, BL.GetTeamNum(0) - 1 do BL.SetImmortal(0, i, 1) end",
         "for i = 0, BL.GetTeamNum(0) - 1 do BL.SetImmortal(0, i, 0) end", HeldBack::HeroesHurt},
        {"BL.StopAttack(1, 0)", "BL.ResumeAttack(1, 0)", HeldBack::HeroesHurt},
        {"BL.BattlePause()", "BL.BattleResume()", HeldBack::GaugesMove},
    };
    for (const Row& row : rows) {
        runScript(row.set);
        // A blow already under way when the flag was set may still land.
        game.runFrames(150);
        EXPECT_FALSE(happensWithin(game, *battle, row.held, 1200)) << row.set;
        runScript(row.clear);
        EXPECT_TRUE(happensWithin(game, *battle, row.held, 2400)) << row.clear;
        ASSERT_EQ(battle->GetGameState(), GS_PLAY) << row.clear;
    }

    // The tutorial overlay's skip button, as its movie shows it.
    runScript("TT.SkipButtonVisible(1)");
    game.frame();
    ASSERT_NE(menus().getScreen(MENU_TUTORIAL), nullptr);
    IMenuBase& overlay = *menus().getScreen(MENU_TUTORIAL);
    ASSERT_NE(overlay.Find("btn_skip"), nullptr);
    EXPECT_TRUE(overlay.Find("btn_skip")->get_visible());
    runScript("TT.SkipButtonVisible(0)");
    game.frame();
    EXPECT_FALSE(overlay.Find("btn_skip")->get_visible());
}

/// The dialogue and tutorial libraries' screen flags, each set by a script line in the field and checked where it
/// acts: the dialog box and its NPC plate as the dialog movie shows them, the stick that an NPC's talk keeps away,
/// and the tutorial overlay's skip button.
TEST(Wiring, TheFieldScriptsScreenFlagsShowAndHideWhatTheyName) {
    RunningGame game;
    Hands hands(game);
    ASSERT_EQ(hands.startNewGame(), "");
    game.runFrames(30);
    const auto visible = [](int screen, const char* path) {
        IMenuBase* movie = menus().getScreen(screen);
        qbswf::character* found = movie ? movie->Find(path) : nullptr;
        return found && found->get_visible();
    };
    struct Row {
        const char* script;
        int screen;
        const char* path;
        bool shown;
    };
    const Row rows[] = {
        {"VQ.SetUIVisible(5, 1)", MENU_DIALOG, "box", true},
        {"VQ.SetUIVisible(5, 0)", MENU_DIALOG, "box", false},
        {"VQ.SetNpcTalkUIVisible()", MENU_DIALOG, "box", true},
        {"VQ.SetNpcTalkUIVisible()", MENU_DIALOG, "namePlate.npc", true},
        {"VQ.SetUIVisible(5, 1)", MENU_DIALOG, "namePlate.npc", false},
        {"VQ.SetUIVisible(5, 0)", MENU_DIALOG, "box", false},
        {"TT.SkipButtonVisible(0)", MENU_TUTORIAL, "btn_skip", false},
        {"TT.SetSkipButtonMode(2)", MENU_TUTORIAL, "btn_skip", false},
        {"TT.SetSkipButtonMode(1)", MENU_TUTORIAL, "btn_skip", true},
        {"TT.SkipButtonVisible(0)", MENU_TUTORIAL, "btn_skip", false},
        {"TT.SetSkipButtonMode(0)", MENU_TUTORIAL, "btn_skip", true},
    };
    for (const Row& row : rows) {
        runScript(row.script);
        game.frame();
        EXPECT_EQ(visible(row.screen, row.path), row.shown) << row.script << " " << row.path;
    }

    // An NPC's talk keeps the stick away while the box is down; once the script ends it, the stick comes back.
    runScript("TT.SkipButtonVisible(0)");
    ASSERT_TRUE(game.stepUntil([] { return menus().Get_Joystic()->isShown(); }, 120));
    runScript("VQ.SetIsNpcTalk(1)");
    menus().Get_Joystic()->setShow(false);
    EXPECT_FALSE(game.stepUntil([] { return menus().Get_Joystic()->isShown(); }, 120)) << "SetIsNpcTalk(1)";
    runScript("VQ.SetIsNpcTalk(0)");
    EXPECT_TRUE(game.stepUntil([] { return menus().Get_Joystic()->isShown(); }, 120)) << "SetIsNpcTalk(0)";
}

/// The map object library's flags on the town's objects, each set by a script line and checked on the scene nodes
/// that are drawn: the treasure boxes hide and come back while the people stay.
TEST(Wiring, TheFieldScriptsHideAndShowTheObjectsTheyName) {
    RunningGame game;
    Hands hands(game);
    ASSERT_EQ(hands.startNewGame(), "");
    game.runFrames(30);
    const auto node = [](const char* name) -> kelvor::scene::ISceneNode* {
        auto* object = dynamic_cast<CMapObject*>(CBaseObjectIndex::GetInstance()->FindByName(name));
        return object ? object->GetMeshNode() : nullptr;
    };
    kelvor::scene::ISceneNode* box = node("box_city1_1");
    ASSERT_NE(box, nullptr);
    CPlayer* leader = state().getLeader();
    ASSERT_NE(leader, nullptr);
    ASSERT_NE(leader->GetMeshNode(), nullptr);
    ASSERT_TRUE(box->isVisible());

    runScript("VQ.SetVisibleMapObject(0)");
    // The camera's distance clip runs every frame and leaves them hidden.
    game.runFrames(30);
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(leader->GetMeshNode()->isVisible()) << "the people are not map objects of those kinds";
    runScript("VQ.SetVisibleMapObject(1)");
    game.frame();
    EXPECT_TRUE(box->isVisible());
}

/// The cheat screen's win button, command 0, takes its number from the movie; without one it changes nothing.
TEST(Wiring, TheCheatScreensWinButtonChangesOnlyForANumber) {
    RunningGame game;
    ASSERT_TRUE(game.toTitle());
    UI_Cheat& cheat = *menus().getCheat();
    UI_Battle& hud = *menus().Get_UIBattle();
    cheat.OnFSCommand("0", "1");
    EXPECT_EQ(hud.getWinButton(), 1);
    for (const char* argument : {"", "x", "1x", " "}) {
        cheat.OnFSCommand("0", argument);
        EXPECT_EQ(hud.getWinButton(), 1) << '"' << argument << '"';
    }
    cheat.OnFSCommand("0", "0");
    EXPECT_EQ(hud.getWinButton(), 0);
    cheat.OnFSCommand("0", "");
    EXPECT_EQ(hud.getWinButton(), 0);
}

/// The host reports the phone turned over on the title: the driver draws the picture turned by half a turn, and a
/// touch where the player sees a button (the mirrored place) presses it.
TEST(Wiring, TheHostsOrientationTurnsTheDrawingAndTheTouches) {
    RunningGame game;
    ASSERT_TRUE(game.toTitle());
    ASSERT_EQ(game.state(), GAME_MAIN_MENU);
    game.runFrames(30);
    int x = 0;
    int y = 0;
    ASSERT_TRUE(game.characterPoint(MENU_MAIN_MENU, "btn_options", x, y));
    game.frame();
    const support::Picture upright = game.picture();

    // What the entry point hands on from the host's sensor.
    appSetOrientation(-1);
    game.frame();
    EXPECT_EQ(Application::running()->getDriver()->getOrientation(), kelvor::video::E_ORIENTATION::Rotate180);
    const support::Picture turned = game.picture();
    ASSERT_EQ(turned.width, upright.width);
    ASSERT_EQ(turned.height, upright.height);
    // Each pixel is found at the place opposite; a still title matches nearly everywhere.
    long same = 0;
    long unturned = 0;
    for (int row = 0; row < upright.height; ++row) {
        for (int column = 0; column < upright.width; ++column) {
            same += turned.at(upright.width - 1 - column, upright.height - 1 - row) == upright.at(column, row);
            unturned += turned.at(column, row) == upright.at(column, row);
        }
    }
    const long pixels = static_cast<long>(upright.width) * upright.height;
    EXPECT_GT(same, pixels * 9 / 10);
    EXPECT_LT(unturned, same);

    game.tap(turned.width - x, turned.height - y);
    game.frame();
    EXPECT_TRUE(menus().getOption()->isOpen()) << "the button, where the turned display shows it";
    appSetOrientation(1);
}

/// The display turned over on the title, as a player holding the phone the other way up.
bool turnedOnTheTitle(RunningGame& game) {
    if (!game.toTitle()) return false;
    game.runFrames(30);
    appSetOrientation(-1);
    game.frame();
    return hostWords().orientation == -1;
}

/// A finger held a moment on a popup's button where the turned display shows it, at a point of the button whose
/// unturned place is on no button of the popups' screen: only the turn puts it on the button.
bool holdOnTurned(RunningGame& game, const char* path) {
    const std::vector<support::ShownElement> shown = support::shownElements({MENU_GET_ITEM});
    const auto target = std::find_if(shown.begin(), shown.end(), [&](const auto& e) { return e.path == path; });
    if (target == shown.end()) return false;
    const auto onAButton = [&](int x, int y) {
        return std::any_of(shown.begin(), shown.end(), [&](const support::ShownElement& e) {
            return e.button && x >= e.left && x <= e.right && y >= e.top && y <= e.bottom;
        });
    };
    for (int y = target->top + 2; y < target->bottom - 2; y += 2) {
        for (int x = target->left + 2; x < target->right - 2; x += 2) {
            const TouchPoint host = gamePointOfTouch(x, y);
            if (onAButton(host.x, host.y)) continue;
            game.press(host.x, host.y);
            game.runFrames(4);
            game.release(host.x, host.y);
            game.frame();
            return true;
        }
    }
    return false;
}

// On a turned display the game takes each touch at the mirrored place, and so do the rules that every frame checks:
// the title's quit question answered where the player sees its yes, the town's in-game menu left for the title the
// same way, and the view dragged by a finger that the player put where, unturned, the field's controls would stand.
// Each once broke a rule that judged the touch where the host reported it.
TEST(Wiring, OnATurnedDisplayTheRulesJudgeEachTouchWhereTheGameTakesIt) {
    {
        SCOPED_TRACE("the title's quit question");
        RunningGame game;
        ASSERT_TRUE(turnedOnTheTitle(game));
        game.back();
        ASSERT_TRUE(game.stepUntil([] { return support::Hands::questionShown(); }, 60));
        game.runFrames(10);
        ASSERT_TRUE(holdOnTurned(game, "yesNo.btn_yes"));
        game.runFrames(5);
        EXPECT_GT(game.host.exits, 0) << "yes, where the turned display shows it, quits";
        EXPECT_TRUE(game.rules().breaks().empty());
    }
    {
        SCOPED_TRACE("the town's menu and its question");
        RunningGame game;
        ASSERT_TRUE(turnedOnTheTitle(game));
        Hands hands(game);
        state().setUp().levelName("city1");
        state().Set_Child_State(GAME_LEVEL_LOADING);
        ASSERT_TRUE(hands.enterLevel("city1"));
        game.runFrames(60);
        ASSERT_EQ(hostWords().orientation, -1) << "the display stays turned";

        // A finger put down where, on the unturned display, a control stands and the turned one shows none: the
        // game takes it as a drag of the view.
        const std::vector<support::ShownElement> shown = support::shownElements({MENU_JOYSTICK, MENU_GET_ITEM});
        const auto onSome = [&](int x, int y) {
            return std::any_of(shown.begin(), shown.end(), [&](const support::ShownElement& element) {
                return x >= element.left - 40 && x <= element.right + 40 && y >= element.top - 40 &&
                       y <= element.bottom + 40;
            });
        };
        const int width = game.host.widthAnswer;
        const int height = game.host.heightAnswer;
        int x = -1;
        int y = -1;
        for (const support::ShownElement& element : shown) {
            const int cx = (element.left + element.right) / 2;
            const int cy = (element.top + element.bottom) / 2;
            if (!onSome(width - cx, height - cy) && !onSome(width - cx - 120, height - cy)) {
                x = cx;
                y = cy;
                break;
            }
        }
        ASSERT_GE(x, 0) << "a control whose turned place shows nothing";
        const kelvor::core::vector3df before = state().cameraSet().follow->GetGoalDirection();
        game.press(x, y);
        game.frame();
        for (int step = 1; step <= 12; ++step) {
            game.move(x + step * 10, y);
            game.frame();
        }
        game.release(x + 120, y);
        game.runFrames(30);
        const kelvor::core::vector3df after = state().cameraSet().follow->GetGoalDirection();
        EXPECT_GT((after - before).getLength(), 0.05f) << "the view turned with the drag";

        appKeyReleased(static_cast<int>(HostKey::Menu));
        ASSERT_TRUE(game.stepUntil([] { return menus().Get_InGameMenu()->isOpen(); }, 60));
        ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, "btn_quit"));
        ASSERT_TRUE(game.stepUntil([] { return support::Hands::questionShown(); }, 60));
        game.runFrames(10);
        ASSERT_TRUE(holdOnTurned(game, "yesNo.btn_yes"));
        EXPECT_TRUE(game.stepUntilState(GAME_MAIN_MENU, 300)) << "yes, where the turned display shows it";
        EXPECT_TRUE(game.rules().breaks().empty());
    }
}

// The host drops the touches while it restores a lost OpenGL context, and a finger lifted then was once never lifted
// for the game. The finger that dragged the view, put down again on a control afterwards, went on dragging from its
// old place and swung the view round by the way between the two.
TEST(Wiring, AFingerWhoseLiftWasLostInARestoreStartsAfreshWhenPutDownAgain) {
    RunningGame game;
    ASSERT_TRUE(game.toTitle());
    state().setUp().levelName("city1");
    state().Set_Child_State(GAME_LEVEL_LOADING);
    Hands hands(game);
    ASSERT_TRUE(hands.enterLevel("city1"));
    game.runFrames(60);
    int buttonX = 0;
    int buttonY = 0;
    ASSERT_TRUE(game.characterPoint(MENU_GET_ITEM, "btn_pause", buttonX, buttonY));

    // A drag of the view, off every control, whose finger is lifted while the context is restored.
    const int x = game.host.widthAnswer / 2;
    const int y = game.host.heightAnswer / 4;
    game.press(x, y);
    game.frame();
    game.move(x + 10, y);
    game.frame();
    game.loseContext();
    game.release(x + 10, y);
    ASSERT_TRUE(game.stepUntil([] { return !hostWords().contextLost; }, 300));
    game.runFrames(5);

    // Put down again on the pause button and held still there.
    const kelvor::core::vector3df before = state().cameraSet().follow->GetGoalDirection();
    game.press(buttonX, buttonY);
    game.runFrames(10);
    const kelvor::core::vector3df after = state().cameraSet().follow->GetGoalDirection();
    const double turned = std::acos(std::clamp<double>(before.dotProduct(after), -1, 1)) * 180 / M_PI;
    EXPECT_LT(turned, 2) << "the view, with the finger on the pause button";
    game.release(buttonX, buttonY);
    game.frame();
    EXPECT_TRUE(game.rules().breaks().empty());
}

}  // namespace
