#include "language/exp_tree.h"

#include "language/element_catalogue.h"
#include "language/operators.h"

#include <cmath>

namespace kortie::language {

bool tExpTree::IsPrefix(tElementCode code)
{
    switch (code) {
    case OpPlus: case OpMinus: case OpUnaryMinus: case OpUnaryPlus: case OpNot: case OpBitNot: case OpToReal:
    case ElOpenParenthesis:
        return true;
    default:
        return false;
    }
}

bool tExpTree::IsSign(tElementCode code)
{
    return code == OpPlus || code == OpMinus;
}

bool tExpTree::IsBinary(tElementCode code)
{
    return OperatorPriority(code) > 0 && code != OpUnaryMinus && code != OpUnaryPlus && code != OpNot &&
           code != OpBitNot && code != OpToReal;
}

int tExpTree::Priority(const tNode& node) const
{
    return node.kind == tNodeKind::Operator ? OperatorPriority(node.token.code) : 0;
}

int tExpTree::AddChild(int parent, const tExpToken& given)
{
    tExpToken token = given;
    tNode node{tNodeKind::Operand, false, token};
    if (token.role != tExpToken::tRole::Operand) {
        node.kind = tNodeKind::Operator;
        node.unary = true;
        // A sign where an operand belongs is a unary sign.
        if (token.code == OpPlus)
            node.token.code = OpUnaryPlus;
        else if (token.code == OpMinus)
            node.token.code = OpUnaryMinus;
    }
    node.parent = parent;
    mNodes.push_back(node);
    const int index = int(mNodes.size()) - 1;
    if (parent >= 0) {
        if (mNodes[size_t(parent)].left < 0)
            mNodes[size_t(parent)].left = index;
        else
            mNodes[size_t(parent)].right = index;
    }
    return index;
}

bool tExpTree::InsideParenthesis(int node) const
{
    for (int n = mNodes[size_t(node)].parent; n >= 0; n = mNodes[size_t(n)].parent) {
        if (mNodes[size_t(n)].kind == tNodeKind::Operator && mNodes[size_t(n)].token.code == ElOpenParenthesis)
            return true;
    }
    return false;
}

std::optional<tValue> tExpTree::Parse(bool singleTerm)
{
    mNodes.clear();
    mRoot = -1;
    mStopped = false;
    int current = -1;
    auto isOperand = [](const tExpToken& t) { return t.role == tExpToken::tRole::Operand; };
    auto isClose = [](const tExpToken& t) { return t.role == tExpToken::tRole::Parenthesis && t.code == ElCloseParenthesis; };
    auto prefix = [&](const tExpToken& t) { return !isOperand(t) && IsPrefix(t.code); };

    mEndedOnToken = false;
    for (std::optional<tExpToken> token = NextToken(); token; token = NextToken()) {
        const tExpToken& t = *token;
        // Every way out of this loop but the end of the tokens and a completed single term
        // leaves the token just read unused.
        mEndedOnToken = true;
        if (current < 0) {
            if (singleTerm && IsSign(t.code) && !isOperand(t))
                break;
            if (!prefix(t) && !isOperand(t))
                break;
            current = mRoot = AddChild(-1, t);
            mEndedOnToken = false;
            if (singleTerm && isOperand(t)) {
                mStopped = true;
                break;
            }
            continue;
        }
        tNode& cur = mNodes[size_t(current)];
        if (cur.kind == tNodeKind::Operator) {
            if (!isOperand(t) && !prefix(t))
                break;
            current = AddChild(current, t);
            mEndedOnToken = false;
            // A single term ends with its first complete operand outside parentheses.
            if (singleTerm && isOperand(t) && !InsideParenthesis(current)) {
                mStopped = true;
                break;
            }
            continue;
        }
        // The current node is a complete operand or a closed group.
        if (isClose(t)) {
            int n = current;
            while (n >= 0 && !(mNodes[size_t(n)].kind == tNodeKind::Operator && mNodes[size_t(n)].token.code == ElOpenParenthesis))
                n = mNodes[size_t(n)].parent;
            if (n < 0)
                break;
            mNodes[size_t(n)].kind = tNodeKind::Group;
            mNodes[size_t(n)].token = t;
            current = n;
            mEndedOnToken = false;
            if (singleTerm && mNodes[size_t(n)].parent < 0) {
                mStopped = true;
                break;
            }
            continue;
        }
        if (isOperand(t) || !IsBinary(t.code))
            break;  // an operand right after a complete operand ends the expression
        const int priority = OperatorPriority(t.code);
        int n = current;
        while (mNodes[size_t(n)].parent >= 0 && Priority(mNodes[size_t(mNodes[size_t(n)].parent)]) >= priority)
            n = mNodes[size_t(n)].parent;
        tNode op{tNodeKind::Operator, false, t};
        op.parent = mNodes[size_t(n)].parent;
        op.left = n;
        mNodes.push_back(op);
        const int index = int(mNodes.size()) - 1;
        if (op.parent >= 0) {
            tNode& above = mNodes[size_t(op.parent)];
            (above.left == n ? above.left : above.right) = index;
        } else {
            mRoot = index;
        }
        mNodes[size_t(n)].parent = index;
        current = index;
        mEndedOnToken = false;
    }
    if (mStopped)
        mEndedOnToken = false;
    return Evaluate();
}

std::optional<tValue> tExpTree::Evaluate()
{
    std::vector<tValue> stack;
    int n = mRoot;
    if (n < 0)
        return std::nullopt;
    while (n >= 0) {
        tNode& node = mNodes[size_t(n)];
        if (node.kind == tNodeKind::Operand) {
            stack.push_back(EvaluateLeaf(node.token));
            node.done = true;
            n = node.parent;
            continue;
        }
        const bool leftDone = node.left < 0 || mNodes[size_t(node.left)].done;
        const bool rightDone = node.right < 0 || mNodes[size_t(node.right)].done;
        if (leftDone && rightDone) {
            if (node.left < 0)
                return std::nullopt;  // an operator or parenthesis with nothing in it
            if (node.kind == tNodeKind::Group) {
                // the group's value is its content's, already on the stack
            } else if (node.right < 0) {
                // An unclosed parenthesis or a binary operator without its right operand.
                if (!node.unary || node.token.code == ElOpenParenthesis)
                    return std::nullopt;
                const tValue operand = stack.back();
                stack.back() = ApplyUnary(node.token.code, operand);
            } else {
                if (stack.size() < 2)
                    return std::nullopt;
                const tValue right = stack.back();
                stack.pop_back();
                const tValue left = stack.back();
                stack.back() = ApplyBinary(node.token.code, left, right);
            }
            node.done = true;
            n = node.parent;
        } else if (leftDone) {
            if (IsShortCircuit(node.token.code) && ShortCircuits(node.token.code, stack.back())) {
                stack.push_back(stack.back());
                mNodes[size_t(node.right)].done = true;
            } else {
                n = node.right;
            }
        } else {
            n = node.left;
        }
    }
    if (stack.size() != 1)
        return std::nullopt;
    return stack.back();
}

// ---- the running program's expressions ----

tValue tNumExpTree::ApplyBinary(tElementCode op, const tValue& left, const tValue& right)
{
    return mEvaluate ? language::ApplyBinary(op, left, right, mErrors) : tValue{};
}

tValue tNumExpTree::ApplyUnary(tElementCode op, const tValue& operand)
{
    return mEvaluate ? language::ApplyUnary(op, operand, mErrors) : tValue{};
}

bool tNumExpTree::ShortCircuits(tElementCode op, const tValue& left) const
{
    return (op == OpAnd && left.number == 0) || (op == OpOr && left.number == 1);
}

// ---- hints ----

const char* tHintExpTree::BinarySymbol(tElementCode op)
{
    switch (op) {
    case OpTimes: return " * ";
    case OpAnd: return " && ";
    case OpOr: return " || ";
    case OpPlus: return " + ";
    case OpMinus: return " - ";
    case OpEqual: return " = ";
    case OpLess: return " < ";
    case OpGreater: return " > ";
    case OpDivide: return " / ";
    case OpModulo: return " % ";
    case OpBitAnd: return " & ";
    case OpBitOr: return " | ";
    case OpShiftLeft: return " << ";
    case OpShiftRight: return " >> ";
    case OpShiftRightLogical: return " >>> ";
    case OpBitXor: return " ^ ";
    case OpXor: return " ^^ ";
    case OpLessEqual: return " <= ";
    case OpGreaterEqual: return " >= ";
    case OpNotEqual: return " <> ";
    default: return "";
    }
}

const char* tHintExpTree::UnarySymbol(tElementCode op)
{
    switch (op) {
    case OpNot: return " !!";
    case OpUnaryPlus: case OpPlus: return " +";
    case OpUnaryMinus: case OpMinus: return " -";
    case OpBitNot: return " !";
    default: return "";
    }
}

QByteArray tHintExpTree::HintText(const tValue& value)
{
    switch (value.kind) {
    case ValueInteger: return QByteArray::number(qint64(value.number));
    case ValueNone: return {};
    case ValueReal: return FormatReal(value.number);
    default: return value.text.isEmpty() ? QByteArray("???") : value.text;
    }
}

tValue tHintExpTree::ApplyBinary(tElementCode op, const tValue& left, const tValue& right)
{
    if (IsNumericKind(left.kind) && IsNumericKind(right.kind))
        return language::ApplyBinary(op, left, right, mErrors);
    tValue text;
    text.kind = ValueText;
    text.text = HintText(left) + BinarySymbol(op) + HintText(right);
    return text;
}

tValue tHintExpTree::ApplyUnary(tElementCode op, const tValue& operand)
{
    if (IsNumericKind(operand.kind))
        return language::ApplyUnary(op, operand, mErrors);
    tValue text;
    text.kind = ValueText;
    text.text = QByteArray(UnarySymbol(op)) + HintText(operand);
    return text;
}

}  // namespace kortie::language
