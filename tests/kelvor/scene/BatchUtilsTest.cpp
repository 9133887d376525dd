/*
 * Checks the helpers that turn primitives into triangle lists, measure boxes, quantize vertex
 * buffers and copy material parameters, along with a buffer that is filled by appending. The tests
 * work on small hand-made data with known results, apart from the quantizing one, which decodes
 * generated meshes and compares them with their source. They share nothing but the common fixture.
 */
#include "SceneFixture.h"
#include "kelvor/scene/mesh/GeometryCreator.h"
#include "kelvor/video/material/CMaterialRendererManager.h"
#include "kelvor/video/material/shader/CNullShaderManager.h"
#include "kelvor/video/mesh/BatchUtils.h"
#include "kelvor/video/mesh/CAppendMeshBuffer.h"

namespace {

using video::CPrimitiveStream;
using video::E_PRIMITIVE_TYPE;
using video::E_VERTEX_ATTRIBUTE;
using ValueType = video::E_VERTEX_ATTRIBUTE_VALUE_TYPE;
using Indices = std::vector<std::uint16_t>;
using BatchUtils = SceneFixture;

TEST_F(BatchUtils, PrimitivesBecomeTriangleLists) {
    // Falling values differ from their places in the buffer, so a result that used places instead
    // of stored indices would show.
    const auto narrow = makeBuffer<std::uint16_t>(video::E_BUFFER_TYPE::Index, {5, 4, 3, 2, 1, 0});
    const auto indexed = [&](E_PRIMITIVE_TYPE type) { return CPrimitiveStream::indexed(type, narrow, 6, 6); };
    // The buffer and the index type must be replaced together, or the 32-bit values would be read
    // as 16-bit ones.
    CPrimitiveStream wide = indexed(E_PRIMITIVE_TYPE::Triangles);
    wide.indexBuffer = makeBuffer<std::uint32_t>(video::E_BUFFER_TYPE::Index, {70002, 70001, 70000});
    wide.indexType = video::E_INDEX_TYPE::U32;

    const struct {
        CPrimitiveStream source;
        // A half-open range of triangles, not of indices: 1 to 2 on the list picks indices 3 to 5,
        // which hold 2, 1, 0. The unindexed cases give 0 and 0 and are still converted whole.
        std::uint32_t first, end;
        std::int32_t offset;
        // Odd triangles of a strip have two corners swapped to keep the winding: 4, 3, 2 becomes
        // 3, 4, 2, and 1, 2, 3 becomes 1, 3, 2. The offset is added to each index, which brings
        // 70002 down to 2 with -70000. Unindexed sources count from 0 whatever their first vertex,
        // and leftover vertices are dropped: 2 to 9 has seven, enough for two triangles.
        Indices expected;
    } cases[] = {
        {indexed(E_PRIMITIVE_TYPE::Triangles), 1, 2, 0, {2, 1, 0}},
        {indexed(E_PRIMITIVE_TYPE::TriangleFan), 0, 2, 10, {15, 14, 13, 15, 13, 12}},
        {indexed(E_PRIMITIVE_TYPE::TriangleStrip), 1, 3, 0, {3, 4, 2, 3, 2, 1}},
        {indexed(E_PRIMITIVE_TYPE::Lines), 0, 2, 0, {}},
        {wide, 0, 1, -70000, {2, 1, 0}},
        {CPrimitiveStream::unindexed(E_PRIMITIVE_TYPE::TriangleStrip, 0, 5), 0, 0, 0, {0, 1, 2, 1, 3, 2, 2, 3, 4}},
        {CPrimitiveStream::unindexed(E_PRIMITIVE_TYPE::Triangles, 2, 9), 0, 0, 1, {1, 2, 3, 4, 5, 6}},
        {CPrimitiveStream::unindexed(E_PRIMITIVE_TYPE::TriangleFan, 0, 1), 0, 0, 0, {}},
    };
    for (const auto& [source, first, end, offset, expected] : cases) {
        // The filler 999 shows any write outside the expected place.
        Indices all(15, 999);
        const auto target =
            CPrimitiveStream::indexed(E_PRIMITIVE_TYPE::Triangles, makeBuffer(video::E_BUFFER_TYPE::Index, all), 0, 0);
        const std::uint32_t bytes = core::overridePrimitiveStream(source, first, end, target, 1, offset);
        // The byte count is nonzero just for unindexed sources, at two bytes an index: the strip
        // of five vertices gives nine indices and 18 bytes.
        EXPECT_EQ(bytes, source.isIndexed() ? 0 : expected.size() * 2);
        // Output starts at triangle 1 of the target, which is element 3.
        std::ranges::copy(expected, all.begin() + 3);
        const CPrimitiveStream::SMapBuffer<const std::uint16_t> written(target);
        EXPECT_EQ(Indices(written.get(), written.get() + all.size()), all);
    }
}

TEST_F(BatchUtils, BoxesRespectSignAndComponentCount) {
    const std::int8_t values[] = {-5, 1, 99, 7, 2, 99, -100, 3, 99};
    core::aabbox3df box;
    // Reads three entries of three bytes but takes two components from each, so the 99s stay out
    // and z is 0.
    core::computeBoundingBox(values, ValueType::Byte, 2, 3, 3, box);
    EXPECT_EQ(box, core::aabbox3df(-100, 1, 0, 7, 3, 0));
    core::computeBoundingBox(values, ValueType::UnsignedByte, 3, 3, 3, box);
    // The same bytes read as unsigned turn -5 into 251 and -100 into 156, so 7 becomes the
    // smallest x.
    EXPECT_EQ(box, core::aabbox3df(7, 1, 99, 251, 3, 99));
    // With no vertices the box is reset to zero and does not keep the result of the call before.
    core::computeBoundingBox(values, ValueType::Float, 3, 12, 0, box);
    EXPECT_EQ(box, core::aabbox3df(0, 0, 0, 0, 0, 0));
}

TEST_F(BatchUtils, AQuantizedBufferDecodesToItsSource) {
    for (const auto& mesh :
         {createSphereMesh(0x60003, driver, 50, 8, 8), createPlaneMesh(0x60003, driver, 9, {1, 2, 3})}) {
        const auto source = mesh->getMeshBuffer(0);
        const auto packed = core::createQuantizedBuffer(source, false, true, driver);
        const video::CVertexStreams& from = *source->getVertexStreams();
        const video::CVertexStreams& to = *packed->getVertexStreams();
        EXPECT_EQ(to[0].stride, 18);  // 6 + 4 + 3 + 4, rounded up to whole shorts.
        // Quantizing changes vertices alone, so the index buffer is shared and not copied.
        EXPECT_EQ(packed->getPrimitiveStream().indexBuffer, source->getPrimitiveStream().indexBuffer);

        using Map = video::SVertexStream::SMapBuffer<const void>;
        for (std::uint32_t vertex = 0; vertex < from.getVertexCount(); ++vertex) {
            for (std::size_t stream = 0; stream < 3; ++stream) {
                // A stream with a decode record holds 16-bit values to be scaled and offset on
                // each axis. One without holds signed bytes, where 127 stands for 1.
                const video::SDecodeRecord* decode = to.getDecode(to[stream].attribute);
                for (std::size_t axis = 0; axis < from[stream].componentCount; ++axis) {
                    const Map stored(to[stream]);
                    const float step = decode ? decode->scale[axis] : 1 / 127.0f;
                    const float value =
                        decode ? core::readElement<std::int16_t>(stored.at(vertex), axis) * step + decode->offset[axis]
                               : core::readElement<std::int8_t>(stored.at(vertex), axis) * step;
                    // Rounding may cost up to one quantizing step; the extra hundredth leaves room
                    // for float error.
                    ASSERT_NEAR(value, core::readElement<float>(Map(from[stream]).at(vertex), axis), step * 1.01f);
                }
            }
            // Colours are already bytes and must come through unchanged.
            ASSERT_EQ(Map(to[3]).read<video::SColor>(vertex), Map(from[3]).read<video::SColor>(vertex));
        }
    }
}

TEST_F(BatchUtils, ParametersAreCopiedAndComparedElementByElement) {
    struct Shader : video::CNullShader {
        // Declares a single parameter, an array of the given length with three floats to an
        // element, so that materials with unequal array lengths can be compared.
        Shader(video::IVideoDriver* driver, std::uint32_t length) : CNullShader(driver) {
            setParameterDefs(video::E_SHADER_STAGE::Vertex, {{.Name = core::SSharedString("wind"),
                                                              .Type = video::E_SHADER_PARAMETER_TYPE::Constant,
                                                              .ValueType = video::E_SHADER_PARAMETER_VALUE_TYPE::Float3,
                                                              .ArraySize = length}});
        }
    };
    const auto withArray = [&](std::uint32_t length) {
        video::CMaterialRendererManager& renderers = *driver->getMaterialRendererManager();
        renderers.beginMaterialRenderer(nullptr, false);
        renderers.beginTechnique(nullptr, false);
        renderers.addRenderPass(makeRef<Shader>(driver, length), {});
        renderers.endTechnique(true);
        return video::CMaterial::allocate(renderers.get(renderers.endMaterialRenderer()));
    };
    const auto source = withArray(4);
    // Cloned before the value is set, so the two differ until the copy below. The target comes
    // first in both copy functions.
    const auto twin = source->clone();
    const auto shorter = withArray(2);
    ASSERT_TRUE(source->setParameter(0, 1, vector3df(1, 2, 3)));
    EXPECT_FALSE(core::compareParameter(*source, 0, *twin, 0));
    core::copyMaterialParameters(*twin, *source);
    EXPECT_TRUE(core::compareParameter(*source, 0, *twin, 0));

    // Copying from four elements into two takes those that fit, and element 1 is among them. The
    // comparison afterwards still fails, because the lengths differ.
    core::copyParameter(*shorter, 0, *source, 0);
    vector3df copied;
    shorter->getParameter(0, 1, copied);
    EXPECT_EQ(copied, vector3df(1, 2, 3));
    EXPECT_FALSE(core::compareParameter(*source, 0, *shorter, 0));
}

TEST_F(BatchUtils, AnAppendBufferFillsUpAndKeepsItsLayoutUntilReset) {
    const auto buffer =
        makeRef<CAppendMeshBuffer>(70000, 12, driver, video::E_BUFFER_USAGE::SystemOnly, video::VertexMask::All);
    // The limit is 65535 vertices, in keeping with 16-bit indices, and one more is refused even
    // when no indices are asked for. Six indices fill the 12 bytes of index space.
    EXPECT_TRUE(buffer->hasEnoughSpace(65535, 6));
    EXPECT_FALSE(buffer->hasEnoughSpace(65536, 0));

    buffer->resize(64, 12);
    buffer->configureStream(E_VERTEX_ATTRIBUTE::Position, 0, ValueType::Float, 3);
    buffer->configureStream(E_VERTEX_ATTRIBUTE::Color0, 12, ValueType::UnsignedByte, 4);
    // Position takes 12 bytes and the colour 4, so the 64 bytes hold four vertices.
    buffer->adjustStride(16);
    // Data is written between beginAppend and endAppend, and grow then records how much of it
    // counts: three vertices and three indices, although all 64 bytes were filled.
    buffer->beginAppend();
    std::fill_n(buffer->getMappedVertexData(), 64, std::byte{7});
    buffer->grow(3, 3);
    buffer->endAppend();
    buffer->setup();
    // One vertex and three indices are left, so this request fits exactly and either one more is
    // refused.
    EXPECT_TRUE(buffer->hasEnoughSpace(1, 3));
    EXPECT_FALSE(buffer->hasEnoughSpace(2, 0));
    EXPECT_FALSE(buffer->hasEnoughSpace(0, 4));
    EXPECT_EQ(buffer->getPrimitiveStream().getPrimitiveCount(), 1u);

    std::vector<char> copy(64);
    buffer->copyVertexData(copy.data());
    // Three vertices of 16 bytes were copied. The other 16 bytes keep the zeros they began with.
    EXPECT_EQ(std::ranges::count(copy, 7), 48);
    const auto storage = makeBuffer(video::E_BUFFER_TYPE::Vertex, copy);
    // Applies the configured layout and the vertex count to storage supplied by the caller.
    const auto streams = buffer->allocateConfiguredVertexStreams(storage);
    ASSERT_EQ(streams->getStreamCount(), 2);
    EXPECT_EQ((*streams)[1].buffer, storage);
    EXPECT_EQ((*streams)[1].offset, 12);
    EXPECT_EQ(streams->getVertexCount(), 3u);

    buffer->clear();
    // Clearing empties the buffer but keeps its streams for the next filling; reset drops them
    // too.
    EXPECT_EQ(buffer->getVertexStreams()->getActiveAttributeMask(), streams->getAttributeMask());
    buffer->reset();
    EXPECT_EQ(buffer->getVertexStreams()->getActiveAttributeMask(), 0u);
}

}  // namespace
