/*
 * Tests a heap that hands out buffers like a stack but takes them back in any order. Space below a
 * live buffer is not reused until the buffers above it are gone. A request that does not fit goes
 * to the general heap or fails, depending on a global switch. The fixture puts init and exit
 * around each test, which create and drop the heap.
 */
#include "kelvor/core/InitSteps.h"
#include "kelvor/core/ProcessBuffer.h"
#include "support/RecordedLog.h"

#include <gmock/gmock.h>
#include <algorithm>
#include <map>
#include <random>
#include <vector>

namespace kelvor::core {
namespace {

constexpr std::size_t HeapBytes = 65536;
constexpr std::size_t WordBytes = sizeof(void*);
constexpr std::size_t TagBytes = 2 * WordBytes;

class ProcessBuffer : public testing::Test {
protected:
    ProcessBuffer() { init(); }
    ~ProcessBuffer() override {
        // Two of the tests turn the switch off, and this puts it back for the next one.
        setProcessBufferHeapExcessEnabled(true);
        exit();
    }
};

// The model: a buffer goes right above the highest live one, and nothing else matters.
TEST_F(ProcessBuffer, AgreesWithASimpleModel) {
    struct Live {
        std::span<unsigned char> bytes;
        unsigned char pattern;
        // Bytes from the start of the heap to the end of this buffer, tags included. New buffers
        // go on top, so the vector stays in address order and its last entry has the highest top,
        // whatever was erased.
        std::size_t top;
    };
    std::vector<Live> live;
    std::mt19937 random(3);
    const auto releaseOne = [&] {
        const auto victim = live.begin() + static_cast<std::ptrdiff_t>(random() % live.size());
        // Each buffer is filled with one byte value, so another buffer that wrote into it would
        // show here.
        EXPECT_THAT(std::vector(victim->bytes.begin(), victim->bytes.end()), testing::Each(victim->pattern));
        releaseProcessBuffer(victim->bytes.data());
        live.erase(victim);
    };
    setProcessBufferHeapExcessEnabled(false);
    ASSERT_EQ(setProcessBufferHeapSize(2048), EPBRR_DONE);

    for (int i = 0; i < 5000; ++i) {
        if (!live.empty() && random() % 2) releaseOne();
        if (!live.empty() && random() % 2) releaseOne();
        ASSERT_EQ(dumpProcessBufferAllocations(nullptr, ELL_ERROR), std::ssize(live));

        // About a quarter of the requests ask for 0 bytes, which still get a buffer and use up a
        // tag.
        const std::size_t size = random() % 4 ? random() % 100 : 0;
        // With 8-byte words, 10 bytes round up to 16 and the tag adds 16, so the top rises by 32.
        const std::size_t top =
            (live.empty() ? 0 : live.back().top) + (size + WordBytes - 1) / WordBytes * WordBytes + TagBytes;
        auto* buffer = static_cast<unsigned char*>(allocProcessBuffer(size));
        ASSERT_EQ(buffer != nullptr, top <= 2048);
        if (!buffer) continue;
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(buffer) % alignof(void*), 0u);
        // The tag of the next buffer is already taken off, and the clamp stops the result at 0
        // when less than a tag is left.
        ASSERT_EQ(getProcessBufferHeapAvailableMemory(), 2048 - std::min<std::size_t>(top + TagBytes, 2048));
        live.push_back({{buffer, size}, static_cast<unsigned char>(i), top});
        std::fill_n(buffer, size, live.back().pattern);
    }
    while (!live.empty()) releaseOne();
    EXPECT_EQ(getProcessBufferHeapAvailableMemory(), 2048 - TagBytes);
}

TEST_F(ProcessBuffer, SpillsToTheGeneralHeapOnlyWhenAllowed) {
    EXPECT_EQ(getProcessBufferHeapSize(), HeapBytes);
    // As large as the whole heap, so together with its tag it cannot fit.
    void* spilled = allocProcessBuffer(HeapBytes);
    EXPECT_NE(spilled, nullptr);
    EXPECT_EQ(getProcessBufferHeapAvailableMemory(), HeapBytes - TagBytes);
    releaseProcessBuffer(spilled);
    releaseProcessBuffer(nullptr);

    setProcessBufferHeapExcessEnabled(false);
    EXPECT_EQ(allocProcessBuffer(HeapBytes), nullptr);
    // Rounding this size up to whole words wraps round to 0, which must not pass for a small
    // request.
    EXPECT_EQ(allocProcessBuffer(SIZE_MAX), nullptr);

    // Containers and scoped arrays cannot take a null.
    const SScopedProcessArray<int> array(HeapBytes);
    array[HeapBytes - 1] = 1;
    std::map<int, int, std::less<>, SProcessBufferAllocator<std::pair<const int, int>>> squares;
    for (int i = 0; i < 3000; ++i) squares[i] = i * i;
    // The 3000 nodes and their tags need more than 65536 bytes, so the map has filled the heap and
    // gone on outside it, although the switch is off.
    EXPECT_LT(getProcessBufferHeapAvailableMemory(), 100u);
    EXPECT_EQ(squares[2999], 2999 * 2999);
}

TEST_F(ProcessBuffer, ALiveBufferBlocksResizingAndIsReportedAtExit) {
    support::RecordedLog log;
    auto* late = static_cast<unsigned char*>(allocProcessBuffer(24));
    ASSERT_NE(late, nullptr);
    // The heap already has this size, so the live buffer does not stand in the way.
    EXPECT_EQ(setProcessBufferHeapSize(HeapBytes), EPBRR_DONE);
    EXPECT_EQ(setProcessBufferHeapSize(100), EPBRR_IN_USE);

    // Ends the init of the fixture early; the init further down makes up for it, so that the exit
    // of the fixture has a partner.
    exit();
    EXPECT_THAT(log.errors(), testing::ElementsAre(
                                  "Freeing process buffer heap would fail due to the following allocated blocks:",
                                  testing::MatchesRegex("0x[0-9a-f]+:       24"), "Freeing anyways (at Kelvor exit)"));
    EXPECT_EQ(getProcessBufferHeapSize(), 0u);
    EXPECT_EQ(getProcessBufferHeapAvailableMemory(), 0u);

    // The buffer outlived its heap: its memory stays until it comes back, also after a new heap was made.
    init();
    std::fill_n(late, 24, 0xAB);
    void* fresh = allocProcessBuffer(8);
    releaseProcessBuffer(late);
    // Returning the old buffer must not move the top of the new heap: fresh takes 8 bytes and a
    // tag, and one more tag is held back.
    EXPECT_EQ(getProcessBufferHeapAvailableMemory(), HeapBytes - 8 - 2 * TagBytes);
    releaseProcessBuffer(fresh);
    EXPECT_EQ(getProcessBufferHeapAvailableMemory(), HeapBytes - TagBytes);
}

}  // namespace
}  // namespace kelvor::core
