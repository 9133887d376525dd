// Scene description files: loaded into the scene manager, animated and drawn for a few frames while the player's
// input drives the cameras, saved, loaded again and drawn again. Each node's user data is kept and written back, as a
// program that keeps its own values with the nodes does; what was loaded is searched by each node's name, id and
// type, and copied whole into a scene manager of its own that draws a frame. The data folder holds a heightmap for
// terrain.
#include "DataFolder.h"
#include "Descriptions.h"
#include "kelvor/io/IAttributes.h"
#include "kelvor/scene/ISceneNode.h"
#include "kelvor/scene/ISceneUserDataSerializer.h"
#include "kelvor/video/image/CImage.h"
#include "kelvor/video/image/IImageWriter.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

using namespace kelvor;

namespace {

/// Keeps the user data read with each node and gives it back when the node is saved; counts the nodes made.
class KeptUserData final : public scene::ISceneUserDataSerializer {
public:
    void onCreateNode(scene::ISceneNode*) override { ++m_made; }
    void onReadUserData(scene::ISceneNode* node, io::IAttributes* data) override {
        if (node && data) m_kept[node] = data;
    }
    boost::intrusive_ptr<io::IAttributes> createUserData(scene::ISceneNode* node) override {
        const auto found = m_kept.find(node);
        return found == m_kept.end() ? nullptr : found->second;
    }
    void clear() { m_kept.clear(); }

private:
    std::map<const scene::ISceneNode*, boost::intrusive_ptr<io::IAttributes>> m_kept;
    std::size_t m_made = 0;
};

/// Finds each node of the tree again by its name, its id and its type, the first `kMostNodes` in tree order.
void findEachNode(scene::CSceneManager& scenes) {
    constexpr std::size_t kMostNodes = 256;
    std::vector<scene::ISceneNode*> pending = {scenes.getRootSceneNode()};
    for (std::size_t seen = 0; !pending.empty() && seen < kMostNodes; ++seen) {
        scene::ISceneNode* node = pending.back();
        pending.pop_back();
        const std::string name = node->getName();
        (void)scenes.getSceneNodeFromName(name.c_str());
        (void)scenes.getSceneNodeFromId(node->getID());
        (void)scenes.getSceneNodeFromType(node->getType(), node);
        std::vector<scene::ISceneNode*> sameType;
        scenes.getSceneNodesFromType(node->getType(), sameType, node);
        for (scene::ISceneNode* child : node->getChildren()) pending.push_back(child);
    }
}

/// A copy of everything loaded, in a scene manager of its own on the same driver, animated and drawn once.
void drawACopy(IDevice& engine) {
    const boost::intrusive_ptr<scene::CSceneManager> copy = engine.getSceneManager()->createNewSceneManager(true);
    ITimer* timer = engine.getTimer();
    timer->setTime(timer->getTime() + 40);
    copy->update();
    video::IVideoDriver* driver = engine.getVideoDriver();
    driver->beginScene();
    copy->drawAll();
    driver->endScene();
    copy->clear();
}

struct SceneFiles {
    KeptUserData* userData;

    bool load(IDevice& engine, io::CMemoryReadFile& file) const {
        const bool loaded = engine.getSceneManager()->loadScene(&file, userData);
        findEachNode(*engine.getSceneManager());
        drawACopy(engine);
        return loaded;
    }
    void save(IDevice& engine, io::CMemoryWriteFile& file) const {
        engine.getSceneManager()->saveScene(&file, userData);
    }
    void clear(IDevice& engine) const {
        engine.getSceneManager()->clear();
        userData->clear();
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A hill of 17 × 17 heights, one terrain patch, as "heightmap.tga".
    constexpr int kSide = 17;
    video::CImage heights(video::E_PIXEL_FORMAT::R8G8B8A8, {kSide, kSide});
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const auto height = static_cast<uint8_t>(255 - 12 * (std::abs(x - kSide / 2) + std::abs(y - kSide / 2)));
            heights.setPixel(x, y, video::SColor(255, height, height, height));
        }
    }
    io::CMemoryWriteFile tga;
    if (video::createImageWriterTGA()->writeImage(&tga, &heights, 0)) {
        writeDataFile("heightmap.tga", reinterpret_cast<const uint8_t*>(tga.getBuffer()),
                      static_cast<size_t>(tga.getBufferSize()));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KeptUserData userData;
    return descriptions::loadDrawSaveAndLoadAgain(data, size, "fuzz.scene.xml", SceneFiles{&userData});
}
