#pragma once

#include "qbswf/base/memory.h"

#include <cstdint>
#include <cstdio>
#include <memory>

namespace qbswf {

class membuf;

/// A stream of bytes behind a set of callbacks. One that is closed, or failed to open, acts as an empty read-only file.
class qb_file : public swf_allocated {
public:
    enum error_code { NO_ERROR = 0, OPEN_ERROR = 1, SEEK_ERROR = 4, CLOSE_ERROR = 5 };
    enum memory_buffer_enum { memory_buffer };

    struct callbacks {
        int (*read)(void* destination, int count, void* data);
        int (*write)(const void* source, int count, void* data);
        int (*seek)(int position, void* data);
        int (*seek_to_end)(void* data);
        int (*tell)(void* data);
        bool (*get_eof)(void* data);
        int (*close)(void* data);  ///< May be null.
    };

    /// The callbacks of a `FILE*`.
    static const callbacks stdio_callbacks;

    /// Opens a path through the host's hooks; see get_error().
    qb_file(const char* path, const char* mode);
    qb_file(std::FILE* file, bool autoclose);
    /// An empty file in memory that grows as it is written.
    explicit qb_file(memory_buffer_enum);
    /// A file over the caller's bytes, which must outlive it. It cannot grow.
    qb_file(memory_buffer_enum, int size, const void* bytes);
    qb_file(void* data, const callbacks& functions) : m_data(data), m_callbacks(functions) {}
    qb_file(const qb_file&) = delete;
    qb_file& operator=(const qb_file&) = delete;
    ~qb_file() { close(); }

    /// Returns what the close callback does. Closing again does nothing.
    int close();

    /// OPEN_ERROR when opening by path failed.
    int get_error() const { return m_error; }
    void* get_data() const { return m_data; }

    /// Both return the number of bytes that went through.
    int read_bytes(void* destination, int count) { return m_callbacks.read(destination, count, m_data); }
    int write_bytes(const void* source, int count) { return m_callbacks.write(source, count, m_data); }

    /// What the two seeks return depends on the kind of file; ask get_position() for the outcome.
    int set_position(int position) { return m_callbacks.seek(position, m_data); }
    int go_to_end() { return m_callbacks.seek_to_end(m_data); }
    int get_position() const { return m_callbacks.tell(m_data); }
    bool get_eof() const { return m_callbacks.get_eof(m_data); }

    /// A number as it lies in memory, which is little-endian. Bytes past the end read as zero.
    template <class Number>
    Number read() {
        Number value{};
        read_bytes(&value, sizeof value);
        return value;
    }
    template <class Number>
    void write(std::type_identity_t<Number> value) {
        write_bytes(&value, sizeof value);
    }

    /// Fills `buffer` from its start with `count` bytes (-1: its size), or with what is left. Returns how many came.
    int read_fully(membuf* buffer, int count = -1);
    /// Appends the rest of the file.
    void copy_to(membuf* buffer);
    /// Writes the rest of `source` here.
    void copy_from(qb_file* source);
    /// Returns the number of bytes copied.
    int copy_bytes(qb_file* source, int count);

    /// With its terminator.
    void write_string(const char* text);
    /// Reads up to the delimiter and returns the length; -1, with the text so far, when the buffer or file ends first.
    int read_string(char* buffer, int length, char delimiter = '\0');
    /// At most 999 bytes.
    [[gnu::format(printf, 2, 3)]] int printf(const char* format, ...);

    /// A file over an object whose member functions do the work. The file owns it.
    template <class Backend>
    static std::unique_ptr<qb_file> over(Backend* backend) {
        return std::make_unique<qb_file>(backend, callbacks_of<Backend>);
    }

    template <class Backend>
    static constexpr callbacks callbacks_of = {
        [](void* to, int count, void* self) { return static_cast<Backend*>(self)->read(to, count); },
        [](const void* from, int count, void* self) { return static_cast<Backend*>(self)->write(from, count); },
        [](int position, void* self) { return static_cast<Backend*>(self)->seek(position); },
        [](void* self) { return static_cast<Backend*>(self)->seek_to_end(); },
        [](void* self) { return static_cast<Backend*>(self)->tell(); },
        [](void* self) { return static_cast<Backend*>(self)->get_eof(); },
        [](void* self) { return std::unique_ptr<Backend>(static_cast<Backend*>(self))->close(); },
    };

private:
    static const callbacks closed_callbacks;

    void* m_data = nullptr;
    callbacks m_callbacks = closed_callbacks;
    int m_error = NO_ERROR;
};

/// A read-only file that takes `source` in blocks of 4096 bytes. The source must outlive it and stays open.
std::unique_ptr<qb_file> get_buffered_file(qb_file* source);

}  // namespace qbswf
