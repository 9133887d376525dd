/*
 * Makes temporary folders on disk for tests and can point an environment variable at one while it
 * lives. Failing to make a folder, or claiming a variable twice, ends the program; a failed read
 * or write marks the test as failed and lets it go on.
 */
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <string_view>

#include "platform/Bytes.h"
#include "platform/Files.h"

namespace support {

TempFolder::TempFolder() {
    // mkdtemp overwrites the six X's in place, so the path is kept only after the call.
    std::string name = std::filesystem::temp_directory_path() / "sollerand-XXXXXX";
    if (!::mkdtemp(name.data())) {
        std::perror("cannot make a temporary folder");
        std::abort();
    }
    m_path = name;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // With the error code nothing is thrown from the destructor; what cannot be removed stays on
    // disk.
    std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path TempFolder::write(const std::filesystem::path& name, std::string_view contents) const {
    const std::filesystem::path file = m_path / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream stream(file, std::ios::binary);
    // The flush forces buffered bytes out here, so that a failed write shows in this check.
    EXPECT_TRUE(stream << contents << std::flush) << "cannot write " << file;
    return file;
}

std::filesystem::path TempFolder::write(const std::filesystem::path& name, std::span<const std::byte> contents) const {
    return write(name, platform::asText(contents));
}

std::string TempFolder::read(const std::filesystem::path& name) const {
    const auto contents = platform::readFile(m_path / name, support::kLargestFixture, platform::Beyond::Refused);
    EXPECT_TRUE(contents) << "cannot read " << name;
    return contents ? std::string(platform::asText(*contents)) : std::string();
}

ScopedEnvironment::ScopedEnvironment(std::string name, const std::string& value) : m_name(std::move(name)) {
    // Copied, since setenv may invalidate getenv's pointer; it stays empty only for an unset
    // variable, so one set to "" comes back as "".
    if (const char* previous = std::getenv(m_name.c_str())) m_previous = previous;
    ::setenv(m_name.c_str(), value.c_str(), 1);
}

ScopedEnvironment::~ScopedEnvironment() {
    if (m_previous) {
        ::setenv(m_name.c_str(), m_previous->c_str(), 1);
    } else {
        ::unsetenv(m_name.c_str());
    }
}

namespace {

/// The variables that a live TempGameFolder holds.
struct HeldVariables {
    std::mutex lock;
    // Views, not copies: the characters of a name must outlive its folder, as a string literal's
    // do.
    std::set<std::string_view> names;
};

HeldVariables& heldVariables() {
    static HeldVariables held;
    return held;
}

/// Takes the variable for a folder, or ends the program when another folder holds it.
const char* hold(const char* variable) {
    HeldVariables& held = heldVariables();
    const std::lock_guard lock(held.lock);
    if (!held.names.insert(variable).second) {
        std::fprintf(stderr, "a second temporary folder for %s while the first lives: the game would see only one\n",
                     variable);
        std::abort();
    }
    return variable;
}

}  // namespace

// The base makes the folder first, then the variable is claimed before the override changes it;
// this rests on the members' order of declaration.
TempGameFolder::TempGameFolder(const char* variable) : m_variable(hold(variable)), m_override(variable, path()) {}

TempGameFolder::~TempGameFolder() {
    HeldVariables& held = heldVariables();
    const std::lock_guard lock(held.lock);
    held.names.erase(m_variable);
}

}  // namespace support
