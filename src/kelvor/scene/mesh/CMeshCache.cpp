/*
 * Keeps animated meshes in a vector sorted by name and builds simple shapes on demand. Lookups by
 * name are binary searches, so additions and renames go through insert, which finds the sorted
 * place; lookups by mesh scan the vector. The shape methods hand a creator to addShape, which runs
 * it only when the name is not cached yet. An index is a position in the vector and shifts when
 * entries before it come or go.
 */
#include "kelvor/scene/mesh/CMeshCache.h"

#include "kelvor/io/file/Names.h"
#include "kelvor/scene/mesh/GeometryCreator.h"
#include "kelvor/scene/mesh/SAnimatedMesh.h"

#include <algorithm>

namespace kelvor::scene {
namespace {

// Compares bytes as signed values, so those from 0x80 up sort before ASCII: 0xE9 counts as -23.
// Insertion and search must share this order, or the binary search misses entries.
bool isBefore(const std::string& a, const std::string& b) {
    return std::ranges::lexicographical_compare(a, b, std::less<std::int8_t>());
}

}  // namespace

template <class Predicate>
std::int32_t CMeshCache::findIndex(Predicate matches) const {
    const auto entry = std::ranges::find_if(m_entries, matches);
    return entry != m_entries.end() ? static_cast<std::int32_t>(entry - m_entries.begin()) : -1;
}

template <class Creator>
IMeshCache::MeshPtr CMeshCache::addShape(const char* name, Creator create) {
    if (!name) return nullptr;
    // The name alone is the key: a second request for "ball" with another radius returns the first
    // ball. A shape that cannot be made leaves no entry, so a later call tries again.
    if (MeshPtr cached = getMeshByFilename(name)) return cached;
    const auto shape = create();
    if (!shape) return nullptr;
    MeshPtr mesh = makeRef<SAnimatedMesh>(shape);
    addMesh(name, mesh);
    return mesh;
}

void CMeshCache::insert(MeshEntry entry) {
    // The upper bound puts a duplicate name behind its equals, so getMeshByFilename, which takes
    // the lower bound, keeps finding the earlier one.
    const auto place = std::ranges::upper_bound(m_entries, entry.name, isBefore, &MeshEntry::name);
    m_entries.insert(place, std::move(entry));
}

void CMeshCache::removeAt(std::int32_t index) {
    // An unknown mesh arrives as -1 from getMeshIndex and removes nothing.
    if (index >= 0) m_entries.erase(m_entries.begin() + index);
}

void CMeshCache::addMesh(const char* name, const MeshPtr& mesh) {
    if (mesh) insert({io::toLowerAscii(name ? name : ""), mesh});
}

void CMeshCache::removeMesh(const IAnimatedMesh* mesh) {
    removeAt(getMeshIndex(mesh));
}

void CMeshCache::removeMesh(const IMesh* mesh) {
    removeAt(getMeshIndex(mesh));
}

std::uint32_t CMeshCache::getMeshCount() const {
    return static_cast<std::uint32_t>(m_entries.size());
}

std::int32_t CMeshCache::getMeshIndex(const IAnimatedMesh* mesh) const {
    return findIndex([mesh](const MeshEntry& entry) { return entry.mesh == mesh; });
}

std::int32_t CMeshCache::getMeshIndex(const IMesh* mesh) const {
    // Compares only what getMesh(0) returns. Without the null test, a null argument would match an
    // entry that has no mesh there.
    return findIndex([mesh](const MeshEntry& entry) { return mesh && entry.mesh->getMesh(0) == mesh; });
}

IMeshCache::MeshPtr CMeshCache::getMeshByIndex(std::uint32_t index) const {
    return index < m_entries.size() ? m_entries[index].mesh : nullptr;
}

IMeshCache::MeshPtr CMeshCache::getMeshByFilename(const char* name) const {
    const std::string key = io::toLowerAscii(name ? name : "");
    const auto entry = std::ranges::lower_bound(m_entries, key, isBefore, &MeshEntry::name);
    // The lower bound is merely the first name not before the key, so equality still has to be
    // checked.
    return entry != m_entries.end() && entry->name == key ? entry->mesh : nullptr;
}

const char* CMeshCache::getMeshFilename(std::uint32_t index) const {
    return index < m_entries.size() ? m_entries[index].name.c_str() : nullptr;
}

const char* CMeshCache::getMeshFilename(const IAnimatedMesh* mesh) const {
    // The -1 of an unknown mesh turns into 4294967295 here and fails the range check, which gives
    // null.
    return getMeshFilename(static_cast<std::uint32_t>(getMeshIndex(mesh)));
}

const char* CMeshCache::getMeshFilename(const IMesh* mesh) const {
    return getMeshFilename(static_cast<std::uint32_t>(getMeshIndex(mesh)));
}

bool CMeshCache::setMeshFilename(std::uint32_t index, const char* name) {
    if (index >= m_entries.size()) return false;
    // Copied before the erase, because the entry may hold the last reference to the mesh and the
    // name may point into the entry's own string. The new name has another sorted place, so the
    // index can change.
    MeshEntry renamed{name ? name : "", m_entries[index].mesh};
    m_entries.erase(m_entries.begin() + index);
    insert(std::move(renamed));
    return true;
}

bool CMeshCache::setMeshFilename(const IAnimatedMesh* mesh, const char* name) {
    return setMeshFilename(static_cast<std::uint32_t>(getMeshIndex(mesh)), name);
}

bool CMeshCache::setMeshFilename(const IMesh* mesh, const char* name) {
    return setMeshFilename(static_cast<std::uint32_t>(getMeshIndex(mesh)), name);
}

bool CMeshCache::isMeshLoaded(const char* name) const {
    return getMeshByFilename(name) != nullptr;
}

void CMeshCache::clear() {
    m_entries.clear();
}

void CMeshCache::clearUnusedMeshes() {
    // A count of 1 is the cache's own reference. References to the meshes inside the animated mesh
    // are not looked at.
    std::erase_if(m_entries, [](const MeshEntry& entry) { return entry.mesh->getReferenceCount() == 1; });
}

IMeshCache::MeshPtr CMeshCache::addHillPlaneMesh(
    std::uint32_t attributeMask, const char* name, core::dimension2d<float> tileSize,
    core::dimension2d<std::uint32_t> tileCount, const boost::intrusive_ptr<video::CMaterial>& material,
    const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap, float hillHeight,
    core::dimension2d<float> hillCount, core::dimension2d<float> textureRepeat) {
    return addShape(name, [&] {
        return createHillPlaneMesh(attributeMask, m_driver, tileSize, tileCount, material, attributeMap, hillHeight,
                                   hillCount, textureRepeat);
    });
}

IMeshCache::MeshPtr CMeshCache::addTerrainMesh(const char* name, video::CImage* texture, video::CImage* heightMap,
                                               core::dimension2d<float> tileSize, float maxHeight,
                                               core::dimension2di blockSize) {
    return addShape(name, [&] {
        return createTerrainMesh(video::VertexMask::Position, m_driver, texture, heightMap, tileSize, maxHeight,
                                 blockSize);
    });
}

IMeshCache::MeshPtr CMeshCache::addArrowMesh(std::uint32_t attributeMask, const char* name, video::SColor shaftColor,
                                             video::SColor tipColor, std::uint32_t cylinderTessellation,
                                             std::uint32_t coneTessellation, float height, float cylinderHeight,
                                             float cylinderRadius, float coneRadius) {
    return addShape(name, [&] {
        // The creator takes the tessellations first and the colours last, unlike this method.
        return createArrowMesh(attributeMask, m_driver, cylinderTessellation, coneTessellation, height, cylinderHeight,
                               cylinderRadius, coneRadius, shaftColor, tipColor);
    });
}

IMeshCache::MeshPtr CMeshCache::addSphereMesh(std::uint32_t attributeMask, const char* name, float radius,
                                              std::uint32_t segmentsAround, std::uint32_t segmentsDown) {
    return addShape(name,
                    [&] { return createSphereMesh(attributeMask, m_driver, radius, segmentsAround, segmentsDown); });
}

}  // namespace kelvor::scene
