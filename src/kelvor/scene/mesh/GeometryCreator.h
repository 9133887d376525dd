#pragma once

#include "kelvor/core/SColor.h"
#include "kelvor/core/math/dimension2d.h"
#include "kelvor/scene/mesh/CMesh.h"

#include <cstdint>

namespace kelvor::video {
class CImage;
class IVideoDriver;
}  // namespace kelvor::video

// Simple shapes in system memory, with y up. The mask chooses the vertex attributes; of those, position, first texture
// coordinate, normal and first colour are filled. A shape with no faces, or too many vertices for 16-bit indices, is
// null.

namespace kelvor::scene {

/// A square around the origin that faces up.
boost::intrusive_ptr<CMesh> createPlaneMesh(std::uint32_t attributeMask, video::IVideoDriver* driver, float size,
                                            video::SColor color);
boost::intrusive_ptr<CMesh> createCubeMesh(std::uint32_t attributeMask, video::IVideoDriver* driver, float size);
/// The segment counts are raised to 2, and cut where the vertices would become too many.
boost::intrusive_ptr<CMesh> createSphereMesh(std::uint32_t attributeMask, video::IVideoDriver* driver, float radius,
                                             std::uint32_t segmentsAround, std::uint32_t segmentsDown);
/// A grid around the origin with sine-shaped hills.
boost::intrusive_ptr<CMesh> createHillPlaneMesh(
    std::uint32_t attributeMask, video::IVideoDriver* driver, core::dimension2d<float> tileSize,
    core::dimension2d<std::uint32_t> tileCount, const boost::intrusive_ptr<video::CMaterial>& material,
    const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap, float hillHeight,
    core::dimension2d<float> hillCount, core::dimension2d<float> textureRepeat);
/// These stand on the origin and have twice as many sides as the tessellation. `oblique` moves the top along x.
boost::intrusive_ptr<CMesh> createCylinderMesh(std::uint32_t attributeMask, video::IVideoDriver* driver, float radius,
                                               float length, std::uint32_t tessellation, video::SColor color,
                                               bool closeTop, float oblique);
boost::intrusive_ptr<CMesh> createConeMesh(std::uint32_t attributeMask, video::IVideoDriver* driver, float radius,
                                           float length, std::uint32_t tessellation, video::SColor topColor,
                                           video::SColor bottomColor, float oblique);
/// Two buffers: a cylinder, and a cone on top of it that reaches up to `height`.
boost::intrusive_ptr<CMesh> createArrowMesh(std::uint32_t attributeMask, video::IVideoDriver* driver,
                                            std::uint32_t cylinderTessellation, std::uint32_t coneTessellation,
                                            float height, float cylinderHeight, float cylinderRadius, float coneRadius,
                                            video::SColor shaftColor, video::SColor tipColor);
/// Always null: the engine builds no meshes from height maps.
boost::intrusive_ptr<CMesh> createTerrainMesh(std::uint32_t attributeMask, video::IVideoDriver* driver,
                                              video::CImage* texture, video::CImage* heightMap,
                                              core::dimension2d<float> tileSize, float maxHeight,
                                              core::dimension2di blockSize);

}  // namespace kelvor::scene
