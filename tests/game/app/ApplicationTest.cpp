#include "game/app/Application.h"
#include "game/battle/CLogicRefTable.h"
#include "game/data/AppSession.h"
#include "game/data/ApplicationPorts.h"
#include "game/data/ApplicationServices.h"
#include "game/data/GameState.h"
#include "game/data/Ports.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameWorldServices.h"
#include "game/menus/GameOption.h"
#include "game/menus/IMenuBase.h"
#include "game/menus/MenuMgr.h"
#include "game/world/WorldPorts.h"
#include "platform/Log.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// An application is made and ended by its owner, and what its game held goes with it: the next one made in the
// process starts as the first did, though nothing set it back by hand.

namespace {

TEST(Application, OneMadeAfterAnotherFindsNothingOfTheGameThatTheLastOneHeld) {
    const support::TempSaveFolder saves;
    const IEngine* const before = &ports::get<IEngine>();
    {
        auto first = std::make_unique<Application>();
        first->Create();
        EXPECT_EQ(&ports::get<IEngine>(), static_cast<IEngine*>(first.get())) << "the one started last is the floors'";
        EXPECT_EQ(Application::running(), first.get());
        // What a game of the first application leaves: battle tables from its scripts, the session's words, the
        // menus made current, and the adapters of its global loading.
        CLogicRefTable::tables().m_mapStateTypeAnimation[0x01010001] = "battle_idle";
        AppSession& session = AppSession::current();
        session.displayWidth = 960;
        session.menuRequest = InGameMenuRequest::Battle;
        session.quitQuestionShown = true;
        session.battleIdle = true;
        session.versionText = "1.0.9";
        MenuMgr menus;
        EXPECT_EQ(MenuMgr::getInstance(), &menus);
        InstallGameWorldServices();
        ICurrentCamera* const installed = &ports::get<ICurrentCamera>();
        first->Destroy();
        EXPECT_NE(&ports::get<ICurrentCamera>(), installed) << "the adapters went with the first game's services";
        EXPECT_EQ(MenuMgr::getInstance(), nullptr);
        first->Release();
    }
    EXPECT_EQ(&ports::get<IEngine>(), before) << "the application before it is the floors' again";

    Application second;
    second.Create();
    EXPECT_TRUE(CLogicRefTable::tables().m_mapStateTypeAnimation.empty());
    const AppSession& fresh = AppSession::current();
    EXPECT_EQ(fresh.displayWidth, kAssumedDisplayWidth);
    EXPECT_EQ(fresh.menuRequest, InGameMenuRequest::None);
    EXPECT_FALSE(fresh.quitQuestionShown);
    EXPECT_FALSE(fresh.battleIdle);
    EXPECT_EQ(fresh.versionText, "");
    EXPECT_EQ(MenuMgr::getInstance(), nullptr);
    second.Release();
}

// A new application's start ends no game but its own: the options of the services that it hides (a test's, with
// another language) are not written into the save folder that the new one reads them from.
TEST(Application, ItsStartSavesNothingOfTheServicesThatItHides) {
    GameOption::GetInstance()->setLanguage(3);
    const support::TempSaveFolder saves;
    Application app;
    app.Create();
    EXPECT_EQ(GameOption::GetInstance()->getLanguage(), 0) << "the new game's options are the defaults";
    app.Destroy();
    EXPECT_TRUE(std::filesystem::exists(GameOption::filePath())) << "its own options are saved as it ends";
    app.Release();
    GameOption::GetInstance()->resetToDefaults();
}

// A command that a screen's movie sends and no screen takes is written in the game's log, by the application that
// runs, and by none after it ends.
TEST(Application, ACommandThatNoScreenTakesIsWrittenInTheLog) {
    const support::TempSaveFolder saves;
    std::vector<std::string> lines;
    const platform::LogSink before =
        platform::setLogSink([&](platform::LogPriority priority, std::string_view, std::string_view text) {
            if (priority == platform::LogPriority::Warning) lines.emplace_back(text);
        });
    IMenuBase screen;
    {
        Application app;
        app.Create();
        screen.OnFSCommand("sellAll", "3");
        app.Destroy();
        app.Release();
    }
    screen.OnFSCommand("afterTheEnd", "");
    platform::setLogSink(before);
    GameOption::GetInstance()->resetToDefaults();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"sellAll\" (\"3\")"), std::string::npos) << lines[0];
}

// The flow is the game state of the application that answered with it, and of no services made after it ends: there
// the neutral maker's state keeps the data and its machine does nothing.
TEST(Application, TheGameStateItMakesEndsWithIt) {
    {
        Application first;
        first.Create();
        EXPECT_NE(dynamic_cast<GameFlow*>(GameState::GetInstance()), nullptr);
        first.Release();
    }
    const ApplicationServices alone;
    GameState* state = GameState::GetInstance();
    EXPECT_EQ(dynamic_cast<GameFlow*>(state), nullptr);
    state->Set_Child_State(GAME_FIELD_SCENE);
    state->Update();
    EXPECT_EQ(state->getState(), GAME_LOGO) << "a machine that does nothing";
    EXPECT_FALSE(state->isStateChangePending());
}

}  // namespace
