#include "game/app/Application.h"
#include "game/camera/CCustomCamera.h"
#include "game/characters/CPlayer.h"
#include "game/flow/GameState.h"
#include "game/items/CInventory.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/UI_Joystick.h"
#include "game/menus/UI_MiniMap.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/quest/QuestSystem.h"
#include "game/world/CBaseObjectIndex.h"
#include "game/world/CMapObject.h"
#include "support/Png.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

// The field played by touches alone, as a player would: the title, a new game, the opening scene, walking with the
// joystick, talking, opening a box, two portals, a save point; then a restart that loads the slot.

namespace {

using kelvor::core::vector3df;
using support::RunningGame;

GameState& state() {
    return *GameState::GetInstance();
}

constexpr int kStickPointer = 0;
constexpr float kStickReach = 60;  // pixels from the stick's centre, inside its radius of 70

/// The player's hands on the running game.
class Player {
public:
    explicit Player(RunningGame& game) : game(game) {}

    /// Taps a button of a screen once it shows one; false when it never does.
    bool tap(int screen, const char* path, int limit = 120) {
        for (int frame = 0; frame < limit; ++frame) {
            MenuMgr* menus = Application::m_Instance.getMenuMgr();
            if (menus->isEnabled(screen) && game.tapCharacter(screen, path)) return true;
            game.frame();
        }
        return false;
    }

    /// The loading screen's button, once the level is built, and on into the field.
    bool enterLevel(const std::string& name) {
        const bool built =
            game.stepUntil([&] { return state().level.name == name && state().loading.step == 10; }, 600);
        EXPECT_TRUE(built) << "state " << int(state().getState()) << " level " << state().level.name << " step "
                           << state().loading.step;
        if (!built) return false;
        // Into the field, or into the scene that the arrival starts.
        return tap(MENU_LOADING, "btn_go") &&
               game.stepUntil([] { return state().level.ready && state().getState() >= GAME_FIELD_SCENE; }, 60);
    }

    /// Pages through the conversation box while it is up, until the state is `until`.
    bool talkThrough(const std::function<bool()>& done, int limit = 1200) {
        for (int frame = 0; frame < limit; ++frame) {
            if (done()) return true;
            if (state().dialog.shown && game.tapCharacter(MENU_DIALOG, "box.btn_page")) continue;
            game.frame();
        }
        if (!done())
            ADD_FAILURE() << "talk: state " << int(state().getState()) << " shown " << state().dialog.shown << " q110 "
                          << CQuestProc::GetInstance()->IsDone(110) << " current110 "
                          << CQuestProc::GetInstance()->IsCurrent(110) << " dialog screen "
                          << Application::m_Instance.getMenuMgr()->isEnabled(MENU_DIALOG) << " partner "
                          << (state().dialog.partner ? state().dialog.partner->GetBaseName() : "none") << " talk "
                          << (state().focus.talkTarget ? state().focus.talkTarget->GetBaseName() : "none");
        return done();
    }

    /// Holds the stick towards a point of the level until the leader stands within `near` of it.
    bool walkTo(const vector3df& goal, float near = 60, int limit = 1500, bool report = true) {
        // The stick shows once the field has settled.
        if (!game.stepUntil([] { return Application::m_Instance.getMenuMgr()->Get_Joystic()->isShown(); }, 120))
            return false;
        const int centreX = static_cast<int>(Application::m_Instance.getWidth() * 0.14791666);
        const int centreY = static_cast<int>(Application::m_Instance.getHeight() * 0.775);
        bool held = false;
        for (int frame = 0; frame < limit; ++frame) {
            const CPlayer* leader = state().getLeader();
            const CCustomCamera* camera = state().cameras.current;
            if (!leader || !camera || state().getState() != GAME_FIELD_SCENE) {
                if (held) game.release(centreX, centreY, kStickPointer);
                return false;
            }
            vector3df towards = goal - leader->CMovement::GetPos();
            towards.z = 0;
            if (towards.getLength() < near) {
                if (held) game.release(centreX, centreY, kStickPointer);
                game.frame();
                return true;
            }
            towards.normalize();
            vector3df front = camera->GetFrontVec();
            vector3df right = camera->GetRightVec();
            front.z = right.z = 0;
            front.normalize();
            right.normalize();
            const float x = towards.dotProduct(right);
            const float y = -towards.dotProduct(front);
            if (!held) {
                game.press(centreX, centreY, kStickPointer);
                game.frame();
                held = true;
            }
            game.move(centreX + static_cast<int>(x * kStickReach), centreY + static_cast<int>(y * kStickReach),
                      kStickPointer);
            game.frame();
        }
        if (held) game.release(centreX, centreY, kStickPointer);
        game.frame();
        if (!report) return false;
        const CPlayer* leader = state().getLeader();
        ADD_FAILURE() << "walk: at " << leader->CMovement::GetPos().x << "," << leader->CMovement::GetPos().y
                      << " goal " << goal.x << "," << goal.y << " stick "
                      << Application::m_Instance.getMenuMgr()->GetMovedJoysticX() << ","
                      << Application::m_Instance.getMenuMgr()->GetMovedJoysticY() << " state "
                      << int(state().getState()) << " shown " << state().dialog.shown << " joystick "
                      << Application::m_Instance.getMenuMgr()->Get_Joystic()->isShown() << " pause "
                      << state().pause.any() << " fade " << state().IsFadeVisible(-1) << " pointer "
                      << Application::m_Instance.getMenuMgr()->getJoystickEventID() << " camera "
                      << state().cameras.current->GetKind() << " front " << state().cameras.current->GetFrontVec().x
                      << "," << state().cameras.current->GetFrontVec().y << " right "
                      << state().cameras.current->GetRightVec().x << "," << state().cameras.current->GetRightVec().y;
        return false;
    }

    /// Walks into a portal: true once the party leaves the level.
    bool walkInto(const vector3df& portal) {
        walkTo(portal, 1, 600, false);
        return game.stepUntil([] { return state().getState() == GAME_LEVEL_LEAVING; }, 5) ||
               state().getState() == GAME_LEVEL_LOADING;
    }

    /// Turns the leader to face a point: a short push of the stick towards it.
    void face(const vector3df& point) {
        const vector3df at = state().getLeader()->CMovement::GetPos();
        const vector3df step = vector3df(point - at).normalize() * 50;
        walkTo(at + vector3df{step.x, step.y, 0}, 10, 20, false);
    }

    RunningGame& game;
};

vector3df positionOf(const char* name) {
    auto* body = dynamic_cast<CPhysicsObject*>(CBaseObjectIndex::GetInstance()->FindByName(name));
    return body ? body->m_position : vector3df{};
}

/// What the restart must find again.
struct Snapshot {
    std::string level;
    vector3df position;
    std::uint32_t gold = 0;
    std::uint32_t potions = 0;
    bool elderDone = false;
    std::set<std::uint32_t> cityBoxes;
};

constexpr std::uint32_t kPotion = 21001;
/// The town's boxes are numbered in this property scene.
constexpr char kCityBoxes[] = "city1_boxes.zozi";

Snapshot snapshot() {
    Snapshot now;
    now.level = state().level.name;
    now.position = state().getLeader()->CMovement::GetPos();
    now.gold = CInventory::GetInstance()->GetGold();
    now.potions = CInventory::GetInstance()->GetItemIDCount(kPotion);
    now.elderDone = CQuestProc::GetInstance()->IsDone(110);
    const auto boxes = state().progress.openedBoxes.find(kCityBoxes);
    if (boxes != state().progress.openedBoxes.end()) now.cityBoxes = boxes->second;
    return now;
}

int handButton() {
    const IMenuBase* hud = Application::m_Instance.getMenuMgr()->getScreen(MENU_GET_ITEM);
    return hud ? hud->getState() : -1;
}

/// Taps the hand button once it offers `wanted` (1 use, 2 talk).
bool press(Player& player, int wanted) {
    if (!player.game.stepUntil([&] { return handButton() == wanted; }, 120)) {
        const CPlayer* leader = state().getLeader();
        ADD_FAILURE() << "button " << handButton() << " focus "
                      << (state().focus.object ? state().focus.object->GetBaseName() : "none") << " contacts "
                      << leader->m_overlaps.size() << " at " << leader->CMovement::GetPos().x << ","
                      << leader->CMovement::GetPos().y << " facing " << leader->CMovement::GetDir().x << ","
                      << leader->CMovement::GetDir().y << " joystick "
                      << Application::m_Instance.getMenuMgr()->isEnabled(MENU_JOYSTICK) << " state "
                      << int(state().getState()) << " bodies " << state().physics->GetBodies().size() << " leader in "
                      << std::count_if(state().physics->GetBodies().begin(), state().physics->GetBodies().end(),
                                       [&](const auto& b) { return b.get() == leader; })
                      << " box " << leader->m_boxMin.x << ".." << leader->m_boxMax.x << " paused "
                      << state().pause.any();
        return false;
    }
    return player.tap(MENU_GET_ITEM, "btn_action");
}

TEST(Walkthrough, ByTouchesANewGameIsPlayedSavedAndLoadedBackTheSame) {
    const support::ReplayRecording recording;  // which the host replays
    RunningGame::Settings settings;
    support::TempFolder saves;
    settings.saveFolder = saves.path();
    Snapshot saved;
    {
        RunningGame game(settings);
        Player player(game);
        ASSERT_TRUE(game.stepUntilState(GAME_SPLASH));
        game.tap(400, 240);
        ASSERT_TRUE(game.stepUntilState(GAME_MAIN_MENU));
        ASSERT_TRUE(player.tap(MENU_MAIN_MENU, "btn_new"));
        ASSERT_TRUE(player.enterLevel("city1"));

        // The opening scene: the elder calls the hero over, and the field comes back.
        bool inScene = false;
        ASSERT_TRUE(player.talkThrough([&] {
            inScene = inScene || state().getState() == GAME_CINEMATIC;
            return inScene && state().getState() == GAME_FIELD_SCENE;
        }));
        EXPECT_TRUE(CQuestProc::GetInstance()->IsDone(100));

        // Talk to the elder, who faces the hero: his errand, and what he gives for the road.
        const std::uint32_t goldBefore = CInventory::GetInstance()->GetGold();
        ASSERT_TRUE(press(player, 2)) << "the hand button offers to talk to the elder";
        // The quest is done as the first line ends; the elder's lines go on after it, until the box stays shut.
        int quiet = 0;
        ASSERT_TRUE(player.talkThrough([&] {
            quiet = state().dialog.shown ? 0 : quiet + 1;
            return CQuestProc::GetInstance()->IsDone(110) && quiet > 30;
        }));
        EXPECT_EQ(CInventory::GetInstance()->GetGold(), goldBefore + 300);
        support::keepPicture("walkthrough_talked", game.picture());

        // Walk to the first box and open it.
        const vector3df box = positionOf("box_city1_1");
        ASSERT_TRUE(player.walkTo(box + vector3df{0, 160, 0}, 40));
        player.face(box);
        const std::uint32_t potions = CInventory::GetInstance()->GetItemIDCount(kPotion);
        ASSERT_TRUE(press(player, 1)) << "the hand button offers to open the box";
        ASSERT_TRUE(game.stepUntil([] { return state().progress.openedBoxes.count(kCityBoxes) != 0; }, 30));
        EXPECT_EQ(CInventory::GetInstance()->GetItemIDCount(kPotion), potions + 2);
        auto* opened = dynamic_cast<CTreasureBox*>(CBaseObjectIndex::GetInstance()->FindByName("box_city1_1"));
        ASSERT_NE(opened, nullptr);
        EXPECT_TRUE(opened->m_finished);
        support::keepPicture("walkthrough_box", game.picture());
        IMenuBase* talkBox = Application::m_Instance.getMenuMgr()->getScreen(MENU_DIALOG);
        const qbswf::character* shown = talkBox ? talkBox->Find("box") : nullptr;
        EXPECT_FALSE(shown && shown->get_visible()) << "no conversation shows behind the box's popup";
        EXPECT_TRUE(player.tap(MENU_GET_ITEM, "info.btn_ok")) << "the box shows what it held";

        // East along the road and through the portal onto the plain, then back through the plain's portal.
        ASSERT_TRUE(player.walkTo({2000, 0, 0}, 80));
        ASSERT_TRUE(player.walkInto(positionOf("to_plain1")));
        ASSERT_TRUE(player.enterLevel("plain1"));
        ASSERT_TRUE(player.talkThrough([] { return state().getState() == GAME_FIELD_SCENE && !state().dialog.shown; }));
        support::keepPicture("walkthrough_plain", game.picture());
        ASSERT_TRUE(player.walkInto(positionOf("to_city1")));
        ASSERT_TRUE(player.enterLevel("city1"));
        ASSERT_TRUE(player.talkThrough([] { return state().getState() == GAME_FIELD_SCENE && !state().dialog.shown; }));
        opened = dynamic_cast<CTreasureBox*>(CBaseObjectIndex::GetInstance()->FindByName("box_city1_1"));
        ASSERT_NE(opened, nullptr);
        EXPECT_TRUE(opened->m_finished) << "the town remembers its opened box";

        // The save point: slot 1, yes.
        const vector3df point = positionOf("save_city1");
        ASSERT_TRUE(player.walkTo(point + vector3df{0, 170, 0}, 40));
        player.face(point);
        ASSERT_TRUE(press(player, 1)) << "the hand button offers the save point";
        ASSERT_TRUE(player.tap(MENU_SAVE_LOAD, "btn_slot1"));
        ASSERT_TRUE(player.tap(MENU_GET_ITEM, "yesNo.btn_yes"));
        ASSERT_TRUE(game.stepUntil([] { return state().progress.continueSlot == 1; }, 30));
        saved = snapshot();
        ASSERT_TRUE(player.tap(MENU_SAVE_LOAD, "btn_back"));
        support::keepPicture("walkthrough_saved", game.picture());

        // The pause button, and the map of the town with the leader on it.
        ASSERT_TRUE(game.stepUntilState(GAME_FIELD_SCENE, 60));
        ASSERT_TRUE(player.tap(MENU_GET_ITEM, "btn_pause"));
        for (int frame = 0; frame < 10; ++frame) game.frame();
        ASSERT_TRUE(player.tap(MENU_IN_GAME_MENU, "btn_map"));
        ASSERT_TRUE(game.stepUntil([] { return Application::m_Instance.getMenuMgr()->getMiniMap()->isOpen(); }, 30));
        for (int frame = 0; frame < 10; ++frame) game.frame();
        support::keepPicture("walkthrough_minimap", game.picture());
    }

    // A new run of the game on the same folder: continue, slot 1.
    RunningGame game(settings);
    Player player(game);
    ASSERT_TRUE(game.stepUntilState(GAME_SPLASH));
    game.tap(400, 240);
    ASSERT_TRUE(game.stepUntilState(GAME_MAIN_MENU));
    ASSERT_TRUE(player.tap(MENU_MAIN_MENU, "btn_continue"));
    ASSERT_TRUE(player.tap(MENU_SAVE_LOAD, "btn_slot1"));
    player.tap(MENU_GET_ITEM, "yesNo.btn_yes", 10);
    ASSERT_TRUE(player.enterLevel("city1"));
    ASSERT_TRUE(game.stepUntilState(GAME_FIELD_SCENE, 120));
    const Snapshot loaded = snapshot();
    EXPECT_EQ(loaded.level, saved.level);
    EXPECT_NEAR(loaded.position.x, saved.position.x, 1);
    EXPECT_NEAR(loaded.position.y, saved.position.y, 1);
    EXPECT_EQ(loaded.gold, saved.gold);
    EXPECT_EQ(loaded.potions, saved.potions);
    EXPECT_TRUE(loaded.elderDone);
    EXPECT_EQ(loaded.cityBoxes, saved.cityBoxes);
    auto* box = dynamic_cast<CTreasureBox*>(CBaseObjectIndex::GetInstance()->FindByName("box_city1_1"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->m_finished) << "the box is still open";
    support::keepPicture("walkthrough_loaded", game.picture());
}

}  // namespace
