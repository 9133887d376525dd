// GUI description files: loaded into the environment, drawn for a few frames, saved, loaded again and drawn again.
#include "Descriptions.h"
#include "platform/Log.h"

#include <cstddef>
#include <cstdint>

using namespace kelvor;

namespace {

/// Loads a GUI file from memory and draws it; true when it loaded.
bool loadAndDraw(IDevice& engine, const void* data, std::size_t size) {
    io::CMemoryReadFile file(data, static_cast<std::int32_t>(size), "fuzz.xml", false);
    const bool loaded = engine.getGUIEnvironment()->loadGUI(&file, nullptr);
    descriptions::drawFrames(engine, 3);
    return loaded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        platform::setLogSink([](platform::LogPriority, std::string_view, std::string_view) {});
        return true;
    }();
    (void)quiet;
    if (size > 1 << 20) return 0;
    // A new engine for each input, so that nothing one file leaves behind changes how the next one runs.
    const boost::intrusive_ptr<IDevice> engine = descriptions::makeDevice();
    gui::IGUIEnvironment& gui = *engine->getGUIEnvironment();
    if (loadAndDraw(*engine, data, size)) {
        io::CMemoryWriteFile saved;
        gui.saveGUI(&saved, nullptr);
        gui.clear();
        loadAndDraw(*engine, saved.getBuffer(), static_cast<std::size_t>(saved.getBufferSize()));
    }
    gui.clear();
    return 0;
}
