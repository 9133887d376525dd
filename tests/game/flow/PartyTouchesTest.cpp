#include "ScriptedPlay.h"
#include "game/app/Application.h"
#include "game/app/HostBridge.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/camera/CCustomCamera.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/CTextManager.h"
#include "game/data/GameState.h"
#include "game/data/HostWords.h"
#include "game/data/TextNumbers.h"
#include "game/flow/CTutorialManager.h"
#include "game/flow/FieldScreens.h"
#include "game/flow/GameSetUp.h"
#include "game/items/CInventory.h"
#include "game/items/CItemManager.h"
#include "game/items/CItemShardManager.h"
#include "game/items/ItemKinds.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_GetItem.h"
#include "game/menus/field/UI_Joystick.h"
#include "game/menus/field/UI_Tutorial.h"
#include "game/menus/party/UI_InGameMenu.h"
#include "game/menus/party/UI_Inven.h"
#include "game/menus/party/UI_LeaderChange.h"
#include "game/menus/party/UI_MiniMap.h"
#include "game/menus/party/UI_Shard.h"
#include "game/menus/party/UI_SubQuest.h"
#include "game/menus/party/UI_Vender.h"
#include "game/menus/party/UI_WorldMap.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/quest/QuestSystem.h"
#include "game/save/TutorialFile.h"
#include "game/world/CBaseObjectIndex.h"
#include "platform/Numbers.h"
#include "qbswf/script/as_value.h"
#include "qbswf/timeline/character.h"
#include "qbswf/timeline/root.h"
#include "support/Hands.h"
#include "support/PlayRules.h"
#include "support/Png.h"
#include "support/RunningGame.h"
#include "support/ScreenLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>

// The party's screens played by touches alone, as a player plays them: the pause button, the in-game menu's pages,
// the shop of the town's smith, and the tutorials that the screens start the first time they open. The BACK key is
// the host's.

namespace {

using kelvor::core::vector3df;
using support::menus;
using support::RunningGame;
using support::state;

CInventory& bag() {
    return *CInventory::GetInstance();
}
CTutorialManager& tutorials() {
    return *CTutorialManager::GetInstance();
}
CCharacterLogic* combatant(int slot) {
    return CCharacterManager::GetInstance()->GetCharacterLogic(static_cast<short>(slot));
}
/// The battle's phase; -1 outside a battle.
int battlePhase() {
    return state().battle() ? static_cast<int>(state().battle()->GetGameState()) : -1;
}
CCharacterLogic* controlledHero() {
    return combatant(CCharacterManager::GetInstance()->ControlIndex());
}

// Items of the sample's table, with their prices.
constexpr std::uint32_t kPotion = 21001;
constexpr std::uint32_t kBlade = 12002;
constexpr std::uint32_t kSpringShard = 33001;
constexpr std::uint32_t kPotionPrice = 15;
constexpr std::uint32_t kBladePrice = 120;
constexpr std::uint32_t kShardPrice = 100;
constexpr int kPotionHeal = 50;
constexpr int kBladeAttack = 14;
constexpr float kSpringRegeneration = 8;
constexpr int kBackKey = 4;

/// The player's hands on the running game, as the shared ones with these tests' own pace: a tap fails the test when
/// its button never shows and lets the click arrive, and the walks, the loading and the battles keep the frames that
/// these tests' battles (whose draws follow the clock) were written for.
class Player : public support::Hands {
public:
    using Hands::Hands;

    /// Taps a button of a screen once it shows one, and lets the click arrive; false when it never shows.
    bool tap(int screen, const char* path, int limit = 120) {
        if (tapIfShown(screen, path, limit)) return true;
        ADD_FAILURE() << "no " << path << " on screen " << screen;
        return false;
    }
    /// The same, for a button that may not come.
    bool tapIfShown(int screen, const char* path, int limit) {
        for (int frame = 0; frame < limit; ++frame) {
            IMenuBase* menu = menus().getScreen(screen);
            const qbswf::character* button = menu ? menu->Find(path) : nullptr;
            if (menus().isEnabled(screen) && button && button->get_visible() && game.tapCharacter(screen, path)) {
                // A button answers once it has shown itself pressed.
                game.runFrames(8);
                return true;
            }
            game.frame();
        }
        return false;
    }
    void frames(int count) { game.runFrames(count); }
    /// Closes the field HUD's notices as they come, until none has come for a while; how many were closed.
    int closeNotices() {
        int closed = 0;
        for (int quiet = 0, frame = 0; quiet < 200 && frame < 2000; ++quiet, ++frame) {
            for (const char* notice : {"info", "single"}) {
                IMenuBase* hud = menus().getScreen(MENU_GET_ITEM);
                const qbswf::character* shown = hud ? hud->Find(notice) : nullptr;
                if (!shown || !shown->get_visible() ||
                    !tapIfShown(MENU_GET_ITEM, (std::string(notice) + ".btn_ok").c_str(), 1))
                    continue;
                ++closed;
                quiet = 0;
            }
            game.frame();
        }
        return closed;
    }
    /// The host's BACK key.
    void back() {
        appKeyReleased(kBackKey);
        frames(MenuMgr::kCloseFrames + 1);
    }

    /// The loading screen's button once the level stands, and on into the field. A loading screen that is told it
    /// is done while it fills goes on by itself.
    bool enterLevel(const std::string& name) {
        if (!game.stepUntil([&] { return state().level().name == name && state().loading().step >= 10; }, 900))
            return false;
        const auto entered = [] { return state().level().ready && state().getState() >= GAME_FIELD_SCENE; };
        for (int frame = 0; frame < 120 && !entered(); ++frame) {
            if (!game.tapCharacter(MENU_LOADING, "btn_go")) game.frame();
        }
        return game.stepUntil(entered, 120);
    }
    /// Pages on until the field has been free of conversation for a while: a script's next line comes a frame
    /// after the last one closed.
    bool settle() { return Hands::settle(); }

    bool walkInto(const char* portal) {
        walkTo(positionOf(portal), 1, 800);
        return game.stepUntil(
            [] { return state().getState() == GAME_LEVEL_LEAVING || state().getState() == GAME_LEVEL_LOADING; }, 30);
    }
    /// Heads for a roaming monster, wherever it goes, until a battle begins.
    bool walkIntoMonster(const char* name) {
        for (int leg = 0; leg < 60; ++leg) {
            auto* monster = dynamic_cast<CPhysicsObject*>(CBaseObjectIndex::GetInstance()->FindByName(name));
            if (!monster || state().getState() != GAME_FIELD_SCENE) break;
            walkTo(monster->m_position, 50, 30);
        }
        return game.stepUntil(
            [] { return state().getState() == GAME_BATTLE_LOADING || state().getState() == GAME_BATTLE; }, 60);
    }
    /// Taps the hand button once it offers `wanted` (1 use, 2 talk).
    bool pressHand(int wanted) {
        const auto offered = [&] {
            const IMenuBase* hud = menus().getScreen(MENU_GET_ITEM);
            return hud && hud->getState() == wanted;
        };
        return game.stepUntil(offered, 120) && tap(MENU_GET_ITEM, "btn_action");
    }
    /// The pause button of the field, and the in-game menu open.
    bool openMenu() {
        if (!tap(MENU_GET_ITEM, "btn_pause")) return false;
        const bool open = game.stepUntil([] { return menus().Get_InGameMenu()->isOpen(); }, 60);
        if (!open)
            ADD_FAILURE() << "state " << int(state().getState()) << " pause button shown "
                          << menus().Get_GetItem()->isPauseButtonShown() << " menu enabled "
                          << menus().isEnabled(MENU_IN_GAME_MENU) << " tutorial " << tutorials().GetCurrent();
        frames(10);
        return open;
    }
    /// The field HUD's question, answered by its buttons.
    bool answer(bool yes) { return tap(MENU_GET_ITEM, yes ? "yesNo.btn_yes" : "yesNo.btn_no"); }

    /// Reads a tutorial's popups until it has ended; false when it does not end.
    bool readTutorial(int limit = 1200) {
        for (int frame = 0; frame < limit; ++frame) {
            if (!tutorials().IsActive()) return true;
            IMenuBase* overlay = menus().getScreen(MENU_TUTORIAL);
            const qbswf::character* popup = overlay ? overlay->Find("popup") : nullptr;
            if (popup && popup->get_visible() && tap(MENU_TUTORIAL, "popup.btn_ok")) continue;
            game.frame();
        }
        return !tutorials().IsActive();
    }
    /// Waits for a tutorial to start; 0 when none does.
    int tutorialStarted(int limit = 30) {
        game.stepUntil([] { return tutorials().IsActive() && tutorials().IsStarted(); }, limit);
        frames(5);
        return tutorials().GetCurrent();
    }

    /// The battle takes the controlled hero's next order.
    static bool heroFree() {
        const CBattleManager* battle = state().battle();
        const CCharacterLogic* hero = controlledHero();
        return battle && battle->GetGameState() == GS_PLAY && hero && hero->IsLiving() &&
               hero->WaitActionList().empty() && hero->CurActionList().empty() && hero->IsEmptyActionWaitListInUI() &&
               !tutorials().IsActive();
    }
    /// Attacks the last target whenever the controlled hero is free, until `until` holds.
    bool attackUntil(const std::function<bool()>& until, int limit = 60 * 60 * 4) {
        for (int frame = 0; frame < limit; ++frame) {
            if (until()) return true;
            if (heroFree() && tapShown("cmd0")) {
                frames(2);
                tapLastTarget();
                continue;
            }
            game.frame();
        }
        return until();
    }
    /// Walks into a monster and waits for the battle, and for its tutorial when one comes; the tutorial's number.
    int meet(const char* monster) {
        if (!walkIntoMonster(monster) || !game.stepUntilState(GAME_BATTLE, 300)) {
            ADD_FAILURE() << "no battle with " << monster << ", state " << int(state().getState());
            return -1;
        }
        game.stepUntil([] { return tutorials().IsActive() || battlePhase() == GS_PLAY; }, 900);
        // A tutorial is offered as the battle state begins; past the start, none comes any more.
        frames(60);
        return tutorials().GetCurrent();
    }
    /// The battle's foes weakened to a blow each, fought to the win, and the result left for the field.
    bool winBattle() {
        CCharacterManager& manager = *CCharacterManager::GetInstance();
        for (int slot = manager.PlayerNum(); slot < manager.PlayerNum() + manager.EnemyNum(); ++slot)
            if (CCharacterLogic* foe = combatant(slot)) foe->SetHP(std::min(foe->Info().m_Stat.hp, 1.0f));
        if (!attackUntil([] { return battlePhase() == GS_RESULT; })) {
            ADD_FAILURE() << "no win: state " << int(state().getState()) << " phase " << battlePhase();
            return false;
        }
        if (state().battle()->GetBattleResult() != 0) return false;
        frames(30);
        return tap(MENU_BATTLE_RESULT, "done", 300) && game.stepUntilState(GAME_FIELD_SCENE, 600) && settle();
    }
    /// The skill-name popup of the battle screen.
    static std::string skillName() {
        IMenuBase* hud = menus().getScreen(MENU_BATTLE);
        qbswf::character* popup = hud ? hud->Find("action") : nullptr;
        qbswf::as_value text;
        if (!popup || !popup->get_member("text", &text)) return "(no popup)";
        return text.to_string();
    }

    /// What a line of a screen's movie shows.
    static std::string line(int screen, const std::string& name) {
        IMenuBase* menu = menus().getScreen(screen);
        const char* text = menu ? menu->GetText((name + ".label").c_str()) : nullptr;
        return text ? text : "(no line)";
    }
    void shoot(const char* name) {
        frames(3);
        support::keepPicture(name, game.picture());
    }
};

std::string gold(std::uint32_t amount) {
    return "Gold " + std::to_string(amount);
}

/// A new game from the title to the town's field, past the opening scene.
void startNewGame(RunningGame& game, Player& player) {
    ASSERT_TRUE(game.toTitle());
    ASSERT_TRUE(player.tap(MENU_MAIN_MENU, "btn_new"));
    // Over a saved game the title asks first.
    player.tapIfShown(MENU_GET_ITEM, "yesNo.btn_yes", 10);
    ASSERT_TRUE(player.enterLevel("city1"));
    bool inScene = false;
    ASSERT_TRUE(player.talkThrough([&] {
        inScene = inScene || state().getState() == GAME_CINEMATIC;
        return inScene && state().getState() == GAME_FIELD_SCENE;
    })) << "the opening scene";
    ASSERT_TRUE(player.settle());
    // Past the fade of the scene's end.
    player.frames(60);
}

TEST(PartyTouches, ThePartyShopsEquipsMountsUsesReordersFollowsAQuestAndFliesHome) {
    RunningGame game;
    Player player(game);
    startNewGame(game, player);
    ASSERT_FALSE(tutorials().IsAllDone());

    // The quests: the elder's errand, followed; the town's map then marks the elder.
    ASSERT_TRUE(player.openMenu());
    EXPECT_EQ(std::string(menus().Get_InGameMenu()->GetRoot()->get_variable("member0.name").c_str()), "Vuvodud")
        << "the party's cards are named in the field as in a battle";
    ASSERT_TRUE(player.tap(MENU_IN_GAME_MENU, "btn_quests"));
    UI_SubQuest& quests = *menus().getSubQuest();
    ASSERT_TRUE(quests.isOpen());
    const std::string errand = CTextManager::GetInstance()->GetStr(5021);
    EXPECT_EQ(Player::line(MENU_SUB_QUEST, "quest0"), errand) << "the one quest of a new game";
    ASSERT_TRUE(player.tap(MENU_SUB_QUEST, "follow0"));
    EXPECT_EQ(quests.getSelectedQuest(), 110);
    EXPECT_EQ(Player::line(MENU_SUB_QUEST, "chosen"), "> " + errand);
    player.shoot("touches-quests");
    player.back();
    EXPECT_FALSE(quests.isOpen());
    EXPECT_TRUE(menus().Get_InGameMenu()->isOpen()) << "back to the in-game menu";

    ASSERT_TRUE(player.tap(MENU_IN_GAME_MENU, "btn_map"));
    UI_MiniMap& mini = *menus().getMiniMap();
    ASSERT_TRUE(mini.isOpen());
    player.frames(5);
    EXPECT_EQ(std::pair(mini.getImageWidth(), mini.getImageHeight()), std::pair(512, 658)) << "the town's picture";
    EXPECT_EQ(Player::line(MENU_MINI_MAP, "quest"), CTextManager::GetInstance()->GetStr(text_ids::kQuests));
    {
        // The elder's mark where his place lies on the picture: the movie draws the picture 360 high, of the
        // rectangle that the screen was given.
        const UI_MiniMap::Rectangle shown = mini.getRectangle();
        const vector3df elder =
            static_cast<const CCharacter*>(CBaseObjectIndex::GetInstance()->FindByName("elder"))->CMovement::GetPos();
        const auto at =
            UI_MiniMap::GetImagePos(658, 512, static_cast<float>(shown.minX), static_cast<float>(shown.minY),
                                    static_cast<float>(shown.maxX), static_cast<float>(shown.maxY), elder.x, elder.y);
        qbswf::character* mark = mini.Find("target");
        ASSERT_NE(mark, nullptr);
        EXPECT_TRUE(mark->get_visible());
        const qbswf::point origin = mark->get_world_matrix().transform({0, 0});
        const float scale = 360.0f / 658;
        // The mark's clip stands at its middle.
        EXPECT_NEAR(origin.x / 20, 40 + platform::toInt(at.x) * scale, 6) << "the mark covers the place";
        EXPECT_NEAR(origin.y / 20, 90 + platform::toInt(at.y) * scale, 6);
    }
    player.shoot("touches-mini-map");
    player.back();
    EXPECT_FALSE(mini.isOpen());
    ASSERT_TRUE(player.tap(MENU_IN_GAME_MENU, "btn_back"));
    ASSERT_TRUE(game.stepUntilState(GAME_FIELD_SCENE, 60));
    EXPECT_FALSE(menus().Get_InGameMenu()->isOpen());

    // The elder's errand: a purse, a potion and his grandson.
    const std::uint32_t goldBeforeElder = bag().GetGold();
    const vector3df elder = Player::positionOf("elder");
    player.face(elder);
    ASSERT_TRUE(player.pressHand(2)) << "the hand offers to talk to the elder";
    ASSERT_TRUE(player.talkThrough([] { return CQuestProc::GetInstance()->IsDone(110) && !state().dialog().shown; }));
    ASSERT_TRUE(player.settle());
    std::uint32_t money = goldBeforeElder + 300;
    std::uint32_t potions = 1;
    ASSERT_EQ(bag().GetGold(), money);
    ASSERT_EQ(bag().GetItemIDCount(kPotion), potions);
    ASSERT_TRUE(game.stepUntil([] { return state().party()->GetMembers().size() == 2; }, 300)) << "the grandson joins";

    // The smith's shop: a potion, a shard of his special wares and a blade bought, the potion sold back.
    const vector3df smith = Player::positionOf("smith");
    ASSERT_TRUE(player.walkTo(smith + vector3df{0, -170, 0}, 40));
    player.face(smith);
    ASSERT_TRUE(player.pressHand(2)) << "the hand offers to talk to the smith";
    UI_Vender& shop = *menus().Get_Vender();
    ASSERT_TRUE(game.stepUntil([&] { return shop.isShopOpen(); }, 300))
        << "the smith opens his shop; state " << int(state().getState()) << " shown " << state().dialog().shown
        << " partner " << (state().dialog().partner ? state().dialog().partner->GetBaseName() : "none") << " talk "
        << (state().focus().talkTarget ? state().focus().talkTarget->GetBaseName() : "none") << " paused "
        << state().pause().any() << " vender " << menus().isEnabled(MENU_VENDER) << " dialog "
        << menus().isEnabled(MENU_DIALOG);
    player.frames(5);
    EXPECT_EQ(Player::line(MENU_VENDER, "gold"), gold(money));
    const struct {
        const char* tab;
        int place;
        std::uint32_t item;
        std::uint32_t price;
        const char* listed;
    } purchases[] = {{"tab4", 0, kPotion, kPotionPrice, "Potion  15 gold"},
                     {"tab5", 1, kSpringShard, kShardPrice, "Spring Shard  100 gold"},
                     {"tab0", 0, kBlade, kBladePrice, "Harbour Blade  120 gold"}};
    for (const auto& [tab, place, item, price, listed] : purchases) {
        const std::uint32_t held = bag().GetItemIDCount(item);
        const std::string number = std::to_string(place);
        ASSERT_TRUE(player.tap(MENU_VENDER, tab));
        EXPECT_EQ(Player::line(MENU_VENDER, "item" + number), listed);
        ASSERT_TRUE(player.tap(MENU_VENDER, ("pick" + number).c_str()));
        ASSERT_TRUE(player.tap(MENU_VENDER, "btn_ok"));
        ASSERT_TRUE(player.answer(true));
        // The purchase is told (and a trophy that it wins after it), each notice closed before the next touch.
        EXPECT_GE(player.closeNotices(), 1) << listed;
        money -= price;
        EXPECT_EQ(bag().GetGold(), money) << listed;
        EXPECT_EQ(bag().GetItemIDCount(item), held + 1) << listed;
        EXPECT_EQ(Player::line(MENU_VENDER, "gold"), gold(money)) << listed;
    }
    player.shoot("touches-shop");
    potions += 1;
    ASSERT_TRUE(player.tap(MENU_VENDER, "btn_sell"));
    ASSERT_TRUE(player.tap(MENU_VENDER, "tab4"));
    EXPECT_EQ(Player::line(MENU_VENDER, "item0"), "Potion x2  7 gold") << "half the price, rounded down";
    ASSERT_TRUE(player.tap(MENU_VENDER, "pick0"));
    ASSERT_TRUE(player.tap(MENU_VENDER, "btn_ok"));
    ASSERT_TRUE(player.answer(false));
    EXPECT_EQ(bag().GetItemIDCount(kPotion), potions) << "no sells nothing";
    ASSERT_TRUE(player.tap(MENU_VENDER, "pick0"));
    ASSERT_TRUE(player.tap(MENU_VENDER, "btn_ok"));
    ASSERT_TRUE(player.answer(true));
    EXPECT_EQ(player.closeNotices(), 1) << "the sale is told";
    money += kPotionPrice / 2;
    potions -= 1;
    EXPECT_EQ(bag().GetGold(), money);
    EXPECT_EQ(bag().GetItemIDCount(kPotion), potions);
    EXPECT_EQ(Player::line(MENU_VENDER, "gold"), gold(money));
    player.back();
    EXPECT_FALSE(shop.isShopOpen());
    ASSERT_TRUE(game.stepUntilState(GAME_FIELD_SCENE, 60));
    ASSERT_TRUE(player.settle());

    // The blade is a trophy, whose notice holds the touch until it is closed.
    player.tapIfShown(MENU_GET_ITEM, "info.btn_ok", 300);

    // Item use, after a fall that the hero took: the bag's tutorial first, read to its end.
    CPlayer& hero = *state().party()->GetPartyMember("vuvodud");
    hero.SetHP(20);
    ASSERT_TRUE(player.openMenu());
    ASSERT_TRUE(player.tap(MENU_IN_GAME_MENU, "btn_use"));
    ASSERT_TRUE(shop.isItemUseOpen());
    ASSERT_EQ(player.tutorialStarted(), 6) << "the bag's tutorial";
    player.shoot("touches-tutorial-inventory");
    ASSERT_TRUE(player.readTutorial());
    EXPECT_TRUE(tutorials().IsDone(6));
    EXPECT_EQ(tutorials().GetRunCount(6), 1u) << "run to its end";
    EXPECT_EQ(Player::line(MENU_VENDER, "item0"), "Potion x1") << "using an item shows no price";
    ASSERT_TRUE(player.tap(MENU_VENDER, "pick0"));
    ASSERT_TRUE(player.tap(MENU_VENDER, "use0"));
    EXPECT_EQ(platform::toInt(hero.GetAbility().hp), 20 + kPotionHeal);
    EXPECT_EQ(bag().GetItemIDCount(kPotion), --potions);
    EXPECT_EQ(bag().GetGold(), money);
    player.shoot("touches-item-use");
    // The item's notice, closed by its OK; the trophy that the first item used wins waits for the field.
    EXPECT_EQ(player.closeNotices(), 1);
    player.back();
    EXPECT_FALSE(shop.isItemUseOpen());
    EXPECT_TRUE(menus().Get_InGameMenu()->isOpen());

    // The equipment: its tutorial skipped by its button, then the blade on the leader, on whom the screen opens
    // though he comes second by name.
    const GameCommon::SCharStat bare = hero.GetAbility();
    ASSERT_TRUE(player.tap(MENU_IN_GAME_MENU, "btn_status"));
    UI_Inven& inven = *menus().Get_Inven();
    ASSERT_TRUE(inven.checkVisible());
    ASSERT_EQ(player.tutorialStarted(), 7) << "the equipment's tutorial";
    ASSERT_TRUE(player.tap(MENU_TUTORIAL, "btn_skip"));
    EXPECT_FALSE(tutorials().IsActive());
    EXPECT_TRUE(tutorials().IsDone(7)) << "a skipped tutorial is not offered again";
    EXPECT_EQ(tutorials().GetRunCount(7), 0u);
    EXPECT_NE(Player::line(MENU_INVEN, "member").find("Vuvodud"), std::string::npos)
        << "the leader, whom the menu's cards show first: " << Player::line(MENU_INVEN, "member");
    ASSERT_TRUE(player.tap(MENU_INVEN, "btn_next"));
    EXPECT_NE(Player::line(MENU_INVEN, "member").find("Dudod"), std::string::npos)
        << Player::line(MENU_INVEN, "member");
    ASSERT_TRUE(player.tap(MENU_INVEN, "btn_next"));
    ASSERT_NE(Player::line(MENU_INVEN, "member").find("Vuvodud"), std::string::npos)
        << "round to the leader again: " << Player::line(MENU_INVEN, "member");
    ASSERT_TRUE(player.tap(MENU_INVEN, "tab0"));
    EXPECT_EQ(Player::line(MENU_INVEN, "item0"), "Harbour Blade: Attack +14") << "against nothing worn";
    ASSERT_TRUE(player.tap(MENU_INVEN, "equip0"));
    EXPECT_EQ(hero.GetEquipmentItem_UI(item::WeaponTab).m_id, kBlade);
    EXPECT_EQ(hero.GetAbility().attack, bare.attack + kBladeAttack);
    EXPECT_EQ(bag().GetItemIDCount(kBlade), 0u);
    EXPECT_EQ(Player::line(MENU_INVEN, "wear0"), "Weapon: Harbour Blade");
    EXPECT_NE(Player::line(MENU_INVEN, "power").find("Attack " + std::to_string(bare.attack + kBladeAttack)),
              std::string::npos)
        << Player::line(MENU_INVEN, "power");
    player.shoot("touches-inventory");
    // The piece put on is told, by the name of the slot it went into; its notice takes BACK first, so it is read
    // before the screen is left.
    EXPECT_EQ(std::string(menus().getScreen(MENU_GET_ITEM)->GetRoot()->get_variable("single.text").c_str()),
              "Harbour Blade put on as the weapon.");
    EXPECT_GE(player.closeNotices(), 1);
    player.back();
    EXPECT_FALSE(inven.checkVisible());
    EXPECT_TRUE(menus().Get_InGameMenu()->isOpen());

    // A notice that came meanwhile (a trophy) is read first: it holds the touch.
    player.closeNotices();
    // The shards: the tutorial's hand chooses the blade; the player mounts the spring shard in its first slot.
    ASSERT_TRUE(player.tap(MENU_IN_GAME_MENU, "btn_shards"));
    UI_Shard& shards = *menus().Get_Shard();
    ASSERT_TRUE(shards.isOpen());
    ASSERT_EQ(player.tutorialStarted(), 8) << "the shards' tutorial";
    ASSERT_TRUE(player.readTutorial());
    EXPECT_EQ(tutorials().GetRunCount(8), 1u);
    // The first tab lists the blade, which the tutorial cannot tell from a first tab that lists nothing: its hand
    // chooses no piece, and the player chooses the blade.
    const std::uint32_t blade = hero.GetEquipmentSerial_UI(item::WeaponTab);
    EXPECT_NE(shards.getSelectedSerial(), blade) << "the tutorial's hand chose a piece it could not know was there";
    ASSERT_TRUE(player.tap(MENU_SHARD, "pick0"));
    EXPECT_EQ(shards.getSelectedSerial(), blade) << "the first piece is the blade";
    EXPECT_EQ(Player::line(MENU_SHARD, "shard0"), "Spring Shard");
    const float regeneration = hero.GetAbility().hpRegen;
    ASSERT_TRUE(player.tap(MENU_SHARD, "hole0"));
    ASSERT_TRUE(player.tap(MENU_SHARD, "take0"));
    ASSERT_TRUE(player.tap(MENU_SHARD, "btn_mount"));
    player.closeNotices();
    EXPECT_EQ(CItemShardManager::GetInstance()->GetShardSlotItemID(blade, 0), kSpringShard);
    EXPECT_EQ(bag().GetItemIDCount(kSpringShard), 0u);
    EXPECT_FLOAT_EQ(hero.GetAbility().hpRegen, regeneration + kSpringRegeneration);
    EXPECT_EQ(Player::line(MENU_SHARD, "slot0"), "Spring Shard");
    EXPECT_EQ(bag().GetGold(), money);
    player.shoot("touches-shards");
    player.back();
    EXPECT_FALSE(shards.isOpen());
    EXPECT_TRUE(menus().Get_InGameMenu()->isOpen());

    // The party order: the grandson to the front, who then leads where the hero stood.
    const vector3df stood = hero.CMovement::GetPos();
    ASSERT_TRUE(player.tap(MENU_IN_GAME_MENU, "btn_leader"));
    UI_LeaderChange& order = *menus().Get_LeaderChange();
    ASSERT_TRUE(order.isOpen());
    EXPECT_EQ(player.tutorialStarted(10), 0) << "the order's tutorial waits for a party of four";
    ASSERT_TRUE(player.tap(MENU_LEADER_CHANGE, "char0"));
    ASSERT_TRUE(player.tap(MENU_LEADER_CHANGE, "char1"));
    player.shoot("touches-leader-change");
    ASSERT_TRUE(player.tap(MENU_LEADER_CHANGE, "btn_ok"));
    EXPECT_FALSE(order.isOpen());
    player.frames(5);
    const CPlayer* leader = state().getLeader();
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->GetName(), "dudod");
    EXPECT_EQ(state().party()->GetSlots()[1], &hero);
    // He takes the hero's place, put just outside the smith whom the hero stood against as he talked: the leader
    // is never put inside a person.
    EXPECT_NEAR(leader->CMovement::GetPos().x, stood.x, 4);
    EXPECT_NEAR(leader->CMovement::GetPos().y, stood.y, 4);
    EXPECT_EQ(hero.GetAbility().attack, bare.attack + kBladeAttack) << "the hero keeps his blade";
    EXPECT_TRUE(menus().Get_InGameMenu()->isOpen());
    ASSERT_TRUE(player.tap(MENU_IN_GAME_MENU, "btn_back"));
    ASSERT_TRUE(game.stepUntilState(GAME_FIELD_SCENE, 60));
    ASSERT_TRUE(player.settle());
    // The trophies won in the menu (the first item used among them) are told back in the field, and each notice
    // holds the touch (the stick too) until it is closed.
    EXPECT_GE(player.closeNotices(), 1) << "the trophies waited for the field";

    // Out onto the plain, and home again by the world map from the plain's map.
    ASSERT_TRUE(player.walkTo({2000, 0, 0}, 80));
    ASSERT_TRUE(player.walkInto("to_plain1"));
    ASSERT_TRUE(player.enterLevel("plain1"));
    ASSERT_TRUE(player.settle());
    ASSERT_TRUE(player.openMenu());
    ASSERT_TRUE(player.tap(MENU_IN_GAME_MENU, "btn_map"));
    ASSERT_TRUE(player.tap(MENU_MINI_MAP, "btn_world"));
    UI_WorldMap& world = *menus().getWorldMap();
    ASSERT_TRUE(world.isOpen());
    player.shoot("touches-world-map");
    ASSERT_TRUE(player.tap(MENU_WORLD_MAP, "place0")) << "the town, which the party has seen";
    EXPECT_EQ(world.getQuestion(),
              "Fly to " + std::string(CTextManager::GetInstance()->GetStr(text_ids::kPlaceNames.first)) + "?");
    ASSERT_TRUE(player.answer(true));
    ASSERT_TRUE(player.enterLevel("city1")) << "state " << int(state().getState());
    ASSERT_TRUE(player.settle());
    EXPECT_FALSE(world.isOpen());
    EXPECT_EQ(bag().GetGold(), money);
    EXPECT_TRUE(menus().Get_Joystic()->isShown());
    EXPECT_EQ(state().getLeader()->GetName(), "dudod");
    EXPECT_EQ(game.takeUnhandledCommands(), std::vector<std::string>{});
    // Every function that the screens called is one that their movies have; a button's roll-over handlers are left
    // out of the sample's widgets.
    std::vector<std::string> missing;
    for (std::string& call : game.takeMissingCallbacks())
        if (call.starts_with("_root ")) missing.push_back(std::move(call));
    EXPECT_EQ(missing, std::vector<std::string>{});
}

/// Where a character of a screen's movie lies, in screen pixels of the 800 by 480 sample.
qbswf::rect boundOf(int screen, const char* path) {
    qbswf::rect bound;
    IMenuBase* menu = menus().getScreen(screen);
    qbswf::character* found = menu ? menu->Find(path) : nullptr;
    if (!found) return bound;
    found->get_bound(&bound);
    // A character's bound is in its parent's coordinates.
    if (qbswf::character* parent = found->get_parent()) parent->get_world_matrix().transform(&bound);
    return {bound.x_min / 20, bound.x_max / 20, bound.y_min / 20, bound.y_max / 20};
}

struct ScreenSize {
    int width;
    int height;
};

/// The words of the tutorial's page, once it shows; empty when none shows within the frames.
std::string tutorialPage(RunningGame& game, int limit = 600) {
    IMenuBase& overlay = *menus().getScreen(MENU_TUTORIAL);
    const auto shown = [&] { return overlay.Find("popup") && overlay.Find("popup")->get_visible(); };
    if (!game.stepUntil(shown, limit)) return "";
    qbswf::as_value words;
    overlay.Find("popup")->get_member(qbswf::qb_string("text"), &words);
    return words.to_string();
}

/// The field tutorials whose hand presses a button that answers by the bag: with nothing in it that the list would
/// show, the hand leaves the button alone, no notice comes over the tutorial, and its page does not speak of a list
/// that is not there, but of where the pieces come from.
TEST(TutorialTouches, AFieldTutorialSpeaksOfAListOnlyWhenTheBagHasSomethingForIt) {
    RunningGame game;
    Player player(game);
    startNewGame(game, player);
    std::vector<CItem> shards;
    for (const CItem& held : bag().GetSlots())
        if (held.m_id != 0 && item::categoryOf(held.m_id) == item::Shard) shards.push_back(held);
    for (const CItem& shard : shards) ASSERT_TRUE(bag().RemoveItem(shard));
    struct Case {
        const char* button;
        int tutorial;
        std::int64_t page;  ///< the text that the second page shows with nothing for the list
        std::int64_t listPage;
    };
    const Case cases[] = {{"btn_status", 7, 2665, 2658}, {"btn_shards", 8, 2667, 2664}};
    UI_GetItem& hud = *menus().Get_GetItem();
    ASSERT_TRUE(player.openMenu());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(player.tap(MENU_IN_GAME_MENU, c.button));
        ASSERT_EQ(player.tutorialStarted(), c.tutorial);
        ASSERT_FALSE(tutorialPage(game).empty()) << "the first page";
        ASSERT_TRUE(player.tap(MENU_TUTORIAL, "popup.btn_ok"));
        game.runFrames(2);
        bool notice = false;
        const std::string page = [&] {
            IMenuBase& overlay = *menus().getScreen(MENU_TUTORIAL);
            for (int frame = 0; frame < 600; ++frame) {
                notice = notice || hud.popupShown();
                if (overlay.Find("popup") && overlay.Find("popup")->get_visible()) return tutorialPage(game, 1);
                game.frame();
            }
            return std::string();
        }();
        player.shoot((std::string("touches-tutorial-second-page-") + c.button).c_str());
        EXPECT_FALSE(notice) << "a notice came over the tutorial";
        EXPECT_EQ(page, gameText(c.page));
        EXPECT_NE(page, gameText(c.listPage));
        ASSERT_TRUE(player.readTutorial());
        EXPECT_TRUE(tutorials().IsDone(c.tutorial));
        EXPECT_FALSE(hud.popupShown());
        player.back();
        ASSERT_TRUE(menus().Get_InGameMenu()->isOpen());
    }
}

/// The shards' tutorial as a new player meets it: its marker frames only buttons that the shards' screen draws, its
/// hand chooses a piece only where one is listed, and its last page says what fits the screen as it stands, in the
/// game's language. With nothing worn that takes shards, and with the blade worn under the first tab, the marker
/// shows the tabs and the page says where the pieces are listed and where they come from; with a cap worn under the
/// third tab alone, the hand opens that tab and chooses the cap.
TEST(TutorialTouches, TheShardsTutorialFramesOnlyWhatTheScreenDraws) {
    struct Case {
        const char* what;
        int language;
        const char* worn;      ///< the story's row that dresses the leader, if any
        std::uint32_t chosen;  ///< the tab whose piece the hand chooses; NoTab for none
        std::int64_t page;     ///< the text of the last page
        const char* words;     ///< how the last page begins, from the sample's texts in that language
    };
    const Case cases[] = {
        {"nothing worn takes shards", 0, "", item::NoTab, 2667, "Worn pieces that take shards"},
        {"nothing worn takes shards, in French", 1, "", item::NoTab, 2667, "Les pièces portées à emplacements"},
        {"the blade under the first tab", 0, "VQ.InitEquipment('vuvodud', 'Harbour Blade')", item::NoTab, 2667,
         "Worn pieces that take shards"},
        {"a cap under the third tab alone", 0, "VQ.InitEquipment('vuvodud', 'Reed Cap')", item::HelmetTab, 2666,
         "Once the bag holds a shard"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunningGame::Settings settings;
        if (c.language != 0) settings.language = c.language;
        RunningGame game(settings);
        Player player(game);
        startNewGame(game, player);
        std::vector<CItem> shards;
        for (const CItem& held : bag().GetSlots())
            if (held.m_id != 0 && item::categoryOf(held.m_id) == item::Shard) shards.push_back(held);
        for (const CItem& shard : shards) ASSERT_TRUE(bag().RemoveItem(shard));
        if (*c.worn) {
            scripted::runScript(c.worn);
            // A piece of one's own is a trophy, told first.
            player.frames(180);
            player.closeNotices();
        }
        ASSERT_TRUE(player.openMenu());
        ASSERT_TRUE(player.tap(MENU_IN_GAME_MENU, "btn_shards"));
        ASSERT_EQ(player.tutorialStarted(), 8);

        // Every frame of the tutorial: a marker that shows stands on a button that the shards' screen draws.
        IMenuBase& overlay = *menus().getScreen(MENU_TUTORIAL);
        const auto popupShown = [&] { return overlay.Find("popup") && overlay.Find("popup")->get_visible(); };
        std::string page;
        int pages = 0;
        std::vector<std::string> framed;
        for (int frame = 0; frame < 3000 && tutorials().IsActive(); ++frame) {
            const std::vector<support::ShownElement> marker = support::shownElements({MENU_TUTORIAL});
            for (const support::ShownElement& flash : marker) {
                if (flash.path != "flash") continue;
                const int x = (flash.left + flash.right) / 2, y = (flash.top + flash.bottom) / 2;
                std::string under;
                for (const support::ShownElement& button : support::shownElements({MENU_SHARD}))
                    if (button.button && button.holds(x, y)) under = button.path;
                if (framed.empty() || framed.back() != under) framed.push_back(under);
            }
            if (popupShown()) {
                qbswf::as_value words;
                overlay.Find("popup")->get_member(qbswf::qb_string("text"), &words);
                page = words.to_string();
                ++pages;
                player.shoot((std::string("touches-tutorial-shards-") + std::to_string(pages) + "-" +
                              std::to_string(c.language) + "-" + std::to_string(c.chosen))
                                 .c_str());
                ASSERT_TRUE(player.tap(MENU_TUTORIAL, "popup.btn_ok"));
                continue;
            }
            game.frame();
        }
        ASSERT_FALSE(tutorials().IsActive());
        EXPECT_TRUE(tutorials().IsDone(8));
        EXPECT_EQ(page, gameText(c.page)) << "the last page";
        EXPECT_EQ(page.rfind(c.words, 0), 0u) << page;
        for (const std::string& button : framed) EXPECT_NE(button, "") << "a marker over no button of the screen";
        const std::uint32_t selected = menus().Get_Shard()->getSelectedSerial();
        if (c.chosen == item::NoTab) {
            EXPECT_EQ(framed, std::vector<std::string>{"tab0"}) << "the marker shows the tabs alone";
            EXPECT_EQ(selected, 0u) << "the hand chose no piece";
        } else {
            EXPECT_EQ(framed, (std::vector<std::string>{"tab" + std::to_string(c.chosen), "pick0"}));
            EXPECT_EQ(selected, state().getLeader()->GetEquipmentSerial_UI(c.chosen)) << "the hand chose the piece";
        }
    }
}

/// The screen and the button that a loaded movie holds pressed, or nothing.
std::string pressHeld() {
    for (int id = 0; id < MENU_COUNT; ++id) {
        IMenuBase* movie = menus().getScreen(id);
        if (!movie || !movie->IsLoaded()) continue;
        for (int c = 0; c < RenderQZ::kControllerCount; ++c)
            if (const qbswf::character* pressed = movie->GetController(c).pressed.get_ptr())
                return "screen " + std::to_string(id) + " holds " + pressed->get_name().c_str();
    }
    return "";
}

/// Takes the shards out of the bag and puts the cap on the leader: the shards' tutorial then opens the cap's tab.
void wearTheCapAlone(Player& player) {
    std::vector<CItem> shards;
    for (const CItem& inBag : bag().GetSlots())
        if (inBag.m_id != 0 && item::categoryOf(inBag.m_id) == item::Shard) shards.push_back(inBag);
    for (const CItem& shard : shards) ASSERT_TRUE(bag().RemoveItem(shard));
    scripted::runScript("VQ.InitEquipment('vuvodud', 'Reed Cap')");
    // A piece of one's own is a trophy, told first.
    player.frames(180);
    player.closeNotices();
}

/// A tutorial whose hand presses a tab of the screen that its button opens.
struct HandsTab {
    const char* button;
    int tutorial;
    void (*ready)(Player& player);  ///< what the hand needs to press: a piece to list under its tab
};

class TutorialsHand : public ::testing::TestWithParam<HandsTab> {};

/// The tutorials' hand presses a tab for the player and lifts it a moment later. BACK skips the tutorial between the
/// two, and its script stops before the lift: the hand lets go with it, and the tab it pressed stands at rest, taking
/// no finger put down later for the hand's held.
TEST_P(TutorialsHand, LetsGoOfItsTabWhenBackSkipsItsTutorial) {
    RunningGame game;
    Player player(game);
    startNewGame(game, player);
    GetParam().ready(player);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(player.openMenu());
    ASSERT_TRUE(player.tap(MENU_IN_GAME_MENU, GetParam().button));
    ASSERT_EQ(player.tutorialStarted(), GetParam().tutorial);
    ASSERT_FALSE(tutorialPage(game).empty()) << "the first page";
    ASSERT_TRUE(player.tap(MENU_TUTORIAL, "popup.btn_ok"));
    ASSERT_TRUE(game.stepUntil([] { return !pressHeld().empty(); }, 600)) << "the hand pressed nothing";
    game.back();
    game.runFrames(MenuMgr::kCloseFrames + 5);
    EXPECT_FALSE(tutorials().IsActive()) << "BACK did not skip the tutorial";
    EXPECT_EQ(pressHeld(), "");
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

const HandsTab kHandsTabs[] = {
    {"btn_status", 7, [](Player&) { ASSERT_TRUE(bag().AddItemID(kBlade, CInventory::AnySlot, 1)); }},
    {"btn_shards", 8, wearTheCapAlone},
};

INSTANTIATE_TEST_SUITE_P(Tutorials, TutorialsHand, ::testing::ValuesIn(kHandsTabs),
                         [](const auto& info) { return std::string(info.param.button).substr(4); });

/// A finger that the player lifts on the tutorial while its hand holds a tab.
struct LiftUnderTheHand {
    const char* name;
    void (*lift)(RunningGame& game, int x, int y);
};

class LiftedUnderTheHand : public ::testing::TestWithParam<LiftUnderTheHand> {};

/// What the tutorials' hand presses is its own until it lifts it: the player's finger lifted on the tutorial while the
/// hand holds the shards page's tab leaves the tab held, and the hand opens it and chooses the cap under it.
TEST_P(LiftedUnderTheHand, LeavesTheHandsPressToTheHand) {
    RunningGame game;
    Player player(game);
    startNewGame(game, player);
    wearTheCapAlone(player);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(player.openMenu());
    ASSERT_TRUE(player.tap(MENU_IN_GAME_MENU, "btn_shards"));
    ASSERT_EQ(player.tutorialStarted(), 8);
    ASSERT_FALSE(tutorialPage(game).empty()) << "the first page";
    ASSERT_TRUE(player.tap(MENU_TUTORIAL, "popup.btn_ok"));
    IMenuBase& shardPage = *menus().getScreen(MENU_SHARD);
    ASSERT_TRUE(game.stepUntil([&] { return shardPage.GetController(0).pressed.get_ptr() != nullptr; }, 600))
        << "the hand pressed no tab";
    // Below the middle of the screen, where the tutorial shows nothing to touch while its hand moves.
    GetParam().lift(game, 427, 300);
    ASSERT_TRUE(player.readTutorial());
    EXPECT_EQ(menus().Get_Shard()->getSelectedSerial(), state().getLeader()->GetEquipmentSerial_UI(item::HelmetTab))
        << "the hand chose no cap";
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

const LiftUnderTheHand kLiftsUnderTheHand[] = {
    {"Tap", [](RunningGame& game, int x, int y) { game.tap(x, y); }},
    {"LiftInARestore",
     [](RunningGame& game, int x, int y) {
         game.press(x, y);
         game.frame();
         game.loseContext();
         game.frame();
         game.release(x, y);
         game.stepUntil([] { return hostWords().contextLost == 0 && hostWords().framesToSkip == 0; }, 400);
     }},
};

INSTANTIATE_TEST_SUITE_P(Tutorials, LiftedUnderTheHand, ::testing::ValuesIn(kLiftsUnderTheHand),
                         [](const auto& info) { return std::string(info.param.name); });

/// Best, answered yes, either puts something on or says why it did not: with nothing in a new game's bag the page
/// would otherwise stay as it was, and with the blade in the bag the leader wears it and no such word comes.
TEST(PartyTouches, BestSaysSoWhenNothingInTheBagIsBetter) {
    RunningGame game;
    Player player(game);
    startNewGame(game, player);
    ASSERT_TRUE(player.openMenu());
    ASSERT_TRUE(player.tap(MENU_IN_GAME_MENU, "btn_status"));
    ASSERT_EQ(player.tutorialStarted(), 7) << "the equipment's tutorial";
    ASSERT_TRUE(player.tap(MENU_TUTORIAL, "btn_skip"));
    ASSERT_NE(Player::line(MENU_INVEN, "member").find("Vuvodud"), std::string::npos) << "the leader first";
    UI_GetItem& hud = *menus().Get_GetItem();
    const auto notice = [] {
        return std::string(menus().getScreen(MENU_GET_ITEM)->GetRoot()->get_variable("single.text").c_str());
    };
    const auto best = [&] {
        const bool asked = player.tap(MENU_INVEN, "btn_auto") && game.stepUntil([&] { return hud.popupShown(); }, 60) &&
                           player.answer(true);
        player.frames(10);
        return asked;
    };
    const std::string nothingBetter = "Nothing in the bag is better than what is worn.";
    CPlayer& hero = *state().party()->GetPartyMember("vuvodud");

    ASSERT_TRUE(best());
    ASSERT_TRUE(hud.popupShown()) << "a yes that changed nothing says so";
    EXPECT_EQ(notice(), nothingBetter);
    EXPECT_EQ(hero.GetEquipmentItem_UI(item::WeaponTab).m_id, 0u);
    EXPECT_GE(player.closeNotices(), 1);

    const int bare = hero.GetAbility().attack;
    ASSERT_TRUE(bag().AddItemID(kBlade, CInventory::AnySlot, 1));
    ASSERT_TRUE(best());
    EXPECT_EQ(hero.GetEquipmentItem_UI(item::WeaponTab).m_id, kBlade);
    EXPECT_EQ(bag().GetItemIDCount(kBlade), 0u);
    EXPECT_NE(Player::line(MENU_INVEN, "power").find("Attack " + std::to_string(bare + kBladeAttack)),
              std::string::npos)
        << "the page shows what the blade adds: " << Player::line(MENU_INVEN, "power");
    if (hud.popupShown()) {
        EXPECT_NE(notice(), nothingBetter) << "the blade was better than nothing";
    }
}

class TutorialTouchesAt : public ::testing::TestWithParam<ScreenSize> {};

/// The first battle of a game, at each of the screen sizes the sample is built for: its tutorial waits until the
/// battle screen offers its commands, its popup's OK answers a tap, and then it points at the Attack button.
TEST_P(TutorialTouchesAt, TheFirstBattlesTutorialWaitsForTheCommandsAndPointsAtAttack) {
    RunningGame::Settings settings;
    settings.width = GetParam().width;
    settings.height = GetParam().height;
    RunningGame game(settings);
    Player player(game);
    startNewGame(game, player);
    ASSERT_TRUE(player.walkTo({2000, 0, 0}, 80));
    ASSERT_TRUE(player.walkInto("to_plain1"));
    ASSERT_TRUE(player.enterLevel("plain1"));
    ASSERT_TRUE(player.settle());
    ASSERT_EQ(state().progress().counters.battlesStarted, 0u);
    ASSERT_TRUE(player.walkIntoMonster("goblin_b")) << "state " << int(state().getState());
    ASSERT_TRUE(game.stepUntilState(GAME_BATTLE, 120));
    ASSERT_TRUE(game.stepUntil([] { return tutorials().IsActive(); }, 60));
    EXPECT_EQ(tutorials().GetCurrent(), 1);
    IMenuBase& overlay = *menus().getScreen(MENU_TUTORIAL);
    const auto popupShown = [&] { return overlay.Find("popup") && overlay.Find("popup")->get_visible(); };
    ASSERT_TRUE(game.stepUntil(popupShown, 900));
    CBattleManager& battle = *state().battle();
    EXPECT_EQ(battle.GetGameState(), GS_PLAY) << "the battle is under way before the tutorial speaks";
    IMenuBase& hud = *menus().getScreen(MENU_BATTLE);
    EXPECT_STREQ(hud.GetText("cmd0.label"), "Attack") << "the commands are up";
    player.shoot(("touches-tutorial-battle-" + std::to_string(GetParam().width)).c_str());
    ASSERT_TRUE(player.tap(MENU_TUTORIAL, "popup.btn_ok"));
    ASSERT_TRUE(game.stepUntil(popupShown, 60));
    ASSERT_TRUE(overlay.Find("flash")->get_visible());
    const qbswf::rect flash = boundOf(MENU_TUTORIAL, "flash");
    const qbswf::rect attack = boundOf(MENU_BATTLE, "cmd0");
    const float x = (flash.x_min + flash.x_max) / 2;
    const float y = (flash.y_min + flash.y_max) / 2;
    EXPECT_TRUE(attack.point_test(x, y)) << "the marker at " << x << "," << y << " and Attack from " << attack.x_min
                                         << "," << attack.y_min << " to " << attack.x_max << "," << attack.y_max;
    // And it frames the whole button, not a part of it.
    EXPECT_TRUE(flash.x_min <= attack.x_min && flash.x_max >= attack.x_max && flash.y_min <= attack.y_min &&
                flash.y_max >= attack.y_max)
        << "the marker from " << flash.x_min << "," << flash.y_min << " to " << flash.x_max << "," << flash.y_max
        << " and Attack from " << attack.x_min << "," << attack.y_min << " to " << attack.x_max << "," << attack.y_max;
    player.shoot(("touches-tutorial-attack-" + std::to_string(GetParam().width)).c_str());
    // While a tutorial waits, its popup takes every touch, the tap on the Attack that it points at too, so its words
    // tell the player to answer it first. The battle's Pause under it does nothing either, for longer than a
    // button's answer may take: the battle stays held by the tutorial, with no menu over it.
    ASSERT_TRUE(player.tap(MENU_BATTLE, "cmd0"));
    game.runFrames(10);
    ASSERT_TRUE(player.tap(MENU_BATTLE, "cmd4"));
    game.runFrames(150);
    EXPECT_TRUE(popupShown()) << "the popup still waits for its OK";
    EXPECT_FALSE(menus().isEnabled(MENU_IN_GAME_MENU)) << "the Pause under the popup opened the menu";
    EXPECT_TRUE(battle.IsPaused()) << "the tutorial holds the battle";
    qbswf::as_value words;
    overlay.Find("popup")->get_member(qbswf::qb_string("text"), &words);
    const std::string said = words.to_string();
    EXPECT_LT(said.find("OK"), said.find("Attack")) << "the words say to answer first: " << said;
    ASSERT_TRUE(player.readTutorial());
    EXPECT_TRUE(tutorials().IsDone(1));
    EXPECT_EQ(tutorials().GetRunCount(1), 1u);
    EXPECT_FALSE(battle.IsPaused()) << "the battle goes on";
}

/// Every point at which a tutorial's script shows its marker, at each screen size, against the button that it points
/// at as that button's screen draws it: the marker's middle lies on the button and the marker frames it whole. The
/// points are read from the scripts themselves, so a step added to one needs its row here.
TEST_P(TutorialTouchesAt, EveryMarkerOfTheTutorialsFramesItsButton) {
    struct Row {
        int tutorial;
        int screen;
        std::vector<const char*> buttons;  ///< in the order of the script's markers at fixed points
    };
    const Row rows[] = {{1, MENU_BATTLE, {"cmd0"}}, {2, MENU_BATTLE, {"cmd2"}},         {3, MENU_BATTLE, {"cmd1"}},
                        {4, MENU_BATTLE, {"cmd4"}}, {5, MENU_LEADER_CHANGE, {}},        {6, MENU_VENDER, {}},
                        {7, MENU_INVEN, {}},        {8, MENU_SHARD, {"tab0", "pick0"}}, {9, MENU_RACE, {"btn_boost"}}};
    RunningGame::Settings settings;
    settings.width = GetParam().width;
    settings.height = GetParam().height;
    // The screens stand open together here, as in no play, so their buttons lie under markers meant for others.
    settings.checksRules = false;
    RunningGame game(settings);
    ASSERT_TRUE(game.toTitle());
    // Each screen's movie as the game loads it when the screen first opens.
    const int screens[] = {MENU_TUTORIAL, MENU_BATTLE, MENU_SHARD, MENU_RACE};
    for (const int screen : screens) menus().setUIProcessEnable(screen, true);
    game.runFrames(2);
    for (const int screen : screens) ASSERT_TRUE(menus().getScreen(screen)->IsLoaded()) << "screen " << screen;
    UI_Tutorial& overlay = *menus().getTutorial();
    const std::regex marker(R"(TT\.FlashPointSet\((\d+), (\d+)\))");
    for (const Row& row : rows) {
        std::ifstream file(RunningGame::sampleData() / CTutorialManager::ScriptFile(row.tutorial));
        ASSERT_TRUE(file) << CTutorialManager::ScriptFile(row.tutorial);
        const std::string script((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::size_t index = 0;
        for (auto at = std::sregex_iterator(script.begin(), script.end(), marker); at != std::sregex_iterator();
             ++at, ++index) {
            ASSERT_LT(index, row.buttons.size()) << "a marker of tutorial " << row.tutorial << " without its button";
            const int x = std::stoi((*at)[1].str()), y = std::stoi((*at)[2].str());
            overlay.setFlashPoint(true, 2, x, y);
            game.runFrames(1);
            const qbswf::rect flash = boundOf(MENU_TUTORIAL, "flash");
            const qbswf::rect button = boundOf(row.screen, row.buttons[index]);
            ASSERT_TRUE(flash.x_max > flash.x_min && button.x_max > button.x_min) << row.buttons[index];
            const float middleX = (flash.x_min + flash.x_max) / 2, middleY = (flash.y_min + flash.y_max) / 2;
            EXPECT_TRUE(button.point_test(middleX, middleY) && flash.x_min <= button.x_min &&
                        flash.x_max >= button.x_max && flash.y_min <= button.y_min && flash.y_max >= button.y_max)
                << "tutorial " << row.tutorial << " at " << x << "," << y << ": the marker from " << flash.x_min << ","
                << flash.y_min << " to " << flash.x_max << "," << flash.y_max << " and " << row.buttons[index]
                << " from " << button.x_min << "," << button.y_min << " to " << button.x_max << "," << button.y_max;
        }
        EXPECT_EQ(index, row.buttons.size()) << "tutorial " << row.tutorial;
    }
    overlay.setFlashPoint(false, 0, 0, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TutorialTouchesAt,
                         ::testing::Values(ScreenSize{800, 480}, ScreenSize{854, 480}, ScreenSize{960, 640}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

/// The bag's tutorial, read in a saved game, is not offered again when the game is loaded in a new run; a new game
/// offers it afresh. A party of four is shown the order's tutorial, and skips it.
TEST(TutorialTouches, AFieldTutorialIsRememberedForALoadedGameAndStartedAfreshForANewOne) {
    RunningGame::Settings settings;
    support::TempFolder saves;
    settings.saveFolder = saves.path();
    std::uint32_t serial = 0;
    {
        RunningGame game(settings);
        Player player(game);
        startNewGame(game, player);
        serial = state().progress().gameSerial;
        ASSERT_NE(serial, 0u);
        save::_TutorialInfo arrived{};
        save::GetTutorialState(serial, arrived);
        EXPECT_EQ(arrived.serial, serial) << "the new game's record is written on its arrival";
        EXPECT_EQ(arrived.flags, save::TutorialFlags{});
        ASSERT_TRUE(player.openMenu());
        ASSERT_TRUE(player.tap(MENU_IN_GAME_MENU, "btn_use"));
        ASSERT_EQ(player.tutorialStarted(), 6);
        ASSERT_TRUE(player.readTutorial());
        EXPECT_TRUE(tutorials().IsDone(6));
        player.back();
        ASSERT_TRUE(player.tap(MENU_IN_GAME_MENU, "btn_back"));
        ASSERT_TRUE(game.stepUntilState(GAME_FIELD_SCENE, 60));
        ASSERT_TRUE(player.settle());

        // The town's save point, slot 1.
        const vector3df point = Player::positionOf("save_city1");
        ASSERT_TRUE(player.walkTo(point + vector3df{0, 220, 0}, 40));
        player.face(point);
        ASSERT_TRUE(player.pressHand(1)) << "the save point";
        ASSERT_TRUE(player.tap(MENU_SAVE_LOAD, "btn_slot1"));
        ASSERT_TRUE(player.answer(true));
        ASSERT_TRUE(game.stepUntil([] { return state().progress().continueSlot == 1; }, 30));
        ASSERT_TRUE(player.tap(MENU_SAVE_LOAD, "btn_back"));
    }

    {
        RunningGame game(settings);
        Player player(game);
        ASSERT_TRUE(game.toTitle());
        ASSERT_TRUE(player.tap(MENU_MAIN_MENU, "btn_continue"));
        ASSERT_TRUE(player.tap(MENU_SAVE_LOAD, "btn_slot1"));
        player.tapIfShown(MENU_GET_ITEM, "yesNo.btn_yes", 10);
        ASSERT_TRUE(player.enterLevel("city1"));
        ASSERT_TRUE(player.settle());
        player.frames(60);
        EXPECT_EQ(state().progress().gameSerial, serial);
        EXPECT_TRUE(tutorials().IsDone(6)) << "the loaded game remembers";
        EXPECT_FALSE(tutorials().IsDone(7));
        ASSERT_TRUE(player.openMenu());
        ASSERT_TRUE(player.tap(MENU_IN_GAME_MENU, "btn_use"));
        EXPECT_EQ(player.tutorialStarted(), 0) << "the bag's tutorial is not offered again";
        player.back();

        // Three more join, and the order's screen explains itself to a party of four; the skip button ends it.
        for (const char* name : {"dudod", "zirid", "dazev"}) state().roster().AddPartyMember(name, name, 1);
        ASSERT_EQ(state().party()->GetMembers().size(), 4u);
        ASSERT_TRUE(player.tap(MENU_IN_GAME_MENU, "btn_leader"));
        ASSERT_EQ(player.tutorialStarted(), 5) << "the order's tutorial";
        player.shoot("touches-tutorial-party");
        ASSERT_TRUE(player.tap(MENU_TUTORIAL, "btn_skip"));
        EXPECT_FALSE(tutorials().IsActive());
        EXPECT_TRUE(tutorials().IsDone(5));
        player.back();
        EXPECT_FALSE(menus().Get_LeaderChange()->isOpen());
        ASSERT_TRUE(player.tap(MENU_IN_GAME_MENU, "btn_back"));
        ASSERT_TRUE(game.stepUntilState(GAME_FIELD_SCENE, 60));
    }

    // Another run, and a new game: its tutorials start afresh.
    {
        RunningGame game(settings);
        Player player(game);
        startNewGame(game, player);
        EXPECT_NE(state().progress().gameSerial, serial);
        EXPECT_FALSE(tutorials().IsDone(6));
        EXPECT_FALSE(tutorials().IsDone(5));
        ASSERT_TRUE(player.openMenu());
        ASSERT_TRUE(player.tap(MENU_IN_GAME_MENU, "btn_use"));
        EXPECT_EQ(player.tutorialStarted(), 6) << "a new game is taught again";
        ASSERT_TRUE(player.readTutorial());
        player.back();

        // The equipment's tutorial read to its end: its hand opens the weapon slot's list, which shows the blade.
        ASSERT_TRUE(bag().AddItemID(kBlade, CInventory::AnySlot, 1));
        ASSERT_TRUE(player.tap(MENU_IN_GAME_MENU, "btn_status"));
        ASSERT_EQ(player.tutorialStarted(), 7);
        EXPECT_EQ(Player::line(MENU_INVEN, "item0"), "");
        ASSERT_TRUE(player.readTutorial());
        EXPECT_EQ(tutorials().GetRunCount(7), 1u);
        EXPECT_EQ(Player::line(MENU_INVEN, "item0"), "Harbour Blade: Attack +14") << "pressed by the hand";
        player.shoot("touches-tutorial-equipment");
        player.back();
        EXPECT_FALSE(menus().Get_Inven()->checkVisible());

        // The first game's record is still in the file, beside the new one's.
        save::_TutorialInfo record{};
        save::GetTutorialState(serial, record);
        EXPECT_EQ(record.serial, serial);
        EXPECT_EQ(record.flags[6], 1);
        EXPECT_EQ(record.flags[5], 1);
        save::_TutorialInfo fresh{};
        save::GetTutorialState(state().progress().gameSerial, fresh);
        EXPECT_EQ(fresh.serial, state().progress().gameSerial);
        EXPECT_EQ(fresh.flags[6], 1);
        EXPECT_EQ(fresh.flags[7], 1);
        EXPECT_EQ(fresh.flags[5], 0);
    }
}

/// The tutorial overlay's marker shows, and its middle lies inside a button of the battle screen.
testing::AssertionResult markerOn(const char* button) {
    IMenuBase& overlay = *menus().getScreen(MENU_TUTORIAL);
    const qbswf::character* flash = overlay.Find("flash");
    if (!flash || !flash->get_visible()) return testing::AssertionFailure() << "no marker";
    const qbswf::rect marker = boundOf(MENU_TUTORIAL, "flash");
    const qbswf::rect target = boundOf(MENU_BATTLE, button);
    const float x = (marker.x_min + marker.x_max) / 2;
    const float y = (marker.y_min + marker.y_max) / 2;
    if (target.point_test(x, y)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the marker at " << x << "," << y << " and " << button << " from "
                                       << target.x_min << "," << target.y_min << " to " << target.x_max << ","
                                       << target.y_max;
}

/// The town's save point, slot 1.
void saveInTown(RunningGame& game, Player& player) {
    const vector3df point = Player::positionOf("save_city1");
    ASSERT_TRUE(player.walkTo(point + vector3df{0, 220, 0}, 40));
    player.face(point);
    ASSERT_TRUE(player.pressHand(1)) << "the save point";
    ASSERT_TRUE(player.tap(MENU_SAVE_LOAD, "btn_slot1"));
    ASSERT_TRUE(player.answer(true));
    ASSERT_TRUE(game.stepUntil([] { return state().progress().continueSlot == 1; }, 30));
    ASSERT_TRUE(player.tap(MENU_SAVE_LOAD, "btn_back"));
    ASSERT_TRUE(game.stepUntilState(GAME_FIELD_SCENE, 60));
    ASSERT_TRUE(player.settle());
}

void walkToThePlain(Player& player) {
    ASSERT_TRUE(player.walkTo({2000, 0, 0}, 80));
    ASSERT_TRUE(player.walkInto("to_plain1"));
    ASSERT_TRUE(player.enterLevel("plain1"));
    ASSERT_TRUE(player.settle());
}

/// The spring shard as a player meets it: bought at the smith's, mounted in the blade on the shards page, worn into a
/// battle on the plain with the grandson. Struck down to nothing, the hero falls whatever the shard gives back with
/// time and lies at 0; when the grandson falls too the battle is lost.
TEST(PartyTouches, AHeroWearingTheSpringShardStruckDownInBattleFallsAndTheBattleIsLostWhenAllFall) {
    RunningGame game;
    Player player(game);
    startNewGame(game, player);
    tutorials().SetAllDone();
    // The elder's errand pays for the wares and brings the grandson.
    player.face(Player::positionOf("elder"));
    ASSERT_TRUE(player.pressHand(2));
    ASSERT_TRUE(player.talkThrough([] { return CQuestProc::GetInstance()->IsDone(110) && !state().dialog().shown; }));
    ASSERT_TRUE(player.settle());
    ASSERT_TRUE(game.stepUntil([] { return state().party()->GetMembers().size() == 2; }, 300));

    const vector3df smith = Player::positionOf("smith");
    ASSERT_TRUE(player.walkTo(smith + vector3df{0, -170, 0}, 40));
    player.face(smith);
    ASSERT_TRUE(player.pressHand(2));
    ASSERT_TRUE(game.stepUntil([] { return menus().Get_Vender()->isShopOpen(); }, 300));
    for (const auto& [tab, pick] : {std::pair{"tab5", "pick1"}, std::pair{"tab0", "pick0"}}) {
        ASSERT_TRUE(player.tap(MENU_VENDER, tab));
        ASSERT_TRUE(player.tap(MENU_VENDER, pick));
        ASSERT_TRUE(player.tap(MENU_VENDER, "btn_ok"));
        ASSERT_TRUE(player.answer(true));
        player.closeNotices();
    }
    ASSERT_EQ(bag().GetItemIDCount(kSpringShard), 1u);
    ASSERT_EQ(bag().GetItemIDCount(kBlade), 1u);
    player.back();
    ASSERT_TRUE(game.stepUntilState(GAME_FIELD_SCENE, 60));
    ASSERT_TRUE(player.settle());
    player.tapIfShown(MENU_GET_ITEM, "info.btn_ok", 300);

    CPlayer& hero = *state().party()->GetPartyMember("vuvodud");
    ASSERT_TRUE(player.openMenu());
    ASSERT_TRUE(player.tap(MENU_IN_GAME_MENU, "btn_status"));
    ASSERT_TRUE(player.tap(MENU_INVEN, "tab0"));
    ASSERT_TRUE(player.tap(MENU_INVEN, "equip0"));
    ASSERT_EQ(hero.GetEquipmentItem_UI(item::WeaponTab).m_id, kBlade);
    player.closeNotices();
    player.back();
    player.closeNotices();
    ASSERT_TRUE(player.tap(MENU_IN_GAME_MENU, "btn_shards"));
    ASSERT_TRUE(player.tap(MENU_SHARD, "pick0"));
    ASSERT_TRUE(player.tap(MENU_SHARD, "hole0"));
    ASSERT_TRUE(player.tap(MENU_SHARD, "take0"));
    ASSERT_TRUE(player.tap(MENU_SHARD, "btn_mount"));
    player.closeNotices();
    ASSERT_EQ(CItemShardManager::GetInstance()->GetShardSlotItemID(hero.GetEquipmentSerial_UI(item::WeaponTab), 0),
              kSpringShard);
    player.back();
    ASSERT_TRUE(player.tap(MENU_IN_GAME_MENU, "btn_back"));
    ASSERT_TRUE(game.stepUntilState(GAME_FIELD_SCENE, 60));
    ASSERT_TRUE(player.settle());
    // The trophies won in the menu are told in the field, each holding the touch until it is closed.
    player.closeNotices();
    walkToThePlain(player);

    // Worn down on the way, each one blow from falling.
    for (CPlayer* member : state().party()->GetSlots())
        if (member) member->SetHP(2);
    ASSERT_TRUE(player.walkIntoMonster("goblin_b"));
    ASSERT_TRUE(game.stepUntil([] { return battlePhase() == GS_PLAY; }, 900));
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    CCharacterLogic* wearer = nullptr;
    for (int slot = 0; slot < manager.PlayerNum(); ++slot)
        if (combatant(slot) && combatant(slot)->Info().m_strName == "vuvodud") wearer = combatant(slot);
    ASSERT_NE(wearer, nullptr);
    EXPECT_GT(wearer->Info().m_Stat.hpRegen, 0) << "the shard's regeneration goes into the battle";

    // The foes strike; he who falls lies at 0 for as long as the battle lasts.
    int framesDown = 0;
    for (int frame = 0; frame < 60 * 60 * 3 && state().getState() == GAME_BATTLE && battlePhase() == GS_PLAY; ++frame) {
        game.frame();
        if (wearer->IsLiving() && wearer->Info().m_Stat.hp > 0) continue;
        if (!wearer->IsLiving()) ++framesDown;
        ASSERT_EQ(wearer->Info().m_Stat.hp, 0) << "lifted off 0 at frame " << frame;
    }
    EXPECT_GT(framesDown, 0) << "he fell";
    EXPECT_EQ(battlePhase(), GS_GAMEOVER) << "the battle is lost when all fall";
    ASSERT_TRUE(game.stepUntilState(GAME_OVER, 60 * 60));
}

/// The World page's question answered Yes, at once or after a No: the flight home closes the page, which stays closed
/// in the town, and the field has the player again (the menu opens on M).
class FlightTouches : public testing::TestWithParam<bool> {};

TEST_P(FlightTouches, AFlightHomeLeavesNoScreenOverTheTown) {
    const bool noFirst = GetParam();
    RunningGame game;
    Player player(game);
    startNewGame(game, player);
    walkToThePlain(player);
    ASSERT_TRUE(player.openMenu());
    ASSERT_TRUE(player.tap(MENU_IN_GAME_MENU, "btn_map"));
    ASSERT_TRUE(player.tap(MENU_MINI_MAP, "btn_world"));
    UI_WorldMap& world = *menus().getWorldMap();
    ASSERT_TRUE(world.isOpen());
    if (noFirst) {
        ASSERT_TRUE(player.tap(MENU_WORLD_MAP, "place0"));
        ASSERT_TRUE(player.answer(false));
        player.frames(5);
        EXPECT_TRUE(world.isOpen()) << "No keeps the page";
        EXPECT_EQ(state().level().name, "plain1");
    }
    ASSERT_TRUE(player.tap(MENU_WORLD_MAP, "place0"));
    ASSERT_TRUE(player.answer(true));
    ASSERT_TRUE(player.enterLevel("city1")) << "state " << int(state().getState());
    ASSERT_TRUE(player.settle());
    player.frames(30);
    EXPECT_FALSE(world.isOpen());
    EXPECT_FALSE(menus().isEnabled(MENU_WORLD_MAP));
    EXPECT_TRUE(menus().Get_Joystic()->isShown());
    EXPECT_TRUE(player.openMenu()) << "the field has the player again";
}

INSTANTIATE_TEST_SUITE_P(Answers, FlightTouches, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "NoThenYes" : "Yes"; });

/// The places that the World page offers, by their captions, the one where the party stands marked; opened from the
/// in-game menu's Map and left by BACK to the menu and its own Back to the field.
std::string worldPlaces(Player& player, const char* picture = nullptr) {
    if (!player.openMenu() || !player.tap(MENU_IN_GAME_MENU, "btn_map") || !player.tap(MENU_MINI_MAP, "btn_world"))
        return "(no world page)";
    IMenuBase& page = *menus().getScreen(MENU_WORLD_MAP);
    std::string offered;
    for (int place = 0; place < UI_WorldMap::kPlaceCount; ++place) {
        const std::string button = "place" + std::to_string(place);
        const qbswf::character* shown = page.Find(button.c_str());
        if (!shown || !shown->get_visible()) continue;
        offered += (offered.empty() ? "" : ", ") +
                   std::string(page.GetRoot()->get_variable((button + ".caption").c_str()).c_str());
    }
    if (picture) player.shoot(picture);
    player.back();
    player.back();
    if (!player.tap(MENU_IN_GAME_MENU, "btn_back") || !player.settle()) return "(not back in the field)";
    return offered;
}

/// The cave's ambush taken away on arrival, so that its hall stands quiet.
void quietCave(const std::string& level) {
    if (level == "cave1") scripted::runScript("VQ.DeleteNPC('cave_skeleton')");
}

/// A flight from the World page to the place on the button, Yes to its question; the level that it lands in.
std::string flyTo(Player& player, const char* button) {
    if (!player.openMenu() || !player.tap(MENU_IN_GAME_MENU, "btn_map") || !player.tap(MENU_MINI_MAP, "btn_world") ||
        !player.tap(MENU_WORLD_MAP, button) || !player.answer(true))
        return "(no flight)";
    if (!player.game.stepUntilState(GAME_LEVEL_LOADING, 120)) return "(stayed in " + state().level().name + ")";
    const std::string level = state().level().name;
    if (!player.enterLevel(level)) return "(never arrived in " + level + ")";
    quietCave(level);
    if (!player.settle()) return "(not settled in " + level + ")";
    player.closeNotices();
    return level;
}

/// A level jump, as the story's scripts move the party.
void jumpTo(Player& player, const char* level) {
    state().setUp().levelName(level);
    state().Set_Child_State(GAME_LEVEL_LEAVING);
    player.frames(1);
    ASSERT_TRUE(player.enterLevel(level));
    quietCave(level);
    ASSERT_TRUE(player.settle());
    player.closeNotices();
}

/// The World page offers every place whose levels the party reached (each arrival marks its level seen, and the story
/// opens the plain and the cave as it goes), shown as the world's places: "plain1" and "cave1" are parts of the plain
/// and the cave. From every level of the sample, at each point of the story it reaches, the page marks the place
/// where the party stands and offers the others; a flight lands in the level of the place that the party reached.
TEST(WorldMapTouches, TheWorldPageOffersEveryPlaceReachedFromEveryLevelAndFliesToItsLevel) {
    RunningGame game;
    Player player(game);
    startNewGame(game, player);
    flow::screens::finishAllTutorials();
    const auto name = [](int text) { return std::string(CTextManager::GetInstance()->GetStr(text)); };
    const std::string town = name(2278);
    const std::string plain = name(2282);
    const std::string cave = name(2288);
    EXPECT_EQ(worldPlaces(player), "* " + town) << "a new game has seen the town alone";

    walkToThePlain(player);
    EXPECT_EQ(worldPlaces(player), town + ", * " + plain) << "from the plain, after the town";

    jumpTo(player, "cave1");
    EXPECT_EQ(worldPlaces(player, "world-page-from-the-cave"), town + ", " + plain + ", * " + cave)
        << "from the cave, the plain and the town";

    EXPECT_EQ(flyTo(player, "place4"), "plain1") << "the plain's level";
    EXPECT_EQ(worldPlaces(player), town + ", * " + plain + ", " + cave) << "from the plain, the cave too";
    EXPECT_EQ(flyTo(player, "place10"), "cave1") << "the cave's level";
    EXPECT_EQ(flyTo(player, "place0"), "city1");
    EXPECT_EQ(worldPlaces(player), "* " + town + ", " + plain + ", " + cave) << "from the town, both";
}

/// The second, third and fourth battles of a game explain the item, the limit break and the heroes who act on their
/// own, each pointing at its button; one is skipped, the others read to their end. A load of a save from before the
/// battles offers none of them again; a new game offers them afresh.
TEST(TutorialTouches, TheLaterBattlesTutorialsPointAtTheirButtonsAndAreRememberedForTheirGame) {
    RunningGame::Settings settings;
    support::TempFolder saves;
    settings.saveFolder = saves.path();
    std::uint32_t serial = 0;
    {
        RunningGame game(settings);
        Player player(game);
        startNewGame(game, player);
        serial = state().progress().gameSerial;
        ASSERT_TRUE(bag().AddItemID(kPotion, CInventory::AnySlot, 2));
        saveInTown(game, player);
        walkToThePlain(player);
        IMenuBase& overlay = *menus().getScreen(MENU_TUTORIAL);
        const auto popupShown = [&] { return overlay.Find("popup") && overlay.Find("popup")->get_visible(); };

        // The first battle's tutorial, read.
        ASSERT_EQ(player.meet("goblin_b"), 1);
        ASSERT_TRUE(player.readTutorial());
        ASSERT_TRUE(player.winBattle());

        // The second: items. The marker stands on Item; the potion is then used by the Item button.
        ASSERT_EQ(player.meet("goblin_a"), 2);
        ASSERT_EQ(state().progress().counters.battlesStarted, 2u);
        ASSERT_TRUE(game.stepUntil(popupShown, 900));
        EXPECT_EQ(state().battle()->GetGameState(), GS_PLAY);
        EXPECT_TRUE(state().battle()->IsPaused()) << "the battle stands still while it explains";
        EXPECT_TRUE(markerOn("cmd2"));
        qbswf::as_value words;
        overlay.Find("popup")->get_member(qbswf::qb_string("text"), &words);
        const std::string said = words.to_string();
        EXPECT_LT(said.find("OK"), said.rfind("Item")) << "the popup takes the touches: it is answered first; " << said;
        player.shoot("touches-tutorial-item");
        ASSERT_TRUE(player.readTutorial());
        EXPECT_TRUE(tutorials().IsDone(2));
        EXPECT_EQ(tutorials().GetRunCount(2), 1u);
        EXPECT_FALSE(menus().isEnabled(MENU_TUTORIAL)) << "the overlay and its marker have gone";
        EXPECT_FALSE(state().battle()->IsPaused());
        ASSERT_TRUE(game.stepUntil(Player::heroFree, 1800));
        // The first battle's foes may have dropped a potion of their own, as their chances fall.
        const std::uint32_t potions = bag().GetItemIDCount(kPotion);
        ASSERT_GE(potions, 2u);
        ASSERT_TRUE(player.tapShown("cmd2"));
        ASSERT_TRUE(game.stepUntil([] { return Player::line(MENU_BATTLE, "pick0").rfind("Potion x", 0) == 0; }, 10))
            << Player::line(MENU_BATTLE, "pick0");
        ASSERT_TRUE(player.tapShown("pick0"));
        game.frame();
        ASSERT_TRUE(player.tapLastTarget());
        ASSERT_TRUE(game.stepUntil([&] { return bag().GetItemIDCount(kPotion) == potions - 1; }, 900));
        player.frames(2);
        EXPECT_EQ(Player::skillName(), "Vuvodud: Potion");
        ASSERT_TRUE(player.winBattle());

        // The third: the limit break, its gauge filled by the tutorial, which points at Skill and is skipped.
        ASSERT_EQ(player.meet("skeleton_a"), 3);
        ASSERT_TRUE(game.stepUntil(popupShown, 900));
        EXPECT_TRUE(markerOn("cmd1"));
        EXPECT_EQ(Player::skillName(), "") << "the last battle's item name has gone";
        CCharacterLogic& hero = *controlledHero();
        EXPECT_EQ(hero.Info().m_nLimitBreak, static_cast<std::int32_t>(hero.Info().m_nLimitBreakMax));
        player.shoot("touches-tutorial-limit-break");
        ASSERT_TRUE(player.tap(MENU_TUTORIAL, "btn_skip"));
        EXPECT_FALSE(tutorials().IsActive());
        EXPECT_TRUE(tutorials().IsDone(3)) << "the skip button ends it for good";
        EXPECT_FALSE(state().battle()->IsPaused());
        ASSERT_TRUE(game.stepUntil(Player::heroFree, 1800));
        ASSERT_TRUE(player.tapShown("cmd1"));
        game.frame();
        const char* limitBreak = nullptr;
        for (const char* pick : {"pick0", "pick1", "pick2", "pick3"})
            if (Player::line(MENU_BATTLE, pick) == "Dawn Edge") limitBreak = pick;
        ASSERT_NE(limitBreak, nullptr) << "the limit break among the skills";
        ASSERT_TRUE(player.tapShown(limitBreak));
        game.frame();
        const CCharacterManager& manager = *CCharacterManager::GetInstance();
        const CCharacterLogic* foe = nullptr;
        for (int slot = manager.PlayerNum(); slot < manager.PlayerNum() + manager.EnemyNum() && !foe; ++slot)
            if (combatant(slot) && combatant(slot)->IsLiving()) foe = combatant(slot);
        ASSERT_NE(foe, nullptr);
        const auto [x, y] = foe->ScreenPoint(foe->GetPos() + vector3df(0, 0, 60));
        game.tap(x, y);
        ASSERT_TRUE(game.stepUntil([&] { return hero.StateType() == CharState::LimitBreak; }, 900));
        player.frames(2);
        EXPECT_EQ(Player::skillName(), "Vuvodud: Dawn Edge");
        ASSERT_TRUE(player.winBattle());

        // The fourth, with the brigand, who cannot be beaten: the heroes who act on their own; the marker stands on
        // Pause, the battle's menu. The tutorial is read to its end, and the party falls.
        // Walked into, he fights, as every monster does; the walk ends where his battle begins.
        const vector3df brigand = Player::positionOf("brigand");
        player.walkTo(brigand, 40, 4000);
        ASSERT_TRUE(game.stepUntilState(GAME_BATTLE, 300)) << "the brigand";
        ASSERT_TRUE(game.stepUntil([] { return tutorials().IsActive(); }, 60));
        ASSERT_EQ(tutorials().GetCurrent(), 4);
        ASSERT_TRUE(game.stepUntil(popupShown, 900));
        EXPECT_TRUE(markerOn("cmd4"));
        player.shoot("touches-tutorial-ai");
        ASSERT_TRUE(player.readTutorial());
        EXPECT_TRUE(tutorials().IsDone(4));
        EXPECT_EQ(tutorials().GetRunCount(4), 1u);
        ASSERT_TRUE(player.attackUntil([] { return state().getState() == GAME_OVER; }));

        save::_TutorialInfo record{};
        save::GetTutorialState(serial, record);
        ASSERT_EQ(record.serial, serial);
        for (int tutorial = 1; tutorial <= 4; ++tutorial) EXPECT_EQ(record.flags[tutorial], 1) << tutorial;
    }

    // The save from before the battles, loaded: its first battle again, and no tutorial.
    {
        RunningGame game(settings);
        Player player(game);
        ASSERT_TRUE(game.toTitle());
        ASSERT_TRUE(player.tap(MENU_MAIN_MENU, "btn_continue"));
        ASSERT_TRUE(player.tap(MENU_SAVE_LOAD, "btn_slot1"));
        player.tapIfShown(MENU_GET_ITEM, "yesNo.btn_yes", 10);
        ASSERT_TRUE(player.enterLevel("city1"));
        ASSERT_TRUE(player.settle());
        EXPECT_EQ(state().progress().gameSerial, serial);
        EXPECT_EQ(state().progress().counters.battlesStarted, 0u);
        for (int tutorial = 1; tutorial <= 4; ++tutorial) EXPECT_TRUE(tutorials().IsDone(tutorial)) << tutorial;
        walkToThePlain(player);
        EXPECT_EQ(player.meet("goblin_b"), 0) << "the first battle's tutorial is not offered again";
        EXPECT_EQ(state().progress().counters.battlesStarted, 1u);
    }

    // A new game is taught again.
    {
        RunningGame game(settings);
        Player player(game);
        startNewGame(game, player);
        EXPECT_NE(state().progress().gameSerial, serial);
        for (int tutorial = 1; tutorial <= 4; ++tutorial) EXPECT_FALSE(tutorials().IsDone(tutorial)) << tutorial;
        walkToThePlain(player);
        EXPECT_EQ(player.meet("goblin_b"), 1);
    }
}

/// Every line of a talk ends a talk of its own; the elder's errand waits for his last line before it pays.
TEST(StoryTouches, TheEldersErrandPaysOnceHisLastLineIsRead) {
    RunningGame game;
    Player player(game);
    startNewGame(game, player);
    CQuestProc& quests = *CQuestProc::GetInstance();
    ASSERT_TRUE(quests.IsCurrent(110));
    const std::uint32_t gold = bag().GetGold();
    player.face(Player::positionOf("elder"));
    ASSERT_TRUE(player.pressHand(2)) << "the hand offers to talk to the elder";
    // Page on line by line: while a line of his is still to come, the errand is neither done nor paid.
    int lines = 0;
    bool wasShown = false;
    for (int frame = 0; frame < 1500 && !(lines >= 3 && quests.IsDone(110) && !state().dialog().shown); ++frame) {
        const bool shown = state().dialog().shown;
        if (shown && !wasShown) {
            ++lines;
            if (lines > 1) {
                EXPECT_FALSE(quests.IsDone(110)) << "done when line " << lines - 1 << " closed";
                EXPECT_EQ(bag().GetGold(), gold) << "paid when line " << lines - 1 << " closed";
            }
        }
        wasShown = shown;
        if (shown && game.tapCharacter(MENU_DIALOG, "box.btn_page")) continue;
        game.frame();
    }
    EXPECT_EQ(lines, 3) << "the elder's three lines";
    ASSERT_TRUE(quests.IsDone(110));
    ASSERT_TRUE(player.settle());
    EXPECT_EQ(bag().GetGold(), gold + 300) << "paid once";
    EXPECT_EQ(bag().GetItemIDCount(kPotion), 1u);
    EXPECT_TRUE(quests.IsCurrent(120));
}

}  // namespace

/// The item-use page draws each line anew as the bag changes: the panel that repeats the chosen potion follows its
/// count after each use and lets go of it with the last one, so that the next Use does not take the ware that moved up
/// into its line; a place of the party with nobody in it draws no line; the shards page counts one shard as one.
TEST(PartyTouches, ItemPagesDrawTheirCountsAnewAsTheBagChanges) {
    constexpr std::uint32_t kEther = 21002;
    RunningGame game;
    Player player(game);
    startNewGame(game, player);
    ASSERT_TRUE(bag().AddItemID(kPotion, CInventory::AnySlot, 2));
    ASSERT_TRUE(bag().AddItemID(kEther, CInventory::AnySlot, 1));
    ASSERT_TRUE(bag().AddItemID(kSpringShard, CInventory::AnySlot, 1));
    ASSERT_TRUE(bag().AddItemID(kBlade, CInventory::AnySlot, 1));
    ASSERT_TRUE(state().party()->GetPartyMember("vuvodud")->AutoChangeEquipmentAll()) << "the blade put on";
    const std::uint32_t potions = bag().GetItemIDCount(kPotion);
    ASSERT_GE(potions, 2u);
    player.frames(10);
    player.closeNotices();

    ASSERT_TRUE(player.openMenu());
    ASSERT_TRUE(player.tap(MENU_IN_GAME_MENU, "btn_use"));
    ASSERT_EQ(player.tutorialStarted(), 6) << "the bag's tutorial";
    ASSERT_TRUE(player.readTutorial());
    const std::string potion = "Potion x" + std::to_string(potions);
    ASSERT_EQ(Player::line(MENU_VENDER, "item0"), potion);
    for (std::size_t slot = 0; slot < 3; ++slot) {
        if (!state().party()->GetSlots()[slot]) {
            EXPECT_EQ(Player::line(MENU_VENDER, "member" + std::to_string(slot)), "") << "an empty place draws no line";
        }
    }
    ASSERT_TRUE(player.tap(MENU_VENDER, "pick0"));
    EXPECT_EQ(Player::line(MENU_VENDER, "info"), potion);
    for (std::uint32_t left = potions - 1; left > 0; --left) {
        ASSERT_TRUE(player.tap(MENU_VENDER, "use0"));
        player.closeNotices();
        ASSERT_EQ(bag().GetItemIDCount(kPotion), left);
        EXPECT_EQ(Player::line(MENU_VENDER, "item0"), "Potion x" + std::to_string(left));
        EXPECT_EQ(Player::line(MENU_VENDER, "info"), "Potion x" + std::to_string(left)) << "the panel follows the use";
    }
    player.shoot("touches-item-use-counts");
    ASSERT_TRUE(player.tap(MENU_VENDER, "use0"));
    player.closeNotices();
    ASSERT_EQ(bag().GetItemIDCount(kPotion), 0u);
    EXPECT_EQ(Player::line(MENU_VENDER, "item0"), "Ether x1") << "the ether moves up";
    EXPECT_EQ(Player::line(MENU_VENDER, "info"), "") << "the potion chosen is gone, and so is the choice";
    ASSERT_TRUE(player.tap(MENU_VENDER, "use0"));
    player.closeNotices();
    EXPECT_EQ(bag().GetItemIDCount(kEther), 1u) << "Use with no choice uses nothing";
    player.back();
    ASSERT_TRUE(menus().Get_InGameMenu()->isOpen());

    ASSERT_TRUE(player.tap(MENU_IN_GAME_MENU, "btn_shards"));
    player.readTutorial();
    // The count shows beside the piece whose slots the page shows: the blade that the leader wears.
    if (!menus().Get_Shard()->getSelectedSerial()) {
        ASSERT_TRUE(player.tap(MENU_SHARD, "pick0"));
    }
    player.shoot("touches-shards-one");
    const std::string info = Player::line(MENU_SHARD, "info");
    EXPECT_NE(info.find("1 shard"), std::string::npos) << info;
    EXPECT_EQ(info.find("1 shards"), std::string::npos) << info;
}

/// Each consumable of the sample's table of items, class by class, used from the field's Use Item by touches on a
/// living hero (the leader, wounded, drained and under every ailment) and on a fallen one: each changes what its class
/// says and nothing else, and leaves the bag only when it worked, but for the mount's item, which stays. The salts wake
/// the fallen hero with a fifth of his HP and do nothing for the living; every other class does nothing for the fallen.
class UseItemOfTheClass : public testing::TestWithParam<std::uint32_t> {};

TEST_P(UseItemOfTheClass, ActsOnTheLivingAndTheFallenAsItsClassSays) {
    const std::uint32_t kind = GetParam();
    RunningGame game;
    Player player(game);
    startNewGame(game, player);
    state().roster().AddPartyMember("dudod", "dudod", 1);
    CPlayer& living = *state().party()->GetPartyMember("vuvodud");
    CPlayer& fallen = *state().party()->GetPartyMember("dudod");
    ASSERT_EQ(state().party()->GetSlots()[0], &living);
    ASSERT_EQ(state().party()->GetSlots()[1], &fallen);
    // The ailments that a cure's condition code names; 63 names them all.
    const std::map<std::uint32_t, std::set<std::string>> cures = {
        {1, {"Silence"}},
        {2, {"Berserk"}},
        {4, {"Confusion"}},
        {8, {"Poison"}},
        {16, {"Paralyze"}},
        {32, {"Curse"}},
        {63, {"Silence", "Berserk", "Confusion", "Poison", "Paralyze", "Curse"}}};
    const std::vector<std::string> ailments = {"Silence", "Berserk", "Confusion", "Poison", "Paralyze", "Curse"};
    // A notice that a use or a trophy brings, closed by its OK; the field goes on once none has come for a while.
    const auto closeNotices = [&] {
        int closed = 0;
        for (int quiet = 0, frame = 0; quiet < 20 && frame < 600; ++quiet, ++frame) {
            for (const char* notice : {"info", "single"}) {
                IMenuBase* hud = menus().getScreen(MENU_GET_ITEM);
                const qbswf::character* shown = hud ? hud->Find(notice) : nullptr;
                if (shown && shown->get_visible() &&
                    player.tapIfShown(MENU_GET_ITEM, (std::string(notice) + ".btn_ok").c_str(), 1))
                    quiet = 0, ++closed;
            }
            game.frame();
        }
        return closed;
    };
    int used = 0;
    bool opened = false;
    for (const auto& [id, definition] : CItemManager::GetInstance()->GetItems()) {
        if (item::categoryOf(id) != item::Consumable || item::classOf(id) != kind) continue;
        ++used;
        for (CPlayer* target : {&living, &fallen}) {
            const std::string what = CItemManager::GetInstance()->GetItemUIName(id) + " on " +
                                     (target == &living ? "the living" : "the fallen");
            bag().Clear_All();
            ASSERT_TRUE(bag().AddItemID(id, CInventory::AnySlot, 2)) << what;
            living.SetHP(20);
            living.SetMP(0);
            for (const std::string& ailment : ailments) living.SetDeBuff(ailment.c_str(), true);
            fallen.SetHP(0);
            const GameCommon::SCharStat before = target->GetAbility();
            // The menu opened afresh shows the bag and the heroes as they now stand.
            ASSERT_TRUE(player.openMenu()) << what;
            ASSERT_TRUE(player.tap(MENU_IN_GAME_MENU, "btn_use"));
            if (!opened && player.tutorialStarted() == 6) {
                ASSERT_TRUE(player.readTutorial());
            }
            opened = true;
            ASSERT_TRUE(player.tap(MENU_VENDER, "pick0")) << what;
            ASSERT_TRUE(player.tap(MENU_VENDER, target == &living ? "use0" : "use1")) << what;
            // Whatever came of it is told: a notice, or the mount's question, answered no.
            const bool asked = player.tapIfShown(MENU_GET_ITEM, "yesNo.btn_no", 20);
            EXPECT_TRUE(closeNotices() > 0 || asked) << what << ": Use answered nothing";
            const GameCommon::SCharStat after = target->GetAbility();
            bool works = false;
            float hp = before.hp, mp = before.mp;
            std::set<std::string> cured;
            const bool alive = before.hp > 0;
            switch (kind) {
            case item::FlatRestore:
                works = alive;
                if (works) {
                    hp = std::min(before.hp + definition.m_ability.hp, float(before.maxHP));
                    mp = std::min(before.mp + definition.m_ability.mp, float(before.maxMP));
                }
                break;
            case item::PercentRestore:
                works = alive;
                if (works) {
                    hp = std::min(before.hp + before.maxHP * definition.m_ability.hp * 0.01f, float(before.maxHP));
                    mp = std::min(before.mp + before.maxMP * definition.m_ability.mp * 0.01f, float(before.maxMP));
                }
                break;
            case item::Cure:
                works = alive;
                ASSERT_TRUE(cures.count(definition.m_condition)) << what << " cures by code " << definition.m_condition;
                if (works) cured = cures.at(definition.m_condition);
                break;
            case item::SkillItem:
                works = definition.m_skill == "revive potion" && !alive;
                if (works) hp = std::floor(before.maxHP * 0.2f);
                break;
            case item::Mount: works = alive; break;
            default: break;
            }
            EXPECT_NEAR(after.hp, hp, 1.0f) << what;
            EXPECT_NEAR(after.mp, mp, 1.0f) << what;
            if (target == &living) {
                for (const std::string& ailment : ailments)
                    EXPECT_EQ(living.IsDeBuff(ailment.c_str()), !cured.count(ailment)) << what << ": " << ailment;
            }
            const std::uint32_t spent = works && kind != item::Mount ? 1 : 0;
            EXPECT_EQ(bag().GetItemIDCount(id), 2 - spent) << what;
            player.back();
            ASSERT_TRUE(player.tap(MENU_IN_GAME_MENU, "btn_back")) << what;
            ASSERT_TRUE(game.stepUntilState(GAME_FIELD_SCENE, 60)) << what;
            // A trophy that the use won waits for the field.
            closeNotices();
        }
    }
    EXPECT_GT(used, 0) << "the sample has no consumable of class " << kind;
}

std::string className(const testing::TestParamInfo<std::uint32_t>& info) {
    static const std::map<std::uint32_t, std::string> names = {
        {item::FlatRestore, "FlatRestore"}, {item::PercentRestore, "PercentRestore"},
        {item::BattleItem, "BattleItem"},   {item::Cure, "Cure"},
        {item::SkillItem, "SkillItem"},     {item::Mount, "Mount"},
        {item::Special, "Special"},         {item::Keepsake, "Keepsake"}};
    return names.at(info.param);
}

INSTANTIATE_TEST_SUITE_P(EveryConsumable, UseItemOfTheClass,
                         testing::Values(item::FlatRestore, item::PercentRestore, item::BattleItem, item::Cure,
                                         item::SkillItem, item::Mount, item::Special, item::Keepsake),
                         className);
