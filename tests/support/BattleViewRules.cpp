// What the battle's view shows: the combatants that a shot frames stand in the view and above the party's panel, no
// figure fills the screen, a damage number is drawn on the screen, and the caption of what is done names who does it.

#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/Combatants.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/camera/CBattleCamera.h"
#include "game/camera/CCinematicCamera.h"
#include "game/camera/DrawnBox.h"
#include "game/data/CTextManager.h"
#include "game/data/TextNumbers.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "kelvor/scene/ISceneNode.h"
#include "support/PlayRuleSight.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace support::rules {
namespace {

/// A point of the world on the screen that drew the last frame; nothing when it lies behind the eye.
std::optional<std::array<float, 2>> onScreen(const vector3df& point) {
    kelvor::scene::ICameraSceneNode* camera = sceneCamera();
    if (!camera) return std::nullopt;
    const kelvor::core::matrix4 view = camera->getProjectionMatrix() * camera->getViewMatrix();
    const float* m = view.pointer();
    const float cx = m[0] * point.x + m[4] * point.y + m[8] * point.z + m[12];
    const float cy = m[1] * point.x + m[5] * point.y + m[9] * point.z + m[13];
    const float cw = m[3] * point.x + m[7] * point.y + m[11] * point.z + m[15];
    if (cw <= 0) return std::nullopt;
    const auto width = static_cast<float>(Application::running()->getWidth());
    const auto height = static_cast<float>(Application::running()->getHeight());
    return std::array<float, 2>{(cx / cw + 1) / 2 * width, (1 - cy / cw) / 2 * height};
}

/// Where the party's panel begins, down the screen: the top of its first line, or the screen's foot without one.
float panelTop(const RuleSight& sight) {
    auto top = static_cast<float>(Application::running()->getHeight());
    for (const ShownElement& shown : sight.shown())
        if (shown.screen == MENU_BATTLE && shown.path.rfind("hero", 0) == 0) top = std::min(top, float(shown.top));
    return top;
}

/// Where a figure's drawn box lands on the screen, cut by it.
struct Landed {
    float left = 0, top = 0, right = 0, bottom = 0;
    /// Of the whole screen.
    float share = 0;
};

/// Where a figure's drawn box lands on the screen: the part of the box in front of the eye, cut where it crosses the
/// plane of the eye (its corners in front, and where its edges cross that plane), as the screen cuts it.
Landed onTheScreen(const kelvor::core::aabbox3df& box) {
    kelvor::scene::ICameraSceneNode* camera = sceneCamera();
    if (!camera) return {};
    const kelvor::core::matrix4 view = camera->getProjectionMatrix() * camera->getViewMatrix();
    const float* m = view.pointer();
    const auto width = static_cast<float>(Application::running()->getWidth());
    const auto height = static_cast<float>(Application::running()->getHeight());
    struct Clip {
        float x, y, w;
    };
    const auto clip = [m](const vector3df& p) {
        return Clip{m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                    m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15]};
    };
    // Nearer the eye's plane than this, a point lands as far out as the near plane puts it.
    constexpr float kNear = 1;
    float left = width, right = 0, top = height, bottom = 0;
    const auto land = [&](const Clip& c) {
        const float x = (c.x / c.w + 1) / 2 * width, y = (1 - c.y / c.w) / 2 * height;
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    };
    const auto corner = [&box](int i) {
        return vector3df((i & 1) ? box.maxEdge.x : box.minEdge.x, (i & 2) ? box.maxEdge.y : box.minEdge.y,
                         (i & 4) ? box.maxEdge.z : box.minEdge.z);
    };
    bool any = false;
    for (int i = 0; i < 8; ++i) {
        const Clip a = clip(corner(i));
        if (a.w >= kNear) land(a), any = true;
        // The three edges that leave this corner along x, y and z.
        for (int axis = 1; axis < 8; axis <<= 1) {
            if (i & axis) continue;
            const Clip b = clip(corner(i | axis));
            if ((a.w < kNear) == (b.w < kNear)) continue;
            const float t = (kNear - a.w) / (b.w - a.w);
            land({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, kNear});
            any = true;
        }
    }
    if (!any) return {};
    Landed landed{std::clamp(left, 0.0f, width), std::clamp(top, 0.0f, height), std::clamp(right, 0.0f, width),
                  std::clamp(bottom, 0.0f, height)};
    landed.share =
        std::max(0.0f, landed.right - landed.left) * std::max(0.0f, landed.bottom - landed.top) / (width * height);
    return landed;
}

/// Once the battle's camera has eased to where a shot put it, every living combatant stands with his middle in the
/// view and above the party's panel. While the eye travels between shots, and in the preparation's sweep towards the
/// chosen angle, the framing is still being made. Whatever camera draws the battle, its own or a cut's clip, no figure
/// fills the screen.
class BattleViewShowsItsCombatants final : public PlayRule {
public:
    /// The frames that the eye stands still before the shot counts as made.
    static constexpr int kSettled = 20;
    /// Nearer its destination than this, the eye has arrived.
    static constexpr float kArrived = 2;
    /// A figure covering more than this share of the screen fills it.
    static constexpr float kFills = 0.5f;

    std::string check(const RuleSight& sight) override {
        GameFlow* game = flowOf();
        CBattleManager* battle = game && game->getState() == GAME_BATTLE ? game->battle() : nullptr;
        CBattleCamera* camera = battle ? battle->CurrentBattleCamera() : nullptr;
        const bool cut = battle && battle->CinematicCamera() && battle->CurrentCamera() == battle->CinematicCamera();
        if (!camera || battle->GetGameState() != GS_PLAY) m_still = 0;
        // Under a screen that lays its ground over the view (the victory's), or with the view not drawn, nothing of it
        // is seen.
        if ((!camera && !cut) || !sceneCamera() || sight.viewHidden()) return "";
        const std::string from = " from the eye at " + text(sceneCamera()->getAbsolutePosition()) + " towards " +
                                 text(sceneCamera()->getTarget()) + (cut ? " (a cut's clip)" : "");
        const auto width = static_cast<float>(Application::running()->getWidth());
        const float panel = panelTop(sight);
        bool framed = false;
        if (camera && battle->GetGameState() == GS_PLAY) {
            const bool arrived = camera->GetPos().getDistanceFrom(camera->GetDestination()) < kArrived &&
                                 camera->GetLookTarget().getDistanceFrom(camera->GetLookGoal()) < kArrived;
            m_still = arrived ? m_still + (sight.gameRan ? 1 : 0) : 0;
            framed = m_still >= kSettled;
        }
        const CCharacterManager& fighters = *CCharacterManager::GetInstance();
        // Every shot of the battle's own camera looks down on the heroes; from under their middles the view is of
        // legs against the sky, the heroes huge before it.
        for (int slot = 0; camera && slot < fighters.PlayerNum(); ++slot) {
            const CCharacterLogic* hero = fighters.GetCharacterLogic(static_cast<short>(slot));
            if (!hero || !shown(*hero) || !hero->IsLiving() || hero->StateType() == CS_RUN_AWAY) continue;
            const vector3df middle = (hero->GetPos() + hero->GetTop(false)) * 0.5f;
            if (camera->GetPos().z < middle.z)
                return "the eye stands under the middle " + text(middle) + " of " + hero->Info().m_strName + from;
        }
        for (int slot = 0; slot < fighters.GetTotalNum(); ++slot) {
            const CCharacterLogic* fighter = fighters.GetCharacterLogic(static_cast<short>(slot));
            if (!fighter) continue;
            const std::string who = fighter->Info().m_strName + " (slot " + std::to_string(slot) + ", state " +
                                    std::to_string(fighter->StateType()) + ")";
            // A hero running away leaves the stage, the way he ran, and the shot stays where it was.
            if (framed && shown(*fighter) && fighter->IsLiving() && fighter->StateType() != CS_RUN_AWAY) {
                const vector3df middle = (fighter->GetPos() + fighter->GetTop(false)) * 0.5f;
                const std::optional<std::array<float, 2>> at = onScreen(middle);
                if (!at || (*at)[0] < 0 || (*at)[0] > width || (*at)[1] < 0)
                    return who + "'s middle " + text(middle) + " is out of the view" + from;
                if ((*at)[1] >= panel)
                    return who + "'s middle " + text(middle) + " is drawn at y " + std::to_string(int((*at)[1])) +
                           ", behind the party's panel from y " + std::to_string(int(panel)) + from;
            }
            // The creatures that a combatant calls stand in his place, and may be far larger than he is.
            std::vector<const CCharacterLogic*> figures = {fighter};
            for (const CCharacterLogic* creature : fighter->SummonList()) figures.push_back(creature);
            for (const CCharacterLogic* figure : figures) {
                kelvor::core::aabbox3df box;
                if (!shown(*figure) || !DrawnBox(*figure->GetMeshNode(), box)) continue;
                const Landed landed = onTheScreen(box);
                // Over the most of the screen, or from above the top to behind the panel: cut at both ends, the view
                // holds nothing but him.
                // A figure wholly beside the view lands as a line on the screen's edge, however tall: not in view.
                const bool across = landed.share > kFills,
                           upright = landed.right > landed.left && landed.top <= 0 && landed.bottom >= panel;
                if (across || upright)
                    return figure->Info().m_strName + (figure == fighter ? "" : ", called by " + who) + " fills " +
                           (across ? std::to_string(int(landed.share * 100)) + "% of the screen"
                                   : "the view from its top to the party's panel") +
                           from;
            }
        }
        return "";
    }

private:
    static bool shown(const CCharacterLogic& figure) {
        const kelvor::scene::ISceneNode* mesh = figure.GetMeshNode();
        return mesh && mesh->isVisible();
    }

    int m_still = 0;
};

/// Once a shot of the battle's own camera has settled, no combatant standing in his place is drawn under a command
/// button: the framing leaves him the part of the screen that the commands leave. A figure under a button is hidden
/// by it and cannot be tapped there; the tap goes to the button.
class NoCombatantUnderTheCommands final : public PlayRule {
public:
    /// Farther from his place than this, across the ground, a combatant is on his way (to a foe, or home).
    static constexpr float kAtHome = 40;

    std::string check(const RuleSight& sight) override {
        GameFlow* game = flowOf();
        CBattleManager* battle = game && game->getState() == GAME_BATTLE ? game->battle() : nullptr;
        CBattleCamera* camera = battle ? battle->CurrentBattleCamera() : nullptr;
        if (!camera || battle->GetGameState() != GS_PLAY || !sceneCamera() || sight.viewHidden()) {
            m_still = 0;
            return "";
        }
        const bool arrived = camera->GetPos().getDistanceFrom(camera->GetDestination()) < kArrived &&
                             camera->GetLookTarget().getDistanceFrom(camera->GetLookGoal()) < kArrived;
        m_still = arrived ? m_still + (sight.gameRan ? 1 : 0) : 0;
        if (m_still < kSettled) return "";
        std::vector<const ShownElement*> commands;
        for (const ShownElement& shown : sight.shown())
            if (shown.screen == MENU_BATTLE && shown.button && shown.path.rfind("cmd", 0) == 0)
                commands.push_back(&shown);
        const CCharacterManager& fighters = *CCharacterManager::GetInstance();
        for (int slot = 0; slot < fighters.GetTotalNum(); ++slot) {
            const CCharacterLogic* fighter = fighters.GetCharacterLogic(static_cast<short>(slot));
            if (!fighter || !fighter->IsLiving() || !fighter->GetMeshNode() || !fighter->GetMeshNode()->isVisible())
                continue;
            const vector3df away = fighter->GetPos() - fighter->StageLocation();
            if (std::hypot(away.x, away.y) > kAtHome) continue;
            kelvor::core::aabbox3df box;
            if (!DrawnBox(*fighter->GetMeshNode(), box)) continue;
            const Landed landed = onTheScreen(box);
            if (landed.right <= landed.left || landed.bottom <= landed.top) continue;
            for (const ShownElement* button : commands) {
                if (landed.right <= float(button->left) || float(button->right) <= landed.left ||
                    landed.bottom <= float(button->top) || float(button->bottom) <= landed.top)
                    continue;
                const auto at = [](float a, float b, float c, float d) {
                    return std::to_string(int(a)) + "," + std::to_string(int(b)) + " to " + std::to_string(int(c)) +
                           "," + std::to_string(int(d));
                };
                return fighter->Info().m_strName + " (slot " + std::to_string(slot) + ") is drawn from " +
                       at(landed.left, landed.top, landed.right, landed.bottom) + ", under the command " +
                       button->path + " (\"" + button->text + "\") from " +
                       at(float(button->left), float(button->top), float(button->right), float(button->bottom)) +
                       " on a screen of " + std::to_string(Application::running()->getWidth()) + " x " +
                       std::to_string(Application::running()->getHeight());
            }
        }
        return "";
    }

private:
    static constexpr int kSettled = BattleViewShowsItsCombatants::kSettled;
    static constexpr float kArrived = BattleViewShowsItsCombatants::kArrived;
    int m_still = 0;
};

/// A damage or heal number is drawn whole on the screen.
class DamageNumbersOnTheScreen final : public PlayRule {
public:
    std::string check(const RuleSight& sight) override {
        GameFlow* game = flowOf();
        if (!game || game->getState() != GAME_BATTLE || sight.coversScreen(MENU_BATTLE)) return "";
        const int width = Application::running()->getWidth(), height = Application::running()->getHeight();
        for (const ShownElement& shown : sight.shown()) {
            if (shown.screen != MENU_BATTLE || shown.path.rfind("pop", 0) != 0 || shown.text.empty()) continue;
            // The number's letters, not its field, which is wider than any number.
            const int left = shown.captionLeft <= shown.captionRight ? shown.captionLeft : shown.left;
            const int right = shown.captionLeft <= shown.captionRight ? shown.captionRight : shown.right;
            if (left < 0 || right > width || shown.top < 0 || shown.bottom > height)
                return "the number \"" + shown.text + "\" (" + shown.path + ") is drawn from " + std::to_string(left) +
                       "," + std::to_string(shown.top) + " to " + std::to_string(right) + "," +
                       std::to_string(shown.bottom) + ", off the screen of " + std::to_string(width) + " x " +
                       std::to_string(height);
        }
        return "";
    }
};

/// The caption of what is done in battle stands at one place of the screen, over whoever the view draws there: when
/// it shows the name of a skill or an item being used, it names the one who uses it, a combatant of the battle who has
/// begun an action. A skill's name alone would read as the doing of whoever stands under it.
class ActionCaptionNamesItsActor final : public PlayRule {
public:
    std::string check(const RuleSight& sight) override {
        GameFlow* game = flowOf();
        MenuMgr* menus = menusOf();
        if (!game || !menus || game->getState() != GAME_BATTLE || !game->battle()) {
            m_started.clear();
            m_caption.clear();
            return "";
        }
        const CCharacterManager& fighters = *CCharacterManager::GetInstance();
        // Who does what: the skill of each one's own current action, as it begins, whatever covers the screen.
        std::vector<const CCharacterLogic*> everyone;
        for (int slot = 0; slot < fighters.GetTotalNum(); ++slot) {
            const CCharacterLogic* fighter = fighters.GetCharacterLogic(static_cast<short>(slot));
            if (!fighter) continue;
            everyone.push_back(fighter);
            for (const CCharacterLogic* creature : fighter->SummonList())
                if (creature) everyone.push_back(creature);
        }
        for (const CCharacterLogic* one : everyone)
            for (const GameCommon::SSKILL_USE& use : one->CurActionList())
                if (use.userSlot == one->Slot()) {
                    m_started[one] = use.skillId;
                    break;
                }
        // A caption under a screen's ground is not seen; the one that shows again after it was judged before it.
        if (!menus->isEnabled(MENU_BATTLE) || sight.coversScreen(MENU_BATTLE)) return "";
        const ShownElement* caption = shownAt(sight, MENU_BATTLE, "action");
        const std::string text = caption ? caption->text : "";
        if (text == m_caption) return "";
        m_caption = text;
        if (text.empty()) return "";
        std::set<std::string> skillNames;
        for (const auto& [id, skill] : fighters.SkillInfo())
            if (!skill.strDisplayName.empty()) skillNames.insert(skill.strDisplayName);
        if (skillNames.count(text)) return "the caption \"" + text + "\" names no one who does it";
        // "%s: %s" as the language writes it: the one who does it, then what he does.
        const char* written = CTextManager::GetInstance()->GetStr(text_ids::kActionBy);
        const std::string pattern = written ? written : "";
        const std::size_t first = pattern.find("%s"), second = pattern.find("%s", first + 2);
        if (first != 0 || second == std::string::npos || second + 2 != pattern.size()) return "";
        const std::string between = pattern.substr(2, second - 2);
        const std::size_t at = text.find(between);
        if (at == std::string::npos) return "";
        const std::string who = text.substr(0, at), what = text.substr(at + between.size());
        if (!skillNames.count(what)) return "";
        for (const CCharacterLogic* one : everyone) {
            if (battle::ShownName(*one) != who) continue;
            // A limit break's script strikes with other skills of his as soon as it begins: whoever is named acts.
            if (m_started.count(one)) return "";
            return "the caption \"" + text + "\" names " + who + ", who has begun no action";
        }
        return "the caption \"" + text + "\" names " + who + ", who fights in no place of the battle";
    }

private:
    std::map<const CCharacterLogic*, int> m_started;
    std::string m_caption;
};

}  // namespace

std::unique_ptr<PlayRule> actionCaptionNamesItsActor() {
    return std::make_unique<ActionCaptionNamesItsActor>();
}

std::unique_ptr<PlayRule> battleViewShowsItsCombatants() {
    return std::make_unique<BattleViewShowsItsCombatants>();
}

std::unique_ptr<PlayRule> noCombatantUnderTheCommands() {
    return std::make_unique<NoCombatantUnderTheCommands>();
}

std::unique_ptr<PlayRule> damageNumbersOnTheScreen() {
    return std::make_unique<DamageNumbersOnTheScreen>();
}

}  // namespace support::rules
