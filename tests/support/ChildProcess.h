#pragma once

#include <chrono>
#include <functional>

namespace support {

/// Runs `job` in a child of this process, which ends when the job returns, and waits for it at most `limit`. The
/// child's exit code; -1 when a signal ended it or it was still running at the limit (it is then killed). The child
/// has this thread alone: the job must not wait for what another thread holds.
int exitCodeInChild(const std::function<void()>& job, std::chrono::milliseconds limit = std::chrono::seconds(20));

}  // namespace support
