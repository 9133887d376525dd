#include "game/camera/CBoundCamera.h"
#include "game/characters/CCharacter.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/ApplicationPorts.h"
#include "game/data/HostWords.h"
#include "game/data/Ports.h"
#include "game/flow/ApplicationSteps.h"
#include "game/flow/FieldScreens.h"
#include "game/flow/GameFlow.h"
#include "game/flow/Walking.h"
#include "game/menus/GameOption.h"
#include "game/menus/MenuMgr.h"
#include "game/race/CZedireRaceManager.h"
#include "game/sound/KiruSoundManager.h"
#include "kelvor/core/SEvent.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "kelvor/scene/ISceneNode.h"
#include "kelvor/scene/collision/ISceneCollisionManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

// The player's fingers in the field: the drag that turns the camera, the tap on a person to talk, the joystick that
// walks the leader, and the two pause switches.

namespace {

using kelvor::core::vector3df;

/// The controls take the lower half of the screen, a quarter of its width each, at the two ends.
constexpr float kControlWidth = 0.25f;
constexpr float kControlTop = 0.5f;
/// The joystick option that puts the joystick on the right.
constexpr int kJoystickOnTheRight = 1;

/// The joystick's dead zone on each axis.
constexpr float kDeadZone = 0.3f;

/// Pixels of drag per radian of turn, and the pitch limits of one turn.
constexpr float kPixelsPerRadian = 100;
constexpr float kPitchStep = 0.2f;
constexpr float kGentlePitch = 0.1f;
constexpr float kLevelView = -0.1f;
constexpr float kSteepView = -0.5f;
constexpr float kLowView = -0.4f;

bool inside(float value, float low, float high) {
    return value > low && value < high;
}

/// Whether the point lies in the quarter at the right end (or the left) of the lower half.
bool inCorner(int x, int y, bool right) {
    const IDrawingSize& app = ports::get<IDrawingSize>();
    const float longer = static_cast<float>(std::max(app.getWidth(), app.getHeight()));
    const float shorter = static_cast<float>(std::min(app.getWidth(), app.getHeight()));
    if (longer <= 0 || shorter <= 0) return false;
    const float u = static_cast<float>(x) / longer;
    const float v = static_cast<float>(y) / shorter;
    const bool across = right ? inside(u, 1 - kControlWidth, 1) : inside(u, 0, kControlWidth);
    return across && inside(v, kControlTop, 1);
}

bool joystickOnTheRight() {
    return GameOption::GetInstance()->getCustomizeJoystic() == kJoystickOnTheRight;
}

/// The tap's ray meets the talk target's body, from its feet up.
bool tapsTalkTarget(const CCharacter& target, int x, int y) {
    const kelvor::scene::CSceneManager* scene = ports::get<IEngine>().getSceneMgr();
    const kelvor::scene::ISceneNode* node = target.GetMeshNode();
    if (!scene || !node || !scene->getSceneCollisionManager() || !scene->getActiveCamera()) return false;
    const kelvor::core::line3df ray =
        scene->getSceneCollisionManager()->getRayFromScreenCoordinates({x, y}, scene->getActiveCamera());
    kelvor::core::aabbox3df box = node->getBoundingBox();
    box.minEdge += node->getPosition();
    box.maxEdge += node->getPosition();
    box.minEdge.z = target.CMovement::m_position.z;
    return box.intersectsWithSegment(ray);
}

}  // namespace

bool GameFlow::FieldControls::IsInJoystickArea(int x, int y) const {
    return inCorner(x, y, joystickOnTheRight());
}

bool GameFlow::FieldControls::ForgetFocus(const IGameBase& object) {
    if (m_focus.talkTarget == &object) m_focus.talkTarget = nullptr;
    if (m_focus.object != &object) return false;
    m_focus.object = nullptr;
    return true;
}

bool GameFlow::IsInHandButtonArea(int x, int y) const {
    return focus().object && inCorner(x, y, !joystickOnTheRight());
}

void GameFlow::onEvent(const kelvor::SEvent& event) {
    if (event.kind != kelvor::EEK_MOUSE) return;
    const kelvor::SEvent::SMouseInput& touch = event.mouse;
    const MenuMgr* menus = ports::get<IApplicationMenus>().getMenuMgr();
    const int onControl = menus ? menus->getJoystickEventID() : flow::CameraDrag::kNoTouch;
    const bool pressed = touch.mouseEventKind == kelvor::EMEK_LEFT_PRESSED;
    flow::CameraDrag& drag = m_input.drag;
    // A lift that nothing saw (it came while the host restored the OpenGL context) still ends the drag it held.
    if (touch.mouseEventKind == kelvor::EMEK_LEFT_CANCELLED) {
        if (touch.touchId == drag.touchId) {
            drag.touchId = flow::CameraDrag::kNoTouch;
            drag.dragging = false;
        }
        return;
    }
    // The finger that drags the view put down again, its lift lost on its way to the game: the drag it held is over.
    // The press starts afresh, on the stick or not, rather than turning the view by the way from the old place to the
    // new.
    if (pressed && touch.touchId == drag.touchId) {
        drag.touchId = flow::CameraDrag::kNoTouch;
        drag.dragging = false;
    }

    if (touch.touchId == onControl) return;

    const bool released = touch.mouseEventKind == kelvor::EMEK_LEFT_RELEASED;
    const bool inControl = IsInHandButtonArea(touch.x, touch.y) || m_fieldControls.IsInJoystickArea(touch.x, touch.y);
    // A finger put down on a screen's button (the pause button, a conversation's Next) is the button's: it starts no
    // drag of the view, nor takes one over, however it slides off the button afterwards.
    const bool onScreen = pressed && menus && menus->touchTakenByScreen();

    if (pressed && drag.touchId == flow::CameraDrag::kNoTouch && !pause().byUser) {
        if (!flow::screens::tutorialRunning() && !inControl && !onScreen) {
            drag.touchId = touch.touchId;
            drag.dragging = true;
            m_input.nCursorX = touch.x;
            m_input.nCursorY = touch.y;
        }
        if (focus().talkTarget && !dialog().shown && flow::screens::joystickShown() &&
            tapsTalkTarget(*focus().talkTarget, touch.x, touch.y))
            onQzMenuEvent(_QzMenuEvent{MenuEventId::Talk, 0, 0});
    }

    if (touch.touchId != drag.touchId) {
        if (onControl == drag.touchId) return;
        if (released && !inControl) {
            drag.touchId = flow::CameraDrag::kNoTouch;
            drag.dragging = false;
        } else if (pressed && !inControl && !onScreen) {
            // The new finger takes the drag over from where it is, so the camera does not jump between the two.
            drag.touchId = touch.touchId;
            m_input.nCursorX = touch.x;
            m_input.nCursorY = touch.y;
        }
        return;
    }

    if (released) {
        drag.touchId = flow::CameraDrag::kNoTouch;
        drag.dragging = false;
    }
    if (std::exchange(drag.resumes, false)) {
        m_input.nCursorX = touch.x;
        m_input.nCursorY = touch.y;
    }
    drag.deltaX = touch.x - m_input.nCursorX;
    drag.deltaY = touch.y - m_input.nCursorY;
    m_input.nCursorX = touch.x;
    m_input.nCursorY = touch.y;
}

void GameFlow::Update_CharControl() {
    if (m_machine.current != GAME_FIELD_SCENE || !ports::get<IApplicationMenus>().getMenuMgr()) return;
    const float jx = flow::screens::joystickX();
    const float jy = flow::screens::joystickY();
    if (std::fabs(jx) <= kDeadZone && std::fabs(jy) <= kDeadZone) return;
    // The field waits for a popup's answer, whatever the stick was held at as it came: the leader comes to rest
    // under it, and a thumb still on the stick once it is answered walks him on.
    if (flow::screens::popupAwaitsAnswer()) return;
    CPlayer* leader = getLeader();
    if (!leader || !m_cameras.current) return;
    const vector3df front = flow::walking::flattened(m_cameras.current->GetFrontVec());
    const vector3df right = flow::walking::flattened(m_cameras.current->GetRightVec());
    vector3df push = (front * -jy + right * jx).normalize();
    push *= flow::walking::step(leader->m_contactNormal);
    leader->SetPosAdd(push);
}

void GameFlow::Update_CameraControl() {
    if (!m_cameras.current) return;
    flow::CameraDrag& drag = m_input.drag;
    if (!flow::screens::joystickShown()) {
        drag = {};
        return;
    }
    // Under a popup that waits for its answer the view stays where it was: the finger that drags it is the popup's
    // (its moves never come here), and once the popup is answered it turns the view on from where it is then, not
    // by all the way it went meanwhile.
    if (drag.dragging && flow::screens::popupAwaitsAnswer()) {
        drag.resumes = true;
        drag.deltaX = 0;
        drag.deltaY = 0;
        return;
    }
    if (m_machine.current == GAME_FIELD_SCENE && drag.dragging && (drag.deltaX != 0 || drag.deltaY != 0) &&
        m_cameraSet.follow) {
        const float yaw = static_cast<float>(drag.deltaX) / kPixelsPerRadian;
        float pitch = std::clamp(static_cast<float>(drag.deltaY) / kPixelsPerRadian, -kPitchStep, kPitchStep);
        const float fz = m_cameraSet.follow->GetFrontVec().z;
        // The camera neither turns over the top nor dives under the ground.
        if (fz > 0 && pitch < 0)
            pitch = 0;
        else if (fz > kLevelView && pitch < -kGentlePitch)
            pitch = -kGentlePitch;
        else if (fz < kSteepView && pitch > 0)
            pitch = 0;
        else if (fz < kLowView && pitch > kGentlePitch)
            pitch = kGentlePitch;
        m_cameraSet.follow->AddDirectionValue(yaw, pitch);
    }
    drag.deltaX = 0;
    drag.deltaY = 0;
}

void GameFlow::SetPauseBySystem(bool on) {
    m_scene.mutablePause().bySystem = on;
    KiruSoundManager* sound = KiruSoundManager::instance();
    if (!sound) return;
    if (on)
        sound->PauseAllSounds();
    else
        sound->ResumeAllSounds();
}

void GameFlow::Scene::SetPauseByButton(bool on, bool allSounds) {
    m_pause.byUser = on;
    KiruSoundManager* sound = KiruSoundManager::instance();
    if (!sound) return;
    if (on) {
        if (allSounds) sound->PauseAllSounds();
        sound->PauseAmbient();
    } else {
        sound->ResumeAllSounds();
        sound->ResumeAmbient();
    }
}

namespace {

/// Off flat ground the mount runs slower.
constexpr float kRaceSlopeFactor = 0.7f;
/// How far a tilt turns the mount aside.
constexpr float kRaceTiltFactor = 0.1f;
constexpr float kMillisecondsPerSecond = 1000;

}  // namespace

void flow::moveLeaderByKeys() {
    GameState* game = GameState::GetInstanceIfAny();
    if (!game || !game->cameras().current) return;
    CPlayer* leader = partyLeader();
    if (!leader) return;
    const kelvor::core::vector3df front = flow::walking::flattened(game->cameras().current->GetFrontVec());
    const kelvor::core::vector3df right = flow::walking::flattened(game->cameras().current->GetRightVec());
    const bool flatGround = flow::walking::onFlatGround(leader->m_contactNormal);

    if (game->getState() == GAME_FIELD_SCENE) {
        const flow::DirectionKeys& keys = game->input().keys;
        kelvor::core::vector3df push;
        if (keys.forward)
            push += front;
        else if (keys.back)
            push -= front;
        if (keys.left)
            push -= right;
        else if (keys.right)
            push += right;
        if (!keys.forward && !keys.back && !keys.left && !keys.right) return;
        // Keys held as a popup comes walk no more than the stick does under it.
        if (flow::screens::popupAwaitsAnswer()) return;
        push.normalize();
        leader->SetPosAdd(push * flow::walking::step(leader->m_contactNormal));
        return;
    }

    const CZedireRaceManager& races = *CZedireRaceManager::GetInstance();
    if (game->getState() != GAME_RACE || races.race.curState != RACE_RACING || races.IsPaused()) return;
    GameFlow* running = GameFlow::running();
    if (!running) return;
    running->setRaceTilt(hostWords().tilt);
    const flow::Race& race = running->race();
    kelvor::core::vector3df ahead =
        front * (static_cast<float>(ports::get<IFrameClock>().getFrameTime()) / kMillisecondsPerSecond * race.speed) +
        right * (race.tilt * kRaceTiltFactor);
    ahead.normalize();
    leader->SetSpeed(race.speed, race.speed);
    leader->SetPosAdd(ahead * (flatGround ? race.speed : race.speed * kRaceSlopeFactor));
}
