// Scene description files: loaded into the scene manager, animated and drawn for a few frames while the player's
// input drives the cameras, saved, loaded again and drawn again. Each node's user data is kept and written back, as a
// program that keeps its own values with the nodes does; what was loaded is searched by each node's name, id and
// type, and copied whole into a scene manager of its own that draws a frame; a terrain is asked for heights and its
// patches' levels of detail are set, as the game places things on it. The data folder holds heightmaps for terrain:
// a hill, a plain wider than a patch size fits and one too narrow to take.
#include "DataFolder.h"
#include "Descriptions.h"
#include "kelvor/io/IAttributes.h"
#include "kelvor/scene/ISceneNode.h"
#include "kelvor/scene/ISceneUserDataSerializer.h"
#include "kelvor/scene/stock/CTerrainSceneNode.h"
#include "kelvor/video/image/CImage.h"
#include "kelvor/video/image/IImageWriter.h"
#include "kelvor/video/mesh/CMeshBuffer.h"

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

/// Heights over and beyond the grid, and the levels of detail of its patches read, forced and left to the camera.
void placeOnTerrain(scene::CTerrainSceneNode& terrain) {
    constexpr int kSteps = 6;
    const core::aabbox3df& box = terrain.getBoundingBox();
    const core::vector3df extent = box.getExtent();
    for (int i = -1; i <= kSteps; ++i) {
        const float across = static_cast<float>(i) / kSteps;
        (void)terrain.getHeight(box.minEdge.x + extent.x * across, box.minEdge.z + extent.z * (1 - across));
    }
    std::vector<std::int32_t> lods;
    const std::int32_t patches = terrain.getCurrentLODOfPatches(lods);
    if (patches > 0) (void)terrain.getBoundingBox(0, 0);
    std::vector<std::uint32_t> indices;
    (void)terrain.getIndicesForPatch(indices, 0, 0, 1);
    terrain.setLODOfPatch(0, 0, 2);
    terrain.setCurrentLODOfPatches(lods);
    terrain.setCurrentLODOfPatches(1);
    (void)terrain.overrideLODDistance(1, 900.0);
    terrain.setRotationPivot(box.getCenter());
    terrain.scaleTexture(3, 0);
}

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
        if (auto* terrain = dynamic_cast<scene::CTerrainSceneNode*>(node)) placeOnTerrain(*terrain);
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

/// Writes a heightmap of `width` × `height` pixels, each as high as `heightAt` says, to the data folder.
template <class HeightAt>
void writeHeightmap(const char* name, int width, int height, HeightAt heightAt) {
    video::CImage heights(video::E_PIXEL_FORMAT::R8G8B8A8, {width, height});
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t level = heightAt(x, y);
            heights.setPixel(x, y, video::SColor(255, level, level, level));
        }
    }
    io::CMemoryWriteFile tga;
    if (video::createImageWriterTGA()->writeImage(&tga, &heights, 0)) {
        writeDataFile(name, reinterpret_cast<const uint8_t*>(tga.getBuffer()),
                      static_cast<size_t>(tga.getBufferSize()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A hill of 17 × 17 heights, one terrain patch, as "heightmap.tga".
    constexpr int kSide = 17;
    writeHeightmap("heightmap.tga", kSide, kSide, [](int x, int y) {
        return static_cast<uint8_t>(255 - 12 * (std::abs(x - kSide / 2) + std::abs(y - kSide / 2)));
    });
    // Ripples over 40 × 40, which no whole number of patches covers; and one column, which no terrain can be.
    writeHeightmap("plain.tga", 40, 40, [](int x, int y) { return static_cast<uint8_t>(((x * 7) ^ (y * 3)) & 63); });
    writeHeightmap("thin.tga", 1, 8, [](int, int y) { return static_cast<uint8_t>(y * 30); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KeptUserData userData;
    return descriptions::loadDrawSaveAndLoadAgain(data, size, "fuzz.scene.xml", SceneFiles{&userData});
}
