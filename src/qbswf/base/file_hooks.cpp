/*
 * Opens files through the engine or through stdio and hides the choice behind one opaque handle.
 * fs_open_func picks the mode and hands out an owning pointer to a qb_file. The other functions
 * cast that pointer back and forward to it, so they need not know which mode a file is in.
 * fs_close_func must be the last call on a handle.
 */
#include "kelvor/io/IReadFile.h"
#include "qbswf/base/host_hooks.h"

#include <utility>

using qbswf::qb_file;

namespace {

/// A file of the engine. Its seeks and its closing answer -1 at the end of the file.
class packed_file : public qbswf::swf_allocated {
public:
    explicit packed_file(boost::intrusive_ptr<kelvor::io::IReadFile> file) : m_file(std::move(file)) {}

    int read(void* destination, int count) { return m_file->read(destination, count); }
    // Reports zero bytes written, since files opened through the engine are read-only.
    int write(const void*, int) { return 0; }
    int seek(int position) {
        m_file->seek(position);
        return status();
    }
    int seek_to_end() { return seek(m_file->getSize()); }
    int tell() const { return m_file->getPos(); }
    bool get_eof() const { return m_file->getPos() == m_file->getSize(); }
    int close() { return status(); }

private:
    int status() const { return get_eof() ? -1 : 0; }

    boost::intrusive_ptr<kelvor::io::IReadFile> m_file;
};

/// A handle is a file of either mode.
qb_file& file_of(void* handle) {
    return *static_cast<qb_file*>(handle);
}

}  // namespace

void* fs_open_func(const char* path, const char* mode) {
    const auto packed_data = qbswf::s_host_hooks.packed_data;
    // The switch is asked at each open, so a change affects later files only. `mode` plays no part
    // on this path.
    if (packed_data && packed_data()) {
        auto file = kelvor::io::createReadFile(path);
        return file ? qb_file::over(new packed_file(std::move(file))).release() : nullptr;
    }
    std::FILE* file = std::fopen(path, mode);
    return file ? new qb_file(file, true) : nullptr;
}

int fs_read_func(void* buffer, int count, void* handle) {
    return file_of(handle).read_bytes(buffer, count);
}

int fs_write_func(const void* source, int count, void* handle) {
    return file_of(handle).write_bytes(source, count);
}

int fs_seek_func(int position, void* handle) {
    return file_of(handle).set_position(position);
}

int fs_seek_to_end_func(void* handle) {
    return file_of(handle).go_to_end();
}

int fs_tell_func(void* handle) {
    return file_of(handle).get_position();
}

bool fs_get_eof_func(void* handle) {
    return file_of(handle).get_eof();
}

int fs_close_func(void* handle) {
    // The temporary takes back the ownership given out by fs_open_func. It deletes the qb_file
    // once close() has given its result, so the handle dangles afterwards.
    return std::unique_ptr<qb_file>(&file_of(handle))->close();
}
