/*
 * Moves a buffer's bytes between three places: the system copy, the OpenGL object and the copy in
 * the driver's registry. Binding uploads the system copy and registers it, after which the system
 * copy may be dropped. From then on mapping hands out the registry's copy, unmapping sends it to
 * the object, and unbinding brings it back to system memory before the object goes.
 */
#include "kelvor/video/gles2/resources/CBuffer.h"

#include <cstring>
#include <utility>

namespace kelvor::video::gles2 {
namespace {

/// Zero for the usages that stay in system memory.
GLenum toGL(E_BUFFER_USAGE usage) {
    constexpr GLenum BufferUsageMap[] = {GL_STATIC_DRAW, GL_DYNAMIC_DRAW, GL_STREAM_DRAW};
    // The comparison also keeps the index inside the table, which follows the order of the first
    // usages.
    return usage < E_BUFFER_USAGE::System ? BufferUsageMap[static_cast<std::size_t>(usage)] : 0;
}

/// By the driver's access codes (IBuffer::DriverAccess); zero for those that OpenGL cannot map.
GLenum toGL(IBuffer::DriverAccess access) {
    constexpr GLenum ReadWrite = 0x88BA;
    constexpr GLenum BufferAccessMap[] = {0, 0, GL_WRITE_ONLY_OES, ReadWrite, 0, 0};
    return BufferAccessMap[static_cast<std::size_t>(access)];
}

}  // namespace

CBuffer::CBuffer(CCommonGLDriver& driver, E_BUFFER_TYPE type, E_BUFFER_USAGE usage, std::uint32_t size, void* data,
                 bool own)
    : CBufferBase(driver, type, usage, size, data, own) {}

CBuffer::~CBuffer() {
    deleteObject();
}

void CBuffer::bindImpl(bool releaseSystemCopy) {
    if (!m_context || CGLContext::getTarget(getType()) == 0) return;
    const bool isNew = m_object == 0;
    if (isNew) glGenBuffers(1, &m_object);
    if (m_object == 0) return;

    if (!update()) {
        unbindImpl();
        // Set after unbindImpl, which clears this flag.
        setFlag(CreationFailed, true);
        fallBackToSystemMemory();
        return;
    }
    // Copying every later upload would double the cost of dynamic buffers, whose system copy is newer anyway.
    if (isNew || releaseSystemCopy || !getSystemCopy()) registerCopy();
    // The registry must have the bytes by now, because this drops the only other copy that can be
    // read.
    if (releaseSystemCopy) reset(getSize(), nullptr, true);
    setFlag(HasGraphicsObject, true);
    setFlag(GraphicsCopyStale, false);
}

bool CBuffer::update() {
    if (toGL(getUsage()) == 0) return false;
    m_context->bindBuffer(getType(), m_object);
    // Clears errors left by earlier calls, so that the check below answers for glBufferData alone.
    // A null system copy reserves the size with undefined contents.
    takeGLErrors();
    glBufferData(CGLContext::getTarget(getType()), getSize(), getSystemCopy(), toGL(getUsage()));
    return !takeGLErrors();
}

void CBuffer::registerCopy() {
    m_driver.unregisterBufferMap(m_object);
    m_driver.registerBufferMap(m_object, CGLContext::getTarget(getType()), toGL(getUsage()), getSize(),
                               getSystemCopy());
}

void CBuffer::BindImplWithForce() {
    if (!isSystemOnly() && getSystemCopy()) bindImpl(false);
}

// Saves the bytes first, since deleteObject also removes the registry's copy. A buffer that is not
// empty is then marked stale, so the next bind uploads it.
void CBuffer::unbindImpl() {
    // Without a system copy, the data would go with the object.
    if (const auto kept = m_driver.getBufferCopy(m_object);
        !getSystemCopy() && !kept.empty() && kept.size() == getSize()) {
        allocate(getSize());
        std::memcpy(getMutableSystemCopy(), kept.data(), kept.size());
    }
    deleteObject();
    setFlag(HasGraphicsObject, false);
    setFlag(CreationFailed, false);
    setFlag(SystemCopyStale, false);
    setFlag(GraphicsCopyStale, getSize() != 0);
}

void CBuffer::deleteObject() {
    if (m_object == 0) return;
    // The registry goes by the object's name, so this comes before takeGLObject gives the name up.
    m_driver.unregisterBufferMap(m_object);
    m_context->deleteBuffer(takeGLObject());
}

void* CBuffer::mapImpl(DriverAccess access) const {
    // Writing past a system copy would leave it to overwrite the new data at the next upload.
    if (getSystemCopy()) return nullptr;
    // Remembered for unmapImpl, which has nothing to send after a mapping for reading.
    m_mappedForWriting = access != DriverAccess::Read;
    return getMappedPtr();
}

void* CBuffer::getMappedPtr() const {
    if (m_object == 0) return getMutableSystemCopy();
    const auto kept = m_driver.getBufferCopy(m_object);
    // A kept copy of another size does not match the buffer, and counts as none.
    return !kept.empty() && kept.size() == getSize() ? kept.data() : nullptr;
}

void CBuffer::unmapImpl() const {
    const void* data = getMappedPtr();
    // The exchange comes first in the condition, so the flag is reset even when nothing is sent.
    if (!std::exchange(m_mappedForWriting, false) || m_object == 0 || !data) return;
    const SGLCapabilities& can = m_driver.getCapabilities();
    const GLenum target = CGLContext::getTarget(getType());
    m_context->bindBuffer(getType(), m_object);
    if (void* store = can.mapBuffer ? can.mapBuffer(target, toGL(DriverAccess::Write)) : nullptr) {
        std::memcpy(store, data, getSize());
        // A false result means that OpenGL lost the store's contents while it was mapped; the
        // bytes are then sent again below, the same way as without mapBuffer.
        if (can.unmapBuffer(target)) return;
    }
    glBufferSubData(target, 0, getSize(), data);
}

boost::intrusive_ptr<IBuffer> CBuffer::cloneImpl() const {
    const void* data = getSystemCopy() ? getSystemCopy() : getMappedPtr();
    // With no readable bytes, the clone has the same type, usage and size but no data.
    if (!data) return m_driver.createBuffer(getType(), getUsage(), getSize(), nullptr, true);
    return m_driver.createBufferCopy(getType(), getUsage(), getSize(), data);
}

}  // namespace kelvor::video::gles2
