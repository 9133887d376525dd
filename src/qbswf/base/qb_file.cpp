/*
 * Implements byte streams as a data pointer plus a table of functions, and supplies the tables for
 * stdio files, memory and a closed file. Reads, writes and seeks go straight through the table,
 * and the copying and text helpers are built on those. close() runs the table's close function,
 * which frees a memory or buffering object, and then switches to the closed table, so that later
 * calls still find functions to run. A buffered file borrows its source and moves the source's
 * position as it goes.
 */
#include "qbswf/base/qb_file.h"

#include "platform/Numbers.h"
#include "qbswf/base/host_hooks.h"
#include "qbswf/base/membuf.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <limits>

namespace qbswf {
namespace {

constexpr int BLOCK_SIZE = 4096;
constexpr int PRINTF_BUFFER_SIZE = 1000;

std::FILE* as_stdio(void* data) {
    return static_cast<std::FILE*>(data);
}

int std_read_func(void* destination, int count, void* data) {
    return count > 0 ? static_cast<int>(std::fread(destination, 1, static_cast<std::size_t>(count), as_stdio(data)))
                     : 0;
}

int std_write_func(const void* source, int count, void* data) {
    return count > 0 ? static_cast<int>(std::fwrite(source, 1, static_cast<std::size_t>(count), as_stdio(data))) : 0;
}

int std_seek_func(int position, void* data) {
    // A successful fseek clears only the end-of-file mark; this drops a pending error mark too.
    std::clearerr(as_stdio(data));
    return std::fseek(as_stdio(data), position, SEEK_SET) == 0 ? 0 : qb_file::SEEK_ERROR;
}

int std_seek_to_end_func(void* data) {
    // size bound: a seek tells no size; a position reads back as an int.
    return std::fseek(as_stdio(data), 0, SEEK_END) == 0 ? 0 : qb_file::SEEK_ERROR;
}

int std_tell_func(void* data) {
    return static_cast<int>(std::ftell(as_stdio(data)));
}

bool std_get_eof_func(void* data) {
    return std::feof(as_stdio(data)) != 0;
}

int std_close_func(void* data) {
    return std::fclose(as_stdio(data)) == 0 ? 0 : qb_file::CLOSE_ERROR;
}

// A file held in a membuf. m_position stays between 0 and the size, which read() needs for a valid
// clamp range.
class memory_file : public swf_allocated {
public:
    memory_file() = default;
    memory_file(const void* bytes, int size) : m_bytes(membuf::READ_ONLY, bytes, size) {}

    int read(void* destination, int count) {
        count = std::clamp(count, 0, m_bytes.size() - m_position);
        std::copy_n(m_bytes.data() + m_position, count, static_cast<std::uint8_t*>(destination));
        m_position += count;
        return count;
    }

    int write(const void* source, int count) {
        if (count <= 0) return 0;
        if (count > m_bytes.size() - m_position) {
            // A caller's bytes can't grow, so a write that would run past their end stores
            // nothing, not even the part that fits.
            if (m_bytes.is_read_only()) return 0;
            m_bytes.resize(m_position + count);
        }
        std::copy_n(static_cast<const std::uint8_t*>(source), count, m_bytes.data() + m_position);
        m_position += count;
        return count;
    }

    int seek(int position) {
        // A position outside moves to the nearest end and still reports an error: in 10 bytes, 15
        // lands at 10.
        m_position = std::clamp(position, 0, m_bytes.size());
        return m_position == position ? 0 : qb_file::SEEK_ERROR;
    }

    int seek_to_end() { return seek(m_bytes.size()); }
    int tell() const { return m_position; }
    bool get_eof() const { return m_position >= m_bytes.size(); }
    int close() { return 0; }

private:
    membuf m_bytes;
    int m_position = 0;
};

// Holds one block of the source. After a refill the source stands at m_start + m_filled, so the
// next block follows on without a seek, as long as nobody else moves the source meanwhile.
class buffered_file : public swf_allocated {
public:
    explicit buffered_file(qb_file* source) : m_source(source), m_start(source->get_position()) {}

    int read(void* destination, int count) {
        int delivered = 0;
        while (delivered < count && (m_offset < m_filled || refill())) {
            const int part = std::min(count - delivered, m_filled - m_offset);
            std::copy_n(m_block + m_offset, part, static_cast<std::uint8_t*>(destination) + delivered);
            m_offset += part;
            delivered += part;
        }
        return delivered;
    }

    int write(const void*, int) { return 0; }

    int seek(int position) {
        // Within the block only the offset moves: with 4096 bytes held from 4096 on, 5000 gives
        // offset 904, while 8192 goes to the source.
        if (position >= m_start && position - m_start < m_filled) {
            m_offset = position - m_start;
        } else {
            m_source->set_position(position);
            restart();
        }
        return 0;
    }

    int seek_to_end() {
        m_source->go_to_end();
        restart();
        return 0;
    }

    int tell() const { return m_start + m_offset; }
    // The source may be at its end while bytes of the block still wait, so both must be used up.
    bool get_eof() const { return m_offset == m_filled && m_source->get_eof(); }
    int close() { return 0; }

private:
    void restart() {
        // Asks the source where it stands rather than taking the wanted position, since a seek may
        // fail or be clamped.
        m_start = m_source->get_position();
        m_offset = m_filled = 0;
    }

    bool refill() {
        restart();
        m_filled = std::max(m_source->read_bytes(m_block, BLOCK_SIZE), 0);
        return m_filled > 0;
    }

    qb_file* m_source;
    int m_start;  ///< Where the block lies in the source.
    int m_filled = 0;
    int m_offset = 0;
    std::uint8_t m_block[BLOCK_SIZE];
};

}  // namespace

constinit const qb_file::callbacks qb_file::stdio_callbacks = {std_read_func,        std_write_func, std_seek_func,
                                                               std_seek_to_end_func, std_tell_func,  std_get_eof_func,
                                                               std_close_func};

constinit const qb_file::callbacks qb_file::closed_callbacks = {
    [](void*, int, void*) { return 0; },
    [](const void*, int, void*) { return 0; },
    [](int, void*) -> int { return SEEK_ERROR; },
    [](void*) -> int { return SEEK_ERROR; },
    [](void*) { return 0; },
    [](void*) { return true; },
    nullptr,
};

qb_file::qb_file(const char* path, const char* mode) : m_data(s_host_hooks.open_file(path, mode)) {
    if (m_data) {
        // On failure this is skipped and the closed callbacks from the member's default stay, so
        // the object can still be called.
        m_callbacks = s_host_hooks.file;
    } else {
        m_error = OPEN_ERROR;
    }
}

qb_file::qb_file(std::FILE* file, bool autoclose) : qb_file(file, stdio_callbacks) {
    // Without this callback, close() and the destructor leave the FILE open.
    if (!autoclose) m_callbacks.close = nullptr;
}

qb_file::qb_file(memory_buffer_enum) : qb_file(new memory_file, callbacks_of<memory_file>) {}

qb_file::qb_file(memory_buffer_enum, int size, const void* bytes)
    : qb_file(new memory_file(bytes, size), callbacks_of<memory_file>) {}

int qb_file::close() {
    const int result = m_callbacks.close ? m_callbacks.close(m_data) : 0;
    // The reset makes a second close, such as the destructor's, return 0 without touching the data
    // again.
    m_data = nullptr;
    m_callbacks = closed_callbacks;
    return result;
}

int qb_file::read_fully(membuf* buffer, int count) {
    if (count < 0 || count > buffer->size()) count = buffer->size();
    int done = 0;
    // A read may bring fewer bytes than asked, so this goes on until the count, the end of the
    // file or an empty read.
    while (done < count && !get_eof()) {
        const int part = read_bytes(buffer->data() + done, count - done);
        if (part <= 0) break;
        done += part;
    }
    return done;
}

void qb_file::copy_to(membuf* buffer) {
    std::uint8_t block[BLOCK_SIZE];
    for (int count = 0; (count = read_bytes(block, BLOCK_SIZE)) > 0;) buffer->append(block, count);
}

void qb_file::copy_from(qb_file* source) {
    copy_bytes(source, std::numeric_limits<int>::max());
}

int qb_file::copy_bytes(qb_file* source, int count) {
    std::uint8_t block[BLOCK_SIZE];
    int copied = 0;
    while (copied < count) {
        const int wanted = std::min(count - copied, BLOCK_SIZE);
        const int written = write_bytes(block, source->read_bytes(block, wanted));
        copied += written;
        // Short either because the source ran out or because the target took less. For 5000 bytes
        // the parts are 4096 and 904.
        if (written < wanted) break;
    }
    return copied;
}

void qb_file::write_string(const char* text) {
    write_bytes(text, static_cast<int>(std::strlen(text)) + 1);
}

int qb_file::read_string(char* buffer, int length, char delimiter) {
    if (length < 1) return -1;
    int stored = 0;
    // The delimiter is read into the buffer before it turns into the terminator, so a text of 3
    // bytes needs a length of 4.
    for (; stored < length && read_bytes(buffer + stored, 1) == 1; ++stored) {
        if (buffer[stored] == delimiter) {
            buffer[stored] = 0;
            return stored;
        }
    }
    buffer[std::min(stored, length - 1)] = 0;
    return -1;
}

int qb_file::printf(const char* format, ...) {
    char text[PRINTF_BUFFER_SIZE];
    std::va_list arguments;
    va_start(arguments, format);
    platform::vformatTo(text, sizeof text, format, arguments);
    va_end(arguments);
    // Measured up to the first zero byte, so the terminator isn't written.
    return write_bytes(text, static_cast<int>(std::strlen(text)));
}

std::unique_ptr<qb_file> get_buffered_file(qb_file* source) {
    return qb_file::over(new buffered_file(source));
}

}  // namespace qbswf
