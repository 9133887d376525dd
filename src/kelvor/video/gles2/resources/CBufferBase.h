#pragma once

#include "kelvor/video/buffer/IBuffer.h"
#include "kelvor/video/gles2/CCommonGLDriver.h"

namespace kelvor::video {

/// A buffer as the driver draws from it: an engine buffer with an OpenGL object, which it makes at its first bind.
/// Its driver keeps the copy of its data that outlives a lost context.
class CCommonGLDriverBase::CBufferBase : public IBuffer, public IGLResource {
public:
    std::int32_t getGLName() const override { return static_cast<std::int32_t>(m_object); }

protected:
    CBufferBase(CCommonGLDriver& driver, E_BUFFER_TYPE type, E_BUFFER_USAGE usage, std::uint32_t size, void* data,
                bool own)
        : IBuffer(&driver.getInterruptHandler(), type, usage, size, data, own),
          IGLResource(driver.getContext()),
          m_driver(driver) {}
    ~CBufferBase() override = default;

    CCommonGLDriver& m_driver;  ///< Usable while m_context is set.
};

}  // namespace kelvor::video
