#pragma once

#include "game/world/IGameBase.h"
#include "kelvor/core/math/vector3d.h"

#include <vector>

/// A game object with an axis-aligned box, which the broad phase tests against the others.
class CAxisCollideObject : public IGameBase {
public:
    virtual void AddAABBCollideObj(CAxisCollideObject* other) { m_overlaps.push_back(other); }
    virtual void ClearCollisionList() { m_overlaps.clear(); }
    /// Runs once all overlap lists are filled.
    virtual void OnAfterDynamciCollide() {}
    virtual float GetRadius() const { return 0; }

    /// Puts the box around a point, with the present half extents.
    void PlaceBox(const kelvor::core::vector3df& centre) {
        m_boxCentre = centre;
        m_boxMin = centre - m_halfExtents;
        m_boxMax = centre + m_halfExtents;
    }

    kelvor::core::vector3df m_boxCentre;
    kelvor::core::vector3df m_halfExtents;
    kelvor::core::vector3df m_boxMin;
    kelvor::core::vector3df m_boxMax;
    /// What the box touched at the last step. An object that leaves the broad phase leaves these lists too.
    std::vector<CAxisCollideObject*> m_overlaps;
};
