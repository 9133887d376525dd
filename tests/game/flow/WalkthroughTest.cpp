#include "game/app/Application.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/characters/CCharNPC.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/GameState.h"
#include "game/items/CInventory.h"
#include "game/menus/GameOption.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_Joystick.h"
#include "game/menus/party/UI_MiniMap.h"
#include "game/menus/party/UI_Vender.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/quest/QuestSystem.h"
#include "game/quest/TrophySystem.h"
#include "game/race/CZedireRaceManager.h"
#include "game/world/CBaseObjectIndex.h"
#include "game/world/CTreasureBox.h"
#include "kelvor/scene/ISceneNode.h"
#include "support/Hands.h"
#include "support/Png.h"
#include "support/RunningGame.h"
#include "support/ScreenLayout.h"
#include "support/Troubles.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

// The sample played through by touches alone, as a player plays it: the title, a new game and its opening scene, the
// elder's errand, the smith's shop, a box, the portals, a battle on the plain, the hostler's race, a save; a restart
// that loads it; the cave's gate and its boss, the way home and the ending; then the title's own question to quit.
// Every step checks the game's state, and nothing may go wrong on the way: no error in the logs, no console line
// about a sound, an item or a level of the data that the game did not find, no call to a movie function that the
// movie lacks, no command that no screen took, no GL error.

namespace {

using kelvor::core::vector3df;
using support::Hands;
using support::menus;
using support::RunningGame;
using support::state;

CInventory& bag() {
    return *CInventory::GetInstance();
}
CQuestProc& quests() {
    return *CQuestProc::GetInstance();
}
CTrophyProc& trophies() {
    return *CTrophyProc::GetInstance();
}
CPlayer& leader() {
    return *state().getLeader();
}

// The sample's items, quests and trophies, as its tables and scripts number them.
constexpr std::uint32_t kPotion = 21001;
constexpr std::uint32_t kBlade = 12002;
constexpr std::uint32_t kBladePrice = 120;
constexpr std::uint32_t kPotionPrice = 15;
constexpr std::uint32_t kPotionsBought = 8;
constexpr std::uint32_t kTonic = 22001;
constexpr std::uint32_t kEther = 21002;
constexpr int kRaceFlags = 7;
constexpr std::uint32_t kArrival = 100, kElder = 110, kPlain = 120, kKeeper = 130, kHome = 140;
constexpr std::uint32_t kBladeTrophy = 0;  ///< The Harbour Blade obtained.
constexpr std::uint32_t kRiderTrophy = 3;  ///< The mount ridden.
/// The town's boxes are numbered in this property scene.
constexpr char kCityBoxes[] = "city1_boxes.zozi";

/// What the restart must find again.
struct Snapshot {
    std::string level;
    vector3df position;
    std::uint32_t gold = 0;
    std::uint32_t potions = 0;
    std::uint32_t blades = 0;
    std::int32_t exp = 0;
    std::uint32_t heroLevel = 0;
    std::set<std::uint32_t> doneQuests;
    std::set<std::uint32_t> cityBoxes;
};

Snapshot snapshot() {
    Snapshot now;
    now.level = state().level().name;
    now.position = leader().CMovement::GetPos();
    now.gold = bag().GetGold();
    now.potions = bag().GetItemIDCount(kPotion);
    now.blades = bag().GetItemIDCount(kBlade);
    now.exp = leader().GetAbility().exp;
    now.heroLevel = leader().GetLevel();
    for (std::uint32_t quest : {kArrival, kElder, kPlain, kKeeper, kHome})
        if (quests().IsDone(quest)) now.doneQuests.insert(quest);
    const auto boxes = state().progress().openedBoxes.find(kCityBoxes);
    if (boxes != state().progress().openedBoxes.end()) now.cityBoxes = boxes->second;
    return now;
}

/// One run of the game, played by the hands, with what went wrong on the way.
struct Tour {
    explicit Tour(const RunningGame::Settings& settings) : game(settings), hands(game) { troubles.watch(game); }

    /// Fails the test with whatever went wrong since the last look, under the step's name.
    void look(const char* step) {
        const std::string text = troubles.takeText(game);
        EXPECT_TRUE(text.empty()) << step << ":" << text;
    }

    support::Troubles troubles;
    RunningGame game;
    Hands hands;
};

/// The splash, tapped, and the title.
void toTitle(Tour& tour) {
    ASSERT_TRUE(tour.game.toTitle());
}

/// A battle that the hero fights alone with attacks, reading on through the tutorials, until it is won; then the
/// result screen, and the field again.
void winBattle(Tour& tour) {
    Hands& hands = tour.hands;
    ASSERT_TRUE(tour.game.stepUntilState(GAME_BATTLE, 300)) << Hands::where();
    hands.orders.clear();
    ASSERT_TRUE(hands.fightUntil([] {
        return state().battle()->GetGameState() == GS_RESULT || state().getState() == GAME_OVER;
    })) << Hands::where();
    std::string orders;
    for (const std::string& order : hands.orders) orders += order + ", ";
    std::printf("battle orders: %s; hero level %u\n", orders.c_str(), leader().GetLevel());
    ASSERT_EQ(state().battle()->GetBattleResult(), 0) << "won; " << Hands::where();
    for (int i = 0; i < 30; ++i) tour.game.frame();
    // A skill learnt with a level reached is told over the result, each in its notice, read before the result.
    while (hands.tap(MENU_GET_ITEM, "single.btn_ok", 30)) std::printf("a skill learnt is told\n");
    ASSERT_TRUE(hands.tap(MENU_BATTLE_RESULT, "done", 300));
    ASSERT_TRUE(hands.settle()) << Hands::where();
}

/// Walks to a point of the level; a monster that meets the party on the way is fought and beaten, and the walk goes
/// on.
void walkThrough(Tour& tour, const vector3df& point) {
    constexpr int kMeetingsAtMost = 3;
    for (int meeting = 0; meeting <= kMeetingsAtMost; ++meeting) {
        if (tour.hands.walkTo(point, 80)) return;
        const StateCode now = state().getState();
        ASSERT_TRUE(now == GAME_BATTLE_LOADING || now == GAME_BATTLE) << Hands::where();
        ASSERT_NO_FATAL_FAILURE(winBattle(tour));
    }
    FAIL() << "met too many monsters on the way; " << Hands::where();
}

void newGame(Tour& tour) {
    // The title, the town, and the opening scene: the elder calls the hero over, and the field comes back.
    ASSERT_EQ(tour.hands.startNewGame(), "") << Hands::where();
    EXPECT_TRUE(quests().IsDone(kArrival));
    EXPECT_TRUE(quests().IsCurrent(kElder));
    ASSERT_NE(state().party(), nullptr);
    EXPECT_EQ(state().party()->GetMembers().size(), 1u) << "the hero sets out alone";
    EXPECT_EQ(state().party()->GetMembers().begin()->first, "vuvodud");
    EXPECT_EQ(leader().GetLevel(), 1u);
    EXPECT_EQ(bag().GetGold(), 0u);
}

void talkToTheElder(Tour& tour) {
    Hands& hands = tour.hands;
    // He faces the hero after the scene: his errand, and what he gives for the road.
    const std::uint32_t potions = bag().GetItemIDCount(kPotion);
    ASSERT_TRUE(hands.pressHand(2)) << "the hand button offers to talk to the elder; " << Hands::where();
    ASSERT_TRUE(hands.settle());
    EXPECT_TRUE(quests().IsDone(kElder));
    EXPECT_EQ(bag().GetGold(), 300u);
    EXPECT_EQ(bag().GetItemIDCount(kPotion), potions + 1);
    EXPECT_TRUE(quests().IsCurrent(kPlain));
    // His grandson joins; the party walks as one, so he is not seen in the field beside the leader.
    const CPlayer* grandson = state().party()->GetPartyMember(std::string_view("dudod"));
    ASSERT_NE(grandson, nullptr) << "the grandson joins";
    ASSERT_NE(grandson->GetMeshNode(), nullptr);
    EXPECT_FALSE(grandson->GetMeshNode()->isVisible()) << "the grandson stands in the field";
    support::keepPicture("walkthrough_talked", tour.game.picture());
}

void buyABlade(Tour& tour) {
    Hands& hands = tour.hands;
    // The smith stands at his shop's door: a word, and his wares.
    ASSERT_TRUE(hands.use("smith", {170, 0, 0}, 2))
        << "the hand button offers to talk to the smith; " << Hands::where();
    ASSERT_TRUE(hands.talkThrough([] { return menus().Get_Vender()->isShopOpen(); }, 300)) << Hands::where();
    for (int i = 0; i < 10; ++i) tour.game.frame();
    support::keepPicture("walkthrough_shop", tour.game.picture());
    // The blade heads the list of arms.
    ASSERT_TRUE(hands.tap(MENU_VENDER, "pick0"));
    for (int i = 0; i < 8; ++i) tour.game.frame();
    ASSERT_TRUE(hands.tap(MENU_VENDER, "btn_ok"));
    ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_yes")) << "the shop asks before it sells";
    ASSERT_TRUE(tour.game.stepUntil([] { return bag().GetItemIDCount(kBlade) == 1; }, 30));
    EXPECT_EQ(bag().GetGold(), 300u - kBladePrice);
    // The shop says what was bought, in a notice closed by its OK.
    ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "single.btn_ok")) << "the purchase's notice";
    // The blade is a trophy, whose notice waits for the field: none comes over the shop.
    for (int i = 0; i < 150; ++i) tour.game.frame();
    EXPECT_FALSE(Hands::noticeShown()) << "a notice over the shop";
    // And potions for the road, one at a time, from the tab of things to use.
    const std::uint32_t potions = bag().GetItemIDCount(kPotion);
    ASSERT_TRUE(hands.tap(MENU_VENDER, "tab4"));
    for (int i = 0; i < 8; ++i) tour.game.frame();
    for (std::uint32_t bought = 1; bought <= kPotionsBought; ++bought) {
        ASSERT_TRUE(hands.tap(MENU_VENDER, "pick0"));
        for (int i = 0; i < 8; ++i) tour.game.frame();
        ASSERT_TRUE(hands.tap(MENU_VENDER, "btn_ok"));
        ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_yes"));
        ASSERT_TRUE(tour.game.stepUntil([&] { return bag().GetItemIDCount(kPotion) == potions + bought; }, 30));
        ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "single.btn_ok")) << "the purchase's notice";
    }
    EXPECT_EQ(bag().GetGold(), 300u - kBladePrice - kPotionsBought * kPotionPrice);
    support::keepPicture("walkthrough_shop_potions", tour.game.picture());
    ASSERT_TRUE(hands.tap(MENU_VENDER, "back"));
    ASSERT_TRUE(tour.game.stepUntil([] { return !menus().Get_Vender()->isShopOpen(); }, 30));
    ASSERT_TRUE(tour.game.stepUntilState(GAME_FIELD_SCENE, 60));
    // Back in the field, the trophy's notice, which holds the touch until it is closed.
    ASSERT_TRUE(tour.game.stepUntil(Hands::noticeShown, 300)) << "the trophy's notice";
    support::keepPicture("walkthrough_trophy", tour.game.picture());
    ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "info.btn_ok")) << "the trophy's notice";
    EXPECT_TRUE(trophies().trophyDone[kBladeTrophy]);
}

void openABox(Tour& tour) {
    Hands& hands = tour.hands;
    const std::uint32_t potions = bag().GetItemIDCount(kPotion);
    ASSERT_TRUE(hands.use("box_city1_1", {0, 160, 0}, 1))
        << "the hand button offers to open the box; " << Hands::where();
    ASSERT_TRUE(tour.game.stepUntil([] { return state().progress().openedBoxes.count(kCityBoxes) != 0; }, 30));
    EXPECT_EQ(bag().GetItemIDCount(kPotion), potions + 2);
    auto* opened = dynamic_cast<CTreasureBox*>(CBaseObjectIndex::GetInstance()->FindByName("box_city1_1"));
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->m_finished);
    support::keepPicture("walkthrough_box", tour.game.picture());
    EXPECT_TRUE(hands.tap(MENU_GET_ITEM, "info.btn_ok")) << "the box shows what it held";
}

/// East along the road and through the portal onto the plain.
void outToThePlain(Tour& tour) {
    Hands& hands = tour.hands;
    ASSERT_TRUE(hands.walkTo({2000, 0, 0}, 80)) << Hands::where();
    ASSERT_TRUE(hands.walkInto("to_plain1")) << Hands::where();
    ASSERT_TRUE(hands.enterLevel("plain1")) << Hands::where();
    ASSERT_TRUE(hands.settle());
}

void fightOnThePlain(Tour& tour) {
    Hands& hands = tour.hands;
    support::keepPicture("walkthrough_plain", tour.game.picture());
    const std::int32_t exp = leader().GetAbility().exp;
    const std::uint32_t gold = bag().GetGold();
    ASSERT_TRUE(hands.walkIntoMonster("goblin_b")) << Hands::where();
    EXPECT_EQ(state().encounter().npc, CBaseObjectIndex::GetInstance()->FindByName("goblin_b"));
    ASSERT_NO_FATAL_FAILURE(winBattle(tour));
    EXPECT_GT(leader().GetAbility().exp, exp);
    EXPECT_EQ(bag().GetGold(), gold + 15) << "a goblin's certain 15 gold";
    EXPECT_EQ(CBaseObjectIndex::GetInstance()->FindByName("goblin_b"), nullptr) << "the goblin left the plain";
}

/// The hostler by the plain's course offers the ride; the race is ridden by tilting the phone and won in time.
void rideTheRace(Tour& tour) {
    Hands& hands = tour.hands;
    CZedireRaceManager& races = *CZedireRaceManager::GetInstance();
    const std::uint32_t potions = bag().GetItemIDCount(kPotion);
    const std::uint32_t ethers = bag().GetItemIDCount(kEther);
    ASSERT_TRUE(hands.askForARace()) << Hands::where();
    ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_yes"));
    ASSERT_TRUE(tour.game.stepUntilState(GAME_RACE, 30)) << Hands::where();
    ASSERT_TRUE(hands.readTutorialToItsEnd()) << "the race explains itself the first time";
    // The first ride on the mount is a trophy of the game, once in a process; its notice waits for the field.
    const bool riddenBefore = trophies().trophyDone[kRiderTrophy];
    ASSERT_TRUE(tour.game.stepUntil([&] { return races.race.curState == RACE_RACING; }, 400));
    ASSERT_TRUE(hands.rideToTheGoal()) << "flags " << races.race.flagsTaken << ", time left " << races.race.timeLeft;
    EXPECT_EQ(races.race.flagsTaken, kRaceFlags);
    EXPECT_GT(races.race.timeLeft, 0) << "in time";
    support::keepPicture("walkthrough_race", tour.game.picture());
    ASSERT_TRUE(hands.leaveTheRace()) << Hands::where();
    if (!riddenBefore) {
        ASSERT_TRUE(tour.game.stepUntil([&] { return hands.closeTrophyNotice(); }, 300))
            << "mounting won a trophy, told back in the field";
    }
    EXPECT_EQ(bag().GetItemIDCount(kPotion), potions + 1) << "the first win pays a potion";
    EXPECT_EQ(bag().GetItemIDCount(kEther), ethers + 1) << "and an ether";
    EXPECT_EQ(state().progress().counters.racesWon, 1u);
    EXPECT_TRUE(trophies().trophyDone[kRiderTrophy]);
    ASSERT_TRUE(hands.settle());
}

/// Back to town, to the save point: slot 1, yes.
void saveInTown(Tour& tour, Snapshot& saved) {
    Hands& hands = tour.hands;
    ASSERT_TRUE(hands.walkInto("to_city1")) << Hands::where();
    ASSERT_TRUE(hands.enterLevel("city1")) << Hands::where();
    ASSERT_TRUE(hands.settle());
    auto* box = dynamic_cast<CTreasureBox*>(CBaseObjectIndex::GetInstance()->FindByName("box_city1_1"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->m_finished) << "the town remembers its opened box";

    ASSERT_TRUE(hands.use("save_city1", {0, 170, 0}, 1)) << "the hand button offers the save point; " << Hands::where();
    ASSERT_TRUE(hands.tap(MENU_SAVE_LOAD, "btn_slot1"));
    ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_yes"));
    ASSERT_TRUE(tour.game.stepUntil([] { return state().progress().continueSlot == 1; }, 30));
    saved = snapshot();
    ASSERT_TRUE(hands.tap(MENU_SAVE_LOAD, "btn_back"));
    support::keepPicture("walkthrough_saved", tour.game.picture());

    // The pause button, and the map of the town with the leader on it; back to the field.
    ASSERT_TRUE(tour.game.stepUntilState(GAME_FIELD_SCENE, 60));
    ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "btn_pause"));
    for (int frame = 0; frame < 10; ++frame) tour.game.frame();
    ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, "btn_map"));
    ASSERT_TRUE(tour.game.stepUntil([] { return menus().getMiniMap()->isOpen(); }, 30));
    for (int frame = 0; frame < 10; ++frame) tour.game.frame();
    support::keepPicture("walkthrough_minimap", tour.game.picture());
}

/// A new run of the game on the same folder: continue, slot 1, and the game as it was saved.
void loadTheSave(Tour& tour, const Snapshot& saved) {
    Hands& hands = tour.hands;
    ASSERT_NO_FATAL_FAILURE(toTitle(tour));
    ASSERT_TRUE(hands.tap(MENU_MAIN_MENU, "btn_continue"));
    ASSERT_TRUE(hands.tap(MENU_SAVE_LOAD, "btn_slot1"));
    hands.tap(MENU_GET_ITEM, "yesNo.btn_yes", 10);
    ASSERT_TRUE(hands.enterLevel("city1"));
    ASSERT_TRUE(tour.game.stepUntilState(GAME_FIELD_SCENE, 120));
    const Snapshot loaded = snapshot();
    EXPECT_EQ(loaded.level, saved.level);
    EXPECT_NEAR(loaded.position.x, saved.position.x, 1);
    EXPECT_NEAR(loaded.position.y, saved.position.y, 1);
    EXPECT_EQ(loaded.gold, saved.gold);
    EXPECT_EQ(loaded.potions, saved.potions);
    EXPECT_EQ(loaded.blades, saved.blades);
    EXPECT_EQ(loaded.exp, saved.exp);
    EXPECT_EQ(loaded.heroLevel, saved.heroLevel);
    EXPECT_EQ(loaded.doneQuests, saved.doneQuests);
    EXPECT_EQ(loaded.cityBoxes, saved.cityBoxes);
    auto* box = dynamic_cast<CTreasureBox*>(CBaseObjectIndex::GetInstance()->FindByName("box_city1_1"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->m_finished) << "the box is still open";
    EXPECT_TRUE(trophies().trophyDone[kBladeTrophy]) << "the trophies are the game's, and kept";
    support::keepPicture("walkthrough_loaded", tour.game.picture());
}

/// Across the plain to the cave: its gate, its switch, and the boss beyond.
void beatTheBoss(Tour& tour) {
    Hands& hands = tour.hands;
    ASSERT_NO_FATAL_FAILURE(outToThePlain(tour));
    ASSERT_NO_FATAL_FAILURE(walkThrough(tour, {0, 5000, 0}));
    ASSERT_TRUE(hands.walkInto("to_cave1")) << Hands::where();
    ASSERT_TRUE(hands.enterLevel("cave1")) << Hands::where();
    // The road's quest pays on the arrival, once the leader's words are read; the hall's skeletons, who see the
    // party come in, wait for its notice to be read, and come for it then.
    ASSERT_TRUE(hands.talkThrough([] { return Hands::noticeShown(); })) << "the road's pay; " << Hands::where();
    ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "info.btn_ok"));
    ASSERT_TRUE(tour.game.stepUntilState(GAME_BATTLE_LOADING, 600)) << Hands::where();
    EXPECT_EQ(state().encounter().npc, CBaseObjectIndex::GetInstance()->FindByName("cave_skeleton"));
    ASSERT_NO_FATAL_FAILURE(winBattle(tour));
    ASSERT_TRUE(hands.settle());
    EXPECT_TRUE(quests().IsDone(kPlain));
    EXPECT_TRUE(quests().IsCurrent(kKeeper));
    support::keepPicture("walkthrough_cave", tour.game.picture());

    ASSERT_TRUE(hands.use("gate_switch", {-170, 0, 0}, 1)) << "the hand button offers the switch; " << Hands::where();
    ASSERT_TRUE(hands.settle());
    ASSERT_TRUE(hands.walkTo({0, 1300, 0}, 80)) << Hands::where();
    ASSERT_TRUE(hands.walkTo({0, 4000, 0}, 80)) << "through the opened gate; " << Hands::where();
    // The chamber's box, by the altar, holds potions for the fight.
    const std::uint32_t potions = bag().GetItemIDCount(kPotion);
    ASSERT_TRUE(hands.use("box_cave1_2", {0, -170, 0}, 1))
        << "the hand button offers the chamber's box; " << Hands::where();
    ASSERT_TRUE(tour.game.stepUntil([&] { return bag().GetItemIDCount(kPotion) == potions + 5; }, 30));
    EXPECT_TRUE(hands.tap(MENU_GET_ITEM, "info.btn_ok")) << "the box shows what it held";
    const std::int32_t exp = leader().GetAbility().exp;
    ASSERT_TRUE(hands.use("cave_boss", {0, -200, 0}, 2))
        << "the hand button offers to talk to the boss; " << Hands::where();
    ASSERT_TRUE(hands.talkThrough([] { return state().getState() == GAME_BATTLE; }));
    EXPECT_TRUE(state().encounter().scripted);
    ASSERT_NO_FATAL_FAILURE(winBattle(tour));
    ASSERT_TRUE(hands.settle());
    EXPECT_TRUE(quests().IsDone(kKeeper));
    EXPECT_TRUE(quests().IsCurrent(kHome));
    EXPECT_EQ(CBaseObjectIndex::GetInstance()->FindByName("cave_boss"), nullptr) << "the boss left the cave";
    EXPECT_GE(leader().GetAbility().exp, exp + 400) << "the quest's experience for the party";
    EXPECT_GE(bag().GetItemIDCount(kTonic), 1u) << "the quest's tonic";
}

/// Home again, by the plain, and the ending; the title comes back.
void goHome(Tour& tour) {
    Hands& hands = tour.hands;
    ASSERT_TRUE(hands.walkInto("to_plain1")) << Hands::where();
    ASSERT_TRUE(hands.enterLevel("plain1")) << Hands::where();
    ASSERT_TRUE(hands.settle());
    ASSERT_NO_FATAL_FAILURE(walkThrough(tour, {0, -5000, 0}));
    ASSERT_TRUE(hands.walkInto("to_city1")) << Hands::where();
    ASSERT_TRUE(hands.enterLevel("city1")) << Hands::where();
    bool ended = false;
    ASSERT_TRUE(hands.talkThrough(
        [&] {
            ended = ended || state().getState() == GAME_ENDING;
            return ended && state().getState() == GAME_MAIN_MENU;
        },
        3000))
        << Hands::where();
    EXPECT_TRUE(quests().IsDone(kHome));
    // The title that the ending leads back to, as the player sees it once it has drawn: every button captioned, and
    // each caption drawn.
    std::string troubles;
    int frames = 0;
    tour.game.stepUntil(
        [&] {
            troubles = support::layoutTroubles(support::shownElements({MENU_MAIN_MENU}), tour.game.picture());
            return troubles.empty() || (++frames, false);
        },
        60);
    EXPECT_EQ(troubles, "") << "the title after the ending";
    std::printf("the title after the ending has its captions drawn after %d frames\n", frames);
    support::keepPicture("walkthrough_ending", tour.game.picture());
}

/// The title's quit, its question, yes: the game asks the host to exit.
void quit(Tour& tour) {
    ASSERT_TRUE(tour.hands.tap(MENU_MAIN_MENU, "btn_quit", 300));
    ASSERT_TRUE(tour.hands.tap(MENU_GET_ITEM, "yesNo.btn_yes")) << "the title asks before it quits";
    ASSERT_TRUE(tour.game.stepUntil([&] { return tour.game.host.exits == 1; }, 60));
}

/// The whole tour, on a phone set to `language`, from the splash to the title's quit.
void playThrough(int language) {
    RunningGame::Settings settings;
    settings.language = language;
    support::TempFolder saves;
    settings.saveFolder = saves.path();
    Snapshot saved;
    {
        Tour tour(settings);
        ASSERT_NO_FATAL_FAILURE(newGame(tour));
        tour.look("new game");
        if (language != Host::kNoLanguage) {
            EXPECT_EQ(GameOption::GetInstance()->getLanguage(), language) << "the phone's language is played";
        }
        ASSERT_NO_FATAL_FAILURE(talkToTheElder(tour));
        tour.look("the elder");
        ASSERT_NO_FATAL_FAILURE(buyABlade(tour));
        tour.look("the shop");
        ASSERT_NO_FATAL_FAILURE(openABox(tour));
        tour.look("the box");
        ASSERT_NO_FATAL_FAILURE(outToThePlain(tour));
        tour.look("the plain");
        ASSERT_NO_FATAL_FAILURE(fightOnThePlain(tour));
        tour.look("a battle");
        ASSERT_NO_FATAL_FAILURE(rideTheRace(tour));
        tour.look("the race");
        ASSERT_NO_FATAL_FAILURE(saveInTown(tour, saved));
        tour.look("the save");
    }
    Tour tour(settings);
    ASSERT_NO_FATAL_FAILURE(loadTheSave(tour, saved));
    tour.look("the load");
    ASSERT_NO_FATAL_FAILURE(beatTheBoss(tour));
    tour.look("the boss");
    ASSERT_NO_FATAL_FAILURE(goHome(tour));
    tour.look("the ending");
    EXPECT_TRUE(trophies().trophyDone[kBladeTrophy]);
    ASSERT_NO_FATAL_FAILURE(quit(tour));
    tour.look("quit");
}

TEST(Walkthrough, TheSampleIsPlayedFromTheSplashToTheEndingByTouchesAlone) {
    const support::ReplayRecording replay;  // which the host replays
    playThrough(Host::kNoLanguage);
}

// The same tour on a phone in each other language that the settings offer: every frame of it keeps the rules, the
// one that every text drawn is the language's own among them.
TEST(Walkthrough, IsPlayedInEachOtherLanguageThatTheSettingsOffer) {
    std::vector<int> offered;
    {
        RunningGame game;
        ASSERT_TRUE(game.toTitle());
        for (int language = 1; language < GameOption::kLanguageCount; ++language)
            if (MenuMgr::offersLanguage(language)) offered.push_back(language);
    }
    ASSERT_FALSE(offered.empty()) << "the sample has texts of a second language";
    for (const int language : offered) {
        SCOPED_TRACE("language " + std::to_string(language));
        ASSERT_NO_FATAL_FAILURE(playThrough(language));
    }
}

}  // namespace
