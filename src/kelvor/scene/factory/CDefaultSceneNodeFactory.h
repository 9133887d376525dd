#pragma once

#include "kelvor/scene/factory/ISceneNodeFactory.h"

namespace kelvor::gui {
class ICursorControl;
}
namespace kelvor::io {
class IFileSystem;
}

namespace kelvor::scene {

/// Makes the engine's own nodes with their default settings. A new camera becomes the active one.
class CDefaultSceneNodeFactory final : public ISceneNodeFactory {
public:
    /// What the nodes are made with. None of it is held: the manager owns the factory.
    struct SServices {
        CSceneManager* manager;
        gui::ICursorControl* cursorControl;
        io::IFileSystem* fileSystem;
    };

    /// Text nodes draw with fonts, which a higher layer has: it fills this in. Until then "text" makes nothing.
    using TextNodeMaker = boost::intrusive_ptr<ISceneNode> (*)(CSceneManager& manager);
    static void setTextNodeMaker(TextNodeMaker maker);

    CDefaultSceneNodeFactory(CSceneManager* manager, gui::ICursorControl* cursorControl, io::IFileSystem* fileSystem)
        : m_services{manager, cursorControl, fileSystem} {}

    boost::intrusive_ptr<ISceneNode> addSceneNode(E_SCENE_NODE_TYPE type, ISceneNode* parent) override;
    boost::intrusive_ptr<ISceneNode> addSceneNode(const char* typeName, ISceneNode* parent) override;
    std::uint32_t getCreatableSceneNodeTypeCount() const override;
    E_SCENE_NODE_TYPE getCreateableSceneNodeType(std::uint32_t index) const override;
    const char* getCreateableSceneNodeTypeName(std::uint32_t index) const override;
    const char* getCreateableSceneNodeTypeName(E_SCENE_NODE_TYPE type) const override;
    /// Case matters; Unknown for a name that is not listed.
    E_SCENE_NODE_TYPE getTypeFromName(const char* name) const;

private:
    SServices m_services;
};

}  // namespace kelvor::scene
