/*
 * Builds classic and KNPS particle nodes through the factory, from emitter records written by
 * hand, and checks their shared buffers, boxes, parameters, forces and animation targets on a null
 * device. The render data tests in the middle use no nodes: they place particles themselves, bake
 * them into plain memory and read the vertices back. Billboard buffers are kept per driver and per
 * generation rather than per node, so a test that frees them does so while its device still lives.
 * Records come from an arena declared before the nodes that read them.
 */
#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/CColladaFactory.h"
#include "kelvor/collada/CResFileManager.h"
#include "kelvor/collada/animation/AnimationFixture.h"
#include "kelvor/collada/animation/CSceneNodeAnimatorSet.h"
#include "kelvor/collada/node/CRootSceneNode.h"
#include "kelvor/collada/particles/CParticleSystemSceneNode.h"
#include "kelvor/ps/CBakeTarget.h"
#include "kelvor/ps/SRenderData.h"
#include "kelvor/scene/CEmptySceneNode.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "kelvor/video/buffer/IBuffer.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialRendererManager.h"
#include "kelvor/video/material/shader/IShaderManager.h"
#include "support/NullDevice.h"
#include "support/TempFolder.h"
#include "tools/scenefile/Animations.h"

#include <gmock/gmock.h>

#include "kelvor/ps/ParticleNodeFixture.h"

#include <cstring>

namespace {

using namespace kelvor;
using collada::CKelvorNewParticleSystemSceneNode;
using collada::CParticleSystemSceneNode;
using namespace particle_fixture;

TEST(ParticleNodes, ShareOneBillboardTemplateAndGrowItsIndicesForTheLargestSystem) {
    support::NullDevice device;
    RecordArena arena;
    const collada::CColladaDatabase none;
    collada::CColladaFactory& factory = collada::CColladaDatabase::DefaultFactory;
    const auto make = [&](std::int32_t max) {
        return factory.createParticleSystem(none, &device.driver(), billboardEmitter(arena, max), nullptr, nullptr);
    };
    // Held across the creation of nodes and the deletion further down, so the entry has to be
    // reset in place and its address has to stay the same.
    collada::SSharedBillboardBuffers& shared = CParticleSystemSceneNode::sharedBuffers(device.driver());
    const auto first = make(50);
    const auto second = make(200);
    ASSERT_TRUE(shared.BillboardMeshBuffer && shared.OutBillboardIndexBuffer);
    EXPECT_EQ(shared.BillboardMaxParticles, 200u);
    // 200 quads of 6 indices make 1200 entries of two bytes. Growing from 50 to 200 replaces the
    // room for the smaller system.
    EXPECT_EQ(shared.OutBillboardIndexBuffer->getSize(), 1200u * 2);
    const auto third = make(100);
    // A smaller system fits in what is there; shrinking to 100 would cut off the system of 200
    // that shares the buffer.
    EXPECT_EQ(shared.BillboardMaxParticles, 200u);
    // Entry 6i + j is 4i + the template's index j.
    const auto* indices = static_cast<const std::uint16_t*>(shared.OutBillboardIndexBuffer->getSystemCopy());
    // The last slot starts at vertex 4 × 199 = 796 and repeats the template's triangles 0 1 2 and
    // 0 2 3 from there.
    EXPECT_THAT(std::vector<std::uint16_t>(indices + 6 * 199, indices + 6 * 200),
                testing::ElementsAre(796, 797, 798, 796, 798, 799));
    const auto* node = static_cast<CParticleSystemSceneNode*>(first.get());
    EXPECT_EQ(node->getParticleMesh(), shared.BillboardMeshBuffer);
    EXPECT_EQ(node->getVertexAttributeMask(), 0x60003u);
    // The template stays a single quad however many particles a system may have; the maximum
    // affects the indices alone.
    EXPECT_EQ(shared.BillboardMeshBuffer->getVertexStreams()->getVertexCount(), 4u);
    // The KNPS generation has buffers of its own. A maximum that may vary gets room for its largest value, and a
    // maximum of 0, no limit, all that one index buffer addresses.
    collada::SSharedBillboardBuffers& knpsShared = CKelvorNewParticleSystemSceneNode::sharedBuffers(device.driver());
    // Asking for the entry creates no buffers; they appear once a system is made.
    EXPECT_FALSE(knpsShared.BillboardMeshBuffer);
    auto* knps = arena.make<collada::SKNPSEmitter>();
    put<std::int32_t>(knps, 24, 10);
    put<std::int32_t>(knps, 28, 5);
    const auto varied = factory.createKelvorNewParticleSystem(none, &device.driver(), knps, nullptr, nullptr);
    // The maximum of 10 at offset 24 plus its variation of 5 at offset 28.
    EXPECT_EQ(knpsShared.BillboardMaxParticles, 15u);
    put<std::int32_t>(knps, 24, 0);
    const auto unlimited = factory.createKelvorNewParticleSystem(none, &device.driver(), knps, nullptr, nullptr);
    // Sixteen-bit indices address 65536 vertices, and four per quad gives 16384. The variation of
    // 5 is still in the record and is not added on top.
    EXPECT_EQ(knpsShared.BillboardMaxParticles, 16384u);
    CKelvorNewParticleSystemSceneNode::deleteSharedBuffer(device.driver());
    CParticleSystemSceneNode::deleteSharedBuffer(device.driver());
    // The maximum has to fall to 0 together with the buffers. If it stayed at 200, a later system
    // of 10 would count as already provided for and get no buffers.
    EXPECT_EQ(shared.BillboardMaxParticles, 0u);
    EXPECT_FALSE(shared.BillboardMeshBuffer);
    const auto fourth = make(10);
    EXPECT_EQ(shared.BillboardMaxParticles, 10u);
    EXPECT_TRUE(shared.BillboardMeshBuffer);
}

TEST(ParticleNodes, EachDriverKeepsBillboardBuffersOfItsOwnThatItsNodesDrawWith) {
    RecordArena arena;
    const collada::CColladaDatabase none;
    collada::CColladaFactory& factory = collada::CColladaDatabase::DefaultFactory;
    // On the heap so that it can be ended before `second`, in the middle of the test.
    auto first = std::make_unique<support::NullDevice>();
    support::NullDevice second;
    const auto make = [&](support::NullDevice& device, std::int32_t max) {
        return factory.createParticleSystem(none, &device.driver(), billboardEmitter(arena, max), nullptr, nullptr);
    };
    const auto small = make(*first, 50);
    const auto large = make(second, 200);
    const auto* smallNode = static_cast<CParticleSystemSceneNode*>(small.get());
    const auto* largeNode = static_cast<CParticleSystemSceneNode*>(large.get());
    ASSERT_TRUE(smallNode->getParticleMesh() && largeNode->getParticleMesh());
    EXPECT_NE(smallNode->getParticleMesh(), largeNode->getParticleMesh()) << "the second driver drew with the first's";
    // Each driver's indices are sized for its own largest system, as they would be with that driver alone.
    collada::SSharedBillboardBuffers& firstShared = CParticleSystemSceneNode::sharedBuffers(first->driver());
    collada::SSharedBillboardBuffers& secondShared = CParticleSystemSceneNode::sharedBuffers(second.driver());
    EXPECT_EQ(firstShared.BillboardMaxParticles, 50u);
    EXPECT_EQ(secondShared.BillboardMaxParticles, 200u);
    EXPECT_EQ(firstShared.BillboardMeshBuffer, smallNode->getParticleMesh());
    EXPECT_EQ(secondShared.BillboardMeshBuffer, largeNode->getParticleMesh());
    // Freeing one driver's buffers, or ending it, leaves the other's as they were.
    CParticleSystemSceneNode::deleteSharedBuffer(first->driver());
    EXPECT_EQ(secondShared.BillboardMaxParticles, 200u);
    first.reset();
    const auto again = make(second, 100);
    // 100 particles fit into the second driver's 200, so the new node gets the very mesh the large
    // one draws with.
    EXPECT_EQ(static_cast<CParticleSystemSceneNode*>(again.get())->getParticleMesh(), largeNode->getParticleMesh());
    EXPECT_EQ(secondShared.BillboardMaxParticles, 200u);
}

TEST(ParticleNodes, EachGivesABoxOfItsOwnThatTheNextNodesBoxLeavesAsItWas) {
    support::NullDevice device;
    RecordArena arena;
    const collada::CColladaDatabase none;
    collada::CColladaFactory& factory = collada::CColladaDatabase::DefaultFactory;
    const auto make = [&] {
        return factory.createParticleSystem(none, &device.driver(), billboardEmitter(arena, 10), nullptr, nullptr);
    };
    const auto east = make();
    const auto west = make();
    east->setPosition({100, 0, 0});
    west->setPosition({-50, 0, 0});
    east->updateAbsolutePosition();
    west->updateAbsolutePosition();
    // These are copies, taken one at a time as the values to compare with. The references below
    // are held together, so a box in storage common to the nodes would show the second node's
    // values through both names.
    const core::aabbox3df eastAlone = east->getBoundingBox();
    const core::aabbox3df westAlone = west->getBoundingBox();
    // Equal boxes would let the comparisons below pass even with shared storage; the positions 100
    // and -50 keep them apart.
    ASSERT_NE(eastAlone.maxEdge.x, westAlone.maxEdge.x);
    const core::aabbox3df& eastBox = east->getBoundingBox();
    const core::aabbox3df& westBox = west->getBoundingBox();
    EXPECT_EQ(eastBox.maxEdge.x, eastAlone.maxEdge.x) << "the second node's box took the first one's place";
    EXPECT_EQ(westBox.maxEdge.x, westAlone.maxEdge.x);
}

TEST(ParticleNodes, FillTheirParametersFromTheRecord) {
    support::NullDevice device;
    RecordArena arena;
    const collada::CColladaDatabase none;
    collada::CColladaFactory& factory = collada::CColladaDatabase::DefaultFactory;

    collada::SEmitter* classic = billboardEmitter(arena, 7);
    // Fields are written by byte offset rather than by member, so the test fixes where the loader
    // must find them.
    put<std::int32_t>(classic, 72, 1);
    put<float>(classic, 76, 1);
    put<float>(classic, 88, 30);
    put<std::int32_t>(classic, 136, 1);
    put<float>(classic, 140, 1);
    const auto node = factory.createParticleSystem(none, &device.driver(), classic, nullptr, nullptr);
    EXPECT_EQ(node->getType(), CParticleSystemSceneNode::Type);
    EXPECT_STREQ(node->getUID(), "sparks");
    // Parameters come back as untyped pointers, so the caller has to name the stored type through
    // the last argument, whose value is ignored; a wrong type would go unnoticed by the cast. A
    // missing name fails the test and yields a zero value instead of dereferencing null.
    const auto value = [&](auto* n, const char* name, auto type) {
        const void* field = n->getParticleSystemParameter(name);
        EXPECT_TRUE(field) << name;
        return field ? *static_cast<const decltype(type)*>(field) : decltype(type){};
    };
    EXPECT_EQ(value(node.get(), "MaxParticles", int{}), 7);
    EXPECT_EQ(value(node.get(), "Life", float{}), 60);
    // Of the direction, only x lies before the shape's fields.
    EXPECT_EQ(value(node.get(), "Direction", core::vector3df{}), core::vector3df(1, 0, 0));
    EXPECT_EQ(value(node.get(), "DirectionVariation", float{}), 30);
    // The record ends after the spin axis's x: nothing is read beyond it.
    EXPECT_EQ(value(node.get(), "SpinAxis", core::vector3df{}), core::vector3df(1, 0, 0));
    EXPECT_EQ(value(node.get(), "SpinAxisVariation", float{}), 0);
    // An unknown name gives null, which callers have to check before reading.
    EXPECT_EQ(node->getParticleSystemParameter("NoSuchThing"), nullptr);
    EXPECT_FALSE(node->isScaledOverLife("SizeScale"));

    auto* knps = arena.make<collada::SKNPSEmitter>();
    arena.point(knps->id, arena.copy(std::span<const char>("smoke", 6)));
    put<std::int32_t>(knps, 24, 5);
    put<float>(knps, 56, 2.5f);      // the size scale, used: its flag is off
    put<std::uint8_t>(knps, 76, 1);  // the speed scale follows a curve
    put<float>(knps, 72, 9.0f);      // so this is not read
    put(knps, 92, core::vector3df(1, 2, 3));
    put<std::uint8_t>(knps, 196, 4);
    const auto smoke = factory.createKelvorNewParticleSystem(none, &device.driver(), knps, nullptr, nullptr);
    EXPECT_EQ(smoke->getType(), CKelvorNewParticleSystemSceneNode::Type);
    EXPECT_EQ(value(smoke.get(), "SizeScale", float{}), 2.5f);
    // The 9.0 in the record is ignored because the flag four bytes after it is set, so the
    // parameter keeps 0 and isScaledOverLife reports the curve instead.
    EXPECT_EQ(value(smoke.get(), "SpeedScale", float{}), 0.0f);
    // Three floats here, where the classic emitter's parameter of the same name is a single one.
    // Code that handles both generations by name must know which it has.
    EXPECT_EQ(value(smoke.get(), "DirectionVariation", core::vector3df{}), core::vector3df(1, 2, 3));
    // Stored as one byte in the record but held as an int, so the loader has to widen it.
    EXPECT_EQ(value(smoke.get(), "TextureSubDiviseV", int{}), 4);
    EXPECT_FALSE(smoke->isScaledOverLife("SizeScale"));
    EXPECT_TRUE(smoke->isScaledOverLife("SpeedScale"));
    CParticleSystemSceneNode::deleteSharedBuffer(device.driver());
    CKelvorNewParticleSystemSceneNode::deleteSharedBuffer(device.driver());
}

}  // namespace

namespace {

using kelvor::ps::KNPSParticle;
using kelvor::ps::SParticle;

/// A material of one technique with one pass, which is all the render data asks of one.
boost::intrusive_ptr<video::CMaterial> plainMaterial(video::IVideoDriver& driver) {
    // The calls nest: renderer, then technique, then pass, closed in reverse. endMaterialRenderer
    // returns the handle under which the finished renderer is fetched for the material.
    video::CMaterialRendererManager& renderers = *driver.getMaterialRendererManager();
    renderers.beginMaterialRenderer("particles", true);
    renderers.beginTechnique("t", true);
    renderers.addRenderPass(driver.getShaderManager()->createShader("particles", "", "", "", ""),
                            video::detail::renderpass::SRenderState{});
    renderers.endTechnique(true);
    return video::CMaterial::allocate(renderers.get(renderers.endMaterialRenderer()));
}

/// A system of the given composition whose particles the test places, baked into memory of its own.
template <class P>
struct Baked {
    std::unique_ptr<ps::IParticleSystem<P>> system;
    // The vertices are written here. The system is given its raw address and size, so the vector
    // must not be resized after construction.
    std::vector<std::byte> memory;

    // Takes ownership of `made`. The order matters: mesh, material, maximum and index buffer are
    // set before init, and after it the system can say how large a buffer it needs.
    Baked(ps::IParticleSystem<P>* made, video::IVideoDriver& driver,
          const boost::intrusive_ptr<scene::CMeshBuffer>& mesh, int maxParticles)
        : system(made) {
        ps::IParticleContext<P>& c = system->getContext();
        c.setParameter("MaxParticles", maxParticles);
        // No births, so the particles are exactly those a test puts into the vector.
        c.setParameter("BirthRate", 0.0f);
        c.setParameter("RenderMesh", mesh.get());
        c.setParameter("RenderMaterial", plainMaterial(driver));
        collada::SSharedBillboardBuffers& shared = collada::CParticleSystemSceneNode::sharedBuffers(driver);
        // Callers have already prepared this entry to obtain the mesh; repeating it with the same
        // maximum keeps what is there. KNPS systems borrow the classic entry's indices here.
        shared.prepare(&driver, static_cast<std::uint32_t>(maxParticles));
        c.setParameter("OutIndexBuffer", shared.OutBillboardIndexBuffer);
        system->init();
        EXPECT_TRUE(c.getRenderVertexStreams());
        EXPECT_NE(c.getRenderBufferSizeNeeded(), 0u);
        memory.resize(c.getRenderBufferSizeNeeded());
        c.setRenderBuffer(memory.data(), static_cast<std::uint32_t>(memory.size()));
    }
    ps::IParticleContext<P>& context() { return system->getContext(); }
    /// The positions of the baked vertices.
    std::vector<core::vector3df> bake(const core::matrix4& view) {
        ps::IParticleContext<P>& c = context();
        *static_cast<core::matrix4*>(c.getParameter("ViewMatrix")) = view;
        // Null when there is nothing to draw, which bake passes on as an empty list.
        const ps::SRenderData* data = c.getRenderData(0);
        std::vector<core::vector3df> out;
        if (!data) return out;
        const ps::CBakeTarget target(*data->streams);
        // vertexEnd covers the vertices baked for the particles present, four per billboard, and
        // not the whole capacity of the memory.
        for (std::uint32_t v = 0; v < data->primitives.vertexEnd; ++v) out.push_back(target.readPosition(v));
        return out;
    }
};

core::matrix4 lookingFrom(const core::vector3df& eye) {
    return core::buildCameraLookAtMatrix(eye, core::vector3df(0, 0, 0), core::vector3df(0, 1, 0));
}

TEST(ParticleRenderData, ABillboardIsItsQuadAtTheParticleAndAPivotMovesItByItsHalfAxes) {
    support::NullDevice device;
    collada::SSharedBillboardBuffers& shared = collada::CParticleSystemSceneNode::sharedBuffers(device.driver());
    // Has to come before `baked`, whose constructor takes the template mesh; until the entry is
    // prepared that pointer is null.
    shared.prepare(&device.driver(), 4);
    Baked<KNPSParticle> baked(ps::PSManager::createKNPSSystem(true), device.driver(), shared.BillboardMeshBuffer, 4);
    auto& particles = baked.context().getParticles();
    particles.resize(2);
    particles[0].position = {1, 2, 3};
    particles[0].size = 2;
    particles[0].spinAngle = 0;
    particles[1] = particles[0];
    particles[1].spinPivot = {0.5f, 0, 0};
    // Without a camera the quads lie in the XY plane, facing -Z: R = Up x N / 2 = (-0.5, 0, 0), U = (0, 0.5, 0).
    const std::vector<core::vector3df> v = baked.bake(core::matrix4());
    ASSERT_EQ(v.size(), 8u);
    // The size of 2 doubles the half axes: (1, 2, 3) + 2 × (0.5, 0.5, 0) = (2, 3, 3).
    EXPECT_EQ(v[0], core::vector3df(2, 3, 3));  // U - R
    EXPECT_EQ(v[1], core::vector3df(2, 1, 3));  // -R - U
    EXPECT_EQ(v[2], core::vector3df(0, 1, 3));  // R - U
    EXPECT_EQ(v[3], core::vector3df(0, 3, 3));  // R + U
    // The pivot (0.5, 0) moves the quad by exactly R.
    for (int j = 0; j < 4; ++j) EXPECT_EQ(v[4 + j], v[j] + core::vector3df(-0.5f, 0, 0)) << j;
    const ps::SRenderData* data = baked.context().getRenderData(0);
    // Two living particles at 6 indices, although the buffer has room for four.
    EXPECT_EQ(data->primitives.elementCount, 12u);
    EXPECT_EQ(data->primitives.indexBuffer, shared.OutBillboardIndexBuffer);
    collada::CParticleSystemSceneNode::deleteSharedBuffer(device.driver());
}

TEST(ParticleRenderData, FixedAxesStayWhateverTheCameraAndDrawsStopAtTheIndexBuffersSlots) {
    support::NullDevice device;
    collada::SSharedBillboardBuffers& shared = collada::CParticleSystemSceneNode::sharedBuffers(device.driver());
    shared.prepare(&device.driver(), 2);
    Baked<SParticle> baked(ps::PSManager::createPCloudSystem(true), device.driver(), shared.BillboardMeshBuffer, 2);
    // The lengths 2 and 3 do not reach the quad. The corners below lie 0.5 along the axes, so just
    // the directions are taken and cut to half a unit.
    baked.context().lockAxis(0, {2, 0, 0});
    baked.context().lockAxis(1, {0, 0, 3});
    auto& particles = baked.context().getParticles();
    particles.resize(3);  // one more than the index buffer has slots for
    for (SParticle& p : particles) {
        p.size = 1;
        p.spinAngle = 0;
    }
    for (const core::vector3df& eye : {core::vector3df(0, 0, -5), core::vector3df(4, 1, 2)}) {
        const std::vector<core::vector3df> v = baked.bake(lookingFrom(eye));
        // Two quads for three particles: the third has no slot and is left out, and no index
        // beyond the buffer is used.
        ASSERT_EQ(v.size(), 8u);
        // U - R with R = (0.5, 0, 0) and U = (0, 0, 0.5), the same from both eyes because neither
        // axis follows the camera.
        EXPECT_EQ(v[0], core::vector3df(-0.5f, 0, 0.5f));
        EXPECT_EQ(v[2], core::vector3df(0.5f, 0, -0.5f));
    }
    collada::CParticleSystemSceneNode::deleteSharedBuffer(device.driver());
}

TEST(ParticleRenderData, AMeshParticleAtRestOrAlongZKeepsItsMeshAndOtherwiseTurnsItOntoItsVelocity) {
    support::NullDevice device;
    collada::SSharedBillboardBuffers& shared = collada::CParticleSystemSceneNode::sharedBuffers(device.driver());
    shared.prepare(&device.driver(), 1);
    // A mesh with one vertex that matters: (0, 0, 1) at the template's first corner.
    const boost::intrusive_ptr<scene::CMeshBuffer> mesh = new scene::CMeshBuffer(
        shared.BillboardMeshBuffer->getVertexStreams()->clone(), shared.BillboardMeshBuffer->getPrimitiveStream());
    // Gives the mesh a vertex buffer of its own, so that the vertex written below does not change
    // the template shared by the driver's billboards.
    mesh->getVertexStreams()->begin()->buffer =
        shared.BillboardMeshBuffer->getVertexStreams()->begin()->buffer->clone();
    ps::CBakeTarget(*mesh->getVertexStreams()).position(0, {0, 0, 1});
    Baked<SParticle> baked(ps::PSManager::createPCloudSystem(false), device.driver(), mesh, 1);
    auto& particles = baked.context().getParticles();
    particles.resize(1);
    SParticle& p = particles[0];
    p.position = {5, 0, 0};
    p.spinAngle = 0;
    // Two cases without a turn: at rest there is no direction to turn to, and along +Z the mesh
    // already points the right way. The vertex is simply moved by the position, (5, 0, 0) + (0, 0,
    // 1).
    for (const core::vector3df& velocity : {core::vector3df(0, 0, 0), core::vector3df(0, 0, 3)}) {
        p.velocity = velocity;
        EXPECT_EQ(baked.bake(core::matrix4()).at(0), core::vector3df(5, 0, 1));
    }
    // The mesh's Z axis is turned onto Y, which takes (0, 0, 1) to (0, 1, 0) and then to (5, 1,
    // 0). The speed of 2 does not stretch it.
    p.velocity = {0, 2, 0};
    const core::vector3df turned = baked.bake(core::matrix4()).at(0);
    // The turn is computed, so unlike the cases above the result is compared with a tolerance.
    EXPECT_NEAR((turned - core::vector3df(5, 1, 0)).getLength(), 0, 1e-5)
        << turned.x << ", " << turned.y << ", " << turned.z;
    collada::CParticleSystemSceneNode::deleteSharedBuffer(device.driver());
}

}  // namespace

namespace {

/// A node that a force URL can name.
class CNamed : public scene::CEmptySceneNode {
public:
    // Keeps the pointer, not a copy, so the string must outlive the node; the test passes a
    // literal.
    explicit CNamed(const char* uid) : m_uid(uid) {}
    const char* getUID() const override { return m_uid; }

private:
    const char* m_uid;
};

TEST(ParticleNodes, BindTheForcesUnderTheNodesTheirInstanceNamesAndRegisterOnlyWithParticles) {
    support::NullDevice device;
    RecordArena arena;
    const collada::CColladaDatabase none;
    collada::CColladaFactory& factory = collada::CColladaDatabase::DefaultFactory;
    const auto root = factory.createScene(none);

    // A gravity that pulls down by 1 unit/s², under the node "pull".
    auto* force = arena.make<collada::SForce>();
    force->kind = collada::SForce::Kind::Gravity;
    const float values[] = {0.01f, 0, 0};  // per hundredth of a second, planar
    arena.point(force->parameters, arena.copy(std::span<const float>(values)));
    const auto carrier = makeRef<CNamed>("pull");
    const auto gravity = factory.createParticleSystemGravityForce(none, force);
    gravity->setRotation(core::quaternion());
    // The URL will name this carrier and not the force itself, so binding has to search the nodes
    // below the one named.
    carrier->addChild(gravity.get());
    root->addChild(carrier.get());

    // The instance names the carrier, and a node that does not exist.
    auto* urls = arena.make<res::vector<res::String>>();
    auto* names = arena.make<res::String>(2);
    // The lengths include the terminating zero: five characters and one here, eight and one for
    // the next.
    arena.point(names[0], arena.copy(std::span<const char>("#pull", 6)));
    // A name that leads nowhere must be passed over without stopping the first from being bound.
    arena.point(names[1], arena.copy(std::span<const char>("#nothing", 9)));
    urls->count = 2;
    arena.point(urls->elements, names);

    collada::SEmitter* record = billboardEmitter(arena, 1);
    // Receives both the names and the root, under which the names are looked up.
    const auto node = factory.createParticleSystem(none, &device.driver(), record, urls, root.get());
    root->addChild(node.get());
    node->addMaterial(plainMaterial(device.driver()));
    node->init();
    // The record's id is "sparks", so the lookup ignores case.
    EXPECT_EQ(root->getParticleSystem("SPARKS"), node.get());
    // Brings the whole tree's absolute transformations up to date before the node is attached and
    // animated, since the force takes its place from them.
    root->updateAbsolutePosition(true);
    node->attach(root.get());

    // No particle yet: nothing to draw, and the box is empty.
    node->onAnimate(0);
    EXPECT_EQ(node->getParticleCount(), 0u);
    // A minimum above the maximum is how an empty box is recognised.
    EXPECT_GT(node->getTransformedBoundingBox().minEdge.x, node->getTransformedBoundingBox().maxEdge.x);
    // A second at 1000 births asks for far more than the record's maximum of one, so exactly one
    // particle is born.
    node->onAnimate(1000);
    ASSERT_EQ(node->getParticleCount(), 1u);
    const auto& particles =
        static_cast<collada::CParticleSystemSceneNode*>(node.get())->getParticleSystem()->getContext().getParticles();
    const core::vector3df before = particles[0].velocity;
    // The same particle is still there: the limit blocks further births and its life is 60 s. With
    // no other force in the scene, a changed velocity shows that the gravity was bound.
    node->onAnimate(1500);
    EXPECT_NE(particles[0].velocity, before);
    CParticleSystemSceneNode::deleteSharedBuffer(device.driver());
}

}  // namespace

namespace {

TEST(ParticleNodes, AThreeFloatDirectionVariationBindsOnlyToTheGenerationWhoseParameterHasThreeFloats) {
    support::TempDataFolder data;
    support::NullDevice device;
    using Type = collada::SChannel::Type;
    scenefile::Animations animations{.start = 0, .end = 1000};
    const std::vector<std::int32_t> times = {0, 1000};
    // Both targets get the same pair of channels, one of three floats and one of a single float,
    // so a difference in binding can come only from the node.
    for (const char* target : {"sparks", "smoke"}) {
        animations.animations.push_back(
            {.target = target, .type = Type(58), .components = 3, .times = times, .values = {1, 2, 3, 1, 2, 3}});
        animations.animations.push_back(
            {.target = target, .type = Type(34), .components = 1, .times = times, .values = {5, 5}});
    }
    scenefile::Scene scene;
    scene.nodes = {{.id = "n"}};
    scene.extensions.push_back(scenefile::writeAnimations(std::move(animations)));
    std::string error;
    data.write("moves.zozi", scenefile::write(scene, &error));
    ASSERT_TRUE(error.empty()) << error;
    {
        // The inner block ends the scene, the nodes, the set and the animator before the file they
        // were loaded from is unloaded at the end of the test.
        const auto root = collada::CColladaDatabase::constructScene(&device.driver(), "moves.zozi", false, nullptr);
        ASSERT_TRUE(root);
        RecordArena arena;
        const collada::CColladaDatabase none;
        collada::CColladaFactory& factory = collada::CColladaDatabase::DefaultFactory;
        // Nothing adds the nodes to the root here; passing it to the factory is what lets onBind
        // find them by their ids.
        const auto classic =
            factory.createParticleSystem(none, &device.driver(), billboardEmitter(arena, 1), nullptr, root.get());
        auto* knps = arena.make<collada::SKNPSEmitter>();
        arena.point(knps->id, arena.copy(std::span<const char>("smoke", 6)));
        const auto smoke = factory.createKelvorNewParticleSystem(none, &device.driver(), knps, nullptr, root.get());

        const auto set = makeRef<collada::CAnimationSet>();
        set->addAnimationLibrary(collada::CColladaDatabase(&device.resFiles(), "moves.zozi"));
        // The library has to be in the set before it is compiled, and the animator is made from
        // the compiled set.
        set->compile();
        const auto animator = makeRef<collada::CSceneNodeAnimatorSet>(set);
        animator->onBind(root.get());
        int checked = 0;
        for (int i = 0; i < animator->getTargetCount(); ++i) {
            const collada::SChannel& channel = *animator->getAnimationTrack(i);
            const bool isKNPS = channel.target == "smoke";
            const auto& node = isKNPS ? smoke : classic;
            // Targets are compared by address: a bound channel writes straight into the node's
            // parameter, and an unbound one has a null target. The single-float channel is
            // expected to bind on both nodes.
            void* expected = node->getParticleSystemParameter("DirectionVariation");
            // A classic system's variation is one float: the three-float channel leaves it alone.
            if (static_cast<int>(channel.type) == 58 && !isKNPS) expected = nullptr;
            EXPECT_EQ(animator->getTarget(i), expected) << channel.target.c_str() << " " << int(channel.type);
            ++checked;
        }
        // Two targets with two channels. Without this count an animator that found no channels
        // would pass, as the loop would never run.
        EXPECT_EQ(checked, 4);
        // The animator holds addresses inside the nodes, so it lets go of them while the nodes
        // still exist.
        animator->onUnbindAll();
        CParticleSystemSceneNode::deleteSharedBuffer(device.driver());
        CKelvorNewParticleSystemSceneNode::deleteSharedBuffer(device.driver());
    }
    device.resFiles().unloadAll();
}

}  // namespace
