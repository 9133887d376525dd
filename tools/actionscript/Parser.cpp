/*
 * Builds a syntax tree from the tokens by recursive descent. `statement` chooses by the leading
 * keyword and leaves the forms that need a `;` to `simpleStatement`; expressions go down from
 * `expression` through `binary`, `unary` and `accessChain` to `primary`. All of them share one
 * position, which only `take` advances, one nesting depth and one error. A failure throws nothing:
 * the tree still comes back, but incomplete, so callers must look at the error before using it.
 */
#include "tools/actionscript/Parser.h"

#include <limits>
#include <map>
#include <set>
#include <string>

namespace actionscript {
namespace {

using Kind = Node::Kind;

/// Higher binds tighter; 0 for what is no binary operator.
int precedenceOf(std::string_view spelling) {
    static const std::map<std::string_view, int> PRECEDENCE = {
        {"||", 1},  {"&&", 2}, {"|", 3}, {"^", 4},  {"&", 5},  {"==", 6}, {"!=", 6},         {"===", 6},
        {"!==", 6}, {"<", 7},  {">", 7}, {"<=", 7}, {">=", 7}, {"<<", 8}, {"instanceof", 7}, {">>", 8},
        {">>>", 8}, {"+", 9},  {"-", 9}, {"*", 10}, {"/", 10}, {"%", 10}};
    // Names, numbers and strings have an empty mark, which is not in the table, so they get 0 and
    // end an operator chain as a closing bracket does.
    const auto found = PRECEDENCE.find(spelling);
    return found == PRECEDENCE.end() ? 0 : found->second;
}

bool isAssignment(std::string_view spelling) {
    static const std::set<std::string_view> ASSIGNMENTS = {
        "=", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<=", ">>=", ">>>="};
    return ASSIGNMENTS.contains(spelling);
}

// Children are appended in the order given, which is the order `Node::Kind` documents. C++ does
// not fix the order in which arguments are evaluated, so a caller with several parts to read puts
// all but the last into locals first; otherwise the tokens could be read in the wrong order.
template <class... Children>
Node makeNode(Kind kind, int line, std::string text = {}, Children&&... children) {
    Node node{kind, line, std::move(text), 0, {}};
    (node.children.push_back(std::forward<Children>(children)), ...);
    return node;
}

Node makeNumber(int line, double value) {
    return {Kind::Number, line, {}, value, {}};
}

/// Recursive descent. After an error every token reads as the end of the file, which unwinds all the loops.
class Parser {
public:
    /// Deeper statements and expressions are refused, so that neither the parser nor the generator after it can run
    /// out of stack; menus nest a few levels.
    static constexpr int MAX_NESTING = 200;

    Parser(const std::vector<Token>& tokens, FirstError& error) : m_tokens(tokens), m_error(error) {}

    // The loop ends because each statement either takes a token or reports an error, which makes
    // `atEnd` true. A stray `}` is reported as a missing expression.
    Node script() {
        Node statements = makeNode(Kind::List, line());
        while (!atEnd()) statements.children.push_back(statement());
        return statements;
    }

private:
    /// Counts one level of nesting while it lives; past the bound it reports the error, which ends the parse.
    class Nesting {
    public:
        // `statement`, `expression` and `unary` count one level each, so a pair of brackets costs
        // two: `x;` reaches 3, with 98 pairs around the `x` it is 199, and 99 pairs are refused.
        // The count goes up even when refused, because the destructor takes it down in either
        // case.
        explicit Nesting(Parser& parser) : m_parser(parser) {
            if (++m_parser.m_depth > MAX_NESTING) {
                m_parser.m_error.report(m_parser.line(), "statements and expressions nest more than " +
                                                             std::to_string(MAX_NESTING) + " deep");
            }
        }
        // A copy would count down a level that it never counted up.
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
        ~Nesting() { --m_parser.m_depth; }
        bool tooDeep() const { return m_parser.m_depth > MAX_NESTING; }

    private:
        Parser& m_parser;
    };

    const Token& peek(size_t ahead = 0) const {
        // Needs at least one token, the last being an `End`, as `tokenize` delivers. The position
        // may run past the end, since it then reads that last token.
        return m_error || m_position + ahead >= m_tokens.size() ? m_tokens.back() : m_tokens[m_position + ahead];
    }
    int line() const { return peek().line; }
    bool atEnd() const { return peek().kind == Token::Kind::End; }

    /// The spelling of a keyword or symbol; empty for other tokens.
    std::string_view mark(size_t ahead = 0) const {
        const Token& token = peek(ahead);
        const bool isMark = token.kind == Token::Kind::Keyword || token.kind == Token::Kind::Symbol;
        return isMark ? std::string_view(token.text) : std::string_view();
    }

    // The reference points into the token list, not at the current position, so it stays valid
    // while more tokens are taken.
    const Token& take() {
        const Token& token = peek();
        ++m_position;
        return token;
    }

    // Compares the mark rather than the text, so a string literal whose contents are `;` does not
    // pass for the symbol.
    bool accept(std::string_view spelling) {
        if (mark() != spelling) return false;
        take();
        return true;
    }

    void failExpecting(const std::string& what) {
        m_error.report(line(), "expected " + what + ", found " + (atEnd() ? peek().text : "'" + peek().text + "'"));
    }

    void expect(std::string_view spelling) {
        if (!accept(spelling)) failExpecting("'" + std::string(spelling) + "'");
    }

    // After a mismatch the error is set, so `take` yields the final token and the text returned is
    // no real name.
    std::string name() {
        if (peek().kind != Token::Kind::Name) failExpecting("a name");
        return take().text;
    }

    /// Items separated by commas up to `close`, whose opening bracket has been taken.
    template <class ReadItem>
    Node listUntil(std::string_view close, Kind kind, ReadItem readItem) {
        Node list = makeNode(kind, line());
        // Testing for `close` after each comma allows a trailing one: `[1, 2, ]` has two elements.
        // In `[1, , 2]` the second comma is met where an expression must start, which is an error.
        while (mark() != close && !atEnd()) {
            readItem(list.children);
            if (!accept(",")) break;
        }
        expect(close);
        return list;
    }

    Node expressionsUntil(std::string_view close, Kind kind) {
        return listUntil(close, kind, [this](std::vector<Node>& items) { items.push_back(expression()); });
    }

    Node statement() {
        const Nesting nesting(*this);
        if (nesting.tooDeep()) return {};
        const int start = line();
        // Tested before any expression, so a statement that starts with `{` is a block, never an
        // object literal.
        if (mark() == "{") return block();
        if (accept(";")) return {};
        if (accept("if")) return ifStatement(start);
        if (accept("for")) return forStatement(start);
        if (accept("while")) {
            Node condition = parenthesised();
            // A `while` is a `For` with an empty start and step; the four children must keep their
            // places.
            return makeNode(Kind::For, start, {}, Node{}, std::move(condition), Node{}, statement());
        }
        // At the start of a statement a function must have a name, and no `;` is required after
        // its body.
        if (accept("function")) return makeNode(Kind::Define, start, {}, function(start, name()));

        // Without an error at least one token has been taken by the end of this call, so the index
        // `m_position - 1` below is valid.
        Node simple = simpleStatement(start);
        // Reported where the statement ends: the next token may be many lines further down.
        if (!accept(";") && !m_error) m_error.report(m_tokens[m_position - 1].line, "expected ';'");
        return simple;
    }

    Node simpleStatement(int start) {
        if (accept("var")) return declarations();
        if (accept("break")) return makeNode(Kind::Break, start);
        if (accept("continue")) return makeNode(Kind::Continue, start);
        if (accept("return")) {
            // A bare `return;` gets an explicit `undefined`, so the node has its value child in
            // both cases.
            return makeNode(Kind::Return, start, {},
                            mark() == ";" ? makeNode(Kind::Constant, start, "undefined") : expression());
        }
        if (accept("do")) {
            Node body = statement();
            expect("while");
            return makeNode(Kind::DoWhile, start, {}, std::move(body), parenthesised());
        }
        return expression();
    }

    Node block() {
        Node statements = makeNode(Kind::List, line());
        expect("{");
        while (mark() != "}" && !atEnd()) statements.children.push_back(statement());
        expect("}");
        return statements;
    }

    Node declarations() {
        Node list = makeNode(Kind::List, line());
        do {
            const int start = line();
            // The reference holds only until the next round adds to the list. `var a = 1, b;`
            // gives two nodes, the first with one child and the second with none.
            Node& declaration = list.children.emplace_back(makeNode(Kind::Declare, start, name()));
            if (accept("=")) declaration.children.push_back(expression());
        } while (accept(","));
        return list;
    }

    Node ifStatement(int start) {
        Node condition = parenthesised();
        // An inner `if` sees a following `else` first, so in `if (a) if (b) x; else y;` the `else`
        // belongs to `b`.
        Node then = statement();
        return makeNode(Kind::If, start, {}, std::move(condition), std::move(then),
                        accept("else") ? statement() : Node{});
    }

    Node forStatement(int start) {
        expect("(");
        // Looks ahead without taking anything: behind the bracket `in` is token 1 in `k in o` and
        // token 2 in `var k in o`.
        if (mark(mark() == "var" ? 2 : 1) == "in") return forInStatement(start);
        Node first = accept("var") ? declarations() : expressionsUntil(";", Kind::List);
        // `expressionsUntil` has already taken its `;`, but `declarations` stops before it.
        // Expecting one in both cases would break `for (i = 0; ...)`.
        if (!first.children.empty() && first[0].kind == Kind::Declare) expect(";");
        Node condition = mark() == ";" ? Node{} : expression();
        expect(";");
        Node step = expressionsUntil(")", Kind::List);
        return makeNode(Kind::For, start, {}, std::move(first), std::move(condition), std::move(step), statement());
    }

    Node forInStatement(int start) {
        const bool declares = accept("var");
        const std::string variable = name();
        expect("in");
        Node object = expression();
        expect(")");
        // The variable appears twice, as a declaration if there is a `var` and as the place to
        // assign to, so the place is the third-party of neither form: it is always the second
        // child.
        return makeNode(Kind::ForIn, start, {}, declares ? makeNode(Kind::Declare, start, variable) : Node{},
                        makeNode(Kind::Name, start, variable), std::move(object), statement());
    }

    Node function(int start, std::string functionName) {
        expect("(");
        Node parameters = listUntil(
            ")", Kind::List, [&](std::vector<Node>& names) { names.push_back(makeNode(Kind::Name, start, name())); });
        return makeNode(Kind::Function, start, std::move(functionName), std::move(parameters), block());
    }

    Node parenthesised() {
        expect("(");
        Node inner = expression();
        expect(")");
        return inner;
    }

    // Brackets leave no node of their own, so `(a) = 1` passes, while `f() = 1` and `a + b = 1`
    // are refused.
    Node asPlace(Node node) {
        if (node.kind != Kind::Name && node.kind != Kind::Member) {
            m_error.report(node.line, "only a variable or a member can be changed");
        }
        return node;
    }

    Node expression() {
        const Nesting nesting(*this);
        if (nesting.tooDeep()) return {};
        Node left = binary(1);
        // Taken after the left side, so the node carries the line of its operator, not that of its
        // first operand.
        const int start = line();
        if (accept("?")) {
            Node then = expression();
            expect(":");
            return makeNode(Kind::Conditional, start, {}, std::move(left), std::move(then), expression());
        }
        if (!isAssignment(mark())) return left;
        std::string operation = take().text;
        // Drops the `=`: `>>>=` leaves `>>>`, and a plain `=` leaves an empty text. The value is
        // read by `expression` again, so `a = b = 1` assigns to `b` inside the assignment to `a`.
        operation.pop_back();
        Node place = asPlace(std::move(left));
        return makeNode(Kind::Assign, start, std::move(operation), std::move(place), expression());
    }

    // Reads operators that bind at least as tightly as `lowestPrecedence`, which must be 1 or
    // more, since 0 would accept tokens that are no operators.
    Node binary(int lowestPrecedence) {
        Node left = unary();
        while (precedenceOf(mark()) >= lowestPrecedence) {
            const Token& operation = take();
            const Kind kind = operation.text == "&&" || operation.text == "||" ? Kind::Logical : Kind::Binary;
            // One level higher makes equal operators group to the left. In `1 - 2 - 3` the right
            // side is read at 10, so it stops after 2 and the loop builds `(1 - 2) - 3`; in `1 + 2
            // * 3` the `*` has 10 and joins the right side.
            Node right = binary(precedenceOf(operation.text) + 1);
            left = makeNode(kind, operation.line, operation.text, std::move(left), std::move(right));
        }
        return left;
    }

    Node unary() {
        const Nesting nesting(*this);
        if (nesting.tooDeep()) return {};
        const int start = line();
        const std::string operation(mark());
        if (accept("++") || accept("--")) return makeNode(Kind::Prefix, start, operation, asPlace(unary()));
        if (accept("delete")) return makeNode(Kind::Unary, start, operation, asPlace(unary()));
        if (accept("-") || accept("+") || accept("!") || accept("~") || accept("typeof")) {
            Node operand = unary();
            // Folds the sign into the literal, so `-5` is one number node, and so is `-Infinity`;
            // `-x` stays an operation.
            if (operation == "-" && operand.kind == Kind::Number) return makeNumber(start, -operand.number);
            return makeNode(Kind::Unary, start, operation, std::move(operand));
        }
        Node operand = accessChain(primary(), true);
        if (mark() != "++" && mark() != "--") return operand;
        return makeNode(Kind::Postfix, start, take().text, asPlace(std::move(operand)));
    }

    /// Members, indices and calls after an operand. The class after `new` stops before its brackets.
    Node accessChain(Node node, bool withCalls) {
        // Each round wraps what has been read so far as the first child, so `a.b(1)` is a call
        // whose callee is the member `b` of `a`.
        while (true) {
            const int start = line();
            if (accept(".")) {
                node = makeNode(Kind::Member, start, {}, std::move(node), memberName());
            } else if (accept("[")) {
                node = makeNode(Kind::Member, start, {}, std::move(node), expression());
                expect("]");
            } else if (withCalls && accept("(")) {
                node = makeNode(Kind::Call, start, {}, std::move(node), expressionsUntil(")", Kind::List));
            } else {
                return node;
            }
        }
    }

    Node memberName() {
        const int start = line();
        // The name becomes a string node, so `a.b` and `a["b"]` give the same tree. Keywords are
        // accepted here, as in `a.delete`.
        return makeNode(Kind::String, start, peek().kind == Token::Kind::Keyword ? take().text : name());
    }

    Node primary() {
        const Token& token = peek();
        if (token.kind == Token::Kind::Number) return makeNumber(token.line, take().number);
        if (token.kind == Token::Kind::String) return makeNode(Kind::String, token.line, take().text);
        if (token.kind == Token::Kind::Name) return variable(take());
        if (accept("true") || accept("false") || accept("null") || accept("undefined")) {
            return makeNode(Kind::Constant, token.line, token.text);
        }
        if (mark() == "(") return parenthesised();
        if (accept("[")) return expressionsUntil("]", Kind::Array);
        if (accept("{")) return objectLiteral();
        if (accept("function")) return function(token.line, {});
        if (accept("new")) {
            // Without calls the chain for `new a.B(1)` stops at `a.B`, leaving the bracket as the
            // arguments of `new`. With no bracket the argument list is empty, so `new B` equals
            // `new B()`.
            Node type = accessChain(primary(), false);
            return makeNode(Kind::New, token.line, {}, std::move(type),
                            accept("(") ? expressionsUntil(")", Kind::List) : makeNode(Kind::List, token.line));
        }
        failExpecting("an expression");
        return {};
    }

    /// The player has no globals for the two special numbers.
    static Node variable(const Token& token) {
        // Applies only to a name standing as an operand: `a.NaN` is read by `memberName` and stays
        // a key. As a number it is no place, so `NaN = 1` is refused.
        if (token.text == "NaN") return makeNumber(token.line, std::numeric_limits<double>::quiet_NaN());
        if (token.text == "Infinity") return makeNumber(token.line, std::numeric_limits<double>::infinity());
        return makeNode(Kind::Name, token.line, token.text);
    }

    Node objectLiteral() {
        // Keys and values alternate in one flat list: `{a: 1, "b c": 2}` has four children. A
        // number as a key is an error.
        return listUntil("}", Kind::Object, [this](std::vector<Node>& items) {
            items.push_back(peek().kind == Token::Kind::String ? primary() : memberName());
            expect(":");
            items.push_back(expression());
        });
    }

    // Only referred to, so the list must outlive the parser; the nodes copy their text and do not
    // depend on it.
    const std::vector<Token>& m_tokens;
    size_t m_position = 0;
    FirstError& m_error;
    int m_depth = 0;
};

}  // namespace

// If `error` is already set on entry, for example by `tokenize`, the result is an empty list.
Node parse(const std::vector<Token>& tokens, FirstError& error) {
    return Parser(tokens, error).script();
}

}  // namespace actionscript
