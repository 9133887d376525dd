#pragma once

#include "kelvor/video/buffer/IBuffer.h"

namespace kelvor::video {

/// A buffer that lives in system memory alone: binding, mapping and uploading reach no device. The registry is that
/// of the driver that makes it, or null for memory lent without one.
class CSystemBuffer final : public IBuffer {
public:
    CSystemBuffer(InterruptHandler* registry, E_BUFFER_TYPE type, E_BUFFER_USAGE usage, std::uint32_t size, void* data,
                  bool own)
        : IBuffer(registry, type, usage, size, data, own) {}

private:
    void bindImpl(bool) override {}
    void unbindImpl() override {}
    void* mapImpl(DriverAccess) const override { return nullptr; }
    void unmapImpl() const override {}
    void* getMappedPtr() const override { return nullptr; }
    boost::intrusive_ptr<IBuffer> cloneImpl() const override {
        return new CSystemBuffer(getRegistry(), getType(), getUsage(), getSize(), getMutableSystemCopy(), false);
    }
};

}  // namespace kelvor::video
