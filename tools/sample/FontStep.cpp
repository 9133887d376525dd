#include "tools/sample/Step.h"

#include "platform/Files.h"

namespace sample {

namespace {

/// Larger than any source of the sample: a font is the largest, at a few megabytes.
constexpr std::uint64_t kLargestSource = std::uint64_t{1} << 28;

/// The font files that the player asks for, by language, and the Debian package files that stand in for them. One
/// face serves every font name and style of a language.
struct FontSource {
    std::string_view name;     ///< In the data folder.
    std::string_view package;  ///< Debian's package, listed in packages.txt.
    std::string_view file;     ///< Where the package installs the face.
};

constexpr FontSource Fonts[] = {
    {"Vera.ttf", "fonts-dejavu-core", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    {"japanese.TTF", "fonts-ipafont-gothic", "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"},
    {"NanumGothic.TTF", "fonts-nanum", "/usr/share/fonts/truetype/nanum/NanumGothic.ttf"},
    // A collection: the player reads its first face.
    {"chinese.ttf", "fonts-wqy-microhei", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"},
};

}  // namespace

/// Copies the installed faces into the data folder under the names that the player's font hook gives.
bool buildFonts(const Context& context) {
    bool ok = true;
    for (const FontSource& font : Fonts) {
        const auto contents =
            platform::readFile(std::filesystem::path(font.file), kLargestSource, platform::Beyond::Refused);
        if (!contents) {
            context.error(std::string(font.name) + ": " + std::string(font.file) +
                          " is missing; install the Debian package " + std::string(font.package) +
                          " (packages.txt lists it)");
            ok = false;
            continue;
        }
        ok = context.write(std::string(font.name), *contents) && ok;
    }
    return ok;
}

}  // namespace sample
