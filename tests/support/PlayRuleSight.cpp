#include "support/PlayRuleSight.h"

#include "game/camera/CBoundCamera.h"
#include "game/data/ApplicationServices.h"
#include "game/data/GameState.h"
#include "game/physics/CPhysicalWorld.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "platform/Numbers.h"

namespace support::rules {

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

const ShownElement* shownAt(const RuleSight& sight, int screen, const std::string& path) {
    for (const ShownElement& element : sight.shown())
        if (element.screen == screen && element.path == path) return &element;
    return nullptr;
}

bool drawnAt(const ShownElement& element, int x, int y) {
    return x >= element.left && x < element.right && y >= element.top && y < element.bottom;
}

const ShownElement* buttonAt(const std::vector<ShownElement>& shown, int x, int y) {
    const ShownElement* found = nullptr;
    for (const ShownElement& element : shown)
        if (element.button && drawnAt(element, x, y)) found = &element;
    return found;
}

}  // namespace support::rules
