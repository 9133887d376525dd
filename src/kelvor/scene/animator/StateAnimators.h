#pragma once

#include "kelvor/core/math/quaternion.h"
#include "kelvor/scene/ISceneNodeAnimator.h"
#include "kelvor/video/texture/ITexture.h"

#include <cstdint>
#include <vector>

namespace kelvor::scene {

class CSceneManager;

/// Spins a node: adds a rotation step for every 10 ms to the node's rotation, which it then normalises.
class CSceneNodeAnimatorRotation final : public ISceneNodeAnimator {
public:
    CSceneNodeAnimatorRotation(std::uint32_t startTime, const core::quaternion& step)
        : m_step(step), m_lastTime(startTime) {}

    void animateNode(ISceneNode* node, std::uint32_t timeMs) override;
    boost::intrusive_ptr<ISceneNodeAnimator> createClone() const override;
    E_SCENE_NODE_ANIMATOR_TYPE getType() const override { return E_SCENE_NODE_ANIMATOR_TYPE::Rotation; }
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

private:
    core::quaternion m_step;
    std::uint32_t m_lastTime;
};

/// Flips the first texture of a node's first material through a list, once or over and over. Holds the textures.
class CSceneNodeAnimatorTexture final : public ISceneNodeAnimator {
public:
    using TextureList = std::vector<boost::intrusive_ptr<video::ITexture>>;

    /// A time per frame of 0 shows the first texture while looping and the last one otherwise.
    CSceneNodeAnimatorTexture(const TextureList& textures, std::uint32_t timePerFrame, bool loop,
                              std::uint32_t startTime);
    ~CSceneNodeAnimatorTexture() override;

    void animateNode(ISceneNode* node, std::uint32_t timeMs) override;
    /// The textures follow the animator's own clock, which the scene's time-only updates do not move.
    void updateTime(std::uint32_t) override {}
    boost::intrusive_ptr<ISceneNodeAnimator> createClone() const override;
    E_SCENE_NODE_ANIMATOR_TYPE getType() const override { return E_SCENE_NODE_ANIMATOR_TYPE::Texture; }
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

    const TextureList& getTextures() const { return m_textures; }
    void clearTextures();

private:
    std::uint32_t frameAt(std::uint32_t timeMs) const;

    TextureList m_textures;
    std::uint32_t m_timePerFrame;
    std::uint32_t m_startTime;
    std::uint32_t m_endTime;
    bool m_loop;
};

/// Queues its node for deletion once a time has passed, unless the scene is being edited.
class CSceneNodeAnimatorDelete final : public ISceneNodeAnimator {
public:
    /// The manager is not held: it owns the nodes that hold the animator.
    CSceneNodeAnimatorDelete(CSceneManager* manager, std::uint32_t deletionTime)
        : m_deletionTime(deletionTime), m_manager(manager) {}

    void animateNode(ISceneNode* node, std::uint32_t timeMs) override;
    boost::intrusive_ptr<ISceneNodeAnimator> createClone() const override;
    E_SCENE_NODE_ANIMATOR_TYPE getType() const override { return E_SCENE_NODE_ANIMATOR_TYPE::Deletion; }

private:
    std::uint32_t m_deletionTime;
    CSceneManager* m_manager;
};

}  // namespace kelvor::scene
