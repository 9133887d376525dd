#pragma once

#include "game/world/CShadowGridMap.h"
#include "kelvor/core/math/aabbox3d.h"
#include "kelvor/core/math/vector3d.h"

#include <boost/intrusive_ptr.hpp>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class CAnimationHelper;
class CCustomCamera;
class CMovement;
class CDynamicObstacle;
class CFrustumPotal;
class CMapObject;
class CPotalRoom;

namespace kelvor::scene {
class ISceneNode;
}

/// The loaded field level as a place: its scene, sky box, distance-hidden nodes, map objects, obstacles, battle areas,
/// rooms and portals, and its shadow grid. Objects are kept in creation order.
class CWorldMapManager {
public:
    using vector3df = kelvor::core::vector3df;

    struct _BattleArea {
        vector3df position;
        float area = 700;
        std::uint8_t lowDevice = 0;
    };
    struct _ClipObj {
        float limitSQ = 0;
        kelvor::scene::ISceneNode* node = nullptr;
        /// Hidden on purpose: the distance clip leaves the node hidden until it is shown again.
        bool hidden = false;
    };

    static constexpr float MapObjectClipSQ = 250000000;
    static constexpr float DefaultClipSQ = 36000000;
    static constexpr float SkyInset = 5000;

    CWorldMapManager();
    virtual ~CWorldMapManager();

    void SetWorldMap(const char* sceneFile, const char* gridName);
    /// A frame of the map's objects, the sky about `camera` and the rooms seen from it; the flow hands the current
    /// camera and the leader's steering (null for none).
    void UpdateWorld(int dt, const CCustomCamera* camera, const CMovement* leader);
    void UpdateCameraClipping(const vector3df& point);
    void UpdateCameraClip(float farDistance);
    void AddMapObject(CMapObject* object);
    CMapObject* AddMapObject(const char* file);
    CMapObject* AddMapObject(const char* file, int kind, const char* name);
    void DeleteMapObject(CMapObject* object);
    void AddDynamicObstacle(CDynamicObstacle* obstacle) { m_obstacles.push_back(obstacle); }
    void AddBattleArea(const _BattleArea& area) { m_battleAreas.push_back(area); }
    const std::vector<_BattleArea>& BattleAreas() const { return m_battleAreas; }
    const _BattleArea* GetNearBattleArea(const vector3df& point, bool unused) const;
    /// Where the mount is called by the riding item: the level's riding-zone marker.
    void SetRidingZonePosition(const vector3df& position) { m_ridingZone = position; }
    const vector3df& GetRidingZonePosition() const { return m_ridingZone; }
    void SetVisible_AllMapObj(bool visible, unsigned kind);
    void SetFogEnable_AllMapObj(bool enable, unsigned kind);
    void ClearWorld(bool keepScene);
    /// Rooms' visibility from the camera and the leader; nothing changes without a camera.
    void UpdatePVS(const CCustomCamera* camera, const CMovement* leader);
    /// The visibility pass from a given eye, for a camera of that field of view and aspect.
    void UpdatePVS(const vector3df& eye, const vector3df& direction, float fov, float aspect, const vector3df* leader);
    /// Grows the box by every indexed vertex of the mesh nodes below the node, in mesh coordinates; the box is left as
    /// it was when there is none.
    static void CalculateArea(kelvor::scene::ISceneNode* node, kelvor::core::aabbox3df& box);

    const std::vector<kelvor::scene::ISceneNode*>& PropertyNodes() const { return m_propertyNodes; }
    /// Level loading takes the collision-only nodes out, leaving their places empty.
    std::vector<kelvor::scene::ISceneNode*>& PropertyNodes() { return m_propertyNodes; }
    const std::map<std::string, CPotalRoom*>& Rooms() const { return m_rooms; }
    const std::map<std::string, CFrustumPotal*>& Portals() const { return m_portals; }
    const std::vector<CDynamicObstacle*>& Obstacles() const { return m_obstacles; }
    const std::vector<_ClipObj>& ClipList() const { return m_clipList; }
    std::vector<CMapObject*> MapObjects() const { return {m_objects.begin(), m_objects.end()}; }
    kelvor::scene::ISceneNode* SkyNode() const { return m_sky; }
    float SkyRadius() const { return m_skyRadius; }
    kelvor::scene::ISceneNode* LevelRoot() const { return m_root.get(); }
    CShadowGridMap& ShadowGrid() { return m_grid; }

private:
    struct ByCreation {
        bool operator()(const CMapObject* a, const CMapObject* b) const;
    };

    /// Takes one typed node of the level; true for an obstacle, which is to leave the scene.
    bool TakeNode(kelvor::scene::ISceneNode* node);
    void LinkRooms();

    std::set<CMapObject*, ByCreation> m_objects;
    boost::intrusive_ptr<kelvor::scene::ISceneNode> m_root;
    kelvor::scene::ISceneNode* m_sky = nullptr;
    float m_skyRadius = 1;
    vector3df m_skyOrigin;
    std::vector<_BattleArea> m_battleAreas;
    vector3df m_ridingZone;
    std::vector<kelvor::scene::ISceneNode*> m_propertyNodes;
    std::map<std::string, CPotalRoom*> m_rooms;
    std::map<std::string, CFrustumPotal*> m_portals;
    std::vector<CDynamicObstacle*> m_obstacles;
    std::vector<_ClipObj> m_clipList;
    CShadowGridMap m_grid;
    std::uint32_t m_portalCount = 0;
};
