#include "support/PlayRuleSight.h"

#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/camera/CBoundCamera.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/HostWords.h"
#include "game/data/TextNumbers.h"
#include "game/flow/FieldScreens.h"
#include "game/items/CInventory.h"
#include "game/items/CItemManager.h"
#include "game/menus/IMenuBase.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/ScreenCalls.h"
#include "game/menus/field/UI_GetItem.h"
#include "game/world/CBaseObjectIndex.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "platform/Numbers.h"
#include "qbswf/script/as_value.h"
#include "qbswf/text/edit_text.h"
#include "qbswf/timeline/character.h"
#include "qbswf/timeline/root.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <deque>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace support::rules {
namespace {

// ---------------------------------------------------------------------------------------------------------------
// Whom the screens show.

std::string memberText(IMenuBase& menu, const std::string& path, const char* member) {
    qbswf::character* clip = menu.Find(path.c_str());
    if (!clip || !clip->get_visible()) return {};
    qbswf::as_value value;
    if (!clip->get_member(qbswf::qb_string(member), &value)) return {};
    return value.to_string();
}

class CardsHoldPartyMembers final : public PlayRule {
public:
    static constexpr int kCards = 3;

    std::string check(const RuleSight&) override {
        MenuMgr* menus = menusOf();
        GameFlow* game = flowOf();
        IMenuBase* menu = menus ? menus->getScreen(MENU_IN_GAME_MENU) : nullptr;
        if (!menu || !game || !game->party() || !menus->isEnabled(MENU_IN_GAME_MENU)) return "";
        std::set<std::string> names;
        for (const auto& [name, member] : game->party()->GetMembers())
            if (const char* shown = MenuMgr::getCharUIName(name.c_str())) names.insert(shown);
        // A battle that a script or a test starts with no party has only its own heroes to show.
        if (names.empty()) return "";
        for (int card = 0; card < kCards; ++card) {
            const std::string path = "member" + std::to_string(card);
            const std::string name = memberText(*menu, path, "name");
            if (name.empty() || names.count(name)) continue;
            std::string party;
            for (const std::string& member : names) party += (party.empty() ? "" : ", ") + member;
            return "the in-game menu's card " + std::to_string(card) + " shows \"" + name +
                   "\", who is not of the party (" + party + ")";
        }
        return "";
    }
};

/// A battle's cards and lists name whom they show: each hero's line names the hero of its place, a target button names
/// the combatant of the slot that it targets, a skill offered is one of the hero's under orders (a limit break once
/// his gauge is full), an item offered is in the bag as many times as it says, and the victory screen's lines name
/// the heroes who won, each once.
class BattleNamesWhomItShows final : public PlayRule {
public:
    static constexpr int kPlaces = 3;
    static constexpr int kSlots = 6;
    /// More than the movie's pick buttons; the walk stops at the first that is missing.
    static constexpr int kMostPicks = 16;

    std::string check(const RuleSight&) override {
        GameFlow* game = flowOf();
        MenuMgr* menus = menusOf();
        if (!game || !menus || game->getState() != GAME_BATTLE) return "";
        const CCharacterManager& fighters = *CCharacterManager::GetInstance();
        IMenuBase* hud = menus->isEnabled(MENU_BATTLE) ? menus->getScreen(MENU_BATTLE) : nullptr;
        if (hud) {
            if (std::string broken = heroLines(*hud, fighters); !broken.empty()) return broken;
            if (std::string broken = targets(*hud, fighters); !broken.empty()) return broken;
            if (std::string broken = picks(*hud, fighters); !broken.empty()) return broken;
        }
        IMenuBase* result = menus->isEnabled(MENU_BATTLE_RESULT) ? menus->getScreen(MENU_BATTLE_RESULT) : nullptr;
        return result ? victoryLines(*result, fighters) : "";
    }

private:
    static std::string heroLines(IMenuBase& hud, const CCharacterManager& fighters) {
        for (int place = 0; place < kPlaces; ++place) {
            const std::string line = memberText(hud, "hero" + std::to_string(place), "text");
            if (line.empty()) continue;
            const CCharacterLogic* hero = fighters.TeamMember(static_cast<unsigned short>(place), TEAM_PLAYER);
            // The line starts with the mark of the hero under orders, or with its blanks.
            const std::string expected = hero ? hero->Info().m_strDisplayName + "  " : std::string();
            if (!hero || line.compare(2, expected.size(), expected) != 0)
                return "the hero's line of place " + std::to_string(place) + " reads \"" + line + "\", while " +
                       (hero ? hero->Info().m_strDisplayName : std::string("nobody")) + " stands there";
        }
        return "";
    }

    static std::string targets(IMenuBase& hud, const CCharacterManager& fighters) {
        // Two buttons of one caption leave the player to guess which foe each one means.
        std::set<std::string> captions;
        for (int button = 0; button < kPlaces; ++button) {
            const std::string path = "target" + std::to_string(button);
            const std::string caption = memberText(hud, path, "caption");
            if (caption.empty()) continue;
            // The slot is a number of the button's, which reads as no text.
            qbswf::as_value slotValue;
            qbswf::character* clip = hud.Find(path.c_str());
            if (!clip || !clip->get_member(qbswf::qb_string("slot"), &slotValue))
                return "the target button \"" + caption + "\" aims at no slot";
            const int slot = platform::toInt(slotValue.to_number());
            if (slot < 0 || slot >= kSlots) continue;  // a whole side, named by its text
            const CCharacterLogic* target = fighters.GetCharacterLogic(static_cast<short>(slot));
            // His name, and a letter when another of his kind stands on his side.
            const std::string name = target ? target->Info().m_strDisplayName : std::string();
            const bool named =
                target && caption.compare(0, name.size(), name) == 0 &&
                (caption.size() == name.size() || (caption.size() == name.size() + 2 && caption[name.size()] == ' ' &&
                                                   std::isupper(static_cast<unsigned char>(caption.back()))));
            if (!named)
                return "the target button \"" + caption + "\" aims at slot " + std::to_string(slot) + ", where " +
                       (target ? name : std::string("nobody")) + " stands";
            if (!captions.insert(caption).second)
                return "two target buttons read \"" + caption + "\": nothing tells which foe each one means";
        }
        return "";
    }

    static std::string picks(IMenuBase& hud, const CCharacterManager& fighters) {
        const CCharacterLogic* hero = fighters.GetCharacterLogic(fighters.ControlIndex());
        std::set<std::string> offered;
        bool full = false;
        if (hero) {
            full = hero->Info().m_nLimitBreak >= static_cast<int32_t>(hero->Info().m_nLimitBreakMax);
            const auto add = [&](int skill, bool limitBreakOffered) {
                const auto found = fighters.SkillInfo().find(skill);
                if (found == fighters.SkillInfo().end()) return;
                if (found->second.IsLimitBreak() && !limitBreakOffered) return;
                offered.insert(found->second.strDisplayName.empty() ? found->second.strName
                                                                    : found->second.strDisplayName);
            };
            if (const auto record = fighters.CharacterInfo().find(hero->Info().m_strName);
                record != fighters.CharacterInfo().end())
                for (const int skill : record->second.m_listSkill) add(skill, full);
            if (const CPlayer* player =
                    dynamic_cast<const CPlayer*>(CBaseObjectIndex::GetInstance()->FindByName(hero->Info().m_strName)))
                for (const int skill : player->GetSkills()) add(skill, full);
        }
        for (const CItem& item : CInventory::GetInstance()->GetSlots())
            if (item.m_id != 0 && item.m_count > 0)
                offered.insert(CItemManager::GetInstance()->GetItemUIName(item.m_id) + " x" +
                               std::to_string(item.m_count));
        for (int pick = 0; pick < kMostPicks; ++pick) {
            const std::string path = "pick" + std::to_string(pick);
            if (!hud.Find(path.c_str())) break;
            const std::string caption = memberText(hud, path, "caption");
            if (caption.empty() || offered.count(caption)) continue;
            // A list with nothing to offer says so on its first line, drawn grey, which takes no tap.
            const qbswf::character* grey = hud.Find((path + ".disabled").c_str());
            if (pick == 0 && caption == screen_calls::text(text_ids::kNothingHere) && grey && grey->get_visible() &&
                memberText(hud, "pick1", "caption").empty())
                continue;
            return "the list offers \"" + caption + "\", which is neither a skill of " +
                   (hero ? hero->Info().m_strDisplayName : std::string("nobody")) + ", under orders" +
                   (full ? "" : " with his limit break's gauge short of full") + ", nor an item of the bag";
        }
        return "";
    }

    static std::string victoryLines(IMenuBase& result, const CCharacterManager& fighters) {
        std::set<std::string> winners;
        for (unsigned short place = 0; place < fighters.PlayerNum(); ++place)
            if (const CCharacterLogic* hero = fighters.TeamMember(place, TEAM_PLAYER); hero && hero->IsLiving())
                winners.insert(hero->Info().m_strDisplayName);
        std::set<std::string> named;
        // Lines 1 to 3 hold the heroes, one each.
        for (int line = 1; line <= kPlaces; ++line) {
            const std::string text = memberText(result, "line" + std::to_string(line), "text");
            if (text.empty()) continue;
            const std::string name = text.substr(0, text.find("  "));
            if (!winners.count(name) || !named.insert(name).second)
                return "the victory's line " + std::to_string(line) + " reads \"" + text + "\", and \"" + name +
                       "\" is no hero who won, or is named twice";
        }
        return "";
    }
};

/// Where a point of the world lies on the screen, from the camera that drew the frame.
bool screenPoint(const vector3df& point, float& x, float& y) {
    kelvor::scene::ICameraSceneNode* camera = sceneCamera();
    if (!camera) return false;
    const kelvor::core::matrix4 view = camera->getProjectionMatrix() * camera->getViewMatrix();
    const float* m = view.pointer();
    const float cx = m[0] * point.x + m[4] * point.y + m[8] * point.z + m[12];
    const float cy = m[1] * point.x + m[5] * point.y + m[9] * point.z + m[13];
    const float cw = m[3] * point.x + m[7] * point.y + m[11] * point.z + m[15];
    if (cw <= 0) return false;
    const float width = static_cast<float>(Application::running()->getWidth());
    const float height = static_cast<float>(Application::running()->getHeight());
    x = (cx / cw + 1) / 2 * width;
    y = (1 - cy / cw) / 2 * height;
    return true;
}

/// The battle's message says what came of an order (an escape that failed, one refused, an order that found the queue
/// full): the battle screen shows the front one, word for word, for as long as it lasts, whatever else comes up beside
/// it meanwhile.
class BattleMessageShowsWhileItLasts final : public PlayRule {
public:
    std::string check(const RuleSight&) override {
        GameFlow* game = flowOf();
        MenuMgr* menus = menusOf();
        if (!game || !menus || game->getState() != GAME_BATTLE || !game->battle()) return "";
        const CBattleManager& battle = *game->battle();
        if (!battle.Hud() || battle.ActionMessages().empty() || !menus->isEnabled(MENU_BATTLE)) return "";
        const std::string& message = battle.ActionMessages().front().text;
        const std::string shown = memberText(*menus->getScreen(MENU_BATTLE), "action", "text");
        if (message.empty() || shown == message) return "";
        return "the battle's message \"" + message + "\" has " +
               std::to_string(battle.ActionMessages().front().remainingMs) + " ms to go, and the screen shows \"" +
               shown + "\"";
    }
};

/// The battle's messages wait once each: words asked for again while they show or wait are not queued again, so that
/// a later message never waits behind copies of one.
class BattleMessagesWaitOnceEach final : public PlayRule {
public:
    std::string check(const RuleSight&) override {
        GameFlow* game = flowOf();
        if (!game || game->getState() != GAME_BATTLE || !game->battle()) return "";
        const std::deque<CBattleManager::SMessage>& queued = game->battle()->ActionMessages();
        for (std::size_t i = 0; i < queued.size(); ++i)
            for (std::size_t j = i + 1; j < queued.size(); ++j)
                if (queued[i].text == queued[j].text)
                    return "the battle's message \"" + queued[i].text + "\" waits at " + std::to_string(i) +
                           " and again at " + std::to_string(j) + " of " + std::to_string(queued.size());
        return "";
    }
};

/// The mark of the hero under orders and the commands it lights follow a hero who can take them: one struck to 0 hit
/// points passes them on within a frame, while another still can.
class OrdersWithAHeroWhoCanTakeThem final : public PlayRule {
public:
    static constexpr int kGraceFrames = 2;

    std::string check(const RuleSight& sight) override {
        GameFlow* game = flowOf();
        MenuMgr* menus = menusOf();
        if (!game || !menus || game->getState() != GAME_BATTLE || !game->battle() || !game->battle()->Hud() ||
            game->battle()->GetGameState() != GS_PLAY || !menus->isEnabled(MENU_BATTLE)) {
            m_frames = 0;
            return "";
        }
        const CCharacterManager& fighters = *CCharacterManager::GetInstance();
        IMenuBase& hud = *menus->getScreen(MENU_BATTLE);
        const CCharacterLogic* marked = nullptr;
        bool anyCan = false;
        for (int place = 0; place < 3; ++place) {
            const CCharacterLogic* hero = fighters.TeamMember(static_cast<unsigned short>(place), TEAM_PLAYER);
            if (!hero) continue;
            anyCan = anyCan || hero->TakesOrders();
            if (memberText(hud, "hero" + std::to_string(place), "text").rfind("> ", 0) == 0) marked = hero;
        }
        if (!marked || marked->TakesOrders() || !anyCan) {
            m_frames = 0;
            return "";
        }
        if (sight.gameRan) ++m_frames;
        if (m_frames <= kGraceFrames) return "";
        m_frames = 0;
        return marked->Info().m_strDisplayName + " keeps the orders at " +
               std::to_string(platform::toInt(marked->Info().m_Stat.hp)) + " HP, while another hero could take them";
    }

private:
    int m_frames = 0;
};

/// In a battle's play every living hero either takes his turns or can be given orders: once his gauge is full, he
/// stands in the line of turns, or he is the hero under orders while the commands show, or the command that passes the
/// orders on shows to reach him. A hero left with a full gauge and no way to order him would wait for the rest of the
/// battle. The frames of a pause, of a tutorial's hold and of any other freeze of the battle are not counted.
class EveryHeroActsOrIsOffered final : public PlayRule {
public:
    /// Ten seconds of play: a turn ended, a list opened and closed, the camera's swing to the next hero.
    static constexpr int kFrames = 600;

    std::string check(const RuleSight& sight) override {
        GameFlow* game = flowOf();
        MenuMgr* menus = menusOf();
        CBattleManager* battle = game ? game->battle() : nullptr;
        if (!game || !menus || game->getState() != GAME_BATTLE || !battle || !battle->Hud() ||
            battle->GetGameState() != GS_PLAY || !menus->isEnabled(MENU_BATTLE)) {
            m_frames.fill(0);
            return "";
        }
        const bool frozen = !sight.gameRan || battle->IsPaused() || battle->BattleIdle() || game->pause().any() ||
                            menus->isEnabled(MENU_IN_GAME_MENU);
        const CCharacterManager& fighters = *CCharacterManager::GetInstance();
        const bool commands = shownAt(sight, MENU_BATTLE, "cmd0") != nullptr;
        const bool change = shownAt(sight, MENU_BATTLE, "cmd5") != nullptr;
        for (int place = 0; place < kPlaces; ++place) {
            int& frames = m_frames[static_cast<std::size_t>(place)];
            const CCharacterLogic* hero = fighters.TeamMember(static_cast<unsigned short>(place), TEAM_PLAYER);
            if (!hero || !hero->TakesOrders()) {
                frames = 0;
                continue;
            }
            const CCharacterInfo& info = hero->Info();
            const bool waiting = info.m_fGaugeMax <= info.m_fGauge && !info.m_bActionQueued;
            const bool offered = (commands && hero->Slot() == fighters.ControlIndex()) || (commands && change);
            if (!waiting || offered) {
                frames = 0;
                continue;
            }
            if (frozen) continue;
            if (++frames <= kFrames) continue;
            frames = 0;
            return info.m_strDisplayName + " has stood with a full gauge for " + std::to_string(kFrames) +
                   " frames of play, neither taking his turn nor offered orders: the commands are " +
                   (commands ? "shown" : "hidden") + ", the change of hero " + (change ? "shown" : "not shown") +
                   ", the orders with slot " + std::to_string(fighters.ControlIndex()) + ", the whole party " +
                   (battle->FullPartyControl() ? "under orders" : "not under orders");
        }
        return "";
    }

private:
    static constexpr int kPlaces = 3;
    std::array<int, kPlaces> m_frames{};
};

class DamageNumberByItsCombatant final : public PlayRule {
public:
    static constexpr int kSlots = 6;
    /// A number shows at the blow, which may come a few frames before the hit points are counted down.
    static constexpr int kFramesAround = 4;

    std::string check(const RuleSight& sight) override {
        GameFlow* game = flowOf();
        MenuMgr* menus = menusOf();
        if (!game || !menus || game->getState() != GAME_BATTLE) {
            m_hp.clear();
            m_pops.fill({});
            m_stray.fill(0);
            return "";
        }
        // The in-game menu hides the battle's screen while it pauses the battle: the numbers up before it are the same
        // numbers when the battle comes back, and the hit points the same until a blow lands.
        if (!menus->isEnabled(MENU_BATTLE)) return "";
        const CCharacterManager& fighters = *CCharacterManager::GetInstance();
        for (int slot = 0; slot < fighters.GetTotalNum() && slot < kSlots; ++slot) {
            const CCharacterLogic* fighter = fighters.GetCharacterLogic(static_cast<short>(slot));
            if (!fighter) continue;
            const float hp = fighter->Info().m_Stat.hp;
            auto& seen = m_hp[slot];
            if (seen.first != hp) seen = {hp, sight.frame};
        }
        std::string broken;
        for (int slot = 0; slot < kSlots; ++slot) {
            const ShownElement* pop = shownAt(sight, MENU_BATTLE, "pop" + std::to_string(slot));
            // A number follows its head, so a new one is told by its text, or by its line coming up again.
            const std::string now = pop ? pop->text : "";
            const bool fresh = !now.empty() && now != m_pops[slot];
            m_pops[slot] = now;
            if (!pop) m_stray[slot] = 0;
            if (pop && !fresh && broken.empty()) broken = strayedFromItsHead(slot, sight.frame, *pop);
            if (!fresh) continue;
            // A number stands over the head it counts: its foot is what comes nearest the head.
            m_waiting[slot] = whereItStands(slot, sight.frame, pop->text, (pop->left + pop->right) / 2.0f,
                                            static_cast<float>(pop->bottom));
        }
        for (int slot = 0; slot < kSlots; ++slot) {
            Waiting& waiting = m_waiting[slot];
            if (waiting.frame < 0 || sight.frame < waiting.frame + kFramesAround) continue;
            const Waiting number = std::exchange(waiting, {});
            // Whose hit points changed about the time that the number came up.
            std::vector<int> changed;
            for (const auto& [who, seen] : m_hp)
                if (seen.second > 0 && std::abs(seen.second - number.frame) <= kFramesAround) changed.push_back(who);
            if (changed.empty()) continue;  // A dodge, or a blow that took nothing.
            const bool own = std::find(changed.begin(), changed.end(), slot) != changed.end();
            const int nearest = number.nearest;
            const bool atItsHead = number.ownDistance >= 0 && number.ownDistance <= kAtTheHead;
            if (own && (nearest == slot || atItsHead || number.ownDistance < 0 || number.ownHeadShared ||
                        number.ownHeadOutside))
                continue;
            std::string whose;
            for (int who : changed) whose += (whose.empty() ? "" : ", ") + nameOf(who);
            broken =
                "the number \"" + number.text + "\" of slot " + std::to_string(slot) + " (" + nameOf(slot) + ") at " +
                std::to_string(platform::toInt(number.x)) + ", " + std::to_string(platform::toInt(number.y)) +
                " shows nearest to " + (nearest >= 0 ? nameOf(nearest) : std::string("nobody")) + ", " +
                std::to_string(platform::toInt(number.nearestDistance)) + " px from his head and " +
                std::to_string(platform::toInt(number.ownDistance)) + " px from its own (the heads: " + number.heads +
                "), while the hit points of " + whose + " changed";
        }
        return broken;
    }

private:
    struct Waiting {
        long long frame = -1;
        std::string text;
        /// How far the number stood from its own combatant's head, and who stood nearest, in the frame that first
        /// drew it: the number keeps its place on the screen while the view moves on, so the heads are read there.
        float ownDistance = -1;

        int nearest = -1;
        float nearestDistance = -1;
        /// Where the middle of its foot stood.
        float x = 0, y = 0;
        /// Where each combatant's head stood on the screen, by slot.
        std::string heads;
        /// Another's head stood as near its own as a number's height: one number over both heads names neither.
        bool ownHeadShared = false;
        /// Its own head stood above, below or beside the view or in the band along its top, and the number stood at the
        /// view's edge nearer to it, side to side, than to any other head: the battle keeps its numbers inside the
        /// view.
        bool ownHeadOutside = false;
    };
    /// A number's height on the screen, about: heads nearer each other than this share what stands over them.
    static constexpr float kHeadsApart = 24;
    /// The battle screen's rows, and those of the band along its top where no number stands.
    static constexpr float kMovieRows = 320;
    static constexpr float kTopBandRows = 59;
    /// Its columns, the column where the hero panels begin and the rows where the bands end on either side of it,
    /// and a number's height in rows.
    static constexpr float kMovieColumns = 480;
    static constexpr float kPanelColumn = 135;
    static constexpr float kLeftBandEnd = 155, kRightBandEnd = 257;
    static constexpr float kNumberRows = 13;
    /// A number moved up or down out of another's way stands this near its head, in screen pixels, though another
    /// head may stand nearer still.
    static constexpr float kAtTheHead = 40;
    /// The number stands at the head of whom it counts, or, moved up or down out of another's way, still nearer his
    /// head than any other's.
    static Waiting whereItStands(int slot, long long frame, const std::string& text, float x, float y) {
        Waiting number{frame, text};
        number.x = x;
        number.y = y;
        const CCharacterManager& fighters = *CCharacterManager::GetInstance();
        float best = 0;
        std::vector<std::array<float, 3>> heads;  // slot, x, y
        for (int who = 0; who < fighters.GetTotalNum() && who < kSlots; ++who) {
            const CCharacterLogic* fighter = fighters.GetCharacterLogic(static_cast<short>(who));
            float headX = 0, headY = 0;
            if (!fighter || !screenPoint(fighter->GetHeadPos(), headX, headY)) continue;
            heads.push_back({static_cast<float>(who), headX, headY});
            number.heads += (number.heads.empty() ? "" : ", ") + std::to_string(who) + " at " +
                            std::to_string(platform::toInt(headX)) + ", " + std::to_string(platform::toInt(headY));
            const float d = std::hypot(headX - x, headY - y);
            if (who == slot) number.ownDistance = d;
            // A tie goes to its own: two heads at one point show no one else's number.
            if (number.nearest < 0 || d < best || (d == best && who == slot)) number.nearest = who, best = d;
        }
        number.nearestDistance = best;
        const auto own = std::find_if(heads.begin(), heads.end(), [&](const auto& h) { return h[0] == slot; });
        if (own == heads.end()) return number;
        const float height = static_cast<float>(Application::running()->getHeight());
        // The battle keeps a number whose head stands in the band along the view's top at one place under the band,
        // as it keeps one whose head stands above the view.
        const bool inTheTopBand = (*own)[2] * kMovieRows / height <= kTopBandRows;
        // Beside the view, the number keeps to the view's side nearer to it, as it follows the head; under the band's
        // end (the hero panels on the left), at the band's end.
        const float width = static_cast<float>(Application::running()->getWidth());
        const float column = (*own)[1] * kMovieColumns / width;
        const float bandEnd = column <= kPanelColumn ? kLeftBandEnd : kRightBandEnd;
        const bool underTheBand = (*own)[2] * kMovieRows / height + kNumberRows > bandEnd;
        const bool outside = (*own)[2] < 0 || inTheTopBand || underTheBand || (*own)[2] > height;
        // A head beside the view has its number at the view's edge on its side, as far as its box may go, whatever
        // heads stand nearer there.
        if ((*own)[1] < 0 || (*own)[1] > width) {
            number.ownHeadOutside = ((*own)[1] > width) == (x > width / 2);
            return number;
        }
        bool sideways = outside;
        for (const auto& other : heads) {
            if (other[0] == slot) continue;
            if (std::hypot(other[1] - (*own)[1], other[2] - (*own)[2]) < kHeadsApart) number.ownHeadShared = true;
            if (std::abs(other[1] - x) < std::abs((*own)[1] - x)) sideways = false;
        }
        number.ownHeadOutside = sideways;
        return number;
    }
    /// A number shown stays by its own head while the view moves on: the camera's next shot must not leave it over
    /// another's. It may lag its head by a few frames, while the number catches up with a cut.
    std::string strayedFromItsHead(int slot, long long frame, const ShownElement& pop) {
        const Waiting now =
            whereItStands(slot, frame, pop.text, (pop.left + pop.right) / 2.0f, static_cast<float>(pop.bottom));
        const bool byItsOwn = now.nearest == slot || now.ownDistance < 0 || now.ownDistance <= kAtTheHead ||
                              now.ownHeadShared || now.ownHeadOutside;
        int& stray = m_stray[static_cast<std::size_t>(slot)];
        stray = byItsOwn ? 0 : stray + 1;
        if (stray != kFramesAround + 1) return "";
        return "the number \"" + now.text + "\" of slot " + std::to_string(slot) + " (" + nameOf(slot) + ") at " +
               std::to_string(platform::toInt(now.x)) + ", " + std::to_string(platform::toInt(now.y)) +
               " has stood nearest to " + (now.nearest >= 0 ? nameOf(now.nearest) : std::string("nobody")) + ", " +
               std::to_string(platform::toInt(now.nearestDistance)) + " px from his head and " +
               std::to_string(platform::toInt(now.ownDistance)) + " px from its own, for " + std::to_string(stray) +
               " frames since it came up (the heads: " + now.heads + ")";
    }
    static std::string nameOf(int slot) {
        const CCharacterLogic* fighter = CCharacterManager::GetInstance()->GetCharacterLogic(static_cast<short>(slot));
        return fighter ? fighter->Info().m_strName + " (slot " + std::to_string(slot) + ")"
                       : "slot " + std::to_string(slot);
    }
    std::map<int, std::pair<float, long long>> m_hp;
    std::array<std::string, kSlots> m_pops;
    std::array<Waiting, kSlots> m_waiting;
    /// For how many frames in a row each number shown has stood away from its own head.
    std::array<int, kSlots> m_stray{};
};

/// A notice that names an item which came to the bag in several at once says how many came: "Potion x5", not
/// "Potion" for five.
class NoticeOfItemsSaysHowMany final : public PlayRule {
public:
    /// A notice shows at the gift, or a frame or two after it.
    static constexpr int kFramesAround = 3;

    std::string check(const RuleSight& sight) override {
        std::map<std::uint32_t, std::uint32_t> bag;
        if (CInventory* inventory = flowOf() ? CInventory::GetInstance() : nullptr)
            for (const CItem& item : inventory->GetSlots())
                if (!item.IsEmpty()) bag[item.m_id] += item.m_count;
        for (const auto& [id, count] : bag) {
            if (!m_bag) break;
            const auto before = m_bag->find(id);
            const std::uint32_t had = before == m_bag->end() ? 0 : before->second;
            if (count > had + 1) m_gained[id] = {count - had, sight.frame};
        }
        m_bag = std::move(bag);
        for (auto it = m_gained.begin(); it != m_gained.end();)
            it = sight.frame - it->second.second > kFramesAround ? m_gained.erase(it) : std::next(it);
        MenuMgr* menus = menusOf();
        IMenuBase* hud = menus && menus->isEnabled(MENU_GET_ITEM) ? menus->getScreen(MENU_GET_ITEM) : nullptr;
        const std::string now = hud ? memberText(*hud, "info", "text") : "";
        const bool fresh = !now.empty() && now != m_notice;
        m_notice = now;
        if (!fresh) return "";
        for (const auto& [id, gained] : m_gained) {
            const std::string name = CItemManager::GetInstance()->GetItemUIName(id);
            if (name.empty() || now.find(name) == std::string::npos) continue;
            if (now.find(std::to_string(gained.first)) != std::string::npos) continue;
            return "the notice \"" + now + "\" names " + name + ", of which " + std::to_string(gained.first) +
                   " came to the bag on frame " + std::to_string(gained.second) + ", and not how many";
        }
        return "";
    }

private:
    /// The bag as the last frame left it; none before the first.
    std::optional<std::map<std::uint32_t, std::uint32_t>> m_bag;
    /// What came in several lately: how many, and on which frame.
    std::map<std::uint32_t, std::pair<std::uint32_t, long long>> m_gained;
    std::string m_notice;
};

/// The shop's and the item-use page's lines say what the bag holds: a line that reads "Potion x3" stands for three
/// potions that the bag has, and the panel under the lists, which repeats the chosen line, reads as a line that the
/// list shows now, so that a count drawn before a use or a sale never outlives it.
class ItemPageCountsAgreeWithTheBag final : public PlayRule {
public:
    static constexpr int kLines = 6;

    std::string check(const RuleSight&) override {
        MenuMgr* menus = menusOf();
        IMenuBase* page = menus && menus->isEnabled(MENU_VENDER) ? menus->getScreen(MENU_VENDER) : nullptr;
        if (!page || !flowOf()) return "";
        std::map<std::string, std::uint64_t> bag;
        for (const CItem& item : CInventory::GetInstance()->GetSlots())
            if (!item.IsEmpty()) bag[CItemManager::GetInstance()->GetItemUIName(item.m_id)] += item.m_count;
        std::set<std::string> lines;
        for (int line = 0; line < kLines; ++line) {
            const std::string text = memberText(*page, "item" + std::to_string(line), "text");
            if (text.empty()) continue;
            lines.insert(text);
            const auto counted = countOf(text);
            if (!counted) continue;
            const auto held = bag.find(counted->first);
            const std::uint64_t has = held == bag.end() ? 0 : held->second;
            if (counted->second == 0 || counted->second > has)
                return "the item page's line " + std::to_string(line) + " reads \"" + text +
                       "\", while the bag holds " + std::to_string(has) + " " + counted->first;
        }
        const std::string panel = memberText(*page, "info", "text");
        if (countOf(panel) && !lines.count(panel))
            return "the item page's panel reads \"" + panel + "\", which no line of its list reads now";
        return "";
    }

private:
    /// "Name xN" (a line of the bag's, perhaps with a price after two blanks) as its name and N.
    static std::optional<std::pair<std::string, std::uint64_t>> countOf(const std::string& text) {
        const std::string line = text.substr(0, text.find("  "));
        const std::size_t mark = line.rfind(" x");
        if (mark == std::string::npos || mark + 2 >= line.size()) return std::nullopt;
        std::uint64_t count = 0;
        for (std::size_t i = mark + 2; i < line.size(); ++i) {
            if (line[i] < '0' || line[i] > '9' || count > 1'000'000'000) return std::nullopt;
            count = count * 10 + static_cast<std::uint64_t>(line[i] - '0');
        }
        return std::make_pair(line.substr(0, mark), count);
    }
};

/// The notices that the field HUD shows after a frame: the information popup and the notice with one button.
std::vector<std::string> noticesShown() {
    MenuMgr* menus = menusOf();
    IMenuBase* hud = menus && menus->isEnabled(MENU_GET_ITEM) ? menus->getScreen(MENU_GET_ITEM) : nullptr;
    std::vector<std::string> shown;
    if (!hud) return shown;
    for (const char* clip : {"info", "single"})
        if (std::string text = memberText(*hud, clip, "text"); !text.empty()) shown.push_back(std::move(text));
    return shown;
}

/// Nothing comes to the player without a word: gold, an item in the bag or a level that a script, a box or the story
/// gives is told by a notice that names it (the amount of gold, the item, the level reached), at once or, where a
/// notice may not show, once the player is back in the field. The battle's result, the shop and the in-game menu tell
/// of theirs on their own screens; a game begun or loaded holds what it holds.
class GainsAreTold final : public PlayRule {
public:
    /// Frames of the field, with nothing before the player, in which a waiting notice must have shown.
    static constexpr int kPatience = 300;
    /// Frames after a battle, a race or a loading in which what the player holds is still being settled.
    static constexpr int kSettling = 10;

    std::string check(const RuleSight& sight) override {
        GameFlow* game = flowOf();
        if (!game || !CInventory::GetInstance()) return "";
        const StateCode state = game->machine().current;
        const auto& loading = game->loading();
        // The title, and the loading of a new or a saved game, start what the player holds afresh; so does a game
        // begun anew under another serial number, as the developer's level select begins one, with its own party.
        const std::uint32_t serial = game->progress().gameSerial;
        const bool anotherGame = serial != m_serial;
        m_serial = serial;
        if (state < GAME_LEVEL_LOADING || anotherGame ||
            (state == GAME_LEVEL_LOADING && (loading.newGame || loading.resetParty || loading.loadedFromSave))) {
            m_last.reset();
            m_waiting.clear();
            return "";
        }
        const bool battleOrRace = state >= GAME_BATTLE_LOADING && state <= GAME_RACE_END;
        const bool ownScreens = battleOrRace || game->pause().any() || flow::screens::vendorShown();
        m_settled = ownScreens ? 0 : m_settled + (sight.gameRan ? 1 : 0);
        Holdings now = holdings();
        if (m_last && m_settled > kSettling) gained(*m_last, now, sight.frame);
        m_last = std::move(now);

        for (const std::string& notice : noticesShown())
            std::erase_if(m_waiting, [&](const Waiting& gain) { return notice.find(gain.words) != std::string::npos; });
        // Nor does a notice show under a screen that covers the field.
        bool covered = false;
        if (MenuMgr* menus = menusOf())
            for (int id = 0; id < MENU_COUNT; ++id) covered = covered || (id != MENU_GET_ITEM && menus->covers(id));
        const bool mayShow = state == GAME_FIELD_SCENE && !game->dialog().shown && !ownScreens && !covered;
        for (Waiting& gain : m_waiting) {
            if (mayShow && sight.gameRan) ++gain.patience;
            if (mayShow && gain.patience > kPatience)
                return gain.what + " came on frame " + std::to_string(gain.frame) + " and no notice named \"" +
                       gain.words + "\"";
        }
        return "";
    }

    void beforeFrame() override {
        if (m_last && flowOf() && CInventory::GetInstance()) m_last = holdings();
    }

private:
    struct Holdings {
        std::uint32_t gold = 0;
        std::map<std::uint32_t, std::uint32_t> bag;
        std::map<std::string, std::uint32_t> levels;
    };
    struct Waiting {
        std::string what;
        std::string words;
        long long frame = 0;
        int patience = 0;
    };

    static Holdings holdings() {
        Holdings held;
        CInventory& inventory = *CInventory::GetInstance();
        held.gold = inventory.GetGold();
        for (const CItem& item : inventory.GetSlots())
            if (!item.IsEmpty()) held.bag[item.m_id] += item.m_count;
        if (const CPartySystem* party = runningParty())
            for (unsigned index = 0; index < 8; ++index)
                if (const CPlayer* member = party->GetPartyMember(index))
                    held.levels[member->GetName()] = member->GetLevel();
        return held;
    }

    void gained(const Holdings& before, const Holdings& now, long long frame) {
        if (now.gold > before.gold)
            wait(std::to_string(now.gold - before.gold) + " gold", std::to_string(now.gold - before.gold), frame);
        for (const auto& [id, count] : now.bag) {
            const auto had = before.bag.find(id);
            if (count > (had == before.bag.end() ? 0 : had->second))
                wait("the item " + std::to_string(id), CItemManager::GetInstance()->GetItemUIName(id), frame);
        }
        // A member who joins brings his level; only a level that rises is a gain.
        for (const auto& [name, level] : now.levels) {
            const auto had = before.levels.find(name);
            if (had != before.levels.end() && level > had->second)
                wait(name + "'s level " + std::to_string(level), std::to_string(level), frame);
        }
    }

    void wait(std::string what, std::string words, long long frame) {
        if (words.empty()) return;
        m_waiting.push_back({std::move(what), std::move(words), frame, 0});
    }

    std::optional<Holdings> m_last;
    std::vector<Waiting> m_waiting;
    std::uint32_t m_serial = 0;
    int m_settled = 0;
};

/// A notice of the field HUD shows only where notices may: never over a race, a battle, a cut scene or a
/// conversation. (A skill learnt is told in a battle and a cut scene too, by its own popup.)
class NoticesShowWhereTheyMay final : public PlayRule {
public:
    std::string check(const RuleSight&) override {
        GameFlow* game = flowOf();
        if (!game) return "";
        MenuMgr* menus = menusOf();
        IMenuBase* hud = menus && menus->isEnabled(MENU_GET_ITEM) ? menus->getScreen(MENU_GET_ITEM) : nullptr;
        const std::string info = hud ? memberText(*hud, "info", "text") : "";
        const bool fresh = !info.empty() && info != m_info;
        m_info = info;
        if (!fresh) return "";
        // The cut scene, the battle and the race, from their loadings to their ends.
        const StateCode state = game->machine().current;
        if (state >= GAME_CINEMATIC && state <= GAME_RACE_END)
            return "the notice \"" + info + "\" showed in game state " + std::to_string(static_cast<int>(state));
        if (game->dialog().shown) return "the notice \"" + info + "\" showed over a conversation";
        return "";
    }

private:
    std::string m_info;
};

/// A notice or a question of the field HUD holds the field until the player answers it: no battle begins under it,
/// where it would be taken away unread (a quest's pay told as a monster comes up).
class NoBattleUnderAWaitingPopup final : public PlayRule {
public:
    std::string check(const RuleSight&) override {
        GameFlow* game = flowOf();
        if (!game) return "";
        const StateCode state = game->machine().current;
        const bool began = state == GAME_BATTLE_LOADING && m_state != GAME_BATTLE_LOADING;
        m_state = state;
        MenuMgr* menus = menusOf();
        UI_GetItem* hud = menus ? menus->Get_GetItem() : nullptr;
        if (!began || !hud || !hud->popupShown()) return "";
        std::string words;
        for (const std::string& notice : noticesShown()) words += (words.empty() ? "" : " / ") + notice;
        return "a battle began under the field's popup \"" + words + "\"";
    }

private:
    StateCode m_state = GAME_LOGO;
};

/// A popup of the field HUD that waits for its answer (a question, a notice, the information popup) leaves the
/// screen by that answer alone: a tap on one of its buttons, or the back key, which answers it as they do. Whatever
/// else takes it away (a battle, a level's loading, a cut scene, a conversation, another popup put in its place)
/// takes its words unread.
class WaitingPopupLeavesOnlyByItsAnswer final : public PlayRule {
public:
    /// A tap's answer or a key's reaches the movie within these frames that the game runs.
    static constexpr int kAnswerFrames = 3;

    std::string check(const RuleSight& sight) override {
        // The back key answers in the frame that takes it, whoever gave it.
        bool answered = sight.keyTaken == PlayInput::Back;
        for (const PlayInput& input : sight.inputs) {
            if (input.kind != PlayInput::Release) continue;
            for (const Shown& popup : m_shown)
                for (const ShownElement& button : popup.buttons)
                    if (button.holds(input.x, input.y)) answered = true;
        }
        if (answered)
            m_sinceAnswer = 0;
        else if (sight.gameRan && m_sinceAnswer <= kAnswerFrames)
            ++m_sinceAnswer;

        std::vector<Shown> now = shownPopups(sight);
        std::string broken;
        for (const Shown& before : m_shown) {
            const bool stays = std::any_of(now.begin(), now.end(), [&](const Shown& popup) {
                return popup.clip == before.clip && popup.words == before.words;
            });
            if (stays || m_sinceAnswer <= kAnswerFrames || !broken.empty()) continue;
            GameFlow* game = flowOf();
            const int state = game ? static_cast<int>(game->machine().current) : -1;
            broken = "the " + std::string(before.kind) + " \"" + before.words +
                     "\" left the screen unanswered, in game state " + std::to_string(state);
        }
        m_shown = std::move(now);
        return broken;
    }

private:
    struct Shown {
        const char* clip;
        const char* kind;
        std::string words;
        std::vector<ShownElement> buttons;
    };

    /// The HUD's popups on the screen after this frame, with their words and their buttons as drawn.
    static std::vector<Shown> shownPopups(const RuleSight& sight) {
        std::vector<Shown> shown;
        MenuMgr* menus = menusOf();
        IMenuBase* hud = menus && menus->isEnabled(MENU_GET_ITEM) ? menus->getScreen(MENU_GET_ITEM) : nullptr;
        if (!hud) return shown;
        for (const auto& [clip, kind] : kHudPopups) {
            const qbswf::character* popup = hud->Find(clip);
            if (!popup || !popup->get_visible()) continue;
            Shown one{clip, kind, memberText(*hud, clip, "text"), {}};
            const std::string inside = std::string(clip) + ".";
            for (const ShownElement& element : sight.shown())
                if (element.screen == MENU_GET_ITEM && element.button && element.path.rfind(inside, 0) == 0 &&
                    element.path != inside + "btn_veil")
                    one.buttons.push_back(element);
            shown.push_back(std::move(one));
        }
        return shown;
    }

    std::vector<Shown> m_shown;
    int m_sinceAnswer = kAnswerFrames + 1;
};

/// While a popup of the field HUD waits for its answer (a question, a notice, the information popup), the field waits
/// with it: the leader takes no step and the view is turned no way, whatever the player held as it came (the stick, a
/// drag of the view, a key). The frame in which it comes is the field's, and so is the one in which it is answered.
/// Walking as it came, he comes to rest as he does when the stick is let go: each step shorter than the one before,
/// and standing within a few frames.
class PopupHoldsTheField final : public PlayRule {
public:
    /// What the ground's settling and a frame's rounding may move him across it in a frame.
    static constexpr float kStill = 0.5f;
    /// Coming to rest, each step is at most this share of the one before; a walk's steps stay about as long.
    static constexpr float kSlowing = 0.95f;
    /// The frames in which a leader who was walking comes to rest.
    static constexpr int kRestFrames = 10;
    /// A turn of the view below this is a rounding.
    static constexpr float kRounding = 1e-4f;

    std::string check(const RuleSight&) override {
        CPlayer* leader = fieldLeader();
        const std::optional<vector3df> feet =
            leader ? std::optional<vector3df>(leader->CMovement::m_position) : std::nullopt;
        vector3df step;
        if (feet && m_feet) step = *feet - *m_feet;
        step.z = 0;
        const float length = step.getLength();
        const std::optional<float> lastStep =
            std::exchange(m_step, feet && m_feet ? std::optional(length) : std::nullopt);
        m_feet = feet;

        std::optional<Held> now = heldNow();
        const std::optional<Held> before = std::exchange(m_last, now);
        m_underIt = now && before ? m_underIt + 1 : 0;
        if (!now || !before || now->words != before->words) return "";
        // A step longer than a walk's is the leader put elsewhere (by a script), which is no walk of his.
        const bool comingToRest = lastStep && length <= *lastStep * kSlowing && m_underIt <= kRestFrames;
        if (length > kStill && length <= Steady::kJump && !comingToRest)
            return "in " + levelName() + " the leader walked " + std::to_string(length) + " from " +
                   text(*feet - step) + " to " + text(*feet) + " while the " + now->kind + " \"" + now->words +
                   "\" waited for its answer, " + std::to_string(m_underIt) + " frames after it came";
        if ((now->view - before->view).getLength() > kRounding)
            return "in " + levelName() + " the view was turned from " + text(before->view * 100) + " to " +
                   text(now->view * 100) + " while the " + now->kind + " \"" + now->words + "\" waited for its answer";
        return "";
    }

private:
    struct Held {
        const char* kind;
        std::string words;
        /// Where the player has turned the view: the follow camera's goal.
        vector3df view;
    };

    /// The field with a popup waiting over it, after this frame.
    static std::optional<Held> heldNow() {
        MenuMgr* menus = menusOf();
        UI_GetItem* popups = menus ? menus->Get_GetItem() : nullptr;
        if (!fieldLeader() || !popups || !popups->popupShown()) return std::nullopt;
        const vector3df view = flowOf()->cameraSet().follow->GetGoalDirection();
        IMenuBase* hud = menus->isEnabled(MENU_GET_ITEM) ? menus->getScreen(MENU_GET_ITEM) : nullptr;
        for (const auto& [clip, kind] : kHudPopups) {
            const qbswf::character* popup = hud ? hud->Find(clip) : nullptr;
            if (!popup || !popup->get_visible()) continue;
            return Held{kind, memberText(*hud, clip, "text"), view};
        }
        // Asked for and not drawn yet: it waits all the same.
        return Held{"popup", "", view};
    }

    std::optional<Held> m_last;
    std::optional<vector3df> m_feet;
    /// His last step across the ground.
    std::optional<float> m_step;
    /// The frames that the popup has waited over the field.
    int m_underIt = 0;
};

/// The name of a skill or an item being used shows on the battle's view while its numbers come: a number across it
/// reads as one word with it ("Blast25").
class BattleWordsStandApart final : public PlayRule {
public:
    static constexpr int kNumbers = 6;

    std::string check(const RuleSight& sight) override {
        MenuMgr* menus = menusOf();
        if (!menus || !menus->isEnabled(MENU_BATTLE)) return "";
        const ShownElement* action = shownAt(sight, MENU_BATTLE, "action");
        if (!action || action->text.empty()) return "";
        for (int i = 0; i < kNumbers; ++i) {
            const ShownElement* number = shownAt(sight, MENU_BATTLE, "pop" + std::to_string(i));
            if (!number || number->text.empty()) continue;
            const bool meet = number->left < action->right && action->left < number->right &&
                              number->top < action->bottom && action->top < number->bottom;
            if (meet)
                return "the number \"" + number->text + "\" at (" + std::to_string(number->left) + ", " +
                       std::to_string(number->top) + ")-(" + std::to_string(number->right) + ", " +
                       std::to_string(number->bottom) + ") stands across \"" + action->text + "\" at (" +
                       std::to_string(action->left) + ", " + std::to_string(action->top) + ")-(" +
                       std::to_string(action->right) + ", " + std::to_string(action->bottom) + ")";
        }
        return "";
    }
};

/// A list with no lines says so among its lines, where the player looks for them: the word stands inside the box
/// that the list's rows span, not on a panel across the screen. A list that stands open with no line at all, not even
/// that word, leaves the player to guess whether it was asked for.
class EmptyListSaysSoWhereItsLinesStand final : public PlayRule {
public:
    struct List {
        int screen;
        /// The text that says the list has no lines.
        int word;
        /// Its rows' lines, from `stem`0 on; a list of one line with no number when `rows` is 0.
        const char* stem;
        int rows;
        /// Whether the list stands open, filled as the screen asked; null where its word has a field of its own
        /// beside the rows, whose place alone is judged.
        bool (*open)(IMenuBase& menu);
        /// The member of a row that holds its words where it is not its text: a button's caption.
        const char* member;
    };
    static std::string rootText(IMenuBase& menu, const char* name) {
        return menu.GetRoot() ? std::string(menu.GetRoot()->get_variable(name).c_str()) : std::string();
    }
    static constexpr List kLists[] = {
        // The shop's wares, the bag's to sell and Use Item's: the word has a field of its own.
        {MENU_VENDER, text_ids::kNothingHere, "item", 6, nullptr},
        // The quests under way, whenever the page stands.
        {MENU_SUB_QUEST, text_ids::kNothingHere, "quest", 5, [](IMenuBase&) { return true; }},
        // The shards in the bag, once a piece chosen asked for them: their page's number comes with them.
        {MENU_SHARD, text_ids::kNothingHere, "shard", 6,
         [](IMenuBase& menu) { return !memberText(menu, "page", "text").empty(); }},
        // The pieces of a kind that take shards, once a tab asked for them.
        {MENU_SHARD, text_ids::kNothingHere, "piece", 4,
         [](IMenuBase& menu) { return rootText(menu, "listed") != "-1" && !rootText(menu, "listed").empty(); }},
        // The pieces of the bag that fit a slot, and the member's skills, once asked for.
        {MENU_INVEN, text_ids::kNothingHere, "item", 4,
         [](IMenuBase& menu) { return rootText(menu, "listBy").rfind("slot", 0) == 0; }},
        {MENU_INVEN, text_ids::kNothingHere, "skills", 0,
         [](IMenuBase& menu) { return rootText(menu, "listBy") == "skills"; }},
        // The battle's skills of the hero under orders, once Skill asked for them: a hero may have none to offer.
        // Item with nothing to use in the bag opens no list, and says so on the battle's message line.
        {MENU_BATTLE, text_ids::kNothingHere, "pick", 5,
         [](IMenuBase& menu) {
             // A skill chosen gives its place to the targets' row, the command still Skill's.
             for (const char* target : {"target0", "target1", "target2"})
                 if (const qbswf::character* row = menu.Find(target); row && row->get_visible()) return false;
             return rootText(menu, "listBy") == "skill";
         },
         "caption"},
    };
    /// What the smoothing of the letters' edges may take past the box, in twips.
    static constexpr float kSlack = 2 * 20;

    std::string check(const RuleSight&) override {
        MenuMgr* menus = menusOf();
        if (!menus) return "";
        for (const List& list : kLists) {
            // A page on its way out is no list the player reads: one switched on and off again at once has not
            // been filled.
            IMenuBase* menu = menus->isEnabled(list.screen) && !menus->isClosing(list.screen)
                                  ? menus->getScreen(list.screen)
                                  : nullptr;
            if (!menu) continue;
            const std::string word = screen_calls::text(list.word);
            const auto lineOf = [&list](int i) {
                return list.rows == 0 ? std::string(list.stem) : list.stem + std::to_string(i);
            };
            const int rows = std::max(list.rows, 1);
            if (list.open && list.open(*menu)) {
                bool any = false;
                for (int i = 0; i < rows && !any; ++i)
                    any = !memberText(*menu, lineOf(i), list.member ? list.member : "text").empty();
                if (!any)
                    return "a list of screen " + std::to_string(list.screen) + " (" + lineOf(0) +
                           ") stands open with no line, and does not say \"" + word + "\"";
            }
            qbswf::rect box = qbswf::rect::empty;
            for (int i = 0; i < rows; ++i)
                if (qbswf::edit_text_character* line = fieldAt(*menu, lineOf(i) + ".label")) {
                    qbswf::rect one;
                    one.enclose_transformed_rect(line->get_world_matrix(), line->get_definition()->bounds);
                    box.expand_to_rect(one);
                }
            if (box.is_empty()) continue;
            for (const DrawnText& drawn : drawnTexts({list.screen})) {
                if (drawn.text != word || !drawn.field) continue;
                qbswf::rect letters;
                // The walk hands the field out as it stands; its world matrix is kept up as it is read.
                auto& field = const_cast<qbswf::edit_text_character&>(*drawn.field);
                letters.enclose_transformed_rect(field.get_world_matrix(), field.get_letter_bounds());
                if (letters.x_min >= box.x_min - kSlack && letters.x_max <= box.x_max + kSlack &&
                    letters.y_min >= box.y_min - kSlack && letters.y_max <= box.y_max + kSlack)
                    continue;
                // Two lists of one screen: the word of the other stands in its own rows.
                bool another = false;
                for (const List& other : kLists)
                    another = another || (&other != &list && other.screen == list.screen && other.word == list.word &&
                                          drawn.path.rfind(other.stem, 0) == 0);
                if (another) continue;
                return "\"" + word + "\" (" + drawn.path + ") stands at " + pixels(letters) +
                       ", outside its list's rows " + lineOf(0) + "-" + lineOf(rows - 1) + " at " + pixels(box) +
                       " (the movie's pixels)";
            }
        }
        return "";
    }

private:
    static qbswf::edit_text_character* fieldAt(IMenuBase& menu, const std::string& path) {
        qbswf::character* clip = menu.Find(path.c_str());
        return clip && clip->is(qbswf::edit_text_character::CLASS_ID) ? static_cast<qbswf::edit_text_character*>(clip)
                                                                      : nullptr;
    }
    static std::string pixels(const qbswf::rect& box) {
        return "(" + std::to_string(platform::toInt(box.x_min / 20)) + ", " +
               std::to_string(platform::toInt(box.y_min / 20)) + ")-(" +
               std::to_string(platform::toInt(box.x_max / 20)) + ", " +
               std::to_string(platform::toInt(box.y_max / 20)) + ")";
    }
};

}  // namespace

std::unique_ptr<PlayRule> gainsAreTold() {
    return std::make_unique<GainsAreTold>();
}

std::unique_ptr<PlayRule> noticesShowWhereTheyMay() {
    return std::make_unique<NoticesShowWhereTheyMay>();
}

std::unique_ptr<PlayRule> noBattleUnderAWaitingPopup() {
    return std::make_unique<NoBattleUnderAWaitingPopup>();
}

std::unique_ptr<PlayRule> waitingPopupLeavesOnlyByItsAnswer() {
    return std::make_unique<WaitingPopupLeavesOnlyByItsAnswer>();
}

std::unique_ptr<PlayRule> popupHoldsTheField() {
    return std::make_unique<PopupHoldsTheField>();
}

std::unique_ptr<PlayRule> cardsHoldPartyMembers() {
    return std::make_unique<CardsHoldPartyMembers>();
}

std::unique_ptr<PlayRule> battleWordsStandApart() {
    return std::make_unique<BattleWordsStandApart>();
}

std::unique_ptr<PlayRule> battleNamesWhomItShows() {
    return std::make_unique<BattleNamesWhomItShows>();
}

std::unique_ptr<PlayRule> damageNumberByItsCombatant() {
    return std::make_unique<DamageNumberByItsCombatant>();
}

std::unique_ptr<PlayRule> battleMessageShowsWhileItLasts() {
    return std::make_unique<BattleMessageShowsWhileItLasts>();
}

std::unique_ptr<PlayRule> battleMessagesWaitOnceEach() {
    return std::make_unique<BattleMessagesWaitOnceEach>();
}

std::unique_ptr<PlayRule> ordersWithAHeroWhoCanTakeThem() {
    return std::make_unique<OrdersWithAHeroWhoCanTakeThem>();
}

std::unique_ptr<PlayRule> everyHeroActsOrIsOffered() {
    return std::make_unique<EveryHeroActsOrIsOffered>();
}

std::unique_ptr<PlayRule> noticeOfItemsSaysHowMany() {
    return std::make_unique<NoticeOfItemsSaysHowMany>();
}

std::unique_ptr<PlayRule> itemPageCountsAgreeWithTheBag() {
    return std::make_unique<ItemPageCountsAgreeWithTheBag>();
}

std::unique_ptr<PlayRule> emptyListSaysSoWhereItsLinesStand() {
    return std::make_unique<EmptyListSaysSoWhereItsLinesStand>();
}

}  // namespace support::rules
