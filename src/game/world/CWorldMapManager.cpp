/*
 * Loads a level's scene, sorts its marked nodes into sky, clipped nodes, obstacles, portals and
 * rooms, and runs the level's map objects. SetWorldMap fills these lists through TakeNode and then
 * links portals to rooms. After that, UpdateWorld steps the objects, moves the sky to the camera
 * and shows the rooms in view, while UpdateCameraClipping hides distant nodes from the same clip
 * list that the map objects join. The level holds one reference to each object in m_objects, and
 * ClearWorld gives these up along with the rooms, portals and obstacles.
 */
#include "game/world/CWorldMapManager.h"

#include "game/camera/CCustomCamera.h"
#include "game/data/Angles.h"
#include "game/data/AppSession.h"
#include "game/data/ApplicationPorts.h"
#include "game/data/DataFiles.h"
#include "game/data/GameLog.h"
#include "game/data/Ports.h"
#include "game/data/SceneHelpers.h"
#include "game/data/UserProperties.h"
#include "game/world/CAnimationHelper.h"
#include "game/world/CBaseObjectIndex.h"
#include "game/world/CMapObject.h"
#include "game/world/CMovement.h"
#include "game/world/CPotalRoom.h"
#include "game/world/MeshScan.h"
#include "game/world/SceneAssets.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "kelvor/scene/ISceneNode.h"
#include "kelvor/scene/SViewFrustum.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "platform/Folders.h"

#include <algorithm>
#include <cmath>
#include <string>

using kelvor::core::vector3df;
using kelvor::scene::ISceneNode;

namespace {

constexpr float kNear = 10;

// Null when the engine has no scene manager, so callers test the result.
ISceneNode* sceneRoot() {
    kelvor::scene::CSceneManager* manager = ports::get<IEngine>().getSceneMgr();
    return manager ? manager->getRootSceneNode() : nullptr;
}

/// Whether the node is one of the given ones or lies below one of them.
bool withinAny(const ISceneNode* node, const std::vector<ISceneNode*>& roots) {
    for (; node; node = node->getParent()) {
        if (std::find(roots.begin(), roots.end(), node) != roots.end()) return true;
    }
    return false;
}

}  // namespace

// Updates thus run in creation order, not in the order of addresses. An object's creation order
// must not change while it is in the set, and two objects with the same order would count as one.
bool CWorldMapManager::ByCreation::operator()(const CMapObject* a, const CMapObject* b) const {
    return a->GetCreationOrder() < b->GetCreationOrder();
}

CWorldMapManager::CWorldMapManager() = default;

CWorldMapManager::~CWorldMapManager() {
    ClearWorld(false);
}

// The box is left as the caller set it when there are no triangles; otherwise the first corner
// replaces it and the others widen it.
void CWorldMapManager::CalculateArea(ISceneNode* node, kelvor::core::aabbox3df& box) {
    bool first = true;
    for (ISceneNode* mesh : meshscan::MeshNodes(node)) {
        meshscan::ForEachTriangle(mesh, [&](const vector3df& a, const vector3df& b, const vector3df& c) {
            for (const vector3df* p : {&a, &b, &c}) {
                if (first) {
                    box = kelvor::core::aabbox3df(*p, *p);
                    first = false;
                } else {
                    box.addInternalPoint(*p);
                }
            }
        });
    }
}

void CWorldMapManager::SetWorldMap(const char* sceneFile, const char* gridName) {
    if (!sceneFile) return;
    m_propertyNodes.clear();
    const IEngine& app = ports::get<IEngine>();
    const SceneAssets& builders = SceneAssetBuilders();
    m_root = builders.constructScene ? builders.constructScene(app.getDriver(), sceneFile, app.getColladaFactory())
                                     : nullptr;
    // The grid is named by the level, whose name comes from a script or a saved game: it names a file of the grids'
    // folder, never a path out of it.
    if (gridName && GameCommon::isPlainFileName(gridName)) {
        m_grid.CreateSGM((platform::dataFolder() + "data/sgm/" + gridName + ".sgm").c_str());
    } else if (gridName) {
        gameError("%s: a level's shadow grid is named by the level alone, with no folder; none is read", gridName);
    }
    if (m_root) {
        if (ISceneNode* root = sceneRoot()) root->addChild(m_root.get());
        // TakeNode and the builders it calls read absolute positions, so these must be current
        // before the nodes are walked.
        m_root->updateAbsolutePosition(true);
        std::vector<ISceneNode*> found;
        GameCommon::FindHasUserPropertyNodes_FullRecursive(m_root.get(), found);
        // An obstacle leaves the scene with its whole subtree, so what lies below one is not taken, and the obstacles
        // leave only once every node is taken: until then each collected node is still in the scene. A parent is
        // collected before its descendants.
        std::vector<ISceneNode*> obstacles;
        // The list is complete before this loop, so TakeNode may move the sky to another parent
        // without disturbing the search.
        for (ISceneNode* node : found) {
            if (withinAny(node, obstacles)) {
                gameWarning("%s: the node \"%s\" lies inside an obstacle and leaves the scene with it", sceneFile,
                            node->getName());
                continue;
            }
            if (TakeNode(node)) obstacles.push_back(node);
        }
        // A clipping node's child may be an obstacle.
        std::erase_if(m_clipList, [&](const _ClipObj& entry) { return withinAny(entry.node, obstacles); });
        // Comes after the clip list is filtered, because that filter climbs the parent links of
        // nodes that may go away with the obstacle.
        for (ISceneNode* obstacle : obstacles) {
            if (obstacle->getParent()) obstacle->remove();
        }
    }
    LinkRooms();
}

// Returns true only for an obstacle, which the caller must then take out of the scene. The type is
// matched by the words it contains, and the first match in this order wins: a type with both
// "clipping" and "visual" in it is a clipping node. Nodes of another type are kept in
// m_propertyNodes, and nodes without a type are passed over.
bool CWorldMapManager::TakeNode(ISceneNode* node) {
    const char* text = node->getUserPropertyStr();
    if (!text) return false;
    const UserProperties properties(text);
    const std::string& type = properties.GetProperty("type");
    const std::string& name = properties.GetProperty("name");
    if (type.empty()) return false;
    if (type.find("skybox") != std::string::npos) {
        m_sky = node;
        m_skyOrigin = node->getPosition();
        node->setAutomaticCulling(kelvor::scene::E_CULLING_TYPE::Off);
        // Directly under the scene's root, the position that UpdateWorld gives the sky is not
        // shifted by a parent of its own.
        if (ISceneNode* root = sceneRoot(); root && node->getParent() != root) root->addChild(node);
        kelvor::core::matrix4 m = node->getAbsoluteTransformation();
        float* e = m.pointer();
        // For a sky that is not turned, this sets its scale to 1. It must come before the
        // measuring below, since UpdateCameraClip takes m_skyRadius as the radius at scale 1.
        e[0] = e[5] = e[10] = 1;
        node->setAbsoluteTransformation(m);
        node->setRelativeTransformation(m);
        node->updateAbsolutePosition();
        // A sky without triangles keeps this box and so gets a radius of 1, which UpdateCameraClip
        // can divide by.
        kelvor::core::aabbox3df box{{-1, -1, -1}, {1, 1, 1}};
        CalculateArea(node, box);
        const vector3df half = (box.maxEdge - box.minEdge) * 0.5f;
        m_skyRadius = std::max({half.x, half.y, half.z});
    } else if (type.find("clipping") != std::string::npos) {
        const int dist = properties.GetInt("dist");
        // Limits are kept squared, to be compared with squared distances: a dist of 200 becomes
        // 40000. A dist that is not positive selects the default.
        const float limit = dist > 0 ? static_cast<float>(dist) * static_cast<float>(dist) : DefaultClipSQ;
        // The children are listed rather than the node itself, so each is shown or hidden by its
        // own distance.
        for (ISceneNode* child : node->getChildren()) m_clipList.push_back({limit, child});
    } else if (type.find("obstacle") != std::string::npos) {
        auto* obstacle = new CDynamicObstacle();
        obstacle->SetRegistBaseName(name);
        obstacle->CreateObstacle(node);
        obstacle->SetActive(true);
        AddDynamicObstacle(obstacle);
        // Its triangles are taken; the node leaves the scene once the whole level is taken.
        return true;
    } else if (type.find("frustumpotal") != std::string::npos) {
        auto* portal = new CFrustumPotal();
        // The running number keeps apart two portals that join the same rooms: rooms "a" and "b"
        // at count 3 give "a_b_3".
        const std::string portalName = properties.GetProperty("room1") + "_" + properties.GetProperty("room2") + "_" +
                                       std::to_string(m_portalCount++);
        portal->Build(node, properties.GetProperty("room1"), properties.GetProperty("room2"), portalName);
        if (!m_portals.emplace(portalName, portal).second) delete portal;
    } else if (type.find("visual") != std::string::npos) {
        auto* room = new CPotalRoom();
        room->Build(node, name);
        // The first room of a name stays, and a later one is deleted, as the map did not take it.
        if (!m_rooms.emplace(name, room).second) delete room;
    } else {
        m_propertyNodes.push_back(node);
    }
    return false;
}

// Runs after all nodes are taken, because a portal may come before its rooms in the scene. A room
// name that is not found leaves the portal's pointer null, and the visibility pass skips that
// side.
void CWorldMapManager::LinkRooms() {
    for (auto& [name, portal] : m_portals) {
        for (auto [roomName, slot] :
             {std::pair{&portal->m_room1Name, &portal->m_room1}, std::pair{&portal->m_room2Name, &portal->m_room2}}) {
            const auto room = m_rooms.find(*roomName);
            if (room == m_rooms.end()) continue;
            *slot = room->second;
            room->second->m_portals.push_back(portal);
            // An eye in the doorway is then inside the boxes of both rooms, and UpdatePVS starts
            // from both.
            room->second->m_box.addInternalBox(portal->m_box);
        }
    }
}

void CWorldMapManager::UpdateWorld(int dt, const CCustomCamera* camera, const CMovement* leader) {
    // The loop walks a copy, so an object that some Update adds to the level waits for the next
    // call.
    for (CMapObject* object : std::vector<CMapObject*>(m_objects.begin(), m_objects.end())) object->Update(dt);
    if (camera && m_sky) m_sky->setPosition(camera->GetPos());
    UpdatePVS(camera, leader);
}

void CWorldMapManager::UpdateCameraClipping(const vector3df& point) {
    for (const _ClipObj& entry : m_clipList) {
        if (!entry.node) continue;
        // The hidden flag goes before the distance; without it, an object hidden by
        // SetVisible_AllMapObj would reappear as soon as the point came near.
        entry.node->setVisible(!entry.hidden &&
                               (entry.node->getAbsolutePosition() - point).getLengthSQ() <= entry.limitSQ);
    }
}

void CWorldMapManager::UpdateCameraClip(float farDistance) {
    if (!m_sky) return;
    // Brings the sky's radius to farDistance less SkyInset: if that is 5000 and the radius is 100,
    // the scale is 50.
    const float scale = (farDistance - SkyInset) / m_skyRadius;
    m_sky->setScale({scale, scale, scale});
}

void CWorldMapManager::AddMapObject(CMapObject* object) {
    if (!object) return;
    m_objects.insert(object);
    if (ISceneNode* mesh = object->GetMeshNode()) {
        if (ISceneNode* root = sceneRoot()) root->addChild(mesh);
        // Animation helpers get no clip entry, so distance does not hide them.
        if (object->GetObjectType() != GOBJ_ANIMATIONHELPER) m_clipList.push_back({MapObjectClipSQ, mesh});
    }
}

// The level keeps the new object's first reference, so the caller must not drop the pointer it
// gets. Unlike the overload that takes an object, this one adds no clip entry. A file that yields
// no mesh gives null.
CMapObject* CWorldMapManager::AddMapObject(const char* file) {
    const IEngine& app = ports::get<IEngine>();
    auto* object = new CMapObject();
    object->Create(file, app.getDriver(), app.getColladaFactory());
    if (!object->GetMeshNode()) {
        object->drop();
        return nullptr;
    }
    m_objects.insert(object);
    if (ISceneNode* root = sceneRoot()) root->addChild(object->GetMeshNode());
    return object;
}

// Answers only for animation helpers. If a helper of that name is already registered, it is
// returned as it is and the file is not loaded again.
CMapObject* CWorldMapManager::AddMapObject(const char* file, int kind, const char* name) {
    if (kind != GOBJ_ANIMATIONHELPER) return nullptr;
    if (IGameBase* existing = CBaseObjectIndex::GetInstance()->FindByName(name ? name : "");
        existing && existing->GetObjectType() == GOBJ_ANIMATIONHELPER) {
        return dynamic_cast<CAnimationHelper*>(existing);
    }
    const IEngine& app = ports::get<IEngine>();
    auto* helper = new CAnimationHelper();
    helper->SetRegistBaseName(name ? name : "");
    helper->Create(file, app.getDriver(), app.getColladaFactory());
    AddMapObject(helper);
    if (ISceneNode* mesh = helper->GetMeshNode()) {
        mesh->setRotation(kelvor::core::quaternion(mesh->getAbsoluteTransformation()));
        if (name) {
            helper->m_position = mesh->getAbsolutePosition();
            helper->m_resting = false;
        }
        helper->SetAnim("idle", false);
        // The rotation and the position above are read from the absolute matrix, so it may be
        // replaced only after them.
        mesh->setAbsoluteTransformation(kelvor::core::matrix4());
        mesh->setRelativeTransformation(kelvor::core::matrix4());
    }
    return helper;
}

void CWorldMapManager::DeleteMapObject(CMapObject* object) {
    if (!object) return;
    // The set compares creation orders, which it reads from the object, so the erase has to come
    // before the drop.
    const bool held = m_objects.erase(object) > 0;
    ISceneNode* mesh = object->GetMeshNode();
    // The clip list holds plain pointers, so the mesh's entries go before the drop that may
    // release it.
    std::erase_if(m_clipList, [&](const _ClipObj& entry) { return entry.node == mesh; });
    // Only the reference the level holds is given up: an object it never took, such as a race's flag, stays its
    // owner's.
    if (held) object->drop();
}

// On a low device, the nearest area marked for such devices wins however far it is, and the others
// count only if there is none. Of two areas equally near, the earlier in the list is returned;
// null means that the level has no areas. The pointer leads into m_battleAreas and is good only
// until that list changes.
const CWorldMapManager::_BattleArea* CWorldMapManager::GetNearBattleArea(const vector3df& point, bool) const {
    const auto nearest = [&](bool lowOnly) -> const _BattleArea* {
        const _BattleArea* best = nullptr;
        float bestSQ = 0;
        for (const _BattleArea& area : m_battleAreas) {
            if (lowOnly && !area.lowDevice) continue;
            const float d = (area.position - point).getLengthSQ();
            if (!best || d < bestSQ) {
                best = &area;
                bestSQ = d;
            }
        }
        return best;
    };
    if (AppSession::current().deviceCapability == VariableRes::Low) {
        if (const _BattleArea* low = nearest(true)) return low;
    }
    return nearest(false);
}

// Kind 0 means all kinds. The choice is also noted in the clip list, which would otherwise undo it
// at the next UpdateCameraClipping.
void CWorldMapManager::SetVisible_AllMapObj(bool visible, unsigned kind) {
    for (CMapObject* object : m_objects) {
        if (kind != 0 && static_cast<unsigned>(object->GetObjectType()) != kind) continue;
        ISceneNode* mesh = object->GetMeshNode();
        if (!mesh) continue;
        mesh->setVisible(visible);
        for (_ClipObj& entry : m_clipList) {
            if (entry.node == mesh) entry.hidden = !visible;
        }
    }
}

// Switches fog on the materials of the whole subtree of each matching object's mesh; kind 0 again
// means all kinds.
void CWorldMapManager::SetFogEnable_AllMapObj(bool enable, unsigned kind) {
    for (CMapObject* object : m_objects) {
        if (kind != 0 && static_cast<unsigned>(object->GetObjectType()) != kind) continue;
        if (ISceneNode* mesh = object->GetMeshNode()) {
            GameCommon::CallRecursively(
                enable ? GameCommon::_CallEnableMaterialFog : GameCommon::_CallDisableMaterialFog, nullptr, mesh);
        }
    }
}

// With keepScene, the scene, its rooms, portals, sky and clip list stay, while the obstacles, map
// objects, battle areas and riding zone go in either case.
void CWorldMapManager::ClearWorld(bool keepScene) {
    if (!keepScene) {
        for (auto& [name, room] : m_rooms) delete room;
        for (auto& [name, portal] : m_portals) delete portal;
        m_rooms.clear();
        m_portals.clear();
        m_clipList.clear();
        m_sky = nullptr;
        m_root = nullptr;
    }
    for (CDynamicObstacle* obstacle : m_obstacles) delete obstacle;
    m_obstacles.clear();
    const std::vector<CMapObject*> objects(m_objects.begin(), m_objects.end());
    // Emptied before the drops, so that a DeleteMapObject called while an object is being
    // destroyed finds nothing held and does not drop it a second time.
    m_objects.clear();
    for (CMapObject* object : objects) object->drop();
    m_battleAreas.clear();
    m_ridingZone = {};
}

void CWorldMapManager::UpdatePVS(const CCustomCamera* camera, const CMovement* leader) {
    if (m_rooms.empty() || !camera) return;
    const IEngine& app = ports::get<IEngine>();
    // 72 degrees, used when the scene has no active camera.
    float fov = angles::Pi / 2.5f;
    if (kelvor::scene::CSceneManager* manager = app.getSceneMgr(); manager && manager->getActiveCamera()) {
        fov = manager->getActiveCamera()->getFOV();
    }
    float aspect = 1.5f;
    if (kelvor::video::IVideoDriver* driver = app.getDriver()) {
        const auto viewport = driver->getViewport();
        const float w = static_cast<float>(viewport.getWidth()), h = static_cast<float>(viewport.getHeight());
        // The longer side is divided by the shorter, so 800 x 480 and 480 x 800 both give about
        // 1.67. An empty viewport keeps 1.5.
        if (w > 0 && h > 0) aspect = std::max(w, h) / std::min(w, h);
    }
    const vector3df leaderPosition = leader ? leader->GetPos() : vector3df();
    UpdatePVS(camera->GetPos(), camera->GetFrontVec(), fov, aspect, leader ? &leaderPosition : nullptr);
}

// The three loops must stay apart: the flags of all rooms are cleared, then all start rooms are
// marked, and only then are rooms entered, because a portal looks at the m_startRoom of the rooms
// behind it. When neither the eye nor the leader is inside a room's box, there is no start room
// and all rooms stay hidden.
void CWorldMapManager::UpdatePVS(const vector3df& eye, const vector3df& direction, float fov, float aspect,
                                 const vector3df* leader) {
    for (auto& [name, room] : m_rooms) {
        room->m_visited = room->m_startRoom = false;
        if (room->m_node) room->m_node->setVisible(false);
    }
    kelvor::scene::SViewFrustum frustum = PortalFrustum(eye, direction, fov, aspect, kNear);
    for (auto& [name, room] : m_rooms) {
        room->m_startRoom = room->m_box.isPointInside(eye) || (leader && room->m_box.isPointInside(*leader));
    }
    for (auto& [name, room] : m_rooms) {
        // The camera's frustum serves as the outer one too, as no portal has narrowed the view
        // yet.
        if (room->m_startRoom) room->OnUpdatePVS(eye, direction, fov, aspect, &frustum, &frustum);
    }
}
