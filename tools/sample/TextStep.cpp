#include "game/data/DataFormats.h"
#include "tools/sample/Step.h"
#include "tools/tables/TableText.h"

#include <filesystem>
#include <optional>

namespace sample {

namespace {

std::optional<tables::TableData> readTexts(const Context& context, const std::filesystem::path& path) {
    std::string text;
    if (!context.read(path, text)) return std::nullopt;
    tables::Parsed parsed = tables::parseTableText(text, tables::Separator::Comma, path.string());
    if (!parsed) {
        context.error(parsed.error);
        return std::nullopt;
    }
    return std::move(parsed.table);
}

}  // namespace

/// sample/texts/TEXT_VALUE.csv is English; TEXT_VALUE_FR.csv and the other languages' files are their
/// translations. A language gets its table only where it has a file of its own: the game offers no other, so that no
/// language it offers shows another's texts.
bool buildTexts(const Context& context) {
    const std::filesystem::path folder = context.source / "texts";
    const std::optional<tables::TableData> english = readTexts(context, folder / "TEXT_VALUE.csv");
    if (!english) return false;
    bool ok = true;
    for (const char* suffix : GameCommon::LanguageSuffixes) {
        const std::filesystem::path own = folder / (std::string("TEXT_VALUE") + suffix + ".csv");
        if (suffix[0] != '\0' && !std::filesystem::exists(own)) continue;
        std::optional<tables::TableData> texts = suffix[0] == '\0' ? english : readTexts(context, own);
        if (!texts) {
            ok = false;
            continue;
        }
        const tables::Written written = tables::writeTable(*texts);
        if (!written) {
            context.error(own.string() + ": " + written.error);
            ok = false;
            continue;
        }
        ok = context.write(std::filesystem::path("data/odsbinary") / (std::string("TEXT_VALUE") + suffix + ".she"),
                           written.bytes) &&
             ok;
    }
    return ok;
}

}  // namespace sample
