// Scene description files: written into the data folder and loaded from there by name into the scene manager of an
// engine on a real surfaceless GL context, as the game draws (material renderers exist, textures are made), animated
// and drawn for a few frames while the player's input drives the cameras (pressed, dragged and held over
// frames, as a player steers one), saved back into the folder by name, loaded again and drawn again. Each node's user
// data is kept and written back, as a program that keeps its own values with the nodes does; what was loaded is
// searched by each node's name, id and type, and copied whole into a scene manager of its own that draws a frame;
// before the scene is cleared it draws one more frame after a long pause, so that what runs for a while (ways that
// end, deletions, particles that die) ends; a terrain is asked for heights and its patches' levels of detail are set,
// as the game places things on it. The data folder holds heightmaps for terrain: a hill, a plain wider than a patch
// size fits, one too narrow and one too wide to take, one whose grid needs 32-bit indices, and one whose pixels carry
// alpha.
#include "DataFolder.h"
#include "Descriptions.h"
#include "kelvor/core/ICursorControl.h"
#include "kelvor/io/IAttributes.h"
#include "kelvor/io/IFileSystem.h"
#include "kelvor/io/IReadFile.h"
#include "kelvor/scene/ISceneNode.h"
#include "kelvor/scene/ISceneUserDataSerializer.h"
#include "kelvor/scene/stock/CTerrainSceneNode.h"
#include "kelvor/video/image/CImage.h"
#include "kelvor/video/image/IImageWriter.h"
#include "kelvor/video/mesh/CMeshBuffer.h"
#include "kelvor/video/texture/CTextureManager.h"
#include "support/GlDevice.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace kelvor;

namespace {

support::GlDevice& device() {
    // A data folder of its own, which the heightmaps and the files loaded and saved by name go into. Kept to the end
    // of the process, as the game keeps its driver.
    static support::GlDevice* const made = [] {
        auto* made = new support::GlDevice({64, 48});
        removeAtExit(made->data.path());
        return made;
    }();
    return *made;
}

void writeDataFile(const char* name, const void* bytes, std::size_t size) {
    (void)device().data.write(name, std::string_view(static_cast<const char*>(bytes), size));
}

/// Removes the textures that an input loaded, so that the next one finds only the driver's own.
class DriversOwnTextures {
public:
    explicit DriversOwnTextures(video::CTextureManager& textures) : m_textures(textures) {
        for (std::size_t i = 0; const auto texture = textures.getTextureAt(i); ++i) m_own.insert(texture.get());
    }
    void restore() {
        std::vector<video::CTextureManager::TexturePtr> loaded;
        for (std::size_t i = 0; auto texture = m_textures.getTextureAt(i); ++i)
            if (!m_own.contains(texture.get())) loaded.push_back(std::move(texture));
        for (auto& texture : loaded) m_textures.removeTexture(texture);
    }

private:
    video::CTextureManager& m_textures;
    std::set<const video::ITexture*> m_own;
};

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

/// One more frame after a pause longer than a node's deletion waits, so that what runs for a while ends.
void drawAfterAPause(IDevice& engine) {
    constexpr std::uint32_t kPauseMs = 6000;
    ITimer* timer = engine.getTimer();
    timer->setTime(timer->getTime() + kPauseMs);
    descriptions::drawFrames(engine, 1);
}

/// What a player does with a camera between frames: each button held while the pointer moves over two frames, the
/// first two together, and the arrow keys held over a frame.
void steerTheCamera(IDevice& engine) {
    gui::ICursorControl* cursor = engine.getCursorControl();
    const auto pointAt = [&](float x, float y) {
        if (cursor) cursor->setPosition(x, y);
        engine.postEventFromUser(SEvent(SEvent::SMouseInput{0, static_cast<std::int32_t>(x * 320),
                                                            static_cast<std::int32_t>(y * 240), 0, EMEK_MOVED}));
    };
    const auto mouse = [&](E_MOUSE_EVENT_KIND kind) {
        engine.postEventFromUser(SEvent(SEvent::SMouseInput{0, 160, 120, 0, kind}));
    };
    using Buttons = std::vector<std::pair<E_MOUSE_EVENT_KIND, E_MOUSE_EVENT_KIND>>;
    for (const Buttons& held :
         {Buttons{{EMEK_LEFT_PRESSED, EMEK_LEFT_RELEASED}}, Buttons{{EMEK_RIGHT_PRESSED, EMEK_RIGHT_RELEASED}},
          Buttons{{EMEK_MIDDLE_PRESSED, EMEK_MIDDLE_RELEASED}},
          Buttons{{EMEK_LEFT_PRESSED, EMEK_LEFT_RELEASED}, {EMEK_RIGHT_PRESSED, EMEK_RIGHT_RELEASED}}}) {
        pointAt(0.5f, 0.5f);
        for (const auto& button : held) mouse(button.first);
        descriptions::drawFrames(engine, 1);
        pointAt(0.62f, 0.41f);
        descriptions::drawFrames(engine, 1);
        for (const auto& button : held) mouse(button.second);
    }
    const auto keys = [&](std::initializer_list<std::uint32_t> codes, bool down) {
        for (const std::uint32_t code : codes)
            engine.postEventFromUser(SEvent(SEvent::SKeyInput{0, code, down, false, false}));
    };
    for (const auto codes : {std::initializer_list<std::uint32_t>{EKC_UP, EKC_LEFT}, {EKC_DOWN, EKC_RIGHT}}) {
        keys(codes, true);
        descriptions::drawFrames(engine, 1);
        keys(codes, false);
    }
    descriptions::drawFrames(engine, 1);
}

/// The names that the scene is loaded by and saved as, in the data folder.
constexpr const char* kLoadedName = "fuzz.scene.xml";
constexpr const char* kSavedName = "saved.scene.xml";

struct SceneFiles {
    KeptUserData* userData;

    bool load(IDevice& engine, io::CMemoryReadFile& file) const {
        writeDataFile(kLoadedName, file.getBuffer(), static_cast<std::size_t>(file.getSize()));
        const bool loaded = engine.getSceneManager()->loadScene(kLoadedName, userData);
        findEachNode(*engine.getSceneManager());
        drawACopy(engine);
        steerTheCamera(engine);
        return loaded;
    }
    /// Saves into the data folder by name, and gives what was written for loading again.
    void save(IDevice& engine, io::CMemoryWriteFile& file) const {
        if (!engine.getSceneManager()->saveScene(kSavedName, userData)) return;
        const boost::intrusive_ptr<io::IReadFile> saved = engine.getFileSystem()->createAndOpenFile(kSavedName);
        if (!saved) return;
        std::vector<char> bytes(static_cast<std::size_t>(saved->getSize()));
        if (saved->read(bytes.data(), static_cast<std::int32_t>(bytes.size())) == saved->getSize())
            file.write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    }
    /// What was saved has had its pause first.
    void clear(IDevice& engine) const {
        drawAfterAPause(engine);
        engine.getSceneManager()->clear();
        userData->clear();
    }
};

/// Writes a heightmap of `width` × `height` pixels, each as high as `heightAt` says, to the data folder, as TGA or PNG.
template <class HeightAt>
void writeHeightmap(const char* name, int width, int height, HeightAt heightAt, bool png = false) {
    video::CImage heights(video::E_PIXEL_FORMAT::R8G8B8A8, {width, height});
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t level = heightAt(x, y);
            heights.setPixel(x, y, video::SColor(255, level, level, level));
        }
    }
    io::CMemoryWriteFile file;
    const auto writer = png ? video::createImageWriterPNG() : video::createImageWriterTGA();
    if (writer->writeImage(&file, &heights, 0)) {
        writeDataFile(name, file.getBuffer(), static_cast<std::size_t>(file.getBufferSize()));
    }
}

}  // namespace

// The context is made before the first input, as the leak checker needs the GL driver's thread-local storage to be
// there from the start.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    device();
    // A hill of 17 × 17 heights, one terrain patch, as "heightmap.tga".
    constexpr int kSide = 17;
    writeHeightmap("heightmap.tga", kSide, kSide, [](int x, int y) {
        return static_cast<uint8_t>(255 - 12 * (std::abs(x - kSide / 2) + std::abs(y - kSide / 2)));
    });
    // Ripples over 40 × 40, which no whole number of patches covers; and one column, which no terrain can be.
    writeHeightmap("plain.tga", 40, 40, [](int x, int y) { return static_cast<uint8_t>(((x * 7) ^ (y * 3)) & 63); });
    writeHeightmap("thin.tga", 1, 8, [](int, int y) { return static_cast<uint8_t>(y * 30); });
    // A grid of 257 × 257 vertices, more than 16-bit indices reach, from a strip two pixels high.
    writeHeightmap("wide.tga", 257, 2, [](int x, int y) { return static_cast<uint8_t>((x + y * 40) & 127); });
    // One wider than any terrain takes, and a hill in a format that keeps alpha.
    writeHeightmap("toowide.tga", 2050, 2, [](int x, int) { return static_cast<uint8_t>(x & 255); });
    writeHeightmap(
        "alpha.png", 9, 9, [](int x, int y) { return static_cast<uint8_t>(20 * (x + y)); }, true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    support::GlDevice& gl = device();
    static DriversOwnTextures textures(*gl.driver().getTextureManager());
    KeptUserData userData;
    scene::CSceneManager& scenes = gl.sceneManager();
    static const boost::intrusive_ptr<io::IAttributes> s_rootAsMade = [&] {
        auto made = gl.fileSystem().createEmptyAttributes(&gl.driver());
        scenes.serializeAttributes(made.get());
        return made;
    }();
    descriptions::loadDrawSaveAndLoadAgain(*gl.get(), data, size, kLoadedName, SceneFiles{&userData});
    // Clearing keeps the camera, the root's attributes and the animators that a file put on the root: the next input
    // starts from the manager as it was made.
    scenes.setActiveCamera(nullptr);
    scenes.deserializeAttributes(s_rootAsMade.get());
    scenes.getRootSceneNode()->removeAnimators();
    textures.restore();
    gl.log.clear();
    return 0;
}
