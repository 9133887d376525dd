#pragma once

#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace kelvor::video {

/// An extension's place in the table of known names.
enum class E_GL_EXTENSION : std::uint16_t { Unknown = 0xFFFF };

inline constexpr std::uint16_t GLExtensionCount = 439;

/// The null-terminated name table; the argument only selects the overload.
const char* const* getStringsInternal(E_GL_EXTENSION*);

E_GL_EXTENSION findGLExtension(std::string_view name);

/// The known extensions that a context reports. Asking by name searches the table, so do it at start-up.
class CGLExtensions {
public:
    /// Takes the names separated by spaces, or null, and logs each.
    void initExtensions(const char* reported);

    bool has(E_GL_EXTENSION extension) const {
        return extension != E_GL_EXTENSION::Unknown && m_present[static_cast<std::size_t>(extension)];
    }
    bool has(std::string_view name) const { return hasAny({name}); }
    bool hasAny(std::initializer_list<std::string_view> names) const;

private:
    std::bitset<GLExtensionCount> m_present;
};

}  // namespace kelvor::video
