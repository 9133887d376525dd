/*
 * Walks a parsed script and emits code for a stack machine: an expression leaves one value, and a
 * statement leaves the stack as it found it. The timeline and each function body get their own
 * BodyGenerator and Assembler, while the constant pool and the first error are shared by all of
 * them. Stores are split in two, the place pushed first and the value stored after, with whatever
 * computes the value generated in between. Generation goes on after a reported error, because the
 * caller discards the code then.
 */
#include "tools/actionscript/Generator.h"

#include "tools/actionscript/Assembler.h"
#include "tools/actionscript/Scope.h"

#include <map>

namespace actionscript {
namespace {

using Kind = Node::Kind;
using Label = Assembler::Label;
using Action = qbswf::action_code;

// Holds a value for a few actions at a time. Generating an expression may overwrite it, as kept
// assignments, postfix steps and updates of members all write it.
constexpr uint8_t SCRATCH = Scope::SCRATCH_REGISTER;

struct BinaryOperation {
    Action action;
    // Set where the action computes the opposite: "a >= b" is typed_less negated, so 3 >= 3 gives
    // false, then true.
    bool negated = false;
};

BinaryOperation binaryOperation(std::string_view spelling) {
    static const std::map<std::string_view, BinaryOperation> OPERATIONS = {
        {"+", {Action::typed_add}},
        {"-", {Action::subtract}},
        {"*", {Action::multiply}},
        {"/", {Action::divide}},
        {"%", {Action::modulo}},
        {"&", {Action::bit_and}},
        {"|", {Action::bit_or}},
        {"^", {Action::bit_xor}},
        {"<<", {Action::shift_left}},
        {">>", {Action::shift_right}},
        {">>>", {Action::shift_right_unsigned}},
        {"==", {Action::typed_equals}},
        {"!=", {Action::typed_equals, true}},
        {"===", {Action::strict_equals}},
        {"!==", {Action::strict_equals, true}},
        {"<", {Action::typed_less}},
        {">=", {Action::typed_less, true}},
        {">", {Action::typed_greater}},
        {"<=", {Action::typed_greater, true}},
        {"instanceof", {Action::instance_of}},
    };
    // A spelling that the table lacks throws, so "&&" and "||" have to arrive as Logical nodes,
    // which logical() and branch() handle.
    return OPERATIONS.at(spelling);
}

/// The strings of one script, shared by its functions.
class ConstantPool {
public:
    /// Nothing when the pool's record is full.
    std::optional<uint16_t> indexOf(const std::string& text) {
        // A text already in the pool is still found after the pool has filled up.
        if (const auto known = m_indices.find(text); known != m_indices.end()) return known->second;
        // Counts the 16-bit number of texts, the texts so far, and this one with its closing zero:
        // "abc" fits while m_texts holds at most 65529 bytes. As a text takes at least one byte,
        // this also keeps the indices within 16 bits.
        if (sizeof(uint16_t) + m_texts.size() + text.size() + 1 > UINT16_MAX) return std::nullopt;
        appendText(m_texts, text);
        // The size is read before the insertion, so the first text gets index 0 and an index
        // equals the text's position in m_texts.
        return m_indices.emplace(text, static_cast<uint16_t>(m_indices.size())).first->second;
    }

    void writeTo(Assembler& out) const {
        if (m_indices.empty()) return;
        std::vector<uint8_t> payload;
        appendU16(payload, m_indices.size());
        // Copied from m_texts, which keeps the order of insertion; the map is sorted by text and
        // would not match the indices handed out.
        payload.insert(payload.end(), m_texts.begin(), m_texts.end());
        out.record(Action::constant_pool, payload);
    }

private:
    std::map<std::string, uint16_t> m_indices;
    std::vector<uint8_t> m_texts;
};

/// Generates the timeline code of a script or the body of one function.
class BodyGenerator {
public:
    BodyGenerator(const Scope& scope, ConstantPool& pool, FirstError& error)
        : m_scope(scope), m_pool(pool), m_error(error) {}

    std::vector<uint8_t> generate(const Node& body) {
        defineFunctions(body);
        statement(body);
        std::optional<std::vector<uint8_t>> code = m_out.finish();
        // finish() reports failure without a place, so the error gets the line where the body
        // starts.
        if (!code) m_error.report(body.line, "a loop, a branch or a string in this code is too long");
        return std::move(code).value_or(std::vector<uint8_t>());
    }

private:
    // "next" is where a continue goes and "exit" where a break goes.
    struct Loop {
        Label next;
        Label exit;
    };

    /// Whether the value of an assignment is used.
    enum class Value { Dropped, Kept };

    /// Named functions come first, so that code may call those written below it.
    void defineFunctions(const Node& node) {
        // The search goes no deeper here: functions nested in this one are defined by the
        // generator of its own body. A definition inside an if is found as well, and so takes
        // effect whether or not the branch runs.
        if (node.kind == Kind::Define) return function(node[0]);
        if (node.kind == Kind::Function) return;
        for (const Node& child : node.children) defineFunctions(child);
    }

    void statement(const Node& node) {
        switch (node.kind) {
        case Kind::Empty:
        case Kind::Define: return;
        case Kind::List:
            for (const Node& child : node.children) statement(child);
            return;
        case Kind::Declare: return declare(node);
        case Kind::If: return choice(node, &BodyGenerator::statement);
        case Kind::For: return forLoop(node);
        case Kind::DoWhile: return loop(newLoop(), node[0], {}, node[1], std::nullopt);
        case Kind::ForIn: return forInLoop(node);
        case Kind::Break:
        case Kind::Continue: return leaveIteration(node);
        case Kind::Assign: return assign(node, Value::Dropped);
        case Kind::Prefix:
        case Kind::Postfix: return step(node, Value::Dropped);
        case Kind::Return: return returnValue(node);
        // An expression used as a statement has its value popped. Left there inside a for..in, it
        // would lie on top of the keys and be taken for the next one.
        default: expression(node); m_out.action(Action::pop);
        }
    }

    void declare(const Node& node) {
        const bool initialised = !node.children.empty();
        if (const auto number = m_scope.registerOf(node.text)) {
            // A declaration without a value emits nothing for a register, which keeps what it
            // holds.
            if (!initialised) return;
            expression(node[0]);
            m_out.storeRegister(*number).action(Action::pop);
            return;
        }
        // The name goes below the value, the order in which set_local takes them.
        pushText(node.text);
        if (initialised) expression(node[0]);
        m_out.action(initialised ? Action::set_local : Action::declare_local);
    }

    /// `if` and `?:`, which differ only in what their arms are.
    void choice(const Node& node, void (BodyGenerator::*arm)(const Node&)) {
        const Label otherwise = m_out.newLabel();
        const Label done = m_out.newLabel();
        branch(node[0], false, otherwise);
        (this->*arm)(node[1]);
        // Without an else arm both labels fall on the same place, and the jump would skip nothing.
        if (node[2].kind != Kind::Empty) m_out.jump(done);
        m_out.bind(otherwise);
        (this->*arm)(node[2]);
        m_out.bind(done);
    }

    Loop newLoop() { return {m_out.newLabel(), m_out.newLabel()}; }

    void loopBody(const Loop& labels, const Node& body) {
        m_loops.push_back(labels);
        statement(body);
        m_loops.pop_back();
    }

    /// The test stands at the bottom, so an iteration takes one branch.
    void loop(const Loop& labels, const Node& body, const Node& stepping, const Node& condition,
              std::optional<Label> test) {
        const Label top = m_out.newLabel();
        m_out.bind(top);
        loopBody(labels, body);
        // A continue lands before the stepping, so the counter of a for loop still advances. In a
        // do..while it lands at the condition.
        m_out.bind(labels.next);
        statement(stepping);
        if (test) m_out.bind(*test);
        if (condition.kind == Kind::Empty)
            m_out.jump(top);
        else
            branch(condition, true, top);
        m_out.bind(labels.exit);
    }

    void forLoop(const Node& node) {
        const Label test = m_out.newLabel();
        statement(node[0]);
        // With no condition the loop goes round until a break or a return leaves it.
        m_out.jump(test);
        loop(newLoop(), node[3], node[2], node[1], test);
    }

    /// The keys wait on the stack above a null; a `break` has to take the rest of them off.
    void forInLoop(const Node& node) {
        // Two keys mean three passes through "next": the first two store a key and run the body,
        // the third takes the null and goes to "done".
        const Loop labels = newLoop();
        const Label done = m_out.newLabel();
        statement(node[0]);
        expression(node[2]);
        m_out.action(Action::enumerate_object).bind(labels.next);
        m_out.storeRegister(SCRATCH).pushNull().action(Action::typed_equals).branchIfTrue(done);
        // The place has to lie below the key, so it is pushed before the key comes back from the
        // register.
        beginStore(node[1]);
        m_out.pushRegister(SCRATCH);
        finishStore(node[1], Value::Dropped);
        // Raised around the body alone, since that is where a return would leave this loop's keys
        // behind.
        ++m_enumerations;
        loopBody(labels, node[3]);
        --m_enumerations;
        m_out.jump(labels.next).bind(labels.exit);
        // Drops keys until the null has been taken. The normal end jumps past this to "done",
        // since its null is already gone and another round would eat what lies below, such as an
        // outer loop's keys.
        m_out.pushNull().action(Action::typed_equals).action(Action::logical_not).branchIfTrue(labels.exit).bind(done);
    }

    /// The keys of every `for..in` that a return leaves lie below its value, each run above a null, and go first: in
    /// timeline code nothing else would take them off the clip's stack.
    void returnValue(const Node& node) {
        expression(node[0]);
        if (m_enumerations > 0) {
            m_out.storeRegister(SCRATCH).action(Action::pop);
            // With two nested loops the stack may read null, k2, k1, null, j1. The first round
            // takes j1 and a null, the second k1, k2 and the other null.
            for (int level = 0; level < m_enumerations; ++level) {
                const Label nextKey = m_out.newLabel();
                m_out.bind(nextKey);
                m_out.pushNull().action(Action::typed_equals).action(Action::logical_not).branchIfTrue(nextKey);
            }
            m_out.pushRegister(SCRATCH);
        }
        m_out.action(Action::return_value);
    }

    void leaveIteration(const Node& node) {
        // A function's body has a generator of its own with an empty list, so a break inside it
        // can't reach a loop around the function.
        if (m_loops.empty()) return m_error.report(node.line, "'break' and 'continue' belong inside a loop");
        m_out.jump(node.kind == Kind::Break ? m_loops.back().exit : m_loops.back().next);
    }

    /// Goes to `target` when the condition's truth is `when`, and leaves nothing on the stack.
    void branch(const Node& condition, bool when, Label target) {
        // Flips the wanted truth instead of emitting a negation.
        if (condition.kind == Kind::Unary && condition.text == "!") return branch(condition[0], !when, target);
        if (condition.kind == Kind::Logical) {
            // The truth of the left side that settles the result alone: true for "||", false for
            // "&&". For "a && b" with "when" false, a false a goes to the target at once. With
            // "when" true it goes to "undecided", past the test of b.
            const bool deciding = condition.text == "||";
            const Label undecided = m_out.newLabel();
            branch(condition[0], deciding, deciding == when ? target : undecided);
            branch(condition[1], when, target);
            m_out.bind(undecided);
            return;
        }
        bool negated = false;
        if (condition.kind == Kind::Binary)
            negated = binaryWithoutNegation(condition);
        else
            expression(condition);
        // The one conditional jump goes on true, so the value is inverted when it would be true in
        // the wrong case. For "a != b" with "when" false, typed_equals already gives true exactly
        // when the jump is due, and nothing is added.
        if (negated == when) m_out.action(Action::logical_not);
        m_out.branchIfTrue(target);
    }

    void expression(const Node& node) {
        switch (node.kind) {
        case Kind::Number: m_out.pushNumber(node.number); return;
        case Kind::String: return pushText(node.text);
        case Kind::Constant: return constant(node.text);
        case Kind::Name: return variable(node);
        case Kind::Array:
            pushCounted(node);
            m_out.action(Action::array_literal);
            return;
        case Kind::Object: return objectLiteral(node);
        case Kind::Function: return function(node);
        case Kind::Member:
            operands(node);
            m_out.action(Action::get_member);
            return;
        case Kind::Call: return call(node);
        case Kind::New: return construct(node);
        case Kind::Unary: return unary(node);
        case Kind::Prefix:
        case Kind::Postfix: return step(node, Value::Kept);
        case Kind::Binary:
            if (binaryWithoutNegation(node)) m_out.action(Action::logical_not);
            return;
        case Kind::Logical: return logical(node);
        case Kind::Conditional: return choice(node, &BodyGenerator::expression);
        case Kind::Assign: return assign(node, Value::Kept);
        default: return m_error.report(node.line, "expected an expression");
        }
    }

    void operands(const Node& node) {
        for (const Node& operand : node.children) expression(operand);
    }

    /// Arguments and elements go last first, then their count.
    void pushCounted(const Node& list) {
        // The code of the last item also runs first: f(g(), h()) calls h before g.
        for (auto item = list.children.rbegin(); item != list.children.rend(); ++item) expression(*item);
        m_out.pushNumber(static_cast<double>(list.children.size()));
    }

    void pushText(const std::string& text) {
        // A full pool is no error, as the text then stands in the push record itself.
        if (const auto index = m_pool.indexOf(text))
            m_out.pushConstant(*index);
        else
            m_out.pushString(text);
    }

    void constant(const std::string& spelling) {
        if (spelling == "null")
            m_out.pushNull();
        else if (spelling == "undefined")
            m_out.pushUndefined();
        else
            m_out.pushBool(spelling == "true");
    }

    std::optional<uint8_t> registerOf(const Node& node) const {
        return node.kind == Kind::Name ? m_scope.registerOf(node.text) : std::nullopt;
    }

    // True for a variable that has no register and so is looked up by its name at run time.
    bool goesByName(const Node& node) const { return node.kind == Kind::Name && !registerOf(node); }

    void variable(const Node& node) {
        if (const auto number = registerOf(node)) {
            m_out.pushRegister(*number);
            return;
        }
        pushText(node.text);
        m_out.action(Action::get_variable);
    }

    void objectLiteral(const Node& node) {
        // The children alternate between name and value, so {a: 1, b: 2} has four children and a
        // count of 2.
        const size_t pairCount = node.children.size() / 2;
        operands(node);
        m_out.pushNumber(static_cast<double>(pairCount)).action(Action::object_literal);
    }

    void function(const Node& node) {
        const Scope scope(node);
        // The body comes first because the header ends with its size. It shares the pool, so its
        // constant indices refer to the one pool record at the start of the script.
        const std::vector<uint8_t> body = BodyGenerator(scope, m_pool, m_error).generate(node[1]);
        if (body.size() > UINT16_MAX) m_error.report(node.line, "this function is too long");

        std::vector<uint8_t> header;
        appendText(header, node.text);
        appendU16(header, node[0].children.size());
        header.push_back(scope.registerCount());
        appendU16(header, scope.functionFlags());
        for (const Node& parameter : node[0].children) {
            // Register 0 tells the player to pass the parameter as a named variable.
            header.push_back(scope.registerOf(parameter.text).value_or(0));
            appendText(header, parameter.text);
        }
        appendU16(header, body.size());
        // The body follows the record and is not part of the record's own length; the size at the
        // end of the header covers it.
        m_out.record(Action::define_function2, header).append(body);
    }

    /// The object and the name of a method. A name that is not a string would call the object itself.
    void pushMethod(const Node& member) {
        operands(member);
        if (member[1].kind != Kind::String) m_out.action(Action::to_string);
    }

    void call(const Node& node) {
        const Node& callee = node[0];
        // These two names become actions of their own, unless a register variable of the same name
        // hides them.
        if (goesByName(callee) && callee.text == "fscommand") return fscommand(node[1]);
        if (goesByName(callee) && callee.text == "getTimer") {
            m_out.action(Action::get_timer);
            return;
        }
        pushCounted(node[1]);
        if (callee.kind == Kind::Member)
            pushMethod(callee);
        else if (goesByName(callee))
            pushText(callee.text);
        else
            expression(callee);
        m_out.action(callee.kind == Kind::Member ? Action::call_method : Action::call_function);
    }

    void fscommand(const Node& arguments) {
        const size_t count = arguments.children.size();
        if (count != 1 && count != 2) return m_error.report(arguments.line, "fscommand takes one or two arguments");
        // The prefix is joined to the command at run time, since the command may be any
        // expression. The second argument takes the place of the request's target, with an empty
        // text when there is none.
        pushText(qbswf::FSCOMMAND_PREFIX);
        expression(arguments[0]);
        m_out.action(Action::typed_add);
        if (count == 2)
            expression(arguments[1]);
        else
            pushText("");
        constexpr uint8_t NO_METHOD_FLAGS[] = {0};
        // The request leaves nothing on the stack, so undefined stands in as the value of the
        // call.
        m_out.record(Action::get_url2, NO_METHOD_FLAGS).pushUndefined();
    }

    void construct(const Node& node) {
        const Node& type = node[0];
        pushCounted(node[1]);
        if (goesByName(type)) {
            pushText(type.text);
        } else if (type.kind == Kind::Member) {
            pushMethod(type);
        } else {
            m_out.pushUndefined();
            expression(type);
        }
        m_out.action(goesByName(type) ? Action::new_object : Action::new_method);
    }

    void unary(const Node& node) {
        // Goes before the operand is evaluated, because a deletion needs the place and not its
        // value.
        if (node.text == "delete") return deletion(node[0]);
        // The zero has to lie below the operand, as -x is computed as 0 - x.
        if (node.text == "-") m_out.pushNumber(0);
        expression(node[0]);
        if (node.text == "-")
            m_out.action(Action::subtract);
        else if (node.text == "+")
            m_out.action(Action::to_number);
        else if (node.text == "!")
            m_out.action(Action::logical_not);
        else if (node.text == "~")
            m_out.pushNumber(-1).action(Action::bit_xor);
        else
            m_out.action(Action::type_of);
    }

    void deletion(const Node& place) {
        if (registerOf(place)) return m_error.report(place.line, "a function's variable can't be deleted");
        beginStore(place);
        m_out.action(place.kind == Kind::Member ? Action::delete_member : Action::delete_variable);
    }

    /// True when the value left on the stack is still to be negated.
    bool binaryWithoutNegation(const Node& node) {
        const BinaryOperation operation = binaryOperation(node.text);
        operands(node);
        m_out.action(operation.action);
        // expression() carries out the negation at once, while branch() folds it into the sense of
        // its jump.
        return operation.negated;
    }

    void logical(const Node& node) {
        const Label done = m_out.newLabel();
        expression(node[0]);
        // The jump uses up the copy, so the left value remains as the result when it decides. For
        // "0 || 5" the 0 is popped and 5 takes its place; for "0 && 5" the jump is taken and 0
        // stays.
        m_out.action(Action::duplicate);
        if (node.text == "&&") m_out.action(Action::logical_not);
        m_out.branchIfTrue(done).action(Action::pop);
        expression(node[1]);
        m_out.bind(done);
    }

    /// Pushes what names the place: nothing for a register, a variable's name, or an object and a key.
    void beginStore(const Node& place) {
        if (place.kind == Kind::Member)
            operands(place);
        else if (goesByName(place))
            pushText(place.text);
    }

    /// As `beginStore`, followed by the current value. The object and the key are evaluated once.
    void beginUpdate(const Node& place) {
        if (place.kind != Kind::Member) {
            beginStore(place);
            return variable(place);
        }
        // The stack grows from object, object, key to object, key, object, key by way of the
        // register. get_member then turns the upper pair into the value and leaves the lower pair
        // for finishStore().
        expression(place[0]);
        m_out.action(Action::duplicate);
        expression(place[1]);
        m_out.storeRegister(SCRATCH).action(Action::swap).pushRegister(SCRATCH).action(Action::get_member);
    }

    void finishStore(const Node& place, Value value) {
        if (const auto number = registerOf(place)) {
            // Storing in a register leaves the value on the stack, so a kept value needs no more
            // work.
            m_out.storeRegister(*number);
            if (value == Value::Dropped) m_out.action(Action::pop);
            return;
        }
        // set_member and set_variable use the value up, so a kept one is saved first and pushed
        // again afterwards.
        if (value == Value::Kept) m_out.storeRegister(SCRATCH);
        m_out.action(place.kind == Kind::Member ? Action::set_member : Action::set_variable);
        if (value == Value::Kept) m_out.pushRegister(SCRATCH);
    }

    void assign(const Node& node, Value value) {
        const bool compound = !node.text.empty();
        if (compound)
            beginUpdate(node[0]);
        else
            beginStore(node[0]);
        // The place is already on the stack, so in o[k()] = v() the call of k runs before that of
        // v.
        expression(node[1]);
        // The operator's "negated" is not read here: only comparisons set it, and they have no
        // assigning form.
        if (compound) m_out.action(binaryOperation(node.text).action);
        finishStore(node[0], value);
    }

    void step(const Node& node, Value value) {
        const bool keepsOldValue = value == Value::Kept && node.kind == Kind::Postfix;
        beginUpdate(node[0]);
        // With x at 5, x++ saves 5, stores 6 and pushes 5 again. The conversion makes the saved
        // value a number even where x holds a text.
        if (keepsOldValue) m_out.action(Action::to_number).storeRegister(SCRATCH);
        m_out.action(node.text == "++" ? Action::increment : Action::decrement);
        // The new value is dropped here, as keeping it would overwrite the old one in the
        // register.
        finishStore(node[0], keepsOldValue ? Value::Dropped : value);
        if (keepsOldValue) m_out.pushRegister(SCRATCH);
    }

    // These are held by reference and have to outlive the generator.
    const Scope& m_scope;
    ConstantPool& m_pool;
    FirstError& m_error;
    Assembler m_out;
    // The innermost loop stands last, and leaveIteration() takes its labels.
    std::vector<Loop> m_loops;
    int m_enumerations = 0;  ///< The `for..in` loops around the statement being generated.
};

}  // namespace

std::vector<uint8_t> generate(const Node& script, FirstError& error) {
    const Scope timeline;
    ConstantPool pool;
    // Generating the body fills the pool, so it runs first although the pool's record is written
    // ahead of it.
    const std::vector<uint8_t> body = BodyGenerator(timeline, pool, error).generate(script);

    Assembler out;
    pool.writeTo(out);
    // The value is there to take: this assembler holds no jumps, and indexOf() keeps the pool's
    // record within 16 bits.
    return out.append(body).action(Action::end).finish().value();
}

}  // namespace actionscript
