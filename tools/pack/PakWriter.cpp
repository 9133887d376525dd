/*
 * Lays an archive out as a 12-byte header, the members' contents back to back, then a directory of
 * one record per member. A first pass sums the sizes, because the header goes out first and must
 * already hold the directory's position.
 */
#include "tools/pack/PakWriter.h"

#include "platform/Bytes.h"

namespace pack {

namespace {

constexpr size_t HeaderSize = 12;
constexpr size_t NameWidth = 56;
// The 8 bytes after the name are the member's offset and size, an int32 each.
constexpr size_t RecordSize = NameWidth + 8;

}  // namespace

std::vector<std::byte> writePak(std::span<const PakMember> members) {
    size_t contentsSize = 0;
    for (const PakMember& member : members) {
        if (member.name.size() > NameWidth) return {};
        contentsSize += member.contents.size();
    }
    platform::ByteWriter out;
    out.writeText("PA\0\0", 4);
    out.write<int32_t>(static_cast<int32_t>(HeaderSize + contentsSize));
    out.write<int32_t>(static_cast<int32_t>(RecordSize * members.size()));
    for (const PakMember& member : members) out.writeBytes(member.contents);
    // Offsets count from the start of the archive and rely on this loop keeping the order in which
    // the contents were written: sizes 10 and 20 give offsets 12 and 22, and a directory at 42.
    size_t offset = HeaderSize;
    for (const PakMember& member : members) {
        out.writeText(member.name, NameWidth);
        out.write<int32_t>(static_cast<int32_t>(offset));
        out.write<int32_t>(static_cast<int32_t>(member.contents.size()));
        offset += member.contents.size();
    }
    return out.take();
}

}  // namespace pack
