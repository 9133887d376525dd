/*
 * Checks the geometry side of the driver: buffers and the registry that tracks them, vertex and
 * primitive streams, attribute maps, and the process buffers that lend memory for computed
 * vertices. Most tests start from makeBuffer or makeStreams and then look at offsets, masks and
 * bytes through SMapBuffer. Vertex numbers are absolute throughout: a buffer that holds vertices
 * 1000 and 1001 is still addressed with 1001. Lifetime matters as much as content here, since the
 * registry does not own its buffers, and process buffers have to be released to return their
 * memory.
 */
#include "kelvor/core/ProcessBuffer.h"
#include "kelvor/io/IAttributes.h"
#include "kelvor/io/IFileSystem.h"
#include "kelvor/video/buffer/InterruptHandler.h"
#include "kelvor/video/driver/CDriverBinding.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "support/NullDevice.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

namespace kelvor::video {
namespace {

using core::vector3df;
using enum E_VERTEX_ATTRIBUTE;
using enum E_PRIMITIVE_TYPE;
using Result = E_DRIVER_ALLOCATION_RESULT;
using ValueType = E_VERTEX_ATTRIBUTE_VALUE_TYPE;

class Geometry : public testing::Test {
protected:
    // Without data the buffer still gets its full size, and the bounding box test relies on its
    // bytes being zero.
    boost::intrusive_ptr<IBuffer> makeBuffer(std::uint32_t size, const void* data = nullptr) {
        return driver.createBufferCopy(E_BUFFER_TYPE::Vertex, E_BUFFER_USAGE::Static, size, data);
    }

    /// Position, TexCoord0 and Normal, interleaved.
    boost::intrusive_ptr<CVertexStreams> makeStreams(std::uint32_t vertexCount) {
        const auto streams = CVertexStreams::allocate(1, VertexMask::Normal);
        // 12 bytes of position, 8 of texture coordinates and 12 of normal make 32 bytes a vertex.
        streams->setupStreams(makeBuffer(32 * vertexCount));
        return streams;
    }

    support::NullDevice device;
    IVideoDriver& driver = device.driver();
};

TEST_F(Geometry, BuffersNestMappingsAndKnowWhenAnUploadIsDue) {
    std::uint32_t word = 7;
    for (const auto usage : {E_BUFFER_USAGE::Static, E_BUFFER_USAGE::SystemOnly}) {
        const auto buffer = driver.createBuffer(E_BUFFER_TYPE::Index, usage, sizeof word, &word, false);
        // The buffer was created with false as its last argument, so it borrows word, and a direct
        // mapping returns that very address.
        EXPECT_EQ(buffer->map(E_BUFFER_READ_MAP_ACCESS::ReadDirect), &word);
        EXPECT_EQ(buffer->map(E_BUFFER_MAP_ACCESS::WriteDirect), &word);
        buffer->unmap();
        // Two mappings were opened, so the first unmap must leave the buffer mapped.
        EXPECT_TRUE(buffer->isMapped());
        buffer->unmap();
        EXPECT_FALSE(buffer->isMapped());
        // The write mapping outdates the graphics copy of a static buffer. A SystemOnly buffer has
        // no such copy, so nothing is due for it.
        EXPECT_EQ(buffer->hasFlag(IBuffer::GraphicsCopyStale), usage == E_BUFFER_USAGE::Static);

        buffer->reset(0, nullptr, true);
        EXPECT_EQ(buffer->map(E_BUFFER_MAP_ACCESS::Write), nullptr);
        // A map that returns null isn't counted, so the caller has no unmap to make.
        EXPECT_FALSE(buffer->isMapped());
    }
}

TEST_F(Geometry, BuffersBorrowUntilTheyCopyAndLeaveTheRegistryWhenTheyDie) {
    std::uint32_t word = 7;
    auto buffer = driver.createBuffer(E_BUFFER_TYPE::Index, E_BUFFER_USAGE::Static, sizeof word, &word, false);
    // While the buffer borrows, a clone borrows the same memory and doesn't copy it.
    EXPECT_EQ(buffer->clone()->getSystemCopy(), &word);
    EXPECT_TRUE(buffer->copy());
    // The first copy already gave the buffer memory of its own, so the second has nothing to do
    // and reports false.
    EXPECT_FALSE(buffer->copy());
    // Changing the source now shows whether the copy is truly separate: the clone below must still
    // read 7.
    word = 8;

    const auto clone = buffer->clone();
    // The id is taken before the buffer dies, because the lookup after the reset needs it.
    const auto id = static_cast<std::int32_t>(buffer->getId());
    EXPECT_EQ(driver.getInterruptHandler().GetBOBuffer(id), buffer.get());
    buffer.reset();
    // The registry holds plain pointers and no reference. Otherwise the reset would not destroy
    // the buffer, and the lookup would still find it.
    EXPECT_EQ(driver.getInterruptHandler().GetBOBuffer(id), nullptr);
    EXPECT_EQ(*static_cast<const std::uint32_t*>(clone->getSystemCopy()), 7u);
}

/// A buffer of a driver that writes down when its graphics object is released or made again.
class JournalledBuffer final : public IBuffer {
public:
    // The journal is kept by reference, so it must outlive the buffer; the test declares it before
    // them.
    JournalledBuffer(InterruptHandler& registry, std::vector<std::string>& journal)
        : IBuffer(&registry, E_BUFFER_TYPE::Vertex, E_BUFFER_USAGE::Static, 0, nullptr, true), m_journal(journal) {}
    void UnBindImplWithForce() override { m_journal.push_back("release " + std::to_string(getId())); }
    void BindImplWithForce() override { m_journal.push_back("reload " + std::to_string(getId())); }

private:
    // These overrides exist to make the class concrete. The test reaches the buffer through the
    // two forced hooks above.
    void bindImpl(bool) override {}
    void unbindImpl() override {}
    void* mapImpl(DriverAccess) const override { return nullptr; }
    void unmapImpl() const override {}
    void* getMappedPtr() const override { return nullptr; }
    boost::intrusive_ptr<IBuffer> cloneImpl() const override { return nullptr; }

    std::vector<std::string>& m_journal;
};

TEST_F(Geometry, EachDriverKeepsTheRegistryOfItsOwnBuffers) {
    // Held by pointer so that the second device, and its driver with it, can be destroyed in the
    // middle of the test.
    auto other = std::make_unique<support::NullDevice>();
    InterruptHandler& mine = driver.getInterruptHandler();
    InterruptHandler& theirs = other->driver().getInterruptHandler();
    ASSERT_NE(&mine, &theirs);

    std::uint32_t word = 7;
    const auto first = makeBuffer(4, &word);
    const auto second = other->driver().createBufferCopy(E_BUFFER_TYPE::Vertex, E_BUFFER_USAGE::Static, 4, &word);
    const auto clone = second->clone();
    const auto idOf = [](const auto& buffer) { return static_cast<std::int32_t>(buffer->getId()); };
    EXPECT_EQ(mine.GetBOBuffer(idOf(first)), first.get());
    // Ids must differ between registries too. If each driver counted from the same start, this
    // lookup could find another buffer under the same number.
    EXPECT_EQ(theirs.GetBOBuffer(idOf(first)), nullptr);
    EXPECT_EQ(theirs.GetBOBuffer(idOf(second)), second.get());
    EXPECT_EQ(theirs.GetBOBuffer(idOf(clone)), clone.get()) << "a clone is its source's driver's";
    EXPECT_EQ(mine.GetBOBuffer(idOf(second)), nullptr);

    // The passes of one driver reach its buffers alone, in the order they were made.
    std::vector<std::string> journal;
    const boost::intrusive_ptr<IBuffer> a = new JournalledBuffer(mine, journal);
    const boost::intrusive_ptr<IBuffer> b = new JournalledBuffer(theirs, journal);
    const boost::intrusive_ptr<IBuffer> c = new JournalledBuffer(mine, journal);
    const std::string ida = std::to_string(a->getId()), idc = std::to_string(c->getId());
    mine.DeleteBOBuffers();
    mine.ReloadBOBuffers();
    // The buffer b was made between a and c but belongs to the other driver, so neither pass may
    // mention it.
    EXPECT_THAT(journal, testing::ElementsAre("release " + ida, "release " + idc, "reload " + ida, "reload " + idc));

    // Buffers that outlive their driver leave its registry with it, and die without it.
    other.reset();
    EXPECT_EQ(second->getRegistry(), nullptr);
    EXPECT_EQ(b->getRegistry(), nullptr);
    // The end of the other driver must not detach the buffers of this one.
    EXPECT_EQ(first->getRegistry(), &mine);
}

TEST_F(Geometry, StreamsAreInterleavedInAttributeOrder) {
    const auto streams = CVertexStreams::allocate(1, VertexMask::Color0 | VertexMask::Normal);
    // Leaving out Normal packs the rest without a gap: position at 0, texture coordinates at 12
    // and colour at 20, 24 bytes in all, whatever the order of the masks passed to allocate.
    EXPECT_EQ(streams->setupStreams(makeBuffer(24), ~VertexMask::Normal), 24u);
    EXPECT_EQ(streams->getStream(TexCoord0)->offset, 12);
    EXPECT_EQ(streams->getStream(Color0)->offset, 20);
    // A stream that was never allocated gives null. Normal, in contrast, was allocated and merely
    // has no buffer, so it is missing from the active mask.
    EXPECT_EQ(streams->getStream(TexCoord1), nullptr);
    EXPECT_EQ(streams->getActiveAttributeMask(), VertexMask::Position | VertexMask::TexCoord0 | VertexMask::Color0);
    EXPECT_EQ(streams->getDecodeRecords().size(), 2u);

    // The flag compares neighbours, and the empty Normal stream lies between.
    streams->setStream(*streams->getStream(Color0), {makeBuffer(4), 0, ValueType::UnsignedByte, 4, 4});
    EXPECT_TRUE(streams->getFlags() & CVertexStreams::Homogeneous);
    // The query with a mask compares the named streams themselves, so it notices the separate
    // colour buffer that the flag overlooks.
    EXPECT_FALSE(streams->isHomogeneous(VertexMask::Position | VertexMask::Color0));
    EXPECT_TRUE(streams->isHomogeneous(VertexMask::Position | VertexMask::TexCoord0));
}

TEST_F(Geometry, VerticesAreCopiedOnlyBetweenLikeStreamsAndMeasuredDecoded) {
    const auto source = makeStreams(3), target = makeStreams(3);
    // The range copied below is 1 to 3, end excluded, and goes to vertex 0, so this position
    // arrives as vertex 1 of the target.
    SVertexStream::SMapBuffer<void>((*source)[0]).write(2, vector3df(1, 1, 1));
    // With a value type that differs from the source's, Normal is skipped, and the mask returned
    // says so.
    target->getStream(Normal)->valueType = ValueType::Short;
    EXPECT_EQ(target->copyStreams(*source, 1, 3, 0, VertexMask::All), VertexMask::Position | VertexMask::TexCoord0);

    target->setDecode(Position, {{2, 2, 2}, {1, 1, 1}});
    core::aabbox3df box;
    target->clone()->computeBoundingBox(0, 2, box);
    // Positions are decoded as scale * value + offset before they are measured: vertex 0 gives 2 *
    // 0 + 1 = 1 and vertex 1 gives 2 * 1 + 1 = 3. Measuring a clone shows that the decode record
    // is cloned too.
    EXPECT_EQ(box.minEdge, vector3df(1, 1, 1));
    EXPECT_EQ(box.maxEdge, vector3df(3, 3, 3));
}

TEST_F(Geometry, AttributeMapsFeedInputsFromOtherStreams) {
    const auto streams = makeStreams(1);
    // Each pair gives an input and then the attribute that feeds it. {2, 1} feeds TexCoord1 from
    // TexCoord0, which is stream 1, and {18, 17} feeds Color0 from Normal, which is stream 2. {19,
    // 18} leaves Color1 empty, because these streams have no Color0.
    const std::uint8_t pairs[] = {2, 1, 200, 1, 18, 17, 19, 18};
    const CVertexAttributeMap map(streams.get(), 4, pairs, true);
    EXPECT_EQ(map[TexCoord1], 1);
    EXPECT_EQ(map[Color0], 2);
    EXPECT_EQ(map[Color1], NoStream);
    // With a list of pairs, an input that isn't listed gets no stream, even where the streams hold
    // that very attribute. Without a list, each attribute feeds itself, as the last check shows.
    EXPECT_EQ(map[Position], NoStream);
    EXPECT_EQ(CVertexAttributeMap(streams.get())[Normal], 2);
}

TEST(VertexAttributes, AreGuessedFromTheNamesOfShaderInputs) {
    // Case is ignored and anything up to the dot is dropped, but the rest must match as a whole,
    // so normalMap isn't taken for a normal. The number has to be in range as well: texture
    // coordinates end at 7, colours at 1 and tangents at 3.
    const std::pair<const char*, E_VERTEX_ATTRIBUTE> cases[] = {{"a_Vertex.TEXCOORD3", TexCoord3},
                                                                {"Pos", Position},
                                                                {"color1", Color1},
                                                                {"Binormal3", Binormal3},
                                                                {"SkinIndex", SkinIndices},
                                                                {"normalMap", Unknown},
                                                                {"texcoord8", Unknown},
                                                                {"Coord7", TexCoord7},
                                                                {"coord8", Unknown},
                                                                {"tangent0", Tangent0},
                                                                {"tangent4", Unknown},
                                                                {"color2", Unknown},
                                                                {"normal0", Unknown},
                                                                {"a.", Unknown}};
    for (const auto& [name, attribute] : cases) EXPECT_EQ(guessShaderVertexAttribute(name), attribute) << name;
}

TEST(PrimitiveStream, CountsWholePrimitives) {
    const struct {
        E_PRIMITIVE_TYPE type;
        // The counts for one element guard against unsigned wrap-around: a triangle strip has n -
        // 2 triangles, which for n = 1 must be 0 and not a huge number. For seven, Triangles gives
        // 7 / 3 = 2 and QuadStrip (7 - 2) / 2 = 2, with the remainder dropped.
        std::uint32_t ofOne, ofSeven;
    } cases[] = {{Points, 1, 7},      {LineStrip, 0, 6}, {LineLoop, 1, 7},  {Lines, 0, 3}, {TriangleStrip, 0, 5},
                 {TriangleFan, 0, 5}, {Triangles, 0, 2}, {QuadStrip, 0, 2}, {Quads, 0, 1}, {E_PRIMITIVE_TYPE{9}, 0, 0}};
    for (const auto& [type, ofOne, ofSeven] : cases) {
        EXPECT_EQ(CPrimitiveStream::unindexed(type, 0, 1).getPrimitiveCount(), ofOne);
        // The arguments are the first vertex and the end, so 3 and 10 span seven elements.
        EXPECT_EQ(CPrimitiveStream::unindexed(type, 3, 10).getPrimitiveCount(), ofSeven);
    }
}

TEST_F(Geometry, PrimitiveStreamsWriteIndexAttributesOnlyWhenIndexed) {
    const CPrimitiveStream indexed{makeBuffer(64), 8, 6, 2, 9, E_INDEX_TYPE::U32, Lines};
    // The stream to read into starts with the same index buffer, because the attributes don't
    // restore it.
    CPrimitiveStream read = CPrimitiveStream::indexed(Quads, indexed.indexBuffer, 0, 0);
    const auto attributes = device.fileSystem().createEmptyAttributes();
    indexed.serializeAttributes(attributes.get());
    read.deserializeAttributes(attributes.get());
    EXPECT_THAT(read, testing::FieldsAre(indexed.indexBuffer, 8, 6, 2, 9, E_INDEX_TYPE::U32, Lines));

    const auto fewer = device.fileSystem().createEmptyAttributes();
    CPrimitiveStream::unindexed(Points, 1, 4).serializeAttributes(fewer.get());
    read.deserializeAttributes(fewer.get());
    // The unindexed stream writes its count 4 - 1 = 3, its first vertex 1 and its type. The 8, the
    // 9 and the index type are not written, so they keep the values of the earlier read.
    EXPECT_THAT(read, testing::FieldsAre(indexed.indexBuffer, 8, 3, 1, 9, E_INDEX_TYPE::U32, Points));
}

TEST_F(Geometry, HeapProcessBuffersStartAtTheFirstVertexAndGoBackToThePool) {
    constexpr auto Heap = E_PROCESS_BUFFER_TYPE::Heap;
    constexpr std::uint32_t Mask = VertexMask::Position | VertexMask::Normal;
    const auto streams = makeStreams(1);
    const std::size_t available = core::getProcessBufferHeapAvailableMemory();
    // An empty mask is answered before anything is allocated, so there is nothing to release for
    // it.
    EXPECT_EQ(driver.getProcessBuffer(Heap, 1000, 1002, 0, *streams, nullptr, false), Result::NothingToDo);
    ASSERT_EQ(driver.getProcessBuffer(Heap, 1000, 1002, Mask, *streams, nullptr, false), Result::Allocated);

    const IBuffer* buffer = (*streams)[0].buffer.get();
    // Just the masked attributes are stored: 2 vertices of 12 + 12 bytes.
    EXPECT_EQ(buffer->getSize(), 48u);
    // Vertex 1001 is the second in the buffer, so its normal lies at 1 * 24 + 12 = 36. The streams
    // are shifted to let callers go on using absolute vertex numbers.
    EXPECT_EQ(SVertexStream::SMapBuffer<void>(*streams->getStream(Normal)).at(1001),
              static_cast<const std::byte*>(buffer->getSystemCopy()) + 36);

    driver.releaseProcessBuffer(Heap, streams.get(), 1000, Mask, nullptr);
    // The release takes the buffer away from the masked streams and leaves TexCoord0 on the one it
    // had.
    EXPECT_EQ(streams->getActiveAttributeMask(), VertexMask::TexCoord0);
    EXPECT_EQ(core::getProcessBufferHeapAvailableMemory(), available);
    driver.getProcessBuffer(Heap, 0, 1, Mask, *streams, nullptr, false);
    // The released buffer object is used again, even for a range of another size. The raw pointer
    // kept from before serves for this comparison alone.
    EXPECT_EQ((*streams)[0].buffer, buffer);
    // Without this release the memory would stay taken from the heap after the test.
    driver.releaseProcessBuffer(Heap, streams.get(), 0, Mask, nullptr);
}

TEST_F(Geometry, BindingsKeepTheirVerticesUntilTheRangeChangesOrABatchTakesThem) {
    const auto streams = makeStreams(1);
    CDriverBinding* slot = nullptr;
    const auto request = [&](std::uint32_t end, bool allocate,
                             E_PROCESS_BUFFER_TYPE type = E_PROCESS_BUFFER_TYPE::Binding) {
        return driver.getProcessBuffer(type, 2, end, VertexMask::Position, *streams, &slot, allocate);
    };
    // Even a refused request creates the binding and stores it in slot. The caller owns it, which
    // is why the next line takes it over at once.
    EXPECT_EQ(request(5, false), Result::Unavailable);
    const std::unique_ptr<CDriverBinding> binding(slot);
    EXPECT_EQ(request(5, true), Result::Allocated);
    SVertexStream::SMapBuffer<void>((*streams)[0]).write(4, 1.5f);
    // Asking again for the same range must not hand out fresh memory, or the value written to
    // vertex 4 would be lost.
    EXPECT_EQ(request(5, true), Result::Allocated);
    EXPECT_EQ(request(6, false), Result::DifferentRange);
    EXPECT_EQ(request(5, false, E_PROCESS_BUFFER_TYPE::Heap), Result::Unavailable);
    // Neither the refusal for another range nor the one for another buffer type may disturb the
    // vertices already there.
    EXPECT_EQ(SVertexStream::SMapBuffer<const void>((*streams)[0]).read<float>(4), 1.5f);

    struct Batch final : IBatchSegmentSource {
        SSegmentVertices getSegmentVertices(std::uint32_t segment) const override {
            // Segment n starts at vertex n * 10, so segment 3 starts at 30, well inside the 40
            // vertices of the batch.
            return {vertices.get(), segment * 10};
        }
        boost::intrusive_ptr<CVertexStreams> vertices;
    } batch;
    batch.vertices = makeStreams(40);
    binding->setBatchSegment(&batch, 3);
    EXPECT_EQ(request(5, false), Result::InBatch);
    SVertexStream::SMapBuffer<void>((*streams)[0]).write(2, 2.5f);
    driver.releaseProcessBuffer(E_PROCESS_BUFFER_TYPE::Binding, streams.get(), 2, VertexMask::Position, slot);
    // Vertex 2 is the first of the range 2 to 5, so it lands on the first vertex of the segment:
    // 30 + (2 - 2) = 30.
    EXPECT_EQ(SVertexStream::SMapBuffer<const void>((*batch.vertices)[0]).read<float>(30), 2.5f);
}

}  // namespace
}  // namespace kelvor::video
