#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/CColladaFactory.h"
#include "kelvor/collada/CResFileManager.h"
#include "kelvor/collada/animation/AnimationFixture.h"
#include "kelvor/collada/node/CRootSceneNode.h"
#include "kelvor/collada/particles/CParticleSystemSceneNode.h"
#include "kelvor/ps/PRenderData.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "kelvor/video/buffer/IBuffer.h"
#include "support/NullDevice.h"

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
    collada::SSharedBillboardBuffers& shared = CParticleSystemSceneNode::SharedBuffers;
    const auto first = make(50);
    const auto second = make(200);
    ASSERT_TRUE(shared.mesh && shared.indices);
    EXPECT_EQ(shared.maxParticles, 200u);
    EXPECT_EQ(shared.indices->getSize(), 1200u * 2);
    const auto third = make(100);
    EXPECT_EQ(shared.maxParticles, 200u);
    // Entry 6i + j is 4i + the template's index j.
    const auto* indices = static_cast<const std::uint16_t*>(shared.indices->getSystemCopy());
    EXPECT_THAT(std::vector<std::uint16_t>(indices + 6 * 199, indices + 6 * 200),
                testing::ElementsAre(796, 797, 798, 796, 798, 799));
    const auto* node = static_cast<CParticleSystemSceneNode*>(first.get());
    EXPECT_EQ(node->getParticleMesh(), shared.mesh);
    EXPECT_EQ(node->getVertexAttributeMask(), 0x60003u);
    EXPECT_EQ(shared.mesh->getVertexStreams()->getVertexCount(), 4u);
    // The KNPS generation has buffers of its own; destroying the scene manager frees both.
    EXPECT_FALSE(CKelvorNewParticleSystemSceneNode::SharedBuffers.mesh);
    CParticleSystemSceneNode::deleteSharedBuffer();
    EXPECT_EQ(shared.maxParticles, 0u);
    EXPECT_FALSE(shared.mesh);
    const auto fourth = make(10);
    EXPECT_EQ(shared.maxParticles, 10u);
    EXPECT_TRUE(shared.mesh);
}

TEST(ParticleNodes, FillTheirParametersFromTheRecord) {
    support::NullDevice device;
    RecordArena arena;
    const collada::CColladaDatabase none;
    collada::CColladaFactory& factory = collada::CColladaDatabase::DefaultFactory;

    collada::SEmitter* classic = billboardEmitter(arena, 7);
    put<std::int32_t>(classic, 72, 1);
    put<float>(classic, 76, 1);
    put<float>(classic, 88, 30);
    put<std::int32_t>(classic, 136, 1);
    put(classic, 140, core::vector3df(1, 0, 0));
    const auto node = factory.createParticleSystem(none, &device.driver(), classic, nullptr, nullptr);
    EXPECT_EQ(node->getType(), CParticleSystemSceneNode::Type);
    EXPECT_STREQ(node->getUID(), "sparks");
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
    EXPECT_EQ(value(node.get(), "SpinAxis", core::vector3df{}), core::vector3df(1, 0, 0));
    EXPECT_EQ(node->getParticleSystemParameter("NoSuchThing"), nullptr);
    EXPECT_FALSE(node->isScaledOverLife("SizeScale"));

    auto* knps = arena.make<collada::SKNPSEmitter>();
    arena.point(knps->id, arena.copy(std::span<const char>("smoke", 6)));
    put<std::int32_t>(knps, 24, 5);
    put<float>(knps, 56, 2.5f);       // the size scale, used: its flag is off
    put<std::uint8_t>(knps, 76, 1);   // the speed scale follows a curve
    put<float>(knps, 72, 9.0f);       // so this is not read
    put(knps, 92, core::vector3df(1, 2, 3));
    put<std::uint8_t>(knps, 196, 4);
    const auto smoke = factory.createKelvorNewParticleSystem(none, &device.driver(), knps, nullptr, nullptr);
    EXPECT_EQ(smoke->getType(), CKelvorNewParticleSystemSceneNode::Type);
    EXPECT_EQ(value(smoke.get(), "SizeScale", float{}), 2.5f);
    EXPECT_EQ(value(smoke.get(), "SpeedScale", float{}), 0.0f);
    EXPECT_EQ(value(smoke.get(), "DirectionVariation", core::vector3df{}), core::vector3df(1, 2, 3));
    EXPECT_EQ(value(smoke.get(), "TextureSubDiviseV", int{}), 4);
    EXPECT_FALSE(smoke->isScaledOverLife("SizeScale"));
    EXPECT_TRUE(smoke->isScaledOverLife("SpeedScale"));
    CParticleSystemSceneNode::deleteSharedBuffer();
    CKelvorNewParticleSystemSceneNode::deleteSharedBuffer();
}

}  // namespace
