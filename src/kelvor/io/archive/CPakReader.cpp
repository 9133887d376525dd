#include "kelvor/io/archive/CPakReader.h"

#include "kelvor/os/Printer.h"

#include <bit>
#include <string>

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

/// A file that is not a PAK archive says nothing; one that claims to be and is not whole is named in the log.
std::vector<SPakRecord> readDirectory(IReadFile& file) {
    SPakHeader header;
    if (!file.seek(0) || !file.readExactly(&header, sizeof header)) return {};
    if (header.identifier[0] != 'P' || header.identifier[1] != 'A') return {};

    constexpr int32_t RecordSize = sizeof(SPakRecord);
    const int32_t count = header.directoryLength / RecordSize;
    std::vector<SPakRecord> records(liesInside(file, header.directoryOffset, count * RecordSize) ? count : 0);
    if (records.size() != static_cast<size_t>(count) || !file.seek(header.directoryOffset) ||
        !file.readExactly(records.data(), count * RecordSize)) {
        os::Printer::log("PAK archive's directory lies outside the file", file.getFileName(), ELL_ERROR);
        return {};
    }
    return records;
}

MemberTable<SPakFileEntry> readMembers(IReadFile* file, SNameRules rules) {
    std::vector<SPakFileEntry> entries;
    if (file) {
        std::string outside;
        for (const SPakRecord& record : readDirectory(*file)) {
            entries.push_back({rules.split({record.name, sizeof record.name}), record.offset, record.length});
            if (outside.empty() && !liesInside(*file, record.offset, record.length))
                outside = std::string(file->getFileName()) + "/" + entries.back().fullName;
        }
        // The members that lie outside are refused as they are opened; the archive says so once, here.
        if (!outside.empty())
            os::Printer::log("PAK archive has members that lie outside the file", outside.c_str(), ELL_ERROR);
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
