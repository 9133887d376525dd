/*
 * Fills a pattern in one pass from left to right, giving each recognised conversion the next
 * unused argument. The pattern itself never reaches a printf function: the type held by the
 * argument picks a fixed format, so a mismatched pattern cannot misread memory.
 */
#include "game/data/FormatText.h"

#include "platform/Numbers.h"

namespace {

std::string show(const TextArgument& argument, char conversion) {
    return std::visit(
        // Each kind shows as what it is, whatever the pattern asked for; only %u changes an integer.
        [conversion](const auto& value) -> std::string {
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, std::string_view>) {
                return std::string(value);
            } else if constexpr (std::is_same_v<Value, int64_t>) {
                // Narrowed to 32 bits first, so -1 shows as 4294967295.
                if (conversion == 'u')
                    return platform::format("%llu", static_cast<unsigned long long>(static_cast<uint32_t>(value)));
                return platform::format("%lld", static_cast<long long>(value));
            } else {
                return platform::format("%f", value);
            }
        },
        argument.value);
}

}  // namespace

std::string formatText(std::string_view pattern, std::span<const TextArgument> arguments) {
    std::string text;
    size_t next = 0;
    for (size_t index = 0; index < pattern.size(); ++index) {
        const char letter = pattern[index];
        const char conversion = index + 1 < pattern.size() ? pattern[index + 1] : '\0';
        const bool known =
            conversion == 's' || conversion == 'd' || conversion == 'i' || conversion == 'u' || conversion == 'f';
        // A doubled percent sign is no escape: "%%d" with 5 gives "%5", since the first sign is
        // copied and the second starts a conversion.
        if (letter != '%' || !known || next >= arguments.size()) {
            text += letter;
            continue;
        }
        text += show(arguments[next++], conversion);
        // Skips the conversion letter. Inserted text is not scanned again, so a "%s" inside an
        // argument stays.
        ++index;
    }
    return text;
}
