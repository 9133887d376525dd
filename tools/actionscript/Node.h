#pragma once

#include <string>
#include <vector>

namespace actionscript {

/// A node of the syntax tree. The comment of each kind gives its `text`, then its children.
struct Node {
    enum class Kind {
        Empty,
        Number,
        String,       ///< contents
        Constant,     ///< true, false, null or undefined
        Name,         ///< name
        Array,        ///< -; elements
        Object,       ///< -; key, value, key, value...
        Function,     ///< name or nothing; a List of parameter names, the body
        Member,       ///< -; object, key
        Call,         ///< -; callee, a List of arguments
        New,          ///< -; class, a List of arguments
        Unary,        ///< operator; operand
        Prefix,       ///< ++ or --; place
        Postfix,      ///< ++ or --; place
        Binary,       ///< operator; left, right
        Logical,      ///< && or ||; left, right
        Conditional,  ///< -; condition, then, else
        Assign,       ///< the operator before the =, if any; place, value
        List,         ///< -; the statements of a block, or other items
        Declare,      ///< name; the initial value, if any
        Define,       ///< -; a named Function
        If,           ///< -; condition, then, else
        For,          ///< -; start, condition, step, body (also `while`)
        DoWhile,      ///< -; body, condition
        ForIn,        ///< -; declaration or Empty, place, object, body
        Break,
        Continue,
        Return,  ///< -; value
    };

    Kind kind = Kind::Empty;
    int line = 0;
    std::string text;
    double number = 0;
    std::vector<Node> children;

    const Node& operator[](size_t index) const { return children[index]; }
};

}  // namespace actionscript
