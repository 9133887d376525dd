#include "GroundWalk.h"
#include "ScriptedPlay.h"
#include "game/battle/CBattleManager.h"
#include "game/characters/CCharNPC.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/GameState.h"
#include "game/data/QuestTriggers.h"
#include "game/flow/FieldScreens.h"
#include "game/flow/GameSetUp.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_GetItem.h"
#include "game/menus/party/UI_InGameMenu.h"
#include "game/menus/party/UI_Vender.h"
#include "game/quest/QuestSystem.h"
#include "game/world/CMapObject.h"
#include "game/world/CSwitchObject.h"
#include "game/world/CTreasureBox.h"
#include "kelvor/scene/ISceneNode.h"
#include "support/Hands.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

// Every thing that the sample's levels and their scripts put in the player's way, and that something starts from (a
// battle, a talk, a shop, a race, a box, a lever, a save point, a way on), is found and started as a player finds it:
// by walking into it, or by the hand button, lit as he faces it. The things are those that the level holds once it
// stands, its script's additions with them, and the names that the quests' events wait for are each among them. Each
// is tried from the level's arrival as the story brings the party there, from that arrival's automatic save loaded by
// the title's Continue, and, where the level has a save point, from a save made there and loaded.

namespace {

using groundwalk::vector3df;
using support::Hands;
using support::menus;
using support::RunningGame;
using support::state;

enum class Start { Arrival, Autosave, ManualSave };

struct Case {
    const char* level;
    Start start;
};

std::string nameOf(const Case& c) {
    const char* starts[] = {"arrival", "autosave", "manual_save"};
    return std::string(c.level) + "_" + starts[static_cast<int>(c.start)];
}

/// What a player finds in a level and means to start.
struct Thing {
    std::string name;
    GAME_OBJECT_TYPE type;
};

bool startsSomething(const GAME_OBJECT_TYPE type) {
    return type == GOBJ_NPC || type == GOBJ_TREASUREBOX || type == GOBJ_SWITCHOBJECT || type == GOBJ_SAVEPOINT ||
           type == GOBJ_POTAL;
}

IGameBase* find(const std::string& name) {
    return CBaseObjectIndex::GetInstance()->FindByName(name);
}

vector3df positionOf(const std::string& name) {
    const auto* body = dynamic_cast<const CPhysicsObject*>(find(name));
    return body ? body->m_position : vector3df{};
}

/// The things of the level that stands, in the order that the level made them.
std::vector<Thing> thingsOfTheLevel() {
    std::vector<Thing> things;
    for (IGameBase* object : CBaseObjectIndex::GetInstance()->GetObjects()) {
        if (!object || !startsSomething(object->GetObjectType())) continue;
        // A party member walks in the leader's place, and is taken out of the field.
        if (const auto* character = dynamic_cast<const CCharacter*>(object);
            character && (character->m_flags == 0 || state().party()->GetMembers().count(character->GetBaseName())))
            continue;
        things.push_back({object->GetBaseName(), object->GetObjectType()});
    }
    return things;
}

bool roaming(const std::string& name) {
    const auto* npc = dynamic_cast<const CCharacter*>(find(name));
    return npc && npc->m_battleInfo != nullptr;
}

bool battleBegun() {
    const StateCode now = state().getState();
    return now == GAME_BATTLE_LOADING || now == GAME_BATTLE;
}

bool shopOpen() {
    const UI_Vender* shop = menus().Get_Vender();
    return shop && shop->isShopOpen();
}

/// Whatever a person's talk may start: its words, a shop, a question, a battle.
bool talkBegun() {
    return state().dialog().shown || shopOpen() || Hands::questionShown() || battleBegun();
}

class Sweep {
public:
    Sweep(RunningGame& game, Hands& hands) : game(game), hands(hands) {}

    /// From the title into the level as the story brings the party there for the first time.
    bool arrive(const char* level) {
        if (hands.startNewGame() != "" || !hands.settle()) return fail("the new game");
        flow::screens::finishAllTutorials();
        if (std::string(level) == "city1") return true;
        // The elder's errand sends the party out; the plain and the cave are reached by it.
        if (!hands.use("elder", {0, -150, 0}, 2) ||
            !hands.talkThrough([] { return CQuestProc::GetInstance()->IsDone(110) && !state().dialog().shown; }) ||
            !hands.settle())
            return fail("the elder's errand; " + Hands::where());
        state().setUp().levelName(level);
        state().Set_Child_State(GAME_LEVEL_LEAVING);
        game.frame();
        if (!into(level)) return false;
        return state().progress().continueSlot == 0 || fail("the arrival saved nothing");
    }

    /// Past the loading screen into the level's field, through what its arrival starts.
    bool into(const char* level) {
        if (!hands.enterLevel(level)) return fail(std::string("into ") + level + "; " + Hands::where());
        // The cave's hall ambushes the party as it arrives: the battle is fought as a careful player fights it.
        hands.settle();
        if (battleBegun() && !winTheBattle())
            return fail(std::string("the battle on arriving in ") + level + "; " + Hands::where());
        if (!hands.settle()) return fail(std::string("into ") + level + "; " + Hands::where());
        flow::screens::finishAllTutorials();
        return true;
    }

    /// Fought to its result, which is read and left, back to the field.
    bool winTheBattle() {
        if (!game.stepUntilState(GAME_BATTLE, 400) || !hands.fightUntil([] {
                return state().battle()->GetGameState() == GS_RESULT || state().getState() == GAME_OVER;
            }) ||
            state().battle()->GetBattleResult() != 0)
            return false;
        game.runFrames(30);
        while (hands.tap(MENU_GET_ITEM, "single.btn_ok", 30)) {
        }
        return hands.tap(MENU_BATTLE_RESULT, "done", 300) && game.stepUntilState(GAME_FIELD_SCENE, 400);
    }

    /// The save point of the level used, its slot 1 written.
    bool saveAtThePoint() {
        for (const Thing& thing : thingsOfTheLevel()) {
            if (thing.type != GOBJ_SAVEPOINT) continue;
            if (!walkNextTo(thing.name) || !faceAndPress(thing.name, UI_GetItem::UseButton))
                return fail("the save point " + thing.name);
            if (!hands.tap(MENU_SAVE_LOAD, "btn_slot1") || !hands.tap(MENU_GET_ITEM, "yesNo.btn_yes") ||
                !game.stepUntil([] { return state().progress().continueSlot == 1; }, 60) ||
                !hands.tap(MENU_SAVE_LOAD, "btn_back") || !game.stepUntilState(GAME_FIELD_SCENE, 60) || !hands.settle())
                return fail("saving at " + thing.name);
            return true;
        }
        return fail("no save point");
    }

    /// Out to the title by the in-game menu, and back by the title's Continue into a slot.
    bool loadFromTheTitle(const char* level, int slot) {
        if (!hands.tap(MENU_GET_ITEM, "btn_pause", 300) ||
            !game.stepUntil([] { return menus().Get_InGameMenu()->isOpen(); }, 60) ||
            !hands.tap(MENU_IN_GAME_MENU, "btn_quit") || !hands.tap(MENU_GET_ITEM, "yesNo.btn_yes") ||
            !game.stepUntilState(GAME_MAIN_MENU, 300))
            return fail("out to the title");
        const std::string button = "btn_slot" + std::to_string(slot);
        if (!hands.tap(MENU_MAIN_MENU, "btn_continue", 300) || !hands.tap(MENU_SAVE_LOAD, button.c_str()) ||
            !hands.tap(MENU_GET_ITEM, "yesNo.btn_yes"))
            return fail("the title's Continue into slot " + std::to_string(slot));
        return into(level);
    }

    /// Walks up to the thing and starts it as a player would; empty when it started, else what came instead.
    std::string start(const Thing& thing) {
        // Monsters that roam meet the leader on his way; they are tried on their own.
        scripted::runScript("VQ.SetPlayerDisregard(1)");
        // What lies behind a gate is reached once the levers that a player finds on the way are thrown.
        if (!walkNextTo(thing.name) && !(throwTheLevers() && walkNextTo(thing.name)))
            return "no way to it from " + groundwalk::text(leaderAt()) + ": " + m_failure;
        switch (thing.type) {
        case GOBJ_POTAL:
            return walkInto(thing.name, [] { return state().getState() == GAME_LEVEL_LEAVING; })
                       ? ""
                       : "walking into the way on does not lead on";
        case GOBJ_TREASUREBOX:
            if (!faceAndPress(thing.name, UI_GetItem::UseButton)) return "the hand button never offered to open it";
            return game.stepUntil([] { return Hands::noticeShown(); }, 120) ? "" : "it opened and told nothing";
        case GOBJ_SAVEPOINT:
            if (!faceAndPress(thing.name, UI_GetItem::UseButton)) return "the hand button never offered to save";
            return game.stepUntil([] { return menus().isEnabled(MENU_SAVE_LOAD); }, 120) ? "" : "no save screen came";
        case GOBJ_SWITCHOBJECT: {
            const auto* lever = dynamic_cast<const CSwitchObject*>(find(thing.name));
            const int before = lever->m_currentState;
            if (!faceAndPress(thing.name, UI_GetItem::UseButton)) return "the hand button never offered to throw it";
            return game.stepUntil([&] { return lever->m_currentState != before; }, 120) ? "" : "it was not thrown";
        }
        case GOBJ_NPC: return startPerson(thing.name);
        default: return "";
        }
    }

    std::string m_failure;

private:
    bool fail(const std::string& why) {
        m_failure = why;
        return false;
    }

    bool throwTheLevers() {
        bool thrown = false;
        for (const Thing& thing : thingsOfTheLevel()) {
            const auto* lever = dynamic_cast<const CSwitchObject*>(find(thing.name));
            if (!lever || lever->m_currentState != 0 || !walkNextTo(thing.name) ||
                !faceAndPress(thing.name, UI_GetItem::UseButton) ||
                !game.stepUntil([&] { return lever->m_currentState != 0; }, 120) || !hands.settle())
                continue;
            scripted::runScript("VQ.SetPlayerDisregard(1)");
            thrown = true;
        }
        return thrown;
    }

    static vector3df leaderAt() { return state().getLeader()->CMovement::GetPos(); }

    /// A monster is fought by walking into it, as the README tells the player; so is anything else that fights: a
    /// person whom the hand button offers to talk to starts a talk, never a battle with no word of one.
    std::string startPerson(const std::string& name) {
        if (roaming(name)) {
            scripted::runScript("VQ.SetPlayerDisregard(0)");
            return hands.walkIntoMonster(name.c_str()) || battleBegun() ? "" : "walking into it starts no battle";
        }
        // First as one walks past: into him, minding him.
        scripted::runScript("VQ.SetPlayerDisregard(0)");
        if (walkInto(name, talkBegun)) {
            if (battleBegun() || game.stepUntil(battleBegun, 30)) return "";
            // His words, if a battle follows them, came from the touch as well.
            hands.talkThrough([] { return battleBegun() || shopOpen() || Hands::questionShown(); }, 900);
            return "";
        }
        // Then by the hand button, from where the touch left him.
        if (!faceAndPress(name, UI_GetItem::TalkButton)) return "neither a touch nor the hand button talks to him";
        if (!game.stepUntil(talkBegun, 120)) return "the hand button offered to talk, and nothing came of it";
        if (battleBegun() || game.stepUntil(battleBegun, 20))
            return "the hand button's talk began a battle with no word, and walking into him did not";
        return "";
    }

    /// Over the level's ground to the nearest place from which the thing lies a few steps off.
    bool walkNextTo(const std::string& name) {
        const vector3df at = positionOf(name);
        const auto* body = dynamic_cast<const CPhysicsObject*>(find(name));
        if (!body) return fail(name + " is not in the level");
        const float keep = body->GetRadius() + state().getLeader()->GetRadius() + kApproach;
        groundwalk::Grid grid = groundwalk::flood(*state().physics(), leaderAt());
        std::optional<groundwalk::Cell> best;
        float bestDistance = 1e9f;
        for (const auto& [cell, z] : grid.ground) {
            const vector3df place = grid.at(cell);
            const float off = std::hypot(place.x - at.x, place.y - at.y);
            if (off < keep || grid.tight.at(cell)) continue;
            if (off < bestDistance) {
                bestDistance = off;
                best = cell;
            }
        }
        if (!best || bestDistance > keep + kApproach) return fail("no ground near it");
        std::string where;
        // A body that the level's walls do not show (a person, a box) may hold him short of the place, which does as
        // well when the thing is as near.
        const auto near = [&] {
            const vector3df off = positionOf(name) - leaderAt();
            return std::hypot(off.x, off.y) < keep + 2 * kApproach;
        };
        // A person in the way is walked round: the ground about him is left out of the way there, and the walk
        // goes on from where he held the leader.
        for (int detour = 0; detour <= kDetours; ++detour) {
            const auto here = grid.nearest(leaderAt());
            const std::vector<vector3df> path = grid.path(*here, *best);
            if (path.empty() && *here != *best) return fail("no ground leads there");
            if (groundwalk::walkPath(hands, path, where, 40) || near()) return true;
            if (state().getState() != GAME_FIELD_SCENE) break;
            leaveOutPeopleNear(grid);
        }
        return fail(where + "; " + Hands::where());
    }

    /// The ground about the level's people near the leader taken out of a grid.
    void leaveOutPeopleNear(groundwalk::Grid& grid) const {
        const vector3df at = leaderAt();
        for (const auto& character : state().characters()) {
            if (!character || character.get() == state().getLeader() || character->GetObjectType() != GOBJ_NPC)
                continue;
            const vector3df there = character->CMovement::GetPos();
            if (std::hypot(there.x - at.x, there.y - at.y) > kHeldBy) continue;
            const float keep = character->GetRadius() + state().getLeader()->GetRadius() + groundwalk::kStep;
            for (auto it = grid.ground.begin(); it != grid.ground.end();) {
                const vector3df place = grid.at(it->first);
                it = std::hypot(place.x - there.x, place.y - there.y) < keep ? grid.ground.erase(it) : ++it;
            }
        }
    }

    /// Holds the stick towards the thing, wherever it moves, until `begun` holds.
    bool walkInto(const std::string& name, const std::function<bool()>& begun) {
        hands.steer([&] { return positionOf(name); }, begun, kIntoFrames);
        return begun() || game.stepUntil(begun, 10);
    }

    /// Towards the thing until the hand button is lit for what it offers, then the button.
    bool faceAndPress(const std::string& name, int wanted) {
        hands.steer([&] { return positionOf(name); }, [&] { return flow::screens::handButton() == wanted; },
                    kIntoFrames);
        return hands.pressHand(wanted);
    }

    /// How far off a thing the walk to it ends, beyond both bodies.
    static constexpr float kApproach = 120;
    static constexpr int kIntoFrames = 240;
    static constexpr int kDetours = 3;
    /// Nearer than this, a person may be what holds the leader.
    static constexpr float kHeldBy = 300;

    RunningGame& game;
    Hands& hands;
};

class EveryTriggerOf : public ::testing::TestWithParam<Case> {};

TEST_P(EveryTriggerOf, StartsAsAPlayerFindsIt) {
    const Case& c = GetParam();
    // The things of the level, as it stands on the arrival.
    std::vector<Thing> things;
    {
        RunningGame game;
        Hands hands(game);
        Sweep sweep(game, hands);
        ASSERT_TRUE(sweep.arrive(c.level)) << sweep.m_failure;
        things = thingsOfTheLevel();
    }
    ASSERT_FALSE(things.empty());
    std::string failed;
    for (const Thing& thing : things) {
        SCOPED_TRACE(thing.name);
        RunningGame game;
        Hands hands(game);
        Sweep sweep(game, hands);
        ASSERT_TRUE(sweep.arrive(c.level)) << sweep.m_failure;
        if (c.start == Start::Autosave) {
            ASSERT_TRUE(sweep.loadFromTheTitle(c.level, 0)) << sweep.m_failure;
        } else if (c.start == Start::ManualSave) {
            ASSERT_TRUE(sweep.saveAtThePoint()) << sweep.m_failure;
            ASSERT_TRUE(sweep.loadFromTheTitle(c.level, 1)) << sweep.m_failure;
        }
        if (!find(thing.name)) {
            failed += "\n  " + thing.name + ": gone from the level";
            continue;
        }
        if (const std::string why = sweep.start(thing); !why.empty()) failed += "\n  " + thing.name + ": " + why;
    }
    EXPECT_EQ(failed, "") << "in " << c.level;
}

// Only the town has a save point.
INSTANTIATE_TEST_SUITE_P(Levels, EveryTriggerOf,
                         ::testing::Values(Case{"city1", Start::Arrival}, Case{"city1", Start::Autosave},
                                           Case{"city1", Start::ManualSave}, Case{"plain1", Start::Arrival},
                                           Case{"plain1", Start::Autosave}, Case{"cave1", Start::Arrival},
                                           Case{"cave1", Start::Autosave}),
                         [](const auto& info) { return nameOf(info.param); });

/// Each name that the quests' events wait for to be talked to, touched or used is a thing in one of the levels.
TEST(EveryTrigger, EachNameTheQuestsWaitForStandsInALevel) {
    std::set<std::string> found;
    for (const char* level : {"city1", "plain1", "cave1"}) {
        RunningGame game;
        Hands hands(game);
        Sweep sweep(game, hands);
        ASSERT_TRUE(sweep.arrive(level)) << sweep.m_failure;
        for (const Thing& thing : thingsOfTheLevel()) found.insert(thing.name);
    }
    std::string missing;
    const CQuestDictoinary& quests = *CQuestDictoinary::GetInstance();
    for (const std::uint32_t kind : {QT_TALK_START, QT_OBJECT_USED, QT_OBJECT_NEAR})
        for (const auto& [quest, events] : quests.events[kind])
            for (const CQuestEvent& event : events)
                if (!found.count(event.name))
                    missing += "\n  quest " + std::to_string(quest) + " waits for " + event.name;
    EXPECT_EQ(missing, "");
}

}  // namespace
