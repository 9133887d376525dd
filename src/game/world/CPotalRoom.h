#pragma once

#include "kelvor/core/math/CMatrix4.h"
#include "kelvor/core/math/aabbox3d.h"
#include "kelvor/core/math/vector3d.h"

#include <string>
#include <vector>

namespace kelvor::scene {
class ISceneNode;
struct SViewFrustum;
}  // namespace kelvor::scene

class CFrustumPotal;

/// A part of a level's scenery, shown only when the camera or the leader is in it or can see it through portals.
class CPotalRoom {
public:
    using vector3df = kelvor::core::vector3df;

    virtual ~CPotalRoom() = default;

    /// The most portals in a row that a view goes through: the rooms are followed by recursion, and a room deeper
    /// than this stays hidden, with one line for it.
    static constexpr int MaxPortalsDeep = 64;

    /// Builds the room from its node; its box covers the node's mesh nodes.
    void Build(kelvor::scene::ISceneNode* node, const std::string& name);
    /// Shows the room and what can be seen from it through its portals; `depth` portals lie between it and the eye.
    void OnUpdatePVS(vector3df eye, vector3df direction, float fov, float aspect, kelvor::scene::SViewFrustum* outer,
                     kelvor::scene::SViewFrustum* camera, int depth = 0);

    bool m_visited = false;
    bool m_toldTooDeep = false;
    bool m_startRoom = false;
    std::string m_name;
    kelvor::scene::ISceneNode* m_node = nullptr;
    std::vector<CFrustumPotal*> m_portals;
    kelvor::core::aabbox3df m_box{{-1, -1, -1}, {1, 1, 1}};
};

/// A quad between two rooms. Seen from far, it narrows the view to itself.
class CFrustumPotal {
public:
    using vector3df = kelvor::core::vector3df;
    /// Portals nearer than this hand the camera's frustum on.
    static constexpr float NarrowingDistance = 3000;
    /// |normal . view| below this opens both rooms.
    static constexpr float EdgeOn = 0.4f;

    virtual ~CFrustumPotal() = default;

    /// Builds the portal from its node and hides the node; false when it found no quad.
    bool Build(kelvor::scene::ISceneNode* node, const std::string& room1, const std::string& room2,
               const std::string& name);
    void OnUpdatePVS(vector3df eye, vector3df direction, float fov, float aspect, kelvor::scene::SViewFrustum* camera,
                     int depth);

    std::string m_name;
    vector3df m_position;
    float m_width = 0;
    float m_height = 0;
    vector3df m_normal;
    vector3df m_heightAxis;
    vector3df m_widthAxis;
    CPotalRoom* m_room1 = nullptr;
    CPotalRoom* m_room2 = nullptr;
    std::string m_room1Name;
    std::string m_room2Name;
    kelvor::core::aabbox3df m_box{{-1, -1, -1}, {1, 1, 1}};
    kelvor::scene::ISceneNode* m_node = nullptr;
    vector3df m_corners[4];
};

/// The camera's view volume of the visibility pass: near 10, far 50000, and the given vertical field of view.
kelvor::core::matrix4 PortalProjection(float fov, float aspect, float near, float far);
/// What the visibility pass sees from an eye looking along a direction, out to 50000.
kelvor::scene::SViewFrustum PortalFrustum(const kelvor::core::vector3df& eye, const kelvor::core::vector3df& direction,
                                          float fov, float aspect, float near);
