#include "kelvor/core/ProcessBuffer.h"

#include "kelvor/core/InitSteps.h"
#include "kelvor/core/strings/SSharedString.h"
#include "kelvor/os/ILogger.h"
#include "kelvor/os/Printer.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

namespace kelvor::core {
namespace {

/// One block of words from which buffers are taken. Blocks lie back to back as [tag][payload][tag], where a tag is the
/// block's length in words, negated once the block is free. Free neighbours are merged at once, and the block under
/// the top is never a free one.
class CArena {
public:
    constexpr CArena() = default;

    /// Null storage when out of memory.
    static CArena make(std::size_t words) {
        CArena arena;
        arena.m_storage = new (std::nothrow) Word[words + 1];
        if (!arena.m_storage) return arena;
        arena.m_storage[0] = 0;  // Reads as "not free", which stops merging at the bottom.
        arena.m_start = arena.m_top = arena.m_storage + 1;
        arena.m_end = arena.m_start + words;
        return arena;
    }

    void destroy() {
        delete[] m_storage;
        *this = CArena();
    }

    std::size_t getSize() const { return static_cast<std::size_t>(m_end - m_start) * sizeof(Word); }
    std::size_t getAvailable() const { return freeWords() < TagWords ? 0 : (freeWords() - TagWords) * sizeof(Word); }
    bool owns(const void* buffer) const { return !std::less<>()(buffer, m_start) && std::less<>()(buffer, m_end); }
    bool isInUse() const { return m_top != m_start; }
    bool exists() const { return m_storage != nullptr; }

    /// Null when the buffer does not fit.
    void* allocate(std::size_t bytes) {
        if (freeWords() < TagWords || bytes > getAvailable()) return nullptr;
        Word* block = m_top;
        m_top += wordsFor(bytes) + TagWords;
        block[0] = m_top[-1] = m_top - block;
        return block + 1;
    }

    void release(void* buffer) {
        Word* begin = static_cast<Word*>(buffer) - 1;
        Word* end = begin + begin[0];
        if (begin[-1] < 0) begin += begin[-1];
        if (end == m_top) {
            m_top = begin;
            return;
        }
        if (end[0] < 0) end -= end[0];
        begin[0] = end[-1] = begin - end;
    }

    std::int32_t dump(ILogger* logger, ELOG_LEVEL level) const {
        std::int32_t count = 0;
        for (const Word* block = m_start; block != m_top; block += std::abs(*block)) {
            if (*block < 0) continue;
            ++count;
            char line[64];
            std::snprintf(line, sizeof line, "0x%08lx: %8d", reinterpret_cast<unsigned long>(block + 1),
                          static_cast<int>((static_cast<std::size_t>(*block) - TagWords) * sizeof(Word)));
            if (logger) logger->log(line, level);
        }
        return count;
    }

    static std::size_t wordsFor(std::size_t bytes) { return bytes / sizeof(Word) + (bytes % sizeof(Word) != 0); }

private:
    // As wide as a pointer, so that every payload is aligned for one.
    using Word = std::ptrdiff_t;
    static constexpr std::size_t TagWords = 2;

    std::size_t freeWords() const { return static_cast<std::size_t>(m_end - m_top); }

    Word* m_storage = nullptr;
    Word* m_start = nullptr;
    Word* m_top = nullptr;
    Word* m_end = nullptr;
};

/// The arena in use, and those that a forced resize took away from buffers still alive: each stays until its last
/// buffer comes back, so that a late release neither reaches freed memory nor the general heap.
class CProcessBufferHeap {
public:
    constexpr CProcessBufferHeap() = default;
    ~CProcessBufferHeap() {
        if (m_arena.isInUse()) report("Destroying process buffer heap with allocated blocks:");
        m_arena.destroy();
        for (CArena& arena : m_retired) arena.destroy();
    }

    E_PROCESS_BUFFER_RESIZE_RESULT setSize(std::size_t bytes, bool force) {
        const std::size_t words = CArena::wordsFor(bytes);
        if (CArena::wordsFor(m_arena.getSize()) == words) return EPBRR_DONE;
        if (m_arena.isInUse() && !force) return EPBRR_IN_USE;

        if (m_arena.isInUse())
            m_retired.push_back(m_arena);
        else
            m_arena.destroy();
        m_arena = CArena();
        if (words == 0) return EPBRR_DONE;

        m_arena = CArena::make(words);
        return m_arena.exists() ? EPBRR_DONE : EPBRR_OUT_OF_MEMORY;
    }

    std::size_t getSize() const { return m_arena.getSize(); }
    std::size_t getAvailable() const { return m_arena.getAvailable(); }
    void* allocate(std::size_t bytes) { return m_arena.allocate(bytes); }
    std::int32_t dump(ILogger* logger, ELOG_LEVEL level) const { return m_arena.dump(logger, level); }

    /// False when the buffer is none of the heap's.
    bool release(void* buffer) {
        if (m_arena.owns(buffer)) {
            m_arena.release(buffer);
            return true;
        }
        for (auto arena = m_retired.begin(); arena != m_retired.end(); ++arena) {
            if (!arena->owns(buffer)) continue;
            arena->release(buffer);
            if (!arena->isInUse()) {
                arena->destroy();
                m_retired.erase(arena);
            }
            return true;
        }
        return false;
    }

    void report(const char* heading) const {
        os::Printer::log(heading, ELL_ERROR);
        dump(os::Printer::Logger, ELL_ERROR);
    }

private:
    CArena m_arena;
    std::vector<CArena> m_retired;
};

constexpr std::size_t EngineHeapBytes = 64 * 1024;

constinit CProcessBufferHeap g_heap;
bool g_excessEnabled = true;

void processBufferInitStep(bool starting) {
    if (starting) {
        g_heap.setSize(EngineHeapBytes, false);
    } else if (g_heap.setSize(0, false) == EPBRR_IN_USE) {
        g_heap.report("Freeing process buffer heap would fail due to the following allocated blocks:");
        os::Printer::log("Freeing anyways (at Kelvor exit)", ELL_ERROR);
        g_heap.setSize(0, true);
    }
}

// The shared strings come first however the files are linked.
[[maybe_unused]] const std::int32_t g_registered =
    (detail::registerSharedStringHeapInit(), registerInitStep(processBufferInitStep));

}  // namespace

void* allocProcessBuffer(std::size_t bytes) {
    return g_excessEnabled ? allocProcessBufferOrExcess(bytes) : g_heap.allocate(bytes);
}

void* allocProcessBufferOrExcess(std::size_t bytes) {
    void* buffer = g_heap.allocate(bytes);
    return buffer ? buffer : new std::byte[bytes];
}

void releaseProcessBuffer(void* buffer) {
    if (!g_heap.release(buffer)) delete[] static_cast<std::byte*>(buffer);
}

E_PROCESS_BUFFER_RESIZE_RESULT setProcessBufferHeapSize(std::size_t bytes) {
    return g_heap.setSize(bytes, false);
}

std::size_t getProcessBufferHeapSize() {
    return g_heap.getSize();
}

std::size_t getProcessBufferHeapAvailableMemory() {
    return g_heap.getAvailable();
}

bool isProcessBufferHeapExcessEnabled() {
    return g_excessEnabled;
}

void setProcessBufferHeapExcessEnabled(bool enabled) {
    g_excessEnabled = enabled;
}

std::int32_t dumpProcessBufferAllocations(ILogger* logger, ELOG_LEVEL level) {
    return g_heap.dump(logger, level);
}

}  // namespace kelvor::core
