#include "support/FieldHands.h"

#include "game/app/Application.h"
#include "game/camera/CCustomCamera.h"
#include "game/characters/CPlayer.h"
#include "game/data/GameState.h"
#include "game/menus/GameOption.h"
#include "game/menus/IMenuBase.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_Joystick.h"
#include "game/physics/CPhysicsObject.h"
#include "game/world/CBaseObjectIndex.h"
#include "qbswf/timeline/character.h"

namespace support {
namespace {

using kelvor::core::vector3df;

constexpr int kStickPointer = 0;
/// The stick's centre, as shares of the screen, and how far from it a finger pushes (inside its radius).
constexpr double kStickX = 0.14791666;
constexpr double kStickY = 0.775;
constexpr float kStickReach = 60;
/// A leader looks at a point when it lies within about 25 degrees of where he faces.
constexpr float kFacingCos = 0.9f;

/// Whether a screen shows the character: the screen is on, and neither the character nor any of its parents is
/// hidden.
bool shows(int screen, const char* path) {
    IMenuBase* menu = menus().isEnabled(screen) ? menus().getScreen(screen) : nullptr;
    qbswf::character* target = menu ? menu->Find(path) : nullptr;
    for (qbswf::character* at = target; at; at = at->get_parent())
        if (!at->get_visible()) return false;
    return target != nullptr;
}

}  // namespace

std::string FieldHands::startNewGame() {
    if (!game.stepUntilState(GAME_SPLASH)) return "the splash";
    if (!game.toTitle()) return "the title";
    if (!tap(MENU_MAIN_MENU, "btn_new")) return "the title's new game";
    if (!enterLevel("city1")) return "the town";
    bool inScene = false;
    const bool watched = talkThrough([&] {
        inScene = inScene || state().getState() == GAME_CINEMATIC;
        return inScene && state().getState() == GAME_FIELD_SCENE;
    });
    return watched ? "" : "the opening scene";
}

bool FieldHands::enterLevel(const std::string& name) {
    if (!game.stepUntil([&] { return state().level().name == name && state().loading().step == 10; }, 900))
        return false;
    for (int frame = 0; frame < 60 && !game.tapCharacter(MENU_LOADING, "btn_go"); ++frame) game.frame();
    return game.stepUntil([] { return state().level().ready && state().getState() >= GAME_FIELD_SCENE; }, 120);
}

bool FieldHands::steer(const std::function<vector3df()>& goal, const std::function<bool()>& arrived, int limit) {
    if (!game.stepUntil([] { return menus().Get_Joystic()->isShown(); }, 120)) return false;
    // A player whose options put the stick on the right finds it mirrored there.
    const double across = GameOption::GetInstance()->getCustomizeJoystic() != 0 ? 1 - kStickX : kStickX;
    const int cx = static_cast<int>(Application::running()->getWidth() * across);
    const int cy = static_cast<int>(Application::running()->getHeight() * kStickY);
    game.press(cx, cy, kStickPointer);
    game.frame();
    bool done = false;
    for (int frame = 0; frame < limit && !done; ++frame) {
        done = arrived();
        const CPlayer* leader = state().getLeader();
        const CCustomCamera* camera = state().cameras().current;
        if (done || !leader || !camera || state().getState() != GAME_FIELD_SCENE) break;
        // The way in the camera's terms: right is the stick's x, ahead its upward y.
        vector3df towards = goal() - leader->CMovement::GetPos();
        vector3df front = camera->GetFrontVec();
        vector3df right = camera->GetRightVec();
        towards.z = front.z = right.z = 0;
        towards.normalize();
        front.normalize();
        right.normalize();
        game.move(cx + static_cast<int>(towards.dotProduct(right) * kStickReach),
                  cy - static_cast<int>(towards.dotProduct(front) * kStickReach), kStickPointer);
        game.frame();
    }
    game.release(cx, cy, kStickPointer);
    game.frame();
    return done || arrived();
}

bool FieldHands::walkTo(const vector3df& point, float near, int limit) {
    return steer([&] { return point; },
                 [&] {
                     vector3df d = point - state().getLeader()->CMovement::GetPos();
                     d.z = 0;
                     return d.getLength() < near;
                 },
                 limit);
}

bool FieldHands::walkInto(const char* portal) {
    const vector3df at = positionOf(portal);
    return steer([&] { return at; },
                 [] { return state().getState() == GAME_LEVEL_LEAVING || state().getState() == GAME_LEVEL_LOADING; });
}

void FieldHands::face(const vector3df& point) {
    const vector3df at = state().getLeader()->CMovement::GetPos();
    vector3df step = point - at;
    step.z = 0;
    step.normalize();
    walkTo(at + step * 50, 10, 20);
    // A leader who was still running when the push began may have passed its end and turned back; a second push,
    // let go as soon as he looks at the point, turns him round again.
    const auto facing = [&] {
        const CPlayer* leader = state().getLeader();
        if (!leader) return true;
        vector3df towards = point - leader->CMovement::GetPos();
        vector3df dir = leader->CMovement::GetDir();
        towards.z = dir.z = 0;
        return towards.normalize().dotProduct(dir.normalize()) > kFacingCos;
    };
    if (!facing()) steer([&] { return point; }, facing, 20);
}

bool FieldHands::tap(int screen, const char* path, int limit) {
    for (int frame = 0; frame < limit; ++frame) {
        if (shows(screen, path) && game.tapCharacter(screen, path)) return true;
        game.frame();
    }
    return false;
}

bool FieldHands::pressHand(int wanted) {
    const auto offered = [&] {
        const IMenuBase* hud = menus().getScreen(MENU_GET_ITEM);
        return hud && hud->getState() == wanted;
    };
    return game.stepUntil(offered, 120) && tap(MENU_GET_ITEM, "btn_action");
}

bool FieldHands::talkThrough(const std::function<bool()>& done, int limit) {
    for (int frame = 0; frame < limit; ++frame) {
        if (done()) return true;
        if (state().dialog().shown && game.tapCharacter(MENU_DIALOG, "box.btn_page")) continue;
        game.frame();
    }
    return done();
}

bool FieldHands::settle() {
    // A conversation puts its box down for a frame or two between its lines.
    constexpr int kQuietFrames = 30;
    int quiet = 0;
    return talkThrough([&] {
        // What a talk paid is told once it ends, and read as a player reads it.
        if (noticeShown() && game.tapCharacter(MENU_GET_ITEM, "info.btn_ok")) {
            quiet = 0;
            return false;
        }
        quiet = state().getState() == GAME_FIELD_SCENE && !state().dialog().shown ? quiet + 1 : 0;
        return quiet >= kQuietFrames;
    });
}

bool FieldHands::noticeShown() {
    MenuMgr* menus = MenuMgr::getInstance();
    IMenuBase* hud = menus && menus->isEnabled(MENU_GET_ITEM) ? menus->getScreen(MENU_GET_ITEM) : nullptr;
    const qbswf::character* info = hud ? hud->Find("info") : nullptr;
    return info && info->get_visible();
}

vector3df FieldHands::positionOf(const char* name) {
    auto* body = dynamic_cast<CPhysicsObject*>(CBaseObjectIndex::GetInstance()->FindByName(name));
    return body ? body->m_position : vector3df{};
}

}  // namespace support
