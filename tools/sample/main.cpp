/*
 * Checks the command line, then runs the chosen steps on one shared context. It returns 2 for
 * wrong arguments and 1 when a step fails, though the later steps still run.
 */
#include "tools/sample/Step.h"

#include <cstdio>
#include <string_view>

/// sample_builder SOURCE OUTPUT [STEP...]: runs the named steps, or all of them, and fails when any fails.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SOURCE OUTPUT [STEP...]\n", argv[0]);
        return 2;
    }
    const sample::Context context{argv[1], argv[2]};
    const std::span<char*> wanted(argv + 3, argc - 3);
    // All names are checked before a step runs, so a misspelt one leaves the output untouched.
    for (const std::string_view name : wanted) {
        bool known = false;
        for (const sample::Step& step : sample::steps()) known = known || step.name == name;
        if (!known) {
            std::fprintf(stderr, "no step is named %.*s\n", static_cast<int>(name.size()), name.data());
            return 2;
        }
    }
    bool ok = true;
    // The order is that of steps(), not of the arguments, and a name given twice runs once.
    for (const sample::Step& step : sample::steps()) {
        bool chosen = wanted.empty();
        for (const std::string_view name : wanted) chosen = chosen || step.name == name;
        if (chosen && !step.run(context)) {
            std::fprintf(stderr, "step %.*s failed\n", static_cast<int>(step.name.size()), step.name.data());
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
