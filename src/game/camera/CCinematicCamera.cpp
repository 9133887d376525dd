/*
 * Drives a cut-scene eye either from an animated camera node or by easing it towards set points.
 * While a clip runs, each update copies the node's matrix into the position and basis and returns.
 * Otherwise the orbit turns first, the followed character then sets the look target and
 * destination, and the eye and look point ease towards them last. The loop count links the two
 * classes: starting a clip clears it, and the first loop ends the clip.
 */
#include "game/camera/CCinematicCamera.h"

#include "game/data/Ports.h"
#include "game/data/RunningState.h"
#include "game/physics/CPhysicsObject.h"
#include "game/world/CBaseObjectIndex.h"
#include "game/world/WorldPorts.h"
#include "kelvor/collada/animation/CEventsManager.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ISceneNode.h"

#include <cmath>
#include <cstring>

namespace {

/// How far ahead of the eye the look point goes when an animation stops.
constexpr float kLookAhead = 1000;
/// The eye's move is given per 20 ms.
constexpr float kMoveStepMs = 20;

bool isFieldCharacter(const IGameBase& object) {
    // Compared as unsigned, so that kinds with the top bit set match even where the enum holds
    // them as negative numbers.
    const auto kind = static_cast<std::uint32_t>(object.GetObjectType());
    return kind == 0x80000000u || kind == 0x80000001u || kind == 0x80000002u;
}

}  // namespace

// The camera object.

int CCinematicCameraObject::Create(const char* file, kelvor::scene::CSceneManager* sceneManager,
                                   kelvor::video::IVideoDriver* driver, kelvor::collada::CColladaFactory* factory) {
    if (!file || m_fileName == file) return 0;
    // This drops the file name too, so after a failed load the same name can be tried again.
    ClearAll();
    LoadMeshAndAnimator(driver, factory, file, nullptr);
    if (!m_mesh) return 0;
    m_previousFileName = m_fileName;
    m_fileName = file;
    if (sceneManager && sceneManager->getRootSceneNode()) sceneManager->getRootSceneNode()->addChild(m_mesh.get());
    m_loaded = true;
    return 1;
}

void CCinematicCameraObject::ClearAll() {
    RemoveMesh();
    Clear_Animation();
    m_fileName.clear();
    m_previousFileName.clear();
    m_loaded = false;
}

void CCinematicCameraObject::SetCameraAnim(const char* name, float speed, bool loop) {
    m_loopCount = 0;
    SetAnimWithSpeed(name, speed, loop);
}

void CCinematicCameraObject::Update(int dt) {
    UpdateAnim(static_cast<std::uint32_t>(dt));
    if (!m_mesh) return;
    kelvor::scene::ISceneNode* camera = m_mesh->getSceneNodeFromName(CameraNodeName);
    kelvor::scene::ISceneNode* rig = m_mesh->getSceneNodeFromName(RigNodeName);
    if (m_anchor) {
        m_anchorPosition = m_anchor->getPosition();
        m_anchorRotation = m_anchor->getRotation();
    }
    if (rig) {
        rig->setPosition(m_anchorPosition);
        rig->setRotation(m_anchorRotation);
        rig->updateAbsolutePosition(true);
    }
    if (camera) {
        camera->updateAbsolutePosition();
        m_current = camera->getAbsoluteTransformation();
    }
}

void CCinematicCameraObject::OnLoop() {
    ++m_loopCount;
    const kelvor::collada::STriggeredEvent end{0, kAnimEndEvent};
    EventsCallback(end);
}

void CCinematicCameraObject::EventsCallback(const kelvor::collada::STriggeredEvent& event) {
    ports::get<IScriptEvents>().CameraEvent(event.name ? event.name : "");
    if (running::state() == GAME_BATTLE && m_battleForward) {
        if (m_forwardToBattle && m_forwardedBattle) m_forwardToBattle(*m_forwardedBattle, event);
    }
}

// The camera.

bool CCinematicCamera::LoadCameraAnim(const char* file, kelvor::scene::CSceneManager* sceneManager,
                                      kelvor::video::IVideoDriver* driver, kelvor::collada::CColladaFactory* factory) {
    m_animation.Create(file, sceneManager, driver, factory);
    // Create returns 0 for a failed load and also for a file that is already current, so the flag
    // gives the answer.
    return m_animation.m_loaded;
}

void CCinematicCamera::DoAnimation(const char* clip, kelvor::scene::ISceneNode* anchor, float speed) {
    m_animating = true;
    m_animation.m_anchor = anchor;
    m_animation.SetCameraAnim(clip, speed, false);
}

void CCinematicCamera::StopAnimation() {
    m_animating = false;
    // The eye and look point are pinned to the last animated view, so the easing starts with no
    // gap to close.
    m_destination = m_position;
    m_lookPoint = m_lookTarget = m_position + m_front * kLookAhead;
}

void CCinematicCamera::DoRotation(float totalAngle, unsigned durationMs) {
    m_rotationDuration = durationMs;
    m_rotationElapsed = 0;
    m_rotationTotal = totalAngle;
    m_rotationApplied = 0;
}

void CCinematicCamera::Update(int dt) {
    if (m_animating) {
        if (m_animation.m_loaded && m_animation.GetMeshNode() && m_animation.m_loopCount == 0) {
            m_animation.Update(dt);
        }
        // Tested again because the step itself may have looped the clip: the wrapped pose is then
        // not copied, and the eye stays at the last one.
        if (m_animation.m_loaded && m_animation.GetMeshNode() && m_animation.m_loopCount == 0) {
            const float* m = m_animation.GetCurMatrix().pointer();
            m_right = vector3df(m[0], m[1], m[2]);
            m_up = vector3df(m[4], m[5], m[6]);
            m_front = -vector3df(m[8], m[9], m[10]);
            m_position = vector3df(m[12], m[13], m[14]) + m_animationOffset;
        } else {
            StopAnimation();
        }
        return;
    }

    // Orbit, eased in and out.
    if (m_rotationDuration != 0) {
        m_rotationElapsed += static_cast<unsigned>(dt);
        float t = static_cast<float>(m_rotationElapsed) / static_cast<float>(m_rotationDuration);
        if (t > 1) {
            m_rotationDuration = 0;
            t = 1;
        }
        // Smoothstep gives the whole angle due by now, and only the part not yet applied is
        // turned, so the steps add up to the total at any frame rate. With a total of 2, t = 0.25
        // gives 0.3125 and t = 0.5 gives 1, a step of 0.6875.
        const float angle = (3 * t * t - 2 * t * t * t) * m_rotationTotal;
        const float step = angle - m_rotationApplied;
        m_rotationApplied = angle;
        const vector3df up(0, 0, 1);
        // With nobody followed the eye stays and the look target swings round it; otherwise the
        // eye's offset swings round the character.
        if (m_followed == 0) {
            m_lookTarget = m_position + RotateAbout(m_lookTarget - m_position, step, up);
        } else {
            m_orbitOffset = RotateAbout(m_orbitOffset, step, up);
        }
    }

    if (m_followed != 0) {
        IGameBase* object = CBaseObjectIndex::GetInstance()->FindByID(m_followed);
        if (object && isFieldCharacter(*object)) {
            if (auto* character = dynamic_cast<CPhysicsObject*>(object)) {
                m_lookTarget = character->m_position + m_lookOffset;
            }
        }
        m_destination = m_lookTarget + m_orbitOffset;
    }

    const vector3df v = m_destination - m_position;
    const float r = v.getLength();
    // The step is capped at the remaining distance, so the eye never overshoots: at speed 3, 40 ms
    // moves it 6 units, or 4 if only 4 remain. Within 1 unit it rests, which also avoids dividing
    // by zero.
    if (r > 1) m_position += v / r * std::min(static_cast<float>(dt) / kMoveStepMs * m_moveSpeed, r);

    m_lookPoint = m_lookPoint * (1 - m_lookEasing) + m_lookTarget * m_lookEasing;
    // Front keeps its full length here, and right and up are not rebuilt.
    m_front = m_lookPoint - m_position;
}
