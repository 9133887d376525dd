/*
 * Holds the list of steps and the file access that they share. Paths for write() and
 * writeArchive() are relative to the output, while read() takes a full path such as list()
 * returns. The functions report their own failures through error() and return false, so a step has
 * only to pass the failure on.
 */
#include "tools/sample/Step.h"

#include "kelvor/io/CMemoryWriteFile.h"
#include "kelvor/io/archive/CZipWriter.h"
#include "platform/Files.h"

#include <algorithm>
#include <cstdio>

namespace sample {

// Step.h declares none of these, so a new step needs its declaration here besides its row in
// Steps.
bool buildTables(const Context& context);
bool buildEffects(const Context& context);
bool buildShaders(const Context& context);
bool buildSounds(const Context& context);
bool buildTexts(const Context& context);
bool buildMenus(const Context& context);
bool buildModels(const Context& context);
bool buildFonts(const Context& context);
bool buildLevels(const Context& context);
bool buildScripts(const Context& context);

namespace {

/// Larger than any source of the sample: a font is the largest, at a few megabytes.
constexpr std::uint64_t kLargestSource = std::uint64_t{1} << 28;

// A new step goes into a file of its own and into this list.
constexpr Step Steps[] = {
    {"tables", buildTables}, {"shaders", buildShaders}, {"effects", buildEffects}, {"sounds", buildSounds},
    {"texts", buildTexts},   {"menus", buildMenus},     {"models", buildModels},   {"fonts", buildFonts},
    {"levels", buildLevels}, {"scripts", buildScripts},
};

}  // namespace

// The span views a constant array that lives as long as the program, so callers may keep it.
std::span<const Step> steps() {
    return Steps;
}

bool Context::write(const std::filesystem::path& name, std::span<const std::byte> contents) const {
    if (platform::replaceFile(output / name, contents)) return true;
    error((output / name).string() + ": cannot be written");
    return false;
}

bool Context::read(const std::filesystem::path& path, std::string& text) const {
    const auto contents = platform::readFile(path, kLargestSource, platform::Beyond::Refused);
    if (!contents) {
        error(path.string() + ": cannot be read");
        return false;
    }
    // The bytes are taken as they are, with line endings and zero bytes kept, so this serves for
    // binary sources too.
    text.assign(reinterpret_cast<const char*>(contents->data()), contents->size());
    return true;
}

std::vector<std::filesystem::path> Context::list(std::string_view folder,
                                                 std::initializer_list<std::string_view> extensions) const {
    std::vector<std::filesystem::path> files;
    std::error_code ignored;
    // The error code turns a missing folder into an empty loop instead of an exception. Subfolders
    // are not entered, and extensions are compared with their dot and in exact case.
    for (const auto& entry : std::filesystem::directory_iterator(source / folder, ignored)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && std::find(extensions.begin(), extensions.end(), extension) != extensions.end()) {
            files.push_back(entry.path());
        }
    }
    // A directory is read in no fixed order; sorting gives the same messages and archive order on
    // each run.
    std::sort(files.begin(), files.end());
    return files;
}

bool Context::writeArchive(const std::filesystem::path& name,
                           const std::vector<std::pair<std::string, std::vector<std::byte>>>& members) const {
    const auto file = kelvor::makeRef<kelvor::io::CMemoryWriteFile>();
    {
        kelvor::io::CZipWriter writer(file);
        for (const auto& [member, contents] : members) {
            writer.addNewFile(member.c_str(), contents.data(), static_cast<int32_t>(contents.size()));
        }
        // close() has to come before the buffer is read, and the writer is gone by then too. On
        // failure nothing has reached the disk, as the archive is built in memory.
        if (!writer.close()) {
            error((output / name).string() + ": a member does not fit the archive");
            return false;
        }
    }
    return write(name, std::span(file->getBuffer(), static_cast<size_t>(file->getBufferSize())));
}

void Context::error(const std::string& message) const {
    std::fprintf(stderr, "%s\n", message.c_str());
}

}  // namespace sample
