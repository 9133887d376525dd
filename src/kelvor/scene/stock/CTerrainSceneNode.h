#pragma once

#include "kelvor/core/SColor.h"
#include "kelvor/core/math/aabbox3d.h"
#include "kelvor/core/math/quaternion.h"
#include "kelvor/scene/ISceneNode.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kelvor::io {
class IFileSystem;
class IReadFile;
}  // namespace kelvor::io

namespace kelvor::scene {

class CMesh;
class CMeshBuffer;

/// Vertices along a side of a terrain patch.
enum class E_TERRAIN_PATCH_SIZE : std::int32_t {
    ETPS_9 = 9,
    ETPS_17 = 17,
    ETPS_33 = 33,
    ETPS_65 = 65,
    ETPS_129 = 129,
};

/// A heightmap image as a square grid of vertices, split into square patches that are each drawn at a level of
/// detail chosen from their distance to the camera. Edges between patches of different detail are closed by snapping
/// the finer patch's edge vertices to the coarser grid.
///
/// The grid is kept twice: as loaded (vertex (i, j) at (i, height, j), one unit apart) and as drawn, with the
/// terrain's own scale, rotation and position baked in, so that it draws with the identity world transformation.
/// The terrain's position, rotation and scale are its own, not the scene node's.
class CTerrainSceneNode final : public ISceneNode {
public:
    static constexpr float NoHeight = -999999.9f;

    /// `attributes` is a vertex mask: position is always there; texture-coordinate sets 0 and 1, normals and colours
    /// as asked.
    CTerrainSceneNode(io::IFileSystem* fileSystem, std::int32_t id, std::uint32_t attributes, std::int32_t maxLOD,
                      E_TERRAIN_PATCH_SIZE patchSize, const core::vector3df& position = {0, 0, 0},
                      const core::quaternion& rotation = {}, const core::vector3df& scale = {1, 1, 1});
    ~CTerrainSceneNode() override;

    /// Needs a scene manager with a driver, which decodes the image. An image narrower than 2 pixels is refused.
    bool loadHeightMap(io::IReadFile* file, video::SColor colour = video::SColor(255, 255, 255, 255),
                       std::int32_t smoothing = 0);
    /// Raw heightmaps are not read.
    bool loadHeightMapRAW(io::IReadFile*) { return false; }

    /// The height at a world position, or NoHeight off the grid (and on its last row and column).
    float getHeight(float x, float z) const;
    /// How often each texture-coordinate set repeats over the terrain; 0 for the second set copies the first.
    void scaleTexture(float scale1, float scale2 = 0);

    const core::vector3df& getPosition() const override { return m_terrain.position; }
    void setPosition(const core::vector3df& position) override;
    const core::quaternion& getRotation() const override { return m_terrain.rotation; }
    void setRotation(const core::quaternion& rotation) override;
    const core::vector3df& getScale() const override { return m_terrain.scale; }
    void setScale(const core::vector3df& scale) override;
    /// Turns happen about this point from the next transformation on, instead of about the centre.
    void setRotationPivot(const core::vector3df& pivot);

    /// Fixes the squared distance at which a level of detail starts; later transformations no longer recompute the
    /// distances. False for a level out of range.
    bool overrideLODDistance(std::int32_t lod, double distance);
    void setLODOfPatch(std::int32_t row, std::int32_t column, std::int32_t lod);
    void setCurrentLODOfPatches(std::int32_t lod);
    void setCurrentLODOfPatches(const std::vector<std::int32_t>& lods);
    /// Each patch's level, in patch order; returns the count.
    std::int32_t getCurrentLODOfPatches(std::vector<std::int32_t>& lods) const;
    /// The triangles of one patch at a level (-1: its current one): the number of indices written, -1 for a patch
    /// or level out of range, -2 when the level in use is negative.
    std::int32_t getIndicesForPatch(std::vector<std::uint32_t>& indices, std::int32_t row, std::int32_t column,
                                    std::int32_t lod = -1);
    const core::aabbox3df& getBoundingBox(std::int32_t row, std::int32_t column) const;

    bool onRegisterSceneNode() override;
    void render(RenderData data) override;
    const core::aabbox3df& getBoundingBox() const override { return m_terrain.box; }
    boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t index) const override;
    std::uint32_t getMaterialCount() const override;
    E_SCENE_NODE_TYPE getType() const override { return E_SCENE_NODE_TYPE::Terrain; }
    /// A copy of maximum level 4 and patch size 17 that loads the same heightmap; it is not added to a parent.
    boost::intrusive_ptr<ISceneNode> clone() const override;

    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

    /// The grid as loaded; its one buffer carries the material that the terrain is drawn with.
    const boost::intrusive_ptr<CMesh>& getMesh() const { return m_mesh; }
    /// The grid as drawn, with the indices of the last frame.
    boost::intrusive_ptr<CMeshBuffer> getRenderBuffer() const { return m_renderBuffer; }
    /// Patches along a side.
    std::int32_t getPatchCount() const { return m_terrain.patchCount; }
    std::int32_t getMaxLOD() const { return m_terrain.maxLOD; }
    /// Vertices along a side of the grid.
    std::int32_t getSize() const { return m_terrain.size; }
    const std::string& getHeightmapName() const { return m_heightmapName; }
    float getTextureScale1() const { return m_textureScale1; }
    float getTextureScale2() const { return m_textureScale2; }

private:
    struct SPatch {
        std::int32_t currentLOD = -1;
        core::aabbox3df box{{-1, -1, -1}, {1, 1, 1}};
        core::vector3df centre;
        SPatch* top = nullptr;     ///< Previous row.
        SPatch* bottom = nullptr;  ///< Next row.
        SPatch* right = nullptr;   ///< Next column.
        SPatch* left = nullptr;    ///< Previous column.
    };

    bool load(video::IVideoDriver* driver, io::IReadFile* file, video::SColor colour, std::int32_t smoothing);
    void smooth(std::int32_t times);
    void calculateNormals();
    void applyTransformation();
    void calculateDistanceThresholds();
    void createPatches();
    void calculatePatchData();
    /// False when the camera has not moved enough since the last calculation.
    bool preRenderLODCalculations();
    void preRenderIndicesCalculations();
    /// The grid index of a patch's vertex at local row offset v and column offset u, snapped to a coarser
    /// neighbour's grid on the shared edges.
    std::uint32_t getIndex(std::int32_t row, std::int32_t column, std::uint32_t v, std::uint32_t u) const;
    /// Hands the triangles of one patch at its current level to `put`, index by index; returns how many.
    template <class Put>
    std::uint32_t forEachPatchIndex(std::int32_t row, std::int32_t column, Put put) const;

    struct STerrainData {
        std::int32_t size = 0;  ///< Vertices along a side.
        core::vector3df position;
        core::quaternion rotation;
        core::vector3df rotationPivot;
        core::vector3df scale;
        core::vector3df centre;
        std::int32_t patchSize;
        std::int32_t calcPatchSize;   ///< Grid steps along a patch side.
        std::int32_t patchCount = 0;  ///< Along a side.
        std::int32_t maxLOD;
        core::aabbox3df box{{99999.9f, 99999.9f, 99999.9f}, {-99999.9f, -99999.9f, -99999.9f}};
        std::vector<double> lodDistanceThreshold;  ///< Squared.
        std::vector<SPatch> patches;
    };

    STerrainData m_terrain;
    boost::intrusive_ptr<CMesh> m_mesh;
    boost::intrusive_ptr<CMeshBuffer> m_renderBuffer;
    std::uint32_t m_attributes;
    io::IFileSystem* m_fileSystem;
    std::int32_t m_indicesToRender = 0;
    bool m_overrideDistanceThreshold = false;
    bool m_useDefaultRotationPivot = true;
    bool m_forceRecalculation = false;
    core::vector3df m_oldCameraPosition{-99999.9f, -99999.9f, -99999.9f};
    core::vector3df m_oldCameraRotation{-99999.9f, -99999.9f, -99999.9f};
    float m_oldCameraFOV = 0;
    float m_cameraMovementDelta = 10;
    float m_cameraRotationDelta = 1;
    float m_cameraFOVDelta = 0.1f;
    float m_textureScale1 = 1;
    float m_textureScale2 = 1;
    std::string m_heightmapName;
};

}  // namespace kelvor::scene
