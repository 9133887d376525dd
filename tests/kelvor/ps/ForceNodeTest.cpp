/*
 * Checks that force scene nodes read their parameters from a force record, hand them to a particle
 * force, and pass them through attributes. The gravity test links the parts: the record fills the
 * node's parameters, makeGravity takes their address, and the force pulls particles toward
 * wherever the node's absolute transformation currently is. A bare context stands in for a full
 * system, so that a velocity change can come from the forces alone.
 */
#include "kelvor/collada/animation/AnimationFixture.h"
#include "kelvor/collada/particles/CForceSceneNode.h"
#include "kelvor/io/CAttributes.h"
#include "kelvor/ps/PForce.h"

#include <gmock/gmock.h>

namespace {

using namespace kelvor;
using namespace kelvor::collada::particle_system;
using kelvor::ps::vector3df;
using Context = ps::IParticleContext<ps::SParticle>;

/// A bare system: a context whose only model that does anything is the forces.
struct Bare : ps::PForcesModel<ps::SParticle> {
    ps::PSRandom random;
    ps::PSRandom& getPRand() override { return random; }
    const core::matrix4* getWorldMatrixPtr() const override { return nullptr; }
    void initGenerationModel() override {}
    // Reports the count without bearing anyone; the test sizes the vector and places the particles
    // itself.
    std::size_t generateParticles() override { return m_particles.size(); }
#define KELVOR_NOTHING(name) \
    void name(ps::SParticle*, ps::SParticle*) override {}
    KELVOR_NOTHING(initPSize)
    KELVOR_NOTHING(applyPSize)
    KELVOR_NOTHING(initPColor)
    KELVOR_NOTHING(applyPColor)
    KELVOR_NOTHING(initPPosition)
    KELVOR_NOTHING(initPMotion)
    KELVOR_NOTHING(applyPMotion)
    KELVOR_NOTHING(initPSpin)
    KELVOR_NOTHING(applyPSpin)
    KELVOR_NOTHING(initPLife)
    KELVOR_NOTHING(applyPLife)
    KELVOR_NOTHING(initPRenderData)
    KELVOR_NOTHING(applyPRenderData)
#undef KELVOR_NOTHING
    void initPSizeModel() override {}
    void initPColorModel() override {}
    void initPEmitterModel() override {}
    void initPMotionModel() override {}
    void initPSpinModel() override {}
    void initPLifeModel() override {}
    void initPRenderDataModel() override {}

    // Sets the step by hand and runs the forces over the whole vector, bypassing the system's
    // update, so neither motion nor ageing interferes.
    void step(float seconds) {
        m_timeStep = seconds;
        applyPForces(m_particles.data(), m_particles.data() + m_particles.size());
    }
};

TEST(ForceNodes, TakeTheirValuesFromTheRecordAndTheirPlaceFromTheNode) {
    RecordArena arena;
    auto* record = arena.make<collada::SForce>();
    record->kind = collada::SForce::Kind::Gravity;
    const float values[] = {0.002f, 0, 0};
    std::uint32_t spherical = 1;
    auto* stored = arena.copy(std::vector<float>(values, values + 3));
    // The third word is an integer in a float array. Its bits are copied in, since storing 1.0f
    // would leave a different pattern to be read as the integer.
    std::memcpy(stored + 2, &spherical, 4);
    arena.point(record->parameters, stored);

    const CColladaDatabase none;
    CGravityForceSceneNode node(none, record);
    EXPECT_EQ(node.getType(), CForceSceneNode::Type);
    EXPECT_EQ(node.getParameters().strength, 0.002f);
    // The parameters point at the node's own matrix, so a later move reaches the force without
    // being set again. The node must therefore outlive the system, which its earlier declaration
    // ensures.
    EXPECT_EQ(node.getParameters().world, &node.getAbsoluteTransformation());

    Bare system;
    system.add(ps::makeGravity<ps::SParticle>(&node.getParameters()));
    system.getParticles().resize(1);
    ps::SParticle& p = system.getParticles()[0];
    // The node moves, and the pull follows it.
    for (const vector3df& at : {vector3df(5, 0, 0), vector3df(0, -5, 0)}) {
        node.setPosition(at);
        // The force reads the absolute transformation, which setPosition alone does not refresh.
        node.updateAbsolutePosition();
        p.position = {0, 0, 0};
        p.velocity = {0, 0, 0};
        system.step(0.5f);
        EXPECT_NEAR((p.velocity - at.getNormalized() * 1.0f).getLength(), 0, 1e-5);
    }

    io::CAttributes attributes;
    node.serializeAttributes(&attributes);
    EXPECT_EQ(attributes.getFloat("strength"), 0.002f);
    EXPECT_EQ(attributes.getInt("type"), 1);
}

TEST(ForceNodes, KeepTheWindShapeLastAndReadTheirAttributesBack) {
    RecordArena arena;
    auto* record = arena.make<collada::SForce>();
    record->kind = collada::SForce::Kind::Wind;
    // The shape is the third word in the record but sits last in the parameters, so turbulence
    // comes from word 3 and scale from word 5. A float 0 and an integer 0 have the same bits, so
    // no copying is needed here.
    arena.point(record->parameters, arena.copy(std::vector<float>{1, 2, 0, 4, 5, 6}));
    const CColladaDatabase none;
    CWindForceSceneNode wind(none, record);
    EXPECT_EQ(wind.getParameters().turbulence, 4);
    EXPECT_EQ(wind.getParameters().scale, 6);
    EXPECT_EQ(wind.getParameters().shape, 0u);
    io::CAttributes attributes;
    attributes.addFloat("turbulence", 9);
    wind.deserializeAttributes(&attributes);
    EXPECT_EQ(wind.getParameters().turbulence, 9);
    EXPECT_EQ(wind.getParameters().strength, 1) << "what the attributes do not hold stays";
}

}  // namespace
