#pragma once

#include "qbswf/script/action_buffer.h"
#include "qbswf/support/FlashFixture.h"
#include "tools/actionscript/Assembler.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

namespace qbswf {

/// Runs scripts on the root clip of an empty movie. A logged error that the test does not take fails it.
class ScriptFixture : public support::FlashFixture {
public:
    /// A movie whose first frame's script was written to outrun the frame's budget.
    struct Hostile {
        const char* name;
        /// The first frame's script.
        std::string source;
        /// Each line that must be logged, once, over all the frames; nothing else may be.
        std::vector<std::string> errors;
        /// An expression and its text after the frames, which shows what the movie got done.
        const char* check = "1";
        const char* expected = "1";
    };

protected:
    struct Case {
        const char* source;
        const char* expected;
    };

    ScriptFixture();
    ~ScriptFixture() override;

    /// Replaces the movie, and runs the new one's first frame.
    void play(const swf::Tags& tags);
    /// Advances until a collection is due.
    void collect() { root->advance(3, false); }
    as_environment& env() { return *clip()->get_environment(); }
    as_value variable(const char* path) { return env().get_variable(path); }

    void executeCode(const swf::Bytes& code) { action_buffer(code).execute(&env()); }
    /// Returns what the script traced.
    std::string run(const std::string& source);
    /// Each source is a script, and what it traces is expected.
    void expectScripts(std::initializer_list<Case> cases);
    /// Each source is an expression, and its text is expected.
    void expectValues(std::initializer_list<Case> cases);
    /// Each source is a script, and the errors that it logs are expected.
    void expectErrors(std::initializer_list<Case> cases);

    /// Plays and draws each movie for `frames` frames, or until it is gone, handing each frame's number to
    /// `withinTheBudget` to check what the frame spent; then expects its errors, each once, and its check's text.
    void expectEachToEndWithinTheBudget(const Hostile* first, const Hostile* last, int frames,
                                        const std::function<void(int frame)>& withinTheBudget);

    /// The traces since the last call, with a space between them.
    static std::string takeOutput();
    static std::string takeErrors();
};

}  // namespace qbswf
