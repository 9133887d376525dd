#include "kelvor/io/CMemoryWriteFile.h"
#include "kelvor/io/archive/CZipReader.h"
#include "kelvor/io/archive/CZipWriter.h"
#include "kelvor/io/file/Names.h"
#include "support/CountedRegion.h"
#include "support/Shell.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>
#include <zlib.h>
#include <map>
#include <random>

namespace kelvor::io {
namespace {

constexpr size_t MemberSize = 1 << 20;

/// An archive on disk with one deflated member, of text that packs about as well as a script.
struct SDeflatedArchive {
    SDeflatedArchive() {
        std::minstd_rand random(1);
        std::string text;
        while (text.size() < MemberSize) text += "value" + std::to_string(random() % 5000) + " = true\n";
        folder.write("member", text.substr(0, MemberSize));
        support::shell(folder.path(), "zip -q archive.zip member");
        reader = makeRef<CZipReader>("archive.zip", true, true);
    }

    support::TempDataFolder folder;
    boost::intrusive_ptr<CZipReader> reader;
};

void InflateAlone(benchmark::State& state) {
    const SDeflatedArchive archive;
    const SZipFileEntry* entry = archive.reader->getFileInfo(0);
    if (!entry) return state.SkipWithError("no archive");
    std::string bytes = archive.folder.read("archive.zip");
    std::vector<Bytef> output(MemberSize);
    for (auto _ : state) {
        z_stream stream{};
        stream.next_in = reinterpret_cast<Bytef*>(bytes.data() + entry->dataPosition);
        stream.avail_in = entry->header.member.data.compressedSize;
        stream.next_out = output.data();
        stream.avail_out = MemberSize;
        inflateInit2(&stream, -MAX_WBITS);
        if (inflate(&stream, Z_FINISH) != Z_STREAM_END) state.SkipWithError("not inflated");
        inflateEnd(&stream);
    }
}
BENCHMARK(InflateAlone);

void ReadDeflatedMember(benchmark::State& state) {
    const SDeflatedArchive archive;
    std::vector<char> output(MemberSize);
    for (auto _ : state) {
        const auto member = archive.reader->openFile("member");
        if (!member || !member->readExactly(output.data(), MemberSize)) state.SkipWithError("not read");
    }
}
BENCHMARK(ReadDeflatedMember);

/// A member's first read from an archive just opened, with the comparison of its checksum, which later reads skip:
/// 64 KiB of text, stored (`state.range(0)` 0) or deflated (1).
void FirstRead(benchmark::State& state) {
    constexpr size_t Size = 64 << 10;
    const bool deflated = state.range(0) != 0;
    support::TempDataFolder folder;
    std::minstd_rand random(2);
    std::string text;
    while (text.size() < Size) text += "value" + std::to_string(random() % 5000) + " = true\n";
    text.resize(Size);
    folder.write("member", text);
    support::shell(folder.path(), deflated ? "zip -q -9 archive.zip member" : "zip -q -0 archive.zip member");
    const std::string bytes = folder.read("archive.zip");

    std::string output(Size, '\0');
    for (auto _ : support::passes(state)) {
        state.PauseTiming();
        CZipReader reader(createMemoryReadFile(bytes.data(), static_cast<int32_t>(bytes.size()), "", false), true,
                          true);
        state.ResumeTiming();
        bool read = false;
        {
            const support::CountedRegion counted;
            const auto member = reader.openFile("member");
            read = member && member->readExactly(output.data(), Size);
        }
        if (!read || output != text) state.SkipWithError("not read, or other bytes");
    }
}
BENCHMARK(FirstRead)->ArgName("deflated")->Arg(0)->Arg(1);

/// One look-up, kept out of line so that an instruction count can tell it from the setup.
[[gnu::noinline]] int32_t findOne(const CZipReader& reader, const std::string& name) {
    return reader.findFile(name.c_str());
}

/// Asks for members in random order, so that neither the caches nor the branch predictor learn the way. Each member
/// holds its own name; afterwards every request is checked against a plain search of the stored names and against the
/// bytes of the member that it found.
void FindMember(benchmark::State& state) {
    const auto nameOf = [](uint64_t number) { return "data/3d/Model_" + std::to_string(number) + "_diffuse.tga"; };
    const auto file = makeRef<CMemoryWriteFile>();
    CZipWriter writer(file);
    for (int64_t i = 0; i < state.range(); ++i) {
        const std::string name = nameOf(i);
        writer.addNewFile(name.c_str(), name.data(), static_cast<int32_t>(name.size()));
    }
    writer.close();
    CZipReader reader(createMemoryReadFile(file->getBuffer(), file->getBufferSize(), "", false), true, true);

    std::minstd_rand random(1);
    std::vector<std::string> requests(1 << 16);
    for (std::string& request : requests) request = nameOf(random() % state.range());

    size_t next = 0;
    for (auto _ : support::passes(state)) {
        const support::CountedRegion counted;
        if (findOne(reader, requests[next++ % requests.size()]) < 0) state.SkipWithError("not found");
    }

    std::map<std::string, int32_t> plain;
    for (int32_t i = reader.getFileCount() - 1; i >= 0; --i) plain[reader.getFileInfo(i)->simpleName] = i;
    for (size_t i = 0; i < std::min(next, requests.size()); ++i) {
        const std::string& request = requests[i];
        const int32_t found = findOne(reader, request);
        const auto expected = plain.find(toLowerAscii(fileNameOf(request)));
        if (expected == plain.end() || found != expected->second) return state.SkipWithError("another member");
        const auto member = reader.openFile(found);
        std::string bytes(request.size(), '\0');
        if (!member || !member->readExactly(bytes.data(), bytes.size()) || bytes != request)
            return state.SkipWithError("wrong bytes");
    }
}
BENCHMARK(FindMember)->Arg(1'000)->Arg(50'000);

}  // namespace
}  // namespace kelvor::io
