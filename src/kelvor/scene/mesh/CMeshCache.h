/*
 * Caches animated meshes by name and adds generated shapes to them. Each entry holds a reference,
 * so a mesh lives at least as long as its entry. The overloads for IMesh look for the animated
 * mesh that contains it and then act on that entry.
 */
#pragma once

#include "kelvor/scene/mesh/IMeshCache.h"

#include <string>
#include <vector>

namespace kelvor::video {
class IVideoDriver;
}

namespace kelvor::scene {

class CMeshCache final : public IMeshCache {
public:
    /// The driver makes the shapes' buffers and must outlive the cache.
    explicit CMeshCache(video::IVideoDriver* driver) : m_driver(driver) {}

    // A name already in use is not replaced: both entries stay.
    void addMesh(const char* name, const MeshPtr& mesh) override;
    // Removes the first entry with this mesh; a mesh added under two names keeps the other one.
    void removeMesh(const IAnimatedMesh* mesh) override;
    void removeMesh(const IMesh* mesh) override;
    std::uint32_t getMeshCount() const override;
    // Gives -1 when absent. The index holds only until an entry is added, renamed or removed.
    std::int32_t getMeshIndex(const IAnimatedMesh* mesh) const override;
    std::int32_t getMeshIndex(const IMesh* mesh) const override;
    MeshPtr getMeshByIndex(std::uint32_t index) const override;
    MeshPtr getMeshByFilename(const char* name) const override;
    // Points into the entry's string, so copy it before changing the cache. Null when out of
    // range.
    const char* getMeshFilename(std::uint32_t index) const override;
    const char* getMeshFilename(const IAnimatedMesh* mesh) const override;
    const char* getMeshFilename(const IMesh* mesh) const override;
    bool setMeshFilename(std::uint32_t index, const char* name) override;
    bool setMeshFilename(const IAnimatedMesh* mesh, const char* name) override;
    bool setMeshFilename(const IMesh* mesh, const char* name) override;
    bool isMeshLoaded(const char* name) const override;
    // Drops the cache's references; meshes held elsewhere live on.
    void clear() override;
    void clearUnusedMeshes() override;
    MeshPtr addHillPlaneMesh(std::uint32_t attributeMask, const char* name, core::dimension2d<float> tileSize,
                             core::dimension2d<std::uint32_t> tileCount,
                             const boost::intrusive_ptr<video::CMaterial>& material,
                             const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap,
                             float hillHeight, core::dimension2d<float> hillCount,
                             core::dimension2d<float> textureRepeat) override;
    MeshPtr addTerrainMesh(const char* name, video::CImage* texture, video::CImage* heightMap,
                           core::dimension2d<float> tileSize, float maxHeight, core::dimension2di blockSize) override;
    MeshPtr addArrowMesh(std::uint32_t attributeMask, const char* name, video::SColor shaftColor,
                         video::SColor tipColor, std::uint32_t cylinderTessellation, std::uint32_t coneTessellation,
                         float height, float cylinderHeight, float cylinderRadius, float coneRadius) override;
    MeshPtr addSphereMesh(std::uint32_t attributeMask, const char* name, float radius, std::uint32_t segmentsAround,
                          std::uint32_t segmentsDown) override;

private:
    struct MeshEntry {
        std::string name;
        MeshPtr mesh;
    };

    // This template and addShape are defined in the source file, so only code there can
    // instantiate them.
    template <class Predicate>
    std::int32_t findIndex(Predicate matches) const;
    template <class Creator>
    MeshPtr addShape(const char* name, Creator create);
    // New entries must come in here: appending to the vector directly would break its order.
    void insert(MeshEntry entry);
    void removeAt(std::int32_t index);

    std::vector<MeshEntry> m_entries;  ///< In name order.
    video::IVideoDriver* m_driver;
};

}  // namespace kelvor::scene
