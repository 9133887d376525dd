#pragma once

#include "kelvor/core/IDevice.h"
#include "kelvor/scene/CEmptySceneNode.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CMaterial.h"

namespace support {

/// A device on the null driver with its scene manager.
struct NullScene {
    static constexpr int Width = 800;
    static constexpr int Height = 600;

    NullScene();

    /// A new node under a parent, which owns it, or under the root.
    template <class Node = kelvor::scene::CEmptySceneNode, class... Args>
    Node* add(kelvor::scene::ISceneNode* parent = nullptr, Args&&... args) {
        const auto node = kelvor::makeRef<Node>(std::forward<Args>(args)...);
        (parent ? parent : root)->addChild(node.get());
        return node.get();
    }
    /// The new active camera, with its matrices up to date.
    kelvor::scene::ICameraSceneNode* addCamera(const kelvor::core::vector3df& position,
                                               const kelvor::core::vector3df& target);
    /// A material of one pass with a shader of its own.
    boost::intrusive_ptr<kelvor::video::CMaterial> makeMaterial(const char* name, bool blends = false);
    void runFrame();

    boost::intrusive_ptr<kelvor::IDevice> device;
    kelvor::video::IVideoDriver* driver;
    kelvor::scene::CSceneManager* manager;
    kelvor::scene::ISceneNode* root;
};

}  // namespace support
