/*
 * Bodies number themselves, turn overlaps with solid bodies into a sideways push on their
 * velocity, and store what the world's sweep found. The speed and direction derived here from the
 * velocity are what the world reads to wake a body or let it rest.
 */
#include "game/physics/CPhysicsObject.h"

#include "game/data/ApplicationServices.h"
#include "game/physics/Collision.h"

namespace {

/// The share of the overlap by which a yielding body is pushed out at each step.
constexpr float PushShare = 0.5f;

/// How many bodies the running application has made.
struct BodiesMade {
    uint64_t count = 0;
};

}  // namespace

uint64_t CPhysicsObject::nextCreationOrder() {
    BodiesMade& made =
        ApplicationServices::Get<BodiesMade>([] { return new BodiesMade(); }, [](BodiesMade* ended) { delete ended; });
    return made.count++;
}

void CPhysicsObject::OnAfterDynamciCollide() {
    // Both flags are needed; the default flags lack `Yields`.
    if (!HasFlags(Pushable | Yields)) return;
    kelvor::core::vector3df push;
    for (CAxisCollideObject* overlap : m_overlaps) {
        const auto* other = dynamic_cast<const CPhysicsObject*>(overlap);
        if (!other || !other->HasFlags(Solid)) continue;
        kelvor::core::vector3df apart = other->m_boxCentre - m_position;
        apart.z = 0;
        const float distance = collision::Length(apart);
        // Centres on one vertical line give no direction to push in.
        if (distance <= 0) continue;
        const float gap = distance - (other->GetRadius() + GetRadius());
        // `apart` points at the other body, hence the subtraction. Radii of 5 and 5 at distance 8
        // overlap by 2, and half of that goes into the velocity.
        if (gap < 0) push -= apart * (std::fabs(gap) / distance);
    }
    m_velocity += push * PushShare;
}

void CPhysicsObject::OnCollideUpdateResult(const kelvor::core::vector3df& position, int,
                                           const kelvor::core::vector3df& normal) {
    m_position = position;
    m_contactNormal = normal;
}

void CPhysicsObject::PreUpdateCollide() {
    const kelvor::core::vector3df horizontal(m_velocity.x, m_velocity.y, 0);
    m_horizontalSpeed = collision::Length(horizontal);
    m_moveDirection = m_horizontalSpeed > 0 ? horizontal / m_horizontalSpeed : kelvor::core::vector3df();
}
