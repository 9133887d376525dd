/*
 * Exercises the ZIP and PAK readers and the ZIP writer on archives made by the zip tool, by
 * CZipWriter and by hand. The helpers build an archive as a std::string, so a test can cut it or
 * patch a field at a known offset before a reader opens it from memory or from a temporary folder.
 * rest turns an opened member into its bytes, with "<null>" standing for a member that did not
 * open. A RecordedLog has to exist before the reader does, because scanning already reports
 * damage. Where zip or unzip is not witness enough, Python's zipfile gives the expected contents.
 */
#include "FileFixtures.h"
#include "kelvor/io/archive/CPakReader.h"
#include "kelvor/io/archive/CZipReader.h"
#include "kelvor/io/archive/CZipWriter.h"
#include "kelvor/io/file/Names.h"
#include "support/RecordedLog.h"
#include "support/Shell.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <zlib.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

namespace kelvor::io {
namespace {

using namespace std::string_literals;

// Overwrites sizeof(Field) bytes in place, in the host's byte order, and never grows the string:
// offset + sizeof(Field) must lie within it. The argument's type decides how many bytes change, so
// callers spell it out where a literal would have another width, as in uint32_t{128} or
// patch<int32_t>.
template <class Field>
void patch(std::string& bytes, size_t offset, Field value) {
    std::memcpy(&bytes[offset], &value, sizeof value);
}

// The generator is seeded anew on each call, so the text is the same in every run, and a shorter
// text is a prefix of a longer one. With eight letters a character carries three bits, so deflate
// has something to gain, yet the text has no long runs.
std::string compressibleText(size_t size) {
    std::minstd_rand random(1);
    std::string text(size, ' ');
    for (char& c : text) c = "abcdefgh"[random() % 8];
    return text;
}

// Members are written in the map's order, by name and not as the caller lists them, and no name
// can occur twice. A failed close marks the test as failed, but the bytes are still returned.
std::string zipOf(const std::map<std::string, std::string>& members) {
    const auto file = makeRef<CMemoryWriteFile>();
    CZipWriter writer(file);
    for (const auto& [name, contents] : members) writer.addNewFile(name.c_str(), fileOf(contents).get());
    EXPECT_TRUE(writer.close());
    return written(*file);
}

// Option -X leaves out the extra fields, so with the one-letter name the member's data start at 30
// + 1 = 31. Tests that patch this archive at fixed offsets depend on that.
std::string zipMadeByZip(const std::string& contents) {
    const support::TempFolder folder;
    folder.write("a", contents);
    EXPECT_TRUE(support::shell(folder.path(), "zip -qX out.zip a"));
    return folder.read("out.zip");
}

TEST(ZipReader, ReadsWhatZipWrites) {
    const support::TempDataFolder folder;
    // An empty member, a long run that packs to almost nothing, and data that begin with a
    // descriptor's signature each test how the reader finds a member's end. In the piped archive
    // the decoy's signature must not be taken for that end.
    const std::map<std::string, std::string> members = {{"in/Big.txt", compressibleText(100'000)},
                                                        {"in/empty", ""},
                                                        {"in/sub/zeros", std::string(3'000'000, '\0')},
                                                        {"in/decoy", "PK\7\10, and no descriptor after all"}};
    for (const auto& [name, contents] : members) folder.write(name, contents);

    // Into a pipe, zip cannot go back to fill in the sizes, and writes data descriptors.
    for (const char* command : {"zip -qr0 a.zip in", "zip -qr9 a.zip in", "zip -qr - in | cat > a.zip"}) {
        SCOPED_TRACE(command);
        // The old archive is removed first, because zip would otherwise update an existing a.zip
        // and keep members as the previous command packed them.
        ASSERT_TRUE(support::shell(folder.path(), std::string("rm -f a.zip && ") + command));
        CZipReader reader("a.zip", false, false);
        // The comparison stands inside EXPECT_TRUE, so a mismatch prints the member's name and not
        // three million bytes.
        for (const auto& [name, contents] : members)
            EXPECT_TRUE(rest(reader.openFile(name.c_str())) == contents) << name;
        // zip -r also records the folders themselves; such a record must not be found as a member.
        EXPECT_EQ(reader.findFile("in/sub/"), -1);
    }
}

// The game's thread and the sound engine's open members of one mounted archive at once: neither may see the other's
// member, whole or in part, whatever the order of their reads on the archive's one file.
TEST(ZipReader, OpensMembersFromTwoThreadsAtOnce) {
    const support::TempDataFolder folder;
    const std::map<std::string, std::string> members = {{"in/a", std::string(5'000, 'a')},
                                                        {"in/b", compressibleText(7'000)}};
    for (const auto& [name, contents] : members) folder.write(name, contents);
    for (const char* command : {"zip -qr0 a.zip in", "zip -qr9 a.zip in"}) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(support::shell(folder.path(), std::string("rm -f a.zip && ") + command));
        CZipReader reader("a.zip", false, false);
        // A mix-up depends on how the two threads happen to interleave, so one opening proves
        // little; each thread opens its member 2,000 times to give a clash many chances.
        constexpr int kOpenings = 2'000;
        std::atomic<int> wrong = 0;
        // Mismatches are counted in an atomic and judged once after the join, so a bad run gives
        // one failure and not thousands. The lambda holds reader and wrong by reference, so the
        // thread must be joined before either goes out of scope.
        const auto open = [&](const std::string& name, const std::string& contents) {
            for (int i = 0; i < kOpenings; ++i)
                if (rest(reader.openFile(name.c_str())) != contents) ++wrong;
        };
        std::thread other(open, "in/b", members.at("in/b"));
        open("in/a", members.at("in/a"));
        other.join();
        EXPECT_EQ(wrong, 0) << "members opened with another's bytes";
    }
}

TEST(PakReader, OpensMembersFromTwoThreadsAtOnce) {
    const support::TempDataFolder folder;
    // "PA", two unused bytes, the directory's offset and length; then the members, then the directory.
    const std::string first(3'000, '1');
    const std::string second(4'000, '2');
    // The explicit length 4 keeps the two zero bytes, at which a plain literal would end. The
    // eight zeros hold the place of the directory's offset and length, so the first member starts
    // at 4 + 8 = 12 and the second at 12 + 3,000 = 3,012.
    std::string pak = std::string("PA\0\0", 4) + std::string(8, '\0') + first + second;
    // A record is 64 bytes: 56 for the name, padded with zeros, then the member's offset at 56 and
    // its length at 60. The name is copied without a check, so it must fit its 56 bytes.
    const auto record = [](const char* name, uint32_t offset, uint32_t length) {
        std::string bytes(64, '\0');
        std::memcpy(bytes.data(), name, std::strlen(name));
        std::memcpy(&bytes[56], &offset, 4);
        std::memcpy(&bytes[60], &length, 4);
        return bytes;
    };
    // Taken before the records are appended, since the directory starts where the members end: 12
    // + 3,000 + 4,000 = 7,012. Its length, patched in below, is two records of 64 bytes, 128.
    const uint32_t directory = static_cast<uint32_t>(pak.size());
    pak += record("first", 12, 3'000) + record("second", 3'012, 4'000);
    patch(pak, 4, directory);
    patch(pak, 8, uint32_t{128});
    folder.write("a.pak", pak);
    CPakReader reader(createReadFile("a.pak"), false, false);
    // One opening on a single thread comes first, so a mistake in the hand-made layout shows here
    // and is not mistaken for a clash between threads.
    ASSERT_EQ(rest(reader.openFile("first")), first);
    std::atomic<int> wrong = 0;
    const auto open = [&](const char* name, const std::string& contents) {
        for (int i = 0; i < 2'000; ++i)
            if (rest(reader.openFile(name)) != contents) ++wrong;
    };
    std::thread other(open, "second", second);
    open("first", first);
    other.join();
    EXPECT_EQ(wrong, 0) << "members opened with another's bytes";
}

TEST(ZipReader, MatchesNamesByItsFlags) {
    const std::string longName(5000, 'n');
    const auto file = fileOf(zipOf({{"Maps/A.bin", "a"}, {"/root", "r"}, {"\xE9", "e"}, {longName, "n"}}));
    // With paths ignored, a backslash in a request separates folders just as a slash does, so
    // other\a.BIN finds Maps/A.bin. A slash at the very start is not cut off: "/root" is found,
    // "root" is not. "a.bi" shows that a mere beginning of a name does not match, and the name of
    // 5,000 characters that long ones are not shortened.
    const struct {
        bool ignoreCase, ignorePaths;
        std::string name, expected;
    } cases[] = {
        {true, true, "other\\a.BIN", "a"}, {true, true, "a.bi", "<null>"},
        {true, true, "/root", "r"},        {true, true, "root", "<null>"},
        {true, false, "maps/a.bin", "a"},  {true, false, "a.bin", "<null>"},
        {false, true, "A.bin", "a"},       {false, true, "a.bin", "<null>"},
        {false, false, "Maps/A.bin", "a"}, {false, false, "maps/A.bin", "<null>"},
        {false, false, "\xE9", "e"},       {false, false, longName, "n"},
    };
    for (const auto& [ignoreCase, ignorePaths, name, expected] : cases) {
        EXPECT_EQ(rest(CZipReader(file, ignoreCase, ignorePaths).openFile(name.c_str())), expected) << name;
    }

    CZipReader reader(file, true, true);
    // The map sorts bytes as unsigned, so the member \xE9 is written last, yet it is expected at
    // index 0. Indices follow the reader's own order and not the order in the archive, so look a
    // member up with findFile before using its index.
    EXPECT_EQ(reader.getFileInfo(0)->fullName, "\xE9");
    // With case ignored the stored path is lower-cased too, and the member's full path is the
    // archive's name, here "memory", followed by its simple name without the folder.
    EXPECT_EQ(reader.getFileInfo(reader.findFile("a.bin"))->path, "maps/");
    EXPECT_STREQ(reader.openFile("a.bin")->getFullPath(), "memory/a.bin");
}

TEST(ZipReader, RecognisesAnArchiveWithoutMovingIt) {
    const auto archive = fileOf(zipOf({{"a", "1"}}));
    // A position other than 0 is needed to tell restoring the old position from merely rewinding
    // to the start.
    archive->seek(7);
    EXPECT_TRUE(CZipReader::isValid(archive.get()));
    EXPECT_EQ(archive->getPos(), 7);
    // Two bytes are fewer than a four-byte signature, so a file that ends inside the signature
    // must be refused even though what is there matches. A file that does not exist counts as not
    // valid as well.
    EXPECT_FALSE(CZipReader::isValid(fileOf("PK").get()));
    EXPECT_FALSE(CZipReader::isValid("missing.zip"));
}

TEST(ZipReader, LogsWhyADamagedMemberDoesNotOpen) {
    // Offsets within the first local header: method at 8, packed size at 18, unpacked size at 22,
    // and the data at 30 plus the one-letter name. The central directory is left as it was, so the
    // damage stands in the local part alone.
    constexpr size_t Method = 8, PackedSize = 18, Size = 22, Data = 31;
    // Each value replaces four bytes, so a patched method also clears the two bytes of time behind
    // it. Sizes 999 and 1001 miss the true 1000 by one on either side, and 0xFFFFFFFF is -1 when
    // read as signed. As the first byte of the data, 0xFF has both block type bits set, which
    // deflate reserves.
    const struct {
        size_t offset;
        uint32_t value;
        const char* message;
    } cases[] = {
        {Method, 12, "file has unsupported compression method."},
        {Method, 0, "Error decompressing"},
        {PackedSize, 20, "other than a member"},  // The walk stops inside the member's data and says so.
        {Size, 999, "Error decompressing"},
        {Size, 1001, "Error decompressing"},
        {Size, 0xFFFFFFFF, "Error decompressing"},
        {Data, 0xFFFFFFFF, "Error decompressing"},
    };
    const std::string sound = zipMadeByZip(compressibleText(1000));
    for (const auto& [offset, value, message] : cases) {
        const support::RecordedLog log;
        std::string damaged = sound;
        patch(damaged, offset, value);
        EXPECT_EQ(CZipReader(fileOf(damaged), true, true).openFile("a"), nullptr) << offset << ": " << value;
        EXPECT_TRUE(log.contains(message));
        // An archive named as damaged by its scan says nothing more of the members it cannot open: one line either way.
        EXPECT_EQ(log.errors().size(), 1u) << offset << ": " << value;
        EXPECT_EQ(log.contains("other than a member"), offset == PackedSize);
    }
}

// A cut or emptied archive still gives the members before the cut, and says once, naming itself, that it lacks the
// rest; a whole one says nothing.
TEST(ZipReader, NamesACutArchiveOnce) {
    const support::TempDataFolder folder;
    const std::string whole = zipOf({{"a", std::string(100, 'a')}, {"b", std::string(100, 'b')}});
    // The search starts at 4 to pass over the first member's own signature, which stands at 0.
    const size_t second = whole.find("PK\3\4", 4);
    // The cuts run from none, through the end record, the start of the directory and the second
    // member's header, down to three bytes and an empty file. Losing 10 bytes of the 22-byte end
    // record goes unreported, since the walk still meets the directory's signature.
    for (const size_t size :
         {whole.size(), whole.size() - 10, whole.find("PK\1\2"), second + 20, size_t{3}, size_t{0}}) {
        SCOPED_TRACE(size);
        folder.write("cut.zip", whole.substr(0, size));
        const support::RecordedLog log;
        CZipReader reader("cut.zip", false, false);
        // With at least everything before the directory, both members are whole. A cut past the
        // second header's start leaves one, and a shorter one leaves none.
        EXPECT_EQ(reader.getFileCount(), size >= whole.find("PK\1\2") ? 2 : size > second ? 1 : 0);
        // The walk must see where the directory starts; an archive cut at that very point has lost it.
        const bool intact = size >= whole.find("PK\1\2") + 4;
        ASSERT_EQ(log.errors().size(), intact ? 0u : 1u);
        EXPECT_EQ(log.contains("cut.zip"), !intact);
        if (size > second) {
            EXPECT_EQ(rest(reader.openFile("a")), std::string(100, 'a'));
        }
    }
}

TEST(ZipReader, PassesOverMembersWithSixtyFourBitSizesInOneLineNamingTheArchive) {
    const support::TempDataFolder folder;
    folder.write("in/a", compressibleText(5'000));
    folder.write("in/b", "second");
    // The local part of a plain member that follows, as in an archive that mixes both.
    std::string after = zipOf({{"c", "third"}});
    // Cutting at the first directory record leaves just the member's local header and data, which
    // can then be appended to other local parts.
    after.resize(after.find("PK\1\2"));
    // Forced, and from a pipe, whose size zip cannot know beforehand, so that its sizes follow the data.
    for (const char* command : {"zip -qr -fz a.zip in", "cat in/a | zip -q - - > a.zip"}) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(support::shell(folder.path(), std::string("rm -f a.zip && ") + command));
        std::string archive = folder.read("a.zip");
        // Both archives lose their directories before they are joined, because the walk ends at a
        // directory and would never reach the member "c" behind it.
        archive.resize(archive.find("PK\1\2"));
        folder.write("mixed.zip", archive + after);
        for (const char* name : {"a.zip", "mixed.zip"}) {
            const support::RecordedLog log;
            CZipReader reader(name, false, false);
            // The string_view makes this compare characters; two char pointers would compare
            // addresses.
            const bool mixed = name == std::string_view("mixed.zip");
            EXPECT_EQ(reader.getFileCount(), mixed ? 1 : 0) << name;
            // The mixed archive was cut before its central directory, which is reported too.
            ASSERT_EQ(log.errors().size(), mixed ? 2u : 1u) << name;
            for (const std::string& line : log.errors()) EXPECT_NE(line.find(name), line.npos) << line;
            EXPECT_TRUE(log.contains("Zip64"));
            EXPECT_EQ(log.contains("central directory"), mixed);
        }
        EXPECT_EQ(rest(CZipReader("mixed.zip", false, false).openFile("c")), "third");
    }
}

TEST(ZipReader, KeepsTheMembersBeforeTheDamage) {
    const std::string sound = zipOf({{"a", "first"}, {"b", "second"}});
    // The offsets follow from members stored unpacked: the first takes 30 + 1 + 5 = 36 bytes, and
    // the second ends at 36 + 30 + 1 + 6 = 73. Each cut from 36 up to 72 therefore leaves the
    // first member whole and the second incomplete.
    constexpr size_t SecondHeader = 36, SecondEnd = 73;
    for (size_t length = SecondHeader; length < SecondEnd; ++length) {
        CZipReader reader(fileOf(sound.substr(0, length)), true, true);
        EXPECT_EQ(reader.getFileCount(), 1) << length;
        EXPECT_EQ(rest(reader.openFile("a")), "first");
    }

    std::string looping = sound;
    // The packed size stands 18 bytes into the header. At -31 it cancels the header and name: the
    // data start at 36 + 31 = 67, and 67 - 31 is 36 again, so a walk that trusted it would come
    // back to the same header for ever.
    patch<int32_t>(looping, SecondHeader + 18, -31);
    EXPECT_EQ(CZipReader(fileOf(looping), true, true).getFileCount(), 1);
}

/// How a member is laid out by the writer of an archive: packed or not, and whether its checksum and sizes stand in
/// its local header, in a data descriptor after its data (with or without the descriptor's optional signature), or
/// in both.
struct SMemberForm {
    const char* name;
    // 8 has HandLaidZip deflate the contents; with any other number they are laid down as they
    // are, under that number, which lets a test make members of a method that cannot be unpacked.
    uint16_t method;
    bool descriptor;
    // Counts only together with descriptor. Likewise, sizesInHeader matters only when there is a
    // descriptor, since without one the sizes always go into the header.
    bool signature;
    bool sizesInHeader;
};

// Negative window bits make zlib write bare deflate data without its own header and trailer, which
// is what a zip member holds. deflateBound reserves enough room for a single call with Z_FINISH to
// end the stream, so no loop is needed. Empty contents still pack to a few bytes, so an empty
// deflated member has a packed size above 0.
std::string rawDeflate(const std::string& contents) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string packed(deflateBound(&stream, contents.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(contents.data()));
    stream.avail_in = static_cast<uInt>(contents.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return packed;
}

/// An archive laid out field by field as the zip format describes it, with its central directory.
class HandLaidZip {
public:
    // Appends one member to the local part and its record to the central part, so that bytes can
    // join the two later. The checksum is taken over the unpacked contents whatever the method,
    // while packed counts the bytes as they lie in the archive.
    void add(const SMemberForm& form, const std::string& name, const std::string& contents) {
        const std::string data = form.method == 8 ? rawDeflate(contents) : contents;
        const auto crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(contents.data()), static_cast<uInt>(contents.size())));
        const auto packed = static_cast<uint32_t>(data.size()), size = static_cast<uint32_t>(contents.size());
        // Bit 3 of the flags announces a descriptor. It is set even when the header gives the
        // sizes too, so a reader cannot conclude from the bit that the header's sizes are zero.
        const uint16_t flags = form.descriptor ? 1 << 3 : 0;
        // Nine bytes: a two-byte tag, a two-byte length of 5 and five bytes of content. The s
        // suffix is needed because the content holds zeros, which would end a plain literal.
        // Member data therefore start at 30 + name length + 9.
        const std::string extra = "\x55\x54\x05\x00\x01\x00\x00\x00\x00"s;  // a modification time, as zip adds

        std::string central = field<uint32_t>(0x02014B50) + field<uint16_t>(20);
        central += member(form.method, flags, crc, packed, size, name, extra);
        central += field<uint16_t>(0) + field<uint16_t>(0) + field<uint16_t>(0) + field<uint32_t>(0);
        // The record stores where the member's local header begins, so m_local must be measured
        // before the header is appended below.
        central += field<uint32_t>(static_cast<uint32_t>(m_local.size())) + name + extra;
        m_central += central;

        const bool inHeader = !form.descriptor || form.sizesInHeader;
        // The directory always gets the true values; only the local header has zeros for checksum
        // and sizes when they are left to the descriptor.
        m_local += field<uint32_t>(0x04034B50) + member(form.method, flags, inHeader ? crc : 0, inHeader ? packed : 0,
                                                        inHeader ? size : 0, name, extra);
        m_local += name + extra + data;
        if (form.descriptor) {
            if (form.signature) m_local += field<uint32_t>(0x08074B50);
            m_local += field(crc) + field(packed) + field(size);
        }
        ++m_count;
    }

    // The directory follows the members directly, so its offset is the length of m_local. The end
    // record comes to 22 bytes with an empty comment. Nothing is changed here, so bytes can be
    // called repeatedly.
    std::string bytes() const {
        std::string end = field<uint32_t>(0x06054B50) + field<uint16_t>(0) + field<uint16_t>(0);
        end += field(m_count) + field(m_count) + field(static_cast<uint32_t>(m_central.size()));
        end += field(static_cast<uint32_t>(m_local.size())) + field<uint16_t>(0);
        return m_local + m_central + end;
    }

private:
    // The width written is that of the argument's type. m_count gives two bytes and a size cast to
    // uint32_t gives four, so changing a variable's type moves all the fields behind it.
    template <class Field>
    static std::string field(Field value) {
        std::string bytes(sizeof value, '\0');
        std::memcpy(bytes.data(), &value, sizeof value);
        return bytes;
    }
    // The 26 bytes that a local header and a central record have in common, from the version
    // needed to the extra field's length. With the signature they make the 30-byte local header.
    // Time and date are constants, so the same members always give the same bytes.
    static std::string member(uint16_t method, uint16_t flags, uint32_t crc, uint32_t packed, uint32_t size,
                              const std::string& name, const std::string& extra) {
        std::string bytes = field<uint16_t>(20) + field(flags) + field(method) + field<uint16_t>(0x6000);
        bytes += field<uint16_t>(0x5A21) + field(crc) + field(packed) + field(size);
        bytes += field(static_cast<uint16_t>(name.size())) + field(static_cast<uint16_t>(extra.size()));
        return bytes;
    }

    std::string m_local, m_central;
    uint16_t m_count = 0;
};

TEST(ZipReader, ReadsEveryFormOfLocalHeaderAndDataDescriptor) {
    const SMemberForm forms[] = {
        {"stored, sizes in the header", 0, false, false, true},
        {"deflated, sizes in the header", 8, false, false, true},
        {"stored, signed descriptor", 0, true, true, false},
        {"stored, unsigned descriptor", 0, true, false, false},
        {"deflated, signed descriptor", 8, true, true, false},
        {"deflated, unsigned descriptor", 8, true, false, false},
        {"stored, sizes in the header and a signed descriptor", 0, true, true, true},
        {"deflated, sizes in the header and an unsigned descriptor", 8, true, false, true},
    };
    // Data that holds what looks like a descriptor: an unsigned one that claims the 4 bytes before it, and is
    // followed by a local header's signature, but whose checksum is not theirs; then a signed one that fits nothing.
    const std::string decoy = "head\x01\x02\x03\x04\x04\0\0\0\x04\0\0\0PK\3\4 and PK\7\x08\x11\0\0\0"s;
    const std::map<std::string, std::string> contents = {
        {"a", compressibleText(10'000)}, {"dir/empty", ""}, {"decoy", decoy}};

    const support::TempFolder folder;
    for (const SMemberForm& form : forms) {
        SCOPED_TRACE(form.name);
        HandLaidZip zip;
        for (const auto& [name, text] : contents) zip.add(form, name, text);
        // A plain member at the end shows whether the walk resumed at the right place after the
        // last descriptor.
        zip.add({"plain", 0, false, false, true}, "last", "after them");
        folder.write("forms.zip", zip.bytes());
        ASSERT_TRUE(support::shell(folder.path(), "unzip -tq forms.zip")) << "the layout itself is wrong";

        const support::RecordedLog log;
        CZipReader reader(fileOf(zip.bytes()), false, false);
        EXPECT_EQ(reader.getFileCount(), 4);
        for (const auto& [name, text] : contents) {
            EXPECT_TRUE(rest(reader.openFile(name.c_str())) == text) << name;
            EXPECT_TRUE(support::shell(folder.path(), "unzip -p forms.zip " + name).output == text) << name;
        }
        EXPECT_EQ(rest(reader.openFile("last")), "after them");
        // Any line at all is a failure here, not just an error: a sound archive must be scanned
        // and read in silence.
        for (const std::string& line : log.lines()) ADD_FAILURE() << line;
    }
}

// A deflated member whose sizes follow it is measured by unpacking it; when its data is damaged, its descriptor is
// looked for instead, so that the members after it are still found.
TEST(ZipReader, ADamagedStreamedMemberLeavesTheMembersAfterIt) {
    for (const bool signature : {true, false}) {
        HandLaidZip zip;
        zip.add({"streamed", 8, true, signature, false}, "a", compressibleText(3000));
        zip.add({"plain", 0, false, false, true}, "b", "after it");
        std::string archive = zip.bytes();
        // Header, one-letter name and the nine bytes of the extra field: the first data byte is at
        // 40. The value 7 set there has the last-block bit and both type bits, so unpacking fails
        // at once and cannot give the member's length.
        constexpr size_t FirstData = 30 + 1 + 9;
        archive[FirstData] = '\x07';  // a block of the reserved type
        const support::RecordedLog log;
        CZipReader reader(fileOf(archive), false, false);
        EXPECT_EQ(reader.getFileCount(), 2) << signature;
        EXPECT_EQ(reader.openFile("a"), nullptr);
        EXPECT_EQ(rest(reader.openFile("b")), "after it");
        EXPECT_TRUE(log.contains("Error decompressing"));
    }
}

/// What Python's zipfile, which reads the central directory, finds in `archive`: each member's bytes, in hexadecimal.
std::map<std::string, std::string> readByPython(const std::string& archive) {
    const support::TempFolder folder;
    folder.write("python.zip", archive);
    const support::ShellResult result =
        support::shell(folder.path(),
                       "python3 -c 'import zipfile\nfor i in zipfile.ZipFile(\"python.zip\").infolist():\n"
                       "    print(i.filename, zipfile.ZipFile(\"python.zip\").read(i).hex())'");
    EXPECT_TRUE(result) << "python3 could not read the archive";
    std::map<std::string, std::string> members;
    std::istringstream lines(result.output);
    for (std::string name, hex; lines >> name;) {
        std::getline(lines, hex);
        std::string bytes;
        // What getline leaves starts with the blank after the name, hence the start at 1. An empty
        // member leaves the blank alone, so the loop does not run and its contents are empty.
        for (size_t i = 1; i + 1 < hex.size(); i += 2)
            bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        members[name] = bytes;
    }
    return members;
}

// Describes data as a stored member, whose packed and unpacked sizes are equal, so the size is
// written twice. The result is 12 bytes, or 16 with the signature.
std::string descriptorOf(const std::string& data, bool signature) {
    std::string bytes = signature ? "PK\7\10"s : ""s;
    const auto crc =
        static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    const auto size = static_cast<uint32_t>(data.size());
    for (const uint32_t field : {crc, size, size}) bytes.append(reinterpret_cast<const char*>(&field), 4);
    return bytes;
}

// A stored member whose sizes follow it may hold, inside its own data, what is in every way a descriptor of the bytes
// before it, checksum and all, and then a local header's signature: a zip archive stored in another holds such bytes.
// The central directory gives the member's true sizes, and the member comes back whole, as Python's zipfile reads it.
TEST(ZipReader, AStoredMemberHoldingADescriptorOfItsFirstBytesComesBackWhole) {
    for (const bool signature : {true, false}) {
        SCOPED_TRACE(signature ? "signed descriptors" : "unsigned descriptors");
        const std::string head = "the first bytes";
        // The first 15 bytes are followed by a descriptor that truly fits them and then by a
        // header's signature. A reader that stopped at the first fitting descriptor would give
        // "inner" as those 15 bytes alone, and would go on looking for members inside its data.
        const std::string inner = head + descriptorOf(head, signature) + "PK\3\4 and what follows them";
        HandLaidZip zip;
        zip.add({"streamed", 0, true, signature, false}, "inner", inner);
        zip.add({"streamed", 0, true, signature, false}, "next", "the member after it");
        zip.add({"plain", 0, false, false, true}, "last", "after them");
        const std::string archive = zip.bytes();
        const std::map<std::string, std::string> python = readByPython(archive);
        // Python's answer is checked before the reader's, so an error in the hand-laid archive is
        // not blamed on the reader.
        ASSERT_EQ(python.size(), 3u);
        EXPECT_EQ(python.at("inner"), inner);

        const support::RecordedLog log;
        CZipReader reader(fileOf(archive), false, false);
        EXPECT_EQ(reader.getFileCount(), 3);
        for (const auto& [name, contents] : python) EXPECT_EQ(rest(reader.openFile(name.c_str())), contents) << name;
        for (const std::string& line : log.lines()) ADD_FAILURE() << line;
    }
}

TEST(ZipReader, BytesAfterTheEndRecordLeaveTheCentralDirectoryItsSay) {
    // The stored member holds a descriptor of its first bytes: only the directory tells where it really ends.
    const std::string head = "the first bytes";
    const std::string inner = head + descriptorOf(head, true) + "PK\3\4 and what follows them";
    HandLaidZip zip;
    zip.add({"streamed", 0, true, true, false}, "inner", inner);
    zip.add({"streamed", 0, true, true, false}, "next", "the member after it");
    const std::string archive = zip.bytes();
    constexpr size_t EndRecordSize = 22, CommentLengthAt = 20;
    // Appends bytes and then sets the comment length, the last two bytes of the 22-byte end
    // record. The position is counted from the archive's own size, not from the longer string's.
    // The uint16_t parameter makes patch write exactly two bytes.
    const auto withCommentLength = [&](uint16_t length, const std::string& after) {
        std::string bytes = archive + after;
        patch(bytes, archive.size() - EndRecordSize + CommentLengthAt, length);
        return bytes;
    };
    // The first two cases leave the comment length at 0, with bytes behind it. The others claim 5
    // bytes where 4 follow, and 2 where 4 follow. In none of them does the end record with its
    // comment finish exactly at the end of the file.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"16 zero bytes", archive + std::string(16, '\0')},
        {"a line of text", archive + "appended by a tool\n"},
        {"a comment one byte shorter than its length", withCommentLength(5, "four")},
        {"a comment longer than its length", withCommentLength(2, "four")},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        const std::map<std::string, std::string> python = readByPython(bytes);
        ASSERT_EQ(python.size(), 2u);
        ASSERT_EQ(python.at("inner"), inner);
        const support::RecordedLog log;
        CZipReader reader(fileOf(bytes), false, false);
        EXPECT_EQ(reader.getFileCount(), 2);
        for (const auto& [name, contents] : python) EXPECT_EQ(rest(reader.openFile(name.c_str())), contents) << name;
        for (const std::string& line : log.lines()) ADD_FAILURE() << line;
    }
}

/// A file over bytes in memory whose reads of [from, to) wait until the gate opens; its clones share the gate.
class GatedFile final : public IReadFile {
public:
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = true;
        int waiting = 0;
        // Both are 0 at first, so no read overlaps the range and the gate has no effect until a
        // test sets it. read looks at them without the mutex, so they have to be set before other
        // threads start reading.
        int64_t from = 0, to = 0;
    };

    GatedFile(std::shared_ptr<const std::string> bytes, std::shared_ptr<Gate> gate, int32_t position = 0)
        : m_bytes(std::move(bytes)), m_gate(std::move(gate)), m_position(position) {}

    int32_t read(void* buffer, int32_t size) override {
        // seek keeps the position between 0 and the size, so the upper bound is never negative,
        // and a read at the end gives 0 bytes.
        const int32_t count = std::clamp(size, 0, getSize() - m_position);
        // True when the bytes about to be read overlap [from, to) at all, so a large read that
        // merely touches the range waits too.
        if (count > 0 && m_position < m_gate->to && m_position + count > m_gate->from) {
            std::unique_lock lock(m_gate->mutex);
            ++m_gate->waiting;
            // Tells the test that a reader has arrived. The same condition variable also announces
            // the opening of the gate, so notify_all is used and each waiter checks its own
            // condition.
            m_gate->changed.notify_all();
            m_gate->changed.wait(lock, [&] { return m_gate->open; });
            --m_gate->waiting;
        }
        std::memcpy(buffer, m_bytes->data() + m_position, static_cast<size_t>(count));
        m_position += count;
        return count;
    }
    bool seek(long position, bool relative) override {
        const long target = relative ? m_position + position : position;
        // A target outside the file is refused and the position stays where it was; the end itself
        // is allowed.
        if (target < 0 || target > getSize()) return false;
        m_position = static_cast<int32_t>(target);
        return true;
    }
    // The clone starts at the current position and moves on its own from there, but a closed gate
    // holds it just the same.
    boost::intrusive_ptr<IReadFile> clone() const override { return makeRef<GatedFile>(m_bytes, m_gate, m_position); }
    int32_t getSize() const override { return static_cast<int32_t>(m_bytes->size()); }
    int32_t getPos() const override { return m_position; }
    const char* getFileName() const override { return "gated.zip"; }
    const char* getFullPath() const override { return "gated.zip"; }

private:
    std::shared_ptr<const std::string> m_bytes;
    std::shared_ptr<Gate> m_gate;
    int32_t m_position;
};

// The first opening of a large stored member compares its checksum with its data, which reads it whole. Meanwhile
// two other threads open other members, stored and deflated, and read them: none of them waits for that reading.
TEST(ZipReader, MembersOpenWhileAnotherIsBeingChecked) {
    const std::string big = compressibleText(4'000'000);
    const std::map<std::string, std::string> others = {{"small", "five!"}, {"packed", compressibleText(20'000)}};
    HandLaidZip zip;
    zip.add({"plain", 0, false, false, true}, "big", big);
    zip.add({"plain", 0, false, false, true}, "small", others.at("small"));
    zip.add({"plain", 8, false, false, true}, "packed", others.at("packed"));
    const auto bytes = std::make_shared<const std::string>(zip.bytes());
    const std::map<std::string, std::string> python = readByPython(*bytes);
    ASSERT_EQ(python.size(), 3u);

    const auto gate = std::make_shared<GatedFile::Gate>();
    CZipReader reader(makeRef<GatedFile>(bytes, gate), false, false);
    ASSERT_EQ(reader.getFileCount(), 3);
    // compressibleText gives "packed" the same first characters as "big", but those are deflated
    // and lie further on, so this search finds the data of "big".
    const size_t bigData = bytes->find(big.substr(0, 64));
    ASSERT_NE(bigData, std::string::npos);
    {
        // The gate is closed only after the reader has been built and its members counted, so the
        // scan itself cannot be held up.
        const std::scoped_lock lock(gate->mutex);
        gate->open = false;
        gate->from = static_cast<int64_t>(bigData);
        gate->to = gate->from + static_cast<int64_t>(big.size());
    }
    const auto openGate = [&] {
        const std::scoped_lock lock(gate->mutex);
        gate->open = true;
        gate->changed.notify_all();
    };
    std::string bigRead;
    std::thread checking([&] { bigRead = rest(reader.openFile("big")); });
    {
        std::unique_lock lock(gate->mutex);
        // Waits until the first thread is really stopped inside the big member; without this the
        // others might finish before the check had begun and prove nothing. The limit of 30
        // seconds turns a read that never comes into a failure.
        ASSERT_TRUE(gate->changed.wait_for(lock, std::chrono::seconds(30), [&] { return gate->waiting > 0; }));
    }
    // The big member is being read for its checksum, and waits: the others open and read meanwhile.
    std::map<std::string, std::future<std::string>> opened;
    for (const auto& name : {"small"s, "packed"s})
        opened[name] = std::async(std::launch::async, [&, name] { return rest(reader.openFile(name.c_str())); });
    for (auto& [name, future] : opened) {
        const bool done = future.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        EXPECT_TRUE(done) << name << " waited for the other member's check";
        // After a failure the gate is opened early, so the blocked thread can finish; otherwise
        // waiting for its result would hang the test.
        if (!done) openGate();
    }
    openGate();
    // bigRead is written by the other thread without a lock, so it may be looked at only after
    // this join.
    checking.join();
    for (auto& [name, future] : opened) EXPECT_EQ(future.get(), python.at(name)) << name;
    EXPECT_TRUE(bigRead == python.at("big"));
}

TEST(ZipReader, SaysWhyItsScanEndsBeforeTheCentralDirectory) {
    HandLaidZip zip;
    zip.add({"stored", 0, false, false, true}, "a", "first");
    // Method 12 cannot be unpacked to measure the data, and the header holds no sizes, so the
    // unsigned descriptor is the one mark of this member's end.
    zip.add({"streamed", 12, true, false, false}, "b", "a method whose end is only told by its descriptor");
    const std::string whole = zip.bytes();
    const size_t second = whole.find("PK\3\4", 4), directory = whole.find("PK\1\2");
    const struct {
        std::string archive;
        int32_t members;
        const char* message;
    } cases[] = {
        {whole, 2, nullptr},
        {whole.substr(0, directory), 2, "without its central directory"},
        {whole.substr(0, second + 10), 1, "inside a member's header"},
        {whole.substr(0, second) + "junk", 1, "other than a member"},
        {whole.substr(0, directory - 5), 1, "cannot be found"},
    };
    for (const auto& [archive, members, message] : cases) {
        const support::RecordedLog log;
        const auto bytes = std::as_bytes(std::span(archive));
        const auto file = createMemoryReadFile({bytes.begin(), bytes.end()}, "cut.zip");
        // No member is opened in this test, so whatever the log holds comes from the scan in the
        // constructor.
        EXPECT_EQ(CZipReader(file, false, false).getFileCount(), members) << archive.size();
        if (!message) {
            EXPECT_TRUE(log.errors().empty());
            continue;
        }
        ASSERT_EQ(log.errors().size(), 1u) << message;
        EXPECT_TRUE(log.contains(message)) << log.errors()[0];
        EXPECT_TRUE(log.contains("cut.zip"));
    }
}

// A member whose data does not match its checksum is given as it lies, and named, with its archive, in one line at
// its first opening; the others say nothing.
TEST(ZipReader, NamesAMemberThatFailsItsChecksumOnce) {
    const std::string text = compressibleText(5'000);
    // The checksum takes bytes 14 to 17 of the local header, and the data start at 40. The
    // directory keeps the true checksum, so the two checksum cases are noticed only by looking at
    // the local one.
    constexpr size_t Crc = 14, FirstData = 30 + 1 + 9;
    const struct {
        const char* what;
        uint16_t method;
        size_t offset;  ///< Of the byte that is inverted.
    } cases[] = {
        {"stored, a byte of its data", 0, FirstData + 100},
        {"stored, its checksum", 0, Crc},
        {"deflated, its checksum", 8, Crc + 3},
    };
    for (const auto& [what, method, offset] : cases) {
        SCOPED_TRACE(what);
        HandLaidZip zip;
        zip.add({"plain", method, false, false, true}, "a", text);
        zip.add({"plain", method, false, false, true}, "b", "untouched");
        std::string archive = zip.bytes();
        archive[offset] = static_cast<char>(~archive[offset]);
        std::string expected = text;
        // A damaged data byte is expected back as it lies: offset 140 is character 100 of the
        // text. Damage to the checksum stands before the data, so the text is expected unchanged.
        if (offset >= FirstData) expected[offset - FirstData] = archive[offset];

        const support::RecordedLog log;
        const auto bytes = std::as_bytes(std::span(archive));
        CZipReader reader(createMemoryReadFile({bytes.begin(), bytes.end()}, "sounds.zip"), false, false);
        // Three rounds show that the report is made once per reader and that the member goes on
        // opening after it.
        for (int time = 0; time < 3; ++time) {
            EXPECT_TRUE(rest(reader.openFile("a")) == expected);
            EXPECT_EQ(rest(reader.openFile("b")), "untouched");
        }
        ASSERT_EQ(log.errors().size(), 1u);
        EXPECT_TRUE(log.contains("sounds.zip/a")) << log.errors()[0];
        EXPECT_TRUE(log.contains("checksum")) << log.errors()[0];
    }
}

TEST(ZipWriter, WritesWhatUnzipAccepts) {
    const support::TempFolder folder;
    const std::string text = compressibleText(70'000);
    folder.write("out.zip", zipOf({{"a", "abc"}, {"bc", ""}, {"dir/text", text}}));
    EXPECT_TRUE(support::shell(folder.path(), "unzip -tq out.zip"));
    // Option -Z1 prints the bare names in the order of the directory, which here is the sorted
    // order that zipOf writes.
    EXPECT_EQ(support::shell(folder.path(), "unzip -Z1 out.zip").output, "a\nbc\ndir/text\n");
    EXPECT_TRUE(support::shell(folder.path(), "unzip -p out.zip dir/text").output == text);
    // An archive without members is the end record alone: its signature and 18 zero bytes, 22 in
    // all.
    EXPECT_EQ(zipOf({}), std::string("PK\5\6").append(18, '\0'));
}

TEST(ZipWriter, LeavesOutWhatWouldCorruptTheArchive) {
    const auto file = makeRef<CMemoryWriteFile>();
    {
        CZipWriter writer(file);
        EXPECT_EQ(writer.addNewFile("a", "abc", 3), 3);
        // The format keeps a name's length in 16 bits, at most 65,535, so a name of 70,000 bytes
        // cannot be recorded. The member is refused with 0, and close then returns false although
        // the archive it leaves is whole.
        EXPECT_EQ(writer.addNewFile(std::string(70'000, 'n').c_str(), "abc", 3), 0);
        EXPECT_FALSE(writer.close());
        EXPECT_EQ(writer.addNewFile("late", "abc", 3), 0);
    }
    // Equality byte for byte shows that neither the refused member nor the late one left a trace,
    // in the members or in the directory's counts.
    EXPECT_EQ(written(*file), zipOf({{"a", "abc"}}));
}

/// "hello" under a name that fills its field, and "lo" as maps/A.bin, with a remainder after the directory.
/// Among thousands of names of every length, some alike but for case or folder, each request finds what a plain
/// search of the stored names finds: the first member of its name, and never a folder's record.
TEST(ZipReader, FindsWhatAPlainSearchOfItsNamesFinds) {
    std::minstd_rand random(3);
    const auto nameOf = [&random](size_t length) {
        std::string name(length, ' ');
        // Both separators, a dot, letters of either case and a byte beyond ASCII: the characters
        // that folding case and cutting paths treat differently. With eight of them, the 75 names
        // of length 1 are bound to repeat.
        for (char& c : name) c = "aBz/\\.Q\xC9"[random() % 8];
        return name;
    };
    const auto file = makeRef<CMemoryWriteFile>();
    CZipWriter writer(file);
    std::vector<std::string> requests = {"", "/", "dir/", "DIR/", "x/dir/"};
    for (const std::string name : {"dir/", "one/Same.bin", "two/same.BIN", "same.bin", "Same.bin"}) {
        writer.addNewFile(name.c_str(), name.data(), static_cast<int32_t>(name.size()));
        requests.push_back(name);
    }
    for (int i = 0; i < 3000; ++i) {
        // Lengths run from 1 to 40 in turn. Each stored name is later requested as it is, in lower
        // case, and beside a random name of the same length that may or may not be stored.
        const std::string name = nameOf(1 + i % 40);
        writer.addNewFile(name.c_str(), name.data(), static_cast<int32_t>(name.size()));
        requests.push_back(name);
        requests.push_back(toLowerAscii(name));
        requests.push_back(nameOf(1 + i % 40));
    }
    ASSERT_TRUE(writer.close());

    for (const bool ignoreCase : {false, true}) {
        for (const bool ignorePaths : {false, true}) {
            SCOPED_TRACE(testing::Message() << "case " << ignoreCase << ", paths " << ignorePaths);
            const CZipReader reader(fileOf(written(*file)), ignoreCase, ignorePaths);
            const SNameRules rules{ignoreCase, ignorePaths};
            for (const std::string& request : requests) {
                int32_t expected = -1;
                for (int32_t i = 0; i < reader.getFileCount(); ++i) {
                    const SZipFileEntry& entry = *reader.getFileInfo(i);
                    // The first entry with the request's key decides. If it is a folder's record
                    // the answer stays -1, even when a file with the same key comes later, because
                    // the break follows either way.
                    if (entry.simpleName != rules.makeKey(request)) continue;
                    if (!entry.fullName.ends_with('/')) expected = i;
                    break;
                }
                ASSERT_EQ(reader.findFile(request.c_str()), expected) << request;
            }
        }
    }
}

// Twelve header bytes and "hello" put the directory at 17. Its length of 136 bytes holds two
// records of 64 and 8 left over, which must not count as a third. The first name fills all 56
// bytes, with no zero to end it. The second member starts at 15 for 2 bytes, so it shares the "lo"
// of "hello" with the first.
std::string samplePak() {
    std::string pak = "PAxx--------hello" + std::string(2 * 64 + 8, '\0');
    constexpr size_t Directory = 17;
    patch<int32_t>(pak, 4, Directory);
    patch<int32_t>(pak, 8, 2 * 64 + 8);
    pak.replace(Directory, 56, 56, 'n');
    patch<int32_t>(pak, Directory + 56, 12);
    patch<int32_t>(pak, Directory + 60, 5);
    pak.replace(Directory + 64, 10, "maps/A.bin");
    patch<int32_t>(pak, Directory + 64 + 56, 15);
    patch<int32_t>(pak, Directory + 64 + 60, 2);
    return pak;
}

TEST(PakReader, ReadsItsMembers) {
    CPakReader reader(fileOf(samplePak()), true, true);
    EXPECT_EQ(reader.getFileCount(), 2);
    EXPECT_EQ(rest(reader.openFile(std::string(56, 'n').c_str())), "hello");
    EXPECT_EQ(rest(reader.openFile("other/a.bin")), "lo");
    EXPECT_EQ(CPakReader(fileOf(samplePak()), true, false).findFile("a.bin"), -1);
}

TEST(PakReader, RefusesWhatLiesOutsideTheFile) {
    // The second record's offset field: the directory at 17, one record of 64, and the 56 bytes of
    // its name, 137 in all; its length follows at 141. The other fields are the identifier at 0
    // and the directory's offset and length at 4 and 8.
    constexpr size_t MemberOffset = 17 + 64 + 56;
    for (const size_t field : {size_t{0}, size_t{4}, size_t{8}, MemberOffset, MemberOffset + 4}) {
        // The file is 153 bytes long, so each value points outside it. -64 is a whole number of
        // records and is not caught by looking for a remainder, and INT32_MAX overflows a 32-bit
        // sum as soon as an offset and a length are added.
        for (const int32_t value : {-64, 1000, INT32_MAX, INT32_MIN}) {
            std::string pak = samplePak();
            patch(pak, field, value);
            const support::RecordedLog log;
            CPakReader reader(fileOf(pak), true, true);
            EXPECT_EQ(reader.openFile("a.bin"), nullptr) << field << ": " << value;
            // The second opening must fail too, and the count of errors below shows that it adds
            // no line.
            EXPECT_EQ(reader.openFile("a.bin"), nullptr);
            // A file without the identifier is no PAK archive and is passed over in silence; a damaged one is named
            // once, with the member that lies outside when there is one.
            ASSERT_EQ(log.errors().size(), field == 0 ? 0u : 1u) << field << ": " << value;
            if (field != 0) {
                EXPECT_TRUE(log.contains(field >= MemberOffset ? "memory/maps/a.bin" : "memory"));
            }
        }
    }
    const support::RecordedLog log;
    EXPECT_EQ(CPakReader(fileOf(samplePak()), true, true).getFileCount(), 2);
    EXPECT_TRUE(log.lines().empty());
}

TEST(Archives, NoDamagedByteMakesAMemberShorterThanItClaims) {
    // A damaged archive may list fewer members or refuse to open one. What does open must deliver
    // exactly as many bytes as getSize promises, since a caller sizes its buffer by that. The
    // ASSERT leaves only this lambda, so the damage that follows is still tried.
    const auto check = [](auto&& reader) {
        for (int32_t i = 0; i < reader.getFileCount(); ++i) {
            const auto member = reader.openFile(i);
            ASSERT_TRUE(!member || std::ssize(rest(member)) == member->getSize());
        }
    };
    for (const std::string& sound :
         {zipMadeByZip(compressibleText(200)), zipOf({{"a", "1"}, {"b", "22"}}), samplePak()}) {
        for (size_t i = 0; i < sound.size(); ++i) {
            // The flips change the lowest bit, a middle one, the highest, which is the sign in the
            // top byte of a size, and the whole byte. Both readers get each damaged file, so each
            // also meets the other's format.
            for (const int flip : {0x01, 0x08, 0x80, 0xFF}) {
                std::string damaged = sound;
                damaged[i] = static_cast<char>(damaged[i] ^ flip);
                check(CZipReader(fileOf(damaged), true, true));
                check(CPakReader(fileOf(damaged), true, true));
            }
        }
    }
}

}  // namespace
}  // namespace kelvor::io
