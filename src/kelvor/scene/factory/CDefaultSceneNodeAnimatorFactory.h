#pragma once

#include "kelvor/scene/factory/ISceneNodeAnimatorFactory.h"

namespace kelvor::gui {
class ICursorControl;
}

namespace kelvor::scene {

class CSceneManager;

/// The names of the stock animator types, in the order of their values, ended by null.
extern const char* const SceneNodeAnimatorTypeNames[];

/// Makes the engine's own animators with their default settings.
class CDefaultSceneNodeAnimatorFactory final : public ISceneNodeAnimatorFactory {
public:
    /// The manager owns the factory and is not held; the cursor control is held, for the cameras.
    CDefaultSceneNodeAnimatorFactory(CSceneManager* manager, gui::ICursorControl* cursorControl);
    ~CDefaultSceneNodeAnimatorFactory() override;

    boost::intrusive_ptr<ISceneNodeAnimator> createSceneNodeAnimator(E_SCENE_NODE_ANIMATOR_TYPE type,
                                                                     ISceneNode* target) override;
    boost::intrusive_ptr<ISceneNodeAnimator> createSceneNodeAnimator(const char* typeName, ISceneNode* target) override;
    std::uint32_t getCreatableSceneNodeAnimatorTypeCount() const override;
    E_SCENE_NODE_ANIMATOR_TYPE getCreateableSceneNodeAnimatorType(std::uint32_t index) const override;
    const char* getCreateableSceneNodeAnimatorTypeName(std::uint32_t index) const override;
    const char* getCreateableSceneNodeAnimatorTypeName(E_SCENE_NODE_ANIMATOR_TYPE type) const override;
    /// Case matters; Unknown for a name that is not listed.
    E_SCENE_NODE_ANIMATOR_TYPE getTypeFromName(const char* name) const;

private:
    CSceneManager* m_manager;
    gui::ICursorControl* m_cursorControl;
};

}  // namespace kelvor::scene
