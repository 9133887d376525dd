/*
 * Gathers collision triangles from lists, scene nodes and temporary obstacles, and sorts them into
 * a tree of cubes, so that a box or a ray is tested against the few near it. Nodes, flags and
 * results name a triangle by its position in m_triangles, which ConstructOctree refills before it
 * builds the root and lets Subdivide split it. Changes to the obstacles just mark the tree as
 * stale, and the next query rebuilds it. A query runs BeginQuery, Collect and CopyFound in that
 * order over shared m_found and m_isFound, so two queries on one tree must not overlap. The ray
 * test then picks the nearest hit among the candidates.
 */
#include "game/physics/COctree.h"

#include "game/data/GameLog.h"
#include "game/physics/Collision.h"
#include "kelvor/collada/node/NodeTypes.h"
#include "kelvor/scene/IMeshSceneNode.h"
#include "kelvor/scene/mesh/IMesh.h"
#include "kelvor/video/buffer/CVertexStreams.h"
#include "kelvor/video/mesh/CMeshBuffer.h"

#include <algorithm>
#include <cmath>

namespace {

using vector3df = kelvor::core::vector3df;

/// Nodes at least this wide along x are split while they hold triangles.
constexpr float MinSplitSize = 500;
/// Added to the root's largest size, so that no triangle lies on its faces.
constexpr float RootMargin = 10;
/// No level is deep enough to need more: a leaf at this depth is 2^16 times narrower than the root.
constexpr int MaxDepth = 16;
/// What splitting may make: nodes, and the triangle positions handed to them. A level's triangles are small beside
/// it and end in a few leaves each, far below these; a triangle as wide as a level file may make it would meet
/// millions of the smallest nodes. Once a split would pass either, the nodes not yet split stay leaves.
constexpr size_t MostNodes = size_t{1} << 16;
// Counts positions as they are handed down, also to nodes that are split later, so it bounds the
// work of a build and not just what the leaves hold in the end.
constexpr size_t MostEntries = size_t{1} << 22;

// A single infinite corner would make the root infinitely wide, and its faces, worked out from
// centre and half size, would no longer be numbers.
bool isFinite(const vector3df& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

void widen(COctree::_AABBbox& box, const vector3df& point) {
    box.min = {std::min(box.min.x, point.x), std::min(box.min.y, point.y), std::min(box.min.z, point.z)};
    box.max = {std::max(box.max.x, point.x), std::max(box.max.y, point.y), std::max(box.max.z, point.z)};
}

// Bit 0 of the octant picks the upper half along x, bit 1 along y and bit 2 along z. In a box from
// 0 to 1000, octant 5 spans 500 to 1000 in x and z and 0 to 500 in y. Neighbours share the centre
// value exactly, so no gap opens between them.
COctree::_AABBbox octantOf(const COctree::_AABBbox& box, unsigned octant) {
    const vector3df centre = (box.min + box.max) * 0.5f;
    COctree::_AABBbox part;
    part.min = {octant & 1 ? centre.x : box.min.x, octant & 2 ? centre.y : box.min.y,
                octant & 4 ? centre.z : box.min.z};
    part.max = {octant & 1 ? box.max.x : centre.x, octant & 2 ? box.max.y : centre.y,
                octant & 4 ? box.max.z : centre.z};
    return part;
}

/// Adds the triangles of one mesh buffer, whose positions must be three floats and whose indices 16 bits.
size_t pushBuffer(const kelvor::scene::CMeshBuffer& buffer, const vector3df& offset, uint8_t tag,
                  std::vector<COctree::_Triangle>& out) {
    using namespace kelvor::video;
    const auto& streams = buffer.getVertexStreams();
    const CPrimitiveStream& primitives = buffer.getPrimitiveStream();
    if (!streams || streams->getStreamCount() == 0 || !primitives.indexBuffer ||
        primitives.indexType != E_INDEX_TYPE::U16) {
        // A buffer of another layout adds nothing and does not count as refused, so it leaves no
        // line in the log.
        return 0;
    }
    const SVertexStream& positions = (*streams)[0];
    if (!positions.buffer || positions.valueType != E_VERTEX_ATTRIBUTE_VALUE_TYPE::Float ||
        positions.componentCount != 3) {
        return 0;
    }
    const SVertexStream::SMapBuffer<const void> vertices(positions);
    const CPrimitiveStream::SMapBuffer<const uint16_t> indices(primitives);
    if (!vertices || !indices) return 0;

    size_t refused = 0;
    const uint32_t vertexCount = streams->getVertexCount();
    // The indices are read as a plain list, three to a triangle. One or two left over at the end
    // are ignored: 8 indices give two triangles.
    for (uint32_t first = 0; first + 3 <= primitives.elementCount; first += 3) {
        const uint16_t i0 = indices[first];
        const uint16_t i1 = indices[first + 1];
        const uint16_t i2 = indices[first + 2];
        if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) {
            ++refused;
            continue;
        }
        // Reversed, so that (v2 - v0) x (v1 - v0) is the mesh's own front-face normal.
        out.push_back({vertices.read<vector3df>(i2) + offset, vertices.read<vector3df>(i1) + offset,
                       vertices.read<vector3df>(i0) + offset, tag});
    }
    return refused;
}

}  // namespace

// Starts anew from the first corner, so whatever the box held before does not count.
void COctree::_AABBbox::SetFromTriangle(const _Triangle& triangle) {
    min = max = triangle.v0;
    widen(*this, triangle.v1);
    widen(*this, triangle.v2);
}

// Touching counts. A triangle lying on the face between two octants therefore goes to both, and a
// flat one, whose box has no thickness, is still met.
bool COctree::_AABBbox::Meets(const _AABBbox& other) const {
    return min.x <= other.max.x && other.min.x <= max.x && min.y <= other.max.y && other.min.y <= max.y &&
           min.z <= other.max.z && other.min.z <= max.z;
}

// Adds copies to the triangles already there and replaces none. The rebuild has to follow, because
// growing m_staticTriangles may move the triangles that m_triangles points to.
void COctree::Create(std::span<const _Triangle> triangles) {
    m_staticTriangles.insert(m_staticTriangles.end(), triangles.begin(), triangles.end());
    ConstructOctree();
}

void COctree::Create(kelvor::scene::ISceneNode* node) {
    PushTriangles(node, 0);
    ConstructOctree();
}

// Walks the node and all below it, parents before children. The order matters beyond this method:
// it decides the triangles' positions, hence the order of query results and which of them fit when
// the output is short. m_transformation keeps the node of the latest call.
void COctree::PushTriangles(kelvor::scene::ISceneNode* node, uint8_t tag) {
    if (!node) return;
    m_transformation = node->getAbsoluteTransformation();
    size_t refused = 0;
    std::vector<kelvor::scene::ISceneNode*> stack{node};
    while (!stack.empty()) {
        kelvor::scene::ISceneNode* current = stack.back();
        stack.pop_back();
        if (current->getType() == kelvor::collada::NodeType::Mesh) {
            if (const auto* meshNode = dynamic_cast<const kelvor::scene::IMeshSceneNode*>(current)) {
                if (const auto mesh = meshNode->getMesh()) {
                    for (uint32_t index = 0; index < mesh->getMeshBufferCount(); ++index) {
                        if (const auto buffer = mesh->getMeshBuffer(index)) {
                            refused += pushBuffer(*buffer, current->getAbsolutePosition(), tag, m_staticTriangles);
                        }
                    }
                }
            }
        }
        // Children last first on the stack, so that they are taken in their order.
        const size_t end = stack.size();
        for (kelvor::scene::ISceneNode* child : current->getChildren()) stack.push_back(child);
        std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(end), stack.end());
    }
    if (refused != 0) gameError("collision mesh: %zu triangles name vertices that their buffer lacks", refused);
}

// Stores the pointers, not copies: the triangles must outlive their stay here, and a corner moved
// meanwhile does not mark the tree as stale. A second call with the same ID adds to the first.
void COctree::PushOutTriangles(uint32_t obstacleID, const std::vector<_Triangle*>& triangles) {
    std::vector<const _Triangle*>& stored = m_obstacles[obstacleID];
    stored.insert(stored.end(), triangles.begin(), triangles.end());
    // Marking instead of rebuilding lets many changes between two queries cost one build.
    m_needsRebuild = true;
}

// After this the obstacle's triangles may go: the next query rebuilds before it reads any
// triangle. An unknown ID removes nothing but still causes a rebuild.
void COctree::EjectOutTriangles(uint32_t obstacleID) {
    m_obstacles.erase(obstacleID);
    m_needsRebuild = true;
}

// Static triangles come first, then the obstacles'. Null pointers are dropped here too and counted
// with the refused.
void COctree::GatherTriangles() {
    m_triangles.clear();
    size_t refused = 0;
    const auto take = [&](const _Triangle* triangle) {
        if (triangle && isFinite(triangle->v0) && isFinite(triangle->v1) && isFinite(triangle->v2)) {
            m_triangles.push_back(triangle);
        } else {
            ++refused;
        }
    };
    for (const _Triangle& triangle : m_staticTriangles) take(&triangle);
    for (const auto& [id, triangles] : m_obstacles) {
        for (const _Triangle* triangle : triangles) take(triangle);
    }
    if (refused != 0) gameError("collision: %zu triangles with a corner that is no number are left out", refused);
}

void COctree::ConstructOctree() {
    GatherTriangles();
    // Frees the old nodes, so leaves handed out by earlier queries are valid only until a rebuild.
    m_root = _OctreeNode();
    for (uint32_t position = 0; position < m_triangles.size(); ++position) {
        const _Triangle& triangle = *m_triangles[position];
        widen(m_root.box, triangle.v0);
        widen(m_root.box, triangle.v1);
        widen(m_root.box, triangle.v2);
        m_root.triangles.push_back(position);
    }
    // Keeps the tight bounds before the root is made a cube.
    m_extent = m_root.box;
    const vector3df centre = (m_root.box.min + m_root.box.max) * 0.5f;
    const vector3df size = m_root.box.max - m_root.box.min;
    // Triangles spanning 990 by 200 by 400 give a half size of 500, a cube 1000 wide. It is split
    // into cubes of 500, which still reach MinSplitSize and are split again into 250.
    const float half = (std::max({size.x, size.y, size.z}) + RootMargin) * 0.5f;
    m_root.box = {centre - vector3df(half, half, half), centre + vector3df(half, half, half)};

    Subdivide();
    m_isFound.assign(m_triangles.size(), 0);
    m_found.clear();
    // A triangle enters m_found at most once per query, so this room is enough for any query.
    m_found.reserve(m_triangles.size());
    m_needsRebuild = false;
}

void COctree::Subdivide() {
    m_nodeCount = 0;
    // Worked out once, since a triangle is tested in many nodes. Testing its box may put it in an
    // octant that it misses itself, which costs a candidate but loses none.
    std::vector<_AABBbox> boxes(m_triangles.size());
    for (size_t position = 0; position < m_triangles.size(); ++position) {
        boxes[position].SetFromTriangle(*m_triangles[position]);
    }
    // Level by level, so that a tree that reaches its budget is split evenly as far as it goes.
    std::vector<std::pair<_OctreeNode*, int>> pending{{&m_root, 0}};
    size_t entries = 0;
    bool stopped = false;
    for (size_t next = 0; next < pending.size(); ++next) {
        // Taken as a copy: the push_back below may move the list's elements. The nodes themselves
        // stay where they are.
        auto [node, depth] = pending[next];
        node->leaf = true;
        // Measuring x is enough, as the root is a cube and halving keeps it one.
        if (node->triangles.empty() || node->box.max.x - node->box.min.x < MinSplitSize || depth >= MaxDepth) {
            continue;
        }
        // The most that this split may add: a child for each octant, each holding every triangle of the node.
        if (m_nodeCount + node->children.size() > MostNodes ||
            entries + node->children.size() * node->triangles.size() > MostEntries) {
            // The loop goes on, because a node with fewer triangles further along may still fit
            // the budget. One with 1000 triangles asks for 8 nodes and 8000 entries, even if it
            // would use fewer.
            stopped = true;
            continue;
        }
        for (unsigned octant = 0; octant < node->children.size(); ++octant) {
            const _AABBbox part = octantOf(node->box, octant);
            for (const uint32_t position : node->triangles) {
                if (!boxes[position].Meets(part)) continue;
                auto& child = node->children[octant];
                // Made on the first triangle, so an octant without any stays null and Collect
                // skips it.
                if (!child) {
                    child = std::make_unique<_OctreeNode>();
                    child->box = part;
                    ++m_nodeCount;
                    node->leaf = false;
                }
                child->triangles.push_back(position);
                ++entries;
            }
            if (node->children[octant]) pending.push_back({node->children[octant].get(), depth + 1});
        }
        if (!node->leaf) {
            // Collect reads triangles from leaves alone, so a split node's list can go.
            node->triangles.clear();
            node->triangles.shrink_to_fit();
        }
    }
    if (stopped)
        gameWarning("collision: %zu triangles span more than the tree divides; it stops at %zu nodes",
                    m_triangles.size(), m_nodeCount);
}

void COctree::BeginQuery() {
    if (m_needsRebuild) ConstructOctree();
    // Resets just the flags that the last query set, not one for each triangle. The rebuild has to
    // come first: it empties m_found, whose old positions may not exist in the new m_isFound.
    for (const uint32_t position : m_found) m_isFound[position] = 0;
    m_found.clear();
}

template <class Test>
void COctree::Collect(const _OctreeNode& node, const Test& meets, Leaves* leaves) {
    // The node passed in is taken as met; only its children are tested.
    if (node.leaf) {
        if (leaves) leaves->push_back(&node);
        for (const uint32_t position : node.triangles) {
            // A triangle may lie in several leaves but must be listed once.
            if (m_isFound[position]) continue;
            m_isFound[position] = 1;
            m_found.push_back(position);
        }
        return;
    }
    for (const auto& child : node.children) {
        if (child && meets(child->box)) Collect(*child, meets, leaves);
    }
}

void COctree::CopyFound(std::span<_Triangle> out, int& count) {
    // Query order is the order in which the triangles were added.
    std::sort(m_found.begin(), m_found.end());
    // Writes from count onwards and drops what does not fit. With room for 4, a count of 3 and
    // positions 7 and 2 found, triangle 2 goes into the last place and 7 is left out. A negative
    // count writes nothing.
    for (const uint32_t position : m_found) {
        if (count < 0 || static_cast<size_t>(count) >= out.size()) break;
        out[count++] = *m_triangles[position];
    }
}

// Appends after the count entries already in out, so the caller must set count first. The result
// says whether anything was found, even if out had no room for it.
bool COctree::GetTriangles(const _AABBbox& box, std::span<_Triangle> out, int& count, Leaves* leaves) {
    BeginQuery();
    Collect(
        m_root, [&box](const _AABBbox& nodeBox) { return nodeBox.Meets(box); }, leaves);
    CopyFound(out, count);
    return !m_found.empty();
}

// Unlike the box query it starts count at 0, and its result tells whether anything was written.
bool COctree::GetTriangles(const vector3df& centre, const vector3df& direction, float halfLength,
                           std::span<_Triangle> out, int& count, Leaves* leaves) {
    BeginQuery();
    const auto meets = [&](const _AABBbox& nodeBox) {
        return collision::ray_aabb_intersection(centre, direction, nodeBox.min, nodeBox.max, halfLength);
    };
    if (meets(m_root.box)) Collect(m_root, meets, leaves);
    count = 0;
    CopyFound(out, count);
    return count != 0;
}

// Returns the distance from the line's start to the nearest hit. Without a hit it returns
// maxDistance, up to rounding, and leaves point and triangle as they were.
float COctree::getCollisionPoint(const kelvor::core::line3df& line, vector3df& point, _Triangle& triangle,
                                 float maxDistance) {
    vector3df direction = line.end - line.start;
    if (collision::IsZero2(direction)) return maxDistance;
    collision::Normalize(direction);
    int count = 0;
    GetTriangles(line.start, direction, maxDistance, m_rayCandidates, count);

    // Distances are compared squared, so one root at the end suffices: a limit of 50 starts as
    // 2500, and a hit 30 away makes it 900.
    float best = maxDistance * maxDistance;
    const float lineLength = (line.start - line.end).getLengthSQ();
    for (int index = 0; index < count; ++index) {
        const _Triangle& candidate = m_rayCandidates[index];
        vector3df hit;
        if (!collision::triangle_line_intersection(candidate.corners(), line.start, direction, hit)) continue;
        const float distance = (hit - line.start).getLengthSQ();
        // A hit between the ends is nearer to both than they are to each other. On a line from 0
        // to 10, a hit at 4 gives 16 and 36, both under 100; one at -2 is 144 from the end and is
        // refused. Of equally near hits the triangle added first wins.
        if (lineLength > distance && lineLength > (hit - line.end).getLengthSQ() && best > distance) {
            triangle = candidate;
            point = hit;
            best = distance;
        }
    }
    return std::sqrt(best);
}
