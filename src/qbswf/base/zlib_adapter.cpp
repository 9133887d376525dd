/*
 * Inflates a zlib stream on demand and presents the result as a read-only file. Reads pull blocks
 * of up to 4096 bytes from the source into a buffer that zlib drains, while the position counts
 * inflated bytes. Seeking reads and discards, starting over when the target lies behind. A block
 * may reach past the end of the stream, so closing moves the source back over the unused bytes.
 */
#include "qbswf/base/zlib_adapter.h"

#include <zlib.h>
#include <algorithm>
#include <limits>

namespace qbswf::zlib_adapter {
namespace {

constexpr int BLOCK_SIZE = 4096;

class inflater_impl : public swf_allocated {
public:
    explicit inflater_impl(qb_file* source) : m_source(source), m_source_start(source->get_position()) {
        m_zlib.zalloc = [](voidpf, uInt items, uInt size) { return malloc_internal(std::size_t{items} * size); };
        m_zlib.zfree = [](voidpf, voidpf block) { free_internal(block); };
        m_error = inflateInit(&m_zlib) != Z_OK;
    }

    int read(void* destination, int count) {
        if (count <= 0) return 0;
        m_zlib.next_out = static_cast<Bytef*>(destination);
        m_zlib.avail_out = static_cast<uInt>(count);
        while (m_zlib.avail_out > 0 && !m_error && !m_at_end) {
            if (m_zlib.avail_in == 0) refill();
            // A stream that is cut short ends as an error too: zlib reports that it cannot go on.
            const int result = inflate(&m_zlib, Z_SYNC_FLUSH);
            m_at_end = result == Z_STREAM_END;
            m_error = result != Z_OK && !m_at_end;
        }
        // Output made before an error or the end still counts: with 100 bytes wanted and room for
        // 30 left, 70 were produced.
        const int produced = count - static_cast<int>(m_zlib.avail_out);
        m_position += produced;
        return produced;
    }

    int write(const void*, int) { return 0; }

    int seek(int position) {
        // After an error there is no restart, and a backward seek just returns the current
        // position.
        if (position < m_position && !m_error) restart();
        Bytef skipped[BLOCK_SIZE];
        while (m_position < position) {
            // Nothing produced means the end or an error. Stopping here is what lets seek_to_end
            // ask for the largest int and get the inflated length.
            if (read(skipped, std::min(position - m_position, BLOCK_SIZE)) == 0) break;
        }
        return m_position;
    }

    int seek_to_end() { return seek(std::numeric_limits<int>::max()); }
    int tell() const { return m_position; }
    bool get_eof() const { return m_at_end; }

    int close() {
        rewind_unused_bytes();
        return inflateEnd(&m_zlib) == Z_OK ? 0 : qb_file::CLOSE_ERROR;
    }

private:
    /// Leaves the source right after the compressed stream.
    void rewind_unused_bytes() {
        // With the source at 4096 and 96 bytes unused, it goes back to 4000.
        if (m_zlib.avail_in > 0) m_source->set_position(m_source->get_position() - static_cast<int>(m_zlib.avail_in));
    }

    void refill() {
        m_zlib.next_in = m_input;
        m_zlib.avail_in = static_cast<uInt>(std::max(m_source->read_bytes(m_input, BLOCK_SIZE), 0));
    }

    void restart() {
        m_error = inflateReset(&m_zlib) != Z_OK;
        // Dropping the buffered input forces the next read to refill from the stream's start.
        m_zlib.avail_in = 0;
        m_source->set_position(m_source_start);
        m_position = 0;
        m_at_end = false;
    }

    // Its own position decides where the next block comes from, so nothing else may move it
    // between reads.
    qb_file* m_source;
    int m_source_start;
    // Zeroed because inflateInit reads the input fields and the allocator's opaque pointer.
    z_stream m_zlib = {};
    int m_position = 0;  ///< In inflated bytes.
    bool m_at_end = false;
    bool m_error = false;
    Bytef m_input[BLOCK_SIZE];
};

}  // namespace

std::unique_ptr<qb_file> make_inflater(qb_file* source) {
    return qb_file::over(new inflater_impl(source));
}

}  // namespace qbswf::zlib_adapter
