/*
 * Decides which of a buffer's two copies, system memory or graphics object, a mapping hands out,
 * and tracks with stale flags which one lags behind. Writing through the system copy or resetting
 * to new contents marks the graphics copy stale, and bind calls bindImpl when that mark is set or
 * no graphics object exists. One count covers nested mappings, and MappedByDriver tells unmap
 * whether the driver has a mapping to end.
 */
#include "kelvor/video/buffer/IBuffer.h"

#include "kelvor/video/buffer/InterruptHandler.h"

#include <cstring>

namespace kelvor::video {
namespace {

std::uint32_t BufferObjectsCounter = 1;

}  // namespace

const char* const* getStringsInternal(E_BUFFER_TYPE*) {
    static constexpr const char* names[] = {"Vertex", "Index", "Pixel Pack", "Pixel Unpack", "Texture Reference",
                                            nullptr};
    return names;
}

const char* const* getStringsInternal(E_BUFFER_USAGE*) {
    static constexpr const char* names[] = {"Static", "Dynamic", "Stream", "System", nullptr};
    return names;
}

IBuffer::IBuffer(InterruptHandler* registry, E_BUFFER_TYPE type, E_BUFFER_USAGE usage, std::uint32_t size,
                 void* systemCopy, bool own)
    : IReferenceCounted(0),
      m_systemCopy(static_cast<std::byte*>(systemCopy)),
      m_registry(registry),
      m_id(BufferObjectsCounter++),
      m_size(size),
      m_type(type),
      m_usage(usage),
      m_flags(own ? OwnsSystemCopy : 0) {
    if (m_registry) m_registry->AddBOEntry(static_cast<std::int32_t>(m_id), this);
    // Without bytes there is nothing to upload, but bind still acts because no graphics object
    // exists yet.
    if (size != 0 && systemCopy) markGraphicsCopyStale();
}

IBuffer::~IBuffer() {
    if (m_registry) m_registry->RemoveBOEntry(static_cast<std::int32_t>(m_id));
    reset(0, nullptr, true);
}

void* IBuffer::map(E_BUFFER_MAP_ACCESS access) {
    if (isMapped()) {
        // The outer mapping may have been a reader's, which did not schedule an upload.
        if (!hasFlag(MappedByDriver)) markGraphicsCopyStale();
        return mapAgain();
    }
    const bool direct = access < E_BUFFER_MAP_ACCESS::Write;
    if (hasFlag(HasGraphicsObject) && (direct || !m_systemCopy)) {
        const bool reads = (static_cast<unsigned>(access) & 1) != 0;
        // A null from the driver is no failure yet: control falls through to the system copy,
        // whose changes then need an upload.
        if (void* mapped = mapGraphicsObject(reads ? DriverAccess::ReadWrite : DriverAccess::Write)) return mapped;
    }
    if (m_systemCopy) markGraphicsCopyStale();
    return mapSystemCopy();
}

const void* IBuffer::map(E_BUFFER_READ_MAP_ACCESS access) const {
    if (isMapped()) return mapAgain();
    if (access == E_BUFFER_READ_MAP_ACCESS::Read && m_systemCopy) {
        // The newer bytes are fetched through a short driver mapping. Its unmap takes the count
        // from 1 back to 0, so mapSystemCopy below starts a fresh mapping.
        if (hasFlag(SystemCopyStale)) {
            if (const void* newer = mapGraphicsObject(DriverAccess::Read)) {
                std::memcpy(m_systemCopy, newer, m_size);
                unmap();
            }
            setFlag(SystemCopyStale, false);
        }
    } else if (hasFlag(HasGraphicsObject) && !hasFlag(GraphicsCopyStale)) {
        if (const void* mapped = mapGraphicsObject(DriverAccess::Read)) return mapped;
    }
    return mapSystemCopy();
}

void IBuffer::unmap() const {
    // With two nested mappings the first call only lowers the count to 1; the second reaches 0 and
    // ends the driver's mapping. A surplus call does nothing.
    if (m_mapCount == 0 || --m_mapCount != 0 || !hasFlag(MappedByDriver)) return;
    unmapImpl();
    setFlag(MappedByDriver, false);
}

void* IBuffer::mapAgain() const {
    ++m_mapCount;
    return hasFlag(MappedByDriver) ? getMappedPtr() : m_systemCopy;
}

void* IBuffer::mapGraphicsObject(DriverAccess access) const {
    void* mapped = mapImpl(access);
    if (mapped) {
        m_mapCount = 1;
        setFlag(MappedByDriver, true);
    }
    return mapped;
}

void* IBuffer::mapSystemCopy() const {
    // A null result leaves the count at zero, so the buffer does not pass for mapped.
    if (m_systemCopy) m_mapCount = 1;
    return m_systemCopy;
}

void IBuffer::markGraphicsCopyStale() {
    if (!isSystemOnly()) setFlag(GraphicsCopyStale, true);
}

void IBuffer::reset(std::uint32_t size, void* data, bool own) {
    auto* const bytes = size != 0 ? static_cast<std::byte*>(data) : nullptr;
    // Memory handed over with a size of zero has nobody else to free it.
    if (size == 0 && own && data != m_systemCopy) delete[] static_cast<std::byte*>(data);

    // Compared before the members change. Null with an unchanged size sets no mark, since the
    // graphics copy still holds the contents.
    if (size != m_size || (bytes && bytes != m_systemCopy)) markGraphicsCopyStale();
    if (bytes != m_systemCopy) {
        // The flag still describes the old bytes here; it is overwritten for the new ones at the
        // end.
        if (hasFlag(OwnsSystemCopy)) delete[] m_systemCopy;
        m_systemCopy = bytes;
        setFlag(SystemCopyStale, false);
    }
    m_size = size;
    setFlag(OwnsSystemCopy, own || !bytes);
}

void IBuffer::allocate(std::uint32_t size) {
    reset(size, size != 0 ? new std::byte[size]() : nullptr, true);
}

bool IBuffer::copy() {
    if (m_size == 0 || !m_systemCopy || hasFlag(OwnsSystemCopy)) return false;
    auto* const owned = new std::byte[m_size];
    std::memcpy(owned, m_systemCopy, m_size);
    // The contents are the same, so no stale flag changes.
    m_systemCopy = owned;
    setFlag(OwnsSystemCopy, true);
    return true;
}

boost::intrusive_ptr<IBuffer> IBuffer::clone() const {
    boost::intrusive_ptr<IBuffer> result = cloneImpl();
    // Two owners of one array would free it twice; copy does nothing if the clone already owns its
    // bytes.
    if (hasFlag(OwnsSystemCopy)) result->copy();
    return result;
}

void IBuffer::bind(bool releaseSystemCopy) {
    if (!isSystemOnly() && (!hasFlag(HasGraphicsObject) || hasFlag(GraphicsCopyStale))) bindImpl(releaseSystemCopy);
}

void IBuffer::setUsage(E_BUFFER_USAGE usage) {
    if (usage == m_usage) return;
    // Must precede the new usage, so that the old object is released under the usage it was made
    // with.
    unbind();
    m_usage = usage;
    setFlag(GraphicsCopyStale, m_systemCopy && !isSystemOnly());
}

void IBuffer::unbind() {
    if (hasFlag(HasGraphicsObject)) unbindImpl();
}

}  // namespace kelvor::video
