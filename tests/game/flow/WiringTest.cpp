#include "game/app/Application.h"
#include "game/app/MenuEvent.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/characters/CCharNPC.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/flow/CTutorialManager.h"
#include "game/flow/GameState.h"
#include "game/menus/CTextManager.h"
#include "game/menus/GameOption.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/battle/UI_Battle.h"
#include "game/menus/title/UI_Option.h"
#include "game/script/CScriptManager.h"
#include "game/sound/KiruSoundManager.h"
#include "game/world/CBaseObjectIndex.h"
#include "kelvor/io/IReadFile.h"
#include "kelvor/scene/ISceneNode.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/texture/CTextureManager.h"
#include "kelvor/video/texture/ITexture.h"
#include "support/Hands.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <list>
#include <set>
#include <string>

// Values that a player, a script or the host sets, followed through the running game to the place where they act:
// the sound's gains, the option file, the gauges, the combatants' turns and the textures' upload format.

namespace {

using support::Hands;
using support::menus;
using support::RunningGame;
using support::state;

CCharacterLogic* combatant(int slot) {
    return CCharacterManager::GetInstance()->GetCharacterLogic(slot);
}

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

/// Runs a line of Lua through the game's script host, as a level or tutorial script runs it.
void runScript(const char* line) {
    CScriptManager::GetInstance()->CallString(line, "test", false);
}

/// Volumes, voices, party control, battle speed, the joystick and the language, each set on the option screen,
/// reach the sound's groups, the game state's values and the option file; a command without a number changes
/// nothing.
TEST(Wiring, TheOptionScreensSettingsReachTheSoundTheGameStateAndTheOptionFile) {
    RunningGame game;
    ASSERT_TRUE(openOptions(game));
    GameOption& option = *GameOption::GetInstance();
    KiruSoundManager& sound = *KiruSoundManager::s_instance;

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
    EXPECT_EQ(state().options.voice, voice != 0);
    EXPECT_EQ(state().options.fullPartyControl, party != 0);
    EXPECT_FLOAT_EQ(state().options.battleSpeed, 5.0f / 13.0f);
    EXPECT_FLOAT_EQ(state().options.joystickSensitivity, 2.0f);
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
    const std::string english = CTextManager::GetInstance()->GetStr(1041);
    ASSERT_TRUE(game.tapCharacter(MENU_OPTION, "btn_language"));
    game.frame();
    EXPECT_EQ(CTextManager::GetInstance()->GetStr(1041), english);
    ASSERT_TRUE(game.tapCharacter(MENU_OPTION, "btn_back"));
    game.frame();
    EXPECT_EQ(option.getLanguage(), 1);
    EXPECT_EQ(std::string(CTextManager::GetInstance()->GetStr(1041)), "Musique");
    EXPECT_TRUE(game.takeUnhandledCommands().empty());
}

/// A goblin's gauge fill per second of battle, measured over frames in which it only fills.
float fillRate(RunningGame& game, CCharacterLogic& goblin) {
    const CBattleManager& battle = *state().battle;
    goblin.m_Info.m_fGauge = 0;
    const float start = goblin.m_Info.m_fGauge;
    const std::uint32_t from = battle.phaseTime;
    game.runFrames(20);
    return (goblin.m_Info.m_fGauge - start) / (static_cast<float>(battle.phaseTime - from) / 1000.0f);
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

    state().level.name = "plain1";
    state().Set_Child_State(GAME_LEVEL_LOADING);
    game.frame();
    ASSERT_TRUE(hands.enterLevel("plain1"));
    // The plain's goblin roams at its battle record's move speed / 2.5.
    const auto* roaming = dynamic_cast<CCharNPC*>(CBaseObjectIndex::GetInstance()->FindByName("goblin_b"));
    ASSERT_NE(roaming, nullptr);
    const CCharacterInfo& record = CCharacterManager::GetInstance()->m_mapCharacterInfo.at("goblin");
    ASSERT_GE(record.m_fMoveSpeed, 0.1f);
    EXPECT_FLOAT_EQ(roaming->GetSpeed(), record.m_fMoveSpeed / 2.5f);
    EXPECT_FLOAT_EQ(roaming->GetBaseSpeed(), record.m_fRunAnimSpeed / 2.5f);

    game.runFrames(30);
    CTutorialManager::GetInstance()->SetAllDone();
    ASSERT_TRUE(hands.walkIntoMonster("goblin_b"));
    ASSERT_TRUE(game.stepUntilState(GAME_BATTLE, 120));
    CBattleManager& battle = *state().battle;
    ASSERT_TRUE(game.stepUntil([&] { return battle.phase == GS_PLAY; }, 900));
    CCharacterLogic& goblin = *combatant(1);
    ASSERT_EQ(goblin.m_Info.m_strName, "goblin");
    ASSERT_EQ(goblin.m_eAIType, AI_AUTO);

    // Battle speed 0: the gauges fill at (0 + 5) / 13 of their speed.
    ASSERT_TRUE(game.stepUntil([&] { return goblin.StateType() == CharState::Idle; }, 900));
    EXPECT_NEAR(fillRate(game, goblin), goblin.m_Info.m_fGaugeSpeed * 5.0f / 13.0f,
                goblin.m_Info.m_fGaugeSpeed * 1e-3f);

    // Party control: the option's value is what the battle and the HUD's question see; the HUD's toggle changes the
    // game state's flag, which both see at once.
    UI_Battle& hud = *menus().Get_UIBattle();
    EXPECT_TRUE(battle.FullPartyControl());
    EXPECT_EQ(hud.getFullPartyControlMode(), 1);
    hud.OnFSCommand("999", "");
    EXPECT_FALSE(state().options.fullPartyControl);
    EXPECT_FALSE(battle.FullPartyControl());
    EXPECT_EQ(hud.getFullPartyControlMode(), 0);
    hud.OnFSCommand("999", "");
    EXPECT_TRUE(state().options.fullPartyControl);

    // A script holds the automatic combatants: the goblin's full gauge brings it no turn until it is let go.
    runScript("TT.SetBattleIdle(1)");
    ASSERT_TRUE(
        game.stepUntil([&] { return goblin.StateType() == CharState::Idle && !goblin.m_Info.m_bActionQueued; }, 900));
    goblin.m_Info.m_fGauge = goblin.m_Info.m_fGaugeMax;
    bool asked = false;
    for (int frame = 0; frame < 180; ++frame) {
        game.frame();
        asked = asked || goblin.m_Info.m_bActionQueued || goblin.StateType() != CharState::Idle;
    }
    EXPECT_FALSE(asked) << "idle while the script holds it";
    runScript("TT.SetBattleIdle(0)");
    EXPECT_TRUE(
        game.stepUntil([&] { return goblin.m_Info.m_bActionQueued || goblin.StateType() != CharState::Idle; }, 30))
        << "its turn once let go";

    // A script freezes the battle: no gauge moves until it thaws it.
    const float heroGauge = combatant(0)->m_Info.m_fGauge;
    runScript("TT.SetBattleFreeze(1)");
    const float frozenAt = combatant(0)->m_Info.m_fGauge;
    game.runFrames(30);
    EXPECT_EQ(combatant(0)->m_Info.m_fGauge, frozenAt) << "from " << heroGauge;
    runScript("TT.SetBattleFreeze(0)");
    combatant(0)->m_Info.m_fGauge = 0;
    game.runFrames(30);
    EXPECT_GT(combatant(0)->m_Info.m_fGauge, 0.0f);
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
    ASSERT_TRUE(state().options.fullPartyControl);

    state().level.name = "plain1";
    state().Set_Child_State(GAME_LEVEL_LOADING);
    game.frame();
    ASSERT_TRUE(hands.enterLevel("plain1"));
    game.runFrames(30);
    // The tutorials as a new game's are: none seen yet.
    CTutorialManager& tutorials = *CTutorialManager::GetInstance();
    tutorials.InitTutorials();
    ASSERT_TRUE(hands.walkIntoMonster("goblin_b"));
    ASSERT_TRUE(game.stepUntilState(GAME_BATTLE, 120));
    CBattleManager& battle = *state().battle;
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
    const std::list<std::int32_t> atTitle =
        CCharacterManager::GetInstance()->m_mapCharacterInfo.at("vuvodud").m_listSkill;
    ASSERT_FALSE(atTitle.empty());
    EXPECT_EQ(std::set<std::int32_t>(atTitle.begin(), atTitle.end()).size(), atTitle.size());
    ASSERT_EQ(hands.startNewGame(), "");
    EXPECT_EQ(CCharacterManager::GetInstance()->m_mapCharacterInfo.at("vuvodud").m_listSkill, atTitle)
        << "after a new game";
    // A second way in, in the same process: a level chosen from the cheat screen's level select.
    state().OnSelectLevel(static_cast<std::uint32_t>(MenuEventId::FirstLevelSelect));
    EXPECT_EQ(CCharacterManager::GetInstance()->m_mapCharacterInfo.at("vuvodud").m_listSkill, atTitle)
        << "after the level select";
}

/// A level's arrival shows the leader alone, before anything of the arrival sees the party; and the game's teardown
/// clears the level first.
TEST(Wiring, AnArrivalShowsOnlyTheLeaderAndTheTeardownClearsTheLevel) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(game.toTitle());
    ASSERT_NE(state().AddPartyMember("vuvodud", "vuvodud", 1), nullptr);
    CPlayer* other = state().AddPartyMember("zirid", "zirid", 1);
    ASSERT_NE(other, nullptr);
    state().party->SetLeader("vuvodud", true);
    state().SetCharEnable(other, true);
    state().level.name = "plain1";
    state().Set_Child_State(GAME_LEVEL_LOADING);
    game.frame();
    // Right after the arrival, while the loading screen waits for its button.
    ASSERT_TRUE(game.stepUntil([] { return state().loading.step == 10; }, 900));
    EXPECT_EQ(other->m_flags, 0u) << "the other member is disabled";
    EXPECT_FALSE(other->GetMeshNode() && other->GetMeshNode()->isVisible());
    CPlayer* leader = state().getLeader();
    ASSERT_NE(leader, nullptr);
    EXPECT_NE(leader->m_flags, 0u);
    ASSERT_TRUE(hands.enterLevel("plain1"));

    ASSERT_FALSE(state().level.characters.empty());
    state().Finalize();
    EXPECT_TRUE(state().level.characters.empty());
    EXPECT_EQ(state().navigation.arrow, nullptr);
    EXPECT_FALSE(state().level.ready);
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
        kelvor::video::CTextureManager& textures = *Application::m_Instance.getTextureMgr();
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
    EXPECT_EQ(CCharacterManager::GetInstance()->m_mapCharacterInfo["goblin"].m_strDisplayName, "Gobelin");
    const kelvor::core::recti viewport = Application::m_Instance.getDriver()->getViewport();
    EXPECT_EQ(viewport.getWidth(), 640);
    EXPECT_EQ(viewport.getHeight(), 400);
    EXPECT_EQ(game.picture().width, 640);
}

}  // namespace
