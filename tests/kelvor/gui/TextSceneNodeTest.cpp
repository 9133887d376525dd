#include "GuiFixture.h"

#include "kelvor/gui/IGUIFont.h"
#include "kelvor/gui/scene/CTextSceneNode.h"
#include "kelvor/scene/CCameraSceneNode.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/collision/ISceneCollisionManager.h"

#include <gtest/gtest.h>

namespace {

using namespace kelvor;

/// Notes where it was asked to draw.
struct NotingFont final : gui::IGUIFont {
    void draw(const wchar_t* text, const core::recti& position, video::SColor, bool hcenter, bool vcenter,
              const core::recti*) override {
        drawn.push_back({text, position, hcenter && vcenter});
    }
    core::dimension2di getDimension(const wchar_t*) const override { return {0, 0}; }
    std::int32_t getCharacterFromPos(const wchar_t*, std::int32_t) const override { return -1; }
    void setKerningWidth(std::int32_t) override {}
    void setKerningHeight(std::int32_t) override {}
    std::int32_t getKerningWidth(const wchar_t*, const wchar_t*) const override { return 0; }
    std::int32_t getKerningHeight() const override { return 0; }

    struct Call {
        std::wstring text;
        core::recti position;
        bool centred;
    };
    std::vector<Call> drawn;
};

struct TextNodes : testing::Test, guitest::NullGui {
    scene::CSceneManager& scenes = *device->getSceneManager();

    void frame() {
        scenes.update(16);
        scenes.drawAll();
    }
};

TEST_F(TextNodes, TheSceneMakesATextNodeByNameThatDrawsNothingWithoutAFont) {
    scene::ISceneNode* node = scenes.addSceneNode("text");
    ASSERT_TRUE(node);
    EXPECT_EQ(node->getType(), scene::E_SCENE_NODE_TYPE::Text);
    EXPECT_EQ(static_cast<gui::CTextSceneNode*>(node)->getText(), L"example");
    scenes.addSceneNode("camera");
    frame();
}

TEST_F(TextNodes, TheTextIsCentredWhereTheNodeMeetsTheScreen) {
    auto* camera = scenes.addSceneNode("camera");
    camera->setPosition(0, 0, -50);
    const auto font = makeRef<NotingFont>();
    const core::vector3df place(5, 3, 20);
    const auto node = makeRef<gui::CTextSceneNode>(-1, font.get(), scenes.getSceneCollisionManager(), place, L"hi",
                                                   video::SColor(255, 0, 0));
    scenes.getRootSceneNode()->addChild(node.get());
    frame();
    ASSERT_EQ(font->drawn.size(), 1u);
    const core::position2di expected = scenes.getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(place);
    EXPECT_EQ(font->drawn[0].text, L"hi");
    EXPECT_EQ(font->drawn[0].position, core::recti(expected.x, expected.y, expected.x + 1, expected.y + 1));
    EXPECT_TRUE(font->drawn[0].centred);
}

}  // namespace
