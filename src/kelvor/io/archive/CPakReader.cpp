#include "kelvor/io/archive/CPakReader.h"

#include <bit>

namespace kelvor::io {
namespace {

struct SPakHeader {
    char identifier[4];
    int32_t directoryOffset;
    int32_t directoryLength;
};

struct SPakRecord {
    char name[56];  ///< Has no terminator when it is full.
    int32_t offset;
    int32_t length;
};

static_assert(sizeof(SPakHeader) == 12 && sizeof(SPakRecord) == 64 && std::endian::native == std::endian::little);

bool liesInside(const IReadFile& file, int32_t offset, int32_t length) {
    return offset >= 0 && length >= 0 && length <= file.getSize() - offset;
}

std::vector<SPakRecord> readDirectory(IReadFile& file) {
    SPakHeader header;
    if (!file.seek(0) || !file.readExactly(&header, sizeof header)) return {};
    if (header.identifier[0] != 'P' || header.identifier[1] != 'A') return {};

    constexpr int32_t RecordSize = sizeof(SPakRecord);
    const int32_t count = header.directoryLength / RecordSize;
    if (!liesInside(file, header.directoryOffset, count * RecordSize)) return {};

    std::vector<SPakRecord> records(count);
    if (!file.seek(header.directoryOffset) || !file.readExactly(records.data(), count * RecordSize)) return {};
    return records;
}

MemberTable<SPakFileEntry> readMembers(IReadFile* file, SNameRules rules) {
    std::vector<SPakFileEntry> entries;
    if (file) {
        for (const SPakRecord& record : readDirectory(*file)) {
            entries.push_back({rules.split({record.name, sizeof record.name}), record.offset, record.length});
        }
    }
    return {std::move(entries), rules};
}

}  // namespace

CPakReader::CPakReader(boost::intrusive_ptr<IReadFile> file, bool ignoreCase, bool ignorePaths)
    : m_file(std::move(file)), m_members(readMembers(m_file.get(), {ignoreCase, ignorePaths})) {}

boost::intrusive_ptr<IReadFile> CPakReader::openFile(int32_t index) {
    const SPakFileEntry* entry = m_members.at(index);
    const std::scoped_lock lock(m_opening);
    if (!entry || !liesInside(*m_file, entry->offset, entry->length) || !m_file->seek(entry->offset)) return nullptr;
    return createLimitReadFile(entry->simpleName.c_str(), m_file.get(), entry->length);
}

}  // namespace kelvor::io
