#pragma once

#include "kelvor/video/gles2/resources/CBufferBase.h"

namespace kelvor::video::gles2 {

/// A buffer object, made at the first bind. One that OpenGL refuses goes on in system memory.
///
/// OpenGL ES cannot read a buffer back. So a buffer that has dropped its system copy relies on the copy in the driver's
/// registry: mappings go there, and that is where it is restored from.
class CBuffer final : public CCommonGLDriverBase::CBufferBase {
public:
    CBuffer(CCommonGLDriver& driver, E_BUFFER_TYPE type, E_BUFFER_USAGE usage, std::uint32_t size, void* data,
            bool own);
    ~CBuffer() override;

    void UnBindImplWithForce() override { unbind(); }
    void BindImplWithForce() override;

private:
    void bindImpl(bool releaseSystemCopy) override;
    void unbindImpl() override;
    void* mapImpl(DriverAccess access) const override;
    void unmapImpl() const override;
    void* getMappedPtr() const override;
    boost::intrusive_ptr<IBuffer> cloneImpl() const override;
    void releaseGLObject() override { unbind(); }

    bool update();
    void registerCopy();
    void deleteObject();

    mutable bool m_mappedForWriting = false;
};

}  // namespace kelvor::video::gles2
