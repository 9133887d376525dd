// The sample's story, played through its quest triggers over a game state that has its three levels' people and
// things: the scripts are the sample's own files.

#include "ScriptFixture.h"
#include "game/characters/CCharNPC.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/CTextManager.h"
#include "game/data/GameState.h"
#include "game/items/CInventory.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/quest/QuestReward.h"
#include "game/quest/QuestSystem.h"
#include "game/quest/TrophySystem.h"
#include "game/race/CZedireRaceManager.h"
#include "game/world/CAnimationHelper.h"
#include "game/world/CBaseObjectIndex.h"
#include "game/world/CNaviGroupManager.h"
#include "game/world/CResourceDic.h"
#include "game/world/CSwitchObject.h"
#include "game/world/CWorldMapManager.h"
#include "platform/Files.h"
#include "support/TempFolder.h"
#include "tools/tables/TableWriter.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <memory>

namespace scripttest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Story : public LevelScriptTest {
protected:
    void SetUp() override {
        LevelScriptTest::SetUp();
        CQuestDictoinary::GetInstance()->Clear();
        CQuestReward::GetInstance()->Clear();
        CInventory::GetInstance()->Clear_All();
        // Unpacked, the game finds a data file by its bare name.
        const std::filesystem::path scripts = std::filesystem::path(SOLLERAND_SAMPLE_SOURCE) / "scripts";
        for (const auto& entry : std::filesystem::recursive_directory_iterator(scripts)) {
            if (entry.path().extension() != ".lua") continue;
            const auto text = platform::readFile(entry.path(), support::kLargestFixture, platform::Beyond::Refused);
            ASSERT_TRUE(text);
            data.write(entry.path().filename(), *text);
        }

        // A text for every id that the story's lines name: the rows look each up first.
        tables::TableData texts;
        texts.stringTypes = {GameCommon::CellType::UInt8, GameCommon::CellType::UInt8, GameCommon::CellType::UInt8};
        for (int id = 0; id < kTexts; ++id) texts.strings.push_back({"k", "x", "text" + std::to_string(id)});
        const tables::Written written = tables::writeTable(texts);
        ASSERT_TRUE(written) << written.error;
        data.write("TEXT_VALUE.she", written.bytes);
        CTextManager::GetInstance()->Clear();
        CTextManager::GetInstance()->Set("data/odsbinary/TEXT_VALUE.she");

        game.roster().AddPartyMember("vuvodud", "vuvodud", 1);
        game.party()->SetLeader("vuvodud", true);
        leader().SetPos({0, 0, 10});
        // The people and things of the three levels that the story names.
        for (const char* name : {"elder", "smith", "florin", "guard", "cave_boss"})
            game.levelObjects().AddNPC(name, "villager", {});
        auto* lever = new CSwitchObject();
        lever->SetRegistBaseName("gate_switch");
        game.worldMap()->AddMapObject(lever);
        gate = std::make_unique<CDynamicObstacle>();
        gate->SetRegistBaseName("cave_gate");

        createHost({wholeTable()});
        progress().ClearAll();
        for (std::uint32_t quest : game.story().startQuests) progress().AddQuest(quest);
    }
    void TearDown() override {
        gate.reset();
        LevelScriptTest::TearDown();
        progress().ClearAll();
        CQuestDictoinary::GetInstance()->Clear();
        CQuestReward::GetInstance()->Clear();
        CTrophyProc::GetInstance()->Clear();
        CInventory::GetInstance()->Clear_All();
        CTextManager::GetInstance()->Clear();
    }
    /// The sample's texts reach past 5000.
    static constexpr int kTexts = 6000;
    static CQuestProc& progress() { return *CQuestProc::GetInstance(); }
    CPlayer& leader() { return *game.party()->GetLeader(); }

    int raise(std::uint8_t kind, std::string_view name) {
        const int taken = progress().OnRaiseTrigger(RaiseTrigger::Named(kind, name));
        progress().Update();
        return taken;
    }
    /// Frames until no script waits, as the player and the world would answer them: a tap for each line, a move
    /// that ends; the lines shown on the way.
    int playOut(int limit = 400) {
        int lines = 0;
        for (int frame = 0; frame < limit; ++frame) {
            this->frame(100);
            progress().Update();
            if (listener().IsWatched(SE_UI_EVENT, 0)) {
                ++lines;
                listener().OnUIEvent(kDialogNext);
            }
            if (listener().IsWatched(SE_MOVE_FINISH, leader().GetObjectID())) listener().OnMoveFinish(leader());
            if (listener().IsWatched(SE_BATTLE_END, 0)) winTheBattle();
            if (waiting() == 0) return lines;
        }
        for (const auto& [handle, record] : host().scripts())
            ADD_FAILURE() << record->chunkName << " waits: state " << record->state << ", kind " << record->waitKind;
        return lines;
    }
    /// A scripted battle, won, as the battle's end reports it.
    void winTheBattle() {
        battles.push_back(game.encounter().scriptedName);
        raise(QT_BATTLE_WON, game.encounter().scriptedName);
        listener().OnBattleEnd();
    }
    int waiting() {
        int count = 0;
        for (const auto& [handle, record] : host().scripts()) count += record->state != SCRIPT_ENDED ? 1 : 0;
        return count;
    }
    std::vector<std::uint32_t> current() const {
        std::vector<std::uint32_t> ids;
        for (const auto& [id, quest] : progress().currentQuests)
            if (id > 2) ids.push_back(id);
        return ids;
    }

    static constexpr std::uint32_t kDialogNext = 3;
    std::vector<std::string> battles;
    std::unique_ptr<CDynamicObstacle> gate;
};

TEST_F(Story, AGameStartedAgainDefinesEachQuestAndRewardOnce) {
    const CQuestDictoinary& dictionary = *CQuestDictoinary::GetInstance();
    const auto eventsOf = [&](std::uint8_t kind, std::uint32_t quest) {
        const auto found = dictionary.events[kind].find(quest);
        return found == dictionary.events[kind].end() ? 0u : found->second.size();
    };
    const std::size_t elderEvents = eventsOf(QT_TALK_START, 110);
    const std::size_t elderTargets = dictionary.GetQuest(110)->targets.size();
    const std::size_t elderRewards = CQuestReward::GetInstance()->GetReward(110)->size();
    ASSERT_EQ(elderEvents, 1u);
    ASSERT_EQ(elderTargets, 1u);
    ASSERT_GE(elderRewards, 1u);
    const auto raceRewards = [] {
        const SZedireRaceInfo* course = CZedireRaceManager::GetInstance()->FindCourse("plain1");
        return course && course->rewardsByDifficulty.count(1) ? course->rewardsByDifficulty.at(1) : std::vector<int>{};
    };
    ASSERT_THAT(raceRewards(), ElementsAre(21001, 21002));

    createHost({wholeTable()});  // as the start-up of a second game in the process
    EXPECT_EQ(eventsOf(QT_TALK_START, 110), elderEvents);
    EXPECT_EQ(dictionary.GetQuest(110)->targets.size(), elderTargets);
    EXPECT_EQ(CQuestReward::GetInstance()->GetReward(110)->size(), elderRewards) << "the elder would pay twice";
    EXPECT_THAT(raceRewards(), ElementsAre(21001, 21002)) << "the race would pay twice";
}

TEST_F(Story, LeadsFromTheTownAcrossThePlainIntoTheCaveAndHomeToTheEnding) {
    EXPECT_EQ(game.story().startLevel, "city1");
    EXPECT_THAT(current(), ElementsAre(100u));

    // The opening: a cut scene with the elder, and the errand begins.
    raise(QT_LEVEL_ENTER, "city1");
    EXPECT_EQ(game.machine().pending, GAME_CINEMATIC);
    EXPECT_THAT(current(), ElementsAre(110u));
    const auto* elder = LuaGlue::GetBaseObject(std::string_view("elder"));
    EXPECT_EQ(playOut(), 2);
    EXPECT_EQ(game.machine().pending, GAME_FIELD_SCENE);
    // The hero walked up to stand before the elder.
    const auto* elderBody = dynamic_cast<const CPhysicsObject*>(elder);
    EXPECT_FLOAT_EQ(leader().GetGoalPos().x, elderBody->m_position.x);
    EXPECT_FLOAT_EQ(leader().GetGoalPos().y, elderBody->m_position.y - 150);
    // The town's people got their lines.
    const std::uint32_t florin = LuaGlue::GetBaseObject(std::string_view("florin"))->GetObjectID();
    EXPECT_EQ(game.dialogue().GetNpcTalkEnd(florin) - game.dialogue().GetNpcTalkStart(florin), 1u);

    // The elder's errand pays, and sends the hero west.
    EXPECT_EQ(raise(QT_TALK_START, "elder"), 1);
    EXPECT_EQ(playOut(), 3);
    EXPECT_THAT(current(), ElementsAre(120u));
    EXPECT_EQ(CInventory::GetInstance()->GetGold(), 300u);

    raise(QT_LEVEL_ENTER, "plain1");
    EXPECT_EQ(playOut(), 1);
    EXPECT_THAT(current(), ElementsAre(120u));

    // The cave: its gate shut until the lever moves, then its keeper.
    const std::int32_t experience = leader().GetAbility().exp;
    raise(QT_LEVEL_ENTER, "cave1");
    EXPECT_EQ(playOut(), 1);
    EXPECT_THAT(current(), ElementsAre(130u));
    EXPECT_EQ(leader().GetAbility().exp - experience, 120);
    EXPECT_TRUE(gate->IsActive());
    auto* lever = dynamic_cast<CSwitchObject*>(LuaGlue::GetBaseObject(std::string_view("gate_switch")));
    EXPECT_EQ(lever->m_quest, 130u);
    raise(QT_OBJECT_USED, "gate_switch");  // as the switch raises it when it moves
    EXPECT_EQ(playOut(), 1);
    EXPECT_FALSE(gate->IsActive());

    EXPECT_EQ(raise(QT_TALK_START, "cave_boss"), 1);
    EXPECT_EQ(playOut(), 2);  // the boss's words, then the way home
    EXPECT_THAT(battles, ElementsAre("cave_boss"));
    EXPECT_THAT(game.encounter().scriptedEnemies, ElementsAre("ogre", "skeleton"));
    EXPECT_THAT(current(), ElementsAre(140u));
    EXPECT_EQ(LuaGlue::GetBaseObject(std::string_view("cave_boss")), nullptr);

    // Home: the ending.
    raise(QT_LEVEL_ENTER, "city1");
    EXPECT_EQ(playOut(), 2);
    EXPECT_EQ(game.machine().pending, GAME_ENDING);
    EXPECT_THAT(current(), IsEmpty());
    EXPECT_THAT(progress().finishedList, ElementsAre(100u, 110u, 120u, 130u, 140u));
}

}  // namespace
}  // namespace scripttest
