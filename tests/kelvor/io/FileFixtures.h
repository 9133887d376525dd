/*
 * Helpers that wrap text in an in-memory read file and turn files back into strings, so that tests
 * can compare contents directly.
 */
#pragma once

#include "kelvor/io/CMemoryWriteFile.h"
#include "kelvor/io/IReadFile.h"

#include <span>
#include <string>
#include <string_view>

namespace kelvor::io {

inline boost::intrusive_ptr<IReadFile> fileOf(std::string_view contents) {
    const auto bytes = std::as_bytes(std::span(contents));
    return createMemoryReadFile({bytes.begin(), bytes.end()}, "memory");
}

/// What is left to read, or "<null>".
inline std::string rest(const boost::intrusive_ptr<IReadFile>& file) {
    // A marker instead of an empty string keeps a failed open apart from an empty file.
    if (!file) return "<null>";
    const auto bytes = file->readRemaining();
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

inline std::string written(const CMemoryWriteFile& file) {
    return {reinterpret_cast<const char*>(file.getBuffer()), static_cast<size_t>(file.getBufferSize())};
}

inline std::wstring writtenWide(const CMemoryWriteFile& file) {
    // The buffer size is in bytes, hence the division.
    return {reinterpret_cast<const wchar_t*>(file.getBuffer()), file.getBufferSize() / sizeof(wchar_t)};
}

}  // namespace kelvor::io
