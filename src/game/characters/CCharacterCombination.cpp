/*
 * Lets an animation's node carry the character: while m_externallyDriven is set, RefreshVisual_Pos
 * and RefreshVisual_Rot leave the mesh alone, until EndCombination clears it and places him again.
 */
#include "game/characters/CCharacter.h"

#include "game/data/Ports.h"
#include "game/data/RunningState.h"
#include "game/effects/CEffect.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/world/WorldPorts.h"
#include "kelvor/core/math/quaternion.h"
#include "kelvor/scene/ISceneNode.h"

#include <algorithm>

// The character as a combination animation drives it.

void CCharacter::StartCombination(const char* clip) {
    SetDetails(0);
    m_externallyDriven = true;
    PlayAnimation_Script(clip, false);
    if (kelvor::scene::ISceneNode* mesh = GetMeshNode()) mesh->setVisible(true);
    if (running::shadowsOn() && GetShadow() && GetShadow()->GetMeshNode()) {
        GetShadow()->GetMeshNode()->setVisible(true);
    }
}

void CCharacter::FollowCombination(const kelvor::core::matrix4& node) {
    const kelvor::core::quaternion rotation(node);
    SetPos(node.getTranslation());
    if (kelvor::scene::ISceneNode* mesh = GetMeshNode()) {
        // SetPos may have shifted the place out of solid things or walls, so the mesh is put back
        // exactly on the node.
        mesh->setPosition(node.getTranslation());
        mesh->setRotation(rotation);
    }
    m_externallyDriven = true;
    // An unturned node faces him along (0, -1, 0); height is dropped to keep his facing level.
    vector3df facing = rotation * vector3df(0, -1, 0);
    facing.z = 0;
    CMovement::SetDir(facing.normalize());
}

void CCharacter::EndCombination(const vector3df& node) {
    m_externallyDriven = false;
    vector3df p = node;
    p.z += m_radii.z;
    // The level's answer can raise the place but never lower it.
    if (CPhysicalWorld* world = ports::get<ILevelPhysics>().Physics()) p.z = std::max(p.z, world->SafeZPos(p).z);
    SetPos(p);
}
