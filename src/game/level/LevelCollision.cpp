/*
 * Turns the scene nodes marked as collision geometry into the level layer of the physics world,
 * and can fill that same layer from random height grids instead. CreatePhysicsWorldTesting takes
 * the marked nodes out of the world map's property list, so it has to run before objects are made
 * from that list. ReleaseBMeshNodes removes such nodes from the scene tree, where the former only
 * hides them. The two terrain builders share gridTriangles and differ in how they make the
 * heights.
 */
#include "game/data/SceneHelpers.h"
#include "game/data/UserProperties.h"
#include "game/flow/GameFlow.h"
#include "game/physics/COctree.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/world/CWorldMapManager.h"
#include "kelvor/os/Randomizer.h"
#include "kelvor/scene/ISceneNode.h"

#include <vector>

// The level's collision-only geometry, and two made-up terrains for trying the physics without a level.

namespace {

constexpr char kCollisionMeshType[] = "bmesh";
constexpr int kGridPoints = 50;
constexpr std::size_t kMaxTestTriangles = 20000;

// The word is looked for anywhere in the type, so a longer type that contains it counts as well.
bool isCollisionMesh(kelvor::scene::ISceneNode* node) {
    const UserProperties properties(node->getUserPropertyStr());
    return properties.GetProperty("type").find(kCollisionMeshType) != std::string::npos;
}

/// Two triangles for each cell of a square grid of heights.
std::vector<COctree::_Triangle> gridTriangles(const std::vector<float>& heights, float spacing) {
    const auto at = [&](int column, int row) {
        return kelvor::core::vector3df{static_cast<float>(column) * spacing, static_cast<float>(row) * spacing,
                                       heights[static_cast<std::size_t>(row * kGridPoints + column)]};
    };
    std::vector<COctree::_Triangle> triangles;
    for (int row = 0; row + 1 < kGridPoints; ++row) {
        // 50 points a side give 49 x 49 cells and 4802 triangles, so the cap is not reached at
        // this size. The test asks for room for two, so a cell is never left half covered.
        for (int column = 0; column + 1 < kGridPoints && triangles.size() + 2 <= kMaxTestTriangles; ++column) {
            triangles.push_back({at(column, row), at(column + 1, row), at(column + 1, row + 1)});
            triangles.push_back({at(column, row), at(column + 1, row + 1), at(column, row + 1)});
        }
    }
    return triangles;
}

int randomNumber() {
    return kelvor::os::Randomizer::rand();
}

}  // namespace

void GameFlow::CreatePhysicsWorldTesting() {
    if (!m_worldMap) return;
    std::vector<kelvor::scene::ISceneNode*> collision;
    for (kelvor::scene::ISceneNode*& node : m_worldMap->PropertyNodes()) {
        if (!node || !node->getUserPropertyStr() || !isCollisionMesh(node)) continue;
        collision.push_back(node);
        node = nullptr;  // the property factory skips an empty place
    }
    if (collision.empty()) return;
    if (m_physics) m_physics->CreatePhysicsWorld(CPhysicalWorld::LevelLayer, collision);
    // The nodes are hidden even when there is no physics world to take them, since they are not
    // meant to be seen.
    for (kelvor::scene::ISceneNode* node : collision) node->setVisible(false);
}

void GameFlow::ReleaseBMeshNodes() {
    if (!m_worldMap || !m_worldMap->LevelRoot()) return;
    std::vector<kelvor::scene::ISceneNode*> nodes;
    // The nodes are gathered first and removed afterwards, so the tree does not change while it is
    // searched.
    GameCommon::FindHasUserPropertyNodes(m_worldMap->LevelRoot(), nodes);
    // A node without a parent is the level's root, which the world map holds; it is left to the world map.
    for (kelvor::scene::ISceneNode* node : nodes)
        if (node->getParent() && isCollisionMesh(node)) node->remove();
}

// A rough slope that climbs along both axes: with random numbers from 0 up, the first corner lies
// between 0 and 99 and the opposite one, at row and column 49, between 9800 and 9899.
void GameFlow::CreatePhysicsWorldTesting_T1() {
    constexpr float kSpacing = 300;
    constexpr int kRoughness = 100;
    constexpr float kRise = 100;
    std::vector<float> heights(kGridPoints * kGridPoints);
    for (int row = 0; row < kGridPoints; ++row)
        for (int column = 0; column < kGridPoints; ++column)
            heights[static_cast<std::size_t>(row * kGridPoints + column)] =
                static_cast<float>(randomNumber() % kRoughness) + kRise * static_cast<float>(row + column);
    if (m_physics) m_physics->CreatePhysicsWorld(CPhysicalWorld::LevelLayer, gridTriangles(heights, kSpacing));
}

void GameFlow::CreatePhysicsWorldTesting_T2() {
    constexpr float kSpacing = 1000;
    constexpr int kRoughness = 200;
    constexpr int kPeaks = 20;
    constexpr float kPeakHeight = 5000;
    std::vector<float> heights(kGridPoints * kGridPoints);
    for (float& height : heights) height = static_cast<float>(randomNumber() % kRoughness);
    // The same point can be drawn twice, so there are at most 20 peaks, not always 20.
    for (int peak = 0; peak < kPeaks; ++peak)
        heights[static_cast<std::size_t>(randomNumber() % (kGridPoints * kGridPoints))] = kPeakHeight;
    if (m_physics) m_physics->CreatePhysicsWorld(CPhysicalWorld::LevelLayer, gridTriangles(heights, kSpacing));
}
