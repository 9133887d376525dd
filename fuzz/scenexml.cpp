// Scene description files: loaded into the scene manager, animated and drawn for a few frames while the player's
// input drives the cameras, saved, loaded again and drawn again. Each node's user data is kept and written back, as a
// program that keeps its own values with the nodes does. The data folder holds a heightmap for terrain.
#include "DataFolder.h"
#include "Descriptions.h"
#include "kelvor/io/IAttributes.h"
#include "kelvor/scene/ISceneUserDataSerializer.h"
#include "kelvor/video/image/CImage.h"
#include "kelvor/video/image/IImageWriter.h"

#include <cstddef>
#include <cstdint>
#include <map>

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

struct SceneFiles {
    KeptUserData* userData;

    bool load(IDevice& engine, io::CMemoryReadFile& file) const {
        return engine.getSceneManager()->loadScene(&file, userData);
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
