#include "game/flow/FieldCamera.h"

#include "game/camera/CBattleCamera.h"
#include "game/camera/CBoundCamera.h"
#include "game/camera/CCinematicCamera.h"
#include "game/camera/DrawnBox.h"
#include "game/characters/CPlayer.h"
#include "game/data/Angles.h"
#include "game/data/ApplicationPorts.h"
#include "game/data/Ports.h"
#include "game/effects/CEffect.h"
#include "game/flow/GameFlow.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/world/CAnimationHelper.h"
#include "game/world/CWorldMapManager.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "kelvor/scene/ISceneNode.h"
#include "platform/Numbers.h"

#include <algorithm>

// The cameras: which one is current, how each follows its subject every frame, how the engine's scene camera follows
// the current one, and how far away the level's people are drawn in less detail or not at all.

namespace {

using kelvor::core::vector3df;

/// How far ahead of a camera its target lies.
constexpr float kLookAhead = 1000;
/// The follow camera looks over a riding leader's head from this much lower.
constexpr float kRidingDrop = 300;
/// Beyond this the level's people are drawn in less detail, and beyond the second not at all.
constexpr float kHiddenDistance = 7000;

vector3df horizontal(const vector3df& v) {
    return {v.x, v.y, 0};
}

void setVisible(IAnimatedObject* object, bool on) {
    if (!object) return;
    if (kelvor::scene::ISceneNode* node = object->GetMeshNode()) node->setVisible(on);
}

void updateFollowCamera(GameFlow& game, CPlayer& leader, const kelvor::scene::ICameraSceneNode* node) {
    CBoundCamera& follow = *game.cameraSet().follow;
    const vector3df feet = leader.CMovement::m_position;
    vector3df target = feet + vector3df{0, 0, leader.m_radii.z};
    if (leader.IsMounted()) target.z -= kRidingDrop;
    follow.SetTargetPos(target);
    // The whole figure as it is drawn, feet to head.
    const kelvor::core::aabbox3df figure = DrawnFigure(leader);
    follow.SetTargetReach(std::max(target.z - figure.minEdge.z, 0.0f), std::max(figure.maxEdge.z - target.z, 0.0f));
    follow.SetTargetFootprint({figure.minEdge.x - target.x, figure.maxEdge.x - target.x, figure.minEdge.y - target.y,
                               figure.maxEdge.y - target.y});
    if (node) follow.SetLens(node->getNearValue(), node->getFOV() / 2, node->getAspectRatio());
    if (!leader.m_resting) follow.OnChanged();
}

/// An eye that a wall has brought right over the leader sees past him, never through him. Told from where the eye
/// stands in the frame that is drawn.
void hideLeaderUnderTheEye(const CBoundCamera& follow, CPlayer& leader) {
    const float away = horizontal(follow.GetPos() - leader.CMovement::m_position).getLength();
    setVisible(&leader, away >= CBoundCamera::RightOverLeader);
}

void placeSceneCamera(kelvor::scene::ICameraSceneNode& node, const CCustomCamera& camera) {
    node.setTarget(camera.GetPos() + camera.GetFrontVec() * kLookAhead);
    node.setPosition(camera.GetPos());
    node.setUpVector(camera.GetUpVec());
    node.updateAbsolutePosition();
}

/// A running combination animation with a camera of its own drives the view; false when none has one.
bool followCombinationCamera(GameFlow& game, kelvor::scene::ICameraSceneNode& node) {
    for (CAnimationHelper* animation : game.level().combinationAnimations) {
        if (!animation || !animation->m_cameraNode) continue;
        const float* m = animation->m_cameraNode->getAbsoluteTransformation().pointer();
        const vector3df right{m[0], m[1], m[2]};
        const vector3df up{m[4], m[5], m[6]};
        const vector3df direction{-m[8], -m[9], -m[10]};
        const vector3df position{m[12], m[13], m[14]};
        const auto take = [&](CCustomCamera& camera) {
            camera.SetDir(direction);
            camera.SetRight(right);
            camera.SetUp(up);
        };
        if (CCinematicCamera* cinematic = game.cameraSet().cinematic.get()) {
            take(*cinematic);
            cinematic->SetPosImmediate(position);
            // Stopping puts the look targets straight ahead of the new eye and ends the camera's own animation.
            cinematic->StopAnimation();
            node.setTarget(position + cinematic->GetFrontVec() * kLookAhead);
            node.setPosition(position);
            node.updateAbsolutePosition();
            node.setUpVector(cinematic->GetUpVec());
        }
        CCustomCamera* current = game.cameras().current;
        if (current && current != game.cameraSet().cinematic.get()) {
            take(*current);
            current->SetPos(position);
            current->SetTargetPos(position + direction * kLookAhead);
        }
        return true;
    }
    return false;
}

/// Near people in full detail, farther ones in less, the farthest not drawn.
void applyDistanceDetail(GameFlow& game, const vector3df& eye) {
    const float nearSquared = game.display().clipDistance * game.display().clipDistance;
    for (const auto& character : game.characters()) {
        // A character that the level or a script has switched off stays as it is.
        if (character->m_flags == 0 || !character->GetMeshNode()) continue;
        const float d2 = (character->CMovement::m_position - eye).getLengthSQ();
        const bool shown = d2 < kHiddenDistance * kHiddenDistance;
        if (shown) character->SetDetails(d2 < nearSquared ? 0 : 1);
        setVisible(character.get(), shown);
        if (game.display().shadows) setVisible(character->GetShadow(), shown);
    }
}

}  // namespace

kelvor::core::aabbox3df DrawnFigure(const CCharacter& who) {
    kelvor::core::aabbox3df figure;
    if (const kelvor::scene::ISceneNode* mesh = who.GetMeshNode(); mesh && DrawnBox(*mesh, figure)) {
        // The scene places its nodes as it draws them: where he has moved since the last frame that was drawn (a
        // fall, a step, a move by a script), the figure that this frame draws has moved with him.
        const kelvor::scene::ISceneNode* parent = mesh->getParent();
        const vector3df placed =
            parent ? parent->getAbsoluteTransformation().transformPoint(mesh->getPosition()) : mesh->getPosition();
        const vector3df moved = placed - mesh->getAbsolutePosition();
        figure.minEdge += moved;
        figure.maxEdge += moved;
        return figure;
    }
    const vector3df centre = who.CPhysicsObject::m_position;
    return {centre - who.m_radii, centre + who.m_radii};
}

void GameFlow::UpdateCamera(std::uint32_t dt) {
    const StateCode state = m_machine.current;
    if (m_cameraSet.plain) m_cameraSet.plain->ResetRot();
    CPlayer* leader = getLeader();
    if (state == GAME_CINEMATIC || state == GAME_RACE) {
        if (m_cameraSet.cinematic) {
            m_cameraSet.cinematic->Update(static_cast<int>(dt));
            m_cameraSet.cinematic->ResetRot();
        }
    } else if (state == GAME_BATTLE) {
        if (m_cameraSet.battle) {
            m_cameraSet.battle->Update(static_cast<float>(dt));
            m_cameraSet.battle->ResetRot();
        }
    } else if (leader && m_cameraSet.follow) {
        kelvor::scene::CSceneManager* scene = ports::get<IEngine>().getSceneMgr();
        updateFollowCamera(*this, *leader, scene ? scene->getActiveCamera() : nullptr);
    }

    if (state != GAME_BATTLE && m_cameraSet.follow && m_physics && m_physics->HasGeometry())
        m_cameraSet.follow->Update(m_physics.get());
    if (state == GAME_FIELD_SCENE && leader && m_cameraSet.follow) hideLeaderUnderTheEye(*m_cameraSet.follow, *leader);

    kelvor::scene::CSceneManager* scene = ports::get<IEngine>().getSceneMgr();
    kelvor::scene::ICameraSceneNode* node = scene ? scene->getActiveCamera() : nullptr;
    if (node) {
        const bool combination =
            state == GAME_CINEMATIC && m_level.combinationCameraActive && followCombinationCamera(*this, *node);
        if (!combination && m_cameras.current) placeSceneCamera(*node, *m_cameras.current);
    }

    if (state != GAME_FIELD_SCENE && state != GAME_CINEMATIC) return;
    const vector3df eye =
        node ? node->getAbsolutePosition() : (m_cameras.current ? m_cameras.current->GetPos() : vector3df{});
    applyDistanceDetail(*this, eye);
    if (state == GAME_FIELD_SCENE) {
        if (m_worldMap) m_worldMap->UpdateCameraClipping(eye);
        return;
    }
    for (const auto& character : characters()) {
        if (character->GetObjectType() != GOBJ_NPC || !character->m_battleInfo) continue;
        setVisible(character.get(), false);
        setVisible(character->GetShadow(), false);
    }
}

void GameFlow::SwitchCamera(CCustomCamera* camera) {
    CCustomCamera* current = m_cameras.current;
    if (camera == current) return;
    if (current && current == m_cameraSet.cinematic.get()) {
        m_cameraSet.cinematic->StopAnimation();
        m_cameraSet.cinematic->Animation().m_anchor = nullptr;
    }
    if (camera && current) {
        if (camera == m_cameraSet.plain.get() || camera == m_cameraSet.battle.get()) {
            camera->SetPos(current->GetPos());
            camera->SetDir(current->GetFrontVec());
            if (camera == m_cameraSet.battle.get()) camera->ResetRot();
        } else if (camera == m_cameraSet.cinematic.get() && getLeader()) {
            m_cameraSet.cinematic->SetPosImmediate(current->GetPos());
            m_cameraSet.cinematic->SetDir(current->GetFrontVec());
            m_cameraSet.cinematic->StopAnimation();
        }
    }
    m_cameras.current = camera;
}

kelvor::core::vector3df GetOptimalVectorFromOrigin(CBoundCamera& camera, const vector3df& direction, float rangeDegrees,
                                                   float stepDegrees, vector3df&) {
    constexpr float kFacingWeight = 100;
    const vector3df up{0, 0, 1};
    const GameFlow* running = GameFlow::running();
    CPhysicalWorld* world = running ? running->physics() : nullptr;
    const float range = rangeDegrees * angles::DegreesToRadians;
    const float step = stepDegrees * angles::DegreesToRadians;
    const auto apply = [&](const vector3df& candidate) {
        camera.SetViewDirection_Immediate(candidate);
        camera.OnChanged();
        camera.Update(world);
    };

    const int candidates = stepDegrees > 0 ? platform::toInt(rangeDegrees / stepDegrees) + 1 : 1;
    vector3df candidate = RotateAbout(direction, -range / 2, up);
    vector3df best;
    float bestScore = 0;
    for (int index = 0; index < candidates; ++index) {
        apply(candidate);
        const float score = kFacingWeight * candidate.dotProduct(direction) + camera.GetCurrentDistance();
        if (score > bestScore) {
            bestScore = score;
            best = candidate;
        }
        candidate = RotateAbout(candidate, step, up).normalize();
    }
    // A zero direction is no view at all: with nothing better, the camera looks the way it was asked to.
    if (bestScore <= 0) best = direction;
    apply(best);
    return best;
}
