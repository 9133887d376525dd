#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

namespace kelvor::core {
namespace detail {

/// One text in the process-wide table of interned strings.
struct SSharedStringHeapEntry {
    /// The head of a block that continues with the zero-terminated text.
    struct SData {
        std::int32_t referenceCount;
        std::uint32_t length;

        const char* text() const { return reinterpret_cast<const char*>(this + 1); }

        /// The block of `text`, its count unchanged; a new one has the count 0.
        /// Null for the empty text, and for an unknown one unless `insert` is set.
        static SData* get(std::string_view text, bool insert);
        /// Takes the block out of the table and frees it.
        static void release(SData* data);
    };

    /// Makes the entry, and its block, for a text that is not in the table yet.
    static SSharedStringHeapEntry commit(std::string_view text);

    SData* data;
};

/// Registers the table's init step, once. A module whose own step uses shared strings calls this first.
void registerSharedStringHeapInit();

}  // namespace detail

/// A counted handle on an interned text: copying and comparing for equality cost as much as for a pointer.
/// The empty text is the null handle. Renderer thread only.
class SSharedString {
    using SData = detail::SSharedStringHeapEntry::SData;

public:
    constexpr SSharedString() = default;
    SSharedString(const char* text) : SSharedString(text ? std::string_view(text) : std::string_view()) {}
    explicit SSharedString(std::string_view text) : SSharedString(SData::get(text, true)) {}
    SSharedString(const SSharedString& other) : SSharedString(other.m_data) {}
    SSharedString(SSharedString&& other) noexcept : m_data(std::exchange(other.m_data, nullptr)) {}
    ~SSharedString() {
        if (m_data && --m_data->referenceCount == 0) SData::release(m_data);
    }

    SSharedString& operator=(SSharedString other) noexcept {
        std::swap(m_data, other.m_data);
        return *this;
    }

    /// The handle of a text that is interned already, or else the null handle. Adds nothing to the table.
    static SSharedString find(std::string_view text) { return SSharedString(SData::get(text, false)); }

    /// Never null; valid while any handle on the text lives.
    const char* c_str() const { return m_data ? m_data->text() : ""; }
    std::string_view view() const { return {c_str(), size()}; }
    std::size_t size() const { return m_data ? m_data->length : 0; }
    bool empty() const { return !m_data; }
    explicit operator bool() const { return m_data; }

    bool operator==(const SSharedString& other) const { return m_data == other.m_data; }
    bool operator==(std::string_view text) const { return view() == text; }
    bool operator==(const char* text) const { return view() == (text ? text : ""); }
    /// By text, so that maps keep the same order from run to run.
    bool operator<(const SSharedString& other) const { return view() < other.view(); }

private:
    explicit SSharedString(SData* data) : m_data(data) {
        if (m_data) ++m_data->referenceCount;
    }

    SData* m_data = nullptr;
};

}  // namespace kelvor::core
