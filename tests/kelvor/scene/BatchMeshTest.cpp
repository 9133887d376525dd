/*
 * Lays quads in a row, cuts them into batches and segments, and checks the bookkeeping, sorting,
 * archiving and drawing that follow. Three fixtures build on one another: the base one makes
 * materials and buffers and reads segments back as triangles, one adds saving and loading, and one
 * swaps in a driver that counts draws. A mesh is built in a fixed order: add a batch and give it a
 * buffer, add its segments, sort, then box the static segments. Segments are compared by corner
 * positions, so a test holds even where vertices and indices have moved.
 */
#include "SceneFixture.h"
#include "kelvor/io/CMemoryReadFile.h"
#include "kelvor/io/CMemoryWriteFile.h"
#include "kelvor/io/archive/CZipReader.h"
#include "kelvor/io/archive/CZipWriter.h"
#include "kelvor/os/ITimer.h"
#include "kelvor/os/byteswap.h"
#include "kelvor/scene/CBatchSceneNode.h"
#include "kelvor/scene/mesh/CBatchMesh.h"
#include "kelvor/video/driver/CDriverBinding.h"
#include "kelvor/video/driver/CNullDriver.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialRendererManager.h"
#include "kelvor/video/material/shader/CNullShaderManager.h"
#include "kelvor/video/mesh/CMeshBuffer.h"

#include "support/Shell.h"
#include "support/TempFolder.h"

#include <functional>
#include <map>
#include <optional>
#include <set>

namespace {

using video::E_BUFFER_TYPE;
using Triangle = std::array<vector3df, 3>;

struct BatchMesh : SceneFixture {
    // Builds a renderer with one technique and one pass, whose blend flag is the sole difference
    // between a solid and a transparent material. The begin and end calls nest, and the value
    // returned by the outermost end is what looks the finished renderer up.
    boost::intrusive_ptr<video::CMaterial> makeMaterial(bool transparent) {
        video::CMaterialRendererManager& renderers = *driver->getMaterialRendererManager();
        renderers.beginMaterialRenderer(nullptr, false);
        renderers.beginTechnique(nullptr, false);
        video::detail::renderpass::SRenderState state;
        state.BlendEnable = transparent;
        renderers.addRenderPass(makeRef<video::CNullShader>(driver), state);
        renderers.endTechnique(true);
        return video::CMaterial::allocate(renderers.get(renderers.endMaterialRenderer()));
    }

    /// Segments of one quad each, side by side along x: four vertices and six indices a segment.
    boost::intrusive_ptr<CMeshBuffer> quads(std::uint32_t count, float depthStep = 0, float depth = 0) {
        std::vector<vector3df> positions;
        std::vector<std::uint16_t> indices;
        // Quad 1, for example, covers x 2 to 3, owns vertices 4 to 7 and is indexed 4, 5, 6, 4, 6,
        // 7. The unit gap between quads keeps their boxes apart. Up to 16384 quads fit, as the
        // last one then ends at vertex 65535, the highest a 16-bit index can name.
        for (std::uint16_t q = 0; q < count; ++q) {
            // With a depth of 0 and a step of 10 the quads lie at z 0, -10, -20 and so on. The
            // defaults put them all at z 0.
            const float x = 2.0f * q, z = depth - depthStep * q;
            positions.insert(positions.end(), {{x, 0, z}, {x + 1, 0, z}, {x + 1, 1, z}, {x, 1, z}});
            const std::uint16_t v = 4 * q;
            indices.insert(indices.end(), {v, std::uint16_t(v + 1), std::uint16_t(v + 2), v, std::uint16_t(v + 2),
                                           std::uint16_t(v + 3)});
        }
        const auto streams = video::CVertexStreams::allocate(video::VertexMask::Position);
        streams->setupStreams(makeBuffer(E_BUFFER_TYPE::Vertex, positions));
        streams->setVertexCount(4 * count);
        return makeRef<CMeshBuffer>(
            streams, video::CPrimitiveStream::indexed(video::E_PRIMITIVE_TYPE::Triangles,
                                                      makeBuffer(E_BUFFER_TYPE::Index, indices), 6 * count, 4 * count));
    }

    /// The triangles of a segment, by their corners.
    static std::vector<Triangle> trianglesOf(const CBatchMesh& mesh, const CBatchMesh::SSegment& segment) {
        // A segment holds ranges, not data, so its batch's buffer must be fetched to read it.
        const CMeshBuffer& buffer = *mesh.getBatch(segment.getBatch()).meshBuffer;
        const video::CPrimitiveStream::SMapBuffer<const std::uint16_t> indices(buffer.getPrimitiveStream());
        const video::SVertexStream::SMapBuffer<const void> positions(*buffer.getVertexStreams()->begin());
        std::vector<Triangle> result;
        // The index range is half open, with three indices to a triangle.
        for (std::uint32_t i = segment.firstIndex; i < segment.endIndex; i += 3) {
            Triangle triangle;
            for (std::uint32_t c = 0; c < 3; ++c) {
                // Indices count from the start of the batch's buffer, not of the segment, so each
                // must fall in the segment's own vertex range. Each call thereby also checks that
                // sorting or loading has rebased the indices along with the vertices.
                EXPECT_GE(indices[i + c], segment.firstVertex);
                EXPECT_LT(indices[i + c], segment.endVertex);
                // Copying the position instead of the index makes the result comparable after a
                // sort has renumbered the vertices.
                triangle[c] = positions.read<vector3df>(indices[i + c]);
            }
            result.push_back(triangle);
        }
        return result;
    }
};

TEST_F(BatchMesh, SegmentsFollowOneAnotherInTheirBatch) {
    CBatchMesh mesh;
    EXPECT_EQ(mesh.addBatch(), 0u);
    EXPECT_EQ(mesh.addSegment(4, 6, 2), 0u);
    // Arguments are vertex count, index count and layer. The first segment took vertices 0 to 3
    // and indices 0 to 5, so this one gets vertices 4 up to 9 and indices 6 up to 15, both ends
    // exclusive.
    EXPECT_EQ(mesh.addSegment(5, 9, 3), 1u);
    EXPECT_EQ(mesh.addBatch(), 1u);
    // Segment numbers run on across batches, so this is 2, while vertex ranges restart with the
    // batch. A segment lands in the batch added last.
    EXPECT_EQ(mesh.addSegment(3, 3, 0), 2u);
    const CBatchMesh::SSegment& second = mesh.getSegment(1);
    EXPECT_EQ(second.firstIndex, 6u);
    EXPECT_EQ(second.endIndex, 15u);
    EXPECT_EQ(second.reservedEndIndex, 15u);
    EXPECT_EQ(second.firstVertex, 4u);
    EXPECT_EQ(second.endVertex, 9u);
    EXPECT_EQ(second.layer, 3);
    EXPECT_TRUE(second.visible);
    EXPECT_EQ(mesh.getSegment(2).firstVertex, 0u) << "a new batch starts again at 0";
    EXPECT_EQ(mesh.getSegment(2).getBatch(), 1u);
    EXPECT_EQ(mesh.getBatch(1).firstSegment, 2u);

    EXPECT_EQ(mesh.clone(), nullptr);
    // Batch 5 does not exist here: the call is ignored, and asking for its material gives null.
    mesh.setMaterial(5, makeMaterial(false), nullptr);
    EXPECT_EQ(mesh.getMaterial(5), nullptr);
}

TEST_F(BatchMesh, ANewMeshKeepsItsBoxWhenThereIsNothingToMeasure) {
    CBatchMesh mesh;
    // With no batch to measure, the box stays the cube from -1 to 1 instead of collapsing.
    EXPECT_EQ(mesh.getBoundingBox(), core::aabbox3df(vector3df(-1), vector3df(1)));
}

TEST_F(BatchMesh, SolidBatchesComeFirst) {
    CBatchMesh mesh;
    const bool transparent[] = {true, false, true, false};  // T1, S1, T2, S2
    for (const bool t : transparent) {
        mesh.setBuffer(mesh.addBatch(), quads(1), *makeMaterial(t));
        mesh.addSegment(4, 6, 0);
    }
    // The caller provides one entry per batch for the result.
    std::vector<std::uint32_t> permutation(4);
    EXPECT_EQ(mesh.sortBatches(driver, permutation.data()), 2u);
    // Solid batches move ahead of transparent ones, and each group comes out in the reverse of the
    // order it was added in. This permutation is its own inverse, so the numbers alone do not tell
    // whether it maps old places to new or new to old.
    EXPECT_THAT(permutation, ElementsAre(3, 1, 2, 0)) << "S2, S1, T2, T1";
    EXPECT_NE(mesh.getMaterial(0)->getName(), mesh.getMaterial(1)->getName()) << "each batch has its own clone";

    CBatchMesh none;
    // No batches means no entries to write, which is why a null permutation is acceptable here.
    EXPECT_EQ(none.sortBatches(driver, nullptr), 0u);
}

TEST_F(BatchMesh, SortingPutsStaticSegmentsFirstAndKeepsEveryTriangle) {
    CBatchMesh mesh;
    // The test keeps its own reference to the buffer so that it can ask afterwards whether sorting
    // marked it dynamic.
    const auto batchBuffer = quads(4);
    mesh.setBuffer(mesh.addBatch(), batchBuffer, *makeMaterial(false));
    for (int s = 0; s < 4; ++s) mesh.addSegment(4, 6, static_cast<std::int16_t>(s));
    std::vector<std::vector<Triangle>> before;
    // The triangles must be taken before the sort rewrites the buffer. They are stored by global
    // index, the one number of a segment that sorting leaves alone.
    for (std::uint32_t s = 0; s < 4; ++s) before.push_back(trianglesOf(mesh, mesh.getSegment(s)));

    // [static, dynamic A, static, dynamic B]
    const auto sourceA = quads(1), sourceB = quads(1);
    core::aabbox3df boxA({10, 10, 10}, {11, 11, 11}), boxB({-5, 0, 0}, {-4, 1, 1});
    // Giving a segment a source buffer is what makes it dynamic. Its box comes from the caller
    // here, and lies far from the quad's real corners so that the mesh's box shows which of the
    // two was used.
    mesh.getSegment(1).setSourceBuffer(sourceA.get(), &boxA);
    mesh.getSegment(3).setSourceBuffer(sourceB.get(), &boxB);
    // And a batch of static segments alone, and an empty one.
    mesh.setBuffer(mesh.addBatch(), quads(1), *makeMaterial(false));
    mesh.addSegment(4, 6, 0);
    mesh.addBatch();

    EXPECT_EQ(mesh.sort(driver), 3u);
    // A batch counts as dynamic as soon as it has one dynamic segment, and also when it has no
    // segments.
    EXPECT_EQ(mesh.getDynamicBatchCount(), 2u) << "the mixed batch and the empty one";
    EXPECT_TRUE(batchBuffer->isDynamic());
    EXPECT_FALSE(mesh.getBatch(1).meshBuffer->isDynamic());
    EXPECT_EQ(mesh.getBatch(0).staticSegmentCount, 2u);

    // Two numberings are in play from here on: getSegmentRecord takes a position in the sorted
    // order, getSegment a global index. Static segments 0 and 2 move to positions 0 and 1, dynamic
    // ones 1 and 3 follow, and each group keeps its order.
    std::vector<std::uint32_t> order;
    for (std::uint32_t p = 0; p < 4; ++p) order.push_back(mesh.getSegmentRecord(p).globalIndex);
    EXPECT_THAT(order, ElementsAre(0, 2, 1, 3));
    // Carries the end of one segment to the start of the next, giving 0, 4, 8 and 12, so a gap or
    // an overlap in the packed vertices would show.
    std::uint16_t vertex = 0;
    for (std::uint32_t p = 0; p < 4; ++p) {
        const CBatchMesh::SSegment& segment = mesh.getSegmentRecord(p);
        EXPECT_EQ(segment.firstVertex, vertex) << "packed in the new order";
        EXPECT_EQ(segment.firstIndex, 6u * p);
        vertex = segment.endVertex;
        EXPECT_EQ(trianglesOf(mesh, segment), before[segment.globalIndex]) << segment.globalIndex;
        // The table is the way back from global index to position: entry 2 holds position 1 and
        // entry 1 holds position 2.
        EXPECT_EQ(mesh.getSegmentTable()[segment.globalIndex].position, p);
    }
    ASSERT_NE(sourceA->getDriverBinding(), nullptr);
    EXPECT_EQ(sourceA->getDriverBinding()->getBatch(), &mesh);
    // The binding stores the global index 1, although the segment now sits at position 2, so a
    // later sort cannot make it stale.
    EXPECT_EQ(sourceA->getDriverBinding()->getSegmentIndex(), 1u);
    const auto vertices = mesh.getSegmentVertices(3);
    EXPECT_EQ(vertices.streams, batchBuffer->getVertexStreams().get());
    // Three segments of four vertices come before the last one.
    EXPECT_EQ(vertices.firstVertex, 12u);

    // The box: the static quads 0 and 2 (now at x 0..1 and 4..5) and batch 1's quad, with the dynamic boxes.
    EXPECT_EQ(mesh.getBoundingBox(), core::aabbox3df({-5, 0, 0}, {11, 11, 11}));
    // Gives the static segments boxes of their own. It comes after the sort, which settled how
    // many static segments lead each batch.
    mesh.initStaticSegmentBoundingBoxes();
    // The global index still finds the third quad, x 4 to 5, after its move to position 1.
    EXPECT_EQ(*mesh.getSegment(2).box, core::aabbox3df({4, 0, 0}, {5, 1, 0}));
    // The pointer argument carries a segment number, not an address, and must not be dereferenced.
    // Number 1 has the box from 10 to 11, whose centre is 10.5 on each axis.
    EXPECT_EQ(mesh.getSegmentCenter(reinterpret_cast<const void*>(std::uintptr_t{1})), vector3df(10.5f));

    // The source buffers outlive the mesh's contents, so clearing must also detach their bindings.
    // Otherwise they would go on naming a mesh that no longer has the segment.
    mesh.clear();
    EXPECT_EQ(sourceA->getDriverBinding()->getBatch(), nullptr);
    EXPECT_EQ(mesh.getBatchCount(), 0u);
}

TEST_F(BatchMesh, AClonedSegmentHasItsOwnCopyOfAnOwnedBox) {
    CBatchMesh mesh;
    mesh.setBuffer(mesh.addBatch(), quads(1), *makeMaterial(false));
    mesh.addSegment(4, 6, 0);
    mesh.sort(driver);
    mesh.getBatch(0).staticSegmentCount = 1;
    // Any earlier box is dropped first, so that the next call has to provide one that the segment
    // owns.
    mesh.getSegment(0).releaseBox();
    mesh.initStaticSegmentBoundingBoxes();
    const CBatchMesh::SSegment& original = mesh.getSegment(0);
    ASSERT_TRUE(original.ownsBox);
    CBatchMesh::SSegment copy;
    copy.clone(original);
    // Different pointers with equal contents mean a deep copy: each segment can release its box
    // without touching the other's.
    EXPECT_NE(copy.box, original.box);
    EXPECT_EQ(*copy.box, *original.box);
    // This copy belongs to no mesh, and nothing else in the test releases its box.
    copy.releaseBox();
}

using Bytes = std::vector<std::byte>;

// Copies the bytes out, so that the result stays valid after the file is gone.
Bytes bytesOf(const io::CMemoryWriteFile& file) {
    return {file.getBuffer(), file.getBuffer() + file.getBufferSize()};
}

boost::intrusive_ptr<io::IReadFile> readFile(const Bytes& bytes, const char* name = "mesh.bat") {
    return makeRef<io::CMemoryReadFile>(bytes.data(), static_cast<std::int32_t>(bytes.size()), name, false);
}

/// The archive's members, by name.
std::map<std::string, Bytes> membersOf(const Bytes& archive) {
    std::map<std::string, Bytes> members;
    io::CZipReader zip(readFile(archive), false, false);
    for (const char* name : {"header.bin", "segments_table.bin", "segment_streaming_info.bin", "batch_info.bin",
                             "segments_info.bin", "batch_data.bin", "materials.zozi"}) {
        // A member that is absent gets no entry in the map, which lets a test tell a missing
        // member from an empty one.
        if (const auto member = zip.openFile(name)) {
            Bytes bytes(static_cast<std::size_t>(member->getSize()));
            member->read(bytes.data(), static_cast<std::int32_t>(bytes.size()));
            members[name] = std::move(bytes);
        }
    }
    return members;
}

Bytes archiveOf(const std::map<std::string, Bytes>& members) {
    const auto file = makeRef<io::CMemoryWriteFile>();
    {
        // The inner scope destroys the writer before the bytes are taken, so whatever it writes on
        // closing is part of the result.
        io::CZipWriter zip(file);
        // The map hands out names in alphabetical order, batch_data.bin first, so an archive built
        // here loads only if the reader finds members by name and not by place.
        for (const auto& [name, bytes] : members)
            zip.addNewFile(name.c_str(), bytes.data(), static_cast<std::int32_t>(bytes.size()));
    }
    return bytesOf(*file);
}

/// Materials that the test makes, whatever the member holds.
struct MadeMaterials : IBatchMaterialLoader {
    std::function<boost::intrusive_ptr<video::CMaterial>()> make;
    std::vector<std::uint16_t> asked;

    // Accepts whatever file there is without reading it, so a few filler bytes will do as the
    // materials member.
    bool open(io::IReadFile* file) override { return file != nullptr; }
    boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint16_t index) override {
        asked.push_back(index);
        return make();
    }
};

struct BatchFile : BatchMesh {
    /// Two batches of two quads, a segment each, sorted and boxed as a node's setup leaves them.
    void fill(CBatchMesh& mesh) {
        // Batch 0 gets two quads and batch 1 three, five segments in all. The sizes expected in
        // the tests below rest on that five.
        for (int b = 0; b < 2; ++b) {
            mesh.setBuffer(mesh.addBatch(), quads(2 + b), *makeMaterial(false));
            for (int q = 0; q < 2 + b; ++q) mesh.addSegment(4, 6, static_cast<std::int16_t>(q));
        }
        mesh.sort(driver);
        mesh.initStaticSegmentBoundingBoxes();
    }

    Bytes save(const CBatchMesh& mesh, std::uint32_t order, bool streaming = false) {
        const auto file = makeRef<io::CMemoryWriteFile>();
        // A failed save is reported but does not stop the test, so the bytes returned may then be
        // incomplete.
        EXPECT_TRUE(mesh.save(file.get(), driver, order, streaming));
        return bytesOf(*file);
    }

    bool load(CBatchMesh& mesh, const Bytes& archive) {
        MadeMaterials materials;
        // Loading asks for materials through this callback, and each request gets a new solid one.
        materials.make = [&] { return makeMaterial(false); };
        return mesh.load(readFile(archive).get(), driver, materials);
    }

    support::TempFolder folder;
};

TEST_F(BatchFile, ArchivesPassUnzipAndReloadInBothByteOrders) {
    CBatchMesh mesh;
    fill(mesh);
    for (const std::uint32_t order : {os::EE_LITTLE, os::EE_BIG, os::EE_NATIVE}) {
        const Bytes archive = save(mesh, order);
        folder.write("mesh.zip", archive);
        // Lets the system's unzip check the archive, so that the writer is not judged by its own
        // reader alone. The command has to be installed where the test runs.
        EXPECT_TRUE(support::shell(folder.path(), "unzip -tq mesh.zip")) << order;

        std::map<std::string, Bytes> members = membersOf(archive);
        EXPECT_FALSE(members.contains("segment_streaming_info.bin")) << "only on request";
        ASSERT_EQ(members["header.bin"].size(), 44u);
        EXPECT_EQ(std::to_integer<int>(members["header.bin"][3]), order == os::EE_BIG ? 1 : 0);
        std::uint32_t batches;
        // The batch count sits at byte 32 of the header. Swapping it for EE_BIG alone means that
        // this check expects a little-endian host.
        std::memcpy(&batches, members["header.bin"].data() + 32, 4);
        EXPECT_EQ(order == os::EE_BIG ? os::byteswap(batches) : batches, 2u);
        // One record of 49 bytes per segment, 245 bytes together.
        EXPECT_EQ(members["segments_info.bin"].size(), 5u * 49);

        CBatchMesh reloaded;
        // A saved archive has no materials member, so it cannot be loaded as it stands. The same
        // mesh object is then loaded again, which shows that a refused load leaves it usable.
        EXPECT_FALSE(load(reloaded, archive)) << "without materials the batches cannot be drawn";
        members["materials.zozi"] = Bytes(8);
        ASSERT_TRUE(load(reloaded, archiveOf(members))) << order;
        ASSERT_EQ(reloaded.getBatchCount(), 2u);
        ASSERT_EQ(reloaded.getSegmentCount(), 5u);
        for (std::uint32_t s = 0; s < 5; ++s) {
            const CBatchMesh::SSegment& segment = reloaded.getSegment(s);
            EXPECT_TRUE(segment.ownsBox);
            EXPECT_EQ(*segment.box, *mesh.getSegment(s).box);
            EXPECT_EQ(segment.layer, mesh.getSegment(s).layer);
            // Equal triangles for both byte orders mean that loading has turned positions and
            // indices back into the host's order.
            EXPECT_EQ(trianglesOf(reloaded, segment), trianglesOf(mesh, mesh.getSegment(s))) << s;
        }
        EXPECT_EQ(reloaded.getBoundingBox(), mesh.getBoundingBox());
        EXPECT_EQ(reloaded.getBatch(1).attributeMap->get(0)->getTable(),
                  mesh.getBatch(1).attributeMap->get(0)->getTable());
    }
}

TEST_F(BatchFile, StreamingOffsetsPointAtEachSegmentsData) {
    CBatchMesh mesh;
    fill(mesh);
    std::map<std::string, Bytes> members = membersOf(save(mesh, os::EE_BIG, true));
    const Bytes& offsets = members["segment_streaming_info.bin"];
    ASSERT_EQ(offsets.size(), 5u * 8);
    // Two words per segment: the byte offset of its vertices, then that of its indices. Words 2
    // and 3 therefore belong to segment 1.
    std::vector<std::uint32_t> words(10);
    std::memcpy(words.data(), offsets.data(), offsets.size());  // little-endian whatever the order
    // Four positions of 12 bytes make 48, and six 16-bit indices make 12.
    EXPECT_EQ(words[2] - words[0], 4u * 12) << "a quad's vertices further";
    EXPECT_EQ(words[3] - words[1], 6u * 2) << "and its indices";
    const Bytes& data = members["batch_data.bin"];
    float x;
    // Offsets count from the start of batch_data.bin, and this one lands on the x of the segment's
    // first vertex. Unlike the offsets, the data follows the requested order, hence the swap.
    std::memcpy(&x, data.data() + words[2], 4);
    EXPECT_EQ(os::byteswap(x), 2.0f) << "the second quad starts at x = 2";
}

TEST_F(BatchFile, DamagedArchivesAreRefusedAndLeaveTheMeshEmpty) {
    CBatchMesh mesh;
    fill(mesh);
    std::map<std::string, Bytes> good = membersOf(save(mesh, os::EE_LITTLE));
    // Completes the archive so that it would load as it is. Each refusal below is then due to the
    // one damage done to it, which the load at the end of the test confirms.
    good["materials.zozi"] = Bytes(8);
    // Each entry spoils one member. Single bytes are enough because the archive is little-endian,
    // so a small number sits in its first byte: 77 names a segment where there are five, and 200
    // is an index bound where batch 0 has twelve indices. The cut records end inside a record, 206
    // bytes instead of 245.
    const std::vector<std::pair<const char*, std::function<void(std::map<std::string, Bytes>&)>>> damages = {
        {"no segment records", [](auto& m) { m.erase("segments_info.bin"); }},
        {"no batch data", [](auto& m) { m.erase("batch_data.bin"); }},
        {"short segment records", [](auto& m) { m["segments_info.bin"].resize(49 * 4 + 10); }},
        {"short batch records", [](auto& m) { m["batch_info.bin"].resize(20); }},
        {"short header", [](auto& m) { m["header.bin"].resize(30); }},
        {"a table that names another place", [](auto& m) { m["segments_table.bin"][4] = std::byte{1}; }},
        {"a global index out of range", [](auto& m) { m["segments_info.bin"][0] = std::byte{77}; }},
        {"an index range past the buffer", [](auto& m) { m["segments_info.bin"][36] = std::byte{200}; }},
        {"short mesh data", [](auto& m) { m["batch_data.bin"].resize(m["batch_data.bin"].size() - 4); }},
    };
    for (const auto& [what, damage] : damages) {
        // Damage is done to a fresh copy, so that it does not add up from case to case.
        std::map<std::string, Bytes> members = good;
        damage(members);
        CBatchMesh loaded;
        EXPECT_FALSE(load(loaded, archiveOf(members))) << what;
        // A refused load must not leave a half-filled mesh, even when the fault lies in a member
        // read after others were accepted.
        EXPECT_EQ(loaded.getBatchCount(), 0u) << what;
        EXPECT_EQ(loaded.getSegmentCount(), 0u) << what;
    }
    CBatchMesh loaded;
    EXPECT_TRUE(load(loaded, archiveOf(good)));
}

TEST_F(BatchFile, AnEmptyMeshWritesEmptyMembers) {
    const CBatchMesh mesh;
    std::map<std::string, Bytes> members = membersOf(save(mesh, os::EE_LITTLE));
    EXPECT_EQ(members["header.bin"].size(), 44u);
    for (const char* name : {"segments_table.bin", "batch_info.bin", "segments_info.bin", "batch_data.bin"}) {
        // The lookup by brackets on the next line would create a missing entry as an empty one and
        // pass, so presence has to be checked first.
        ASSERT_TRUE(members.contains(name)) << name;
        EXPECT_TRUE(members[name].empty()) << name;
    }
}

/// Counts draws and the indices they take.
struct CountingDriver : video::CNullDriver {
    using CNullDriver::CNullDriver;
    void draw(const video::CVertexStreams&, const video::CPrimitiveStream& primitives, video::CDriverBinding**,
              const CMeshBuffer*) override {
        ++draws;
        // The element count is the number of indices, so one quad adds 6.
        indices += primitives.elementCount;
    }
    std::uint32_t draws = 0;
    std::uint32_t indices = 0;
};

struct BatchNode : BatchMesh {
    // Redirects the fixture's driver, manager and root to the counting pair, so that the inherited
    // helpers draw through it.
    BatchNode() {
        driver = counter.get();
        manager = counted.get();
        root = manager->getRootSceneNode();
    }

    // Must stay declared before the manager, whose initializer uses it. Members are destroyed in
    // reverse, so the manager also lets go first.
    boost::intrusive_ptr<CountingDriver> counter = makeRef<CountingDriver>(device.get());
    boost::intrusive_ptr<CSceneManager> counted = makeRef<CSceneManager>(counter.get(), device->getFileSystem());

    /// A solid batch of four quads along x and a transparent one of two, a segment each.
    CBatchSceneNode* makeNode() {
        const auto mesh = makeRef<CBatchMesh>();
        mesh->setBuffer(mesh->addBatch(), quads(4), *makeMaterial(false));
        for (int q = 0; q < 4; ++q) mesh->addSegment(4, 6, 0);
        mesh->setBuffer(mesh->addBatch(), quads(2), *makeMaterial(true));
        for (int q = 0; q < 2; ++q) mesh->addSegment(4, 6, 0);
        CBatchSceneNode* node = add<CBatchSceneNode>(nullptr, 7, mesh, manager);
        node->setup(false, driver);
        return node;
    }

    /// The draws of one frame, which the device would start with a tick.
    std::uint32_t frame() {
        manager->getTimer()->tick();
        // Taking the difference keeps draws of earlier frames out of the result.
        const std::uint32_t before = counter->draws;
        runFrame();
        return counter->draws - before;
    }
};

TEST_F(BatchNode, SolidBatchesDrawOnceAndTransparentNeighboursMerge) {
    CBatchSceneNode* node = makeNode();
    EXPECT_EQ(node->getSolidBatchCount(), 1);
    // Four quads of six indices.
    EXPECT_EQ(node->getMaxSolidIndexCount(), 24u);
    EXPECT_EQ(node->getType(), makeNodeType("basn"));
    EXPECT_EQ(node->getTransformedBoundingBox(), node->getBoundingBox());
    // The last of the four quads starts at x 6 and ends at 7; the transparent batch lies within
    // that range.
    EXPECT_EQ(node->getBoundingBox(), core::aabbox3df({0, 0, 0}, {7, 1, 0}));

    for (const E_CULLING_TYPE mode : {E_CULLING_TYPE::Off, E_CULLING_TYPE::FrustumSphere}) {
        node->setSegmentCulling(mode);
        EXPECT_EQ(frame(), 2u) << "one solid draw and one for both transparent segments";
        EXPECT_EQ(node->getIndexCacheEntry(0).count, 24u);
    }
    const std::uint32_t updates = node->getIndexUpdateCount();
    EXPECT_EQ(frame(), 2u);
    // The one update is for the transparent segments, whose indices are gathered again, while the
    // solid batch's are reused as long as nothing invalidates them.
    EXPECT_EQ(node->getIndexUpdateCount(), updates + 1) << "the solid batch kept its cached indices";

    node->getBatchMesh()->getSegment(1).visible = false;
    // Hiding a segment does not by itself refresh the cached indices, so the batch's cache has to
    // be invalidated by hand. The count then drops from 24 to 18.
    node->invalidateVisibleIndexCache(0);
    frame();
    EXPECT_EQ(node->getIndexCacheEntry(0).count, 18u) << "a hidden segment is never drawn";

    node->setSegmentCulling(static_cast<E_CULLING_TYPE>(3));
    EXPECT_EQ(frame(), 0u) << "an unknown mode draws nothing";
}

TEST_F(BatchNode, SegmentsOutsideTheFrustumAreLeftOut) {
    CBatchSceneNode* node = makeNode();
    node->setSegmentCulling(E_CULLING_TYPE::FrustumBox);
    // Looks straight at the middle of quad 0 from two units away, so the quads further along x
    // fall outside the view.
    addCamera({0.5f, 0.5f, 2}, {0.5f, 0.5f, 0});
    frame();
    const std::uint32_t seen = node->getIndexCacheEntry(0).count;
    EXPECT_GT(seen, 0u);
    EXPECT_LT(seen, 24u) << "the far quads are culled";
    node->setSegmentCulling(E_CULLING_TYPE::Box);
    frame();
    EXPECT_GE(node->getIndexCacheEntry(0).count, seen) << "the box test is more lenient";
}

TEST_F(BatchNode, RenderDataNamesABatchAndASegment) {
    CBatchSceneNode* node = makeNode();
    node->setSegmentCulling(E_CULLING_TYPE::Off);
    manager->setAutomaticCullingEnabled(false);
    // This frame goes before the counters are read, so that the numbers below come from the two
    // direct calls alone.
    frame();
    const std::uint32_t before = counter->draws, indices = counter->indices;
    // The value is 0x20001: the low half names batch 1 as it is, and the high half holds the
    // position plus one, here 2 for position 1. A high half of zero means a whole solid batch, and
    // then the low half is one more than the batch, as the call with 1 shows.
    node->render(1 + 2 * 0x10000);  // batch 1, position 1
    EXPECT_EQ(counter->draws, before + 1);
    EXPECT_EQ(counter->indices, indices + 6) << "one segment";
    node->render(1);  // solid batch 0
    EXPECT_EQ(counter->draws, before + 2);
    // Six indices from the segment and 24 from the four quads of the solid batch make 30.
    EXPECT_EQ(counter->indices, indices + 30);
}

TEST_F(BatchNode, AnotherNodesSegmentBetweenTwoTransparentOnesSplitsTheirDraw) {
    manager->setAutomaticCullingEnabled(false);
    const auto glass = [&](float depthStep, float depth) {
        const auto mesh = makeRef<CBatchMesh>();
        mesh->setBuffer(mesh->addBatch(), quads(2, depthStep, depth), *makeMaterial(true));
        for (int q = 0; q < 2; ++q) mesh->addSegment(4, 6, 0);
        CBatchSceneNode* node = add<CBatchSceneNode>(nullptr, 7, mesh, manager);
        node->setup(false, driver);
        return node;
    };
    // From z 20 the segments at z 0, -5 and -10 are 20, 25 and 30 away. Transparent ones are drawn
    // from far to near, so the order is -10, -5, 0.
    addCamera({1, 0.5f, 20}, {1, 0.5f, 0});
    CBatchSceneNode* near = glass(10, 0);  // segments at z 0 and -10
    EXPECT_EQ(frame(), 1u) << "its two segments follow one another: one draw";
    CBatchSceneNode* between = glass(0, -5);  // both at z -5
    // Neighbours in that order merge when they belong to the same node and batch. The two at -5
    // still share a draw, but they part the first node's pair into two.
    EXPECT_EQ(frame(), 3u) << "-10, then the other node's two, then 0";
    EXPECT_EQ(near->getSolidBatchCount(), 0);
    EXPECT_EQ(between->getSolidBatchCount(), 0);
}

}  // namespace
