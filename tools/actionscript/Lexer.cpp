/*
 * Cuts script source into a flat list of tokens that ends with an `End`. `tokenize` calls `next`
 * until that token comes; each call skips blanks and comments, then picks a reader by the first
 * one or two characters. The unread text and the line number move together, only through `take`.
 * An error goes into the shared `FirstError`, after which `next` answers with `End`, so the loop
 * stops at the next token at the latest.
 */
#include "tools/actionscript/Lexer.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace actionscript {
namespace {

// The last five are reserved so that what the compiler lacks is an error, not a call of an unknown function.
constexpr std::string_view KEYWORDS[] = {"break", "continue", "delete", "do",     "else",       "false",
                                         "for",   "function", "if",     "in",     "instanceof", "new",
                                         "null",  "return",   "true",   "typeof", "var",        "undefined",
                                         "while", "class",    "switch", "throw",  "try",        "with"};

// Longest first, so that the first match is the right one.
constexpr std::string_view SYMBOLS[] = {">>>=", "===", "!==", ">>>", "<<=", ">>=", "==", "!=", "<=", ">=", "&&", "||",
                                        "++",   "--",  "+=",  "-=",  "*=",  "/=",  "%=", "&=", "|=", "^=", "<<", ">>",
                                        "+",    "-",   "*",   "/",   "%",   "&",   "|",  "^",  "~",  "!",  "<",  ">",
                                        "=",    "?",   ":",   ";",   ",",   ".",   "(",  ")",  "[",  "]",  "{",  "}"};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool startsName(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
}
bool continuesName(char c) {
    return startsName(c) || isDigit(c);
}

class Lexer {
public:
    Lexer(std::string_view source, int line, FirstError& error) : m_rest(source), m_line(line), m_error(error) {}

    Token next() {
        skipBlanksAndComments();
        // The parser prints this text as it stands when a script ends too early. The test of
        // `m_error` is what ends `tokenize` after a failure.
        if (m_rest.empty() || m_error) return {Token::Kind::End, m_line, "the end of the file"};
        if (startsName(peek())) return name();
        // A dot starts a number only before a digit: `.5` is one token, while `a.b` gives a symbol
        // between two names.
        if (isDigit(peek()) || (peek() == '.' && isDigit(peek(1)))) return number();
        if (peek() == '"' || peek() == '\'') return string();
        return symbol();
    }

private:
    // Past the end it reads '\0', which is no letter, digit or quote, so the scanning loops need
    // no end test of their own.
    char peek(size_t ahead = 0) const { return ahead < m_rest.size() ? m_rest[ahead] : '\0'; }

    // A count beyond the end, `npos` included, takes all that is left, so the result of a failed
    // search can be passed straight in.
    std::string_view take(size_t count) {
        const std::string_view taken = m_rest.substr(0, count);
        m_rest.remove_prefix(taken.size());
        m_line += static_cast<int>(std::count(taken.begin(), taken.end(), '\n'));
        return taken;
    }

    void skipBlanksAndComments() {
        while (true) {
            take(m_rest.find_first_not_of(" \t\r\n"));
            if (m_rest.starts_with("//")) {
                take(m_rest.find('\n'));
            } else if (m_rest.starts_with("/*")) {
                const size_t close = m_rest.find("*/", 2);
                if (close == std::string_view::npos) return m_error.report(m_line, "unterminated comment");
                take(close + 2);
            } else {
                return;
            }
        }
    }

    Token name() {
        // The whole run is read before the keywords are compared, so `index` is a name although it
        // begins with `in`.
        size_t length = 1;
        while (continuesName(peek(length))) ++length;
        const std::string_view text = take(length);
        const bool reserved = std::find(std::begin(KEYWORDS), std::end(KEYWORDS), text) != std::end(KEYWORDS);
        return {reserved ? Token::Kind::Keyword : Token::Kind::Name, m_line, std::string(text)};
    }

    Token number() {
        const char* const end = m_rest.data() + m_rest.size();
        double value = 0;
        std::from_chars_result parsed{};
        if (m_rest.starts_with("0x") || m_rest.starts_with("0X")) {
            uint64_t bits = 0;
            parsed = std::from_chars(m_rest.data() + 2, end, bits, 16);
            value = static_cast<double>(bits);
        } else {
            parsed = std::from_chars(m_rest.data(), end, value);
        }
        // `ptr` is where parsing stopped. A following character that could belong to a name is an
        // error: `12px` parses as 12, then meets `p`. A `0x` without digits, or a value out of
        // range, fails through `ec`.
        const std::string_view text = take(static_cast<size_t>(parsed.ptr - m_rest.data()));
        if (parsed.ec != std::errc() || continuesName(peek())) m_error.report(m_line, "malformed number");
        return {Token::Kind::Number, m_line, std::string(text), value};
    }

    Token string() {
        Token token{Token::Kind::String, m_line, {}};
        const char quote = take(1).front();
        while (peek() != quote && !m_error) {
            if (peek() == '\0' || peek() == '\n')
                m_error.report(token.line, "unterminated string");
            else if (const char c = take(1).front(); c != '\\')
                token.text += c;
            else
                token.text += escape();
        }
        take(1);
        return token;
    }

    char escape() {
        constexpr std::string_view SPELLINGS = "nrt\\'\"";
        constexpr std::string_view MEANINGS = "\n\r\t\\'\"";
        // The two strings pair up by position: `t` is found at index 2, where the other one holds
        // a tab.
        const size_t which = SPELLINGS.find(peek());
        if (which == std::string_view::npos) {
            m_error.report(m_line, "unknown escape in a string");
            return '?';
        }
        take(1);
        return MEANINGS[which];
    }

    Token symbol() {
        for (const std::string_view candidate : SYMBOLS) {
            if (m_rest.starts_with(candidate))
                return {Token::Kind::Symbol, m_line, std::string(take(candidate.size()))};
        }
        m_error.report(m_line, std::string("unexpected character '") + peek() + "'");
        return {Token::Kind::End, m_line, {}};
    }

    std::string_view m_rest;
    int m_line;
    FirstError& m_error;
};

}  // namespace

// The tokens own copies of their text, so `source` need not outlive them.
std::vector<Token> tokenize(std::string_view source, int firstLine, FirstError& error) {
    Lexer lexer(source, firstLine, error);
    std::vector<Token> tokens;
    do {
        tokens.push_back(lexer.next());
    } while (tokens.back().kind != Token::Kind::End);
    return tokens;
}

}  // namespace actionscript
