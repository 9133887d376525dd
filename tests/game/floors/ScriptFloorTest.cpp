#include "game/battle/CCharacterManager.h"
#include "game/characters/CPartySystem.h"
#include "game/data/ApplicationServices.h"
#include "game/data/DataFiles.h"
#include "game/data/GameState.h"
#include "game/data/Lua.h"
#include "game/data/Ports.h"
#include "game/quest/QuestSystem.h"
#include "game/quest/WorldMapState.h"
#include "game/script/CScriptManager.h"
#include "game/script/LuaGlue.h"
#include "game/script/ScriptPorts.h"
#include "game/world/CResourceDic.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// The script host of the game with nothing of the game above it: no menus, no flow, no application. The game state is
// a small machine of the test's own, and the ports that the script rows ask are answered by fakes, or by nobody.

namespace {

/// The game-state machine as a script sees it: it only remembers the state asked for.
class MachineOfTheTest final : public GameState {
public:
    MachineOfTheTest() = default;
    void Finalize() override {}
    void Set_Child_State(StateCode state) override { requested = state; }
    void Update() override {}
    void Render() override {}

    std::optional<StateCode> requested;
};

struct DialogueOfTheTest final : IDialogue {
    struct Shown {
        bool show;
        int mode;
    };
    std::vector<Shown> shown;
    void ShowDialogUI(bool show, int mode, const char*, const char*) override { shown.push_back({show, mode}); }
};

struct RosterOfTheTest final : IPartyRoster {
    std::vector<std::string> joined;
    std::vector<std::string> left;
    CPlayer* AddPartyMember(const char* name, const char*, int) override {
        joined.emplace_back(name);
        return nullptr;
    }
    void DeletePartyMember(const char* name) override { left.emplace_back(name); }
};

struct LookOfTheTest final : ILevelLook {
    std::vector<bool> fog;
    void SetFogEnable(bool on) override { fog.push_back(on); }
};

DialogueOfTheTest& dialogue() {
    static DialogueOfTheTest fake;
    return fake;
}
RosterOfTheTest& roster() {
    static RosterOfTheTest fake;
    return fake;
}
LookOfTheTest& look() {
    static LookOfTheTest fake;
    return fake;
}
template <class Port, class Fake, Fake& (*Of)()>
Port& as() {
    return Of();
}

struct MakerOfTheTest final : IGameStateMaker {
    GameState* make() override { return new MachineOfTheTest(); }
};
MakerOfTheTest& maker() {
    static MakerOfTheTest made;
    return made;
}

std::vector<std::string>& trace() {
    static std::vector<std::string> lines;
    return lines;
}

int Trace(lua_State* L) {
    trace().emplace_back(LuaGlue::checkString(L, 1));
    return 0;
}

constexpr luaL_Reg kTraceRow{"Trace", Trace};

class ScriptFloor : public ::testing::Test {
protected:
    static constexpr const char* kCharacters[] = {"dudod", "zirid", "goblin"};

    void SetUp() override {
        ports::answer<IGameStateMaker, &as<IGameStateMaker, MakerOfTheTest, &maker>>();
        m_packed = GameCommon::isPackedMode();
        GameCommon::setPackedMode(false);
        trace().clear();
        dialogue() = {};
        roster() = {};
        look() = {};
        for (const auto family :
             {LuaGlue::DialogRows(), LuaGlue::PartyRows(), LuaGlue::EnvironmentRows(), LuaGlue::GameFlowRows(),
              LuaGlue::CameraRows(), LuaGlue::CastRows(), LuaGlue::MapObjectRows()})
            m_rows.insert(m_rows.end(), family.begin(), family.end());
        m_rows.push_back(kTraceRow);
        m_rows.push_back({nullptr, nullptr});
        // What the tables would hold of the characters, models and levels that the rows name: a row looks each up.
        for (const char* name : kCharacters)
            CCharacterManager::GetInstance()->MutableCharacterInfo()[name].m_strName = name;
        for (const char* name : {"dudod", "plain", "cave"}) CResourceDic::GetInstance()->AddResource({name, name, ""});
        // The start-up files are missing here: each is reported and skipped.
        ::testing::internal::CaptureStdout();
        host().Create("./data/script", m_rows.data());
        ::testing::internal::GetCapturedStdout();
    }
    void TearDown() override {
        for (const char* name : kCharacters) CCharacterManager::GetInstance()->MutableCharacterInfo().erase(name);
        host().CleanUp();
        GameCommon::setPackedMode(m_packed);
    }

    void answerWithFakes() {
        ports::answer<IDialogue, &as<IDialogue, DialogueOfTheTest, &dialogue>>();
        ports::answer<IPartyRoster, &as<IPartyRoster, RosterOfTheTest, &roster>>();
        ports::answer<ILevelLook, &as<ILevelLook, LookOfTheTest, &look>>();
    }
    static CScriptManager& host() { return *CScriptManager::GetInstance(); }
    void run(const char* text) { host().CallString(text, "test", false); }
    static MachineOfTheTest& machine() { return static_cast<MachineOfTheTest&>(*GameState::GetInstance()); }

    ApplicationServices m_services;
    support::TempDataFolder m_data;

private:
    std::vector<luaL_Reg> m_rows;
    bool m_packed = true;
};

// Each row that asks the flow finds a neutral answer: nothing happens, nothing breaks, and the script goes on.
TEST_F(ScriptFloor, RowsThatAskTheFlowDoNothingWhenNobodyAnswers) {
    run("VQ.SetUIVisible(5, 1) VQ.SetNpcTalkUIVisible() VQ.AddPartyMember('dudod', 'dudod', 1) "
        "VQ.RemovePartyMember('dudod') VQ.SetFogEnable(1) VQ.SetPostEffect('sepia') "
        "VQ.AddEnvEffect('leaves', 1000, 3000) VQ.AddLevelProperty('city1_boxes.zozi') VQ.Trace('went on')");
    EXPECT_EQ(trace(), std::vector<std::string>{"went on"});
    EXPECT_TRUE(dialogue().shown.empty());
    EXPECT_TRUE(roster().joined.empty());
    EXPECT_TRUE(look().fog.empty());
    EXPECT_FALSE(runningParty()) << "nobody made a party";
}

// The party, the battle, the level's world, the cinematic camera, the arrow and the level's characters are made above
// the script floor: without them each row that reaches one finds nobody, and the script goes on.
TEST_F(ScriptFloor, RowsThatReachTheFlowsObjectsFindNobodyAndGoOn) {
    run("VQ.Trace(VQ.GetLeaderName()) VQ.Trace(tostring(VQ.IsExistParty('dudod'))) VQ.MemorizeEntry() "
        "VQ.SetBattleCanEvade(1) VQ.SetCameraFarClip(8000) VQ.SetNaviVisible(1) VQ.SetCameraPos(1, 2, 3) "
        "VQ.Trace(tostring(VQ.AddAniObject('door.zozi', 'door'))) VQ.AddNPC('baker', 'villager', 1, 2, 3) "
        "VQ.DeleteNPC('baker') VQ.DoBattle_Base('ambush', 'goblin', '', '') VQ.Trace('went on')");
    EXPECT_EQ(trace(), (std::vector<std::string>{"", "0", "0", "went on"}));
    EXPECT_TRUE(machine().encounter().scriptedParty.empty()) << "nobody was in the party to fight";
    EXPECT_EQ(machine().encounter().scriptedEnemies, std::vector<std::string>{"goblin"});
}

TEST_F(ScriptFloor, RowsReachTheAnswersOfThePortsAndTheMachine) {
    answerWithFakes();
    run("VQ.SetUIVisible(5, 1) VQ.SetNpcTalkUIVisible() VQ.SetUIVisible(5, 0) "
        "VQ.AddPartyMember('dudod', 'dudod', 1) VQ.RemovePartyMember('zirid') VQ.SetFogEnable(0) "
        "VQ.SetGameState(6)");
    ASSERT_EQ(dialogue().shown.size(), 3u);
    EXPECT_TRUE(dialogue().shown[0].show);
    EXPECT_EQ(dialogue().shown[0].mode, 0);
    EXPECT_EQ(dialogue().shown[1].mode, 1) << "an NPC's talk has a box of its own";
    EXPECT_FALSE(dialogue().shown[2].show);
    EXPECT_EQ(roster().joined, std::vector<std::string>{"dudod"});
    EXPECT_EQ(roster().left, std::vector<std::string>{"zirid"});
    EXPECT_EQ(look().fog, std::vector<bool>{false});
    EXPECT_EQ(machine().requested, static_cast<StateCode>(6));

    // The answers go with the application's services: a cleared environment is neutral again.
    ports::clear();
    run("VQ.SetUIVisible(5, 1)");
    EXPECT_EQ(dialogue().shown.size(), 3u);
}

// What a level's world-map entry shows: the stored state until the quest that opens the level is done.
TEST_F(ScriptFloor, TheWorldMapShowsAStoredStateUntilTheOpeningQuestIsDone) {
    constexpr std::uint32_t kOpener = 700;
    constexpr int kOpened = 2;
    run("VQ.SetMapState('plain', 1) VQ.Trace(tostring(VQ.GetMapState('plain'))) "
        "VQ.Trace(tostring(VQ.GetMapState('cave')))");
    EXPECT_EQ(trace(), (std::vector<std::string>{"1", "0"}));
    CQuestDictoinary::GetInstance()->SetMapOpenQuest("plain", kOpener);
    EXPECT_EQ(worldMapState(*GameState::GetInstance(), "plain"), 1);
    CQuestProc::GetInstance()->doneQuests.emplace(kOpener, CQuest{});
    EXPECT_EQ(worldMapState(*GameState::GetInstance(), "plain"), kOpened);
    EXPECT_EQ(GameState::GetInstance()->storedWorldMapState("plain"), 1) << "what was stored stays";
}

}  // namespace
