#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace support {

/// Larger than any file that a test writes or reads back.
inline constexpr std::uint64_t kLargestFixture = std::uint64_t{1} << 30;

/// A fresh folder that is removed, with all in it, at the end of the scope.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return m_path / name; }

    /// Writes a file, making the folders in its name, and returns its full path.
    std::filesystem::path write(const std::filesystem::path& name, std::string_view contents) const;
    std::filesystem::path write(const std::filesystem::path& name, std::span<const std::byte> contents) const;

    /// A file's contents; a missing file fails the test.
    std::string read(const std::filesystem::path& name) const;

private:
    std::filesystem::path m_path;
};

/// Sets an environment variable for a scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::string name, const std::string& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_previous;
};

/// A temporary folder that the game takes for one of its own folders, which an environment variable names, while it
/// lives. Only one for each variable lives at a time: of two, the game would see only the one made last, and what was
/// written into the other would not be found, so that its test or benchmark would measure or check another file. A
/// second one made while the first lives ends the program at once, naming the variable.
class TempGameFolder : public TempFolder {
protected:
    explicit TempGameFolder(const char* variable);
    ~TempGameFolder();

private:
    const char* m_variable;
    ScopedEnvironment m_override;
};

/// A temporary folder that is the game's data folder while it lives.
class TempDataFolder : public TempGameFolder {
public:
    TempDataFolder() : TempGameFolder("SOLLERAND_DATA_DIR") {}
};

/// A temporary folder that is the game's save folder while it lives.
class TempSaveFolder : public TempGameFolder {
public:
    TempSaveFolder() : TempGameFolder("SOLLERAND_SAVE_DIR") {}
};

}  // namespace support
