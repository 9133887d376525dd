// Points on a combatant's body, effects placed on it, and the clip and move that go with each state.

#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/data/ApplicationPorts.h"
#include "game/data/CharacterNames.h"
#include "game/effects/CEffect.h"
#include "game/effects/CEffectManager.h"
#include "game/world/CResourceDic.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "kelvor/scene/ISceneNode.h"
#include "kelvor/scene/collision/ISceneCollisionManager.h"
#include "kelvor/video/driver/IVideoDriver.h"

#include <cmath>
#include <limits>

namespace {

using vector3df = kelvor::core::vector3df;
using namespace CharState;

// Finds points on a combatant's body in the world, and turns his state into a goal, a pace and a
// clip speed. The bone lookups go through PlacedBone, which first moves the model to the logic
// position; where the bone is missing, the model's bounding box stands in. SetEffectPos and
// PlayEffect put effects on those same bones. PlayAnimation reads m_State, so the state has to be
// set before it is called, and it hands the result to PlayAnimationSet.
constexpr float AboveHead = 100.0f;
// One step home covers at most this many times the pace: 180 units for a pace of 2.
constexpr float ReturnStepFactor = 90.0f;
constexpr float RunAwayDistance = 600.0f;
constexpr float WalkHomeSpeed = 0.625f;

}  // namespace

// Although const, this moves the scene node. Without the move and the update, a bone would still
// report where the mesh was last placed. The result may be null, so callers test it.
kelvor::scene::ISceneNode* CCharacterLogic::PlacedBone(const char* name) const {
    kelvor::scene::ISceneNode* mesh = GetMeshNode();
    if (!mesh) return nullptr;
    mesh->setPosition(GetPos());
    mesh->updateAbsolutePosition(true);
    return mesh->getSceneNodeFromName(name);
}

// Without the head bone, the local top of the box is added to the position: a combatant at z 10
// with a box top of 180 gives 190. Without a mesh the result is the position itself.
CCharacterLogic::vector3df CCharacterLogic::GetHeadPos() const {
    if (kelvor::scene::ISceneNode* head = PlacedBone("Bip01_Head")) return head->getAbsolutePosition();
    kelvor::scene::ISceneNode* mesh = GetMeshNode();
    const float top = mesh ? mesh->getBoundingBox().maxEdge.z : 0.0f;
    return GetPos() + vector3df(0, 0, top);
}

// A height above the combatant's position, not a world height: a head at z 195 over a position at
// z 20 gives 175. The fallback box is in the model's own space, so nothing is subtracted from it.
float CCharacterLogic::GetHeight() const {
    if (kelvor::scene::ISceneNode* head = PlacedBone("Bip01_Head")) return head->getAbsolutePosition().z - GetPos().z;
    kelvor::scene::ISceneNode* mesh = GetMeshNode();
    return mesh ? mesh->getBoundingBox().maxEdge.z : 0.0f;
}

CCharacterLogic::vector3df CCharacterLogic::GetTop(bool namedOnly) const {
    // With namedOnly set, just the two characters named here are measured by the bone, and the
    // others by their box. Without it the bone is tried for everyone.
    const bool useBone = !namedOnly || m_Info.m_strName == characters::kMoon || m_Info.m_strName == characters::kZero;
    if (kelvor::scene::ISceneNode* nub = useBone ? PlacedBone("Bip01_HeadNub") : nullptr) {
        return nub->getAbsolutePosition() + vector3df(0, 0, AboveHead);
    }
    kelvor::scene::ISceneNode* mesh = GetMeshNode();
    // The transformed box already stands in the world, so its top is taken as z directly and not
    // added to the position.
    const float top = mesh ? mesh->getTransformedBoundingBox().maxEdge.z : GetPos().z;
    return vector3df(GetPos().x, GetPos().y, top);
}

CCharacterLogic::vector3df CCharacterLogic::GetCenter() const {
    return GetPos() + vector3df(0, 0, GetHeight() * 0.5f);
}

// Multiplies the relative transforms from the node up to and including root, the parent on the
// left at each step, so it does not depend on stored absolute transforms. If root is not an
// ancestor, the walk stops at the top of the tree. A null node leaves out untouched.
void CCharacterLogic::FindAbsolutePosition(kelvor::scene::ISceneNode* root, kelvor::scene::ISceneNode* node,
                                           vector3df& out) {
    if (!node) return;
    kelvor::core::matrix4 product = node->getRelativeTransformation();
    for (kelvor::scene::ISceneNode* up = node; up != root && up->getParent();) {
        up = up->getParent();
        product = up->getRelativeTransformation().mult34(product);
    }
    out = product.getTranslation();
}

// Brings a point beyond the viewport back inside: at a width of 800 and a marginX of 50, x 900
// becomes 750. The lower bound is tested second, so a margin wider than the viewport still ends at
// minX or minY.
void CCharacterLogic::GetInScreenPos(kelvor::core::position2di& point, int minY, int marginY, int minX,
                                     int marginX) const {
    kelvor::video::IVideoDriver* driver = m_pApp ? m_pApp->getDriver() : nullptr;
    if (!driver) return;
    const kelvor::core::recti& viewport = driver->getViewport();
    const int width = viewport.getWidth();
    const int height = viewport.getHeight();
    if (point.x > width) point.x = width - marginX;
    if (point.x < 0) point.x = minX;
    if (point.y > height) point.y = height - marginY;
    if (point.y < 0) point.y = minY;
}

std::pair<int, int> CCharacterLogic::ScreenPoint(const vector3df& point) const {
    kelvor::scene::CSceneManager* scene = m_pApp ? m_pApp->getSceneMgr() : nullptr;
    // Without a scene or an active camera the answer is {0, 0}, the same as for a real point in
    // that corner.
    if (!scene || !scene->getSceneCollisionManager() || !scene->getActiveCamera()) return {0, 0};
    const auto screen =
        scene->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(point, scene->getActiveCamera());
    return {screen.x, screen.y};
}

void CCharacterLogic::SetEffectPos(CEffect* effect, const char* effectName) {
    if (!effect || !effectName || !*effectName) return;
    // The tables name the bone for an effect; an effect without an entry stays where it was
    // created.
    const std::string bone = CLogicRefTable::GetPosNameFromEffectName(effectName);
    if (bone.empty()) return;
    kelvor::scene::ISceneNode* node = PlacedBone(bone.c_str());
    kelvor::scene::ISceneNode* effectNode = effect->GetMeshNode();
    if (node && effectNode) effectNode->setAbsoluteTransformation(node->getAbsoluteTransformation());
}

CEffect* CCharacterLogic::PlayEffect(const char* key, const char* resourceName, const char* bone, int loops) {
    if (!m_pBattleManager || !key) return nullptr;
    // The old effect under this key is stopped before the resource is looked up, so an unknown
    // resource still silences the key and returns null.
    m_pBattleManager->StopNamedEffect(key);
    const _CResourceElement* resource = CResourceDic::GetInstance()->GetResource(resourceName ? resourceName : "");
    if (!resource) return nullptr;
    kelvor::scene::CSceneManager* scene = m_pApp ? m_pApp->getSceneMgr() : nullptr;
    const bool hasBone = bone && *bone;
    CEffect* effect =
        CEffectManager::GetInstance()->PlayEffect(resource->file.c_str(), scene ? scene->getRootSceneNode() : nullptr,
                                                  this, loops, true, hasBone ? bone : nullptr);
    if (!effect) return nullptr;
    if (hasBone) {
        kelvor::scene::ISceneNode* node = PlacedBone(bone);
        if (node && effect->GetMeshNode())
            effect->GetMeshNode()->setAbsoluteTransformation(node->getAbsoluteTransformation());
    }
    // Named only once it plays, so that the next call with the same key can stop it.
    m_pBattleManager->NameEffect(key, effect);
    return effect;
}

bool CCharacterLogic::IsBackingAfterAttack() const {
    return m_State == WalkHomeBackwards || TypeOf(m_State) == CS_MOVE_AFTER_ATTACK;
}

void CCharacterLogic::PlayAnimation(const std::string& name, int16_t target) {
    const vector3df here = GetPos();
    vector3df destination = here;
    bool turn = true;
    float factor = 1.0f;
    const CCharacterInfo& info = m_Info;
    // A script may give the record any pace: one that would never bring the combatant to its goal (no number, 0 or
    // less) places it there at once, as an infinite one does.
    const float pace = info.m_fMoveSpeed > 0 ? info.m_fMoveSpeed : std::numeric_limits<float>::infinity();
    // Scales the clip to the pace so that the legs match the ground covered: pace 6 with a run
    // clip made for 4 plays at 1.5. A clip speed of 0 is not divided by.
    const auto runFactor = [&info, pace] { return info.m_fRunAnimSpeed != 0 ? pace / info.m_fRunAnimSpeed : 1.0f; };
    switch (TypeOf(m_State)) {
    case CS_MOVE_AFTER_ATTACK: {
        vector3df toHome = m_vStageLocation - here;
        const float distance = toHome.getLength();
        toHome.normalize();
        // The smaller of the two keeps him from overshooting: 100 units from home with a reach of
        // 180, he goes 100. An infinite pace ends at home too.
        destination = here + toHome * std::min(pace * ReturnStepFactor, distance);
        // The way back runs at two thirds of the pace, 2 for a pace of 3, and the clip is scaled
        // to that speed.
        const float speed = pace * 2 / 3;
        CMovement::SetSpeed(speed, -1.0f);
        factor = info.m_fReturnAnimSpeed != 0 ? speed / info.m_fReturnAnimSpeed : 1.0f;
        turn = false;
        break;
    }
    case CS_MOVE_BEFORE_ATTACK: {
        CCharacterLogic* other = target < 0 ? nullptr : CCharacterManager::GetInstance()->GetCharacterLogic(target);
        if (other && other != this) {
            vector3df toTarget = other->GetPos() - here;
            const float distance = toTarget.getLength();
            toTarget.normalize();
            // What is left to walk until the two bodies stand the approach distance apart: 500
            // less 50 and radii of 30 and 40 gives 380. It turns negative when he is already
            // closer, and the goal then lies behind him.
            m_fApproach = distance - (static_cast<float>(static_cast<uint32_t>(info.m_nApproachDistance)) +
                                      info.m_fBodyRadius + other->m_Info.m_fBodyRadius);
            destination = here + toTarget * m_fApproach;
        }
        CMovement::SetSpeed(pace, -1.0f);
        factor = runFactor();
        break;
    }
    case CS_RUN_AWAY:
        // Both goals are measured from his stage location, not from where he stands now. Other
        // sub-states of running away keep him in place at clip speed 1.
        if (SubOf(m_State) == 1) {
            vector3df back = m_vStageDirection;
            back.normalize();
            destination = m_vStageLocation - back * RunAwayDistance;
        } else if (m_State == EscapeFailed) {
            destination = m_vStageLocation;
        }
        if (SubOf(m_State) == 1 || m_State == EscapeFailed) {
            CMovement::SetSpeed(pace, -1.0f);
            factor = runFactor();
        }
        break;
    case CS_IDLE:
        if (SubOf(m_State) == 2) {
            destination = m_vStageLocation;
            CMovement::SetSpeed(WalkHomeSpeed, -1.0f);
            turn = false;
        }
        break;
    default: break;
    }
    PlayAnimationSet(destination, name.empty() ? "none" : name.c_str(), turn, factor);
}

void CCharacterLogic::ReloadMeshAndAnimator(const char* meshKey, const char* animationKey) {
    const _CResourceElement* mesh = CResourceDic::GetInstance()->GetResource(meshKey ? meshKey : "");
    const _CResourceElement* animation = CResourceDic::GetInstance()->GetResource(animationKey ? animationKey : "");
    // The old model goes even if a resource was not found; m_bHasModel then records whether a mesh
    // node is still there.
    ResetAnim();
    ClearAll();
    if (!mesh || !animation || !m_pApp) {
        m_bHasModel = GetMeshNode() != nullptr;
        return;
    }
    CCharacter::Init(m_pApp->getDriver(), m_pApp->getColladaFactory(), m_pApp->getSceneMgr(), mesh->file.c_str(),
                     animation->animationFile.c_str(), true, 0, "");
    m_bHasModel = GetMeshNode() != nullptr;
    ReportMissingModel(meshKey, mesh->file.c_str());
}
