#pragma once

#include "kelvor/gui/IGUIWidgets.h"

namespace kelvor::scene {
class IAnimatedMesh;
}
namespace kelvor::video {
class CMaterial;
}

namespace kelvor::gui {

/// An animated mesh drawn with one material into the element, inside a sunken frame. Frames advance every 20 ms.
class CGUIMeshViewer final : public IGUIMeshViewer {
public:
    CGUIMeshViewer(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle);
    ~CGUIMeshViewer() override;

    bool onEvent(const SEvent& event) override { return IGUIElement::onEvent(event); }
    void draw() override;

    void setMesh(scene::IAnimatedMesh* mesh) override;
    scene::IAnimatedMesh* getMesh() const override { return m_mesh.get(); }
    void setMaterial(const boost::intrusive_ptr<video::CMaterial>& material) override;
    const boost::intrusive_ptr<video::CMaterial>& getMaterial() const override { return m_material; }

    /// The frame shown at an engine time.
    static std::int32_t frameAt(std::uint32_t timeMs, std::uint32_t frameCount);

private:
    boost::intrusive_ptr<video::CMaterial> m_material;
    boost::intrusive_ptr<scene::IAnimatedMesh> m_mesh;
};

}  // namespace kelvor::gui
