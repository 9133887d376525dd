// Scene description files: loaded into the scene manager, animated and drawn for a few frames, saved, loaded again
// and drawn again.
#include "Descriptions.h"

#include <cstddef>
#include <cstdint>

using namespace kelvor;

namespace {

struct SceneFiles {
    bool load(IDevice& engine, io::CMemoryReadFile& file) const { return engine.getSceneManager()->loadScene(&file); }
    void save(IDevice& engine, io::CMemoryWriteFile& file) const { engine.getSceneManager()->saveScene(&file); }
    void clear(IDevice& engine) const { engine.getSceneManager()->clear(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return descriptions::loadDrawSaveAndLoadAgain(data, size, "fuzz.scene.xml", SceneFiles{});
}
