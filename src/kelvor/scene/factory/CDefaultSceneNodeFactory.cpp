/*
 * Creates scene nodes with default settings from a table that ties each type to a name and a
 * creator function. Requests by name are converted to a type, the type selects a row, and the
 * row's creator receives the shared services; the new node is then added to the parent if one is
 * given. The listing methods walk the same table, so a new type needs just one creator and one
 * row. Text nodes are the exception in that their creator is plugged in at run time.
 */
#include "kelvor/scene/factory/CDefaultSceneNodeFactory.h"

#include "kelvor/scene/CCameraSceneNode.h"
#include "kelvor/scene/CEmptySceneNode.h"
#include "kelvor/scene/CLightSceneNode.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/animator/CSceneNodeAnimatorCameraFPS.h"
#include "kelvor/scene/animator/CSceneNodeAnimatorCameraMaya.h"
#include "kelvor/scene/mesh/CMesh.h"
#include "kelvor/scene/mesh/GeometryCreator.h"
#include "kelvor/scene/particle/CParticleSystemSceneNode.h"
#include "kelvor/scene/stock/CAnimatedMeshSceneNode.h"
#include "kelvor/scene/stock/CBillboardSceneNode.h"
#include "kelvor/scene/stock/CDummyTransformationSceneNode.h"
#include "kelvor/scene/stock/CMeshSceneNode.h"
#include "kelvor/scene/stock/CSkyBoxSceneNode.h"
#include "kelvor/scene/stock/CTerrainSceneNode.h"
#include "kelvor/video/buffer/VertexAttributes.h"
#include "kelvor/video/texture/ITexture.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace kelvor::scene {
namespace {

using NodePtr = boost::intrusive_ptr<ISceneNode>;
using Services = CDefaultSceneNodeFactory::SServices;
using Type = E_SCENE_NODE_TYPE;

// Gives node classes that need no arguments the same signature as the other creators, so that they
// fit into the table.
template <class Node>
NodePtr createPlain(const Services&) {
    return makeRef<Node>();
}

NodePtr createCamera(const Services& services) {
    auto camera = makeRef<CCameraSceneNode>();
    // Creating a camera has a side effect: it becomes the manager's active one at once, before it
    // has been given a parent. The animated cameras inherit this, since they are built through
    // this function.
    services.manager->setActiveCamera(camera.get());
    return camera;
}

template <class Animator, class... Speeds>
NodePtr createAnimatedCamera(const Services& services, Speeds... speeds) {
    auto camera = createCamera(services);
    // The reference made here ends with the statement, so from then on the animator depends on the
    // camera to keep it alive.
    camera->addAnimator(makeRef<Animator>(services.cursorControl, speeds...).get());
    return camera;
}

// The speeds repeat the defaults that the animator factory uses for the same animator, and
// likewise for the FPS camera below. Neither place reads the other, so a change has to be made in
// both to keep them alike.
NodePtr createMayaCamera(const Services& services) {
    return createAnimatedCamera<CSceneNodeAnimatorCameraMaya>(services, -1500.0f, 200.0f, 1500.0f);
}

NodePtr createFPSCamera(const Services& services) {
    return createAnimatedCamera<CSceneNodeAnimatorCameraFPS>(services, 100.0f, 500.0f, 0.0f);
}

// The vertex attributes that the stock shapes are made with.
constexpr std::uint32_t StockShapeAttributes = 0x60003;
constexpr float CubeSize = 1;
constexpr float SphereRadius = 5;
constexpr std::uint32_t SphereSegments = 16;

// The mesh is built anew for each node, using the manager's video driver, so the manager must have
// been set.
NodePtr createCube(const Services& services) {
    video::IVideoDriver* driver = services.manager->getVideoDriver();
    return makeRef<CMeshSceneNode>(createCubeMesh(StockShapeAttributes, driver, CubeSize));
}

NodePtr createSphere(const Services& services) {
    video::IVideoDriver* driver = services.manager->getVideoDriver();
    // One segment count serves for both directions of the sphere.
    return makeRef<CMeshSceneNode>(
        createSphereMesh(StockShapeAttributes, driver, SphereRadius, SphereSegments, SphereSegments));
}

// The node starts without a mesh, which is left for the caller to assign; the animated variant
// below does the same.
NodePtr createMesh(const Services&) {
    return makeRef<CMeshSceneNode>(nullptr);
}

NodePtr createAnimatedMesh(const Services&) {
    return makeRef<CAnimatedMeshSceneNode>(nullptr);
}

NodePtr createSkyBox(const Services& services) {
    // The six sides start without textures.
    return makeRef<CSkyBoxSceneNode>(services.manager->getVideoDriver(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                     nullptr);
}

NodePtr createBillboard(const Services& services) {
    const video::SColor white(255, 255, 255, 255);
    // The size is 0 by 0, so the billboard has no extent until the caller sets one. Both colour
    // arguments are the same opaque white.
    return makeRef<CBillboardSceneNode>(services.manager->getVideoDriver(), -1, core::vector3df(0, 0, 0),
                                        core::dimension2d<float>(0, 0), white, white);
}

NodePtr createTerrain(const Services& services) {
    constexpr std::uint32_t SecondTexCoords = video::VertexMask::TexCoord1;
    constexpr std::int32_t MaxLOD = 17;
    return makeRef<CTerrainSceneNode>(services.fileSystem, -1, SecondTexCoords, MaxLOD, E_TERRAIN_PATCH_SIZE::ETPS_17);
}

NodePtr createParticleSystem(const Services&) {
    return makeRef<CParticleSystemSceneNode>(true);
}

// One maker for the whole process, not one per factory: setting it affects every factory instance.
CDefaultSceneNodeFactory::TextNodeMaker g_textNodeMaker = nullptr;

NodePtr createText(const Services& services) {
    // Until a maker is set, the text type is listed but creating it gives null.
    return g_textNodeMaker ? g_textNodeMaker(*services.manager) : nullptr;
}

struct SSceneNodeTypePair {
    Type type;
    const char* name;
    NodePtr (*create)(const Services&);  ///< Null for a type that is only named.
};

// The row order defines the indices of the listing methods and, unlike in the animator factory,
// need not follow the values of the enumeration. Names are compared exactly, so the capital B in
// "billBoard" counts.
constexpr SSceneNodeTypePair Types[] = {
    {Type::Cube, "cube", createCube},
    {Type::Sphere, "sphere", createSphere},
    {Type::Text, "text", createText},
    {Type::Terrain, "terrain", createTerrain},
    {Type::SkyBox, "skyBox", createSkyBox},
    {Type::ShadowVolume, "shadowVolume", nullptr},
    {Type::Mesh, "mesh", createMesh},
    {Type::Light, "light", createPlain<CLightSceneNode>},
    {Type::Empty, "empty", createPlain<CEmptySceneNode>},
    {Type::DummyTransformation, "dummyTransformation", createPlain<CDummyTransformationSceneNode>},
    {Type::Camera, "camera", createCamera},
    {Type::Billboard, "billBoard", createBillboard},
    {Type::AnimatedMesh, "animatedMesh", createAnimatedMesh},
    {Type::ParticleSystem, "particleSystem", createParticleSystem},
    {Type::CameraMaya, "cameraMaya", createMayaCamera},
    {Type::CameraFPS, "cameraFPS", createFPSCamera},
};

// Searches by type value, so the result does not depend on row order. The pointer refers to the
// static table and never expires; null means that the type has no row.
const SSceneNodeTypePair* findType(Type type) {
    const auto* found = std::ranges::find(Types, type, &SSceneNodeTypePair::type);
    return found != std::end(Types) ? found : nullptr;
}

}  // namespace

void CDefaultSceneNodeFactory::setTextNodeMaker(TextNodeMaker maker) {
    // Replaces the previous maker, and passing null switches text creation off again.
    g_textNodeMaker = maker;
}

NodePtr CDefaultSceneNodeFactory::addSceneNode(Type type, ISceneNode* parent) {
    const SSceneNodeTypePair* row = findType(type);
    // Null arises when the type has no row, when its row is only named, as with the shadow volume,
    // or when the creator itself returns null.
    NodePtr node = row && row->create ? row->create(m_services) : nullptr;
    if (parent) parent->addChild(node.get());
    return node;
}

NodePtr CDefaultSceneNodeFactory::addSceneNode(const char* typeName, ISceneNode* parent) {
    // A name that is not found becomes Unknown and takes the same route as any other type.
    return addSceneNode(getTypeFromName(typeName), parent);
}

std::uint32_t CDefaultSceneNodeFactory::getCreatableSceneNodeTypeCount() const {
    // Counts all 16 rows, including the shadow volume, which has a name but no creator.
    return std::size(Types);
}

Type CDefaultSceneNodeFactory::getCreateableSceneNodeType(std::uint32_t index) const {
    // The index is a row position, not a type value, so callers should go through this method
    // instead of casting.
    return index < std::size(Types) ? Types[index].type : Type::Unknown;
}

const char* CDefaultSceneNodeFactory::getCreateableSceneNodeTypeName(std::uint32_t index) const {
    return index < std::size(Types) ? Types[index].name : nullptr;
}

const char* CDefaultSceneNodeFactory::getCreateableSceneNodeTypeName(Type type) const {
    const SSceneNodeTypePair* row = findType(type);
    return row ? row->name : nullptr;
}

Type CDefaultSceneNodeFactory::getTypeFromName(const char* name) const {
    // A null name matches no row and ends as Unknown, because the test comes before the
    // comparison.
    for (const SSceneNodeTypePair& row : Types)
        if (name && std::strcmp(row.name, name) == 0) return row.type;
    return Type::Unknown;
}

}  // namespace kelvor::scene
