/*
 * Clears the calling thread's effective file-permission overrides when an object is built and puts
 * them back when it is destroyed, so both must run on the same thread.
 */
#include "support/Permissions.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace support {
namespace {

/// The two capabilities that let a process past files' permission bits.
constexpr std::uint32_t kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

struct Capabilities {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};  // pid 0: the calling thread
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};

    bool get() { return ::syscall(SYS_capget, &header, data) == 0; }
    bool set() { return ::syscall(SYS_capset, &header, data) == 0; }
};

}  // namespace

HeldToPermissions::HeldToPermissions() {
    Capabilities capabilities;
    if (!capabilities.get() || (capabilities.data[0].effective & kOverrides) == 0) return;
    m_effective = capabilities.data[0].effective;
    // CAP_DAC_OVERRIDE is 1 and CAP_DAC_READ_SEARCH 2, so both bits (mask 6) lie in word 0. The
    // permitted set stays untouched, which lets the destructor raise them again.
    capabilities.data[0].effective &= ~kOverrides;
    m_lowered = capabilities.set();
}

HeldToPermissions::~HeldToPermissions() {
    Capabilities capabilities;
    if (!m_lowered || !capabilities.get()) return;
    capabilities.data[0].effective = m_effective;
    (void)capabilities.set();
}

}  // namespace support
