/*
 * Checks the read and write files behind the file system. One parameterized fixture runs the same
 * expectations on ten digits held in memory, on disk and in a window onto a larger file, so the
 * three kinds have to agree on sizes, seeks, clones and asynchronous reads. Separate tests cover
 * what is particular to windows, memory blocks and write files.
 */
#include "FileFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace kelvor::io {
namespace {

using namespace std::string_literals;

// Both fields start at -1, which tells a callback that never ran from one that reported zero bytes
// or no failure.
struct SCallback {
    int32_t bytesRead = -1;
    int32_t failed = -1;

    static void record(int32_t bytesRead, int32_t failed, IReadFile*, void* self) {
        *static_cast<SCallback*>(self) = {bytesRead, failed};
    }
};

/// The digits 0 to 9, in each kind of read file.
class ReadFile : public testing::TestWithParam<std::string> {
protected:
    // The window covers bytes 2 to 11 of "ab0123456789cd", so a read that strays outside it brings
    // back letters. The local handle to the outer file is gone on return, and the window has to
    // work without it.
    boost::intrusive_ptr<IReadFile> open() const {
        if (GetParam() == "memory") return fileOf("0123456789");
        m_folder.write("digits", "0123456789");
        m_folder.write("padded", "ab0123456789cd");
        if (GetParam() == "disk") return createReadFile("digits");
        const auto outer = createReadFile("padded");
        outer->seek(2);
        return createLimitReadFile("window", outer.get(), 10);
    }

    support::TempDataFolder m_folder;
    // Zeroed, so that a short read still leaves a terminated string to compare.
    char m_buffer[16] = {};
};

TEST_P(ReadFile, StaysInsideItsBytes) {
    const auto file = open();
    EXPECT_EQ(file->getSize(), 10);
    EXPECT_EQ(file->read(m_buffer, -1), 0);
    ASSERT_TRUE(file->seek(8));
    EXPECT_FALSE(file->seek(-1));
    // From 8 this would land at -1. A refused seek leaves the position alone, as the next read
    // shows by returning "89".
    EXPECT_FALSE(file->seek(-9, true));
    EXPECT_EQ(file->read(m_buffer, 5), 2);
    EXPECT_STREQ(m_buffer, "89");
    EXPECT_EQ(file->read(m_buffer, 5), 0);
    ASSERT_TRUE(file->seek(-3, true));
    EXPECT_EQ(file->getPos(), 7);
    // Only three bytes remain after position 7, and an exact read of four fails rather than coming
    // back short.
    EXPECT_FALSE(file->readExactly(m_buffer, 4));
    // The position just past the last byte is valid.
    EXPECT_TRUE(file->seek(10));
}

TEST_P(ReadFile, ACloneStartsAtThePositionAndMovesAlone) {
    auto file = open();
    file->seek(4);
    const auto first = file->clone();
    const auto second = file->clone();
    EXPECT_EQ(rest(first), "456789");
    EXPECT_EQ(rest(file), "456789");
    // The second clone must survive the file it came from.
    file.reset();
    EXPECT_EQ(rest(second), "456789");
}

TEST_P(ReadFile, CallsBackBeforeAnAsynchronousReadReturns) {
    const auto file = open();
    SCallback callback;
    EXPECT_EQ(file->readAsync(m_buffer, 2, 5, SCallback::record, &callback), 1);
    // The read at offset 5 left the position at 7, so this one continues there and gets the last
    // three of the nine bytes asked for.
    EXPECT_EQ(file->readAsync(m_buffer + 2, 9, SCallback::record, &callback), 1);
    EXPECT_STREQ(m_buffer, "56789");
    EXPECT_EQ(callback.bytesRead, 3);
    EXPECT_EQ(callback.failed, 0);

    const bool isWindow = GetParam() == "window";
    callback = {};
    // Offset 11 lies past the end. A window refuses the request outright and never calls back,
    // while the other kinds accept it and report the failure through the callback.
    EXPECT_EQ(file->readAsync(m_buffer, 1, 11, SCallback::record, &callback), isWindow ? 0 : 1);
    EXPECT_EQ(callback.failed, isWindow ? -1 : 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReadFile, testing::Values("memory", "disk", "window"),
                         [](const auto& kind) { return kind.param; });

TEST(Window, StopsARelativeSeekAtItsEndAndRefusesAnAbsoluteOne) {
    const auto outer = fileOf("abcdefgh");
    const auto window = createLimitReadFile("part", outer.get(), 4);
    EXPECT_FALSE(window->seek(5));
    // Stops at 4, the end of the window, whereas the absolute seek above fails.
    EXPECT_TRUE(window->seek(50, true));
    EXPECT_EQ(window->getPos(), 4);
    EXPECT_STREQ(window->getFullPath(), "memory/part");
    EXPECT_EQ(createLimitReadFile("part", outer.get(), -1), nullptr);
}

TEST(MemoryReadFile, ABlockThatWasHandedOverLivesAsLongAsAnyClone) {
    auto file = createMemoryReadFile(new char[3]{'a', 'b', 'c'}, 3, "block", true);
    file->seek(1);
    // The assignment releases the original file, so the clone alone now keeps the block alive.
    file = file->clone();
    long position = 0;
    // The buffer is returned from its first byte, with the position reported separately.
    EXPECT_EQ(static_cast<const char*>(file->getBuffer(&position))[0], 'a');
    EXPECT_EQ(position, 1);
    EXPECT_FALSE(file->seek(4));
}

TEST(MemoryWriteFile, FillsGapsWithZerosAndOverwritesInPlace) {
    CMemoryWriteFile file(2);
    file.write("abcd", 4);
    // The position moves from 4 to 7, and the write there leaves bytes 4 to 6 as zeros.
    file.seek(3, true);
    file.write("ef", 2);
    EXPECT_EQ(written(file), "abcd\0\0\0ef"s);
    // A seek before the start stops at 0.
    file.seek(-100, true);
    file.write("X", 1);
    file.seek(2);
    file.write("Y", 1);
    // From 3 to 23: seeking alone extends the buffer so that it includes the new position, giving
    // 24 bytes.
    file.seek(20, true);
    EXPECT_EQ(written(file).substr(0, 4), "XbYd");
    EXPECT_EQ(file.getBufferSize(), 24);
}

TEST(WriteFile, TruncatesOrAppends) {
    const support::TempDataFolder folder;
    folder.write("log", "old contents");
    // The returned file is released at the end of the statement, so its text is on disk before the
    // next open.
    createWriteFile("log", false)->write("one", 3);
    createWriteFile("log", true)->write("two", 3);
    EXPECT_EQ(folder.read("log"), "onetwo");
    EXPECT_EQ(createWriteFile("", false), nullptr);
    EXPECT_EQ(createWriteFile("missing/log", false), nullptr);
}

}  // namespace
}  // namespace kelvor::io
