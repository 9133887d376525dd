/*
 * Loads a treasure box's mesh and sets the body's radii from the mesh's bounding box, widened
 * sideways.
 */
#include "game/world/CTreasureBox.h"

#include "kelvor/core/math/aabbox3d.h"
#include "kelvor/scene/ISceneNode.h"

using kelvor::core::vector3df;

namespace {

/// Treasure boxes are reached from this far beyond their mesh.
constexpr float kBoxReach = 70;

}  // namespace

CTreasureBox::CTreasureBox() {
    SetKind(GOBJ_TREASUREBOX, Stepped | Pushable);
}

void CTreasureBox::Create(const char* file, kelvor::video::IVideoDriver* driver,
                          kelvor::collada::CColladaFactory* factory) {
    LoadMeshAndAnimator(driver, factory, file, nullptr);
    if (!m_mesh) return;
    const kelvor::core::aabbox3df& box = m_mesh->getBoundingBox();
    vector3df half = (box.maxEdge - box.minEdge) * 0.5f;
    // A mesh of 100 by 60 has half sizes of 50 and 30, which become 120 and 100; z keeps the
    // mesh's own half size.
    half.x += kBoxReach;
    half.y += kBoxReach;
    SetRadiiFromBox(half);
}
