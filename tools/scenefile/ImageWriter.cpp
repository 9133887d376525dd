/*
 * Builds a relocatable file in two stages. While records are being made, each allocation is a
 * block of its own that keeps its address, and pointers between blocks are kept as pairs of
 * addresses. Once everything is in place, finish() takes the offsets from layOut(), copies the
 * blocks into one buffer and turns the pairs into stored positions through offsetOf(). The file
 * runs: header, relocation table, body records, parent name, section table, sections, streamed
 * tail. Offsets depend on the sizes so far, so one taken early goes stale when more is added.
 */
#include "tools/scenefile/ImageWriter.h"

#include "kelvor/res/FileHeader.h"

#include <algorithm>
#include <cstring>

namespace scenefile {

namespace {

constexpr std::uint32_t WordSize = 4;
constexpr std::uint32_t HeaderSize = sizeof(res::SFileHeader);
constexpr std::uint32_t TableWordOffset = offsetof(res::SFileHeader, tableOffset);
constexpr std::uint32_t RootWordOffset = offsetof(res::SFileHeader, root);

// Rounds up to whole words: 5 bytes take 8, and 8 stay 8. Chunks grow their area by such lengths,
// which keeps each chunk's offset a multiple of four.
std::uint32_t padded(std::size_t size) {
    return static_cast<std::uint32_t>((size + WordSize - 1) / WordSize * WordSize);
}

void putWord(std::vector<std::byte>& out, std::size_t at, std::uint32_t word) {
    std::memcpy(&out[at], &word, 4);
}

}  // namespace

struct ImageWriter::Layout {
    std::uint32_t relocationCount = 0;
    std::uint32_t bodyStart = 0;  ///< File offset of the first record.
    std::uint32_t parentNameOffset = 0;
    std::uint32_t bodyEnd = 0;
    std::uint32_t sectionsStart = 0;  ///< Of the section table.
    std::uint32_t sectionDataStart = 0;
    std::uint32_t tailStart = 0;
    std::uint32_t fileSize = 0;
};

// The offset counts from the start of the chunk's own area, because the body's place in the file
// shifts with the number of links, which is still growing. Moving a Chunk into m_chunks moves the
// owning pointer and not the block, so `bytes` stays valid when that vector grows.
std::byte* ImageWriter::allocateBytes(std::size_t size, Place place) {
    const std::uint32_t length = std::max<std::uint32_t>(padded(size), place == Place::Section ? WordSize : 0);
    Chunk chunk{std::make_unique<std::byte[]>(std::max<std::uint32_t>(length, 1)), length, place, 0};
    if (place == Place::Body) {
        chunk.offset = m_bodySize;
        m_bodySize += length;
    } else {
        chunk.offset = m_sectionsSize;
        m_sectionsSize += length;
        ++m_sectionCount;
    }
    std::byte* bytes = chunk.bytes.get();
    m_chunkAt.emplace(bytes, m_chunks.size());
    m_chunks.push_back(std::move(chunk));
    return bytes;
}

// Equal texts share one copy, so a second "lamp" adds a link and no bytes. The first takes 4 + 4 +
// 1 = 9 bytes, padded to 12, and the field points four bytes into the chunk, at the characters.
// The closing zero comes from the zeroed block.
void ImageWriter::setString(std::uint32_t& field, std::string_view text) {
    auto found = m_strings.find(text);
    if (found == m_strings.end()) {
        // The length goes in the word before the characters, where readers of the format look for it.
        std::byte* bytes = allocateBytes(WordSize + text.size() + 1, Place::Body);
        const auto length = static_cast<std::uint32_t>(text.size());
        std::memcpy(bytes, &length, WordSize);
        std::memcpy(bytes + WordSize, text.data(), text.size());
        found = m_strings.emplace(std::string(text), bytes + WordSize).first;
    }
    point(field, found->second);
}

void ImageWriter::setStrings(res::vector<res::String>& field, const std::vector<std::string>& texts) {
    const auto strings = createArray(field, texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) setString(strings[i], texts[i]);
}

// The record's own field is left alone; finish() writes the position into the output. It is the
// field's address that is kept, so the field must lie in a chunk and not in a local copy of a
// record.
void ImageWriter::point(std::uint32_t& field, const void* target) {
    m_links.push_back({&field, target});
}

// The null target makes finish() keep the value set here, while the link still gets the field into
// the relocation table.
void ImageWriter::pointToParent(std::uint32_t& field, std::uint32_t position) {
    field = position;
    m_links.push_back({&field, nullptr});
}

// Until finish() adds the tail's start, the field holds an offset within the tail. The result is a
// plain file offset, with neither the base nor a relocation entry.
void ImageWriter::appendToTail(std::uint32_t& offsetField, std::span<const std::byte> bytes) {
    offsetField = static_cast<std::uint32_t>(m_tail.size());
    m_tail.insert(m_tail.end(), bytes.begin(), bytes.end());
    m_tailFields.push_back(&offsetField);
}

ImageWriter::Layout ImageWriter::layOut() const {
    Layout layout;
    // Entry 0 names the table's own word, which loaders never rewrite; the root's word comes next.
    layout.relocationCount = 2 + static_cast<std::uint32_t>(m_links.size());
    layout.bodyStart = HeaderSize + WordSize * layout.relocationCount;
    const std::uint32_t nameLength =
        m_options.parentName.empty() ? 0 : static_cast<std::uint32_t>(m_options.parentName.size() + 1);
    // The length word is there even without a parent name. A name of 8 characters takes 9 with its
    // zero, padded to 12, so the body then ends 16 bytes further on.
    layout.parentNameOffset = layout.bodyStart + m_bodySize;
    layout.bodyEnd = layout.parentNameOffset + WordSize + padded(nameLength);
    layout.sectionsStart = layout.bodyEnd;
    const std::uint32_t tableSize = m_sectionCount ? m_sectionCount * sizeof(res::SSectionEntry) : 0;
    layout.sectionDataStart = layout.sectionsStart + tableSize;
    layout.tailStart = layout.sectionDataStart + m_sectionsSize;
    layout.fileSize = layout.tailStart + static_cast<std::uint32_t>(m_tail.size());
    return layout;
}

// Looks up the last chunk that begins at or before the address, then checks that the address falls
// inside it. UINT32_MAX means that the address has no position.
std::uint32_t ImageWriter::offsetOf(const void* address, const Layout& layout) const {
    const auto* bytes = static_cast<const std::byte*>(address);
    auto after = m_chunkAt.upper_bound(address);
    if (after == m_chunkAt.begin()) return UINT32_MAX;
    const Chunk& chunk = m_chunks[std::prev(after)->second];
    const std::size_t delta = static_cast<std::size_t>(bytes - chunk.bytes.get());
    // An address just past a chunk's end names nothing.
    if (delta >= std::max<std::uint32_t>(chunk.size, 1)) return UINT32_MAX;
    if (chunk.place == Place::Body) return layout.bodyStart + chunk.offset + static_cast<std::uint32_t>(delta);
    return delta == 0 ? layout.sectionDataStart + chunk.offset : UINT32_MAX;
}

std::uint32_t ImageWriter::positionOf(const void* target) const {
    return m_options.base + offsetOf(target, layOut());
}

std::vector<std::byte> ImageWriter::finish() const {
    const Layout layout = layOut();
    if (!m_root) return {};
    std::vector<std::byte> out(layout.fileSize);

    res::SFileHeader header;
    header.fileSize = layout.fileSize;
    header.relocationCount = layout.relocationCount;
    header.base = m_options.base;
    header.tableOffset = HeaderSize;
    header.root.handle = m_options.base + offsetOf(m_root, layout);
    header.parentNameOffset = layout.parentNameOffset;
    header.removableSize = static_cast<std::int32_t>(layout.tailStart - layout.bodyEnd);
    header.sectionCount = static_cast<std::int32_t>(m_sectionCount);
    header.separateSections = m_options.separateSections ? 1 : 0;
    header.tailSize = static_cast<std::uint32_t>(m_tail.size());
    std::memcpy(out.data(), &header, HeaderSize);

    for (const Chunk& chunk : m_chunks) {
        const std::uint32_t at =
            chunk.place == Place::Body ? layout.bodyStart + chunk.offset : layout.sectionDataStart + chunk.offset;
        std::memcpy(&out[at], chunk.bytes.get(), chunk.size);
    }
    if (!m_options.parentName.empty()) {
        putWord(out, layout.parentNameOffset, static_cast<std::uint32_t>(m_options.parentName.size() + 1));
        std::memcpy(&out[layout.parentNameOffset + WordSize], m_options.parentName.data(), m_options.parentName.size());
    }

    // The table has room for two entries and one for each link, which is what relocationCount
    // promised; every further call of list() needs a word reserved in layOut().
    std::uint32_t entry = 0;
    const auto list = [&](std::uint32_t fileOffset) {
        putWord(out, HeaderSize + WordSize * entry++, m_options.base + fileOffset);
    };
    list(TableWordOffset);
    list(RootWordOffset);
    // This has to follow the copying of the chunks, which would otherwise overwrite the positions
    // with the unset fields.
    for (const Link& link : m_links) {
        const std::uint32_t field = offsetOf(link.field, layout);
        // Pointer fields live in the body: the first words of a section could not be listed.
        if (field == UINT32_MAX || field >= layout.bodyEnd) return {};
        std::uint32_t value = *link.field;
        if (link.target) {
            const std::uint32_t target = offsetOf(link.target, layout);
            if (target == UINT32_MAX) return {};
            value = m_options.base + target;
        }
        putWord(out, field, value);
        list(field);
    }

    std::uint32_t sectionEntry = layout.sectionsStart;
    for (const Chunk& chunk : m_chunks) {
        if (chunk.place != Place::Section) continue;
        putWord(out, sectionEntry, chunk.size);
        putWord(out, sectionEntry + WordSize, layout.sectionDataStart + chunk.offset);
        sectionEntry += sizeof(res::SSectionEntry);
    }

    if (!m_tail.empty()) std::memcpy(&out[layout.tailStart], m_tail.data(), m_tail.size());
    for (const std::uint32_t* field : m_tailFields) {
        const std::uint32_t at = offsetOf(field, layout);
        if (at == UINT32_MAX) return {};
        putWord(out, at, layout.tailStart + *field);
    }
    return out;
}

}  // namespace scenefile
