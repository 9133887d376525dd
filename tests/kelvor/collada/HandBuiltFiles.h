#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Scene files laid out word by word, following the format's description rather than any writer of ours.

namespace collada_test {

struct Bytes {
    std::vector<std::byte> data;

    explicit Bytes(std::size_t size) : data(size) {}
    explicit Bytes(std::vector<std::byte> bytes) : data(std::move(bytes)) {}
    void word(std::size_t at, std::uint32_t value) { std::memcpy(&data[at], &value, 4); }
    void half(std::size_t at, std::uint16_t value) { std::memcpy(&data[at], &value, 2); }
    void real(std::size_t at, float value) { std::memcpy(&data[at], &value, 4); }
    void text(std::size_t at, const char* value) { std::memcpy(&data[at], value, std::strlen(value) + 1); }
    std::uint32_t wordAt(std::size_t at) const {
        std::uint32_t value;
        std::memcpy(&value, &data[at], 4);
        return value;
    }
};

constexpr std::uint32_t ParentBase = 0x80000000;

/// A parent file (base 0x80000000) whose root has only its version string.
struct HandBuiltParent {
    static constexpr std::uint32_t Entries = 3;
    static constexpr std::uint32_t Body = 60 + 4 * Entries;
    static constexpr std::uint32_t Version = Body + 192;  ///< The characters; the length is in the word before.
    static constexpr std::uint32_t Size = Body + 188 + 16;

    static Bytes make() {
        Bytes file(Size);
        header(file, Size, Entries, ParentBase, 0, 0, 0, 0);
        file.word(60, ParentBase + 24);
        file.word(64, ParentBase + 32);
        file.word(68, ParentBase + Body);  // the root's version
        file.word(32, ParentBase + Body);
        file.word(Body, ParentBase + Version);
        file.word(Version - 4, 9);
        file.text(Version, "0,0,0,773");
        return file;
    }

    static void header(Bytes& file, std::uint32_t size, std::uint32_t entries, std::uint32_t base,
                       std::uint32_t parentName, std::int32_t removable, std::int32_t sections, std::uint32_t tail,
                       bool separate = false) {
        std::memcpy(file.data.data(), "BRES", 4);
        file.word(8, 60);
        file.word(12, size);
        file.word(16, entries);
        file.word(20, base);
        file.word(24, 60);
        file.word(36, parentName);
        file.word(44, static_cast<std::uint32_t>(removable));
        file.word(48, static_cast<std::uint32_t>(sections));
        file.word(52, separate ? 1 : 0);
        file.word(56, tail);
    }
};

/// A file (base 0) that names "parent.zozi", takes its version string from it, and holds one triangle whose positions
/// and indices are two removable sections, followed by a streamed tail of eight bytes.
struct HandBuiltChild {
    static constexpr std::uint32_t Entries = 11;
    static constexpr std::uint32_t Body = 60 + 4 * Entries;
    static constexpr std::uint32_t Root = Body;
    static constexpr std::uint32_t Geometry = Body + 188;
    static constexpr std::uint32_t Mesh = Geometry + 16;
    static constexpr std::uint32_t Source = Mesh + 44;
    static constexpr std::uint32_t Group = Source + 20;
    static constexpr std::uint32_t Id = Group + 56 + 4;
    static constexpr std::uint32_t ParentName = Id + 4;
    static constexpr std::uint32_t End = ParentName + 4 + 12;  ///< Of the body.
    static constexpr std::uint32_t Positions = End + 16;
    static constexpr std::uint32_t Indices = Positions + 36;
    static constexpr std::uint32_t Tail = Indices + 8;
    static constexpr std::uint32_t Size = Tail + 8;

    static constexpr float Corners[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    static constexpr std::uint16_t Triangle[3] = {0, 2, 1};

    static Bytes make(bool separateSections) {
        Bytes file(Size);
        HandBuiltParent::header(file, Size, Entries, 0, ParentName, static_cast<std::int32_t>(Tail - End), 2, 8,
                                separateSections);
        const std::uint32_t table[Entries] = {
            24,             // the table's own word, never rewritten
            32,             // the root
            Root,           // version, in the parent
            Root + 104,     // geometries
            Geometry,       // its id
            Geometry + 12,  // its mesh
            Mesh + 8,       // the sources
            Mesh + 16,      // the groups
            Source + 12,    // the positions, a section
            Group + 44,     // the indices, another
            End + 4,        // a word of the section table, which is skipped
        };
        for (std::uint32_t i = 0; i < Entries; ++i) file.word(60 + 4 * i, table[i]);
        file.word(32, Root);

        file.word(Root, ParentBase + HandBuiltParent::Version);
        file.word(Root + 12, 1);  // up axis Y
        file.word(Root + 100, 1);
        file.word(Root + 104, Geometry);
        file.word(Geometry, Id);
        file.word(Geometry + 12, Mesh);
        file.word(Mesh + 0, 0);  // separate sources
        file.word(Mesh + 4, 1);
        file.word(Mesh + 8, Source);
        file.word(Mesh + 12, 1);
        file.word(Mesh + 16, Group);
        file.word(Source + 0, 6);  // floats
        file.word(Source + 4, 3);
        file.word(Source + 8, 9);
        file.word(Source + 12, Positions);
        file.word(Group + 0, 0);  // triangles
        std::memset(&file.data[Group + 12], 0xFF, 18);
        file.data[Group + 12] = std::byte{0};  // the position is source 0
        file.word(Group + 32, 0);
        file.word(Group + 36, 2);
        file.word(Group + 40, 3);
        file.word(Group + 44, Indices);
        file.word(Id - 4, 3);
        file.text(Id, "tri");
        file.word(ParentName, 12);
        file.text(ParentName + 4, "parent.zozi");

        file.word(End, 36);
        file.word(End + 4, Positions);
        file.word(End + 8, 8);
        file.word(End + 12, Indices);
        for (int i = 0; i < 9; ++i) file.real(Positions + 4 * i, Corners[i]);
        for (int i = 0; i < 3; ++i) file.half(Indices + 2 * i, Triangle[i]);
        std::memcpy(&file.data[Tail], "streamed", 8);
        return file;
    }
};

}  // namespace collada_test
