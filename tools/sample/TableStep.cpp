/*
 * Reads, parses and converts one table at a time. A table that fails at one of these stages is
 * reported and skipped, the others are still made, and the step returns false at the end.
 */
#include "tools/sample/Step.h"
#include "tools/tables/TableText.h"

namespace sample {

/// sample/tables/NAME.csv or NAME.tsv becomes data/odsbinary/NAME.she.
bool buildTables(const Context& context) {
    bool ok = true;
    for (const auto& path : context.list("tables", {".csv", ".tsv"})) {
        std::string text;
        if (!context.read(path, text)) {
            ok = false;
            continue;
        }
        const auto separator = path.extension() == ".tsv" ? tables::Separator::Tab : tables::Separator::Comma;
        const tables::Parsed parsed = tables::parseTableText(text, separator, path.string());
        if (!parsed) {
            context.error(parsed.error);
            ok = false;
            continue;
        }
        const tables::Written written = tables::writeTable(parsed.table);
        if (!written) {
            context.error(path.string() + ": " + written.error);
            ok = false;
            continue;
        }
        // The write stands left of && so that it still runs after an earlier table has failed.
        ok = context.write(std::filesystem::path("data/odsbinary") / (path.stem().string() + ".she"), written.bytes) &&
             ok;
    }
    return ok;
}

}  // namespace sample
