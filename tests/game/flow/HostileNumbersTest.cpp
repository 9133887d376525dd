#include "ScriptedPlay.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/characters/CPlayer.h"
#include "game/data/CTextManager.h"
#include "game/data/GameState.h"
#include "game/data/Lua.h"
#include "game/flow/CTutorialManager.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/physics/LevelPlace.h"
#include "game/race/CZedireRaceManager.h"
#include "game/script/CScriptManager.h"
#include "support/Hands.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// Every row of the three script libraries that take numbers (the general one, the battle one and the tutorial one)
// given numbers that no script of the game writes: NaN, the infinities, a huge and a tiny one, in every place of its
// arguments, each call run where the value is used (the field, a battle, a race) and followed by frames in which it
// acts. The game goes on, its scripts too, and under the undefined-behaviour sanitizer no conversion is out of range.

namespace {

using kelvor::core::vector3df;
using support::Hands;
using support::RunningGame;
using support::state;
using namespace scripted;

const char* const kHostile[] = {"0/0", "1/0", "-1/0", "1e300", "-1e300", "3e38", "1e-300", "1e-40"};

/// The names of a table's rows, in order.
std::vector<std::string> rowsOf(const char* table) {
    lua_State* L = CScriptManager::GetInstance()->luaState();
    std::vector<std::string> names;
    lua_getglobal(L, table);
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        while (lua_next(L, -2)) {
            if (lua_isfunction(L, -1) && lua_type(L, -2) == LUA_TSTRING) names.emplace_back(lua_tostring(L, -2));
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
    std::sort(names.begin(), names.end());
    return names;
}

/// Argument lists with a hostile number in every place, after each designator that gets a row past its object: all
/// places at once, and one place at a time among ordinary numbers.
std::vector<std::string> argumentLists(const std::vector<std::string>& designators) {
    constexpr int kPlaces = 8;
    std::vector<std::string> lists;
    for (const std::string& designator : designators) {
        const std::string head = designator.empty() ? "" : designator + ", ";
        for (const char* value : kHostile) {
            std::string all;
            for (int place = 0; place < kPlaces; ++place) all += std::string(place ? ", " : "") + value;
            lists.push_back("(" + head + all + ")");
            for (int hostile = 0; hostile < kPlaces; ++hostile) {
                std::string one;
                for (int place = 0; place < kPlaces; ++place)
                    one += std::string(place ? ", " : "") + (place == hostile ? value : "1");
                lists.push_back("(" + head + one + ")");
            }
        }
    }
    return lists;
}

/// Whatever a row put where it stands: every body of the level (a character, a thing) and where each character's
/// steps take him stand at a number, within the farthest place of a level (and the fall from it that the frames
/// after the row allow). One line for each that does not; empty when all do.
std::string misplaced() {
    constexpr float kFallAllowed = 100000;
    const auto placed = [](const vector3df& v) {
        const auto within = [](float f) { return std::isfinite(f) && std::abs(f) <= kFarthestPlace + kFallAllowed; };
        return within(v.x) && within(v.y) && within(v.z);
    };
    const auto text = [](const vector3df& v) {
        return std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z);
    };
    std::string found;
    const CPhysicalWorld* world = state().physics();
    if (!world) return found;
    for (const auto& body : world->GetBodies()) {
        if (!body) continue;
        const auto* character = dynamic_cast<const CCharacter*>(body.get());
        if (!placed(body->m_position)) found += " " + body->GetBaseName() + " at " + text(body->m_position);
        if (character && !placed(character->CMovement::GetPos()))
            found += " " + body->GetBaseName() + " steps at " + text(character->CMovement::GetPos());
    }
    return found;
}

/// A script that counts its steps as the game resumes it.
struct Bystander {
    Bystander() {
        CScriptManager::GetInstance()->CallString(
            "hostile_steps = 0 while true do hostile_steps = hostile_steps + 1 VQ.WaitTime(0) end", "bystander", true);
    }
    double steps() const {
        lua_State* L = CScriptManager::GetInstance()->luaState();
        lua_getglobal(L, "hostile_steps");
        const double value = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : 0;
        lua_pop(L, 1);
        return value;
    }
};

struct Sweep {
    const char* table;
    std::vector<std::string> rows;
    std::vector<std::string> designators;
    /// Brings the game to the place; false when it could not.
    std::function<bool()> enter;
    /// Whether the game is still in the place.
    std::function<bool()> inPlace;
    RunningGame* game = nullptr;
    /// The argument lists, when not those of argumentLists(designators).
    std::vector<std::string> lists = {};
};

/// Calls each row with every list in the place, each call a script of its own, then lets the place run; a row that
/// took the game elsewhere (a level, a battle, a state) is followed by a new entry. The rows that left are returned.
std::vector<std::string> sweep(Sweep& s, int frames) {
    std::vector<std::string> left;
    const std::vector<std::string> all = s.lists.empty() ? argumentLists(s.designators) : s.lists;
    // The rows that show the text they are given as it stands take no designator: given one, they would show an
    // object's name inside the data, which a text rule rightly refuses and no number of the sweep's brings about.
    const std::vector<std::string> texts = s.lists.empty() ? argumentLists({""}) : s.lists;
    const std::vector<std::string> shownAsWritten = {"SetDialog", "SetDialogNameText", "SetDialogText",
                                                     "ShowGetItemText", "ShowPopUpDialog"};
    Bystander bystander;
    for (const std::string& row : s.rows) {
        SCOPED_TRACE(std::string(s.table) + "." + row);
        const double before = bystander.steps();
        const bool text = std::find(shownAsWritten.begin(), shownAsWritten.end(), row) != shownAsWritten.end();
        ::testing::internal::CaptureStdout();
        for (const std::string& arguments : text ? texts : all) {
            const std::string call = std::string(s.table) + "." + row + arguments;
            CScriptManager::GetInstance()->CallString(call.c_str(), row.c_str(), true);
        }
        // A whole number beyond every table (1e300 saturated) asks for a text that no table has, and the row answers
        // as for any text missing; those asks are the sweep's own. What the game asks for in the frames after, for
        // a screen or a notice that the row opened, is still the rules'.
        CTextManager::GetInstance()->takeUnwritten();
        s.game->runFrames(frames);
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(misplaced(), "") << "put by " << row;
        if (!s.inPlace()) {
            left.push_back(row);
            if (!s.enter()) {
                ADD_FAILURE() << "the place cannot be entered again after " << row;
                return left;
            }
            bystander = Bystander();
            continue;
        }
        EXPECT_GT(bystander.steps(), before) << "a script that waits through the calls goes on";
    }
    return left;
}

bool finite(const vector3df& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

TEST(HostileNumbers, TheGeneralRowsInTheField) {
    std::unique_ptr<RunningGame> game;
    std::unique_ptr<Hands> hands;
    // The leader, a roaming monster, a party member, a thing, and a newcomer of a kind that the level knows.
    Sweep s{"VQ", {}, {"", "'char'", "'goblin_b'", "'vuvodud'", "'box_plain1_1'", "'newcomer', 'skeleton'"}};
    s.enter = [&] {
        hands.reset();
        game.reset();
        game = std::make_unique<RunningGame>();
        hands = std::make_unique<Hands>(*game);
        s.game = game.get();
        if (!intoLevel(*game, *hands, "plain1")) return false;
        CTutorialManager::GetInstance()->SetAllDone();
        return true;
    };
    s.inPlace = [&] { return game->state() == GAME_FIELD_SCENE && state().level().name == "plain1"; };
    ASSERT_TRUE(s.enter());
    for (const std::string& row : rowsOf("VQ")) {
        // The race's own rows run in a race, below; the waits park the calling script and no more.
        if (row.find("Zedire") == std::string::npos && row.find("Race") == std::string::npos) s.rows.push_back(row);
    }
    ASSERT_GT(s.rows.size(), 150u);
    const std::vector<std::string> left = sweep(s, 10);
    std::string list;
    for (const std::string& row : left) list += row + " ";
    RecordProperty("rows that left the field", list);
    EXPECT_LT(left.size(), 20u) << list;
    if (const CPlayer* leader = state().getLeader()) {
        EXPECT_TRUE(finite(leader->GetPos()));
    }
}

// Each row that puts a character or a thing, handed a place that is no number, puts nobody, and makes no newcomer
// (who would have no place to stand); handed one beyond every level, it puts him at the level's edge. A probe put a
// monster at a height that was no number with "AddNPC".
TEST(HostileNumbers, ARowThatPutsSomeoneRefusesAPlaceThatIsNoNumberAndHoldsOneBeyondTheLevelAtItsEdge) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(intoLevel(game, hands, "plain1"));
    CTutorialManager::GetInstance()->SetAllDone();
    runScript("VQ.SetPlayerDisregard(1)");
    const auto body = [](const char* name) { return named<CPhysicsObject>(name); };
    int newcomers = 0;
    for (const char* wild : {"0/0", "1/0", "-1/0", "1e300", "3e38", "-3e38"}) {
        const bool number = std::string(wild).find('/') == std::string::npos;
        for (const int axis : {0, 1, 2}) {
            std::string place[3] = {"-2000", "-1000", "0"};
            place[axis] = wild;
            const std::string at = place[0] + ", " + place[1] + ", " + place[2];
            const std::string newcomer = "newcomer" + std::to_string(++newcomers);
            // The leader is put only at places that are no number: the rules of every frame would rightly find him
            // at the level's edge, in the void beyond it.
            std::vector<std::string> rows = {
                "VQ.AddNPC('" + newcomer + "', 'skeleton', " + at + ")",
                "VQ.SetPosition('goblin_a', " + at + ")",
                "VQ.SetPosition('box_plain1_1', " + at + ")",
                "VQ.MoveTo('goblin_b', " + at + ")",
                "VQ.SetNPCRoutes('hostler', " + at + ", 0, 0, 0)",
            };
            if (!number) rows.push_back("VQ.SetPosition('char', " + at + ")");
            for (const std::string& row : rows) {
                SCOPED_TRACE(row);
                const vector3df before[] = {body("goblin_a")->m_position, body("box_plain1_1")->m_position,
                                            state().getLeader()->CPhysicsObject::m_position};
                runScript(row);
                // The row's own effect, before the frames walk the level's people on.
                if (!number) {
                    EXPECT_EQ(body("goblin_a")->m_position, before[0]);
                    EXPECT_EQ(body("box_plain1_1")->m_position, before[1]);
                    EXPECT_EQ(state().getLeader()->CPhysicsObject::m_position, before[2]);
                }
                game.runFrames(3);
                EXPECT_EQ(misplaced(), "");
            }
            const CPhysicsObject* made = body(newcomer.c_str());
            EXPECT_EQ(made != nullptr, number) << newcomer << " at " << at;
            if (made) {
                EXPECT_LE(std::abs(made->m_position[static_cast<std::size_t>(axis)]), kFarthestPlace + 1000)
                    << newcomer << " at " << at;
            }
        }
    }
}

// A number that designates a thing of a table (a state above all) is whole or refused: cut toward zero, a fraction
// or NaN would designate the table's first, and the logo state would end the game in play. Given nothing but such
// numbers, only the rows whose work is to leave the field (whatever their numbers) leave it.
TEST(HostileNumbers, NoGeneralRowLeavesTheFieldForANumberThatIsNotWhole) {
    const std::vector<std::string> leaveWhateverTheirNumbers = {"DoBattle", "DoBattle_Base", "DoBattle_Memorize",
                                                                "JumpNextMap", "StartZedireRace"};
    std::unique_ptr<RunningGame> game;
    std::unique_ptr<Hands> hands;
    Sweep s{"VQ", {}, {}};
    for (const char* designator : {"", "'char', "}) {
        for (const char* value : {"0/0", "-0.5", "0.5", "1e-40"}) {
            std::string list = std::string("(") + designator;
            for (int place = 0; place < 8; ++place) list += std::string(place ? ", " : "") + value;
            s.lists.push_back(list + ")");
        }
    }
    s.enter = [&] {
        hands.reset();
        game.reset();
        game = std::make_unique<RunningGame>();
        hands = std::make_unique<Hands>(*game);
        s.game = game.get();
        if (!intoLevel(*game, *hands, "plain1")) return false;
        CTutorialManager::GetInstance()->SetAllDone();
        return true;
    };
    // SetNextMap names the level to leave for, which is no leaving.
    s.inPlace = [&] { return game->state() == GAME_FIELD_SCENE && !state().isStateChangePending(); };
    ASSERT_TRUE(s.enter());
    s.rows = rowsOf("VQ");
    ASSERT_GT(s.rows.size(), 150u);
    for (const std::string& row : sweep(s, 10)) {
        EXPECT_NE(std::find(leaveWhateverTheirNumbers.begin(), leaveWhateverTheirNumbers.end(), row),
                  leaveWhateverTheirNumbers.end())
            << row << " left the field for numbers that are not whole";
    }
}

// The battle's rows designate a combatant by side and index: given nothing but numbers that are not whole, no row
// takes the first hero for one (cut toward zero they would be side 0, index 0), so the first hero's HP, MP and state
// stay as they are, and the battle goes on.
TEST(HostileNumbers, NoBattleRowTakesTheFirstHeroForNumbersThatAreNotWhole) {
    std::unique_ptr<RunningGame> game;
    std::unique_ptr<Hands> hands;
    const auto enter = [&] {
        hands.reset();
        game.reset();
        game = std::make_unique<RunningGame>();
        hands = std::make_unique<Hands>(*game);
        return intoLevel(*game, *hands, "plain1") && intoBattle(*game, *hands) != nullptr;
    };
    const auto inPlace = [&] {
        return game->state() == GAME_BATTLE && state().battle() && state().battle()->GetGameState() == GS_PLAY;
    };
    ASSERT_TRUE(enter());
    std::vector<std::string> lists;
    for (const char* value : {"0/0", "-0.5", "0.5", "1e-40"}) {
        std::string list = "(";
        for (int place = 0; place < 8; ++place) list += std::string(place ? ", " : "") + value;
        lists.push_back(list + ")");
    }
    for (const std::string& row : rowsOf("BL")) {
        SCOPED_TRACE("BL." + row);
        const CCharacterLogic* hero = combatant(0);
        ASSERT_NE(hero, nullptr);
        const auto hp = hero->Info().m_Stat.hp, mp = hero->Info().m_Stat.mp;
        const CHARACTER_STATE before = hero->State();
        ::testing::internal::CaptureStdout();
        for (const std::string& arguments : lists)
            CScriptManager::GetInstance()->CallString(("BL." + row + arguments).c_str(), row.c_str(), true);
        ::testing::internal::GetCapturedStdout();
        // The row's own effect, before the battle's turns move the hero on.
        EXPECT_EQ(hero->Info().m_Stat.hp, hp);
        EXPECT_EQ(hero->Info().m_Stat.mp, mp);
        EXPECT_EQ(hero->State(), before);
        game->runFrames(2);
        if (!inPlace()) {
            ASSERT_TRUE(enter()) << "the battle cannot be entered again after " << row;
        }
    }
}

TEST(HostileNumbers, TheBattleAndTutorialRowsInABattle) {
    std::unique_ptr<RunningGame> game;
    std::unique_ptr<Hands> hands;
    Sweep s{"BL", {}, {"", "0, 0", "1, 0", "0, 1"}};
    s.enter = [&] {
        hands.reset();
        game.reset();
        game = std::make_unique<RunningGame>();
        hands = std::make_unique<Hands>(*game);
        s.game = game.get();
        return intoLevel(*game, *hands, "plain1") && intoBattle(*game, *hands) != nullptr;
    };
    s.inPlace = [&] {
        return game->state() == GAME_BATTLE && state().battle() && state().battle()->GetGameState() == GS_PLAY;
    };
    ASSERT_TRUE(s.enter());
    s.rows = rowsOf("BL");
    ASSERT_GT(s.rows.size(), 100u);
    std::vector<std::string> left = sweep(s, 10);
    Sweep tutorial{"TT", rowsOf("TT"), {""}, s.enter, s.inPlace, game.get()};
    ASSERT_FALSE(tutorial.rows.empty());
    const std::vector<std::string> more = sweep(tutorial, 10);
    left.insert(left.end(), more.begin(), more.end());
    std::string list;
    for (const std::string& row : left) list += row + " ";
    RecordProperty("rows that left the battle", list);
    for (int slot = 0; slot < 6; ++slot) {
        if (const CCharacterLogic* fighter = combatant(slot)) {
            EXPECT_TRUE(finite(fighter->GetPos())) << slot;
        }
    }
}

TEST(HostileNumbers, TheRaceRowsInARace) {
    std::unique_ptr<RunningGame> game;
    std::unique_ptr<Hands> hands;
    Sweep s{"VQ", {}, {"", "'char'"}};
    s.enter = [&] {
        hands.reset();
        game.reset();
        game = std::make_unique<RunningGame>();
        hands = std::make_unique<Hands>(*game);
        s.game = game.get();
        if (!intoLevel(*game, *hands, "plain1")) return false;
        runScript("VQ.StartZedireRace(1, 'plain1')");
        if (!game->stepUntilState(GAME_RACE, 120) || !hands->readTutorialToItsEnd()) return false;
        CZedireRaceManager& races = *CZedireRaceManager::GetInstance();
        return game->stepUntil([&] { return races.race.curState == RACE_RACING; }, 900);
    };
    s.inPlace = [&] { return game->state() == GAME_RACE; };
    ASSERT_TRUE(s.enter());
    for (const std::string& row : rowsOf("VQ"))
        if (row.find("Zedire") != std::string::npos || row.find("Race") != std::string::npos || row == "CheckPoint" ||
            row.find("Vuvodud") != std::string::npos)
            s.rows.push_back(row);
    ASSERT_GT(s.rows.size(), 15u);
    const std::vector<std::string> left = sweep(s, 10);
    std::string list;
    for (const std::string& row : left) list += row + " ";
    RecordProperty("rows that left the race", list);
}

}  // namespace
