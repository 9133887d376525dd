/*
 * Runs an engine device on an offscreen context, so that a frame can be drawn, read back and
 * repeated after the context is lost.
 */
#include "support/GlDevice.h"

#include "kelvor/device/createDevice.h"
#include "support/SampleEffects.h"

namespace support {

using namespace kelvor::video;

// Members initialise in the order of their declaration, so the context is current before
// createDevice runs. The comma expression puts both sets of effects into the data folder before
// that call.
GlDevice::GlDevice(const kelvor::core::dimension2di& windowSize)
    : context(windowSize.width, windowSize.height),
      m_device((installSampleEffects(data.path()), installSampleEffects(data.path(), "FigureEffects"),
                kelvor::createDevice(E_DRIVER_TYPE::OpenGLES, windowSize))) {
    log.clear();
}

void GlDevice::beginFrame(SColor background) {
    driver().beginScene();
    driver().setClearColor(background);
    driver().clearBuffers(ClearBuffer::All);
}

Picture GlDevice::endFrame(std::string_view name) {
    driver().endScene();
    Picture picture = context.readPixels();
    if (!name.empty()) keepPicture(name, picture);
    return picture;
}

void GlDevice::loseAndRestoreContext() {
    context.loseAndRecreate();
    driver().resetTexturesLoader();
    driver().ReinitDriver();
    // The iterator carries the position between calls, and the loop ends when reloadShaders
    // returns false.
    for (IVideoDriver::SShaderIterator next; driver().reloadShaders(next);) continue;
    while (driver().reloadTexturesData()) continue;
}

}  // namespace support
