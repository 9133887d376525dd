/*
 * Loads small PNG heightmaps, built in memory or written to a temporary folder, into terrain nodes
 * and checks the grid, heights, levels of detail and texture coordinates that result. A grey level
 * per pixel comes from a function, so a test can work out the expected height of a vertex by hand.
 * Vertices are numbered row * size + column, and patches of 17 vertices span 16 cells and share
 * their border vertices with their neighbours. The level tests set levels by patch, or let a
 * camera choose them, and then inspect the indices or levels the node hands back.
 */
#include "kelvor/io/CMemoryReadFile.h"
#include "kelvor/io/CMemoryWriteFile.h"
#include "kelvor/io/IAttributes.h"
#include "kelvor/io/IFileSystem.h"
#include "kelvor/scene/mesh/CMesh.h"
#include "kelvor/scene/stock/CTerrainSceneNode.h"
#include "kelvor/video/buffer/CVertexStreams.h"
#include "kelvor/video/image/CImage.h"
#include "kelvor/video/image/IImageWriter.h"
#include "kelvor/video/mesh/CMeshBuffer.h"
#include "support/NullScene.h"
#include "support/RecordedLog.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

namespace {

using namespace kelvor;
using core::vector3df;
using scene::CTerrainSceneNode;
using scene::E_TERRAIN_PATCH_SIZE;

/// A PNG heightmap `width` pixels wide and `height` high, grey at `grey(x, y)`.
std::vector<std::byte> heightmap(int width, int height, const std::function<int(int x, int y)>& grey) {
    video::CImage image(video::E_PIXEL_FORMAT::R8G8B8A8, {width, height});
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Levels above 255 would wrap around in the cast, so the functions passed in keep
            // their results between 0 and 255.
            const auto level = static_cast<std::uint8_t>(grey(x, y));
            image.setPixel(x, y, video::SColor(level, level, level, 255));
        }
    }
    io::CMemoryWriteFile file;
    // `ASSERT_TRUE` can't be used in a function that returns a value, so a failed write is
    // recorded and the function goes on.
    EXPECT_TRUE(video::createImageWriterPNG()->writeImage(&file, &image, 0));
    // The bytes are copied out because the file and its buffer end with this function.
    return {file.getBuffer(), file.getBuffer() + file.getBufferSize()};
}

// The file is given a bare pointer to the bytes, so they should outlive it. Callers that pass
// temporaries do so within one full expression, and there both stay alive until the load has
// returned.
boost::intrusive_ptr<io::IReadFile> fileOf(const std::vector<std::byte>& bytes, const char* name = "height.png") {
    return makeRef<io::CMemoryReadFile>(bytes.data(), static_cast<std::int32_t>(bytes.size()), name, false);
}

// Reads from the first buffer of the node's mesh, whereas `texCoords` reads from its render
// buffer. The stream is used unchecked, so the terrain must have been created with the attribute
// asked for.
vector3df loadedPosition(const CTerrainSceneNode& terrain, std::uint32_t index, video::E_VERTEX_ATTRIBUTE attribute) {
    const video::SVertexStream& stream = *terrain.getMesh()->getMeshBuffer(0)->getVertexStreams()->getStream(attribute);
    return video::SVertexStream::SMapBuffer<const void>(stream).read<vector3df>(index);
}

core::vector2df texCoords(const CTerrainSceneNode& terrain, std::uint32_t index, video::E_VERTEX_ATTRIBUTE set) {
    const video::SVertexStream& stream = *terrain.getRenderBuffer()->getVertexStreams()->getStream(set);
    return video::SVertexStream::SMapBuffer<const void>(stream).read<core::vector2df>(index);
}

// Supplies terrains that by default have normals, ask for up to 5 levels and use patches of 17.
// The size of a grid isn't known until a heightmap is loaded.
struct Terrain : testing::Test, support::NullScene {
    CTerrainSceneNode* terrain(std::uint32_t attributes = video::VertexMask::Normal, std::int32_t maxLOD = 5,
                               E_TERRAIN_PATCH_SIZE patch = E_TERRAIN_PATCH_SIZE::ETPS_17) {
        return add<CTerrainSceneNode>(nullptr, device->getFileSystem(), -1, attributes, maxLOD, patch);
    }
};

TEST_F(Terrain, TheGridFollowsTheImageAndSplitsIntoPatchesThatLeaveTheSurplusOut) {
    // Grey rises with the image's column and row, so each vertex tells where it was read.
    const auto grey = [](int x, int y) { return (x + 2 * y) % 256; };
    // A patch takes 16 cells, so 129 vertices give 128 / 16 = 8 patches a side and 33 give 2. 130
    // vertices have 129 cells, and the one left over fills no patch.
    struct {
        int width;
        std::int32_t patches;
    } cases[] = {{129, 8}, {130, 8}, {33, 2}};
    for (const auto& [width, patches] : cases) {
        CTerrainSceneNode& node = *terrain(video::VertexMask::Normal, 17);
        ASSERT_TRUE(node.loadHeightMap(fileOf(heightmap(width, width, grey)).get()));
        EXPECT_EQ(node.getSize(), width);
        EXPECT_EQ(node.getPatchCount(), patches);
        EXPECT_EQ(node.getMaxLOD(), 4);  // at most 4 levels for patches of 17
        for (const auto& [i, j] : {std::pair{0, 0}, {5, 9}, {width - 1, width - 1}}) {
            const vector3df at =
                loadedPosition(node, static_cast<std::uint32_t>(i * width + j), video::E_VERTEX_ATTRIBUTE::Position);
            EXPECT_EQ(at.x, i);
            EXPECT_EQ(at.z, j);
            // The image is mirrored along x: row i of the grid comes from image column width - 1 -
            // i. In the 33-wide case vertex (5, 9) reads column 27, row 9, which is grey 27 + 2 *
            // 9 = 45.
            EXPECT_NEAR(at.y, grey(width - 1 - i, j), 1e-3) << width;
        }
        // The last row and column of a 130-wide grid lie in no patch.
        EXPECT_EQ(node.getBoundingBox(patches - 1, patches - 1).maxEdge.x, patches * 16);
    }
}

TEST_F(Terrain, FlatGroundHasNormalsThatPointUp) {
    CTerrainSceneNode& node = *terrain();
    ASSERT_TRUE(node.loadHeightMap(fileOf(heightmap(17, 17, [](int, int) { return 40; })).get()));
    // Covers two opposite corners, the middle and a point on the border, since normals on the
    // border have fewer neighbouring triangles to draw on.
    for (std::uint32_t index : {0u, 8u * 17 + 8, 16u * 17 + 16, 3u})
        EXPECT_EQ(loadedPosition(node, index, video::E_VERTEX_ATTRIBUTE::Normal), vector3df(0, 1, 0)) << index;
}

TEST_F(Terrain, AHeightmapNarrowerThanTwoPixelsIsRefusedAndTheTerrainStaysAsItWas) {
    support::RecordedLog log;
    CTerrainSceneNode& node = *terrain();
    // A good map is loaded first, so that the size and height checked at the end show that none of
    // the refused files left a trace.
    ASSERT_TRUE(node.loadHeightMap(fileOf(heightmap(17, 17, [](int, int) { return 9; })).get()));
    EXPECT_FALSE(node.loadHeightMap(fileOf(heightmap(1, 5, [](int, int) { return 200; }), "thin.png").get()));
    // Two bytes that are no picture fail in decoding, which gives another message than a picture
    // of the wrong width.
    EXPECT_FALSE(node.loadHeightMap(fileOf({std::byte{1}, std::byte{2}}, "broken.png").get()));
    // A hundred bytes of PNG that would make 400 million vertices.
    const std::vector<std::byte> wide = heightmap(20000, 1, [](int, int) { return 0; });
    EXPECT_LT(wide.size(), 200u);
    EXPECT_FALSE(node.loadHeightMap(fileOf(wide, "wide.png").get()));
    // 2050 is the first width over the limit of 2049. The pictures are one pixel high, so it is
    // the width alone that has them refused.
    EXPECT_FALSE(node.loadHeightMap(fileOf(heightmap(2050, 1, [](int, int) { return 0; }), "wider.png").get()));
    EXPECT_EQ(node.getSize(), 17);
    EXPECT_NEAR(node.getHeight(3, 3), 9, 1e-3);
    // The whole list is compared, so the order of the four loads above matters and a further
    // warning would fail the test.
    EXPECT_EQ(log.warnings(), (std::vector<std::string>{
                                  "Unable to load heightmap thin.png: it is narrower than two pixels.",
                                  "Unable to load heightmap. broken.png",
                                  "Unable to load heightmap wide.png: it is wider than 2049 pixels.",
                                  "Unable to load heightmap wider.png: it is wider than 2049 pixels.",
                              }));
}

TEST_F(Terrain, AFlatScaleGivesNoHeightAnywhere) {
    CTerrainSceneNode& node = *terrain();
    ASSERT_TRUE(node.loadHeightMap(fileOf(heightmap(17, 17, [](int, int) { return 9; })).get()));
    // A point far off the grid supplies the value for "no height", against which the flat scales
    // are then compared.
    const float noHeight = node.getHeight(-100, -100);
    // A scale of 0 on x or z squeezes the ground to a line or a point, and no grid position can be
    // worked back from a world position. Even (0, 0), which lies on the squeezed ground, must give
    // no height.
    for (const vector3df scale : {vector3df(0, 1, 0), vector3df(1, 1, 0), vector3df(0, 1, 1)}) {
        node.setScale(scale);
        for (const auto& [x, z] : {std::pair{0.0f, 0.0f}, std::pair{3.0f, 3.0f}, std::pair{-2.0f, 5.0f}})
            EXPECT_EQ(node.getHeight(x, z), noHeight) << scale.x << " " << scale.z << " at " << x << ", " << z;
    }
}

TEST_F(Terrain, TheHeightIsInterpolatedOnTheTrianglesAndNoneOffTheGrid) {
    // Heights linear in the grid's row and column form a plane, which both triangles of a cell reproduce.
    CTerrainSceneNode& node = *terrain();
    // Image column x holds grid row 32 - x, so the height at grid (i, j) is 3i + 2j. The largest
    // value, 3 * 32 + 2 * 32 = 160, still fits a grey level.
    ASSERT_TRUE(node.loadHeightMap(fileOf(heightmap(33, 33, [](int x, int y) { return 3 * (32 - x) + 2 * y; })).get()));
    node.setScale({2, 0.5f, 2});
    node.setPosition({10, 7, -4});
    const auto plane = [](float gx, float gz) { return (3 * gx + 2 * gz) * 0.5f + 7; };
    // Grid (4.25, 6.75) is world (18.5, 9.5) and has height (12.75 + 13.5) * 0.5 + 7 = 20.125.
    // Together with (4.75, 6.25) it tests both sides of the diagonal from (4, 6) to (5, 7).
    for (const auto& [gx, gz] : {std::pair{4.0f, 6.0f}, {4.25f, 6.75f}, {4.75f, 6.25f}, {30.5f, 0.1f}})
        EXPECT_NEAR(node.getHeight(gx * 2 + 10, gz * 2 - 4), plane(gx, gz), 1e-3) << gx << ", " << gz;
    for (const auto& [x, z] : {std::pair{32.0f * 2 + 10, 0.0f}, {-1.0f, 10.0f}, {20.0f, 32 * 2 - 4.0f}})
        EXPECT_EQ(node.getHeight(x, z), CTerrainSceneNode::NoHeight);
}

TEST_F(Terrain, EdgesTowardsACoarserPatchSnapToItsGrid) {
    CTerrainSceneNode& node = *terrain();
    ASSERT_TRUE(node.loadHeightMap(fileOf(heightmap(33, 33, [](int, int) { return 0; })).get()));
    std::vector<std::int32_t> lods;
    // 33 vertices make 2 by 2 patches, so four levels come back, listed row by row.
    ASSERT_EQ(node.getCurrentLODOfPatches(lods), 4);
    node.setCurrentLODOfPatches(0);
    node.setLODOfPatch(0, 1, 2);  // the next column of patch (0, 0)

    std::vector<std::uint32_t> indices;
    const std::int32_t count = node.getIndicesForPatch(indices, 0, 0);
    // The count stays that of level 0, two triangles for each of 16 * 16 cells. Edge vertices are
    // moved onto the coarser grid and not dropped, so some triangles along the edge collapse.
    ASSERT_EQ(count, 16 * 16 * 6);
    // Patch (0, 0) covers rows and columns 0 to 16; its shared edge is column 16.
    std::set<std::uint32_t> edgeRows;
    for (std::int32_t k = 0; k < count; ++k) {
        const std::uint32_t index = indices[static_cast<std::size_t>(k)];
        EXPECT_LE(index / 33, 16u);
        EXPECT_LE(index % 33, 16u);
        if (index % 33 == 16) edgeRows.insert(index / 33);
    }
    // Level 2 uses every fourth vertex, so these are the rows where the neighbour has vertices
    // too. An index of any other row on this edge would open a crack.
    EXPECT_EQ(edgeRows, (std::set<std::uint32_t>{0, 4, 8, 12, 16}));

    // A coarser level draws fewer triangles; levels out of range and patches that are not drawn give nothing.
    EXPECT_EQ(node.getIndicesForPatch(indices, 1, 1, 2), 4 * 4 * 6);
    // The level passed with the last call held for that call alone; patch (1, 1) is back at 0, and
    // the 2 is the one set for patch (0, 1).
    node.getCurrentLODOfPatches(lods);
    EXPECT_EQ(lods, (std::vector<std::int32_t>{0, 2, 0, 0}));  // restored
    // -1 reports a level or patch out of range, while -2 further down reports a valid patch that
    // isn't drawn because its level is -1. Callers must test the sign before they use the count.
    EXPECT_EQ(node.getIndicesForPatch(indices, 0, 0, 5), -1);
    EXPECT_EQ(node.getIndicesForPatch(indices, 2, 0), -1);
    node.setLODOfPatch(1, 0, -1);
    EXPECT_EQ(node.getIndicesForPatch(indices, 1, 0), -2);
}

TEST_F(Terrain, NeighboursOfAnyLevelsShareTheirEdgeVerticesSoThatNoCrackOpens) {
    CTerrainSceneNode& node = *terrain(video::VertexMask::Normal, 5);
    ASSERT_TRUE(node.loadHeightMap(fileOf(heightmap(129, 129, [](int x, int y) { return (x * y) % 200; })).get()));
    ASSERT_EQ(node.getPatchCount(), 8);
    std::vector<std::int32_t> lods(64);
    std::uint32_t seed = 7;
    // A small generator with a constant seed gives the same mix of levels 0 to 3 on each run. The
    // shift takes the upper half of the number, as the low bits of such a generator repeat
    // quickly.
    for (std::int32_t& lod : lods) lod = static_cast<std::int32_t>((seed = seed * 1103515245 + 12345) >> 16) % 4;
    node.setCurrentLODOfPatches(lods);

    // The vertices of each patch's triangles that lie on one grid line.
    const auto onLine = [&](std::int32_t row, std::int32_t column, bool alongRow, std::uint32_t line) {
        std::vector<std::uint32_t> indices;
        const std::int32_t count = node.getIndicesForPatch(indices, row, column);
        std::set<std::uint32_t> found;
        // A negative count, given for a patch that isn't drawn, leaves the set empty.
        for (std::int32_t k = 0; k < count; ++k) {
            const std::uint32_t index = indices[static_cast<std::size_t>(k)];
            // Dividing by 129 gives an index's row and the remainder its column.
            if ((alongRow ? index / 129 : index % 129) == line) found.insert(index);
        }
        return found;
    };
    for (std::int32_t r = 0; r < 8; ++r) {
        for (std::int32_t c = 0; c < 8; ++c) {
            if (c + 1 < 8) {
                // Patch column c ends on the grid column where c + 1 begins: for c = 0 that is 16.
                const auto line = static_cast<std::uint32_t>((c + 1) * 16);
                // The sets must be equal, not merely overlap. A vertex that one patch uses and the
                // other skips would leave a gap wherever the ground bends between its neighbours.
                EXPECT_EQ(onLine(r, c, false, line), onLine(r, c + 1, false, line)) << r << ", " << c;
            }
            if (r + 1 < 8) {
                const auto line = static_cast<std::uint32_t>((r + 1) * 16);
                EXPECT_EQ(onLine(r, c, true, line), onLine(r + 1, c, true, line)) << r << ", " << c;
            }
        }
    }
}

TEST_F(Terrain, HeightsMatchAVerticalRayThroughTheDrawnTriangles) {
    CTerrainSceneNode& node = *terrain();
    ASSERT_TRUE(
        node.loadHeightMap(fileOf(heightmap(129, 129, [](int x, int y) { return (x * 7 + y * y) % 256; })).get()));
    node.setScale({2, 0.25f, 3});
    node.setPosition({-50, 4, 20});
    // With all patches at the finest level no edge is snapped, so the triangles drawn are those of
    // the full grid, on which heights are interpolated.
    node.setCurrentLODOfPatches(0);
    std::vector<vector3df> triangles;
    {
        // These are the positions after scale and offset, in the same space as the points passed
        // to `getHeight`. The block ends the mapping before the heights are queried.
        const video::SVertexStream::SMapBuffer<const void> placed(
            *node.getRenderBuffer()->getVertexStreams()->getStream(video::E_VERTEX_ATTRIBUTE::Position));
        std::vector<std::uint32_t> indices;
        for (std::int32_t r = 0; r < 8; ++r) {
            for (std::int32_t c = 0; c < 8; ++c) {
                const std::int32_t count = node.getIndicesForPatch(indices, r, c);
                for (std::int32_t k = 0; k < count; ++k)
                    triangles.push_back(placed.read<vector3df>(indices[static_cast<std::size_t>(k)]));
            }
        }
    }
    // The height where a vertical line meets the first triangle whose shadow on the ground holds the point.
    const auto ray = [&](float x, float z) {
        for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
            const vector3df& a = triangles[t];
            const vector3df& b = triangles[t + 1];
            const vector3df& c = triangles[t + 2];
            // This is twice the signed area of the triangle seen from above. u and v are the
            // shares of corners b and c; dividing by the signed area makes them independent of the
            // winding. With a = (0, 0), b = (2, 0), c = (0, 3), the point (1, 1) gives area 6, u =
            // 3 / 6 and v = 2 / 6.
            const float area = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
            const float u = ((x - a.x) * (c.z - a.z) - (c.x - a.x) * (z - a.z)) / area;
            const float v = ((b.x - a.x) * (z - a.z) - (x - a.x) * (b.z - a.z)) / area;
            // The small tolerance keeps a point on an edge between two triangles from being missed
            // by both through rounding.
            if (u >= -1e-5f && v >= -1e-5f && u + v <= 1 + 1e-5f) return a.y + u * (b.y - a.y) + v * (c.y - a.y);
        }
        return CTerrainSceneNode::NoHeight;
    };
    std::uint32_t seed = 3;
    // The shift binds tighter than the mask, so 16 bits from the middle of the seed are taken and
    // the result lies from 0 up to but not including 1.
    const auto next = [&seed] { return static_cast<float>((seed = seed * 1103515245 + 12345) >> 8 & 0xFFFF) / 65536; };
    for (int probe = 0; probe < 200; ++probe) {
        // The ground is 128 * 2 = 256 long in x and 128 * 3 = 384 in z. The slightly smaller
        // factors keep the probes off the far border, which has no height.
        const float x = -50 + next() * 255.9f;
        const float z = 20 + next() * 383.9f;
        EXPECT_NEAR(node.getHeight(x, z), ray(x, z), 1e-3) << x << ", " << z;
    }
}

TEST_F(Terrain, NearPatchesAreFinerThanFarOnesAndASmallCameraMoveChangesNothing) {
    // Patches of 9 span 8 cells, so 129 vertices give 16 patches a side.
    CTerrainSceneNode& node = *terrain(video::VertexMask::Normal, 5, E_TERRAIN_PATCH_SIZE::ETPS_9);
    ASSERT_TRUE(node.loadHeightMap(fileOf(heightmap(129, 129, [](int, int) { return 0; })).get()));
    // Patches of 9 have 3 levels, from 81, 324 and 1296 squared units on.
    scene::ICameraSceneNode* camera = addCamera({4, 5, 4}, {64, 0, 64});
    // A far plane well beyond the ground keeps it from cutting off distant patches.
    camera->setFarValue(100000);
    camera->updateAbsolutePosition();
    manager->update(0, false);
    runFrame();
    std::vector<std::int32_t> lods;
    node.getCurrentLODOfPatches(lods);
    ASSERT_EQ(lods.size(), 16u * 16);
    // The camera hovers 5 units above the middle of the first patch, a squared distance of 25 and
    // thus below 81. The last patch lies about 120 units away on both axes, far past 1296.
    EXPECT_EQ(lods.front(), 0);
    EXPECT_EQ(lods.back(), 2);
    // The first 16 entries are one row of patches leading away from the camera, so their levels
    // may not fall along it.
    EXPECT_TRUE(std::is_sorted(lods.begin(), lods.begin() + 16));
    EXPECT_GT(node.getRenderBuffer()->getPrimitiveStream().elementCount, 0u);

    // Level 1 everywhere serves as a marker, for a calculation from this camera would give the
    // first patch 0. That the ones survive shows the move by one unit started none.
    node.setCurrentLODOfPatches(1);
    camera->setPosition({5, 5, 4});
    // The new position is relative to the parent, and the absolute one has to follow before the
    // frame uses it.
    camera->updateAbsolutePosition();
    runFrame();
    node.getCurrentLODOfPatches(lods);
    EXPECT_EQ(lods, std::vector<std::int32_t>(16 * 16, 1));
    node.setScale({1, 1, 1});  // a change of the terrain forces a new calculation
    runFrame();
    node.getCurrentLODOfPatches(lods);
    EXPECT_EQ(lods.front(), 0);
}

TEST_F(Terrain, TheFactoryTerrainLaysItsTexturesInTheSecondSetAndScalesThem) {
    auto* node = static_cast<CTerrainSceneNode*>(manager->addSceneNode("terrain"));
    ASSERT_TRUE(node);
    EXPECT_EQ(node->getType(), scene::E_SCENE_NODE_TYPE::Terrain);
    ASSERT_TRUE(node->loadHeightMap(fileOf(heightmap(17, 17, [](int, int) { return 0; })).get()));
    constexpr auto Second = video::E_VERTEX_ATTRIBUTE::TexCoord1;
    EXPECT_FALSE(node->getRenderBuffer()->getVertexStreams()->getStream(video::E_VERTEX_ATTRIBUTE::TexCoord0));
    // Vertex (16, 8) of a 17-wide grid starts at u = 1 - 16 / 16 = 0 and v = 8 / 16 = 0.5; u runs
    // against the rows.
    EXPECT_EQ(texCoords(*node, 16 * 17 + 8, Second), core::vector2df(0, 0.5f));
    node->scaleTexture(4);
    // Four repeats over 16 cells make 0.25 a cell, so the same vertex moves to u = 1 - 4 = -3 and
    // v = 2.
    EXPECT_EQ(texCoords(*node, 16 * 17 + 8, Second), core::vector2df(1 - 16 * 0.25f, 8 * 0.25f));
}

TEST_F(Terrain, AttributesReloadTheHeightmapByNameAndACloneLoadsItWithoutAScene) {
    support::TempDataFolder folder;
    folder.write("hills.png", heightmap(17, 17, [](int x, int y) { return x * 3 + y; }));
    const std::string path = "hills.png";
    CTerrainSceneNode& original = *terrain(video::VertexMask::TexCoord0);
    // The heightmap comes from a named file here, because the name is what the attributes store
    // and what they load from later.
    ASSERT_TRUE(original.loadHeightMap(device->getFileSystem()->createAndOpenFile(path.c_str()).get()));
    original.scaleTexture(3, 2);
    const auto attributes = device->getFileSystem()->createEmptyAttributes();
    original.serializeAttributes(attributes.get());
    EXPECT_EQ(attributes->getString("Heightmap"), path);
    EXPECT_EQ(attributes->getFloat("TextureScale1"), 3);

    CTerrainSceneNode& read = *terrain(video::VertexMask::TexCoord0);
    // This node has loaded nothing so far, so its heights and texture scale must come from the
    // attributes.
    read.deserializeAttributes(attributes.get());
    EXPECT_EQ(read.getHeightmapName(), path);
    EXPECT_EQ(read.getHeight(5, 6), original.getHeight(5, 6));
    EXPECT_EQ(read.getTextureScale1(), 3);
    EXPECT_EQ(texCoords(read, 20, video::E_VERTEX_ATTRIBUTE::TexCoord0),
              texCoords(original, 20, video::E_VERTEX_ATTRIBUTE::TexCoord0));

    // The copy isn't added to the scene; its size and heights must be there right after the call.
    const auto copy = original.clone();
    const auto& copied = static_cast<const CTerrainSceneNode&>(*copy);
    EXPECT_EQ(copied.getSize(), 17);
    EXPECT_EQ(copied.getHeight(5, 6), original.getHeight(5, 6));
    EXPECT_EQ(copied.getTextureScale2(), 2);

    // The log starts after the successful loads, so the one warning expected belongs to the call
    // below.
    support::RecordedLog log;
    attributes->setAttribute("Heightmap", "missing.png");
    read.deserializeAttributes(attributes.get());
    // A heightmap that can't be opened leaves the earlier name in place.
    EXPECT_EQ(read.getHeightmapName(), path);
    EXPECT_EQ(log.warnings(), std::vector<std::string>{"could not open heightmap: missing.png"});
}

}  // namespace
