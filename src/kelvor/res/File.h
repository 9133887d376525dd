#pragma once

#include "kelvor/res/FileHeader.h"
#include "kelvor/res/HandleTable.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace kelvor::res {

/// Where a streamed load reads from. Not counted: the caller keeps it alive for the load.
class FileReader {
public:
    virtual ~FileReader() = default;
    virtual long tell() = 0;
    /// The bytes read, fewer at the end of the stream.
    virtual unsigned int read(void* buffer, unsigned int bytes) = 0;
    virtual bool seek(long position, bool relative) = 0;
    virtual long getSize() = 0;
};

/// One loaded relocatable file: the header and body in one block, the removable sections in one block or in one block
/// each. Every pointer field that the relocation table lists holds a handle (HandleTable) once the load is done; the
/// file owns those handles and returns them when it dies.
///
/// A load checks the header against the stream, every table entry and every stored value, and fails on the first
/// fault with the reason in `getError()`; nothing is logged here. The typed checks of the records are the caller's.
class File {
public:
    /// Loads the parent that a file names, before its own relocation. Null when it cannot be had; the load then fails.
    using ParentLoader = std::function<const File*(const char* name)>;

    File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    /// Streamed load of a whole file. True on failure, false on success.
    [[nodiscard]] bool Init(FileReader* reader, const ParentLoader& loadParent = {});
    /// Relocates an image whose relocation table lies inside it (its offset at header word 24), and whose stored
    /// positions are plain offsets into it. The image is copied, since its fields come to hold this load's handles.
    /// True on failure, false on success; a null image fails.
    [[nodiscard]] bool Init(const void* image, std::size_t size);

    bool isLoaded() const { return m_loaded; }
    const char* getError() const { return m_error; }
    /// The owner recorded with this file's handles.
    std::uint32_t getSerial() const { return m_serial; }

    const SFileHeader& getHeader() const { return *reinterpret_cast<const SFileHeader*>(m_data); }
    /// The root record, or null before a load.
    void* getRoot() const;
    std::uint32_t getTailSize() const { return m_tailSize; }
    std::int32_t getSectionCount() const { return m_sectionBlocks.empty() ? 0 : m_sectionCount; }
    bool hasSections() const { return !m_sectionBlocks.empty(); }
    /// The other files that pointers of this one lead into. They must outlive it.
    const std::vector<const File*>& getDependencies() const { return m_dependencies; }
    /// Whether the bytes lie in this file's memory.
    bool contains(const void* address, std::size_t size) const;
    /// Whether the address lies in a removable section of this file or of one it depends on: memory that may go
    /// while the file stays loaded.
    bool isInSection(const void* address) const;
    /// Whether the word at `field` is one that the relocation table listed and the load rewrote into a handle. A
    /// record's pointer is sound only in such a field: any other word holds whatever its producer put there.
    bool isRelocatedField(const void* field) const;

    /// Frees the removable sections. Handles into them resolve to null from now on.
    void releaseSections();
    /// Makes this the file that stored positions of its slot (the top bit of its base) lead into.
    void registerSlot() const;

    /// The header size of every file. The format keeps it as the size of the header last relocated, but a load refuses
    /// any other, so it cannot change.
    static constexpr std::uint32_t SizeOfHeader = sizeof(SFileHeader);

private:
    static constexpr std::uint32_t SlotCount = 2;
    /// By slot: the file last registered there, whose block the stored positions of that slot lead into.
    static const File* ExternalFilePtr[SlotCount];
    /// By slot: the size of that file's header and relocation table, which its stored positions skip.
    static std::uint32_t ExternalFileOffsetTableSize[SlotCount];

    struct Section {
        std::uint32_t size;
        std::uint32_t offset;
        std::byte* address;
    };
    struct Target {
        std::byte* address = nullptr;
        std::uint32_t reach = 0;
        const File* file = nullptr;
    };

    bool readHeader(FileReader* reader, SFileHeader& header);
    bool loadParent(FileReader* reader, const SFileHeader& header, const ParentLoader& load);
    bool readBody(FileReader* reader, const SFileHeader& header, std::vector<std::uint32_t>& table);
    bool readSections(FileReader* reader, const SFileHeader& header);
    /// The relocation step of both loads, over the table held apart by a streamed load or the one inside a resident
    /// image: 0 on success, -1 on a fault, whose reason is in getError().
    int Init();
    bool relocate(const std::vector<std::uint32_t>& table);
    bool relocateResident(std::size_t size);

    /// Where a stored position or value lies. Null address for none.
    [[gnu::always_inline]] inline Target locateField(std::uint32_t position, int& section, bool& skip) const;
    [[gnu::always_inline]] inline Target mapValue(std::uint32_t value, int fieldSection) const;
    Target mapOtherSlot(std::uint32_t value) const;
    static constexpr std::size_t NoWord = static_cast<std::size_t>(-1);
    /// The field's number among all words of the body and the sections, or NoWord.
    std::size_t wordIndex(const std::byte* field) const;
    void prepareClaims(std::size_t entryCount);
    [[gnu::always_inline]] inline bool claimWord(const std::byte* field);
    [[gnu::always_inline]] inline void keep(std::uint32_t* field, const Target& target);
    void takeHandlesAhead();
    /// Gives back the handles that a relocation took ahead and did not use.
    void returnSpareHandles();
    bool fail(const char* reason);
    void freeSections();
    void freeMemory();

    std::byte* m_data = nullptr;
    std::uint32_t m_blockSize = 0;
    bool m_loaded = false;
    std::uint32_t m_serial;
    std::uint32_t m_fileSize = 0;
    std::int32_t m_removableSize = 0;
    std::int32_t m_sectionCount = 0;
    std::uint32_t m_bodyEnd = 0;
    std::uint32_t m_tableSize = 0;  ///< Header and relocation table.
    std::uint32_t m_base = 0;
    bool m_separateSections = false;
    std::uint32_t m_tailSize = 0;
    const std::vector<std::uint32_t>* m_heldApartTable = nullptr;  ///< Only while a streamed load relocates.
    std::vector<Section> m_sectionBlocks;
    std::vector<Handle> m_handles;  ///< During a relocation, the last of them may be taken ahead and still unused.
    std::size_t m_handlesUsed = 0;
    std::size_t m_handlesWanted = 0;  ///< At most, by the relocation entries not yet seen.
    std::vector<const File*> m_dependencies;
    /// One bit a word, by wordIndex, 64 to an element: the fields that relocation rewrote.
    std::vector<std::uint64_t> m_claimedWords;
    const char* m_error = "";
};

}  // namespace kelvor::res
