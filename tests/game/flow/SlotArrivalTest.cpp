#include "ScriptedPlay.h"
#include "game/characters/CPlayer.h"
#include "game/data/GameState.h"
#include "game/items/CInventory.h"
#include "game/items/CItemShardManager.h"
#include "game/menus/MenuMgr.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/save/SaveFile.h"
#include "game/save/SaveSlots.h"
#include "game/world/CGenPosition.h"
#include "game/world/CMapObject.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "support/Hands.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

// Where a loaded slot puts the party: its saved place when that lies over the level's ground, the level's entry
// otherwise.

namespace {

using kelvor::core::vector3df;
using support::Hands;
using support::RunningGame;
using support::state;

/// A slot of a level whose leader stands at a given place.
std::vector<std::byte> townSlotAt(const std::array<std::int32_t, 3>& place, const char* level = "city1") {
    save::SlotContents slot;
    _VQSaveHeader& h = slot.header;
    h.version = _VQSaveHeader::kVersion;
    std::memcpy(h.levelName.data(), level, std::strlen(level));
    std::memcpy(h.partyNames[0].data(), "vuvodud", 7);
    h.party[0].level = 1;
    h.chapter = 1;
    h.leaderPosition = place;
    h.leaderDirection = {0, 1};
    return save::encodeSlot(slot);
}

/// The game's log lines while one lives.
class GameLog {
public:
    GameLog() {
        m_previous = platform::setLogSink(
            [this](platform::LogPriority, std::string_view, std::string_view text) { m_lines.emplace_back(text); });
    }
    ~GameLog() { platform::setLogSink(m_previous); }
    bool contains(std::string_view text) const {
        for (const std::string& line : m_lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

private:
    platform::LogSink m_previous;
    std::vector<std::string> m_lines;
};

float across(const vector3df& a, const vector3df& b) {
    return vector3df(a.x - b.x, a.y - b.y, 0).getLength();
}

TEST(SlotArrival, APlaceOffTheLevelsGroundStartsThePartyAtTheLevelsEntryAndIsLogged) {
    constexpr std::int32_t kBound = (1 << 20) - 1;
    const struct {
        std::array<std::int32_t, 3> place;
        bool overGround;
    } cases[] = {
        {{100, -1200, 10}, true},     {{-2901, 0, 0}, false},
        {{kBound, kBound, 0}, false}, {{-kBound, -kBound, -kBound}, false},
        {{0, -1200, -100000}, false}, {{0, -1200, 100000}, false},
    };
    for (const auto& c : cases) {
        const std::string what =
            std::to_string(c.place[0]) + ", " + std::to_string(c.place[1]) + ", " + std::to_string(c.place[2]);
        SCOPED_TRACE(what);
        RunningGame game;
        Hands hands(game);
        ASSERT_TRUE(platform::replaceFile(save::slotPath(1), townSlotAt(c.place)));
        ASSERT_TRUE(game.toTitle());
        const GameLog log;
        ASSERT_TRUE(hands.tap(MENU_MAIN_MENU, "btn_continue"));
        ASSERT_TRUE(hands.tap(MENU_SAVE_LOAD, "btn_slot1"));
        ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_yes"));
        // The level's entry, as its objects left it just before the party arrives.
        ASSERT_TRUE(game.stepUntil([] { return state().level().name == "city1" && state().loading().step == 9; }, 900));
        ASSERT_NE(state().level().entry, nullptr);
        const vector3df entry = state().level().entry->m_position;
        ASSERT_TRUE(hands.enterLevel("city1"));
        ASSERT_TRUE(game.stepUntilState(GAME_FIELD_SCENE, 120));
        game.runFrames(30);

        const CPlayer* leader = state().getLeader();
        ASSERT_NE(leader, nullptr);
        const vector3df at = leader->GetPos();
        const vector3df saved(static_cast<float>(c.place[0]), static_cast<float>(c.place[1]), 0);
        EXPECT_LT(across(at, c.overGround ? saved : entry), 1.0f) << at.x << ", " << at.y;
        EXPECT_EQ(log.contains("off the ground of city1"), !c.overGround);
        // The leader stands on the town's ground.
        vector3df hit;
        EXPECT_TRUE(state().physics()->GetRayCollisionResult(at + vector3df(0, 0, 100), {0, 0, -1}, hit, 300)) << at.z;
    }
}

/// The title's load list, slot 1 chosen and the question answered yes.
void loadSlotOne(Hands& hands) {
    ASSERT_TRUE(hands.tap(MENU_MAIN_MENU, "btn_continue"));
    ASSERT_TRUE(hands.tap(MENU_SAVE_LOAD, "btn_slot1"));
    ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_yes"));
}

/// A game over whose continue finds its slot refused returns to the title with the bag and the shards as they were:
/// they are emptied only for a slot that loads.
TEST(SlotArrival, AContinueWhoseSlotIsRefusedKeepsTheBagAndTheShards) {
    constexpr std::uint32_t kReedCap = 10001;  // an item with a shard slot
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(platform::replaceFile(save::slotPath(1), townSlotAt({0, 0, 0}, "plain1")));
    ASSERT_TRUE(game.toTitle());
    ASSERT_NO_FATAL_FAILURE(loadSlotOne(hands));
    ASSERT_TRUE(hands.enterLevel("plain1"));
    game.runFrames(30);
    ASSERT_EQ(state().progress().continueSlot, 1);

    scripted::runScript("VQ.AddItem(" + std::to_string(kReedCap) + ", 1)");
    CInventory& bag = *CInventory::GetInstance();
    ASSERT_EQ(bag.GetItemIDCount(kReedCap), 1u);
    CItem cap;
    for (std::uint32_t slot = 0; slot < CInventory::Capacity && cap.IsEmpty(); ++slot)
        if (bag.GetInventoryItem(slot).m_id == kReedCap) cap = bag.GetInventoryItem(slot);
    ASSERT_NE(cap.m_serial, 0u);
    CItemShardManager& shards = *CItemShardManager::GetInstance();
    if (!shards.IsFindItem(cap.m_serial)) {
        ASSERT_TRUE(shards.AddItem(cap));
    }

    // The goblin fells a hero of one HP; meanwhile the slot to continue from goes bad.
    ASSERT_NE(scripted::intoBattle(game, hands), nullptr);
    scripted::runScript("BL.SetStat(0, 0, 1, 1)");
    ASSERT_TRUE(game.stepUntilState(GAME_OVER, 60 * 60));
    ASSERT_TRUE(platform::replaceFile(save::slotPath(1), townSlotAt({0, 0, 0}, "atlantis")));
    ASSERT_TRUE(game.stepUntil([] { return state().gameOver().step == flow::GameOver::Step::Asking; }, 600));
    const GameLog log;
    ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_yes"));
    ASSERT_TRUE(game.stepUntilState(GAME_MAIN_MENU, 600));
    game.runFrames(10);
    EXPECT_TRUE(log.contains("atlantis"));
    EXPECT_EQ(bag.GetItemIDCount(kReedCap), 1u);
    EXPECT_TRUE(shards.IsFindItem(cap.m_serial));
}

}  // namespace
