/*
 * Draws a sky box with a plain colour on each face and reads the pixels back to see which face
 * lies in which direction. The fixture makes the textures as PNG files in the device's data
 * folder, and look() turns the camera and returns the finished frame. Sky and camera must be in
 * the scene, with the camera active, before look() is called. The last test needs no device: it
 * asks a static function which face an orthogonal camera sees.
 */
#include "kelvor/scene/CCameraSceneNode.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/stock/CSkyBoxSceneNode.h"
#include "kelvor/video/texture/CTextureManager.h"
#include "kelvor/video/texture/ITexture.h"
#include "support/GlDevice.h"
#include "support/Png.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

namespace {

using namespace kelvor;
using core::vector3df;
using scene::CSkyBoxSceneNode;

struct SkyBox : testing::Test {
    // The file has to be written before the texture manager is asked for it by name. Every call in
    // a test needs a name of its own, or a later colour would overwrite an earlier file.
    boost::intrusive_ptr<video::ITexture> solid(const std::string& name, support::Pixel colour) {
        support::Picture picture{4, 4, std::vector<support::Pixel>(16, colour)};
        EXPECT_TRUE(support::writePng(device.data / (name + ".png"), picture));
        return device.driver().getTextureManager()->getTexture((name + ".png").c_str());
    }

    // The direction is relative to the camera, hence added to its position. The up vector must not
    // be parallel to it, which is why the views straight up and down pass z as up. The background
    // is black, a colour that no face has.
    support::Picture look(const vector3df& direction, const vector3df& up, const char* name) {
        camera->setTarget(camera->getPosition() + direction);
        camera->setUpVector(up);
        scenes.update(0, false);
        device.beginFrame({0, 0, 0});
        scenes.drawAll();
        return device.endFrame(name);
    }

    support::GlDevice device;
    // Bound to the device's scene manager, so the device has to stay declared above it: members
    // are initialised in order of declaration.
    scene::CSceneManager& scenes = device.sceneManager();
    // Away from the origin on all three axes, so that a box that stayed at the origin would not be
    // centred on the camera.
    boost::intrusive_ptr<scene::CCameraSceneNode> camera = makeRef<scene::CCameraSceneNode>(-1, vector3df(3, -2, 5));
};

TEST_F(SkyBox, EachFaceLiesInItsDirectionAroundTheCamera) {
    const support::Pixel top{255, 0, 0, 255}, bottom{0, 255, 0, 255}, left{0, 0, 255, 255}, right{255, 255, 0, 255},
        front{0, 255, 255, 255}, back{255, 0, 255, 255};
    const auto sky =
        makeRef<CSkyBoxSceneNode>(&device.driver(), solid("top", top), solid("bottom", bottom), solid("left", left),
                                  solid("right", right), solid("front", front), solid("back", back));
    scenes.getRootSceneNode()->addChild(sky.get());
    scenes.getRootSceneNode()->addChild(camera.get());
    scenes.setActiveCamera(camera.get());

    // The box follows the camera, wherever it stands.
    struct Case {
        vector3df direction, up;
        support::Pixel seen;
        const char* name;
    };
    // Front lies towards negative z and left towards positive x, so left is on the left only for
    // someone looking along positive z.
    const Case cases[] = {
        {{0, 0, -1}, {0, 1, 0}, front, "sky-negative-z"}, {{1, 0, 0}, {0, 1, 0}, left, "sky-positive-x"},
        {{0, 0, 1}, {0, 1, 0}, back, "sky-positive-z"},   {{-1, 0, 0}, {0, 1, 0}, right, "sky-negative-x"},
        {{0, 1, 0}, {0, 0, 1}, top, "sky-positive-y"},    {{0, -1, 0}, {0, 0, 1}, bottom, "sky-negative-y"},
    };
    // The centre and two opposite corners must show the same colour: one face fills the whole
    // view.
    for (const Case& c : cases) {
        const support::Picture picture = look(c.direction, c.up, c.name);
        for (const auto& [x, y] : {std::pair{picture.width / 2, picture.height / 2}, std::pair{2, 2},
                                   std::pair{picture.width - 3, picture.height - 3}})
            EXPECT_EQ(picture.at(x, y), c.seen) << c.name << " at " << x << ", " << y;
    }

    // Towards a corner three faces meet, with nothing of the background between them.
    const support::Picture corner = look({1, 1, -1}, {0, 1, 0}, "sky-corner");
    // Exactly three colours may occur. A gap would add the black of the background, and blending
    // across a seam would add a mixed colour.
    std::set<std::tuple<int, int, int>> colours;
    for (const support::Pixel& pixel : corner.pixels) colours.insert({pixel.r, pixel.g, pixel.b});
    EXPECT_EQ(colours, (std::set<std::tuple<int, int, int>>{
                           {left.r, left.g, left.b}, {top.r, top.g, top.b}, {front.r, front.g, front.b}}));
}

TEST_F(SkyBox, OnlyFacesWithTexturesAreDrawn) {
    const support::Pixel top{255, 0, 0, 255};
    const auto sky =
        makeRef<CSkyBoxSceneNode>(&device.driver(), solid("top", top), nullptr, nullptr, nullptr, nullptr, nullptr);
    scenes.getRootSceneNode()->addChild(sky.get());
    scenes.getRootSceneNode()->addChild(camera.get());
    scenes.setActiveCamera(camera.get());
    const support::Picture up = look({0, 1, 0}, {0, 0, 1}, "sky-only-top");
    EXPECT_EQ(up.at(up.width / 2, up.height / 2), top);
    // The face towards positive z has no texture, so the background must show through there,
    // opaque black.
    const support::Picture ahead = look({0, 0, 1}, {0, 1, 0}, "sky-only-top-ahead");
    EXPECT_EQ(ahead.at(ahead.width / 2, ahead.height / 2), (support::Pixel{0, 0, 0, 255}));
}

TEST(SkyBoxFaces, AnOrthogonalCameraSeesTheFaceOfItsDirection) {
    using Face = CSkyBoxSceneNode::Face;
    EXPECT_EQ(CSkyBoxSceneNode::faceSeenAlong({0, -1, 0}), Face::NegativeY);
    EXPECT_EQ(CSkyBoxSceneNode::faceSeenAlong({1, 0, 0}), Face::NegativeZ);
    // A slight tilt does not change the face: the z part of -1 outweighs the y part of 0.2. Note
    // that the face's name need not be the axis looked along, as negative z gives NegativeX.
    EXPECT_EQ(CSkyBoxSceneNode::faceSeenAlong({0, 0.2f, -1}), Face::NegativeX);
}

}  // namespace
