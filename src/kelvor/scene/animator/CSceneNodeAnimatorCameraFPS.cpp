/*
 * Turns pointer and key input into first-person camera movement. onEvent only records the latest
 * pointer position and which actions are held; animateNode uses that state once per update. There
 * turn adjusts the angles, a look vector is rebuilt from them, the held actions shift the
 * position, and the target is placed ahead of the new position. With a cursor control the pointer
 * is put back to the middle after each turn, so both functions share m_cursorPosition and
 * m_centreCursor.
 */
#include "kelvor/scene/animator/CSceneNodeAnimatorCameraFPS.h"

#include "kelvor/core/ICursorControl.h"
#include "kelvor/core/SEvent.h"
#include "kelvor/core/math/CMatrix4.h"
#include "kelvor/scene/ICameraSceneNode.h"

#include <iterator>

namespace kelvor::scene {

namespace {

constexpr float MsPerSecond = 1000;
constexpr float ReferenceWidth = 640;
constexpr float ReferenceHeight = 480;
// These map event pixels to the 0 to 1 range a cursor control reports, with 0.5 as the middle: x =
// 480 gives (480 - 320) / 640 + 0.5 = 0.75.
constexpr std::int32_t ReferenceCentreX = 320;
constexpr std::int32_t ReferenceCentreY = 240;
constexpr float DegreesToRadians = 0.017453292f;
constexpr float LookDistance = 100;
constexpr SKeyMap DefaultKeys[] = {
    {CSceneNodeAnimatorCameraFPS::MoveForward, EKC_UP},
    {CSceneNodeAnimatorCameraFPS::MoveBackward, EKC_DOWN},
    {CSceneNodeAnimatorCameraFPS::StrafeLeft, EKC_LEFT},
    {CSceneNodeAnimatorCameraFPS::StrafeRight, EKC_RIGHT},
    {CSceneNodeAnimatorCameraFPS::Jump, 'J'},
};

core::vector2df toVector(const core::position2df& position) {
    return {position.x, position.y};
}

}  // namespace

CSceneNodeAnimatorCameraFPS::CSceneNodeAnimatorCameraFPS(gui::ICursorControl* cursorControl, float rotateSpeed,
                                                         float moveSpeed, float jumpSpeed, const SKeyMap* keyMap,
                                                         std::uint32_t keyMapSize, bool noVerticalMovement)
    : m_cursorControl(cursorControl),
      m_moveSpeed(moveSpeed / MsPerSecond),
      m_rotateSpeed(rotateSpeed),
      m_jumpSpeed(jumpSpeed),
      m_noVerticalMovement(noVerticalMovement) {
    // The reference taken here is given back in the destructor; a null control is allowed and
    // selects the event-driven pointer.
    if (m_cursorControl) m_cursorControl->grab();
    if (keyMap && keyMapSize) {
        m_givenKeyMap.assign(keyMap, keyMap + keyMapSize);
        setKeyMap(keyMap, keyMapSize);
    } else {
        setKeyMap(DefaultKeys, static_cast<std::uint32_t>(std::size(DefaultKeys)));
    }
}

CSceneNodeAnimatorCameraFPS::~CSceneNodeAnimatorCameraFPS() {
    if (m_cursorControl) m_cursorControl->drop();
}

// A null map leaves no bindings at all; the defaults come only from the constructor. Out-of-range
// actions must be dropped because onEvent uses the action as an index into m_keysDown.
void CSceneNodeAnimatorCameraFPS::setKeyMap(const SKeyMap* map, std::uint32_t count) {
    m_keyMap.clear();
    for (std::uint32_t i = 0; map && i < count; ++i)
        if (map[i].Action >= 0 && map[i].Action < ActionCount) m_keyMap.push_back({map[i].Action, map[i].KeyCode});
}

bool CSceneNodeAnimatorCameraFPS::onEvent(const SEvent& event) {
    if (event.kind == EEK_MOUSE) {
        if (event.mouse.mouseEventKind != EMEK_MOVED) return false;
        if (m_cursorControl) {
            m_cursorPosition = toVector(m_cursorControl->getRelativePosition());
        } else {
            m_cursorPosition = {static_cast<float>(event.mouse.x - ReferenceCentreX) / ReferenceWidth + 0.5f,
                                static_cast<float>(event.mouse.y - ReferenceCentreY) / ReferenceHeight + 0.5f};
        }
        return true;
    }
    if (event.kind == EEK_KEY) {
        // The first entry with the key code wins, so a key drives one action. Two keys may share
        // an action, but they also share its flag: releasing either one clears it.
        for (const SCamKeyMap& entry : m_keyMap) {
            if (entry.keyCode != static_cast<std::int32_t>(event.key.keyCode)) continue;
            m_keysDown[static_cast<std::size_t>(entry.action)] = event.key.pressedDown;
            return true;
        }
    }
    return false;
}

// Tilt one way runs from 0 up to the maximum, the other way from 360 down to 360 - maximum; the
// band between is forbidden. With a maximum of 88, 100 becomes 88, 200 becomes 272 and 350 is
// kept.
float CSceneNodeAnimatorCameraFPS::clampPitch(float pitch, float maximum) {
    if (pitch > maximum * 2 && pitch < 360 - maximum) return 360 - maximum;
    if (pitch > maximum && pitch < 360 - maximum) return maximum;
    return pitch;
}

void CSceneNodeAnimatorCameraFPS::turn(core::vector3df& rotation) {
    const auto apply = [&] {
        // The offset from the middle times the speed is the turn in degrees: at speed 100, a
        // pointer at x = 0.6 changes the yaw by -10.
        rotation.y += (0.5f - m_cursorPosition.x) * m_rotateSpeed;
        rotation.x -= (0.5f - m_cursorPosition.y) * m_rotateSpeed;
        rotation.x = clampPitch(rotation.x, m_maxVerticalAngle);
    };
    if (m_cursorControl) {
        if (m_cursorPosition == m_centreCursor) return;
        apply();
        m_cursorControl->setPosition(0.5f, 0.5f);
        // The position is read back rather than assumed to be 0.5, so a control that reports a
        // slightly different middle does not look like fresh movement on the next update.
        m_centreCursor = m_cursorPosition = toVector(m_cursorControl->getRelativePosition());
    } else {
        // Without a cursor to put back, the pointer's offset from the centre acts as a stick held over.
        apply();
        m_centreCursor = m_cursorPosition;
    }
}

void CSceneNodeAnimatorCameraFPS::animateNode(ISceneNode* node, std::uint32_t timeMs) {
    if (!node || node->getType() != E_SCENE_NODE_TYPE::Camera) return;
    auto* camera = static_cast<ICameraSceneNode*>(node);

    // Starting both the clock and the pointer from current values keeps the time before the first
    // update from becoming one huge step.
    if (m_firstUpdate) {
        if (m_cursorControl) m_centreCursor = m_cursorPosition = toVector(m_cursorControl->getRelativePosition());
        m_lastAnimationTime = timeMs;
        m_firstUpdate = false;
    }
    const auto step = static_cast<float>(timeMs - m_lastAnimationTime);
    m_lastAnimationTime = timeMs;

    core::vector3df position = camera->getPosition();
    // The angles are not stored between updates but taken from the current view, so a target set
    // elsewhere is picked up.
    core::vector3df rotation = (camera->getTarget() - camera->getAbsolutePosition()).getHorizontalAngle();
    turn(rotation);

    core::matrix4 turning;
    turning.setRotationRadians({rotation.x * DegreesToRadians, rotation.y * DegreesToRadians, 0});
    // This is an offset from the camera, not yet a point in the world; the position is added at
    // the end.
    core::vector3df target = turning.transformPoint({0, 0, LookDistance});

    core::vector3df moveDirection = target;
    if (m_noVerticalMovement) {
        core::matrix4 level;
        // Using the yaw alone keeps forward movement level and at full speed even when the camera
        // looks steeply up or down.
        level.setRotationRadians({0, rotation.y * DegreesToRadians, 0});
        moveDirection = level.transformPoint({0, 0, LookDistance});
    }
    moveDirection.normalize();

    const auto along = [&](const core::vector3df& direction, float speed) {
        // For a unit direction the distance is speed times milliseconds: the default 500 per
        // second is stored as 0.5, so 16 ms moves 8 units.
        return core::vector3df(speed * (step * direction.x), speed * (step * direction.y),
                               speed * (step * direction.z));
    };
    if (m_keysDown[MoveForward]) position += along(moveDirection, m_moveSpeed);
    if (m_keysDown[MoveBackward]) position -= along(moveDirection, m_moveSpeed);

    core::vector3df strafe = camera->getUpVector().crossProduct(target);
    // Flattening has to come before normalizing, or a tilted up vector would make strafing slower.
    if (m_noVerticalMovement) strafe.y = 0;
    strafe.normalize();
    if (m_keysDown[StrafeLeft]) position += along(strafe, m_moveSpeed);
    if (m_keysDown[StrafeRight]) position -= along(strafe, m_moveSpeed);

    if (m_keysDown[Jump]) position += along(camera->getUpVector(), m_jumpSpeed);

    camera->setPosition(position);
    // The target moves along with the position, so walking and strafing do not turn the view.
    camera->setTarget(target + position);
}

boost::intrusive_ptr<ISceneNodeAnimator> CSceneNodeAnimatorCameraFPS::createClone() const {
    // The constructor divides the move speed by 1000 again, so it is scaled back first. An empty
    // stored map makes the copy choose the default keys, just as the original did.
    return makeRef<CSceneNodeAnimatorCameraFPS>(m_cursorControl, m_rotateSpeed, m_moveSpeed * MsPerSecond, m_jumpSpeed,
                                                m_givenKeyMap.data(), static_cast<std::uint32_t>(m_givenKeyMap.size()),
                                                m_noVerticalMovement);
}

}  // namespace kelvor::scene
