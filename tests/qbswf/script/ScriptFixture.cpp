/*
 * Gathers what the player logs into two strings, one for traces and one for errors, and runs
 * scripts whose logged text is compared with what a test expects. The callback set in the
 * constructor appends to the strings, and takeOutput and takeErrors empty them, so each check sees
 * just what was logged since the last take.
 */
#include "ScriptFixture.h"

#include "qbswf/base/log.h"
#include "qbswf/support/RecordingRenderer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace qbswf {
namespace {

// Kept outside the fixture because the log callback captures nothing and so can't reach an object.
std::string s_output;
std::string s_errors;

}  // namespace

ScriptFixture::ScriptFixture() {
    // Set before the first movie is played, so that errors from loading it are caught as well.
    register_log_callback([](bool isError, const char* message) { (isError ? s_errors : s_output) += message; });
    play({swf::showFrame()});
}

ScriptFixture::~ScriptFixture() {
    // Taking the errors also empties them, so a leftover fails this test and does not leak into
    // the next.
    EXPECT_EQ(takeErrors(), "");
    s_output.clear();
}

void ScriptFixture::expectEachToEndWithinTheBudget(const Hostile* first, const Hostile* last, int frames,
                                                   const std::function<void(int frame)>& withinTheBudget) {
    support::RecordingRenderer renderer{&context};
    for (const Hostile* hostile = first; hostile != last; ++hostile) {
        SCOPED_TRACE(hostile->name);
        load({script(hostile->source), swf::showFrame()});
        double slowest = 0;
        // A script may make its movie go away, which leaves root null and ends the loop early.
        for (int frame = 0; frame < frames && root; ++frame) {
            const auto start = std::chrono::steady_clock::now();
            runFrames();
            root->display();
            slowest =
                std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            withinTheBudget(frame);
        }
        // Informative only: the budget, not the clock, is what the test holds the scripts to.
        std::printf("%-44s slowest frame %.1f ms\n", hostile->name, slowest * 1000);
        takeOutput();

        std::string expected;
        for (const std::string& line : hostile->errors) expected += line;
        EXPECT_EQ(takeErrors(), expected);
        EXPECT_EQ(evaluate(hostile->check), hostile->expected);
        // Drops what the check itself may have logged, which would otherwise count against the
        // next movie.
        takeErrors();
    }
}

void ScriptFixture::play(const swf::Tags& tags) {
    load(tags);
    runFrames();
}

std::string ScriptFixture::run(const std::string& source) {
    execute(source);
    return takeOutput();
}

void ScriptFixture::expectScripts(std::initializer_list<Case> cases) {
    for (const auto& [source, expected] : cases) EXPECT_EQ(run(source), expected) << source;
}

void ScriptFixture::expectValues(std::initializer_list<Case> cases) {
    for (const auto& [source, expected] : cases)
        EXPECT_EQ(run(std::string("trace(") + source + ");"), expected) << source;
}

void ScriptFixture::expectErrors(std::initializer_list<Case> cases) {
    for (const auto& [source, expected] : cases) {
        execute(source);
        EXPECT_EQ(takeErrors(), expected) << source;
    }
}

std::string ScriptFixture::takeOutput() {
    std::string output = std::exchange(s_output, {});
    // Each trace ends with a newline, so "1\n2\n" becomes "1 2". The last one is cut off only if
    // there is any text, since pop_back needs a character to remove.
    if (!output.empty()) output.pop_back();
    std::replace(output.begin(), output.end(), '\n', ' ');
    return output;
}

std::string ScriptFixture::takeErrors() {
    return std::exchange(s_errors, {});
}

}  // namespace qbswf
