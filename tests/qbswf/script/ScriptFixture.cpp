#include "ScriptFixture.h"

#include "qbswf/base/log.h"

#include <algorithm>

namespace qbswf {
namespace {

std::string s_output;
std::string s_errors;

}  // namespace

ScriptFixture::ScriptFixture() {
    register_log_callback([](bool isError, const char* message) { (isError ? s_errors : s_output) += message; });
    play({swf::showFrame()});
}

ScriptFixture::~ScriptFixture() {
    EXPECT_EQ(takeErrors(), "");
    s_output.clear();
    clear_shared_libs();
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
    if (!output.empty()) output.pop_back();
    std::replace(output.begin(), output.end(), '\n', ' ');
    return output;
}

std::string ScriptFixture::takeErrors() {
    return std::exchange(s_errors, {});
}

}  // namespace qbswf
