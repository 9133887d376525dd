/*
 * Generates plane, cube, sphere, hill plane, cylinder, cone and arrow meshes. A creator first
 * fills a Shape with complete vertices and triangles in plain memory, then createMesh turns each
 * Shape into a mesh buffer with the vertex streams that the attribute mask selects. Indices have
 * 16 bits and are narrowed without a check, so the vertex count has to be limited before a Shape
 * is filled. A Shape without triangles stands for refused parameters and makes createMesh return
 * null.
 */
#include "kelvor/scene/mesh/GeometryCreator.h"

#include "kelvor/core/math/Math.h"
#include "kelvor/core/math/vector2d.h"
#include "kelvor/video/driver/IVideoDriver.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kelvor::scene {
namespace {

using core::vector2df;
using core::vector3df;
using video::SColor;
using MeshPtr = boost::intrusive_ptr<CMesh>;

using core::PI;
// Indices 0 to 65535 are all that 16 bits can address.
constexpr std::uint64_t MaxVertices = 0x10000;
constexpr SColor White(255, 255, 255);
constexpr vector3df Up(0, 1, 0);
constexpr vector3df Down(0, -1, 0);
// Shared by the plane and the cube faces, so their corners must be listed in the matching order.
constexpr vector2df QuadTexCoords[] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};

// Holds all four attributes whatever the mask asks for; fillStream drops those without a stream.
struct Vertex {
    vector3df position;
    vector3df normal;
    vector2df texCoord;
    SColor color;
};

struct Shape {
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;

    /// Returns the vertex's index.
    std::uint32_t addVertex(const Vertex& vertex) {
        vertices.push_back(vertex);
        return static_cast<std::uint32_t>(vertices.size() - 1);
    }
    /// With the normal pointing away from the origin.
    void addRadialVertex(const vector3df& position, const vector2df& texCoord, SColor color) {
        addVertex({position, position.getNormalized(), texCoord, color});
    }
    // The corner order decides the facing: with positive sizes, (b - a) x (c - a) points out of
    // the solid, or up for the planes. An index above 65535 would wrap, 65536 becoming 0.
    void addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        for (const std::uint32_t index : {a, b, c}) indices.push_back(static_cast<std::uint16_t>(index));
    }
};

template <class Value>
void fillStream(const video::CVertexStreams& streams, video::E_VERTEX_ATTRIBUTE attribute, const Shape& shape,
                Value Vertex::*member) {
    const video::SVertexStream* stream = streams.getStream(attribute);
    // An attribute left out of the mask has no stream and is skipped.
    if (!stream) return;
    const video::SVertexStream::SMapBuffer<void> values(*stream);
    for (std::uint32_t i = 0; i < shape.vertices.size(); ++i) values.write(i, shape.vertices[i].*member);
}

/// Maps for writing the streams that the creators fill, those of the set among position, texture coordinate 0,
/// normal and colour 0, and writes the shape's vertices into them.
void mapMeshBuffer(const video::CVertexStreams& streams, const Shape& shape) {
    using video::E_VERTEX_ATTRIBUTE;
    fillStream(streams, E_VERTEX_ATTRIBUTE::Position, shape, &Vertex::position);
    fillStream(streams, E_VERTEX_ATTRIBUTE::TexCoord0, shape, &Vertex::texCoord);
    fillStream(streams, E_VERTEX_ATTRIBUTE::Normal, shape, &Vertex::normal);
    fillStream(streams, E_VERTEX_ATTRIBUTE::Color0, shape, &Vertex::color);
}

// Makes an indexed triangle list. A cube, for example, brings 24 vertices and 36 indices, so its
// index buffer takes 72 bytes.
boost::intrusive_ptr<CMeshBuffer> createMeshBuffer(std::uint32_t mask, video::IVideoDriver& driver,
                                                   const Shape& shape) {
    constexpr auto Usage = video::E_BUFFER_USAGE::SystemOnly;
    const auto vertexCount = static_cast<std::uint32_t>(shape.vertices.size());
    const auto indexCount = static_cast<std::uint32_t>(shape.indices.size());

    const auto indices = driver.createBufferCopy(video::E_BUFFER_TYPE::Index, Usage, indexCount * sizeof(std::uint16_t),
                                                 shape.indices.data());
    const auto vertices = driver.createBuffer(video::E_BUFFER_TYPE::Vertex, Usage);
    const auto streams = video::CVertexStreams::allocate(mask);
    // The stride depends on the attributes in the mask and is known only now, so the vertex memory
    // is allocated after this call and filled last.
    const std::uint32_t stride = streams->setupStreams(vertices);
    streams->setVertexCount(vertexCount);
    if (vertices) {
        vertices->allocate(vertexCount * stride);
        mapMeshBuffer(*streams, shape);
    }
    return makeRef<CMeshBuffer>(streams, video::CPrimitiveStream::indexed(video::E_PRIMITIVE_TYPE::Triangles, indices,
                                                                          indexCount, vertexCount));
}

// One buffer per shape, in the given order. A single empty shape discards the whole mesh, so an
// arrow never comes back with only its shaft.
MeshPtr createMesh(std::uint32_t mask, video::IVideoDriver* driver, std::initializer_list<Shape> shapes) {
    auto mesh = makeRef<CMesh>();
    for (const Shape& shape : shapes) {
        if (shape.indices.empty()) return nullptr;
        mesh->addMeshBuffer(createMeshBuffer(mask, *driver, shape));
    }
    // Has to follow the loop, since adding a buffer leaves the box as it was.
    mesh->recalculateBoundingBox();
    return mesh;
}

// Spheres. Each ring ends with a copy of its first vertex, where the texture wraps; the last ring lies on the pole.

struct SphereGrid {
    // Quads along one ring. The rings are counted without the top pole, which is a vertex of its
    // own.
    std::uint32_t around;
    std::uint32_t rings;

    // Raises both counts to at least 2 and limits their product to 32767, which keeps the
    // vertices, (around + 1) * rings + 2, within 16-bit indices. The smaller count is kept where
    // possible and the larger one cut: 1000 around by 100 down becomes 326 by 100, with 32702
    // vertices.
    SphereGrid(std::uint32_t segmentsAround, std::uint32_t segmentsDown)
        : around(std::max(segmentsAround, 2u)), rings(std::max(segmentsDown, 2u)) {
        constexpr std::uint32_t MaxCells = 0x7FFF;
        // The product is taken in 64 bits, as two large counts would overflow 32.
        if (std::uint64_t{around} * rings <= MaxCells) return;
        // The count that is kept must leave the other at least 2.
        if (rings < around) {
            rings = std::min(rings, MaxCells / 3);
            around = MaxCells / rings - 1;
        } else {
            around = std::min(around, MaxCells / 2 - 1);
            rings = MaxCells / (around + 1);
        }
    }

    // Vertices stored per ring: one more than the quads, for the seam copy.
    std::uint32_t pitch() const { return around + 1; }
};

// Recovers the azimuth from the normal and scales a full turn to 0..1. The arc cosine covers only
// half a turn, 0 to 0.5, so negative z takes the mirrored value: a quarter turn gives 0.25, three
// quarters give 0.75. At a pole the azimuth is undefined and the middle is used.
float sphereTextureU(const vector3df& normal, double polarAngle) {
    if (std::abs(normal.y) == 1) return 0.5f;
    // Rounding can push the quotient just past 1, where acos would return NaN; the clamp prevents
    // that.
    const auto u =
        static_cast<float>(std::acos(std::clamp(normal.x / std::sin(polarAngle), -1.0, 1.0)) * 0.5 / std::numbers::pi);
    return normal.z < 0 ? 1 - u : u;
}

// Stores the rings from top to bottom, then the top pole and the bottom pole. addSphereTriangles
// computes its indices from exactly this layout.
void addSphereVertices(Shape& shape, const SphereGrid& grid, float radius) {
    constexpr SColor Color(255, 255, 255, 100);
    const double azimuthStep = 2 * PI / static_cast<float>(grid.around);
    const double polarStep = PI / static_cast<float>(grid.rings);
    double polar = 0;
    for (std::uint32_t ring = 0; ring < grid.rings; ++ring) {
        // Advanced before use, so ring 0 lies one step below the top pole and the last ring at the
        // full half turn.
        polar += polarStep;
        for (std::uint32_t i = 0; i < grid.around; ++i) {
            const double azimuth = i * azimuthStep;
            const vector3df position(static_cast<float>(radius * std::cos(azimuth) * std::sin(polar)),
                                     static_cast<float>(radius * std::cos(polar)),
                                     static_cast<float>(radius * std::sin(azimuth) * std::sin(polar)));
            // Later rings reuse the value of ring 0, whose vertices are the first in the shape.
            // The last ring could not compute its own, as its points have run together at the
            // pole.
            const float u = ring == 0 ? sphereTextureU(position.getNormalized(), polar) : shape.vertices[i].texCoord.x;
            shape.addRadialVertex(position, {u, static_cast<float>(polar / std::numbers::pi)}, Color);
        }
        // Same place as the ring's first vertex but with u = 1. Without it the last quad would run
        // from nearly 1 back to 0 and squeeze the whole texture into itself.
        Vertex seam = shape.vertices[ring * grid.pitch()];
        seam.texCoord.x = 1;
        shape.addVertex(seam);
    }
    shape.addVertex({Up * radius, Up, {0.5f, 0}, Color});
    shape.addVertex({Down * radius, Down, {0.5f, 1}, Color});
}

// With 4 around and 3 rings the pitch is 5, the rings take vertices 0 to 14, the top pole is 15,
// the bottom pole 16, and the last ring starts at 10.
void addSphereTriangles(Shape& shape, const SphereGrid& grid) {
    const std::uint32_t pitch = grid.pitch();
    const std::uint32_t top = pitch * grid.rings;
    const std::uint32_t bottom = top + 1;
    const std::uint32_t lastRing = top - pitch;
    // Each pass joins a ring to the one below, so the last ring is not a start. Its corner + 1
    // reaches the seam copy at the final quad.
    for (std::uint32_t ring = 0; ring < lastRing; ring += pitch) {
        for (std::uint32_t corner = ring; corner < ring + grid.around; ++corner) {
            shape.addTriangle(corner + pitch, corner, corner + 1);
            shape.addTriangle(corner + pitch, corner + 1, corner + 1 + pitch);
        }
    }
    for (std::uint32_t i = 0; i < grid.around; ++i) {
        shape.addTriangle(top, i + 1, i);
        shape.addTriangle(lastRing + i, lastRing + (i + 1) % grid.around, bottom);
    }
}

/// Each vertex takes the normal of the last triangle that uses it.
void setFaceNormals(Shape& shape) {
    // Needs all positions in place and a triangle list, three indices at a time. The normal
    // follows the corner order, so swapping two corners would flip it.
    for (std::size_t i = 0; i < shape.indices.size(); i += 3) {
        Vertex& a = shape.vertices[shape.indices[i]];
        Vertex& b = shape.vertices[shape.indices[i + 1]];
        Vertex& c = shape.vertices[shape.indices[i + 2]];
        a.normal = b.normal = c.normal =
            (b.position - a.position).crossProduct(c.position - a.position).getNormalized();
    }
}

/// One of the 2 × tessellation points of a circle on the ground.
vector3df pointOnRing(float radius, float angleStep, std::uint32_t side) {
    // Even sides lie on whole steps and odd ones half a step further. With a tessellation of 4 the
    // step is 90 degrees, and side 3 is at 90 + 45 = 135.
    const float angle = static_cast<float>(side / 2) * angleStep + (side % 2 != 0 ? angleStep / 2 : 0);
    return {radius * std::cos(angle), 0, radius * std::sin(angle)};
}

// Stands on the ground at the origin, its top shifted along x by oblique. The wall has two sides
// per unit of tessellation and a foot and a top vertex for each, even and odd indices in turn.
Shape makeCylinder(float radius, float length, std::uint32_t tessellation, SColor color, bool closeTop, float oblique) {
    Shape shape;
    // Four wall vertices per unit plus two cap centres must fit: 16383 gives 65534 and passes,
    // 16384 is refused. The second centre is counted even when the top stays open.
    if (tessellation == 0 || std::uint64_t{tessellation} * 4 + 2 > MaxVertices) return shape;
    const std::uint32_t sides = tessellation * 2;
    const std::uint32_t hull = sides * 2;
    const vector3df axis(oblique, length, 0);
    const float angleStep = 1.0f / static_cast<float>(tessellation) * (2 * PI);
    for (std::uint32_t side = 0; side < sides; ++side) {
        const vector3df foot = pointOnRing(radius, angleStep, side);
        const float u = static_cast<float>(side) / static_cast<float>(sides);
        shape.addRadialVertex(foot, {u, 0}, color);
        shape.addRadialVertex(foot + axis, {u, 1}, color);
    }
    // The modulo joins the last side to the first. With a tessellation of 2 the hull is 8, and i =
    // 6 gives the triangles 0, 6, 7 and 0, 7, 1.
    for (std::uint32_t i = 0; i < hull; i += 2) {
        shape.addTriangle((i + 2) % hull, i, i + 1);
        shape.addTriangle((i + 2) % hull, i + 1, (i + 3) % hull);
    }
    const std::uint32_t bottom = shape.addVertex({{0, 0, 0}, Down, {1, 1}, color});
    for (std::uint32_t i = 0; i < hull; i += 2) shape.addTriangle(bottom, i, (i + 2) % hull);
    // The cap reuses the wall's odd vertices, so only its centre is new.
    if (closeTop) {
        const std::uint32_t top = shape.addVertex({axis, Up, {0, 0}, color});
        for (std::uint32_t i = 0; i < hull; i += 2) shape.addTriangle(i + 1, top, (i + 3) % hull);
    }
    return shape;
}

// The wall and the base share one ring of vertices, which has topColor; only the centre of the
// base takes bottomColor.
Shape makeCone(float radius, float length, std::uint32_t tessellation, SColor topColor, SColor bottomColor,
               float oblique) {
    Shape shape;
    // Two ring vertices per unit plus tip and base centre: 32767 is the largest tessellation that
    // passes.
    if (tessellation == 0 || std::uint64_t{tessellation} * 2 + 2 > MaxVertices) return shape;
    const std::uint32_t sides = tessellation * 2;
    const float angleStep = 2 * PI / static_cast<float>(tessellation);
    for (std::uint32_t side = 0; side < sides; ++side)
        shape.addRadialVertex(pointOnRing(radius, angleStep, side), {0, 0}, topColor);
    const std::uint32_t tip = shape.addVertex({{oblique, length, 0}, Up, {0, 0}, topColor});
    const std::uint32_t bottom = shape.addVertex({{0, 0, 0}, Down, {0, 0}, bottomColor});
    for (std::uint32_t i = 0; i < sides; ++i) shape.addTriangle(i, tip, (i + 1) % sides);
    for (std::uint32_t i = 0; i < sides; ++i) shape.addTriangle(bottom, i, (i + 1) % sides);
    return shape;
}

}  // namespace

MeshPtr createPlaneMesh(std::uint32_t attributeMask, video::IVideoDriver* driver, float size, SColor color) {
    constexpr vector3df Corners[] = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    Shape shape;
    // The corners are at 1 from the centre on each axis, so half the size makes size the full edge
    // length: 10 spans -5 to 5.
    for (std::size_t i = 0; i < 4; ++i) shape.addVertex({Corners[i] * (size / 2), Up, QuadTexCoords[i], color});
    shape.addTriangle(0, 2, 1);
    shape.addTriangle(0, 3, 2);
    return createMesh(attributeMask, driver, {shape});
}

// Neighbouring faces share no vertices, because each face needs its own normal and texture
// coordinates at the corners.
MeshPtr createCubeMesh(std::uint32_t attributeMask, video::IVideoDriver* driver, float size) {
    constexpr struct {
        vector3df normal;
        vector3df corners[4];
    } Faces[] = {
        {{0, 0, -1}, {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}}},
        {{1, 0, 0}, {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}}},
        {{0, 0, 1}, {{1, -1, 1}, {1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}}},
        {{-1, 0, 0}, {{-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}}},
        {{0, 1, 0}, {{1, 1, 1}, {1, 1, -1}, {-1, 1, -1}, {-1, 1, 1}}},
        {{0, -1, 0}, {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}},
    };
    Shape shape;
    for (const auto& face : Faces) {
        const auto first = static_cast<std::uint32_t>(shape.vertices.size());
        for (std::size_t i = 0; i < 4; ++i)
            shape.addVertex({face.corners[i] * (size / 2), face.normal, QuadTexCoords[i], White});
        shape.addTriangle(first, first + 1, first + 2);
        shape.addTriangle(first, first + 2, first + 3);
    }
    return createMesh(attributeMask, driver, {shape});
}

MeshPtr createSphereMesh(std::uint32_t attributeMask, video::IVideoDriver* driver, float radius,
                         std::uint32_t segmentsAround, std::uint32_t segmentsDown) {
    // The grid has already cut the counts to what the indices can address, so large requests give
    // a coarser sphere instead of null.
    const SphereGrid grid(segmentsAround, segmentsDown);
    Shape shape;
    addSphereVertices(shape, grid, radius);
    addSphereTriangles(shape, grid);
    return createMesh(attributeMask, driver, {shape});
}

MeshPtr createHillPlaneMesh(std::uint32_t attributeMask, video::IVideoDriver* driver, core::dimension2d<float> tileSize,
                            core::dimension2d<std::uint32_t> tileCount,
                            const boost::intrusive_ptr<video::CMaterial>& material,
                            const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap,
                            float hillHeight, core::dimension2d<float> hillCount,
                            core::dimension2d<float> textureRepeat) {
    if (tileCount.width == 0 || tileCount.height == 0) return nullptr;
    // Computed in floating point, since adding 1 to the largest 32-bit count would wrap to 0. 255
    // by 255 tiles give exactly 65536 vertices and pass; 256 by 255 are refused.
    if ((tileCount.width + 1.0) * (tileCount.height + 1.0) > MaxVertices) return nullptr;

    // Hill counts below 0.01, zero included, count as one hill.
    const auto orOne = [](float hills) { return hills < 0.01f ? 1 : hills; };
    const vector2df tiles(static_cast<float>(tileCount.width), static_cast<float>(tileCount.height));
    const vector2df centre(tileSize.width * tiles.x / 2, tileSize.height * tiles.y / 2);
    // Across the plane x runs from -centre.x to centre.x, so one hill is one full sine wave over
    // the width, and a cosine wave over the depth. With one hill each way, x = centre.x / 2 and z
    // = 0 reach the full hillHeight.
    const auto heightAt = [&](float x, float z) {
        if (hillHeight == 0) return 0.0f;
        return std::sin(x * orOne(hillCount.width) * PI / centre.x) *
               std::cos(z * orOne(hillCount.height) * PI / centre.y) * hillHeight;
    };

    Shape shape;
    // Vertices are stored column by column, so + 1 is the next row and + pitch the next column.
    // With 2 rows of tiles the pitch is 3, and the tile at corner 4 gets the triangles 4, 5, 7 and
    // 5, 8, 7.
    const std::uint32_t pitch = tileCount.height + 1;
    for (std::uint32_t column = 0; column <= tileCount.width; ++column) {
        for (std::uint32_t row = 0; row <= tileCount.height; ++row) {
            const vector2df cell(static_cast<float>(column), static_cast<float>(row));
            const float x = cell.x * tileSize.width - centre.x;
            const float z = cell.y * tileSize.height - centre.y;
            const vector2df texCoord(cell.x * textureRepeat.width / tiles.x,
                                     1 - cell.y * textureRepeat.height / tiles.y);
            const std::uint32_t corner = shape.addVertex({{x, heightAt(x, z), z}, Up, texCoord, White});
            // The last column and row close the grid with vertices but start no tile.
            if (column == tileCount.width || row == tileCount.height) continue;
            shape.addTriangle(corner, corner + 1, corner + pitch);
            shape.addTriangle(corner + 1, corner + pitch + 1, corner + pitch);
        }
    }
    // Replaces the upward normals set above. It has to wait for the full grid, as a triangle uses
    // vertices of the next column.
    setFaceNormals(shape);

    auto mesh = createMesh(attributeMask, driver, {shape});
    // The mesh cannot be null here: at least one tile and a checked vertex count guarantee
    // triangles.
    mesh->setMaterial(0, material, attributeMap);
    return mesh;
}

MeshPtr createCylinderMesh(std::uint32_t attributeMask, video::IVideoDriver* driver, float radius, float length,
                           std::uint32_t tessellation, SColor color, bool closeTop, float oblique) {
    return createMesh(attributeMask, driver, {makeCylinder(radius, length, tessellation, color, closeTop, oblique)});
}

MeshPtr createConeMesh(std::uint32_t attributeMask, video::IVideoDriver* driver, float radius, float length,
                       std::uint32_t tessellation, SColor topColor, SColor bottomColor, float oblique) {
    return createMesh(attributeMask, driver, {makeCone(radius, length, tessellation, topColor, bottomColor, oblique)});
}

// Makes two buffers, the shaft first and the tip second, so that each can have its own material. A
// tessellation refused for either part gives null.
MeshPtr createArrowMesh(std::uint32_t attributeMask, video::IVideoDriver* driver, std::uint32_t cylinderTessellation,
                        std::uint32_t coneTessellation, float height, float cylinderHeight, float cylinderRadius,
                        float coneRadius, SColor shaftColor, SColor tipColor) {
    // The shaft stays open at the top, where the base of the cone sits.
    const Shape shaft = makeCylinder(cylinderRadius, cylinderHeight, cylinderTessellation, shaftColor, false, 0);
    Shape tip = makeCone(coneRadius, height - cylinderHeight, coneTessellation, tipColor, shaftColor, 0);
    // The cone is built on the ground and then lifted, so its normals still come from its own base
    // centre. With height 10 and cylinderHeight 6 it is 4 long and spans 6 to 10.
    for (Vertex& vertex : tip.vertices) vertex.position.y += cylinderHeight;
    return createMesh(attributeMask, driver, {shaft, tip});
}

MeshPtr createTerrainMesh(std::uint32_t, video::IVideoDriver*, video::CImage*, video::CImage*, core::dimension2d<float>,
                          float, core::dimension2di) {
    return nullptr;
}

}  // namespace kelvor::scene
