/*
 * Loads files whose pointers are stored as positions and turns the words that their relocation
 * table names into handles. A streamed load checks the header, finds the parent, reads the body
 * without the table, then the sections, and ends in relocate; an image in memory is copied and
 * walked by relocateResident. Both walks claim a word's bit before keep overwrites it, and
 * isRelocatedField reads those bits later. Files point into each other through slots chosen by a
 * position's top bit, so a parent must hold its slot before a child is relocated. Loading steps
 * return true on failure.
 */
#include "kelvor/res/File.h"

#include "kelvor/memory/Memory.h"

#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#endif

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

namespace kelvor::res {

namespace {

constexpr std::uint32_t WordSize = 4;
constexpr std::uint32_t SectionEntrySize = sizeof(SSectionEntry);

std::uint32_t s_lastSerial = 0;

std::uint32_t slotOf(std::uint32_t value) {
    return value >> 31;
}

std::uint32_t readWord(const std::byte* at) {
    std::uint32_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

constexpr std::size_t MarksPerElement = 64;

bool isMarked(const std::vector<std::uint64_t>& marks, std::size_t index) {
    return index / MarksPerElement < marks.size() && (marks[index / MarksPerElement] >> (index % MarksPerElement) & 1);
}

bool isAligned(const void* address) {
    return reinterpret_cast<std::uintptr_t>(address) % WordSize == 0;
}

std::byte* allocate(std::size_t bytes) {
    // A zero-sized section still gets an address of its own, so that a pointer to its start is not null.
    return static_cast<std::byte*>(KelvorAlloc(std::max<std::size_t>(bytes, WordSize), memory::EMH_RESOURCE_FILE));
}

/// The block of the last large file given back, kept for the next file's body. The C heap maps a block of many
/// megabytes afresh at each request and unmaps it when it is freed, so that every load of a large file would fault in
/// and clear each of its pages again, which took longer than reading them. One block at most is kept, and only one
/// that the next body fills at least half of.
class SpareBlock {
public:
    static constexpr std::size_t KeptFrom = std::size_t{1} << 20;

    std::byte* take(std::size_t bytes) {
        if (bytes >= KeptFrom) {
            const std::lock_guard hold(m_lock);
            // A kept block of 8 MB serves a body of 4 to 8 MB; for a smaller or larger one it
            // stays where it is and the body gets fresh memory.
            if (m_block && m_size >= bytes && m_size / 2 <= bytes) {
                // Under the address sanitizer, what lies past the body stays out of bounds, as a block of its size
                // would; the block is given back as one of that size.
                ASAN_POISON_MEMORY_REGION(m_block + bytes, m_size - bytes);
                m_size = 0;
                return std::exchange(m_block, nullptr);
            }
        }
        return allocate(bytes);
    }

    /// Gives back a block that `take` returned for `bytes`.
    void give(std::byte* block, std::size_t bytes) {
        // The swap leaves the block kept so far in `block`, so that one is freed below, after the
        // lock is dropped. A small block skips the swap and is freed itself.
        if (block && bytes >= KeptFrom) {
            const std::lock_guard hold(m_lock);
            std::swap(block, m_block);
            m_size = bytes;
        }
        KelvorFree(block);
    }

private:
    std::mutex m_lock;
    std::byte* m_block = nullptr;
    std::size_t m_size = 0;
};

constinit SpareBlock s_spare;

}  // namespace

const File* File::ExternalFilePtr[SlotCount] = {};
std::uint32_t File::ExternalFileOffsetTableSize[SlotCount] = {};

File::File() : m_serial(++s_lastSerial) {}

// Releases the handles before the memory they lead to, and empties a slot only where this file
// still holds it, since a later file may have replaced it there.
File::~File() {
    HandleTable::release(m_handles.data(), m_handles.size());
    for (std::uint32_t slot = 0; slot < SlotCount; ++slot) {
        if (ExternalFilePtr[slot] == this) {
            ExternalFilePtr[slot] = nullptr;
            ExternalFileOffsetTableSize[slot] = 0;
        }
    }
    freeMemory();
}

// In shared mode the sections are parts of one block that begins at the first section, so only
// that address is freed; separate sections each have a block of their own. m_separateSections
// therefore must not change while blocks are held.
void File::freeSections() {
    for (const Section& section : m_sectionBlocks) {
        if (m_separateSections) KelvorFree(section.address);
    }
    if (!m_separateSections && !m_sectionBlocks.empty()) KelvorFree(m_sectionBlocks.front().address);
    m_sectionBlocks.clear();
}

void File::freeMemory() {
    freeSections();
    s_spare.give(m_data, m_blockSize);
    m_data = nullptr;
}

bool File::fail(const char* reason) {
    m_error = reason;
    m_loaded = false;
    return true;
}

// The root word is a file position until relocation has replaced it by a handle, so it is resolved
// only in a loaded file.
void* File::getRoot() const {
    return m_loaded ? HandleTable::resolve(getHeader().root.handle) : nullptr;
}

bool File::contains(const void* address, std::size_t size) const {
    const auto* bytes = static_cast<const std::byte*>(address);
    const auto inside = [&](const std::byte* start, std::size_t length) {
        // Subtracts instead of adding, so a large size cannot wrap: in 100 bytes, a word of 4 may
        // start at 96 at the latest.
        return bytes >= start && size <= length && bytes - start <= static_cast<std::ptrdiff_t>(length - size);
    };
    if (m_data && inside(m_data, m_blockSize)) return true;
    return std::any_of(m_sectionBlocks.begin(), m_sectionBlocks.end(),
                       [&](const Section& section) { return inside(section.address, section.size); });
}

bool File::isInSection(const void* address) const {
    const auto* at = static_cast<const std::byte*>(address);
    // Inside the file's own block, which no section shares (even the end that a section's range takes in).
    if (m_data && at > m_data && at < m_data + m_blockSize) return false;
    const auto inOwn = [at](const File& file) {
        return std::any_of(file.m_sectionBlocks.begin(), file.m_sectionBlocks.end(), [at](const Section& section) {
            // The end counts as inside because mapValue accepts a value that points there.
            return at >= section.address && at <= section.address + section.size;
        });
    };
    return inOwn(*this) ||
           std::any_of(m_dependencies.begin(), m_dependencies.end(), [&](const File* file) { return inOwn(*file); });
}

// Replaces whichever file held the slot. The table size goes along because mapOtherSlot has to
// take it off positions in this file.
void File::registerSlot() const {
    if (!m_data) return;
    ExternalFilePtr[slotOf(m_base)] = this;
    ExternalFileOffsetTableSize[slotOf(m_base)] = m_tableSize;
}

// Streamed load

bool File::Init(FileReader* reader, const ParentLoader& loadParent) {
    if (!reader) return fail("no stream");
    SFileHeader header;
    std::vector<std::uint32_t> table;
    // The order matters: the header gives the sizes that the rest relies on, and the parent must
    // be in its slot before relocation looks there. The chain stops at the first failure, whose
    // reason fail has kept.
    if (readHeader(reader, header) || this->loadParent(reader, header, loadParent) || readBody(reader, header, table) ||
        readSections(reader, header)) {
        return true;
    }
    // The table is a local that the block does not contain. Init() picks the streamed walk by this
    // pointer, which is cleared before the table goes out of scope.
    m_heldApartTable = &table;
    m_loaded = Init() == 0;
    m_heldApartTable = nullptr;
    return !m_loaded;
}

bool File::readHeader(FileReader* reader, SFileHeader& header) {
    const long streamSize = reader->getSize();
    if (!reader->seek(0, false) || reader->read(&header, SizeOfHeader) != SizeOfHeader)
        return fail("shorter than a header");
    if (header.magic != SFileHeader::Magic) return fail("not a relocatable file");
    if (header.headerSize != SizeOfHeader) return fail("unknown header size");
    if (static_cast<long>(header.fileSize) != streamSize) return fail("the stored size is not the file's");
    if (header.removableSize < 0 || header.sectionCount < 0) return fail("negative section sizes");

    // Summed in 64 bits: 2^30 entries need 2^32 bytes, which would wrap to 0 in 32 bits and pass
    // the check.
    const std::uint64_t tableEnd = SizeOfHeader + std::uint64_t{WordSize} * header.relocationCount;
    const std::uint64_t after = std::uint64_t{static_cast<std::uint32_t>(header.removableSize)} + header.tailSize;
    if (tableEnd + after > header.fileSize) return fail("the sizes exceed the file");
    if (header.removableSize > 0 && std::uint64_t{SectionEntrySize} * static_cast<std::uint32_t>(header.sectionCount) >
                                        static_cast<std::uint32_t>(header.removableSize)) {
        return fail("the section table exceeds the removable size");
    }

    m_fileSize = header.fileSize;
    m_removableSize = header.removableSize;
    m_sectionCount = header.sectionCount;
    m_tailSize = header.tailSize;
    // Order in the file: header, relocation table, body, removable part, tail. With 1000 bytes,
    // 200 of them removable and a tail of 50, the body ends at 750.
    m_bodyEnd = static_cast<std::uint32_t>(header.fileSize - after);
    m_tableSize = static_cast<std::uint32_t>(tableEnd);
    m_base = header.base;
    m_separateSections = header.separateSections != 0;
    // wordIndex numbers the sections' words after those of the body, so a body that ended inside a
    // word would share that word's index with the first section.
    if (m_bodyEnd % WordSize != 0) return fail("the body does not end on a word");
    return false;
}

bool File::loadParent(FileReader* reader, const SFileHeader& header, const ParentLoader& load) {
    // Only a file with base 0 can name a parent; others return here without an error.
    if (header.base != 0) return false;
    std::uint32_t length = 0;
    if (std::uint64_t{header.parentNameOffset} + WordSize > m_fileSize ||
        !reader->seek(header.parentNameOffset, false) || reader->read(&length, WordSize) != WordSize) {
        return fail("the parent's name lies outside the file");
    }
    // The length counts the closing zero: "abc" is stored with length 4, and 1 means an empty
    // name, thus no parent.
    if (length <= 1) return false;
    if (length > SFileHeader::MaxParentNameLength) return fail("the parent's name is too long");
    char name[SFileHeader::MaxParentNameLength] = {};
    if (reader->read(name, length) != length || name[length - 1] != '\0' || std::strlen(name) != length - 1) {
        return fail("the parent's name is not a text of its length");
    }
    const File* parent = load ? load(name) : nullptr;
    if (!parent || !parent->isLoaded()) return fail("the parent did not load");
    // The parent may have been handed out before another file took its slot.
    parent->registerSlot();
    return false;
}

bool File::readBody(FileReader* reader, const SFileHeader& header, std::vector<std::uint32_t>& table) {
    table.resize(header.relocationCount);
    const std::uint32_t tableBytes = m_tableSize - SizeOfHeader;
    if (!reader->seek(SizeOfHeader, false) || reader->read(table.data(), tableBytes) != tableBytes) {
        return fail("the relocation table is cut short");
    }
    // The table is left out of the block, so what follows it moves down by its size: with 25
    // entries, or 100 bytes, file offset 500 lies at byte 400 of the block.
    m_blockSize = m_bodyEnd - tableBytes;
    m_data = s_spare.take(m_blockSize);
    if (!m_data) return fail("out of memory");
    std::memcpy(m_data, &header, SizeOfHeader);
    const std::uint32_t bodyBytes = m_blockSize - SizeOfHeader;
    if (reader->read(m_data + SizeOfHeader, bodyBytes) != bodyBytes) return fail("the body is cut short");
    return false;
}

bool File::readSections(FileReader* reader, const SFileHeader&) {
    if (m_removableSize <= 0 || m_sectionCount == 0) return false;
    std::vector<SSectionEntry> entries(m_sectionCount);
    const std::uint32_t tableBytes = SectionEntrySize * m_sectionCount;
    if (!reader->seek(m_bodyEnd, false) || reader->read(entries.data(), tableBytes) != tableBytes) {
        return fail("the section table is cut short");
    }
    // Sections follow each other in table order, from the end of the section table to the end of the removable part.
    const std::uint64_t dataStart = std::uint64_t{m_bodyEnd} + tableBytes;
    const std::uint64_t dataEnd = std::uint64_t{m_bodyEnd} + static_cast<std::uint32_t>(m_removableSize);
    std::uint64_t next = dataStart;
    for (const SSectionEntry& entry : entries) {
        if (entry.offset < next || std::uint64_t{entry.offset} + entry.size > dataEnd || entry.offset % WordSize != 0) {
            return fail("a section lies outside its place");
        }
        next = std::uint64_t{entry.offset} + entry.size;
    }
    // The shared read below depends on this: the stream already stands at dataStart, and the first
    // section has to be the start of the block for freeSections.
    if (entries.front().offset != dataStart) return fail("the first section does not follow the section table");

    if (m_separateSections) {
        for (const SSectionEntry& entry : entries) {
            std::byte* block = allocate(entry.size);
            if (!block) return fail("out of memory");
            // Noted before the read, so that a failed read leaves the block to freeSections.
            m_sectionBlocks.push_back({entry.size, entry.offset, block});
            if (!reader->seek(entry.offset, false) || reader->read(block, entry.size) != entry.size) {
                return fail("a section is cut short");
            }
        }
        return false;
    }
    const auto shared = static_cast<std::uint32_t>(dataEnd - dataStart);
    std::byte* block = allocate(shared);
    if (!block) return fail("out of memory");
    for (const SSectionEntry& entry : entries) {
        m_sectionBlocks.push_back({entry.size, entry.offset, block + (entry.offset - entries.front().offset)});
    }
    if (reader->read(block, shared) != shared) return fail("the sections are cut short");
    return false;
}

// Relocation

int File::Init() {
    const bool failed = m_heldApartTable ? relocate(*m_heldApartTable) : relocateResident(m_blockSize);
    returnSpareHandles();
    return failed ? -1 : 0;
}

// Numbers the words of the body first, then those of each section, rounded up. A block of 400
// bytes has words 0 to 99; a first section of 10 bytes takes 100 to 102, and the next starts at
// 103. An address in none of them gives NoWord.
std::size_t File::wordIndex(const std::byte* field) const {
    if (field >= m_data && field < m_data + m_blockSize) return static_cast<std::size_t>(field - m_data) / WordSize;
    std::size_t index = m_blockSize / WordSize;
    for (const Section& section : m_sectionBlocks) {
        if (field >= section.address && field < section.address + section.size) {
            return index + static_cast<std::size_t>(field - section.address) / WordSize;
        }
        index += (section.size + WordSize - 1) / WordSize;
    }
    return NoWord;
}

bool File::claimWord(const std::byte* field) {
    // Each word is rewritten once: a second entry for it would read a handle as a position.
    const std::size_t index = field >= m_data && field < m_data + m_blockSize
                                  ? static_cast<std::size_t>(field - m_data) / WordSize
                                  : wordIndex(field);
    if (index == NoWord) return false;
    if (index / MarksPerElement >= m_claimedWords.size()) m_claimedWords.resize(index / MarksPerElement + 1);
    std::uint64_t& marks = m_claimedWords[index / MarksPerElement];
    const std::uint64_t mark = std::uint64_t{1} << (index % MarksPerElement);
    if (marks & mark) return false;
    marks |= mark;
    return true;
}

bool File::isRelocatedField(const void* field) const {
    const auto* at = static_cast<const std::byte*>(field);
    if (!isAligned(at)) return false;
    std::size_t index;
    // Compares with the size less a word, so that the whole word must fit; testing m_blockSize
    // first keeps that subtraction from wrapping.
    if (m_data && at >= m_data && m_blockSize >= WordSize &&
        static_cast<std::size_t>(at - m_data) <= std::size_t{m_blockSize} - WordSize) {
        // Most fields lie in the body: no need to look through the sections.
        index = static_cast<std::size_t>(at - m_data) / WordSize;
    } else {
        if (!contains(at, WordSize)) return false;
        index = wordIndex(at);
    }
    return isMarked(m_claimedWords, index);
}

void File::takeHandlesAhead() {
    // Some at a time, as many as the entries left may need: a damaged table holds on to few for nothing.
    constexpr std::size_t Ahead = 1024;
    // For 2500 entries the batches are 1024, 1024 and 452. The lower bound of 1 makes sure that
    // keep has a handle to use after the call.
    const std::size_t count = std::clamp<std::size_t>(m_handlesWanted - m_handles.size(), 1, Ahead);
    m_handles.resize(m_handles.size() + count);
    HandleTable::acquire(count, m_handles.data() + m_handlesUsed);
}

// Records where the target lies, how far it reaches and which file owns the handle, then puts the
// handle where the position was. The owner is this file even when the target lies in another.
void File::keep(std::uint32_t* field, const Target& target) {
    if (m_handlesUsed == m_handles.size()) takeHandlesAhead();
    const Handle handle = m_handles[m_handlesUsed++];
    HandleTable::assign(handle, {.address = target.address, .reach = target.reach, .owner = m_serial});
    std::memcpy(field, &handle, sizeof handle);
}

void File::returnSpareHandles() {
    HandleTable::release(m_handles.data() + m_handlesUsed, m_handles.size() - m_handlesUsed);
    m_handles.resize(m_handlesUsed);
}

// Maps a position into the file that holds its slot. That file's header stays in place, its table
// cannot be addressed, and its body moves down by the table's size. Its sections are out of reach,
// as a position past the body gives an empty target.
File::Target File::mapOtherSlot(std::uint32_t value) const {
    const File* file = ExternalFilePtr[slotOf(value)];
    if (!file || !file->m_data) return {};
    const std::uint32_t tableSize = ExternalFileOffsetTableSize[slotOf(value)];
    const std::uint32_t position = value & ~SFileHeader::ParentBase;
    if (position < SizeOfHeader) return {file->m_data + position, file->m_blockSize - position, file};
    if (position < tableSize || position > file->m_bodyEnd) return {};
    return {file->m_data + (position - (tableSize - SizeOfHeader)), file->m_bodyEnd - position, file};
}

// Finds where a position from the table lies in memory. section is set only for a word in one of
// the sections, and mapValue needs it, since such a word may point to places in its section that
// other words cannot name.
File::Target File::locateField(std::uint32_t position, int& section, bool& skip) const {
    section = -1;
    skip = false;
    // Unsigned subtraction sends positions of the other slot past the end of a file smaller than 2
    // GB: with base 0, 0x80000040 stays huge, and with base 0x80000000, 0x40 wraps to 0x80000040.
    const std::uint32_t offset = position - m_base;
    if (offset > m_fileSize) return mapOtherSlot(position);
    if (offset < m_tableSize) {
        if (offset + WordSize > SizeOfHeader) return {};
        return {m_data + offset, SizeOfHeader - offset, this};
    }
    if (offset + std::uint64_t{WordSize} <= m_bodyEnd) {
        return {m_data + (offset - (m_tableSize - SizeOfHeader)), m_bodyEnd - offset, this};
    }
    // Words of the section table are not relocated.
    if ((offset - m_bodyEnd - WordSize) / SectionEntrySize <= static_cast<std::uint32_t>(m_sectionCount)) {
        skip = true;
        return {};
    }
    if (m_sectionBlocks.empty()) return {};
    // The last section has no successor to bound it, so it is the default. The check after the
    // loop then refuses words in a gap or beyond the section's end.
    int found = static_cast<int>(m_sectionBlocks.size()) - 1;
    for (std::size_t j = 0; j + 1 < m_sectionBlocks.size(); ++j) {
        if (m_sectionBlocks[j].offset <= offset && offset < m_sectionBlocks[j + 1].offset) {
            found = static_cast<int>(j);
            break;
        }
    }
    const Section& in = m_sectionBlocks[found];
    if (offset < in.offset || std::uint64_t{offset} + WordSize > std::uint64_t{in.offset} + in.size) return {};
    section = found;
    return {in.address + (offset - in.offset), in.size - (offset - in.offset), this};
}

// Resolves the value stored in a word, with wider bounds than locateField has for the word itself:
// it may name the very end of the body or of the word's own section, which gives a reach of 0.
// With the body ending at 750, the value 750 is accepted.
File::Target File::mapValue(std::uint32_t value, int fieldSection) const {
    const std::uint32_t offset = value - m_base;
    if (fieldSection >= 0 && offset > m_bodyEnd && offset <= m_fileSize) {
        // From a section into the same section.
        const Section& in = m_sectionBlocks[fieldSection];
        if (offset < in.offset || offset - in.offset > in.size) return {};
        return {in.address + (offset - in.offset), in.size - (offset - in.offset), this};
    }
    if (offset > m_fileSize) return mapOtherSlot(value);
    if (offset < m_tableSize) {
        if (offset >= SizeOfHeader) return {};
        return {m_data + offset, m_blockSize - offset, this};
    }
    if (offset <= m_bodyEnd) return {m_data + (offset - (m_tableSize - SizeOfHeader)), m_bodyEnd - offset, this};
    // Past the body only the starts of sections can be named.
    for (const Section& section : m_sectionBlocks) {
        if (section.offset == offset) return {section.address, section.size, this};
    }
    return {};
}

void File::prepareClaims(std::size_t entryCount) {
    // Sized once for every word that an entry may name, rather than grown entry by entry.
    std::size_t words = m_blockSize / WordSize;
    for (const Section& section : m_sectionBlocks) words += (section.size + WordSize - 1) / WordSize;
    const std::size_t elements = (words + MarksPerElement - 1) / MarksPerElement;
    if (m_claimedWords.size() < elements) m_claimedWords.resize(elements);
    m_handles.reserve(m_handles.size() + entryCount);
    m_handlesWanted = m_handles.size() + entryCount;
}

bool File::relocate(const std::vector<std::uint32_t>& table) {
    // Comes before the walk, so that a value in this file's slot but past its end is looked up in
    // this file, not in the slot's previous holder.
    registerSlot();
    prepareClaims(table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        int section;
        bool skip;
        const Target field = locateField(table[i], section, skip);
        if (skip) continue;
        // A position at the very end of a block names no word: the word would lie past it.
        if (!field.address || field.reach < WordSize || !isAligned(field.address)) {
            return fail("a relocation entry names no word of a file");
        }
        if (field.file != this) {
            // That file has relocated its own fields.
            continue;
        }
        // The first entry names the table's own place, which a streamed load does not keep.
        if (i == 0) continue;
        if (!claimWord(field.address)) return fail("a word is listed twice");
        const Target target = mapValue(readWord(field.address), section);
        // A failure here leaves earlier words already rewritten. The file then stays unloaded, and
        // the destructor releases their handles.
        if (!target.address) return fail("a pointer leads outside the files");
        if (target.file != this &&
            std::find(m_dependencies.begin(), m_dependencies.end(), target.file) == m_dependencies.end()) {
            // isInSection also searches these files, through bare pointers, so they have to stay
            // alive while this one is in use.
            m_dependencies.push_back(target.file);
        }
        keep(reinterpret_cast<std::uint32_t*>(field.address), target);
    }
    auto& header = *reinterpret_cast<SFileHeader*>(m_data);
    header.flags |= SFileHeader::RelocatedFlag;
    return false;
}

// Resident images

bool File::Init(const void* image, std::size_t size) {
    if (!image) return fail("no image");
    if (size < SizeOfHeader || size > UINT32_MAX) return fail("shorter than a header");
    m_blockSize = static_cast<std::uint32_t>(size);
    m_data = s_spare.take(size);
    if (!m_data) return fail("out of memory");
    std::memcpy(m_data, image, size);
    m_loaded = Init() == 0;
    return !m_loaded;
}

bool File::relocateResident(std::size_t size) {
    const SFileHeader& header = getHeader();
    if (header.magic != SFileHeader::Magic) return fail("not a relocatable file");
    if (header.headerSize != SizeOfHeader) return fail("unknown header size");
    const std::uint64_t tableEnd = std::uint64_t{header.tableOffset} + std::uint64_t{WordSize} * header.relocationCount;
    if (header.tableOffset < SizeOfHeader || tableEnd > size || header.tableOffset % WordSize != 0) {
        return fail("the relocation table lies outside the image");
    }
    m_fileSize = m_bodyEnd = static_cast<std::uint32_t>(size);
    // An image keeps its table inside the block, so nothing is shifted: with this value
    // mapOtherSlot takes 0 off a position.
    m_tableSize = SizeOfHeader;
    m_base = header.base;

    // The table is read from a copy: relocation may not change it under the walk.
    std::vector<std::uint32_t> table(header.relocationCount);
    prepareClaims(table.size());
    if (!table.empty()) std::memcpy(table.data(), m_data + header.tableOffset, table.size() * WordSize);
    // Entries here are offsets from the image's start, with no base, slots or sections involved.
    // Entry 0 is passed over.
    for (std::size_t i = 1; i < table.size(); ++i) {
        const std::uint32_t offset = table[i];
        // A word may not overlap the table: with the table from 200 to 240, offsets 196 and 240
        // pass and 200 to 236 do not.
        if (std::uint64_t{offset} + WordSize > size || offset % WordSize != 0 ||
            (offset + std::uint64_t{WordSize} > header.tableOffset && offset < tableEnd)) {
            return fail("a relocation entry names no word of the image");
        }
        std::byte* field = m_data + offset;
        if (!claimWord(field)) return fail("a word is listed twice");
        const std::uint32_t value = readWord(field);
        if (value > size) return fail("a pointer leads outside the image");
        keep(reinterpret_cast<std::uint32_t*>(field), {m_data + value, static_cast<std::uint32_t>(size - value), this});
    }
    reinterpret_cast<SFileHeader*>(m_data)->flags |= SFileHeader::RelocatedFlag;
    return false;
}

// Drops the sections and keeps the body. Handles into them are invalidated first, while the
// section ranges are still known; they stay in m_handles, so the destructor releases them later.
void File::releaseSections() {
    if (m_sectionBlocks.empty()) return;
    for (const Handle handle : m_handles) {
        const HandleTable::Entry entry = HandleTable::inspect(handle);
        for (const Section& section : m_sectionBlocks) {
            const auto* address = static_cast<const std::byte*>(entry.address);
            if (address >= section.address && address <= section.address + section.size) {
                HandleTable::invalidate(handle);
            }
        }
    }
    // The words of the sections go with them.
    const std::size_t bodyWords = m_blockSize / WordSize;
    if (m_claimedWords.size() * MarksPerElement > bodyWords) {
        m_claimedWords.resize((bodyWords + MarksPerElement - 1) / MarksPerElement);
        // With 100 body words, two elements remain and the second keeps its lower 36 bits. A full
        // last element is left alone, since a shift by 0 would give the mask 0 and wipe it.
        if (bodyWords % MarksPerElement != 0) {
            m_claimedWords.back() &= (std::uint64_t{1} << (bodyWords % MarksPerElement)) - 1;
        }
    }
    freeSections();
}

}  // namespace kelvor::res
