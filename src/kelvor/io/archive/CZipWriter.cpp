/*
 * Streams a zip archive in one pass: adding a member writes its local header, name and data at
 * once, and keeps a central record in memory. Closing writes those records as the directory, then
 * the end record that locates it. One running offset links the two stages, and any refusal or
 * short write makes the final result false.
 */
#include "kelvor/io/archive/CZipWriter.h"

#include "kelvor/io/IReadFile.h"

#include <boost/crc.hpp>
#include <limits>

namespace kelvor::io {
namespace {

constexpr uint16_t FormatVersion = 10;
/// 1 January 1980, the earliest date that the format can hold.
constexpr uint16_t FixedDate = 1 << 5 | 1;
/// For both the length of a name and the number of members.
constexpr size_t MaxCount = std::numeric_limits<uint16_t>::max();

zip::SMemberInfo describe(const std::string& name, const void* data, uint32_t size) {
    boost::crc_32_type crc;
    crc.process_bytes(data, size);

    // Zeroed first, so fields not set below, such as the time, are the same on every run.
    zip::SMemberInfo member{};
    member.versionNeeded = FormatVersion;
    member.method = zip::MethodStored;
    member.modificationDate = FixedDate;
    member.data = {crc.checksum(), size, size};
    member.nameLength = static_cast<uint16_t>(name.size());
    return member;
}

}  // namespace

CZipWriter::CZipWriter(boost::intrusive_ptr<IWriteFile> file) : m_file(std::move(file)) {}

CZipWriter::~CZipWriter() {
    close();
}

int32_t CZipWriter::addNewFile(const char* name, const void* data, int32_t size) {
    if (m_closed) return 0;
    SMember member{{}, name ? name : ""};
    // Checked before anything is written, so a refused member leaves no bytes behind; member 65535
    // still fits, the next does not.
    if (size < 0 || member.name.size() > MaxCount || m_members.size() == MaxCount) {
        m_complete = false;
        return 0;
    }

    member.record.signature = zip::CentralRecordSignature;
    member.record.versionMadeBy = FormatVersion;
    member.record.member = describe(member.name, data, size);
    // Taken before the header is written: after a first member with a 5-byte name and 10 data
    // bytes, the second starts at 30 + 5 + 10 = 45.
    member.record.localHeaderOffset = m_offset;

    const zip::SLocalHeader header{zip::LocalHeaderSignature, member.record.member};
    write(&header, sizeof header);
    write(member.name.data(), member.name.size());
    // Moved only now, since the name had to be written first.
    m_members.push_back(std::move(member));
    return write(data, size);
}

int32_t CZipWriter::addNewFile(const char* name, IReadFile* file) {
    if (file && file->seek(0)) {
        const std::vector<std::byte> contents = file->readRemaining();
        // A short read is refused here, before any header goes out.
        if (std::ssize(contents) == file->getSize()) return addNewFile(name, contents.data(), file->getSize());
    }
    m_complete = false;
    return 0;
}

bool CZipWriter::close() {
    if (m_closed) return m_complete;
    // Set first, so the destructor's call after an explicit close writes no second directory.
    m_closed = true;

    const uint32_t directoryOffset = m_offset;
    for (const SMember& member : m_members) {
        write(&member.record, sizeof member.record);
        write(member.name.data(), member.name.size());
    }

    zip::SEndRecord end{};
    end.signature = zip::EndRecordSignature;
    end.entriesOnDisk = static_cast<uint16_t>(m_members.size());
    end.entries = end.entriesOnDisk;
    end.directorySize = m_offset - directoryOffset;
    end.directoryOffset = directoryOffset;
    write(&end, sizeof end);
    if (m_file) m_file->flush();
    return m_complete;
}

int32_t CZipWriter::write(const void* data, size_t size) {
    const int32_t written = m_file ? m_file->write(data, static_cast<int32_t>(size)) : 0;
    if (static_cast<size_t>(written) != size) m_complete = false;
    m_offset += static_cast<uint32_t>(size);
    return written;
}

}  // namespace kelvor::io
