/*
 * Runs a script through tokenizer, parser and generator with one shared error. Generation is
 * skipped once an error stands, and a failed compilation returns its message without code.
 */
#include "tools/actionscript/Compiler.h"

#include "tools/actionscript/Generator.h"
#include "tools/actionscript/Parser.h"

namespace actionscript {

Compilation compile(std::string_view source, std::string_view fileName, int firstLine) {
    FirstError error;
    const Node script = parse(tokenize(source, firstLine, error), error);
    std::vector<uint8_t> code;
    if (!error) code = generate(script, error);
    if (error) return {{}, std::string(fileName) + ':' + std::to_string(error.line) + ": " + error.message};
    return {std::move(code), {}};
}

}  // namespace actionscript
