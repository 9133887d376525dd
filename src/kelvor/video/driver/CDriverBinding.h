#pragma once

#include "kelvor/video/buffer/IBuffer.h"
#include "kelvor/video/driver/DriverTypes.h"

namespace kelvor::video {

class CVertexStreams;
class IVideoDriver;

/// A baked batch mesh, as the driver sees it: each segment is a run of vertices in some shared stream set.
class IBatchSegmentSource {
public:
    struct SSegmentVertices {
        const CVertexStreams* streams;
        std::uint32_t firstVertex;
    };

    virtual SSegmentVertices getSegmentVertices(std::uint32_t segment) const = 0;

protected:
    ~IBatchSegmentSource() = default;
};

/// What a driver remembers about one mesh buffer between frames: where its processed vertices live. The mesh buffer
/// owns it, and may outlive the driver.
class CDriverBinding {
public:
    explicit CDriverBinding(IVideoDriver* driver) : m_driver(driver) {}
    CDriverBinding(const CDriverBinding&) = delete;
    CDriverBinding& operator=(const CDriverBinding&) = delete;
    virtual ~CDriverBinding();
    virtual void onDelete() {}

    /// Points the masked streams at the binding's buffer, laid out for the vertices [first, end). A buffer for
    /// another range or mask is replaced only when `allocate` is set.
    E_DRIVER_ALLOCATION_RESULT getProcessBuffer(IVideoDriver* driver, std::uint32_t first, std::uint32_t end,
                                                std::uint32_t mask, CVertexStreams& streams, bool allocate);

    IVideoDriver* getDriver() const { return m_driver; }
    const boost::intrusive_ptr<IBuffer>& getBuffer() const { return m_buffer; }
    bool hasData() const { return m_buffer && m_buffer->getSystemCopy(); }
    std::uint16_t getStride() const { return m_stride; }
    /// Frees the vertices and keeps the empty buffer.
    void releaseData();
    /// Forgets the buffer and what it was laid out for.
    void dropBuffer();

    /// From now on the processed vertices go straight into that segment. The batch is not owned; null unlinks.
    void setBatchSegment(IBatchSegmentSource* batch, std::uint32_t segment) {
        m_batch = batch;
        m_segment = segment;
    }
    IBatchSegmentSource* getBatch() const { return m_batch; }
    std::uint32_t getSegmentIndex() const { return m_segment; }

private:
    struct SLayout {
        std::uint32_t first = 0;
        std::uint32_t end = 0;
        std::uint32_t mask = 0;

        bool operator==(const SLayout&) const = default;
    };

    boost::intrusive_ptr<IBuffer> m_buffer;
    SLayout m_layout;
    std::uint16_t m_stride = 0;
    IBatchSegmentSource* m_batch = nullptr;
    std::uint32_t m_segment = 0;
    IVideoDriver* m_driver;
};

/// Packs the masked streams one after the other, from offset 0, and returns the size of one such vertex.
std::uint16_t getStrides(std::uint32_t mask, CVertexStreams& streams);

/// Gives the masked streams the buffer and the stride, and moves their offsets.
void assignBuffer(const boost::intrusive_ptr<IBuffer>& buffer, std::uint16_t stride, std::int32_t offsetDelta,
                  std::uint32_t mask, CVertexStreams& streams);

/// Takes the buffer away from the masked streams and returns that of the first.
boost::intrusive_ptr<IBuffer> clearBuffer(std::uint32_t first, std::uint32_t mask, CVertexStreams& streams);

}  // namespace kelvor::video
