/*
 * Checks how a mesh stored as one binary block is read and written, by passing blocks held in
 * memory through io::loadMB and io::save. makeBlock spells out the expected bytes by hand, so the
 * reader and the writer are compared with it and not merely with each other. The fixture's null
 * device supplies the driver that loading needs and the log in which refusals are looked for. The
 * damage test addresses bytes by their offset, so it has to change together with the order of the
 * put calls in makeBlock.
 */
#include "kelvor/io/CMemoryWriteFile.h"
#include "kelvor/io/IReadFile.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/mesh/BinaryMesh.h"
#include "support/NullDevice.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <bit>

namespace kelvor::video {
namespace {

using Bytes = std::vector<std::byte>;

class BinaryMesh : public testing::Test {
protected:
    /// A triangle with float positions and quantized texture coordinates, written field by field.
    static Bytes makeBlock(bool bigEndian) {
        Bytes bytes{std::byte{1}};
        // The element type of the list decides how many bytes a value takes: 2u takes four. Plain
        // literals such as {0, 6, 3, 16} would be deduced as int and take four bytes as well,
        // which is why 16-bit fields are wrapped in U16.
        const auto put = [&]<typename T>(std::initializer_list<T> values) {
            for (const T value : values) {
                auto raw = std::bit_cast<std::array<std::byte, sizeof(T)>>(value);
                // bit_cast yields the byte order of the host, so reversing gives big-endian data
                // on a little-endian machine.
                if (bigEndian) std::reverse(raw.begin(), raw.end());
                bytes.insert(bytes.end(), raw.begin(), raw.end());
            }
        };
        using U16 = std::initializer_list<std::uint16_t>;
        put({2u, 0u});
        put(U16{0, 6, 3, 16});
        put({12u});
        put(U16{1, 2, 2, 16});
        // Six floats for each stream, the scale first. The zeros of the position load as no decode
        // record at all, while the texture coordinates get the scale (0.5, 0.25, 0).
        put({0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.5f, 0.25f, 0.f, 1.f, 2.f, 0.f});
        put({3u});
        for (std::uint16_t i = 0; i < 3; ++i) {
            put({1.f * i, 2.f, 3.f});
            put(U16{i, 0x0102});
        }
        // These six words begin at byte 129, after an 81-byte header and 3 vertices of 16 bytes.
        // The indices follow at byte 153 and end the block at 159 bytes.
        put({6u, 1u, 3u, 1u, 0u, 3u});
        put(U16{2, 1, 0});
        return bytes;
    }

    boost::intrusive_ptr<scene::CMeshBuffer> load(Bytes bytes, bool swap = false) {
        return io::loadMB(io::createMemoryReadFile(std::move(bytes), "mesh.bin").get(), swap, &device.driver());
    }

    static Bytes save(const scene::CMeshBuffer& buffer, bool swap, std::uint32_t* vertexHeaderSize = nullptr) {
        io::CMemoryWriteFile file;
        // An EXPECT is needed here, because a fatal ASSERT can't be used in a function that
        // returns a value.
        EXPECT_EQ(io::save(buffer, &file, swap, vertexHeaderSize), 24u);
        return {file.getBuffer(), file.getBuffer() + file.getBufferSize()};
    }

    support::NullDevice device;
};

TEST_F(BinaryMesh, ReadsAndWritesBothByteOrders) {
    for (const bool swap : {false, true}) {
        const auto buffer = load(makeBlock(swap), swap);
        ASSERT_TRUE(buffer);
        const CVertexStreams& streams = *buffer->getVertexStreams();
        EXPECT_TRUE(buffer->isDynamic());
        EXPECT_EQ(SVertexStream::SMapBuffer<const void>(streams[0]).read<core::vector3df>(2), core::vector3df(2, 2, 3));
        EXPECT_EQ(streams.getDecode(E_VERTEX_ATTRIBUTE::Position), nullptr);
        EXPECT_EQ(streams.getDecode(E_VERTEX_ATTRIBUTE::TexCoord0)->scale.y, 0.25f);
        EXPECT_EQ(CPrimitiveStream::SMapBuffer<const std::uint16_t>(buffer->getPrimitiveStream())[0], 2);

        std::uint32_t vertexHeaderSize = 0;
        // Saving in the opposite order to the one loaded shows that the buffer in memory keeps no
        // trace of the order of its file.
        EXPECT_EQ(save(*buffer, !swap, &vertexHeaderSize), makeBlock(!swap));
        // 1 flag byte, 4 for the stream count, 2 * 12 for the stream records, 2 * 24 for the
        // decode floats and 4 for the vertex count make 81.
        EXPECT_EQ(vertexHeaderSize, 81u);

        const auto file = io::createMemoryReadFile(makeBlock(swap), "mesh.bin");
        io::SPrimitiveStreamDesc primitives;
        EXPECT_EQ(io::loadHeadersAndSkipData(file.get(), primitives, swap)->getVertexCount(), 3u);
        EXPECT_EQ(primitives.IndexCount, 3u);
        EXPECT_EQ(file->getPos(), file->getSize());
    }
}

TEST_F(BinaryMesh, KeepsOddLayoutsAndLeavesOutStreamsWithoutABuffer) {
    // A byte, a float and a byte: 9 bytes a vertex, so that later floats are not aligned.
    using enum E_VERTEX_ATTRIBUTE_VALUE_TYPE;
    const float values[] = {1.5f, 2.5f, 3.5f};
    const auto data =
        device.driver().createBufferCopy(E_BUFFER_TYPE::Vertex, E_BUFFER_USAGE::Static, sizeof values, values);
    // Stream 1, TexCoord0, is allocated but never given a buffer, so it adds nothing to the stride
    // of 1 + 4 + 1 = 9.
    const auto streams = CVertexStreams::allocate(1, VertexMask::Normal | VertexMask::Color0);
    streams->setStream((*streams)[0], {data, 0, Byte, 1, 1});
    streams->setStream((*streams)[2], {data, 0, Float, 1, 4});
    streams->setStream((*streams)[3], {data, 0, UnsignedByte, 1, 1});
    streams->setVertexCount(3);
    EXPECT_EQ(io::getVertexStreamsStride(*streams), 9u);

    const auto buffer = load(save({streams, CPrimitiveStream::unindexed(E_PRIMITIVE_TYPE::Lines, 1, 3)}, true), true);
    ASSERT_TRUE(buffer);
    const CVertexStreams& loaded = *buffer->getVertexStreams();
    // In the reloaded vertices this float lies at byte 2 * 9 + 1 = 19, so reading it must not
    // depend on alignment.
    EXPECT_EQ(SVertexStream::SMapBuffer<const void>(*loaded.getStream(E_VERTEX_ATTRIBUTE::Normal)).read<float>(2),
              3.5f);
    EXPECT_EQ(loaded.getDecode(E_VERTEX_ATTRIBUTE::Position)->scale, core::vector3df(1, 1, 1));
    EXPECT_EQ(buffer->getPrimitiveStream().elementCount, 2u);
}

TEST_F(BinaryMesh, KeepsTheWholeFlagByte) {
    // The values above 0x7F would come back negative if the flags passed through a signed byte.
    for (const int flags : {0, 1, 2, 0x80, 0xFF}) {
        Bytes block = makeBlock(false);
        block[0] = std::byte(flags);
        const auto buffer = load(block);
        ASSERT_TRUE(buffer) << flags;
        EXPECT_EQ(buffer->getFlags(), flags);
        EXPECT_EQ(buffer->isDynamic(), flags != 0);
        EXPECT_EQ(save(*buffer, false), block) << flags;
    }
}

TEST_F(BinaryMesh, RefusesDamagedBlocksWithOneLogLine) {
    const Bytes good = makeBlock(false);
    std::vector<Bytes> damaged;
    // Each proper prefix of the block, from empty to one byte short. These fill the indices 0 to
    // 158 of damaged, so a failure printed as 159 or more belongs to the table below, counted from
    // 159.
    for (std::size_t size = 0; size < good.size(); ++size) damaged.emplace_back(good.begin(), good.begin() + size);

    const std::pair<std::size_t, std::uint8_t> changes[] = {
        {4, 0x7F},    // stream count
        {5, 5},       // offset past the stride
        {9, 30},      // unknown attribute
        {9, 1},       // attribute given twice
        {11, 7},      // value type
        {13, 0},      // component count
        {27, 32},     // strides that differ
        {80, 0x7F},   // vertex count
        {129, 9},     // primitive type
        {133, 3},     // index type
        {140, 0x7F},  // index count
        {145, 4},     // first vertex after the last
        {149, 4},     // last vertex
        {153, 3},     // an index
    };
    // at() throws if an offset lies outside the block, so a stale entry can't write past its end.
    for (const auto& [at, value] : changes) damaged.emplace_back(good).at(at) = std::byte{value};

    for (std::size_t i = 0; i < damaged.size(); ++i) {
        // The log collects lines across loads, so it must be emptied for the check of exactly one
        // error to hold.
        device.log.clear();
        EXPECT_FALSE(load(damaged[i])) << i;
        EXPECT_THAT(device.log.errors(), testing::ElementsAre(testing::StartsWith("loading mesh.bin: "))) << i;
    }
}

}  // namespace
}  // namespace kelvor::video
