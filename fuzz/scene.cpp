// Scene files: loaded as a stream and as a resident image, relocated and checked; then, as the game does it, built
// with their animators and effects, played and drawn for a few frames on a real context and unloaded. A parent that
// the file names is missing.
#include "DataFolder.h"
#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/CResFileManager.h"
#include "kelvor/collada/check/CheckRecords.h"
#include "kelvor/collada/node/CRootSceneNode.h"
#include "kelvor/core/IDevice.h"
#include "kelvor/device/createDevice.h"
#include "kelvor/io/IReadFile.h"
#include "kelvor/res/File.h"
#include "kelvor/scene/CSceneManager.h"
#include "support/GlDevice.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace kelvor;

namespace {

class MemoryReader final : public res::FileReader {
public:
    MemoryReader(const uint8_t* data, size_t size) : m_data(data), m_size(static_cast<long>(size)) {}
    long tell() override { return m_position; }
    unsigned int read(void* buffer, unsigned int bytes) override {
        const long count = std::min<long>(bytes, m_size - m_position);
        if (count > 0) std::memcpy(buffer, m_data + m_position, static_cast<size_t>(count));
        m_position += std::max<long>(count, 0);
        return static_cast<unsigned int>(std::max<long>(count, 0));
    }
    bool seek(long position, bool relative) override {
        const long target = relative ? m_position + position : position;
        if (target < 0 || target > m_size) return false;
        m_position = target;
        return true;
    }
    long getSize() override { return m_size; }

private:
    const uint8_t* m_data;
    long m_size;
    long m_position = 0;
};

void check(const res::File& file) {
    const char* error = nullptr;
    if (collada::SCollada* root = collada::checkRecords(file, error)) collada::releaseRecords(*root);
}

support::GlDevice& device() {
    // A data folder of its own, with the game's effects and their shaders: a name in an input reaches nothing else.
    // Kept to the end of the process, as the game keeps its driver.
    static support::GlDevice* const made = [] {
        auto* made = new support::GlDevice({64, 48});
        removeAtExit(made->data.path());
        return made;
    }();
    return *made;
}

/// Builds the scene with its animators, plays a few frames of it and lets it go.
void play(const uint8_t* data, size_t size, bool resident) {
    support::GlDevice& gl = device();
    IDevice& engine = *gl.get();
    {
        // The scene goes before the file is unloaded: a file that something holds stays loaded.
        const auto file = io::createMemoryReadFile(data, static_cast<int32_t>(size), "fuzz.zozi", false);
        const auto root =
            collada::CColladaDatabase::constructScene(engine.getVideoDriver(), file.get(), true, resident, nullptr);
        if (root) {
            scene::CSceneManager& scenes = *engine.getSceneManager();
            scenes.getRootSceneNode()->addChild(root.get());
            for (const float elapsed : {0.0f, 40.0f, 700.0f, 9000.0f}) {
                scenes.update(elapsed, false);
                gl.beginFrame();
                scenes.drawAll();
                gl.endFrame();
            }
            root->remove();
        }
    }
    collada::CResFileManager::Inst->unloadAll();
    // What the input built is gone with it; a file or handle left over would be met by the next input.
    if (collada::CResFileManager::Inst->getFileCount() != 0) std::abort();
    gl.log.clear();
}

}  // namespace

// The context is made before the first input, as the leak checker needs the GL driver's thread-local storage to be
// there from the start: a driver loaded later makes it fail as it scans.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    device();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    device();
    {
        MemoryReader reader(data, size);
        res::File file;
        if (!file.Init(&reader, [](const char*) -> const res::File* { return nullptr; })) check(file);
    }
    {
        res::File file;
        if (!file.Init(data, size)) check(file);
    }
    if (size <= INT32_MAX) {
        play(data, size, false);
        play(data, size, true);
    }
    return 0;
}
