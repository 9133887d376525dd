/*
 * Provides temporary vertex buffers into which selected vertex streams can be written, and takes
 * them back afterwards. Heap requests wrap memory from the process buffer allocator in a pooled
 * buffer object; binding requests keep a buffer in a CDriverBinding, where a later request for the
 * same range and mask can reuse it. Either way the selected streams are interleaved in one buffer
 * that holds only the requested vertices, and their offsets are shifted so that the old vertex
 * indices still fit. A binding that belongs to a batch gets no buffer of its own: its streams are
 * pointed into the batch's.
 */
#include "kelvor/core/ProcessBuffer.h"
#include "kelvor/video/driver/CDriverBinding.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/mesh/CMeshBuffer.h"

namespace kelvor::video {
namespace {

using Result = E_DRIVER_ALLOCATION_RESULT;

template <typename Action>
void forEachStream(std::uint32_t mask, CVertexStreams& streams, Action action) {
    for (SVertexStream& stream : streams)
        if ((attributeBit(stream.attribute) & mask) != 0) action(stream);
}

// The range test also keeps end - first, which is unsigned, from wrapping round in the callers.
bool isEmptyRequest(std::uint32_t first, std::uint32_t end, std::uint32_t mask, const CVertexStreams& streams) {
    return (mask & streams.getAttributeMask()) == 0 || first >= end;
}

/// What moves the streams' offsets so that vertex `first` lies at the start of the buffer.
std::int32_t offsetOfVertexZero(std::uint32_t first, std::uint16_t stride) {
    // For first 100 and stride 32 this is -3200, so vertex 100 lands at -3200 + 100 * 32 = 0. The
    // 64-bit step keeps the negation from wrapping as unsigned.
    return static_cast<std::int32_t>(-static_cast<std::int64_t>(first) * stride);
}

void pointAtBatchSegment(const CDriverBinding& binding, std::uint32_t first, std::uint32_t mask,
                         CVertexStreams& streams) {
    const auto [batchStreams, firstVertex] = binding.getBatch()->getSegmentVertices(binding.getSegmentIndex());
    // If the segment starts at vertex 500 of the batch and the mesh's range at 100, each offset
    // grows by 400 strides, so index 100 reads batch vertex 500. The stride of the batch's first
    // stream stands for them all.
    const std::int64_t distance = std::int64_t{firstVertex} - first;
    streams.setStreams(*batchStreams, mask, static_cast<std::int32_t>(distance * (*batchStreams)[0].stride), true);
}

}  // namespace

// Packs the selected streams in container order and rewrites their offsets: element sizes of 12,
// 12 and 8 give offsets 0, 12 and 24 and a stride of 32. No padding is added, and the sum has to
// fit 16 bits.
std::uint16_t getStrides(std::uint32_t mask, CVertexStreams& streams) {
    std::uint32_t size = 0;
    forEachStream(mask, streams, [&size](SVertexStream& stream) {
        stream.offset = static_cast<std::int32_t>(size);
        size += stream.getElementSize();
    });
    return static_cast<std::uint16_t>(size);
}

void assignBuffer(const boost::intrusive_ptr<IBuffer>& buffer, std::uint16_t stride, std::int32_t offsetDelta,
                  std::uint32_t mask, CVertexStreams& streams) {
    forEachStream(mask, streams, [&](SVertexStream& stream) {
        stream.buffer = buffer;
        stream.stride = stride;
        // Added to the present offset, so getStrides must have set it afresh first; otherwise
        // shifts from earlier requests would pile up.
        stream.offset += offsetDelta;
        streams.updateHomogeneityInternal(true);
    });
}

// Detaches the selected streams and returns the first buffer found among them, or null. The
// returned reference keeps that buffer alive after the streams let go of it.
boost::intrusive_ptr<IBuffer> clearBuffer(std::uint32_t, std::uint32_t mask, CVertexStreams& streams) {
    boost::intrusive_ptr<IBuffer> buffer;
    forEachStream(mask, streams, [&buffer](const SVertexStream& stream) {
        if (!buffer) buffer = stream.buffer;
    });
    assignBuffer(nullptr, 0, 0, mask, streams);
    return buffer;
}

CDriverBinding::~CDriverBinding() {
    releaseData();
}

void CDriverBinding::releaseData() {
    // Streams may still refer to the buffer object, so its contents are given up here instead of
    // waiting for the last reference.
    if (m_buffer) m_buffer->reset(0, nullptr, true);
}

void CDriverBinding::dropBuffer() {
    m_buffer.reset();
    m_layout = {};
    m_stride = 0;
}

Result CDriverBinding::getProcessBuffer(IVideoDriver* driver, std::uint32_t first, std::uint32_t end,
                                        std::uint32_t mask, CVertexStreams& streams, bool allocate) {
    const SLayout layout{first, end, mask};
    const bool reusable = hasData() && layout == m_layout;
    // Without leave to allocate, nothing is changed and the result only tells whether data for
    // some other range is there.
    if (!reusable && !allocate) return hasData() ? Result::DifferentRange : Result::Unavailable;
    if (isEmptyRequest(first, end, mask, streams)) {
        dropBuffer();
        return Result::Unavailable;
    }

    m_layout = layout;
    m_stride = getStrides(mask, streams);
    if (!m_buffer) m_buffer = driver->createBuffer(E_BUFFER_TYPE::Vertex, E_BUFFER_USAGE::SystemOnly);
    const std::uint32_t size = m_stride * (end - first);
    // The same range and mask can still need another size if an element size has changed, hence
    // the second test. Otherwise the contents are kept.
    if (!reusable || m_buffer->getSize() != size) m_buffer->allocate(size);
    assignBuffer(m_buffer, m_stride, offsetOfVertexZero(first, m_stride), mask, streams);
    return hasData() ? Result::Allocated : Result::Unavailable;
}

CDriverBinding* IVideoDriver::createBinding() {
    return new CDriverBinding(this);
}

CDriverBinding* IVideoDriver::ensureBinding(CDriverBinding** slot) {
    // The new binding is stored through the slot, so the next call with that slot finds it again.
    if (!*slot) *slot = createBinding();
    return *slot;
}

Result IVideoDriver::getProcessBuffer(E_PROCESS_BUFFER_TYPE type, std::uint32_t first, std::uint32_t end,
                                      std::uint32_t mask, CVertexStreams& streams, CDriverBinding** slot,
                                      bool allocate) {
    if (type == E_PROCESS_BUFFER_TYPE::Binding) {
        if (!slot) return Result::Unavailable;
        CDriverBinding& binding = *ensureBinding(slot);
        if (!binding.getBatch()) return binding.getProcessBuffer(this, first, end, mask, streams, allocate);
        // The vertices live in the batch now, so a buffer from before is not needed any more.
        binding.dropBuffer();
        pointAtBatchSegment(binding, first, mask, streams);
        return Result::InBatch;
    }
    // For the remaining types the streams stay as they are and count as ready.
    if (type != E_PROCESS_BUFFER_TYPE::Heap) return Result::Allocated;

    // Vertices already held by a binding or a batch are not replaced by heap memory.
    if (slot && *slot && ((*slot)->hasData() || (*slot)->getBatch())) return Result::Unavailable;
    if (isEmptyRequest(first, end, mask, streams)) return Result::NothingToDo;

    const std::uint16_t stride = getStrides(mask, streams);
    const std::uint32_t size = stride * (end - first);
    void* const memory = size != 0 ? core::allocProcessBuffer(size) : nullptr;
    if (!memory) return Result::NothingToDo;

    if (m_processBufferPool.empty())
        m_processBufferPool.push_back(createBuffer(E_BUFFER_TYPE::Vertex, E_BUFFER_USAGE::SystemOnly));
    // The buffer does not own this memory; releaseProcessBuffer hands it back to the allocator.
    m_processBufferPool.back()->reset(size, memory, false);
    assignBuffer(m_processBufferPool.back(), stride, offsetOfVertexZero(first, stride), mask, streams);
    // Only now may the pool let go, because the streams hold references that keep the buffer
    // alive.
    m_processBufferPool.pop_back();
    return Result::Allocated;
}

Result IVideoDriver::getProcessBuffer(E_PROCESS_BUFFER_TYPE type, std::uint32_t mask, scene::CMeshBuffer& buffer,
                                      bool allocate) {
    const CPrimitiveStream& primitives = buffer.getPrimitiveStream();
    return getProcessBuffer(type, primitives.vertexStart, primitives.vertexEnd, mask, *buffer.getVertexStreams(),
                            buffer.getDriverBindingSlot(), allocate);
}

void IVideoDriver::releaseProcessBuffer(E_PROCESS_BUFFER_TYPE type, CVertexStreams* streams, std::uint32_t first,
                                        std::uint32_t mask, CDriverBinding* binding) {
    if (type == E_PROCESS_BUFFER_TYPE::Heap) {
        boost::intrusive_ptr<IBuffer> buffer = streams ? clearBuffer(first, mask, *streams) : nullptr;
        if (!buffer) return;
        // Has to come before the reset, which makes the buffer forget the pointer.
        core::releaseProcessBuffer(const_cast<void*>(buffer->getSystemCopy()));
        buffer->reset(0, nullptr, true);
        m_processBufferPool.push_back(std::move(buffer));
    } else if (type == E_PROCESS_BUFFER_TYPE::Binding) {
        const boost::intrusive_ptr<IBuffer> buffer = streams ? clearBuffer(first, mask, *streams) : nullptr;
        // A batch's buffer also holds the other segments' vertices.
        if (buffer && !(binding && binding->getBatch())) buffer->reset(0, nullptr, true);
        // Without streams to detach, only the binding's own data is given up.
        if (!streams && binding) binding->releaseData();
    }
}

}  // namespace kelvor::video
