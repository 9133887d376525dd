/*
 * Gives the scene tests a common base: a null scene with a manager and driver, random values, and
 * small meshes built from lists of points. GoogleTest makes a new fixture for each test, so the
 * generator starts from the same seed every time and a failure can be repeated.
 */
#pragma once

#include "kelvor/scene/mesh/CMesh.h"
#include "support/NullScene.h"

#include <gmock/gmock.h>

#include <random>
#include <vector>

using namespace kelvor;
using namespace kelvor::scene;
using core::vector3df;
using testing::ElementsAre;

MATCHER_P2(IsNear, expected, tolerance, "") {
    *result_listener << "which is (" << arg.x << ", " << arg.y << ", " << arg.z << ")";
    // The bound itself counts as near, so a tolerance of 0 accepts an equal point.
    return arg.getDistanceFrom(expected) <= tolerance;
}

struct SceneFixture : testing::Test, support::NullScene {
    float random(float low, float high) { return std::uniform_real_distribution<float>(low, high)(generator); }
    // Braces evaluate from left to right, which fixes the order of the three draws.
    vector3df randomPoint(float reach) { return {random(-reach, reach), random(-reach, reach), random(-reach, reach)}; }
    core::quaternion randomRotation() {
        core::quaternion rotation;
        // The axis must have length 1 for the result to be a unit quaternion.
        rotation.fromAngleAxis(random(-3, 3), randomPoint(1).getNormalized());
        return rotation;
    }

    template <class T>
    boost::intrusive_ptr<video::IBuffer> makeBuffer(video::E_BUFFER_TYPE type, const std::vector<T>& values) {
        // The size is in bytes: three positions of three floats give 36.
        return driver->createBufferCopy(type, video::E_BUFFER_USAGE::SystemOnly,
                                        static_cast<std::uint32_t>(values.size() * sizeof(T)), values.data());
    }

    /// A list of triangles over float positions, three at a time.
    boost::intrusive_ptr<CMesh> makeMesh(const std::vector<vector3df>& positions) {
        const auto streams = video::CVertexStreams::allocate(video::VertexMask::Position);
        streams->setupStreams(makeBuffer(video::E_BUFFER_TYPE::Vertex, positions));
        // Counts vertices, not triangles: six positions make two triangles.
        const auto count = static_cast<std::uint32_t>(positions.size());
        auto mesh = makeRef<CMesh>();
        mesh->addMeshBuffer(makeRef<CMeshBuffer>(
            streams, video::CPrimitiveStream::unindexed(video::E_PRIMITIVE_TYPE::Triangles, 0, count)));
        return mesh;
    }

    std::mt19937 generator{1};
};
