#pragma once

#include "kelvor/core/IReferenceCounted.h"
#include "kelvor/video/buffer/BufferTypes.h"

#include <boost/intrusive_ptr.hpp>

#include <cstddef>
#include <cstdint>

namespace kelvor::video {

class InterruptHandler;

/// A block of vertex or index data that lives in system memory, in graphics memory or in both, and knows which of the
/// two copies is the newer. Made by IVideoDriver::createBuffer, and entered in that driver's registry.
class IBuffer : public IReferenceCounted {
public:
    enum Flag : std::uint8_t {
        OwnsSystemCopy = 0x01,  ///< The system copy came from new[] and is freed here.
        GraphicsCopyStale = 0x02,
        SystemCopyStale = 0x04,
        HasGraphicsObject = 0x08,
        CreationFailed = 0x10,
        MappedByDriver = 0x20,
    };

    /// What a mapping of the graphics object must allow.
    enum class DriverAccess : std::uint8_t { Read = 0, Write = 2, ReadWrite = 3 };

    ~IBuffer() override;

    std::uint32_t getId() const { return m_id; }
    std::uint32_t getSize() const { return m_size; }
    E_BUFFER_TYPE getType() const { return m_type; }
    E_BUFFER_USAGE getUsage() const { return m_usage; }
    std::uint8_t getFlags() const { return m_flags; }
    bool hasFlag(Flag flag) const { return (m_flags & flag) != 0; }
    bool isSystemOnly() const { return m_usage == E_BUFFER_USAGE::SystemOnly; }
    bool isMapped() const { return m_mapCount != 0; }

    /// Null when the data lives in graphics memory alone. Write through map(), so that the change is uploaded.
    const void* getSystemCopy() const { return m_systemCopy; }

    /// The buffer's bytes, or null when it has none. Mappings nest, and each needs one unmap().
    void* map(E_BUFFER_MAP_ACCESS access);
    const void* map(E_BUFFER_READ_MAP_ACCESS access) const;
    void unmap() const;

    /// Points the buffer at other memory, which it frees with delete[] when it owns it. A null pointer with the
    /// present size drops the system copy and keeps the graphics copy.
    void reset(std::uint32_t size, void* data, bool own);

    /// Replaces the contents by as many zero bytes, owned by the buffer.
    void allocate(std::uint32_t size);

    /// Turns a borrowed system copy into an owned one. False when there was nothing to copy.
    bool copy();

    /// A buffer with the same contents. Borrowed bytes stay borrowed; owned ones are duplicated.
    boost::intrusive_ptr<IBuffer> clone() const;

    /// Brings the graphics copy up to date, unless the buffer is system-only.
    void bind(bool releaseSystemCopy);

    /// Gives up the graphics object; the next bind makes a new one.
    void unbind();

    /// Another usage takes effect with a new graphics object, made from the system copy.
    void setUsage(E_BUFFER_USAGE usage);

    /// The driver's name for the graphics object; -1 for a driver that has no names.
    virtual std::int32_t getGLName() const { return -1; }
    virtual void UnBindImplWithForce() {}
    virtual void BindImplWithForce() {}

    /// The registry of the driver that made the buffer; null for one that no driver made, or once the driver is gone.
    InterruptHandler* getRegistry() const { return m_registry; }

protected:
    /// Enters the buffer in the registry, when there is one.
    IBuffer(InterruptHandler* registry, E_BUFFER_TYPE type, E_BUFFER_USAGE usage, std::uint32_t size, void* systemCopy,
            bool own);

    virtual void bindImpl(bool releaseSystemCopy) = 0;
    virtual void unbindImpl() = 0;
    /// Null sends the caller to the system copy.
    virtual void* mapImpl(DriverAccess access) const = 0;
    virtual void unmapImpl() const = 0;
    virtual void* getMappedPtr() const = 0;
    virtual boost::intrusive_ptr<IBuffer> cloneImpl() const = 0;

    void setFlag(Flag flag, bool on) const {
        m_flags = static_cast<std::uint8_t>(on ? m_flags | flag : m_flags & ~flag);
    }
    void fallBackToSystemMemory() { m_usage = E_BUFFER_USAGE::SystemOnly; }
    void* getMutableSystemCopy() const { return m_systemCopy; }

private:
    friend class InterruptHandler;

    /// Called by a registry that ends before the buffer.
    void leaveRegistry() { m_registry = nullptr; }

    void* mapAgain() const;
    void* mapGraphicsObject(DriverAccess access) const;
    void* mapSystemCopy() const;
    void markGraphicsCopyStale();

    std::byte* m_systemCopy;
    InterruptHandler* m_registry;
    std::uint32_t m_id;
    std::uint32_t m_size;
    E_BUFFER_TYPE m_type;
    E_BUFFER_USAGE m_usage;
    mutable std::uint8_t m_flags;
    mutable std::uint16_t m_mapCount = 0;
};

}  // namespace kelvor::video
