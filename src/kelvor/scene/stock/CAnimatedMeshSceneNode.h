#pragma once

#include "kelvor/scene/IShadowVolumeSceneNode.h"
#include "kelvor/scene/mesh/IAnimatedMesh.h"

namespace kelvor::scene {

class IAnimatedMeshSceneNode;

/// Told when a range that does not loop has reached its end, on every animation step from then on.
class IAnimationEndCallBack : public virtual IReferenceCounted {
public:
    virtual void onAnimationEnd(IAnimatedMeshSceneNode* node) = 0;
};

/// A node that plays the frames of an animated mesh.
class IAnimatedMeshSceneNode : public ISceneNode {
public:
    using ISceneNode::ISceneNode;

    virtual void setCurrentFrame(float frame) = 0;
    /// The range is put in order and clamped to the mesh's frames.
    virtual bool setFrameLoop(std::int32_t begin, std::int32_t end) = 0;
    virtual void setAnimationSpeed(float framesPerSecond) = 0;
    /// A shadow-volume child of the given mesh, or of the node's own; null without a stencil buffer, or when the node
    /// already has a shadow, which is logged.
    virtual IShadowVolumeSceneNode* addShadowVolumeSceneNode(const boost::intrusive_ptr<IMesh>& shadowMesh = nullptr,
                                                             std::int32_t id = -1, bool zfailMethod = true,
                                                             float infinity = 10000.0f) = 0;
    virtual float getFrameNr() const = 0;
    virtual std::int32_t getStartFrame() const = 0;
    virtual std::int32_t getEndFrame() const = 0;
    virtual void setLoopMode(bool loop) = 0;
    virtual void setAnimationEndCallback(IAnimationEndCallBack* callback) = 0;
    virtual void setMesh(const boost::intrusive_ptr<IAnimatedMesh>& mesh) = 0;
    virtual const boost::intrusive_ptr<IAnimatedMesh>& getMesh() const = 0;
    virtual void setRenderFromIdentity(bool identity) = 0;
};

/// Advances a frame number from the engine time, in frames per millisecond, and draws the mesh of that frame.
class CAnimatedMeshSceneNode : public IAnimatedMeshSceneNode {
public:
    explicit CAnimatedMeshSceneNode(const boost::intrusive_ptr<IAnimatedMesh>& mesh, std::int32_t id = -1,
                                    const core::vector3df& position = {0, 0, 0},
                                    const core::quaternion& rotation = {0, 0, 0, 1},
                                    const core::vector3df& scale = {1, 1, 1});

    void setCurrentFrame(float frame) override;
    bool setFrameLoop(std::int32_t begin, std::int32_t end) override;
    void setAnimationSpeed(float framesPerSecond) override;
    IShadowVolumeSceneNode* addShadowVolumeSceneNode(const boost::intrusive_ptr<IMesh>& shadowMesh, std::int32_t id,
                                                     bool zfailMethod, float infinity) override;
    /// The shadow child is forgotten as well as detached.
    bool removeChild(ISceneNode* child) override;
    float getFrameNr() const override { return m_currentFrame; }
    std::int32_t getStartFrame() const override { return m_startFrame; }
    std::int32_t getEndFrame() const override { return m_endFrame; }
    void setLoopMode(bool loop) override { m_loop = loop; }
    void setAnimationEndCallback(IAnimationEndCallBack* callback) override { m_endCallback = callback; }
    /// Null leaves the mesh as it is.
    void setMesh(const boost::intrusive_ptr<IAnimatedMesh>& mesh) override;
    const boost::intrusive_ptr<IAnimatedMesh>& getMesh() const override { return m_mesh; }
    void setRenderFromIdentity(bool identity) override { m_renderFromIdentity = identity; }

    void onAnimate(std::uint32_t timeMs) override;
    bool onRegisterSceneNode() override;
    void render(RenderData data) override;
    const core::aabbox3df& getBoundingBox() const override;
    boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t index) const override;
    std::uint32_t getMaterialCount() const override;
    E_SCENE_NODE_TYPE getType() const override { return E_SCENE_NODE_TYPE::AnimatedMesh; }
    /// The copy shares the mesh and the end callback.
    boost::intrusive_ptr<ISceneNode> clone() const override;

    /// "FramesPerSecond" holds the speed in frames per millisecond, as it always has.
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

    /// The frame at an engine time; tells the end callback when a range that does not loop is over.
    float buildFrameNr(std::uint32_t timeMs);

protected:
    /// A node that joins a scene with its frame set outside any starts that frame at the scene's time.
    void onChangedSceneManager() override;

private:
    /// The time of the scene's clock, 0 outside a scene.
    std::uint32_t clockTime() const;

    boost::intrusive_ptr<IAnimatedMesh> m_mesh;
    std::uint32_t m_beginTime = 0;
    /// The frame was set outside a scene, so the begin time waits for one.
    bool m_beginPending = true;
    std::int32_t m_startFrame = 0;
    std::int32_t m_endFrame = 0;
    float m_framesPerMs = 0.025f;
    float m_currentFrame = 0;
    bool m_loop = true;
    boost::intrusive_ptr<IAnimationEndCallBack> m_endCallback;
    std::int32_t m_drawsThisFrame = 0;
    boost::intrusive_ptr<IShadowVolumeSceneNode> m_shadow;
    bool m_renderFromIdentity = false;
};

}  // namespace kelvor::scene
