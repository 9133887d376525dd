#pragma once

#include <cstdint>
#include <vector>

namespace kelvor {

/// Starts (true) or stops (false) a module's process-wide state.
using InitStep = void (*)(bool starting);

/// How many init() calls still wait for their exit().
extern std::int32_t InitializationCount;

/// Safe to call from a static initialiser. Returns the number of steps now registered.
std::int32_t registerInitStep(InitStep step);

/// In the order of registration.
std::vector<InitStep>& getInitializationSteps();

/// The calls nest, one pair for each device. The first init() starts every step in order and the last exit() stops
/// them in reverse; those two calls return true.
bool init();
bool exit();

}  // namespace kelvor
