#include "kelvor/video/gles2/COpenGLES2Driver.h"

#include "kelvor/core/IDevice.h"
#include "kelvor/video/gles2/CreateDriver.h"

namespace kelvor::video {

COpenGLES2Driver::~COpenGLES2Driver() {
    // First, so that resources which others still hold are left with no way back to this driver.
    m_context.close();
    destroyResources();
}

bool COpenGLES2Driver::swapBuffersImpl(int buffersToClear) {
    getDevice()->flush();
    if (buffersToClear != 0) clearBuffers(buffersToClear);
    return true;
}

boost::intrusive_ptr<IVideoDriver> createOpenGLES2Driver(IDevice* device) {
    const SCreationParameters& parameters = device->getCreationParameters();
    auto driver = makeRef<COpenGLES2Driver>(device);
    return driver->genericDriverInit(parameters.windowSize, parameters.stencilBuffer) ? driver : nullptr;
}

}  // namespace kelvor::video
