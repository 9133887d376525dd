/*
 * Checks on a real device that the textures named by one scene or GUI file draw on a common
 * budget. Each test writes pictures and a document into the device's data directory, loads the
 * document, and then compares the pictures shown, the growth of the texture count and the log.
 * Going over the budget doesn't fail the load: the texture is left out and a line is logged.
 */
#include "kelvor/core/IDevice.h"
#include "kelvor/gui/CGUIEnvironment.h"
#include "kelvor/gui/widgets/CGUIImage.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ISceneNode.h"
#include "kelvor/scene/animator/StateAnimators.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/texture/CTextureManager.h"
#include "kelvor/video/texture/TextureBudget.h"
#include "support/GlDevice.h"
#include "support/Png.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>

namespace {

using namespace kelvor;

/// One colour over the largest picture that one image file may hold.
support::Picture largest(support::Pixel colour) {
    // The log lines expected below spell this size out as 4096x4096x1, so they have to change
    // along with it.
    constexpr int Side = 4096;
    return {Side, Side, std::vector<support::Pixel>(std::size_t{Side} * Side, colour)};
}

/// A scene of one node whose animator shows the files in turn. The animator numbers its attributes with a byte.
std::string sceneShowing(std::initializer_list<const char*> files) {
    // Each document holds one node directly under the root, which is where the counting in the
    // test looks.
    std::string text =
        "<?xml version=\"1.0\"?><kelvor_scene><node type=\"empty\"><animators><attributes>"
        "<string name=\"Type\" value=\"texture\"/>";
    // Raised before use, so the first name ends in the byte 1 and the fifth in the byte 5. These
    // are raw byte values and not digits, and a zero byte, which would end a C string, doesn't
    // occur.
    int number = 0;
    for (const char* file : files)
        text += "<texture name=\"Texture" + std::string(1, static_cast<char>(++number)) + "\" value=\"" + file + "\"/>";
    return text + "</attributes></animators></node></kelvor_scene>";
}

TEST(SceneFileTextures, TheTexturesThatAFileNamesShareOneBudget) {
    support::GlDevice device;
    ASSERT_TRUE(support::writePng(device.data / "red.png", largest({255, 0, 0})));
    // Other files of the same bytes are other textures.
    std::filesystem::copy_file(device.data / "red.png", device.data / "green.png");
    std::filesystem::copy_file(device.data / "red.png", device.data / "blue.png");
    ASSERT_TRUE(support::writePng(device.data / "small.png", {2, 2, std::vector<support::Pixel>(4, {1, 2, 3})}));
    video::CTextureManager& textures = *device.driver().getTextureManager();
    scene::CSceneManager& scenes = device.sceneManager();
    // Walks the tree anew at each call, so it serves for both loads. The cast to the texture
    // animator holds because these scenes contain no other kind.
    const auto shown = [&] {
        std::size_t count = 0;
        for (const scene::ISceneNode* node : scenes.getRootSceneNode()->getChildren()) {
            for (const auto& animator : node->getAnimators())
                count += static_cast<const scene::CSceneNodeAnimatorTexture&>(*animator).getTextures().size();
        }
        return count;
    };

    // Two of the largest fill the budget; the same file again costs nothing; a small one and a third large one pass.
    (void)device.data.write("over.xml", sceneShowing({"red.png", "green.png", "red.png", "small.png", "blue.png"}));
    // Counted before the load, since the check is on the growth and not on what the device already
    // holds.
    const uint16_t before = textures.getTextureCount();
    ASSERT_TRUE(scenes.loadScene("over.xml"));
    // Red, green and red again; the small and the blue picture are missing.
    EXPECT_EQ(shown(), 3u);
    // Three pictures shown but two textures made, as the repeated red.png shares the first one.
    EXPECT_EQ(textures.getTextureCount(), before + 2);
    // Once two large pictures have filled the budget, even four pixels are too many.
    EXPECT_TRUE(device.log.contains("small.png: size 2x2x1 not supported"));
    EXPECT_TRUE(device.log.contains("blue.png: size 4096x4096x1 not supported"));
    // Empties the scene, so that the next count covers the second file alone.
    scenes.clear();

    // Another file has a budget of its own.
    (void)device.data.write("other.xml", sceneShowing({"blue.png", "small.png"}));
    ASSERT_TRUE(scenes.loadScene("other.xml"));
    // Both pictures were refused a moment ago. That they load now shows that the refusal belonged
    // to the first file and not to the pictures.
    EXPECT_EQ(shown(), 2u);
    scenes.clear();
}

TEST(SceneFileTextures, TheTexturesThatAGuiFileNamesShareOneBudget) {
    support::GlDevice device;
    ASSERT_TRUE(support::writePng(device.data / "red.png", largest({255, 0, 0})));
    std::filesystem::copy_file(device.data / "red.png", device.data / "green.png");
    std::filesystem::copy_file(device.data / "red.png", device.data / "blue.png");
    std::string text = "<?xml version=\"1.0\"?><kelvor_gui>";
    // One image element for each name, with red.png repeated before the budget is exceeded.
    for (const char* file : {"red.png", "green.png", "red.png", "blue.png"}) {
        text += std::string("<element type=\"image\"><attributes><texture name=\"Texture\" value=\"") + file +
                "\"/></attributes></element>";
    }
    (void)device.data.write("images.xml", text + "</kelvor_gui>");
    auto& environment = static_cast<gui::CGUIEnvironment&>(*device.get()->getGUIEnvironment());
    video::CTextureManager& textures = *device.driver().getTextureManager();
    const uint16_t before = textures.getTextureCount();
    ASSERT_TRUE(environment.loadGUI("images.xml", nullptr));
    // Children stand in the order of the elements in the file, so each flag answers to the name at
    // the same place in the list above.
    std::vector<bool> shown;
    for (const gui::IGUIElement* element : environment.getRootGUIElement()->getChildren())
        shown.push_back(static_cast<const gui::CGUIImage*>(element)->getImage() != nullptr);
    EXPECT_EQ(shown, (std::vector<bool>{true, true, true, false})) << "the third large file passes the budget";
    // Red and green make one texture each; the repeat and the refused blue picture add none.
    EXPECT_EQ(textures.getTextureCount(), before + 2);
    EXPECT_TRUE(device.log.contains("blue.png: size 4096x4096x1 not supported"));
}

}  // namespace
