#pragma once

#include "kelvor/os/byteswap.h"
#include "kelvor/scene/IShadowVolumeSceneNode.h"
#include "kelvor/scene/shadow/CMeshConnectivity.h"
#include "kelvor/video/buffer/CPrimitiveStream.h"
#include "kelvor/video/material/CLight.h"

#include <memory>
#include <vector>

namespace kelvor::video {
class CVertexStreams;
class IBuffer;
}  // namespace kelvor::video

namespace kelvor::io {
class IWriteFile;
}

namespace kelvor::scene {

/// Bits: static 0x0F, depth fail 0xAA, silhouette 0xCC.
enum E_SHADOW_VOLUME_TYPE : std::uint32_t {
    ESVT_STATIC_ZPASS_TRIANGLES = 1,
    ESVT_STATIC_ZFAIL_TRIANGLES = 2,
    ESVT_STATIC_ZPASS_SILHOUETTE = 4,
    ESVT_STATIC_ZFAIL_SILHOUETTE = 8,
    ESVT_DYNAMIC_ZPASS_TRIANGLES = 16,
    ESVT_DYNAMIC_ZFAIL_TRIANGLES = 32,
    ESVT_DYNAMIC_ZPASS_SILHOUETTE = 64,
    ESVT_DYNAMIC_ZFAIL_SILHOUETTE = 128,
};

/// Extrudes a mesh away from every shadow-casting light into stencil volumes, in its parent's object space. Volume
/// records and their arrays are kept and reused, so an update after the first allocates nothing.
class CShadowVolumeSceneNode final : public IShadowVolumeSceneNode {
public:
    /// Mesh vertices sit at even slots, their extruded copies at odd ones; 16-bit indices reach 32,768 vertices.
    struct SShadowVolume {
        std::unique_ptr<struct SSilhouette> silhouette;
        core::vector3df lastLight{0, 0, 0};
        std::vector<core::vector3df> vertices;
        std::vector<std::uint16_t> indices;
        std::uint32_t indexCount = 0;
        std::uint32_t vertexCapacity = 0;
        boost::intrusive_ptr<video::CVertexStreams> streams;
        boost::intrusive_ptr<video::IBuffer> vertexBuffer;
        boost::intrusive_ptr<video::IBuffer> indexBuffer;
        video::CPrimitiveStream primitives;
        std::uint16_t firstVertex = 0xFFFF;
        std::uint16_t endVertex = 0;
        /// The buffer the silhouette was built for: a record that moves to another buffer builds it anew.
        const CMeshBuffer* silhouetteOf = nullptr;

        SShadowVolume();
        ~SShadowVolume();
        SShadowVolume(SShadowVolume&&) noexcept;
        SShadowVolume& operator=(SShadowVolume&&) noexcept;
    };

    CShadowVolumeSceneNode(video::IVideoDriver* driver, const boost::intrusive_ptr<IMesh>& mesh, std::int32_t id,
                           std::uint32_t type, float extrusionDistance);
    ~CShadowVolumeSceneNode() override;

    void setShadowMesh(const boost::intrusive_ptr<IMesh>& mesh) override;
    void updateShadowVolumes() override;
    std::uint32_t load(io::IReadFile*) override { return 0; }
    /// Writes the file in little-endian order; 0 when disabled or when the file cannot be made.
    std::uint32_t save(const char* path, bool enabled, const core::matrix4& matrix) override;
    /// Writes the current volumes as one indexed triangle mesh, big-endian for EE_BIG; returns the bytes written, 0
    /// when disabled or when the volumes hold more vertex slots than 16-bit indices can tell apart.
    std::uint32_t save(io::IWriteFile* file, bool enabled, const core::matrix4& matrix, os::E_ENDIAN order);
    void SetBiasFactor(float factor) { m_biasFactor = factor; }

    bool onRegisterSceneNode() override;
    void render(RenderData data) override;
    const core::aabbox3df& getBoundingBox() const override { return m_box; }
    E_SCENE_NODE_TYPE getType() const override { return E_SCENE_NODE_TYPE::ShadowVolume; }

    /// This update's volumes.
    std::span<const SShadowVolume> getVolumes() const { return {m_volumes.data(), m_usedVolumes}; }
    bool needsUpdate() const { return m_needsUpdate; }

private:
    struct SLight {
        core::vector3df vector;
        video::E_LIGHT_TYPE type;
    };

    void createShadowVolume(const CMeshBuffer& buffer, const SLight& light);
    void createFacingTriangleVolume(const std::uint16_t* indices, std::uint32_t faceCount, const SLight& light,
                                    SShadowVolume& volume);
    void createSilhouetteVolume(const CMeshBuffer& buffer, std::uint32_t faceCount, const SLight& light,
                                SShadowVolume& volume);
    void addCaps(SShadowVolume& volume, const SLight& light, std::uint16_t a, std::uint16_t b, std::uint16_t c);
    void addWall(SShadowVolume& volume, const SLight& light, std::uint16_t a, std::uint16_t b);
    core::vector3df projected(const core::vector3df& vertex, const SLight& light, bool normalise) const;
    void prepareDrawing(SShadowVolume& volume);
    const core::matrix4& parentTransformation() const;

    video::IVideoDriver* m_driver;
    /// The driver's shared material, kept so that this volume's count goes back to it whatever ends first.
    std::shared_ptr<video::SShadowVolumeMaterial> m_shared;
    std::vector<SShadowVolume> m_volumes;
    boost::intrusive_ptr<IMesh> m_mesh;
    std::vector<std::uint16_t> m_edges;
    std::uint32_t m_usedVolumes = 0;
    core::aabbox3df m_box{{-1, -1, -1}, {1, 1, 1}};
    float m_extrusion;
    bool m_static;
    bool m_needsUpdate;
    bool m_depthFail;
    bool m_silhouette;
    float m_biasFactor = 0.5f;
};

/// Whether a face turns towards a light: edge-on and degenerate faces do.
bool facesLight(const core::vector3df& p0, const core::vector3df& p1, const core::vector3df& p2,
                const core::vector3df& light, video::E_LIGHT_TYPE type);

/// The silhouette of one mesh buffer for one light: its edges in the winding of their facing faces.
struct SSilhouette {
    explicit SSilhouette(const boost::intrusive_ptr<CMeshBuffer>& buffer) : connectivity(buffer) {}
    void createSilhouette(const core::vector3df& light, video::E_LIGHT_TYPE type, const CMeshBuffer& buffer);

    CMeshConnectivity connectivity;
    std::vector<std::uint16_t> edges;  ///< Two a silhouette edge.
    std::vector<std::uint8_t> facing;  ///< One a face.
};

}  // namespace kelvor::scene
