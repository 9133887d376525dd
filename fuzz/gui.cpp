// GUI description files: loaded into the environment, drawn for a few frames, saved, loaded again and drawn again.
#include "Descriptions.h"

#include <cstddef>
#include <cstdint>

using namespace kelvor;

namespace {

struct GuiFiles {
    bool load(IDevice& engine, io::CMemoryReadFile& file) const {
        return engine.getGUIEnvironment()->loadGUI(&file, nullptr);
    }
    void save(IDevice& engine, io::CMemoryWriteFile& file) const {
        engine.getGUIEnvironment()->saveGUI(&file, nullptr);
    }
    void clear(IDevice& engine) const { engine.getGUIEnvironment()->clear(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return descriptions::loadDrawSaveAndLoadAgain(data, size, "fuzz.xml", GuiFiles{});
}
