// Expressions are runs of operand and operator elements. One engine parses them by
// operator precedence into a tree and then evaluates the tree in order: operands are
// only located while parsing and evaluated afterwards, left to right, so an operand that
// a short circuit skips is never evaluated at all. The engine is written once; the run
// time and the editor's hints differ only in where tokens come from and how operators
// combine values. Nodes live in an arena and evaluation walks the tree without recursion,
// so no expression, however long, can exhaust the stack.
#pragma once

#include "language/element_catalogue.h"
#include "language/element_codes.h"
#include "language/operators.h"
#include "language/value.h"

#include <optional>
#include <vector>

namespace kortie::language {


// One token of an expression, or an operand's value.
struct tExpToken {
    enum class tRole : uint8_t { Operand, Operator, Parenthesis };
    tElementCode code = 0;
    tRole role = tRole::Operand;
    // For an operand: 0 when `value` is its value, otherwise the kind of term to evaluate
    // at element index `position` (15 a number, 2 a condition).
    uint8_t deferred = 0;
    int position = 0;
    tValue value;
};

// One step of an expression laid out in evaluation order: an operand to evaluate, an
// operator applied to the values before it, or the test of a short circuit, which, when
// it holds, copies the left value and goes on at the step that applies its operator.
struct tExpStep {
    enum class tKind : uint8_t { Operand, Unary, Binary, ShortCircuit };
    tKind kind = tKind::Operand;
    tElementCode code = 0;  // the operator
    int jump = 0;           // a short circuit's operator step
    tExpToken operand;
};

// The operator-precedence engine; specialisations supply tokens and arithmetic.
class tExpTree {
    enum class tNodeKind : uint8_t { Operator, Operand, Group };
    struct tNode {
        tNodeKind kind;
        bool unary = false;  // an operator that took its operand as a prefix
        tExpToken token;
        int parent = -1, left = -1, right = -1;
    };

public:
    // A parsed expression: its tree, without values. The shape of an expression depends only
    // on its elements, so a running program parses each expression once and evaluates the
    // kept shape every time it comes back.
    struct tShape {
        std::vector<tNode> nodes;
        int root = -1;
        bool stopped = false;
        bool endedOnToken = false;
    };

    virtual ~tExpTree() = default;

    // Reads tokens until the expression ends and evaluates it. In single-term mode it
    // stops after the first complete operand outside parentheses, and a leading sign ends
    // the expression at once. Returns nothing for a malformed expression.
    std::optional<tValue> Parse(bool singleTerm);
    // The two halves of Parse: building the shape from the tokens, and evaluating a shape
    // (this tree's own, or one kept from an earlier parse).
    void Build(bool singleTerm);
    const tShape& Shape() const { return mShape; }
    std::optional<tValue> Evaluate(const tShape& shape);
    // A shape laid out as steps that evaluate it exactly as Evaluate does, operands in the
    // same order, with `depth` set to the most values held at once. Nothing for a shape
    // that Evaluate would find malformed or that does not lay out plainly: those keep
    // being evaluated as trees.
    std::optional<std::vector<tExpStep>> Flatten(const tShape& shape, int& depth) const;
    // Whether parsing ended after a single term.
    bool Stopped() const { return mShape.stopped; }
    // Whether the last token read was not part of the expression (the caller reads it again).
    bool EndedOnToken() const { return mShape.endedOnToken; }

protected:
    // How the tokens of the language group: which may stand before an operand, which are
    // signs, which join two operands, and which binds tighter. The engine itself knows no
    // codes; every answer is no.
    virtual bool IsPrefix(tElementCode) const { return false; }
    virtual bool IsSign(tElementCode) const { return false; }
    virtual bool IsBinary(tElementCode) const { return false; }
    virtual int PriorityOf(tElementCode) const { return 0; }

    // The next token, or nothing where the expression ends.
    virtual std::optional<tExpToken> NextToken() = 0;
    virtual tValue ApplyBinary(tElementCode op, const tValue& left, const tValue& right) = 0;
    virtual tValue ApplyUnary(tElementCode op, const tValue& operand) = 0;
    virtual bool IsShortCircuit(tElementCode) const { return false; }
    virtual bool ShortCircuits(tElementCode, const tValue&) const { return false; }
    virtual tValue EvaluateLeaf(const tExpToken& token) { return token.value; }

private:
    tShape mShape;
    std::vector<uint8_t> mDone;     // evaluation: the nodes whose value is on the stack
    std::vector<tValue> mStack;

    int AddChild(int parent, const tExpToken& token);
    bool InsideParenthesis(int node) const;
    int Priority(const tNode& node) const;
};

// The bank-200 codes that stand for an operator inside an expression ("<=", ">=" and "<>"
// are made of two of them).
bool IsExpressionOperator(tElementCode code);
// The parenthesis or operator token that `code`, with `next` after it, stands for inside an
// expression ("<" followed by "=" is one "<=" token), with the number of elements it takes
// in `used`; nothing for an element that is neither.
std::optional<tExpToken> OperatorToken(tElementCode code, tElementCode next, int& used);

// What the expressions of programs share: the operator codes, the parentheses and the
// priorities of the language.
class tProgExpTree : public tExpTree {
protected:
    bool IsPrefix(tElementCode code) const override;
    bool IsSign(tElementCode code) const override;
    bool IsBinary(tElementCode code) const override;
    int PriorityOf(tElementCode code) const override { return OperatorPriority(code); }
};

// The expression of a running program: short circuits for "and" and "or", and the
// arithmetic of values (computed only when evaluating; otherwise every result is empty).
class tNumExpTree : public tProgExpTree {
public:
    tNumExpTree(tRunErrors& errors, bool evaluate) : mErrors(errors), mEvaluate(evaluate) {}

protected:
    tValue ApplyBinary(tElementCode op, const tValue& left, const tValue& right) override;
    tValue ApplyUnary(tElementCode op, const tValue& operand) override;
    bool IsShortCircuit(tElementCode op) const override { return op == OpAnd || op == OpOr; }
    bool ShortCircuits(tElementCode op, const tValue& left) const override;

    tRunErrors& mErrors;
    bool mEvaluate;
};

// The expression of an editor hint: what is known is computed, the rest is written out
// with the operators' symbols (parentheses are not shown).
class tHintExpTree : public tProgExpTree {
public:
    // The symbol an operator is written with in a hint (" + ", " && ", ...), or empty.
    static const char* BinarySymbol(tElementCode op);
    static const char* UnarySymbol(tElementCode op);
    // How a value reads in a hint: whole numbers, reals as printed, texts as they are,
    // "???" for what has no value.
    static QByteArray HintText(const tValue& value);

protected:
    tValue ApplyBinary(tElementCode op, const tValue& left, const tValue& right) override;
    tValue ApplyUnary(tElementCode op, const tValue& operand) override;

private:
    tRunErrors mErrors;
};

}  // namespace kortie::language
