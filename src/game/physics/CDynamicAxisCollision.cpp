#include "game/physics/CDynamicAxisCollision.h"

#include "game/physics/CAxisCollideObject.h"

#include <algorithm>

namespace {

constexpr size_t ExpectedOverlaps = 8;

bool isMinimum(uint32_t endpoint) {
    return endpoint % 2 == 0;
}

/// Along y and z; x is the sweep's. Touching counts.
bool overlapAcross(const CAxisCollideObject& a, const CAxisCollideObject& b) {
    return !(b.m_boxMin.z > a.m_boxMax.z || a.m_boxMin.z > b.m_boxMax.z || b.m_boxMin.y > a.m_boxMax.y ||
             a.m_boxMin.y > b.m_boxMax.y);
}

}  // namespace

void CDynamicAxisCollision::Register(CAxisCollideObject* body) {
    if (!body || std::find(m_bodies.begin(), m_bodies.end(), body) != m_bodies.end()) return;
    m_bodies.push_back(body);
    // Room for the crowds of play, so that a step does not grow the lists.
    body->m_overlaps.reserve(ExpectedOverlaps);
    m_endpoints.push_back(body->m_boxMin.x);
    m_endpoints.push_back(body->m_boxMin.x);
}

void CDynamicAxisCollision::EraseObject(CAxisCollideObject* body) {
    const auto found = std::find(m_bodies.begin(), m_bodies.end(), body);
    if (found == m_bodies.end()) return;
    const auto index = found - m_bodies.begin();
    m_bodies.erase(found);
    m_endpoints.erase(m_endpoints.begin() + 2 * index, m_endpoints.begin() + 2 * index + 2);
    // The others forget it too, so that no list points at a body that has left.
    for (CAxisCollideObject* other : m_bodies) std::erase(other->m_overlaps, body);
}

void CDynamicAxisCollision::ReleaseAll() {
    for (CAxisCollideObject* body : m_bodies) body->ClearCollisionList();
    m_bodies.clear();
    m_endpoints.clear();
    m_sorter.Resize(0);
}

std::span<const uint32_t> CDynamicAxisCollision::Sort() {
    for (size_t index = 0; index < m_bodies.size(); ++index) {
        m_endpoints[2 * index] = m_bodies[index]->m_boxMin.x;
        m_endpoints[2 * index + 1] = m_bodies[index]->m_boxMax.x;
    }
    if (m_endpoints.empty()) return {};
    m_sorter.Sort(m_endpoints.data(), static_cast<unsigned>(m_endpoints.size()));
    return m_sorter.GetRanks();
}

void CDynamicAxisCollision::Update() {
    for (CAxisCollideObject* body : m_bodies) body->ClearCollisionList();
    FindPairs(Sort());
    for (CAxisCollideObject* body : m_bodies) body->OnAfterDynamciCollide();
}

void CDynamicAxisCollision::FindPairs(std::span<const uint32_t> order) {
    for (size_t position = 0; position < order.size(); ++position) {
        const uint32_t start = order[position];
        if (!isMinimum(start)) continue;
        CAxisCollideObject& body = *m_bodies[start / 2];
        const float end = m_endpoints[start + 1];
        bool pastEnd = false;
        for (size_t next = position + 1; next < order.size(); ++next) {
            const uint32_t endpoint = order[next];
            if (endpoint == start + 1) {
                pastEnd = true;
                continue;
            }
            // A minimum at the very value of this body's maximum touches it, wherever the sort put the two.
            if (pastEnd && m_endpoints[endpoint] != end) break;
            if (!isMinimum(endpoint)) continue;
            CAxisCollideObject& other = *m_bodies[endpoint / 2];
            if (!overlapAcross(body, other)) continue;
            body.AddAABBCollideObj(&other);
            other.AddAABBCollideObj(&body);
        }
    }
}
