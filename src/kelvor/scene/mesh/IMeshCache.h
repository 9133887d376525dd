#pragma once

#include "kelvor/core/SColor.h"
#include "kelvor/core/math/dimension2d.h"
#include "kelvor/scene/mesh/IAnimatedMesh.h"

namespace kelvor::video {
class CImage;
}

namespace kelvor::scene {

/// Keeps meshes alive under names. What is not there gives null or false.
class IMeshCache : public IReferenceCounted {
public:
    using MeshPtr = boost::intrusive_ptr<IAnimatedMesh>;

    /// The name is stored in lower case. Null is ignored.
    virtual void addMesh(const char* name, const MeshPtr& mesh) = 0;
    /// Wherever a plain IMesh is asked for, it means the entry whose frame 0 it is.
    virtual void removeMesh(const IAnimatedMesh* mesh) = 0;
    virtual void removeMesh(const IMesh* mesh) = 0;
    virtual std::uint32_t getMeshCount() const = 0;
    /// Entries are in name order, so indices change as meshes come and go. -1 for a mesh that is not here.
    virtual std::int32_t getMeshIndex(const IAnimatedMesh* mesh) const = 0;
    virtual std::int32_t getMeshIndex(const IMesh* mesh) const = 0;
    virtual MeshPtr getMeshByIndex(std::uint32_t index) const = 0;
    /// Looks for the name in lower case.
    virtual MeshPtr getMeshByFilename(const char* name) const = 0;
    virtual const char* getMeshFilename(std::uint32_t index) const = 0;
    virtual const char* getMeshFilename(const IAnimatedMesh* mesh) const = 0;
    virtual const char* getMeshFilename(const IMesh* mesh) const = 0;
    /// The name is stored as it is given.
    virtual bool setMeshFilename(std::uint32_t index, const char* name) = 0;
    virtual bool setMeshFilename(const IAnimatedMesh* mesh, const char* name) = 0;
    virtual bool setMeshFilename(const IMesh* mesh, const char* name) = 0;
    virtual bool isMeshLoaded(const char* name) const = 0;
    virtual void clear() = 0;
    /// Removes the meshes that nobody else holds.
    virtual void clearUnusedMeshes() = 0;

    /// Named shapes, as GeometryCreator.h makes them. A name that is taken gives its mesh, whatever the arguments.
    virtual MeshPtr addHillPlaneMesh(std::uint32_t attributeMask, const char* name, core::dimension2d<float> tileSize,
                                     core::dimension2d<std::uint32_t> tileCount,
                                     const boost::intrusive_ptr<video::CMaterial>& material,
                                     const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap,
                                     float hillHeight, core::dimension2d<float> hillCount,
                                     core::dimension2d<float> textureRepeat) = 0;
    virtual MeshPtr addTerrainMesh(const char* name, video::CImage* texture, video::CImage* heightMap,
                                   core::dimension2d<float> tileSize, float maxHeight,
                                   core::dimension2di blockSize) = 0;
    virtual MeshPtr addArrowMesh(std::uint32_t attributeMask, const char* name, video::SColor shaftColor,
                                 video::SColor tipColor, std::uint32_t cylinderTessellation,
                                 std::uint32_t coneTessellation, float height, float cylinderHeight,
                                 float cylinderRadius, float coneRadius) = 0;
    virtual MeshPtr addSphereMesh(std::uint32_t attributeMask, const char* name, float radius,
                                  std::uint32_t segmentsAround, std::uint32_t segmentsDown) = 0;
};

}  // namespace kelvor::scene
