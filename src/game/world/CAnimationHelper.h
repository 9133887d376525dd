#pragma once

#include "game/physics/COctree.h"
#include "game/world/CMapObject.h"
#include "game/world/ICombinationActor.h"
#include "game/world/IGameBase.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

/// A combination animation: a scene whose marker nodes ("aniobj" with an "actor") drive the objects bound to them.
class CAnimationHelper : public CMapObject {
public:
    CAnimationHelper();

    void Create(const char* file, kelvor::video::IVideoDriver* driver,
                kelvor::collada::CColladaFactory* factory) override;
    void Update(int dt) override;
    void EventsCallback(const kelvor::collada::STriggeredEvent& event) override;

    /// A binding that an actor has keeps its first object.
    void BindActor(const char* actor, const char* objectName);
    void BindActor(const char* actor, std::uint32_t objectId);
    void StartAnimationHelper(const char* clip);
    void UpdateCombination();
    void EndAnimation();

    std::map<std::string, kelvor::scene::ISceneNode*> m_actors;
    std::map<std::string, std::uint32_t> m_bindings;
    kelvor::scene::ISceneNode* m_cameraNode = nullptr;
};

/// Collision triangles taken from a node, switched in and out of the physical world under the obstacle's id.
class CDynamicObstacle : public IGameBase {
public:
    CDynamicObstacle();
    ~CDynamicObstacle() override;

    /// Returns the triangles skipped for indices that name no vertex.
    std::size_t CreateObstacle(kelvor::scene::ISceneNode* node);
    void SetActive(bool active);
    bool IsActive() const { return m_active; }
    const std::vector<COctree::_Triangle*>& Triangles() const { return m_triangles; }

private:
    /// Every triangle of the meshes below the node, corners reversed, moved by each mesh node's absolute position.
    std::size_t MakeTrianglesList(kelvor::scene::ISceneNode* node);

    bool m_active = false;
    std::vector<COctree::_Triangle*> m_triangles;
};
