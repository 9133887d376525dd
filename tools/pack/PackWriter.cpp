/*
 * Compresses members with liblzma and lays them out as one pack. compress() makes a raw stream,
 * which has no header, so the size and the coding properties travel beside it in Member.
 * writePack() then writes the header, a table of name hashes and offsets, and the members in the
 * same order.
 */
#include "tools/pack/PackWriter.h"

#include "game/data/DataFormats.h"
#include "platform/Bytes.h"

#include <lzma.h>
#include <stdexcept>

namespace pack {

namespace {

constexpr uint32_t Preset = 6;

}  // namespace

Member compress(std::string name, std::span<const std::byte> contents, uint32_t lc, uint32_t lp, uint32_t pb) {
    lzma_options_lzma options;
    lzma_lzma_preset(&options, Preset);
    options.lc = lc;
    options.lp = lp;
    options.pb = pb;
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};

    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&stream, filters) != LZMA_OK) throw std::runtime_error("the LZMA encoder does not start");
    std::vector<std::byte> output(contents.size() + contents.size() / 2 + 1024);
    stream.next_in = reinterpret_cast<const uint8_t*>(contents.data());
    stream.avail_in = contents.size();
    lzma_ret result = LZMA_OK;
    while (result == LZMA_OK) {
        // Doubles a full buffer. Since resizing can move it, next_out is worked out again from
        // total_out on each round.
        if (stream.total_out == output.size()) output.resize(output.size() * 2);
        stream.next_out = reinterpret_cast<uint8_t*>(output.data()) + stream.total_out;
        stream.avail_out = output.size() - stream.total_out;
        result = lzma_code(&stream, LZMA_FINISH);
    }
    output.resize(stream.total_out);
    // Comes before the throw so that the encoder's memory is freed on failure too.
    lzma_end(&stream);
    if (result != LZMA_STREAM_END) throw std::runtime_error("the LZMA encoder failed");

    // The default settings give (2 * 5 + 0) * 9 + 3 = 93.
    const auto properties = static_cast<uint8_t>((options.pb * 5 + options.lp) * 9 + options.lc);
    return {std::move(name), static_cast<uint32_t>(contents.size()), properties, std::move(output)};
}

std::vector<std::byte> writePack(std::span<const Member> members) {
    constexpr size_t HeaderSize = 8;
    constexpr size_t EntrySize = 8;
    constexpr size_t MemberHeaderSize = 5;

    platform::ByteWriter out;
    out.write<uint32_t>(0);
    out.write<uint32_t>(static_cast<uint32_t>(members.size()));
    // The table has one entry more than there are members. With two members the first starts at 8
    // + 8 * 3 = 32, and if its stream has 100 bytes, the second starts at 137.
    size_t offset = HeaderSize + EntrySize * (members.size() + 1);
    for (const Member& member : members) {
        std::string lower = "/" + member.name;
        for (char& letter : lower) letter = GameCommon::toLowerAscii(letter);
        out.write<uint32_t>(GameCommon::hashPackName(lower));
        out.write<uint32_t>(static_cast<uint32_t>(offset));
        offset += MemberHeaderSize + member.stream.size();
    }
    // The closing entry has no name hash, and its offset is the end of the pack.
    out.write<uint32_t>(0);
    out.write<uint32_t>(static_cast<uint32_t>(offset));
    for (const Member& member : members) {
        // These two fields are the five bytes of MemberHeaderSize; the offsets above depend on
        // that.
        out.write<uint32_t>(member.unpackedSize);
        out.write<uint8_t>(member.properties);
        out.writeBytes(member.stream);
    }
    return out.take();
}

}  // namespace pack
