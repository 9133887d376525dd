#pragma once

#include "kelvor/scene/CEmptySceneNode.h"

namespace kelvor::scene {

/// The top of a scene manager's tree. Its attributes are the manager's.
class CSceneManagerRootNode final : public CEmptySceneNode {
public:
    explicit CSceneManagerRootNode(CSceneManager* manager) { setSceneManager(manager); }

    E_SCENE_NODE_TYPE getType() const override { return E_SCENE_NODE_TYPE::Root; }
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
};

}  // namespace kelvor::scene
