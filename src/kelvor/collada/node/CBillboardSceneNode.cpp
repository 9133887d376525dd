/*
 * Turns a node towards the active camera by composing its absolute transformation anew at each
 * update. The update gathers the camera, the parent and the billboard record, and facing() makes
 * from them a rotation that goes between the parent's position and the parent's rotation. As that
 * turn follows the view, the bounding box is widened in the directions the node may swing and then
 * carried through the parent's transformation alone. The two box methods share the
 * TransformedBoxDirty flag: computing the box sets it, and the next query refreshes the cached
 * copy and clears it.
 */
#include "kelvor/collada/node/CBillboardSceneNode.h"

#include "kelvor/collada/records/SCollada.h"
#include "kelvor/core/math/CMatrix4.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ICameraSceneNode.h"

#include <algorithm>
#include <cmath>

namespace kelvor::collada {

namespace {

using core::matrix4;
using core::vector3df;

// The result takes the unit axes to x, y and z, so its inverse brings those three back to the unit
// axes.
matrix4 withColumns(const vector3df& x, const vector3df& y, const vector3df& z) {
    matrix4 m;
    m.setColumn(0, x).setColumn(1, y).setColumn(2, z);
    return m;
}

/// The turn that brings the record's frame (front, axis) to face the camera.
matrix4 facing(const SBillboard& billboard, const matrix4& parentRotation, const vector3df& parentPosition,
               const scene::ICameraSceneNode& camera) {
    const matrix4& view = camera.getViewMatrix();
    // These are the rows of the view matrix's rotation part. A rotation's inverse is its
    // transpose, so the rows are the camera's axes in world space and no inversion is needed.
    const vector3df right(view[0], view[4], view[8]), up(view[1], view[5], view[9]),
        forward(view[2], view[6], view[10]);
    const vector3df toCamera = (camera.getAbsolutePosition() - parentPosition).getNormalized();
    const vector3df front = parentRotation.transformDirection(billboard.front).getNormalized();
    const vector3df axis = parentRotation.transformDirection(billboard.axis).getNormalized();
    // The two cross products make a right-angled frame even if the record's axis is not square to
    // its front. An axis of (0, 1, 0) and a front of (0, 0, 1) give side (1, 0, 0) and upright (0,
    // 1, 0).
    const vector3df side = axis.crossProduct(front).getNormalized();
    const vector3df upright = front.crossProduct(side).getNormalized();

    if (billboard.mode == SBillboard::AboutAxis) {
        const vector3df wanted = billboard.subMode == SBillboard::AgainstView ? -forward : toCamera;
        // Removes the part along the axis, since a turn about the axis cannot change it. With axis
        // (0, 1, 0), a wanted direction of (0, 0.6, 0.8) becomes (0, 0, 0.8) and then (0, 0, 1).
        const vector3df projected = axis.crossProduct(wanted).crossProduct(axis).getNormalized();
        const vector3df current = side.crossProduct(axis).getNormalized();
        // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives
        // NaN; hence the clamp.
        float angle = std::acos(std::clamp(projected.dotProduct(current), -1.0f, 1.0f));
        // acos yields only 0 to pi, so the cross product decides the direction of the turn. The
        // sign belongs with the transposed matrix below: changing one without the other would turn
        // the node the wrong way.
        if (!(projected.crossProduct(current).dotProduct(axis) > 0)) angle = -angle;
        matrix4 turn;
        core::quaternion().fromAngleAxis(angle, axis).getMatrix_transposed(turn);
        return turn;
    }
    matrix4 target;
    if (billboard.subMode == SBillboard::AgainstView) {
        target = withColumns(right, up, -forward);
    } else {
        const vector3df across = toCamera.crossProduct(up).getNormalized();
        // Builds the frame from the line to the camera instead of the view direction, so
        // billboards at different places turn by different amounts. The camera's up only settles
        // the roll.
        target = withColumns(-across, across.crossProduct(toCamera).getNormalized(), toCamera);
    }
    matrix4 inverse;
    // A degenerate record frame turns the node into nothing.
    if (!withColumns(side, upright, front).getInverse(inverse)) {
        constexpr float Zeros[16] = {};
        return matrix4(Zeros);
    }
    // The inverse takes the record's frame to the unit axes and the target takes those to the
    // camera's frame, so front ends up on the target's third column.
    return target * inverse;
}

}  // namespace

void CBillboardSceneNode::updateAbsolutePosition(bool recursive) {
    scene::CSceneManager* scenes = getSceneManager();
    const scene::ICameraSceneNode* camera = scenes ? scenes->getActiveCamera() : nullptr;
    scene::ISceneNode* parent = getParent();
    const SBillboard* billboard = getRecord() ? getRecord()->billboard.get() : nullptr;
    if (!camera || !parent || !billboard) return CSceneNode::updateAbsolutePosition(recursive);

    matrix4 parentRotation = parent->getAbsoluteTransformation();
    const vector3df parentPosition = parentRotation.getTranslation();
    parentRotation.setTranslation({0, 0, 0});
    matrix4 placed;
    placed.setTranslation(parentPosition);
    // The turn is the camera's doing, not the node's: its own transformation stays the record's or the animator's.
    const vector3df position = getPosition(), scale = getScale();
    const core::quaternion rotation = getRotation();
    // Read from the right: the node's own transformation, the parent's rotation, the turn, then
    // the parent's position. The turn therefore pivots about the parent's origin, and a node
    // offset from its parent swings around it.
    setAbsoluteTransformation(placed * facing(*billboard, parentRotation, parentPosition, *camera) * parentRotation *
                              getRelativeTransformation());
    setPosition(position);
    setRotation(rotation);
    setScale(scale);
    setFlag(AbsoluteChanged, true);
    if (!recursive) return;
    // Children come last because they are placed from the absolute transformation set above.
    for (scene::ISceneNode* child : getChildren()) child->updateAbsolutePosition(true);
}

void CBillboardSceneNode::computeBoundingBox() {
    CSceneNode::computeBoundingBox();
    const SBillboard* billboard = getRecord() ? getRecord()->billboard.get() : nullptr;
    // The longer of the two corner distances serves as the reach in each widened direction.
    // Corners (-1, -2, -2) and (1, 2, 2) give 3; turning about (0, 1, 0), x and z then run from -3
    // to 3 while y keeps -2 to 2.
    const float r = std::max(m_box.minEdge.getLength(), m_box.maxEdge.getLength());
    bool across[3] = {true, true, true};
    if (billboard && billboard->mode == SBillboard::AboutAxis) {
        // Only an axis exactly equal to a positive unit axis keeps its extent. A slanted or
        // negative one, such as (0, -1, 0), has all three directions widened.
        const vector3df& axis = billboard->axis;
        if (axis == vector3df(1, 0, 0)) across[0] = false;
        if (axis == vector3df(0, 1, 0)) across[1] = false;
        if (axis == vector3df(0, 0, 1)) across[2] = false;
    }
    // Indexing from x relies on the vector holding x, y and z as adjacent floats.
    float* low = &m_box.minEdge.x;
    float* high = &m_box.maxEdge.x;
    for (int i = 0; i < 3; ++i) {
        if (across[i]) low[i] = -r, high[i] = r;
    }
    setFlag(TransformedBoxDirty, true);
}

const core::aabbox3df& CBillboardSceneNode::getTransformedBoundingBox() const {
    if (!hasFlag(TransformedBoxDirty)) return m_parentSpaceBox;
    m_parentSpaceBox = m_box;
    if (const scene::ISceneNode* parent = getParent())
        parent->getAbsoluteTransformation().transformBoxEx(m_parentSpaceBox);
    const_cast<CBillboardSceneNode*>(this)->setFlag(TransformedBoxDirty, false);
    return m_parentSpaceBox;
}

}  // namespace kelvor::collada
