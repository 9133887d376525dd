#include "qbswf/base/host_hooks.h"

using qbswf::qb_file;

namespace {

/// A handle is a file of either mode.
qb_file& file_of(void* handle) {
    return *static_cast<qb_file*>(handle);
}

}  // namespace

void* fs_open_func(const char* path, const char* mode) {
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
    return std::unique_ptr<qb_file>(&file_of(handle))->close();
}
