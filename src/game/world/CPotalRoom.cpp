/*
 * Works out which rooms of a level can be seen by following portals from room to room, and shows
 * their nodes. CPotalRoom::OnUpdatePVS shows its room and asks the portals within view;
 * CFrustumPotal::OnUpdatePVS picks the rooms behind the portal, narrows the view to the quad when
 * it is far enough away, and calls back into those rooms. The recursion relies on flags that the
 * caller resets before a pass: m_visited ends loops, and m_startRoom marks the rooms that the
 * caller enters itself. Rooms and portals must be linked beforehand.
 */
#include "game/world/CPotalRoom.h"

#include "game/data/GameLog.h"
#include "game/world/MeshScan.h"
#include "kelvor/scene/ISceneNode.h"
#include "kelvor/scene/SViewFrustum.h"

#include <algorithm>
#include <cmath>

using kelvor::core::vector3df;

namespace {

constexpr float kFar = 50000;
constexpr float kLookAhead = 1000;

// Depth runs from 0 at near to 1 at far once divided by w, which e[11] makes the view depth. With
// near 10 and far 50000, e[10] is about 1.0002 and e[14] about -10.002, so a depth of 10 gives 0.
// Near and far must differ.
kelvor::core::matrix4 projection(float fov, float aspect, float near, float far) {
    kelvor::core::matrix4 m;
    float* e = m.pointer();
    std::fill(e, e + 16, 0.0f);
    const float cot = 1.0f / std::tan(fov / 2);
    e[0] = cot / aspect;
    e[5] = cot;
    e[10] = far / (far - near);
    e[11] = 1;
    e[14] = -near * far / (far - near);
    return m;
}

}  // namespace

kelvor::core::matrix4 PortalProjection(float fov, float aspect, float near, float far) {
    return projection(fov, aspect, near, far);
}

kelvor::scene::SViewFrustum PortalFrustum(const vector3df& eye, const vector3df& direction, float fov, float aspect,
                                          float near) {
    const kelvor::core::matrix4 view =
        kelvor::core::buildCameraLookAtMatrix(eye, eye + direction * kLookAhead, vector3df(0, 0, 1));
    kelvor::scene::SViewFrustum frustum;
    frustum.cameraPosition = eye;
    frustum.setFrom(projection(fov, aspect, near, kFar) * view);
    return frustum;
}

void CPotalRoom::Build(kelvor::scene::ISceneNode* node, const std::string& name) {
    m_node = node;
    m_name = name;
    if (!node) return;
    node->updateAbsolutePosition(true);
    bool first = true;
    for (kelvor::scene::ISceneNode* mesh : meshscan::MeshNodes(node)) {
        if (first) {
            // Replaces the default box around the world's origin, which would otherwise stretch
            // the room's box to there.
            m_box = kelvor::core::aabbox3df(mesh->getAbsolutePosition(), mesh->getAbsolutePosition());
            first = false;
        }
        const kelvor::core::aabbox3df& box = mesh->getTransformedBoundingBox();
        m_box.addInternalBox(box);
    }
}

void CPotalRoom::OnUpdatePVS(vector3df eye, vector3df direction, float fov, float aspect,
                             kelvor::scene::SViewFrustum* outer, kelvor::scene::SViewFrustum* camera, int depth) {
    if (m_visited) return;
    // Tested before m_visited is set, so a shorter way through other portals can still show the
    // room in the same pass.
    if (depth > MaxPortalsDeep) {
        if (!m_toldTooDeep)
            gameError("room %s: more than %d portals from the eye; left hidden", m_name.c_str(), MaxPortalsDeep);
        m_toldTooDeep = true;
        return;
    }
    m_visited = true;
    if (m_node) m_node->setVisible(true);
    for (CFrustumPotal* portal : m_portals) {
        if (outer->intersects(portal->m_box) && camera->intersects(portal->m_box)) {
            portal->OnUpdatePVS(eye, direction, fov, aspect, camera, depth + 1);
        }
    }
}

bool CFrustumPotal::Build(kelvor::scene::ISceneNode* node, const std::string& room1, const std::string& room2,
                          const std::string& name) {
    m_node = node;
    m_room1Name = room1;
    m_room2Name = room2;
    m_name = name;
    if (!node) return false;
    node->updateAbsolutePosition(true);
    node->setVisible(false);
    // The shape is the first mesh node's that has a mesh; a mesh node without one gives no quad.
    const std::vector<kelvor::scene::ISceneNode*> meshes = meshscan::MeshNodes(node);
    const auto shaped = std::find_if(meshes.begin(), meshes.end(), meshscan::HasMesh);
    if (shaped == meshes.end()) return false;
    kelvor::scene::ISceneNode* mesh = *shaped;
    m_position = mesh->getAbsolutePosition();
    const std::vector<vector3df> q = meshscan::FirstVertices(mesh, 4);
    if (q.size() < 4) return false;
    m_width = (q[1] - q[2]).getLength();
    m_height = (q[2] - q[3]).getLength();
    m_box = kelvor::core::aabbox3df(m_position, m_position);
    for (int k = 0; k < 4; ++k) {
        m_corners[k] = q[static_cast<std::size_t>(k)] + m_position;
        m_box.addInternalPoint(m_corners[k]);
    }
    // The order of the vertices fixes the normal's sign, and with it which room a view direction
    // opens.
    m_normal = q[1].crossProduct(q[2]).normalize();
    const vector3df edge = m_corners[1] - m_corners[0];
    m_heightAxis = m_normal.crossProduct(edge).normalize();
    m_widthAxis = (-edge).normalize();
    return true;
}

void CFrustumPotal::OnUpdatePVS(vector3df eye, vector3df direction, float fov, float aspect,
                                kelvor::scene::SViewFrustum* camera, int depth) {
    // A view along the normal leads into m_room1, one against it into m_room2.
    const float d = m_normal.dotProduct(direction);
    CPotalRoom* candidates[2] = {nullptr, nullptr};
    if (std::fabs(d) < EdgeOn) {
        candidates[0] = m_room1;
        candidates[1] = m_room2;
    } else if (d > 0) {
        candidates[0] = m_room1;
    } else {
        candidates[1] = m_room2;
    }
    for (CPotalRoom*& room : candidates) {
        // A start room gets the whole camera view from the caller; entering it here first would
        // mark it visited with a narrowed view.
        if (room && (room->m_visited || room->m_startRoom)) room = nullptr;
    }
    if (!candidates[0] && !candidates[1]) return;

    const vector3df centre = m_box.getCenter();
    const vector3df v = centre - eye;
    const float dist = v.getLength();
    // This branch also takes an eye at the portal's centre, where dist is 0 and cannot be divided
    // by.
    if (dist <= NarrowingDistance) {
        for (CPotalRoom* room : candidates) {
            if (room) room->OnUpdatePVS(eye, direction, fov, aspect, camera, camera, depth);
        }
        return;
    }
    const vector3df n = v / dist;
    const vector3df a = centre + m_widthAxis * m_width - eye;
    const vector3df b = centre + m_heightAxis * m_height - eye;
    // Rounding can push the cosine slightly past 1, for which acos gives no number.
    const float a1 = std::acos(std::clamp(a.dotProduct(v) / (dist * a.getLength()), -1.0f, 1.0f));
    const float a2 = std::acos(std::clamp(b.dotProduct(v) / (dist * b.getLength()), -1.0f, 1.0f));
    const float portalFov = std::max(a1, a2);
    const float portalAspect = a2 > 0 ? a1 / a2 : 1.0f;
    // An a1 of 0.2 and an a2 of 0.1 give a field of view of 0.2 and an aspect of 2. The near plane
    // lies at the distance of the portal's centre, so what stands before it is left out.
    kelvor::scene::SViewFrustum frustum = PortalFrustum(eye, n, portalFov, portalAspect, dist);
    for (CPotalRoom* room : candidates) {
        if (room) room->OnUpdatePVS(eye, n, portalFov, portalAspect, &frustum, camera, depth);
    }
}
