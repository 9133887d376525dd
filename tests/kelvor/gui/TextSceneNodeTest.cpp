/*
 * Checks two scene nodes that show text in a 3D scene. One projects its position to the screen and
 * hands its text to a font there; the other prepares a material and an empty mesh buffer for each
 * texture of a bitmap font. The first is tested on a GUI without real drawing, where a font that
 * records its calls shows what the node asked for, and the second on a GL device. The recording
 * font serves again as the kind of font the second node does not support.
 */
#include "GuiFixture.h"

#include "kelvor/gui/IGUIFont.h"
#include "kelvor/gui/IGUISpriteBank.h"
#include "kelvor/gui/scene/CBillboardTextSceneNode.h"
#include "kelvor/gui/scene/CTextSceneNode.h"
#include "kelvor/scene/CCameraSceneNode.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/collision/ISceneCollisionManager.h"
#include "kelvor/scene/mesh/CMesh.h"
#include "kelvor/video/buffer/CVertexStreams.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialRenderer.h"
#include "kelvor/video/material/CMaterialRendererManager.h"
#include "kelvor/video/material/MaterialTypes.h"
#include "kelvor/video/mesh/CMeshBuffer.h"
#include "support/GlDevice.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace kelvor;

/// Notes where it was asked to draw.
struct NotingFont final : gui::IGUIFont {
    void draw(const wchar_t* text, const core::recti& position, video::SColor, bool hcenter, bool vcenter,
              const core::recti*) override {
        // The text is copied into the record, so it does not depend on the caller's pointer later.
        // The two centring flags are folded into one, which is true only if both were set; colour
        // and clip rectangle are not kept.
        drawn.push_back({text, position, hcenter && vcenter});
    }
    // These answers are fixed and the tests do not look at them. The font type is not overridden
    // either, and the billboard node turns this font away.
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
    // The device belongs to the NullGui base, which is constructed before this member, so it
    // exists when the reference is bound.
    scene::CSceneManager& scenes = *device->getSceneManager();

    void frame() {
        // The scene is updated before it is drawn, so that drawing works with the current places
        // of camera and nodes.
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
    // No expectation follows: the test passes if a text node without a font gets through a whole
    // frame with a camera present.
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
    // Asked for after the frame, so that the projection uses the camera as that frame left it.
    const core::position2di expected = scenes.getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(place);
    EXPECT_EQ(font->drawn[0].text, L"hi");
    // The rectangle is a single pixel at the projected point. With centring both ways, that makes
    // the text spread evenly around the point.
    EXPECT_EQ(font->drawn[0].position, core::recti(expected.x, expected.y, expected.x + 1, expected.y + 1));
    EXPECT_TRUE(font->drawn[0].centred);
}

// The billboard text node only prepares a material and an empty buffer for each texture of a bitmap font.
TEST(BillboardTextNode, ABitmapFontGivesAMaterialOfEachOfItsTexturesAndOtherFontsNone) {
    support::GlDevice device;
    auto* font = static_cast<gui::IGUIFontBitmap*>(device->getGUIEnvironment()->getBuiltInFont());
    ASSERT_TRUE(font && font->getType() == gui::EGFT_BITMAP && font->getSpriteBank());
    const gui::IGUISpriteBank& sprites = *font->getSpriteBank();
    // Without at least one texture, the loop below would check nothing.
    ASSERT_GT(sprites.getTextureCount(), 0u);
    video::CMaterialRendererManager* renderers = device->getVideoDriver()->getMaterialRendererManager();
    const auto node = makeRef<gui::CBillboardTextSceneNode>(
        renderers, -1, font, L"hi", core::vector3df(1, 2, 3), core::dimension2d<float>(0, 2),
        video::SColor(255, 255, 0, 0), video::SColor(255, 0, 0, 255));
    ASSERT_EQ(node->getMaterialCount(), sprites.getTextureCount());
    for (std::uint32_t i = 0; i < node->getMaterialCount(); ++i) {
        const auto material = node->getMaterial(i);
        ASSERT_TRUE(material);
        EXPECT_EQ(material->getMaterialRenderer()->getID(),
                  renderers->createMaterialRenderer(video::E_MATERIAL_TYPE::UnlitTexturedBlendTextureAlphaNoCulling));
        EXPECT_EQ(node->getMesh()->getMeshBuffer(i)->getVertexStreams()->getVertexCount(), 0u);
    }
    // An index one past the last gives null.
    EXPECT_FALSE(node->getMaterial(node->getMaterialCount()));
    // The node was built with a width of 0 and a height of 2; the width comes back as 1, while the
    // height is kept.
    EXPECT_EQ(node->getSize(), (core::dimension2d<float>(1, 2)));
    EXPECT_EQ(node->getBoundingBox(), (core::aabbox3df({-1, -1, -1}, {1, 1, 1})));
    video::SColor top, bottom;
    node->setColor(video::SColor(255, 9, 9, 9));
    // The colours given to the constructor come back, not the one passed to setColor.
    node->getColor(top, bottom);
    EXPECT_EQ(top, video::SColor(255, 255, 0, 0));
    EXPECT_EQ(bottom, video::SColor(255, 0, 0, 255));
    EXPECT_TRUE(node->onRegisterSceneNode());

    const auto other = makeRef<NotingFont>();
    const auto none =
        makeRef<gui::CBillboardTextSceneNode>(renderers, -1, other.get(), L"hi", core::vector3df(),
                                              core::dimension2d<float>(1, 1), video::SColor(), video::SColor());
    EXPECT_EQ(none->getMaterialCount(), 0u);
    EXPECT_FALSE(none->getMesh());
    // The refusal is logged as information, not as an error, so the lines of that level are
    // searched.
    const auto said = device.log.lines(ELL_INFORMATION);
    EXPECT_NE(std::find(said.begin(), said.end(), "Sorry, CBillboardTextSceneNode does not support this font type"),
              said.end());
}

}  // namespace
