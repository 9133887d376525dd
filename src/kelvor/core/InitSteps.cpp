#include "kelvor/core/InitSteps.h"

#include <cassert>

namespace kelvor {
namespace {

// A step registered while the engine runs has not started, so it must not be stopped.
std::size_t g_startedSteps = 0;

}  // namespace

std::int32_t InitializationCount = 0;

std::vector<InitStep>& getInitializationSteps() {
    static std::vector<InitStep> steps;
    return steps;
}

std::int32_t registerInitStep(InitStep step) {
    getInitializationSteps().push_back(step);
    return static_cast<std::int32_t>(getInitializationSteps().size());
}

bool init() {
    const bool first = InitializationCount == 0;
    const std::vector<InitStep>& steps = getInitializationSteps();
    while (first && g_startedSteps < steps.size()) steps[g_startedSteps++](true);
    ++InitializationCount;
    return first;
}

bool exit() {
    assert(InitializationCount > 0);
    if (--InitializationCount != 0) return false;
    while (g_startedSteps > 0) getInitializationSteps()[--g_startedSteps](false);
    return true;
}

}  // namespace kelvor
