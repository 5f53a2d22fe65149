/*
 * Turns a run of element tokens into an expression tree and works out its value. OperatorToken
 * decides which codes are operators and merges two-element comparisons. Build pulls tokens from
 * NextToken into mShape, a vector of nodes linked by parent, left and right indices, and uses
 * operator priority to place each binary operator. Evaluate walks that tree on a value stack
 * without recursion, and Flatten writes the same walk down as steps. tNumExpTree computes values
 * for the running program, and tHintExpTree computes the numeric parts and renders the rest as
 * text. Parse runs Build and then Evaluate; Flatten reads a shape that Build has already filled.
 */
#include "language/exp_tree.h"

#include "language/element_catalogue.h"
#include "language/operators.h"

#include <algorithm>
#include <cmath>

namespace kortie::language {

// OperatorToken accepts exactly these codes as operators. OpLessEqual, OpGreaterEqual and
// OpNotEqual are not among them, because they only arise from merging two elements.
bool IsExpressionOperator(tElementCode code)
{
    switch (code) {
    case OpTimes: case OpAnd: case OpOr: case OpNot: case OpPlus: case OpMinus: case OpEqual: case OpDivide:
    case OpModulo: case OpToReal: case OpUnaryMinus: case OpUnaryPlus: case OpBitAnd: case OpBitOr: case OpBitNot:
    case OpShiftLeft: case OpShiftRight: case OpShiftRightLogical: case OpBitXor: case OpXor: case OpLess:
    case OpGreater:
        return true;
    default:
        return false;
    }
}

// `used` tells the caller how many elements the token took. It is set to 1 even when the result is
// nullopt.
std::optional<tExpToken> OperatorToken(tElementCode code, tElementCode next, int& used)
{
    tExpToken t;
    used = 1;
    if (code == ElOpenParenthesis || code == ElCloseParenthesis) {
        t.role = tExpToken::tRole::Parenthesis;
        t.code = code;
        return t;
    }
    if (!IsExpressionOperator(code))
        return std::nullopt;
    t.role = tExpToken::tRole::Operator;
    t.code = code;
    // Two elements merge into one comparison. For example, OpLess followed by OpEqual gives
    // OpLessEqual with used = 2. OpGreater followed by OpLess is not merged.
    if ((code == OpLess || code == OpGreater) && next == OpEqual) {
        t.code = code == OpLess ? OpLessEqual : OpGreaterEqual;
        used = 2;
    } else if (code == OpLess && next == OpGreater) {
        t.code = OpNotEqual;
        used = 2;
    }
    return t;
}

// These are the tokens that may stand where an operand is expected. OpPlus and OpMinus are also
// binary, so their role depends on the position where they appear.
bool tProgExpTree::IsPrefix(tElementCode code) const
{
    switch (code) {
    case OpPlus: case OpMinus: case OpUnaryMinus: case OpUnaryPlus: case OpNot: case OpBitNot: case OpToReal:
    case ElOpenParenthesis:
        return true;
    default:
        return false;
    }
}

bool tProgExpTree::IsSign(tElementCode code) const
{
    return code == OpPlus || code == OpMinus;
}

// Binary means having a positive priority without being one of the purely prefix operators. The
// open parenthesis has priority 0, so it is never binary.
bool tProgExpTree::IsBinary(tElementCode code) const
{
    return OperatorPriority(code) > 0 && code != OpUnaryMinus && code != OpUnaryPlus && code != OpNot &&
           code != OpBitNot && code != OpToReal;
}

// Operand and Group nodes count as 0 here. A completed group therefore never causes a newly
// inserted binary operator to climb above it.
int tExpTree::Priority(const tNode& node) const
{
    return node.kind == tNodeKind::Operator ? PriorityOf(node.token.code) : 0;
}

// Every non-operand token enters the tree as a unary Operator node waiting for its operand. This
// includes the open parenthesis, which becomes a Group node later. The parent's left slot fills
// first, so a prefix node's only child goes left, and the right operand of a binary node goes
// right because its left is already set.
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
    std::vector<tNode>& nodes = mShape.nodes;
    nodes.push_back(node);
    const int index = int(nodes.size()) - 1;
    // The push_back may reallocate the vector, so the parent is reached by index and not through a
    // reference taken earlier.
    if (parent >= 0) {
        if (nodes[size_t(parent)].left < 0)
            nodes[size_t(parent)].left = index;
        else
            nodes[size_t(parent)].right = index;
    }
    return index;
}

// Only Operator nodes with the open-parenthesis code are counted. A parenthesis that has been
// closed has become a Group, so it no longer counts.
bool tExpTree::InsideParenthesis(int node) const
{
    const std::vector<tNode>& nodes = mShape.nodes;
    for (int n = nodes[size_t(node)].parent; n >= 0; n = nodes[size_t(n)].parent) {
        if (nodes[size_t(n)].kind == tNodeKind::Operator && nodes[size_t(n)].token.code == ElOpenParenthesis)
            return true;
    }
    return false;
}

std::optional<tValue> tExpTree::Parse(bool singleTerm)
{
    Build(singleTerm);
    return Evaluate(mShape);
}

// Each token is attached relative to `current`, which is either the node still waiting for an
// operand or the last completed operand or group. The loop ends at the first token that cannot
// continue the expression, and that token is left unused.
void tExpTree::Build(bool singleTerm)
{
    std::vector<tNode>& nodes = mShape.nodes;
    int& root = mShape.root;
    bool& stopped = mShape.stopped;
    bool& endedOnToken = mShape.endedOnToken;
    nodes.clear();
    root = -1;
    stopped = false;
    int current = -1;
    auto isOperand = [](const tExpToken& t) { return t.role == tExpToken::tRole::Operand; };
    auto isClose = [](const tExpToken& t) { return t.role == tExpToken::tRole::Parenthesis && t.code == ElCloseParenthesis; };
    auto prefix = [&](const tExpToken& t) { return !isOperand(t) && IsPrefix(t.code); };

    endedOnToken = false;
    for (std::optional<tExpToken> token = NextToken(); token; token = NextToken()) {
        const tExpToken& t = *token;
        // Every way out of this loop but the end of the tokens and a completed single term
        // leaves the token just read unused.
        endedOnToken = true;
        // This is the first token. A single term may not begin with a sign. Otherwise an operand
        // or a prefix operator becomes the root.
        if (current < 0) {
            if (singleTerm && IsSign(t.code) && !isOperand(t))
                break;
            if (!prefix(t) && !isOperand(t))
                break;
            current = root = AddChild(-1, t);
            endedOnToken = false;
            if (singleTerm && isOperand(t)) {
                stopped = true;
                break;
            }
            continue;
        }
        tNode& cur = nodes[size_t(current)];
        // An operator is waiting for an operand. An operand or a prefix operator becomes its
        // child. For example, the minus in a * - b becomes OpUnaryMinus under the times node.
        if (cur.kind == tNodeKind::Operator) {
            if (!isOperand(t) && !prefix(t))
                break;
            current = AddChild(current, t);
            endedOnToken = false;
            // A single term ends with its first complete operand outside parentheses.
            if (singleTerm && isOperand(t) && !InsideParenthesis(current)) {
                stopped = true;
                break;
            }
            continue;
        }
        // The current node is a complete operand or a closed group.
        if (isClose(t)) {
            // This climbs to the nearest unclosed open parenthesis. If there is none, the close
            // parenthesis belongs to an enclosing context, so it ends the expression and stays
            // unread.
            int n = current;
            while (n >= 0 && !(nodes[size_t(n)].kind == tNodeKind::Operator && nodes[size_t(n)].token.code == ElOpenParenthesis))
                n = nodes[size_t(n)].parent;
            if (n < 0)
                break;
            // The parenthesis node keeps its content as its left child and now stands as a
            // completed operand.
            nodes[size_t(n)].kind = tNodeKind::Group;
            nodes[size_t(n)].token = t;
            current = n;
            endedOnToken = false;
            // Only a group at the root completes a single term. A group nested under a prefix
            // operator does not.
            if (singleTerm && nodes[size_t(n)].parent < 0) {
                stopped = true;
                break;
            }
            continue;
        }
        if (isOperand(t) || !IsBinary(t.code))
            break;  // an operand right after a complete operand ends the expression
        const int priority = PriorityOf(t.code);
        int n = current;
        // The climb continues past parents of equal or higher priority, so equal priorities group
        // to the left. For a - b + c, the + climbs above the - and takes a - b as its left. For a
        // + b * c, the * stops below the + and takes b.
        while (nodes[size_t(n)].parent >= 0 && Priority(nodes[size_t(nodes[size_t(n)].parent)]) >= priority)
            n = nodes[size_t(n)].parent;
        tNode op{tNodeKind::Operator, false, t};
        op.parent = nodes[size_t(n)].parent;
        op.left = n;
        nodes.push_back(op);
        const int index = int(nodes.size()) - 1;
        // The new operator takes over n's slot in n's old parent, or becomes the root if n had no
        // parent.
        if (op.parent >= 0) {
            tNode& above = nodes[size_t(op.parent)];
            (above.left == n ? above.left : above.right) = index;
        } else {
            root = index;
        }
        nodes[size_t(n)].parent = index;
        current = index;
        endedOnToken = false;
    }
    // A completed single term has consumed its last token, so no unused token is reported.
    if (stopped)
        endedOnToken = false;
}

// Operand nodes push their values, and operators replace their operands' values on the stack with
// the result. The done flags let the walk tell, from parent links alone, whether it is descending
// into a node or returning from it.
std::optional<tValue> tExpTree::Evaluate(const tShape& shape)
{
    const std::vector<tNode>& nodes = shape.nodes;
    // Most expressions are a single operand.
    if (nodes.size() == 1 && nodes[0].kind == tNodeKind::Operand && shape.root == 0)
        return EvaluateLeaf(nodes[0].token);
    // Many others are one operator between two operands: the same steps as the walk below
    // (left, then right unless a short circuit copies the left), without its bookkeeping.
    if (nodes.size() == 3 && shape.root >= 0) {
        const tNode& op = nodes[size_t(shape.root)];
        if (op.kind == tNodeKind::Operator && op.left >= 0 && op.right >= 0 &&
            nodes[size_t(op.left)].kind == tNodeKind::Operand && nodes[size_t(op.right)].kind == tNodeKind::Operand) {
            const tValue left = EvaluateLeaf(nodes[size_t(op.left)].token);
            // When a short circuit applies, the right operand is never evaluated, and the left
            // value stands in for it.
            if (IsShortCircuit(op.token.code) && ShortCircuits(op.token.code, left))
                return ApplyBinary(op.token.code, left, left);
            const tValue right = EvaluateLeaf(nodes[size_t(op.right)].token);
            return ApplyBinary(op.token.code, left, right);
        }
    }
    // mDone and mStack are member buffers, cleared here, so their storage carries over from one
    // call to the next.
    std::vector<uint8_t>& done = mDone;
    done.assign(nodes.size(), 0);
    std::vector<tValue>& stack = mStack;
    stack.clear();
    int n = shape.root;
    if (n < 0)
        return std::nullopt;
    while (n >= 0) {
        const tNode& node = nodes[size_t(n)];
        if (node.kind == tNodeKind::Operand) {
            stack.push_back(EvaluateLeaf(node.token));
            done[size_t(n)] = 1;
            n = node.parent;
            continue;
        }
        // A missing child counts as done, so a prefix node with only a left child is finished once
        // that child is.
        const bool leftDone = node.left < 0 || done[size_t(node.left)];
        const bool rightDone = node.right < 0 || done[size_t(node.right)];
        if (leftDone && rightDone) {
            // This gives up on a prefix operator or parenthesis whose operand never came, such as
            // an expression that ends right after an opening parenthesis.
            if (node.left < 0)
                return std::nullopt;  // an operator or parenthesis with nothing in it
            if (node.kind == tNodeKind::Group) {
                // the group's value is its content's, already on the stack
            } else if (node.right < 0) {
                // An unclosed parenthesis or a binary operator without its right operand.
                if (!node.unary || node.token.code == ElOpenParenthesis)
                    return std::nullopt;
                // A unary operator replaces the top of the stack in place, so the stack height
                // does not change.
                const tValue operand = stack.back();
                stack.back() = ApplyUnary(node.token.code, operand);
            } else {
                // A binary operator pops the right value and overwrites the left one. For a + b, a
                // and b are both on the stack here and the sum takes a's place.
                if (stack.size() < 2)
                    return std::nullopt;
                const tValue right = stack.back();
                stack.pop_back();
                const tValue left = stack.back();
                stack.back() = ApplyBinary(node.token.code, left, right);
            }
            done[size_t(n)] = 1;
            n = node.parent;
        } else if (leftDone) {
            // A copy of the left value takes the place of the skipped right operand. Marking the
            // right child done means the next pass over this node applies the operator.
            if (IsShortCircuit(node.token.code) && ShortCircuits(node.token.code, stack.back())) {
                stack.push_back(stack.back());
                done[size_t(node.right)] = 1;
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

// `depth` is set to the largest number of values held at once. For a && b the steps are a,
// ShortCircuit, b, Binary, the ShortCircuit's jump is 3, and depth is 2.
std::optional<std::vector<tExpStep>> tExpTree::Flatten(const tShape& shape, int& depth) const
{
    const std::vector<tNode>& nodes = shape.nodes;
    std::vector<tExpStep> steps;
    std::vector<uint8_t> done(nodes.size(), 0);
    // For each node, this holds the index of its ShortCircuit step, or -1. The Binary step fills
    // in that step's jump once it is written.
    std::vector<int> shortCircuit(nodes.size(), -1);
    // This is the number of values the recorded steps would leave on the stack.
    int held = 0;
    depth = 0;
    // The same walk as Evaluate's, writing down what it would do; every place where
    // Evaluate gives up, and every shape it would evaluate oddly, gives nothing here.
    int n = shape.root;
    if (n < 0)
        return std::nullopt;
    while (n >= 0) {
        const tNode& node = nodes[size_t(n)];
        if (node.kind == tNodeKind::Operand) {
            tExpStep step;
            step.operand = node.token;
            steps.push_back(step);
            depth = std::max(depth, ++held);
            done[size_t(n)] = 1;
            n = node.parent;
            continue;
        }
        if (node.left < 0)
            return std::nullopt;
        const bool leftDone = done[size_t(node.left)] != 0;
        const bool rightDone = node.right < 0 || done[size_t(node.right)];
        if (leftDone && rightDone) {
            if (node.kind == tNodeKind::Group) {
                if (node.right >= 0)
                    return std::nullopt;
            } else if (node.right < 0) {
                if (!node.unary || node.token.code == ElOpenParenthesis)
                    return std::nullopt;
                tExpStep step;
                step.kind = tExpStep::tKind::Unary;
                step.code = node.token.code;
                steps.push_back(step);
            } else {
                // A binary step needs two held values and combines them into one.
                if (node.unary || held < 2)
                    return std::nullopt;
                tExpStep step;
                step.kind = tExpStep::tKind::Binary;
                step.code = node.token.code;
                steps.push_back(step);
                --held;
                if (shortCircuit[size_t(n)] >= 0)
                    steps[size_t(shortCircuit[size_t(n)])].jump = int(steps.size()) - 1;
            }
            done[size_t(n)] = 1;
            n = node.parent;
        } else if (leftDone) {
            // Only a binary Operator is ever descended into on its right side. A Group or prefix
            // node reaching this point has an unexpected shape.
            if (node.kind != tNodeKind::Operator || node.unary)
                return std::nullopt;
            // The ShortCircuit step is written before the right operand's steps, so a jump can
            // skip over them.
            if (IsShortCircuit(node.token.code)) {
                shortCircuit[size_t(n)] = int(steps.size());
                tExpStep step;
                step.kind = tExpStep::tKind::ShortCircuit;
                step.code = node.token.code;
                steps.push_back(step);
            }
            n = node.right;
        } else {
            n = node.left;
        }
    }
    // A well-formed expression leaves exactly one value.
    if (held != 1)
        return std::nullopt;
    return steps;
}

// ---- the running program's expressions ----

tValue tNumExpTree::ApplyBinary(tElementCode op, const tValue& left, const tValue& right)
{
    // With mEvaluate off, the tree is walked but nothing is computed and nothing reaches mErrors;
    // every operator gives a default tValue.
    return mEvaluate ? language::ApplyBinary(op, left, right, mErrors) : tValue{};
}

tValue tNumExpTree::ApplyUnary(tElementCode op, const tValue& operand)
{
    return mEvaluate ? language::ApplyUnary(op, operand, mErrors) : tValue{};
}

bool tNumExpTree::ShortCircuits(tElementCode op, const tValue& left) const
{
    // Only an exact 1 cuts OpOr short. A left value of 2 still evaluates the right operand.
    return (op == OpAnd && left.number == 0) || (op == OpOr && left.number == 1);
}

// ---- hints ----

const char* tHintExpTree::BinarySymbol(tElementCode op)
{
    // Each binary symbol comes padded with spaces, so a hint reads like x + 3. An unknown code
    // gives an empty symbol.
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

// The leading space separates the sign from whatever comes before it in the hint text.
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
    // When both sides are numeric, the hint shows the computed result. Otherwise it shows the
    // expression as text, so text x plus integer 3 reads x + 3.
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
    // Applied to text x, the unary minus gives " -x".
    text.text = QByteArray(UnarySymbol(op)) + HintText(operand);
    return text;
}

}  // namespace kortie::language
