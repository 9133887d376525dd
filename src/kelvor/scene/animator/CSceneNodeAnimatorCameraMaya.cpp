/*
 * Orbits, pans and zooms a camera by pointer drags. onEvent records buttons and pointer position,
 * and animateNode passes them through zoom, pan and orbit before rebuilding the camera from a
 * target, two angles and a distance. Each drag notes its start on the first update that sees the
 * buttons held, shows a temporary result while they stay down, and commits it on the first update
 * after release. A press and release between two updates therefore has no effect.
 */
#include "kelvor/scene/animator/CSceneNodeAnimatorCameraMaya.h"

#include "kelvor/core/ICursorControl.h"
#include "kelvor/core/SEvent.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "kelvor/scene/SViewFrustum.h"

namespace kelvor::scene {

namespace {

constexpr float MinimumZoom = 0.1f;
constexpr std::uint32_t LastHandledMouseKind = 8;

core::vector2df toVector(const core::position2df& position) {
    return {position.x, position.y};
}

}  // namespace

CSceneNodeAnimatorCameraMaya::CSceneNodeAnimatorCameraMaya(gui::ICursorControl* cursorControl, float rotateSpeed,
                                                           float zoomSpeed, float translateSpeed)
    : m_cursorControl(cursorControl),
      m_zoomSpeed(zoomSpeed),
      m_rotateSpeed(rotateSpeed),
      m_translateSpeed(translateSpeed) {
    if (m_cursorControl) {
        m_cursorControl->grab();
        // Reading the pointer now gives a drag a real starting point even before the first move
        // event. Without a control m_pointer keeps its initial value, so drags measure no
        // distance.
        m_pointer = toVector(m_cursorControl->getRelativePosition());
    }
}

CSceneNodeAnimatorCameraMaya::~CSceneNodeAnimatorCameraMaya() {
    if (m_cursorControl) m_cursorControl->drop();
}

bool CSceneNodeAnimatorCameraMaya::onEvent(const SEvent& event) {
    if (event.kind != EEK_MOUSE) return false;
    switch (event.mouse.mouseEventKind) {
    case EMEK_LEFT_PRESSED: m_buttons[First] = true; return true;
    // The button enum is not in left, middle, right order: Second is index 2 and Third is index 1,
    // so use the names rather than numbers.
    case EMEK_RIGHT_PRESSED: m_buttons[Second] = true; return true;
    case EMEK_MIDDLE_PRESSED: m_buttons[Third] = true; return true;
    case EMEK_LEFT_RELEASED: m_buttons[First] = false; return true;
    case EMEK_RIGHT_RELEASED: m_buttons[Second] = false; return true;
    case EMEK_MIDDLE_RELEASED: m_buttons[Third] = false; return true;
    case EMEK_MOVED:
        if (m_cursorControl) m_pointer = toVector(m_cursorControl->getRelativePosition());
        return true;
    default: return event.mouse.mouseEventKind > LastHandledMouseKind;
    }
}

// animateNode does not call this; until someone does, the committed values start from the member
// defaults and change only through drags.
void CSceneNodeAnimatorCameraMaya::updateAnimationState() {
    core::vector3df offset = m_position - m_target;
    m_rotationX = static_cast<float>(core::vector2df(offset.x, offset.z).getAngle());
    // The turn in the XZ plane must be taken out before the tilt can be read from x and y, so the
    // two angles cannot be computed in the other order.
    offset.rotateXZBy(m_rotationX);
    m_rotationY = -static_cast<float>(core::vector2df(offset.x, offset.y).getAngle());
    m_currentZoom = m_position.getDistanceFrom(m_target);
}

void CSceneNodeAnimatorCameraMaya::zoom(SWorking& working) {
    const bool active = (m_buttons[First] && m_buttons[Second]) || m_buttons[Third];
    const float dragged = (m_zoomStart.x - m_pointer.x) * m_zoomSpeed;
    if (!active) {
        if (m_zooming) {
            const float previous = m_currentZoom;
            // Commits the drag once, after release. From 70 at speed 200, moving right by 0.1 adds
            // -20 and leaves 50; a result below zero is discarded and the distance before the drag
            // returns.
            m_currentZoom += dragged;
            working.zoom = m_currentZoom;
            if (working.zoom < 0) working.zoom = m_currentZoom = previous;
        }
        m_zooming = false;
    } else if (!m_zooming) {
        m_zoomStart = m_pointer;
        m_zooming = true;
        working.zoom = m_currentZoom;
    } else {
        // The whole drag is added to the committed distance on each update, not to the last shown
        // one, so the result does not depend on the update rate. The floor keeps the camera from
        // reaching or passing the target.
        working.zoom = std::max(m_currentZoom + dragged, MinimumZoom);
    }
}

void CSceneNodeAnimatorCameraMaya::pan(core::vector3df& translate, const ICameraSceneNode& camera) {
    const core::vector3df up = camera.getUpVector();
    // The sideways pan axis is perpendicular to both the up vector and the line of sight, so
    // panning follows the current view rather than the world axes.
    const core::vector3df horizontal = up.crossProduct(m_position - m_target).normalize();
    const SViewFrustum& frustum = *camera.getViewFrustum();
    const core::vector3df across = frustum.getFarCorner(SViewFrustum::BottomPlane, SViewFrustum::LeftPlane) -
                                   frustum.getFarCorner(SViewFrustum::BottomPlane, SViewFrustum::RightPlane);
    // Once the up vector no longer points upward, the line of sight is reversed, which reverses
    // the vertical pan axis too.
    const core::vector3df view = up.y > 0 ? m_position - m_target : m_target - m_position;
    const core::vector3df vertical = view.crossProduct(across).normalize();

    const auto dragged = [&] {
        const float dx = m_translateStart.x - m_pointer.x;
        const float dy = m_translateStart.y - m_pointer.y;
        return core::vector3df(m_translateSpeed * (dx * horizontal.x), m_translateSpeed * (dx * horizontal.y),
                               m_translateSpeed * (dx * horizontal.z)) +
               core::vector3df(m_translateSpeed * (dy * vertical.x), m_translateSpeed * (dy * vertical.y),
                               m_translateSpeed * (dy * vertical.z));
    };
    const bool zoomActive = (m_buttons[First] && m_buttons[Second]) || m_buttons[Third];
    // First and Second together mean zoom, so adding the first button during a pan ends and
    // commits the pan. orbit applies the same test to its own button.
    if (m_buttons[Second] && !zoomActive) {
        if (!m_translating) {
            m_translateStart = m_pointer;
            m_translating = true;
        } else {
            translate += dragged();
        }
    } else if (m_translating) {
        translate += dragged();
        // Storing the moved target is what makes the pan last; otherwise the view would jump back
        // on the next update.
        m_oldTarget = translate;
        m_translating = false;
    }
}

void CSceneNodeAnimatorCameraMaya::orbit(SWorking& working) {
    const bool zoomActive = (m_buttons[First] && m_buttons[Second]) || m_buttons[Third];
    if (m_buttons[First] && !zoomActive) {
        if (!m_rotating) {
            m_rotateStart = m_pointer;
            m_rotating = true;
            working.rotationX = m_rotationX;
            working.rotationY = m_rotationY;
        } else {
            // working begins as a copy of the committed angles, so this adds the full drag just
            // once. At speed -1500, moving right by 0.01 turns by 15 degrees.
            working.rotationX += (m_rotateStart.x - m_pointer.x) * m_rotateSpeed;
            working.rotationY += (m_rotateStart.y - m_pointer.y) * m_rotateSpeed;
        }
    } else if (m_rotating) {
        // The same offset goes into the committed angles, so the view stays where the drag last
        // showed it.
        m_rotationX += (m_rotateStart.x - m_pointer.x) * m_rotateSpeed;
        m_rotationY += (m_rotateStart.y - m_pointer.y) * m_rotateSpeed;
        working.rotationX = m_rotationX;
        working.rotationY = m_rotationY;
        m_rotating = false;
    }
}

void CSceneNodeAnimatorCameraMaya::animateNode(ISceneNode* node, std::uint32_t) {
    if (!node || node->getType() != E_SCENE_NODE_TYPE::Camera) return;
    auto* camera = static_cast<ICameraSceneNode*>(node);
    if (node != m_oldCamera) {
        // The target is adopted only when the camera changes. Later updates start from
        // m_oldTarget, so a target set elsewhere on the same camera is overwritten.
        m_oldTarget = camera->getTarget();
        m_oldCamera = node;
    }
    m_target = camera->getTarget();
    SWorking working{m_rotationX, m_rotationY, m_currentZoom};

    zoom(working);
    core::vector3df translate = m_oldTarget;
    pan(translate, *camera);
    orbit(working);

    m_target = translate;
    // The camera starts on the x axis at the zoom distance from the target, is tilted in the XY
    // plane and then turned in XZ. Tilting must come first, while the offset still lies in that
    // plane.
    m_position = {working.zoom + m_target.x, m_target.y, m_target.z};
    m_position.rotateXYBy(working.rotationY, m_target);
    m_position.rotateXZBy(working.rotationX, m_target);
    core::vector3df up(0, 1, 0);
    // The up vector follows the tilt instead of staying fixed, so it never lines up with the view
    // when the orbit passes over the top: at tilt 0 it is (0, 1, 0), at 90 it lies level.
    up.rotateXYBy(-working.rotationY);
    up.rotateXZBy(working.rotationX + 180);

    camera->setPosition(m_position);
    camera->setTarget(m_target);
    camera->setUpVector(up);
}

boost::intrusive_ptr<ISceneNodeAnimator> CSceneNodeAnimatorCameraMaya::createClone() const {
    // Only the control and the speeds carry over; the copy starts with default angles and distance
    // and no drag under way. The three speeds are plain floats, so their order matters.
    return makeRef<CSceneNodeAnimatorCameraMaya>(m_cursorControl, m_rotateSpeed, m_zoomSpeed, m_translateSpeed);
}

}  // namespace kelvor::scene
