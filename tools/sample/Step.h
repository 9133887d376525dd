#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// The sample builder turns the text under sample/ into a data folder, one named step at a time. A step reads its
/// own folder of the source, writes into the output and reports every mistake as "file:line: message".
namespace sample {

struct Context {
    std::filesystem::path source;  ///< sample/
    std::filesystem::path output;  ///< The data folder.

    /// Writes a file under the output, making its folders. False, with a message, when it cannot.
    bool write(const std::filesystem::path& name, std::span<const std::byte> contents) const;
    /// A source file's text; false, with a message, when it cannot be read.
    bool read(const std::filesystem::path& path, std::string& text) const;
    /// The files of a source folder with one of the extensions, sorted by name. None when it is missing.
    std::vector<std::filesystem::path> list(std::string_view folder,
                                            std::initializer_list<std::string_view> extensions) const;
    void error(const std::string& message) const;

    /// Writes a zip archive of stored members, which the engine mounts by their bare names.
    bool writeArchive(const std::filesystem::path& name,
                      const std::vector<std::pair<std::string, std::vector<std::byte>>>& members) const;
};

struct Step {
    std::string_view name;
    bool (*run)(const Context& context);
};

/// Each <folder>/X.effects of the source becomes the scene file X.zozi under `outputFolder`, holding its effects. False
/// when any file fails; the others are written all the same.
bool writeEffectScenes(const Context& context, std::string_view folder, const std::filesystem::path& outputFolder);

/// In the order in which they run.
std::span<const Step> steps();

}  // namespace sample
