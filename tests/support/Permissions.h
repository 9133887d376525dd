#pragma once

#include <cstdint>

namespace support {

/// While one lives, the calling thread is held to files' permission bits as every user is: as root, its override of
/// them is set aside, so that a file without read permission cannot be read and a folder without write permission
/// takes no new file, whoever runs the tests. Everything else (the owner's own rights) stays.
class HeldToPermissions {
public:
    HeldToPermissions();
    ~HeldToPermissions();
    HeldToPermissions(const HeldToPermissions&) = delete;
    HeldToPermissions& operator=(const HeldToPermissions&) = delete;

private:
    bool m_lowered = false;
    std::uint32_t m_effective = 0;
};

}  // namespace support
