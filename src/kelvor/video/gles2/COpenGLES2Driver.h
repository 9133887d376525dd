#pragma once

#include "kelvor/video/gles2/CProgrammableGLDriver.h"

namespace kelvor::video {

/// Draws on the OpenGL ES 2.0 context that the host has made current. It never makes, switches or swaps one.
class COpenGLES2Driver final : public CProgrammableGLDriver {
public:
    explicit COpenGLES2Driver(IDevice* device) : CProgrammableGLDriver(device) {}
    ~COpenGLES2Driver() override;

    E_DRIVER_TYPE getDriverType() const override { return E_DRIVER_TYPE::OpenGLES2; }

private:
    bool swapBuffersImpl(int buffersToClear) override;
};

}  // namespace kelvor::video
