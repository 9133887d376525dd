#include "kelvor/core/strings/SSharedString.h"

#include "kelvor/core/InitSteps.h"
#include "kelvor/os/Printer.h"

#include <new>
#include <unordered_set>

namespace kelvor::core::detail {
namespace {

// Both functors take entries and plain texts alike, so a look-up builds no entry.
std::string_view textOf(std::string_view text) {
    return text;
}
std::string_view textOf(const SSharedStringHeapEntry& entry) {
    return {entry.data->text(), entry.data->length};
}

struct SHash {
    using is_transparent = void;

    std::size_t operator()(const auto& key) const {
        constexpr std::uint32_t goldenRatio = 0x9E3779B9;
        std::uint32_t hash = 0;
        for (const char c : textOf(key)) {
            hash ^= static_cast<std::uint32_t>(static_cast<std::int8_t>(c)) + goldenRatio + (hash << 6) + (hash >> 2);
        }
        return hash;
    }
};

struct SEqual {
    using is_transparent = void;

    bool operator()(const auto& a, const auto& b) const { return textOf(a) == textOf(b); }
};

using CSharedStringHeap = std::unordered_set<SSharedStringHeapEntry, SHash, SEqual>;

// A plain pointer, because handles in other static objects may be released after this file's statics are gone.
CSharedStringHeap* g_heap = nullptr;

CSharedStringHeap& heap() {
    constexpr std::size_t initialBuckets = 11;
    if (!g_heap) g_heap = new CSharedStringHeap(initialBuckets);
    return *g_heap;
}

void sharedStringHeapInitStep(bool starting) {
    if (starting) {
        heap();
    } else if (heap().empty()) {
        delete std::exchange(g_heap, nullptr);
    } else {
        // The table stays, since the handles that are left will come back to it.
        os::Printer::log("Shared string objects not properly cleaned up", ELL_ERROR);
    }
}

[[maybe_unused]] const bool g_registered = (registerSharedStringHeapInit(), true);

}  // namespace

void registerSharedStringHeapInit() {
    [[maybe_unused]] static const std::int32_t once = registerInitStep(sharedStringHeapInitStep);
}

SSharedStringHeapEntry SSharedStringHeapEntry::commit(std::string_view text) {
    char* block = new char[sizeof(SData) + text.size() + 1];
    char* characters = block + sizeof(SData);
    characters[text.copy(characters, text.size())] = '\0';
    return {new (block) SData{0, static_cast<std::uint32_t>(text.size())}};
}

SSharedStringHeapEntry::SData* SSharedStringHeapEntry::SData::get(std::string_view text, bool insert) {
    if (text.empty()) return nullptr;
    if (const auto found = heap().find(text); found != heap().end()) return found->data;
    return insert ? heap().insert(commit(text)).first->data : nullptr;
}

void SSharedStringHeapEntry::SData::release(SData* data) {
    heap().erase(SSharedStringHeapEntry{data});
    delete[] reinterpret_cast<char*>(data);
}

}  // namespace kelvor::core::detail
