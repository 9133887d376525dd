#pragma once

#include "kelvor/res/Ptr.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace scenefile {

namespace res = kelvor::res;

/// Lays out a relocatable file from the engine's own record types. Each call makes something and points a field at it;
/// what it returns stays in place, to be filled in until finish(). Every field must lie in something made here.
///
///     SCollada& root = image.createRoot<SCollada>();
///     for (SLight& light : image.createArray(root.lights, 2)) image.setString(light.id, "lamp");
class ImageWriter {
public:
    /// Where bulk data goes.
    enum class Place { Body, Section };

    struct Options {
        /// SFileHeader::ParentBase for a file that others point into.
        std::uint32_t base = 0;
        /// The file that pointToParent means.
        std::string parentName = {};
        bool separateSections = false;
    };

    ImageWriter() = default;
    explicit ImageWriter(Options options) : m_options(std::move(options)) {}

    template <class T>
    T& createRoot() {
        T* root = allocate<T>(1, Place::Body);
        m_root = root;
        return *root;
    }

    /// A record with zeroes wherever its type has no default.
    template <class T>
    T& create(res::Ptr<T>& field) {
        return createAs<T>(field);
    }
    /// The same for a field whose target depends on a type code.
    template <class T, class Field>
    T& createAs(res::Ptr<Field>& field) {
        return createArrayAs<T>(field, 1)[0];
    }

    /// An empty array leaves the pointer null.
    template <class T, class Field>
    std::span<T> createArrayAs(res::Ptr<Field>& field, std::size_t count, Place place = Place::Body) {
        if (count == 0) return {};
        T* elements = allocate<T>(count, place);
        point(field.handle, elements);
        return {elements, count};
    }
    template <class T>
    std::span<T> createArray(res::Ptr<T>& field, std::size_t count) {
        return createArrayAs<T>(field, count);
    }
    template <class T>
    std::span<T> createArray(res::vector<T>& field, std::size_t count) {
        field.count = static_cast<std::uint32_t>(count);
        return createArray(field.elements, count);
    }

    /// An array with one record for each item, filled in by write(record, item).
    template <class T, class Items, class Write>
    void writeEach(res::vector<T>& field, const Items& items, Write write) {
        T* record = createArray(field, std::size(items)).data();
        for (const auto& item : items) write(*record++, item);
    }

    /// A copy of plain values. With Place::Section they become a removable section of their own.
    template <class Field, class Values>
    void setData(res::Ptr<Field>& field, const Values& values, Place place = Place::Body) {
        const auto bytes = std::as_bytes(std::span(values));
        const auto copy = createArrayAs<std::byte>(field, bytes.size(), place);
        if (!copy.empty()) std::memcpy(copy.data(), bytes.data(), bytes.size());
    }

    void setString(res::String& field, std::string_view text) { setString(field.handle, text); }
    /// For a word that is a string only beside certain type codes.
    void setString(std::uint32_t& field, std::string_view text);
    void setUrl(res::String& field, std::string_view id) { setString(field, "#" + std::string(id)); }
    void setStrings(res::vector<res::String>& field, const std::vector<std::string>& texts);
    /// For a field that the load turns from an index into an address; -1 is none.
    template <class T>
    void setIndex(res::RuntimePtr<T>& field, std::int32_t index) {
        field.handle = static_cast<std::uint32_t>(index);
    }

    /// Points a field at, or into, something made earlier. Of a section only the start can be named.
    void point(std::uint32_t& field, const void* target);
    /// `position` is what the parent's writer gives for the target.
    void pointToParent(std::uint32_t& field, std::uint32_t position);
    /// Adds bytes to the streamed tail; the field gets their offset in the file.
    void appendToTail(std::uint32_t& offsetField, std::span<const std::byte> bytes);

    /// The stored position of something made here. It holds once nothing more is added.
    std::uint32_t positionOf(const void* target) const;
    std::vector<std::byte> finish() const;

private:
    struct Chunk {
        std::unique_ptr<std::byte[]> bytes;
        std::uint32_t size;
        Place place;
        std::uint32_t offset;  ///< From the start of the body's records, or of the first section.
    };
    struct Link {
        const std::uint32_t* field;
        const void* target;  ///< Null: the field already holds a position in the parent.
    };
    struct Layout;

    template <class T>
    T* allocate(std::size_t count, Place place) {
        T* elements = reinterpret_cast<T*>(allocateBytes(count * sizeof(T), place));
        std::uninitialized_value_construct_n(elements, count);
        return elements;
    }
    std::byte* allocateBytes(std::size_t size, Place place);
    Layout layOut() const;
    std::uint32_t offsetOf(const void* address, const Layout& layout) const;

    Options m_options;
    const void* m_root = nullptr;
    std::vector<Chunk> m_chunks;
    std::map<const void*, std::size_t> m_chunkAt;
    std::map<std::string, const void*, std::less<>> m_strings;
    std::vector<Link> m_links;
    std::vector<const std::uint32_t*> m_tailFields;
    std::vector<std::byte> m_tail;
    std::uint32_t m_bodySize = 0;
    std::uint32_t m_sectionsSize = 0;
    std::uint32_t m_sectionCount = 0;
};

}  // namespace scenefile
