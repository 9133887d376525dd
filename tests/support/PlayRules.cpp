#include "support/PlayRules.h"

#include "game/app/Application.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/camera/CBoundCamera.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/ApplicationServices.h"
#include "game/data/CTextManager.h"
#include "game/data/GameState.h"
#include "game/flow/GameFlow.h"
#include "game/menus/GameOption.h"
#include "game/menus/IMenuBase.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_GetItem.h"
#include "game/menus/field/UI_Tutorial.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/save/SaveSlots.h"
#include "game/world/CMapObject.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "kelvor/scene/ISceneNode.h"
#include "kelvor/scene/SViewFrustum.h"
#include "platform/Numbers.h"
#include "qbswf/script/as_value.h"
#include "qbswf/timeline/character.h"
#include "support/RunningGame.h"
#include "support/ScreenLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace support {

using kelvor::core::vector3df;

/// What the rules look at after a frame: the running game, the frame's number, the inputs given before it, and,
/// worked out once for all the rules that ask, what the enabled screens show.
struct RuleSight {
    RuleSight(RunningGame& game, long long frame, std::span<const PlayInput> inputs)
        : game(game), frame(frame), inputs(inputs) {}

    RunningGame& game;
    long long frame;
    std::span<const PlayInput> inputs;

    const std::vector<ShownElement>& shown() const {
        if (!m_shown && !(Application::running() && Application::running()->getMenuMgr())) m_shown.emplace();
        if (!m_shown) {
            std::vector<int> screens;
            for (int id = 0; id < MENU_COUNT; ++id) screens.push_back(id);
            m_shown = shownElements(screens);
        }
        return *m_shown;
    }

private:
    mutable std::optional<std::vector<ShownElement>> m_shown;
};

namespace {

// ---------------------------------------------------------------------------------------------------------------
// What the rules read of the game.

GameFlow* flowOf() {
    return GameState::HasInstance() && Application::running() ? &GameFlow::instance() : nullptr;
}

MenuMgr* menusOf() {
    return Application::running() ? Application::running()->getMenuMgr() : nullptr;
}

kelvor::scene::ICameraSceneNode* sceneCamera() {
    kelvor::scene::CSceneManager* scene = Application::running() ? Application::running()->getSceneMgr() : nullptr;
    return scene ? scene->getActiveCamera() : nullptr;
}

std::string text(const vector3df& v) {
    return platform::format("(%.0f, %.0f, %.0f)", static_cast<double>(v.x), static_cast<double>(v.y),
                            static_cast<double>(v.z));
}

std::string levelName() {
    GameFlow* game = flowOf();
    return game ? game->level().name : "";
}

/// The leader walking the field through the follow camera: the rules of the field hold then.
CPlayer* fieldLeader() {
    GameFlow* game = flowOf();
    if (!game || game->getState() != GAME_FIELD_SCENE || !game->level().ready || !game->physics() ||
        !game->physics()->HasGeometry())
        return nullptr;
    if (!game->cameraSet().follow || game->cameras().current != game->cameraSet().follow.get()) return nullptr;
    return game->getLeader();
}

/// The body's centre, where the camera looks.
vector3df centreOf(const CPlayer& leader) {
    return leader.CPhysicsObject::m_position;
}

bool rayHits(const vector3df& from, const vector3df& to, vector3df& hit) {
    GameFlow* game = flowOf();
    vector3df direction = to - from;
    const float length = direction.getLength();
    if (!game || !game->physics() || length <= 0) return false;
    direction /= length;
    return game->physics()->GetRayCollisionResult(from, direction, hit, length) != 0;
}

/// Counts the frames that the field has run steadily: since it was entered, or since the leader was put somewhere
/// else at once (a portal, a script, a loaded game), after which the camera eases to him.
class Steady {
public:
    /// The frames after which the camera has caught up with its leader.
    static constexpr int kFrames = 45;
    /// A step longer than this in one frame is a leader put elsewhere.
    static constexpr float kJump = 120;

    bool update() {
        CPlayer* leader = fieldLeader();
        if (!leader) {
            m_frames = 0;
            m_last.reset();
            return false;
        }
        const vector3df now = centreOf(*leader);
        if (m_last && (now - *m_last).getLength() > kJump) m_frames = 0;
        m_last = now;
        return ++m_frames > kFrames;
    }

private:
    int m_frames = 0;
    std::optional<vector3df> m_last;
};

// ---------------------------------------------------------------------------------------------------------------
// The camera in the field.

class LeaderInView final : public PlayRule {
public:
    std::string check(const RuleSight&) override {
        if (!m_steady.update()) return "";
        kelvor::scene::ICameraSceneNode* camera = sceneCamera();
        const kelvor::scene::SViewFrustum* frustum = camera ? camera->getViewFrustum() : nullptr;
        if (!frustum) return "";
        const vector3df centre = centreOf(*fieldLeader());
        for (const auto& plane : frustum->planes) {
            if (plane.getDistanceTo(centre) > 0)
                return "in " + levelName() + " the leader at " + text(centre) + " is out of the view from " +
                       text(camera->getAbsolutePosition()) + " towards " + text(camera->getTarget());
        }
        return "";
    }

private:
    Steady m_steady;
};

class CameraClearOfLeader final : public PlayRule {
public:
    /// The eye keeps this far outside the leader's body, or the player sees the inside of his head.
    static constexpr float kClearance = 60;

    std::string check(const RuleSight&) override {
        if (!m_steady.update()) return "";
        kelvor::scene::ICameraSceneNode* camera = sceneCamera();
        if (!camera) return "";
        const CPlayer& leader = *fieldLeader();
        const vector3df eye = camera->getAbsolutePosition();
        const vector3df off = eye - centreOf(leader);
        const vector3df reach = leader.m_radii + vector3df(kClearance, kClearance, kClearance);
        const float x = off.x / reach.x, y = off.y / reach.y, z = off.z / reach.z;
        if (x * x + y * y + z * z >= 1) return "";
        return "in " + levelName() + " the eye at " + text(eye) + " stands " + text(off) +
               " from the leader's middle, inside his body or within " + std::to_string(int(kClearance)) + " of it";
    }

private:
    Steady m_steady;
};

class NoWallBeforeLeader final : public PlayRule {
public:
    std::string check(const RuleSight&) override {
        if (!m_steady.update()) return "";
        kelvor::scene::ICameraSceneNode* camera = sceneCamera();
        if (!camera) return "";
        const vector3df eye = camera->getAbsolutePosition();
        const vector3df centre = centreOf(*fieldLeader());
        vector3df hit;
        // Both ways, so that a wall whose back the ray meets counts as well.
        if (!rayHits(eye, centre, hit) && !rayHits(centre, eye, hit)) return "";
        return "in " + levelName() + " the level at " + text(hit) + " stands between the eye at " + text(eye) +
               " and the leader at " + text(centre);
    }

private:
    Steady m_steady;
};

/// Where each finger that is down went down, and whether that was on something that a screen draws.
class Fingers {
public:
    void update(const RuleSight& sight) {
        for (auto it = m_released.begin(); it != m_released.end();) it = m_released.erase(it);
        for (const PlayInput& input : sight.inputs) {
            if (input.kind == PlayInput::Press) m_down[input.pointer] = onControl(sight, input.x, input.y);
            if (input.kind == PlayInput::Release && m_down.count(input.pointer)) {
                m_released[input.pointer] = m_down[input.pointer];
                m_down.erase(input.pointer);
            }
        }
    }
    /// Some finger that is down, or was lifted before this frame, went down off every control.
    bool anyOffControls() const {
        for (const auto& [pointer, control] : m_down)
            if (!control) return true;
        for (const auto& [pointer, control] : m_released)
            if (!control) return true;
        return false;
    }
    bool anyDown() const { return !m_down.empty() || !m_released.empty(); }

private:
    static bool onControl(const RuleSight& sight, int x, int y) {
        for (const ShownElement& element : sight.shown())
            if (x >= element.left && x <= element.right && y >= element.top && y <= element.bottom) return true;
        return false;
    }
    std::map<int, bool> m_down;
    std::map<int, bool> m_released;
};

class CameraTurnsByDragOnly final : public PlayRule {
public:
    std::string check(const RuleSight& sight) override {
        // The fingers are read from what the last frame drew, where the player saw the controls.
        m_fingers.update(sight);
        const bool steady = m_steady.update();
        GameFlow* game = flowOf();
        const CBoundCamera* follow = game && game->cameraSet().follow ? game->cameraSet().follow.get() : nullptr;
        if (!follow || !steady) {
            m_last.reset();
            m_lastAcross.reset();
            m_lastEye.reset();
            return "";
        }
        if (std::string seen = shownViewTurns(); !seen.empty()) return seen;
        const vector3df now = follow->GetGoalDirection();
        const std::optional<vector3df> before = std::exchange(m_last, now);
        if (!before || (now - *before).getLength() < 1e-4f || m_fingers.anyOffControls()) return "";
        const float degrees = std::acos(std::clamp(now.dotProduct(*before), -1.0f, 1.0f)) * 57.29578f;
        return "in " + levelName() + " the camera turned by " + std::to_string(int(std::lround(degrees))) +
               " degrees, from " + text(*before * 100) + " to " + text(now * 100) + ", with " +
               (m_fingers.anyDown() ? "every finger on a control" : "no finger down");
    }

private:
    /// A view looking nearly straight down has no way across the ground for the stick to push along.
    static constexpr float kLeastAcross = 0.15f;
    /// The most that the view turns across the ground in one frame as it follows the leader.
    static constexpr float kMostTurn = 45;
    /// An eye that moves further than this in one frame cuts to another view.
    static constexpr float kCut = 60;

    /// The view that the player sees faces a way across the ground, and keeps it from one frame to the next unless
    /// he drags it round.
    std::string shownViewTurns() {
        kelvor::scene::ICameraSceneNode* camera = sceneCamera();
        if (!camera) return "";
        vector3df front = camera->getTarget() - camera->getAbsolutePosition();
        front.normalize();
        vector3df across{front.x, front.y, 0};
        const float length = across.getLength();
        if (length < kLeastAcross) {
            m_lastAcross.reset();
            m_lastEye.reset();
            return "in " + levelName() + " the view from " + text(camera->getAbsolutePosition()) +
                   " looks straight down, " + text(front * 100) + ", with no way across the ground for the stick";
        }
        across /= length;
        const std::optional<vector3df> before = std::exchange(m_lastAcross, across);
        // An eye put in front of a wall at once is a cut to another view, not a turn of this one.
        const vector3df eye = camera->getAbsolutePosition();
        const bool cut = m_lastEye && (eye - *m_lastEye).getLength() > kCut;
        m_lastEye = eye;
        if (!before || cut || m_fingers.anyOffControls()) return "";
        const float degrees = std::acos(std::clamp(across.dotProduct(*before), -1.0f, 1.0f)) * 57.29578f;
        if (degrees <= kMostTurn) return "";
        return "in " + levelName() + " the view turned across the ground by " + std::to_string(int(degrees)) +
               " degrees in one frame, from " + text(*before * 100) + " to " + text(across * 100) +
               ", with no finger dragging it";
    }

    Steady m_steady;
    Fingers m_fingers;
    std::optional<vector3df> m_last;
    std::optional<vector3df> m_lastAcross;
    std::optional<vector3df> m_lastEye;
};

class BattleCameraClearOfCombatants final : public PlayRule {
public:
    /// The eye keeps this far outside a combatant's drawn box.
    static constexpr float kClearance = 30;

    std::string check(const RuleSight&) override {
        GameFlow* game = flowOf();
        kelvor::scene::ICameraSceneNode* camera = sceneCamera();
        if (!game || !camera || game->getState() != GAME_BATTLE || !game->battle()) return "";
        const vector3df eye = camera->getAbsolutePosition();
        const CCharacterManager& fighters = *CCharacterManager::GetInstance();
        for (int slot = 0; slot < fighters.GetTotalNum(); ++slot) {
            CCharacterLogic* fighter = fighters.GetCharacterLogic(static_cast<short>(slot));
            kelvor::scene::ISceneNode* mesh = fighter ? fighter->GetMeshNode() : nullptr;
            if (!mesh || !mesh->isVisible()) continue;
            kelvor::core::aabbox3df box = mesh->getTransformedBoundingBox();
            box.minEdge -= vector3df(kClearance, kClearance, kClearance);
            box.maxEdge += vector3df(kClearance, kClearance, kClearance);
            if (box.isPointInside(eye))
                return "the battle's eye at " + text(eye) + " stands inside " + fighter->Info().m_strName +
                       "'s drawn box " + text(box.minEdge) + " to " + text(box.maxEdge);
        }
        return "";
    }
};

// ---------------------------------------------------------------------------------------------------------------
// The ground.

class LeaderOnGround final : public PlayRule {
public:
    /// How far under his feet the ground may lie, as on a step down or a slope.
    static constexpr float kFootReach = 60;
    /// The steepest ground that one walks on: its normal's upward part.
    static constexpr float kWalkable = 0.5f;
    /// Frames off the ground, as in a drop from a step, before he counts as fallen.
    static constexpr int kAirborne = 30;

    std::string check(const RuleSight&) override {
        CPlayer* leader = m_steady.update() ? fieldLeader() : nullptr;
        if (!leader || leader->IsMounted()) {
            m_off = 0;
            return "";
        }
        GameFlow& game = *flowOf();
        // While the game is paused (a chapter's close, a screen over the field) nothing falls: a leader that a script
        // put in the air meanwhile comes down when the pause ends, and the frames of the pause are not counted.
        if (game.pause().any()) return "";
        const vector3df centre = centreOf(*leader);
        const vector3df down{0, 0, -1};
        vector3df hit, normal;
        const float reach = leader->m_radii.z + kFootReach;
        const bool ground = game.physics()->GetRayCollisionResult(centre, down, hit, reach, &normal) != 0;
        if (ground && normal.z >= kWalkable) {
            m_off = 0;
            return "";
        }
        if (++m_off < kAirborne) return "";
        return "in " + levelName() + " the leader's feet at " + text(leader->CMovement::m_position) + " have had " +
               (ground ? "ground too steep to walk on, normal " + text(normal * 100) + "," : "no ground") +
               " under them for " + std::to_string(m_off) + " frames";
    }

private:
    Steady m_steady;
    int m_off = 0;
};

class LeaderInsideNothingSolid final : public PlayRule {
public:
    /// What is drawn of him reaches half as far from his middle as his body does in the world; nearer than that to
    /// what is drawn of a thing, he stands in it.
    static constexpr float kDrawnShare = 0.5f;
    /// What rises no higher than this over his feet he steps over.
    static constexpr float kKnee = 50;

    std::string check(const RuleSight&) override {
        CPlayer* leader = m_steady.update() ? fieldLeader() : nullptr;
        if (!leader) return "";
        const vector3df centre = centreOf(*leader);
        const float feet = leader->CMovement::m_position.z;
        for (const auto& body : flowOf()->physics()->GetBodies()) {
            if (!body || dynamic_cast<CCharacter*>(body.get())) continue;
            auto* thing = dynamic_cast<CMapObject*>(body.get());
            kelvor::scene::ISceneNode* mesh = thing ? thing->GetMeshNode() : nullptr;
            kelvor::core::aabbox3df drawing;
            // A thing drawn flat on the ground, as a way on, is walked over.
            const bool standing = mesh && drawnBox(*mesh, drawing) && drawing.maxEdge.z > feet + kKnee;
            // What the player sees of a thing standing in the level, or the box that the world keeps for a solid body
            // that draws nothing.
            std::vector<kelvor::core::aabbox3df> boxes;
            if (standing)
                boxes.push_back(drawing);
            else if (!mesh && body->HasFlags(CPhysicsObject::Solid))
                boxes.emplace_back(body->m_position + body->m_cornerMin, body->m_position + body->m_cornerMax);
            for (const auto& box : boxes) {
                if (centre.z + leader->m_radii.z < box.minEdge.z || centre.z - leader->m_radii.z > box.maxEdge.z)
                    continue;
                const float outX = std::max({box.minEdge.x - centre.x, centre.x - box.maxEdge.x, 0.0f});
                const float outY = std::max({box.minEdge.y - centre.y, centre.y - box.maxEdge.y, 0.0f});
                const float reach = leader->m_radii.x * kDrawnShare;
                if (std::hypot(outX, outY) >= reach) continue;
                return "in " + levelName() + " the leader, his middle at " + text(centre) + ", stands " +
                       std::to_string(int(reach - std::hypot(outX, outY))) + " into " +
                       (thing ? thing->GetBaseName() : std::string("a body")) + ", " + text(box.minEdge) + " to " +
                       text(box.maxEdge);
            }
        }
        return "";
    }

private:
    Steady m_steady;
};

const ShownElement* shownAt(const RuleSight& sight, int screen, const std::string& path) {
    for (const ShownElement& element : sight.shown())
        if (element.screen == screen && element.path == path) return &element;
    return nullptr;
}

class MarkerOnTheMap final : public PlayRule {
public:
    std::string check(const RuleSight& sight) override {
        MenuMgr* menus = menusOf();
        if (!menus || !menus->isEnabled(MENU_MINI_MAP)) return "";
        // The map marks a leader who stands in a level; opened where none stands (a screen's own test at the title),
        // it has no one to mark.
        const GameFlow* game = flowOf();
        if (!game || game->getState() != GAME_FIELD_SCENE || !game->level().ready) return "";
        const ShownElement* hero = shownAt(sight, MENU_MINI_MAP, "hero");
        const ShownElement* plan = shownAt(sight, MENU_MINI_MAP, "plans");
        if (!hero || !plan) return "";
        const int x = (hero->left + hero->right) / 2, y = (hero->top + hero->bottom) / 2;
        if (x >= plan->left && x <= plan->right && y >= plan->top && y <= plan->bottom) return "";
        return "the map of " + levelName() + " draws the leader's mark at " + std::to_string(x) + ", " +
               std::to_string(y) + ", off its plan from " + std::to_string(plan->left) + ", " +
               std::to_string(plan->top) + " to " + std::to_string(plan->right) + ", " + std::to_string(plan->bottom);
    }
};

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

class DamageNumberByItsCombatant final : public PlayRule {
public:
    static constexpr int kSlots = 6;
    /// A number shows at the blow, which may come a few frames before the hit points are counted down.
    static constexpr int kFramesAround = 4;
    /// How far from its combatant's head a number may be moved to keep clear of the others, in screen pixels.
    static constexpr float kNear = 120;

    std::string check(const RuleSight& sight) override {
        GameFlow* game = flowOf();
        MenuMgr* menus = menusOf();
        if (!game || !menus || game->getState() != GAME_BATTLE || !menus->isEnabled(MENU_BATTLE)) {
            m_hp.clear();
            m_pops.fill({});
            return "";
        }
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
            const std::string now =
                pop ? pop->text + "@" + std::to_string(pop->left) + "," + std::to_string(pop->top) : "";
            const bool fresh = !now.empty() && now != m_pops[slot];
            m_pops[slot] = now;
            if (!fresh) continue;
            m_waiting[slot] = whereItStands(slot, sight.frame, pop->text, (pop->left + pop->right) / 2.0f,
                                            (pop->top + pop->bottom) / 2.0f);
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
            const bool nearOwn = number.ownDistance >= 0 && (number.ownDistance <= kNear || nearest == slot);
            if (own && (nearOwn || number.ownDistance < 0)) continue;
            std::string whose;
            for (int who : changed) whose += (whose.empty() ? "" : ", ") + nameOf(who);
            broken = "the number \"" + number.text + "\" of slot " + std::to_string(slot) + " (" + nameOf(slot) +
                     ") shows nearest to " + (nearest >= 0 ? nameOf(nearest) : std::string("nobody")) +
                     ", while the hit points of " + whose + " changed";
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
    };
    /// The number stands at the head of whom it counts, or, moved up or down out of another's way, near it: never
    /// nearer to another whose hit points stayed.
    static Waiting whereItStands(int slot, long long frame, const std::string& text, float x, float y) {
        Waiting number{frame, text};
        const CCharacterManager& fighters = *CCharacterManager::GetInstance();
        float best = 0;
        for (int who = 0; who < fighters.GetTotalNum() && who < kSlots; ++who) {
            const CCharacterLogic* fighter = fighters.GetCharacterLogic(static_cast<short>(who));
            float headX = 0, headY = 0;
            if (!fighter || !screenPoint(fighter->GetHeadPos(), headX, headY)) continue;
            const float d = std::hypot(headX - x, headY - y);
            if (who == slot) number.ownDistance = d;
            if (number.nearest < 0 || d < best) number.nearest = who, best = d;
        }
        return number;
    }
    static std::string nameOf(int slot) {
        const CCharacterLogic* fighter = CCharacterManager::GetInstance()->GetCharacterLogic(static_cast<short>(slot));
        return fighter ? fighter->Info().m_strName + " (slot " + std::to_string(slot) + ")"
                       : "slot " + std::to_string(slot);
    }
    std::map<int, std::pair<float, long long>> m_hp;
    std::array<std::string, kSlots> m_pops;
    std::array<Waiting, kSlots> m_waiting;
};

// ---------------------------------------------------------------------------------------------------------------
// What the player's inputs do.

/// What an input may change that the player sees: the state, the screens that are on, the popups, and what the
/// screens draw.
struct Situation {
    int state = -1;
    std::vector<int> screens;
    bool question = false, notice = false, dialog = false;
    std::string drawn;

    bool operator==(const Situation&) const = default;

    static Situation of(const RuleSight& sight) {
        Situation now;
        GameFlow* game = flowOf();
        MenuMgr* menus = menusOf();
        if (!game || !menus) return now;
        now.state = game->getState();
        for (int id = 0; id < MENU_COUNT; ++id)
            if (menus->isEnabled(id) && !comesAndGoes(id)) now.screens.push_back(id);
        const UI_GetItem* popups = menus->Get_GetItem();
        now.question = popups && popups->hasYesNoCallback();
        now.notice = popups && popups->hasSingleCallback();
        now.dialog = game->dialog().shown;
        for (const ShownElement& element : sight.shown())
            if (!comesAndGoes(element.screen))
                now.drawn += std::to_string(element.screen) + element.path + "=" + element.text + ";";
        // What a battle shows in its view of the heroes, who act on the player's orders: what each is doing.
        if (now.state == GAME_BATTLE) {
            const CCharacterManager& fighters = *CCharacterManager::GetInstance();
            for (unsigned short index = 0; index < fighters.PlayerNum(); ++index)
                if (const CCharacterLogic* hero = fighters.GetCharacterLogic(index, TEAM_PLAYER))
                    now.drawn += "|" + std::to_string(hero->StateType());
        }
        return now;
    }
    bool popup() const { return question || notice || dialog; }
    /// The screens that come and go by themselves.
    static bool comesAndGoes(int screen) { return screen == MENU_MAP_TITLE || screen == MENU_TRANSITION; }
};

/// The button of an enabled screen under a point, as the last frame drew it; the last one drawn when several are.
const ShownElement* buttonAt(const std::vector<ShownElement>& shown, int x, int y) {
    const ShownElement* found = nullptr;
    for (const ShownElement& element : shown)
        if (element.button && x >= element.left && x <= element.right && y >= element.top && y <= element.bottom)
            found = &element;
    return found;
}

bool buttonEnabled(const ShownElement& button) {
    MenuMgr* menus = menusOf();
    IMenuBase* menu = menus ? menus->getScreen(button.screen) : nullptr;
    qbswf::character* clip = menu ? menu->Find(button.path.c_str()) : nullptr;
    if (!clip) return false;
    qbswf::as_value enabled;
    if (clip->get_member(qbswf::qb_string("enabled"), &enabled) && enabled.is_bool() && !enabled.to_bool())
        return false;
    qbswf::character* grey = menu->Find((button.path + ".disabled").c_str());
    return !(grey && grey->get_visible());
}

/// The tutorial's layer shows its words or its pointing hand: while the tutorial runs, it alone takes the touches.
bool tutorialAsks(MenuMgr& menus) {
    UI_Tutorial* overlay = menus.getTutorial();
    if (!overlay || !menus.isEnabled(MENU_TUTORIAL)) return false;
    const qbswf::character* popup = overlay->Find("popup");
    return (popup && popup->get_visible()) || overlay->getVisibleFlag(UI_Tutorial::CursorShown);
}

/// A button of another screen under the field HUD's popup, or under the tutorial's layer while it holds every touch:
/// the popup takes its touch (the next rules' business).
bool underAPopup(const ShownElement& button) {
    MenuMgr* menus = menusOf();
    if (!menus) return false;
    if (menus->isModal() && button.screen != MENU_TUTORIAL && tutorialAsks(*menus)) return true;
    UI_GetItem* popups = menus->Get_GetItem();
    return button.screen != MENU_GET_ITEM && popups && popups->popupShown();
}

class ButtonsAct final : public PlayRule {
public:
    /// A button's answer may take a screen's fade; after this many frames nothing will come of it.
    static constexpr int kAnswerFrames = 120;

    std::string check(const RuleSight& sight) override {
        std::string broken;
        for (const PlayInput& input : sight.inputs) {
            if (input.kind == PlayInput::Press && input.pointer == 0) {
                const ShownElement* button = buttonAt(m_lastShown, input.x, input.y);
                m_pressed.reset();
                if (button && buttonEnabled(*button) && !underAPopup(*button))
                    m_pressed = Pending{*button, m_last, sight.frame};
            } else if (input.kind == PlayInput::Release && input.pointer == 0 && m_pressed) {
                const ShownElement& b = m_pressed->button;
                if (input.x >= b.left && input.x <= b.right && input.y >= b.top && input.y <= b.bottom)
                    m_tapped.push_back(*m_pressed);
                m_pressed.reset();
            } else if (input.kind != PlayInput::Move) {
                m_pressed.reset();
            }
        }
        const Situation now = Situation::of(sight);
        for (auto it = m_tapped.begin(); it != m_tapped.end();) {
            if (!(now == it->before)) {
                it = m_tapped.erase(it);
            } else if (sight.frame - it->frame > kAnswerFrames) {
                broken = "the button " + it->button.path + " (\"" + it->button.text + "\") of screen " +
                         std::to_string(it->button.screen) + ", drawn enabled and tapped on frame " +
                         std::to_string(it->frame) + ", changed nothing: state " + std::to_string(now.state);
                it = m_tapped.erase(it);
            } else {
                ++it;
            }
        }
        m_last = now;
        m_lastShown = sight.shown();
        return broken;
    }

private:
    struct Pending {
        ShownElement button;
        Situation before;
        long long frame;
    };
    Situation m_last;
    std::vector<ShownElement> m_lastShown;
    std::optional<Pending> m_pressed;
    std::vector<Pending> m_tapped;
};

/// A popup shown takes every touch that is not on one of its buttons: no screen opens and the state stays. A key may
/// answer it, as the back key answers a question; what a key does besides is the next rule's.
class PopupTakesEverything final : public PlayRule {
public:
    /// An input's effect shows within these frames; what changes later may have other causes.
    static constexpr int kEffectFrames = 3;

    std::string check(const RuleSight& sight) override {
        const Situation now = Situation::of(sight);
        std::string broken;
        if (m_watch && (!sight.inputs.empty() || sight.frame > m_watch->frame + kEffectFrames)) m_watch.reset();
        if (m_watch) {
            const Situation& before = m_watch->before;
            const bool stateMoved = now.state != before.state;
            std::vector<int> opened;
            for (int screen : now.screens)
                if (std::find(before.screens.begin(), before.screens.end(), screen) == before.screens.end())
                    opened.push_back(screen);
            if (stateMoved || !opened.empty()) {
                broken = std::string("with a ") +
                         (before.question ? "question"
                          : before.notice ? "notice"
                                          : "conversation") +
                         " shown, " + m_watch->what + " on frame " + std::to_string(m_watch->frame) + " " +
                         (stateMoved ? "moved the state from " + std::to_string(before.state) + " to " +
                                           std::to_string(now.state)
                                     : "opened screen " + std::to_string(opened.front()));
                m_watch.reset();
            }
        }
        if (m_last.popup()) {
            // A key may answer a popup as its buttons do; what else it does is the next rule's.
            for (const PlayInput& input : sight.inputs) {
                if (input.kind != PlayInput::Press || onPopupButton(input.x, input.y)) continue;
                m_watch = Watch{m_last, sight.frame - 1,
                                "a touch at " + std::to_string(input.x) + ", " + std::to_string(input.y)};
            }
        }
        m_last = now;
        m_lastShown = sight.shown();
        return broken;
    }

private:
    /// The popups' own buttons: the question's, the notices', and the conversation box's; not the pause button
    /// that shares the popups' screen.
    bool onPopupButton(int x, int y) const {
        const ShownElement* button = buttonAt(m_lastShown, x, y);
        if (!button) return false;
        if (button->screen == MENU_DIALOG) return true;
        if (button->screen != MENU_GET_ITEM) return false;
        for (const char* popup : {"yesNo", "single", "info", "popup"})
            if (button->path.starts_with(popup)) return true;
        return false;
    }
    struct Watch {
        Situation before;
        long long frame;
        std::string what;
    };
    Situation m_last;
    std::vector<ShownElement> m_lastShown;
    std::optional<Watch> m_watch;
};

/// A key does one thing: it answers a popup, or goes back a screen, or opens the menu, never two of them at once.
class OneKeyActsOnce final : public PlayRule {
public:
    std::string check(const RuleSight& sight) override {
        const Situation now = Situation::of(sight);
        std::string broken;
        if (m_key && sight.inputs.empty() && sight.frame <= m_key->frame + 3) {
            const Situation& before = m_key->before;
            std::vector<int> opened;
            for (int screen : now.screens)
                if (std::find(before.screens.begin(), before.screens.end(), screen) == before.screens.end())
                    opened.push_back(screen);
            const bool answered = (before.question && !now.question) || (before.notice && !now.notice);
            // What the answer leads to, as the quit question's yes to the title, is the answer's; a screen opened
            // where the game stays is the key's second act.
            if (answered && !opened.empty() && now.state == before.state) {
                broken = "the " + m_key->name + " key on frame " + std::to_string(m_key->frame) +
                         " both answered a popup and opened screen " + std::to_string(opened.front());
                m_key.reset();
            }
        } else {
            m_key.reset();
        }
        for (const PlayInput& input : sight.inputs)
            if (input.kind == PlayInput::Back || input.kind == PlayInput::Menu)
                m_key = Key{m_last, sight.frame - 1, input.kind == PlayInput::Back ? "back" : "menu"};
        m_last = now;
        return broken;
    }

private:
    struct Key {
        Situation before;
        long long frame;
        std::string name;
    };
    Situation m_last;
    std::optional<Key> m_key;
};

// ---------------------------------------------------------------------------------------------------------------
// Pauses and the end of a lost game.

class PausedBattleStops final : public PlayRule {
public:
    std::string check(const RuleSight&) override {
        GameFlow* game = flowOf();
        MenuMgr* menus = menusOf();
        std::map<int, float> hp;
        bool paused = false;
        if (game && menus && game->getState() == GAME_BATTLE && game->battle()) {
            paused = game->battle()->IsPaused() || game->pause().any() || menus->isEnabled(MENU_IN_GAME_MENU);
            const CCharacterManager& fighters = *CCharacterManager::GetInstance();
            for (int slot = 0; slot < fighters.GetTotalNum(); ++slot)
                if (const CCharacterLogic* fighter = fighters.GetCharacterLogic(static_cast<short>(slot)))
                    hp[slot] = fighter->Info().m_Stat.hp;
        }
        std::string broken;
        if (paused && m_paused) {
            for (const auto& [slot, now] : hp) {
                const auto before = m_hp.find(slot);
                if (before == m_hp.end() || before->second == now) continue;
                const CCharacterLogic* fighter =
                    CCharacterManager::GetInstance()->GetCharacterLogic(static_cast<short>(slot));
                broken = "the battle is paused (" +
                         std::string(menus->isEnabled(MENU_IN_GAME_MENU) ? "the menu is open" : "paused") + "), yet " +
                         (fighter ? fighter->Info().m_strName : "slot " + std::to_string(slot)) +
                         "'s hit points went from " + std::to_string(int(before->second)) + " to " +
                         std::to_string(int(now));
                break;
            }
        }
        m_paused = paused;
        m_hp = std::move(hp);
        return broken;
    }

private:
    bool m_paused = false;
    std::map<int, float> m_hp;
};

class GameOverYesLoadsTheSave final : public PlayRule {
public:
    std::string check(const RuleSight& sight) override {
        GameFlow* game = flowOf();
        const int state = game ? game->getState() : -1;
        if (state == GAME_OVER) {
            for (const PlayInput& input : sight.inputs) {
                if (input.kind != PlayInput::Press) continue;
                const ShownElement* button = buttonAt(m_lastShown, input.x, input.y);
                if (button) m_answer = button->path;
            }
            if (m_lastState != GAME_OVER) {
                std::array<bool, save::kSlotCount> used{};
                save::VQ_GetSaveFileLen(used);
                m_saved = std::find(used.begin(), used.end(), true) != used.end();
                m_answer.clear();
            }
        }
        std::string broken;
        if (m_lastState == GAME_OVER && state == GAME_MAIN_MENU && m_saved && m_answer.ends_with("btn_yes"))
            broken =
                "the game over's question was answered yes with a save in the player's folder, and the game went "
                "to the title";
        m_lastState = state;
        m_lastShown = state == GAME_OVER ? sight.shown() : std::vector<ShownElement>{};
        return broken;
    }

private:
    int m_lastState = -1;
    bool m_saved = false;
    std::string m_answer;
    std::vector<ShownElement> m_lastShown;
};

// ---------------------------------------------------------------------------------------------------------------
// The texts.

/// The sample's tables as the rules know them: each language's texts, the keys of the text table, and the names
/// inside the data that no player is meant to read.
struct Tables {
    std::map<int, std::set<std::string>> languages;  ///< by the options' language number
    std::set<std::string> keys;
    std::set<std::string> internalNames;

    static const Tables& sample() {
        static const Tables tables = read(SOLLERAND_SAMPLE_SOURCE);
        return tables;
    }

private:
    static std::vector<std::string> cells(const std::string& line) {
        std::vector<std::string> out;
        std::string cell;
        bool quoted = false;
        for (char c : line) {
            if (c == '"') {
                quoted = !quoted;
            } else if (c == ',' && !quoted) {
                out.push_back(trimmed(cell));
                cell.clear();
            } else {
                cell += c;
            }
        }
        out.push_back(trimmed(cell));
        return out;
    }
    static std::string trimmed(const std::string& s) {
        const auto first = s.find_first_not_of(' ');
        if (first == std::string::npos) return "";
        return s.substr(first, s.find_last_not_of(' ') - first + 1);
    }
    /// The rows of a table, past its comments and its heading.
    static std::vector<std::vector<std::string>> rows(const std::filesystem::path& file) {
        std::vector<std::vector<std::string>> out;
        std::ifstream in(file);
        bool heading = true;
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#') continue;
            if (std::exchange(heading, false)) continue;
            out.push_back(cells(line));
        }
        return out;
    }
    static bool isName(const std::string& s) {
        if (s.size() < 3) return false;
        bool letter = false;
        for (char c : s) {
            if (!(std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) ||
                  c == '_'))
                return false;
            letter = letter || std::isalpha(static_cast<unsigned char>(c));
        }
        return letter;
    }

    static Tables read(const std::filesystem::path& sample) {
        Tables tables;
        static constexpr const char* kSuffixes[] = {"", "_FR", "_DE", "_IT", "_SP", "_JP", "_KR", "_CH", "_BR"};
        for (int language = 0; language < static_cast<int>(std::size(kSuffixes)); ++language) {
            const auto file = sample / "texts" / (std::string("TEXT_VALUE") + kSuffixes[language] + ".csv");
            if (!std::filesystem::exists(file)) continue;
            std::set<std::string>& texts = tables.languages[language];
            for (const auto& row : rows(file)) {
                if (row.size() < 4) continue;
                if (isName(row[2])) tables.keys.insert(row[2]);
                texts.insert(row[3]);
            }
        }
        // The tables' own names of things: every word of a table that is not one of the screens' texts.
        for (const auto& entry : std::filesystem::directory_iterator(sample / "tables")) {
            const std::string stem = entry.path().stem().string();
            if (stem == "ITEM_TEXT" || stem == "SKILL_NAME") continue;
            for (const auto& row : rows(entry.path()))
                for (const std::string& cell : row)
                    if (isName(cell)) tables.internalNames.insert(cell);
        }
        for (const auto& entry : std::filesystem::directory_iterator(sample / "levels"))
            tables.internalNames.insert(entry.path().stem().string());
        return tables;
    }
};

/// The words of a text, split where a letter, digit or underscore ends.
std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            word += c;
        } else if (!word.empty()) {
            words.push_back(std::exchange(word, {}));
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

class TextsOfTheLanguage final : public PlayRule {
public:
    /// Shorter texts (a number, "OK", a mark) are shared by the languages.
    static constexpr std::size_t kShortest = 4;

    std::string check(const RuleSight& sight) override {
        if (!GameOption::exists()) return "";
        const Tables& tables = Tables::sample();
        const int language = GameOption::GetInstance()->getLanguage();
        const auto own = tables.languages.find(language);
        for (const ShownElement& element : sight.shown()) {
            // The developer's hidden level select names the levels by their files, as it must to reach them.
            if (element.screen == MENU_CHEAT) continue;
            std::vector<std::string> texts;
            std::string rest = element.text;
            for (std::size_t cut; (cut = rest.find(" | ")) != std::string::npos; rest = rest.substr(cut + 3))
                texts.push_back(rest.substr(0, cut));
            texts.push_back(rest);
            for (const std::string& shown : texts) {
                if (shown.empty()) continue;
                const std::string where = " on screen " + std::to_string(element.screen) + " (" + element.path + ")";
                if (tables.keys.count(shown) || tables.internalNames.count(shown))
                    return "\"" + shown + "\"" + where + " is a name inside the data, not a text";
                for (const std::string& word : wordsOf(shown)) {
                    const bool coined = word.find('_') != std::string::npos ||
                                        std::any_of(word.begin(), word.end(),
                                                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
                    if (coined && tables.internalNames.count(word))
                        return "\"" + shown + "\"" + where + " holds \"" + word + "\", a name inside the data";
                }
                if (shown.size() < kShortest) continue;
                if (own != tables.languages.end() && own->second.count(shown)) continue;
                for (const auto& [other, texts] : tables.languages) {
                    if (other == language || !texts.count(shown)) continue;
                    return "\"" + shown + "\"" + where + " is a text of language " + std::to_string(other) +
                           ", while the game speaks language " + std::to_string(language);
                }
            }
        }
        return "";
    }
};

// ---------------------------------------------------------------------------------------------------------------
// The texts asked for.

/// The title's texts that the sample's title movie is given and never shows: the labels of pages it does not have,
/// the help's pages past the first and the about page, which it leaves out.
bool unshownByTheTitle(std::int64_t id) {
    constexpr std::int64_t kFirstHelpTitle = 2231, kFirstHelpText = 2257, kHelpPages = 13;
    const bool help =
        id >= kFirstHelpTitle && id < kFirstHelpText + kHelpPages && id != kFirstHelpTitle && id != kFirstHelpText;
    return help || id == 2229 || id == 2230 || id == 2376 || (id >= 2404 && id <= 2450);
}

/// Every text that the game asks its table for is in the table of the language: none is shown empty, or as the
/// tables' placeholder, for a row that the table leaves out.
class TextsAskedForAreWritten final : public PlayRule {
public:
    std::string check(const RuleSight&) override {
        std::string ids;
        for (const std::int64_t id : CTextManager::GetInstance()->takeUnwritten())
            if (!unshownByTheTitle(id)) ids += " " + std::to_string(id);
        if (ids.empty()) return "";
        const int language = GameOption::exists() ? GameOption::GetInstance()->getLanguage() : 0;
        return "the texts" + ids + " are asked for and missing from the table of language " + std::to_string(language);
    }
};

template <class Rule>
std::unique_ptr<PlayRule> make() {
    return std::make_unique<Rule>();
}

const PlayRuleRow kRows[] = {
    {"the leader stands inside the view", make<LeaderInView>},
    {"the camera keeps clear of the leader's body", make<CameraClearOfLeader>},
    {"no wall stands between the camera and the leader", make<NoWallBeforeLeader>},
    {"the view turns only when a finger off the controls drags it", make<CameraTurnsByDragOnly>},
    {"the battle's camera keeps clear of the combatants", make<BattleCameraClearOfCombatants>},
    {"the leader's feet stand on walkable ground", make<LeaderOnGround>},
    {"the leader stands inside nothing solid", make<LeaderInsideNothingSolid>},
    {"the map's marker lies on the map", make<MarkerOnTheMap>},
    {"the party's cards hold party members", make<CardsHoldPartyMembers>},
    {"a damage number stands by the combatant whose hit points changed", make<DamageNumberByItsCombatant>},
    {"a button drawn enabled acts when tapped", make<ButtonsAct>},
    {"a text drawn comes from the current language's tables", make<TextsOfTheLanguage>},
    {"a text asked for is in the language's table", make<TextsAskedForAreWritten>},
    {"a popup takes every touch and key until one of its buttons answers it", make<PopupTakesEverything>},
    {"one key acts once", make<OneKeyActsOnce>},
    {"a paused battle stops", make<PausedBattleStops>},
    {"the game over's yes loads the last save when there is one", make<GameOverYesLoadsTheSave>},
};

}  // namespace

bool drawnBox(const kelvor::scene::ISceneNode& node, kelvor::core::aabbox3df& box) {
    bool found = false;
    const auto add = [&](const kelvor::scene::ISceneNode& part, auto& self, int depth) -> void {
        // Deeper than any model of the game nests its parts.
        constexpr int kDeepest = 32;
        if (!part.isVisible() || depth > kDeepest) return;
        if (!part.getBoundingBox().isEmpty()) {
            const kelvor::core::aabbox3df& drawn = part.getTransformedBoundingBox();
            if (found) {
                box.addInternalBox(drawn);
            } else {
                box = drawn;
                found = true;
            }
        }
        for (const kelvor::scene::ISceneNode* child : part.getChildren()) self(*child, self, depth + 1);
    };
    add(node, add, 0);
    return found;
}

std::span<const PlayRuleRow> playRuleRows() {
    return kRows;
}

PlayRules::PlayRules(RunningGame& game) : m_game(game) {
    for (const PlayRuleRow& row : kRows) m_rows.push_back({&row, row.make()});
}

PlayRules::~PlayRules() {
    for (const Row& row : m_rows)
        if (row.breaks > 1)
            ADD_FAILURE() << "the rule \"" << row.row->name << "\" broke on " << row.breaks
                          << " frames in all, first on " << row.first;
}

void PlayRules::given(const PlayInput& input) {
    m_inputs.push_back(input);
}

void PlayRules::afterFrame(long long frame) {
    // A frame after the game has ended (its quit answered, its application gone) shows nothing a rule could judge,
    // and the services that the rules read are the running application's.
    if (!ApplicationServices::running()) {
        m_inputs.clear();
        return;
    }
    const RuleSight sight{m_game, frame, m_inputs};
    for (Row& row : m_rows) {
        const std::string seen = row.rule->check(sight);
        if (seen.empty()) continue;
        if (row.breaks++ > 0) continue;
        const std::string line = "frame " + std::to_string(frame) + ": " + row.row->name + ": " + seen;
        m_breaks.push_back(line);
        row.first = line;
        ADD_FAILURE() << line;
    }
    m_inputs.clear();
}

}  // namespace support
