#pragma once

#include "kelvor/collada/mesh/CSkinnedMesh.h"
#include "kelvor/video/material/CMaterialRenderer.h"

#include <map>

namespace kelvor::collada::detail {

/// The skinning of a buffer, shared by the buffers that a skinned mesh draws with it.
class IColladaSkinTechnique {
public:
    IColladaSkinTechnique(SSkin& skin, SSkinCache& cache) : m_skin(skin), m_cache(cache) {}
    virtual ~IColladaSkinTechnique() = default;

    /// Of the joints, in world space.
    core::aabbox3df computeBoundingBox();
    virtual bool needOutputBuffer() const = 0;
    virtual void prepareCache() = 0;
    /// True when the buffer needs no preparation while it is drawn.
    virtual bool init(SSkinBuffer& buffer, scene::CMeshBuffer* source, video::IVideoDriver* driver,
                      bool transientOutput) = 0;
    virtual void skin(SSkinBuffer& buffer, scene::CMeshBuffer* source) = 0;
    virtual bool checkAvailability(const video::STechnique& technique) const = 0;
    void attach(scene::ISceneNode* root) { m_attached = root; }
    virtual std::uint32_t onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step, video::IVideoDriver* driver,
                                                      SSkinBuffer& buffer, scene::CMeshBuffer* source) = 0;

protected:
    /// The buffer that is drawn: the source's streams, and the skin's indices and weights.
    void initProxyBuffer(scene::CMeshBuffer* source, SSkinBuffer& buffer, video::IVideoDriver* driver);
    /// K = joint x inverse bind x bind shape, for each joint.
    void prepareMatrices();
    void preparePtrCache();

    SSkin& m_skin;
    SSkinCache& m_cache;
    scene::ISceneNode* m_attached = nullptr;
};

/// What the three shader techniques share: the shader skins from the proxy's skin streams, so nothing is computed
/// on the processor but the joints' values, which are handed to the material just before each draw.
class IColladaHardwareSkinTechnique : public IColladaSkinTechnique {
public:
    using IColladaSkinTechnique::IColladaSkinTechnique;

    bool needOutputBuffer() const final { return false; }
    bool init(SSkinBuffer& buffer, scene::CMeshBuffer* source, video::IVideoDriver* driver, bool) final;
    std::uint32_t onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step, video::IVideoDriver* driver,
                                              SSkinBuffer& buffer, scene::CMeshBuffer* source) final;
};

/// Skins in the vertex shader from a float texture of joint matrices ("Bone Texture"): joint i fills texels 4i to
/// 4i + 3 with the rows of its matrix, and "Bone Texture Params" is one over the texture's width.
class CColladaHardwareTextureSkinTechnique final : public IColladaHardwareSkinTechnique {
public:
    CColladaHardwareTextureSkinTechnique(SSkin& skin, SSkinCache& cache, video::IVideoDriver* driver)
        : IColladaHardwareSkinTechnique(skin, cache), m_driver(driver) {}

    /// The shaders read both skin attributes and the first pass's has "Bone Texture" and "Bone Texture Params".
    static bool checkAvailabilityStatic(const video::STechnique& technique);

    void prepareCache() override;
    void skin(SSkinBuffer& buffer, scene::CMeshBuffer* source) override;
    bool checkAvailability(const video::STechnique& technique) const override {
        return checkAvailabilityStatic(technique);
    }

private:
    struct SParameters {
        std::uint16_t texture;
        std::uint16_t params;
        std::uint16_t weightMask;
    };
    video::IVideoDriver* m_driver;
    float m_reciprocalWidth = 1;
    std::map<std::uint32_t, SParameters> m_parameters;  ///< By the material's hash code.
};

/// Skins in the vertex shader, from an array of joint matrices ("Bone Matrices") that the material holds.
class CColladaHardwareMatrixSkinTechnique final : public IColladaHardwareSkinTechnique {
public:
    using IColladaHardwareSkinTechnique::IColladaHardwareSkinTechnique;

    /// The shaders read both skin attributes and the first pass's has "Bone Matrices".
    static bool checkAvailabilityStatic(const video::STechnique& technique);

    void prepareCache() override { prepareMatrices(); }
    void skin(SSkinBuffer& buffer, scene::CMeshBuffer* source) override;
    bool checkAvailability(const video::STechnique& technique) const override {
        return checkAvailabilityStatic(technique);
    }

private:
    struct SParameters {
        std::uint16_t matrices;
        std::uint16_t weightMask;
    };
    std::map<std::uint16_t, SParameters> m_parameters;  ///< By renderer.
};

/// Skins in the vertex shader from a dual quaternion for each joint, in two "Bone Quaternions" arrays: the one with
/// sub-id 0 holds the real parts, the other the dual parts.
class CColladaHardwareQuatSkinTechnique final : public IColladaHardwareSkinTechnique {
public:
    using IColladaHardwareSkinTechnique::IColladaHardwareSkinTechnique;

    /// The shaders read both skin attributes and the first pass's has two "Bone Quaternions" of different sub-ids.
    static bool checkAvailabilityStatic(const video::STechnique& technique);

    void prepareCache() override;
    void skin(SSkinBuffer& buffer, scene::CMeshBuffer* source) override;
    bool checkAvailability(const video::STechnique& technique) const override {
        return checkAvailabilityStatic(technique);
    }

private:
    struct SParameters {
        std::uint16_t real;
        std::uint16_t dual;
        std::uint16_t weightMask;
    };
    std::map<std::uint32_t, SParameters> m_parameters;  ///< By the material's hash code.
};

/// Skins on the processor, into a process buffer of the driver. Always available.
class CColladaSoftwareSkinTechnique : public IColladaSkinTechnique {
public:
    using IColladaSkinTechnique::IColladaSkinTechnique;

    bool needOutputBuffer() const override { return true; }
    void prepareCache() override;
    bool init(SSkinBuffer& buffer, scene::CMeshBuffer* source, video::IVideoDriver* driver,
              bool transientOutput) override;
    void skin(SSkinBuffer& buffer, scene::CMeshBuffer* source) override;
    bool checkAvailability(const video::STechnique&) const override { return true; }
    std::uint32_t onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step, video::IVideoDriver* driver,
                                              SSkinBuffer& buffer, scene::CMeshBuffer* source) override;

    /// Position and normal: what the process buffer holds.
    static std::uint32_t outputMask();
};

}  // namespace kelvor::collada::detail
