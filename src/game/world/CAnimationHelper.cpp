/*
 * Plays one animation in which several game objects act together, and turns scene geometry into
 * obstacles for the physics. Create collects the mesh nodes marked as actors, and BindActor ties
 * actor names to object ids. StartAnimationHelper starts the clip on the helper and its bound
 * objects, UpdateCombination then moves them along with their nodes, and EndAnimation releases the
 * characters. Objects are held by id and looked up at each use, so one that has vanished is
 * skipped. CDynamicObstacle owns a list of triangles that it registers with the physical world
 * while active.
 */
#include "game/world/CAnimationHelper.h"

#include "game/data/Ports.h"
#include "game/data/UserProperties.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/world/CBaseObjectIndex.h"
#include "game/world/MeshScan.h"
#include "game/world/WorldPorts.h"
#include "kelvor/collada/animation/CEventsManager.h"
#include "kelvor/core/math/quaternion.h"
#include "kelvor/scene/ISceneNode.h"

#include <cstdio>
#include <cstring>

using kelvor::core::vector3df;
using kelvor::scene::ISceneNode;

namespace {

// A two-letter actor name is ignored, a three-letter one counts.
constexpr std::size_t kShortestActorName = 3;

template <class T>
T* live(std::uint32_t id) {
    // Gives null both for an id that finds nothing and for an object of another type, so callers
    // need one check.
    return dynamic_cast<T*>(CBaseObjectIndex::GetInstance()->FindByID(id));
}

}  // namespace

CAnimationHelper::CAnimationHelper() {
    SetKind(GOBJ_ANIMATIONHELPER, ~0u);
}

void CAnimationHelper::Create(const char* file, kelvor::video::IVideoDriver* driver,
                              kelvor::collada::CColladaFactory* factory) {
    LoadMeshAndAnimator(driver, factory, file, nullptr);
    if (!m_animator) std::printf("Error : Animation data is not exist in ZOZI file !! (%s)\n", file ? file : "");
    if (!m_mesh) return;
    m_cameraNode = m_mesh->getSceneNodeFromName("PlayerCamera_Default");
    std::vector<ISceneNode*> stack{m_mesh.get()};
    while (!stack.empty()) {
        ISceneNode* node = stack.back();
        stack.pop_back();
        // Children are queued before the node itself is examined, which is why an actor's children
        // must be taken off the stack again below.
        for (ISceneNode* child : node->getChildren()) stack.push_back(child);
        const char* text = node->getUserPropertyStr();
        if (!text) continue;
        const UserProperties properties(text);
        const std::string& actor = properties.GetProperty("actor");
        if (properties.GetProperty("type").find("aniobj") == std::string::npos || actor.size() < kShortestActorName) {
            continue;
        }
        // The first node with an actor name wins; a later one of the same name is not recorded and
        // keeps its geometry.
        if (m_actors.emplace(actor, node).second) {
            // Its stand-in geometry goes: the actor is drawn instead.
            std::vector<ISceneNode*> children(node->getChildren().begin(), node->getChildren().end());
            // Walks a copy, because removeChild changes the node's own list.
            for (ISceneNode* child : children) {
                // Removal may destroy the child, and its pointer would then dangle on the stack.
                // Erasing direct children is enough, as theirs have not been queued yet.
                std::erase(stack, child);
                node->removeChild(child);
            }
        }
    }
}

void CAnimationHelper::Update(int dt) {
    // A negative step would wrap when made unsigned: -1 would become 4294967295.
    UpdateAnim(static_cast<std::uint32_t>(std::max(dt, 0)));
}

void CAnimationHelper::EventsCallback(const kelvor::collada::STriggeredEvent& event) {
    if (IsAnimEnd(event.name)) m_finished = true;
    CMapObject::EventsCallback(event);
}

void CAnimationHelper::BindActor(const char* actor, const char* objectName) {
    if (!actor || !objectName) return;
    if (IGameBase* object = CBaseObjectIndex::GetInstance()->FindByName(objectName)) {
        // The object must already exist when it is bound; an unknown name adds no binding.
        m_bindings.emplace(actor, object->GetObjectID());
    }
}

void CAnimationHelper::BindActor(const char* actor, std::uint32_t objectId) {
    if (actor && CBaseObjectIndex::GetInstance()->FindByID(objectId)) m_bindings.emplace(actor, objectId);
}

void CAnimationHelper::StartAnimationHelper(const char* clip) {
    SetAnim(clip, false);
    // An index of -1 after SetAnim means the clip was not found. The bound objects are then left
    // alone, and m_finished keeps its value.
    if (m_anim.index == -1) {
        std::printf("Error : Animation Not Found !! (%s)\n", clip ? clip : "");
        return;
    }
    m_finished = false;
    for (const auto& [actor, id] : m_bindings) {
        if (!m_actors.contains(actor)) continue;
        IGameBase* object = CBaseObjectIndex::GetInstance()->FindByID(id);
        if (!object) continue;
        if (object->IsMapObject()) {
            // Map objects run the clip of the same name themselves, while characters are told to
            // enter a combination and do their own part.
            if (auto* mapObject = dynamic_cast<CMapObject*>(object)) mapObject->SetAnim(clip, false);
        } else if (object->IsCharacter()) {
            if (auto* character = dynamic_cast<ICombinationActor*>(object)) character->StartCombination(clip);
        }
    }
}

void CAnimationHelper::UpdateCombination() {
    for (const auto& [actor, id] : m_bindings) {
        const auto node = m_actors.find(actor);
        IGameBase* object = CBaseObjectIndex::GetInstance()->FindByID(id);
        if (node == m_actors.end() || !object) continue;
        // Takes the node's transformation as it stands, so the animation has to be advanced first
        // for the actors to match the current pose.
        const kelvor::core::matrix4& m = node->second->getAbsoluteTransformation();
        if (object->IsMapObject()) {
            if (auto* mapObject = dynamic_cast<CMapObject*>(object)) {
                // The position is set along with the mesh, so that the object's own idea of where
                // it is matches what is drawn.
                mapObject->m_position = m.getTranslation();
                if (ISceneNode* mesh = mapObject->GetMeshNode()) mesh->setAbsoluteTransformation(m);
            }
        } else if (auto* character = dynamic_cast<ICombinationActor*>(object)) {
            character->FollowCombination(m);
        }
    }
}

void CAnimationHelper::EndAnimation() {
    m_finished = true;
    for (const auto& [actor, id] : m_bindings) {
        const auto node = m_actors.find(actor);
        if (node == m_actors.end()) continue;
        auto* character = live<ICombinationActor>(id);
        if (!character) continue;
        // Characters are released at their node's last position. Map objects get no call here and
        // stay where UpdateCombination last put them.
        character->EndCombination(node->second->getAbsolutePosition());
    }
}

// Obstacles.

CDynamicObstacle::CDynamicObstacle() {
    SetObjectType(GOBJ_DYNAMICOBSTACLE);
}

CDynamicObstacle::~CDynamicObstacle() {
    // The world was given these triangles, so the obstacle is withdrawn before they are deleted.
    SetActive(false);
    for (COctree::_Triangle* triangle : m_triangles) delete triangle;
    m_triangles.clear();
}

// The result is the number of triangles skipped, not of those made.
std::size_t CDynamicObstacle::CreateObstacle(ISceneNode* node) {
    return MakeTrianglesList(node);
}

std::size_t CDynamicObstacle::MakeTrianglesList(ISceneNode* node) {
    std::size_t skipped = 0;
    for (ISceneNode* mesh : meshscan::MeshNodes(node)) {
        const vector3df offset = mesh->getAbsolutePosition();
        skipped += meshscan::ForEachTriangle(mesh, [&](const vector3df& p0, const vector3df& p1, const vector3df& p2) {
            // The corners are stored in reverse order, which flips the side the triangle faces.
            // Only the mesh's translation is added here. The list owns the triangles until the
            // destructor, and a second call adds to it.
            m_triangles.push_back(new COctree::_Triangle{p2 + offset, p1 + offset, p0 + offset, 0});
        });
    }
    return skipped;
}

void CDynamicObstacle::SetActive(bool active) {
    // Only a change reaches the world, so a repeated activation does not register the obstacle
    // twice. The triangles should be made before the first one, as the list is handed over at that
    // moment.
    if (active == m_active) return;
    m_active = active;
    CPhysicalWorld* world = ports::get<ILevelPhysics>().Physics();
    if (!world) return;
    if (active) {
        world->AddDynamicObstacle(GetObjectID(), m_triangles);
    } else {
        world->RemoveDynamicObstacle(GetObjectID());
    }
}
