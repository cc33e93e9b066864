/*
 * Evaluates report expressions in two stages. Translate rewrites infix text into a postfix text in
 * which each operator is a single code character and operands stay as source text, and Evaluate
 * runs that text on a fixed stack of QVariants, handing names and unknown calls to ValueHandler
 * and FunctionHandler. Calls are not compiled: their whole text is copied and split into argument
 * texts again at evaluation, so IF and the handlers evaluate arguments through Calculate, and
 * m_depth caps that recursion. ExtractBracketed, ReadIdentifier, ReadQuoted and SplitArguments are
 * the 1-based readers that every walk shares, including TfrFunctionSplitter, which collects the
 * text of calls to chosen names across arguments and variable values.
 */
#include "report/engine/frparser.h"
#include "report/engine/frlocale.h"
#include "report/engine/frstrings.h"

#include <cmath>

namespace {
// 1-based character access; '\0' outside the text.
inline QChar at(const QString &s, int pos)
{
    return pos >= 1 && pos <= s.size() ? s[pos - 1] : QChar();
}

// Operators are written into the compiled text as single characters with these codes, all below
// the space character, so each two-character or word operator takes one position and the evaluator
// dispatches on it with one switch; cNEG and cPLUS mark a unary minus or plus.
enum Code : ushort {
    cGE = 1, cLE = 2, cNE = 3, cOR = 4, cAND = 5, cINT = 6, cFRAC = 7,
    cNEG = 9, cPLUS = 10, cSTR = 11, cNOT = 12, cMOD = 13, cROUND = 14
};

// Smaller numbers bind tighter. "(" gets 5, above every operator, so the popping loop in Translate
// never removes it, and any other character gets 4.
int priority(QChar c)
{
    switch (c.unicode()) {
    case cGE: case cLE: case cNE: case '<': case '=': case '>':
        return 3;
    case '+': case '-': case cNEG: case cPLUS:
        return 2;
    case '*': case '/': case cOR: case cAND: case cMOD: case cNOT:
        return 1;
    case cINT: case cFRAC: case cROUND: case cSTR:
        return 0;
    case '(':
        return 5;
    default:
        return 4;
    }
}

// These characters end an identifier in ReadIdentifier; ",", ";", "]" and quotes are not among
// them, so they stay inside the word being read.
bool isStopChar(QChar c)
{
    switch (c.unicode()) {
    case 13: case ' ': case '(': case ')': case '*': case '+': case '-': case '/':
    case '<': case '=': case '>': case '[':
        return true;
    default:
        return false;
    }
}

// Only an ASCII digit, "," or "." as the first character marks a number, so ".5" and ",5" are
// numbers while a name such as "x1" is not.
bool startsNumber(const QString &t)
{
    if (t.isEmpty())
        return false;
    const QChar c = t[0];
    return (c.unicode() < 128 && c.isDigit()) || c == QLatin1Char(',') || c == QLatin1Char('.');
}

// Maps an upper-cased word to its operator code, or 0 when it is no keyword; TRUE and FALSE are
// absent, so they remain operands until evaluation.
int keywordCode(const QString &upper)
{
    static const struct { const char *name; int code; } kw[] = {
        {"INT", cINT}, {"FRAC", cFRAC}, {"ROUND", cROUND}, {"OR", cOR},
        {"AND", cAND}, {"NOT", cNOT}, {"STR", cSTR}, {"MOD", cMOD},
    };
    for (const auto &k : kw)
        if (upper == QLatin1String(k.name))
            return k.code;
    return 0;
}

// An operator as the expression writes it, for a message.
QString operatorText(QChar op)
{
    // Turns an operator code back into its source spelling so a message shows ">=" or "MOD" rather
    // than a control character; any other character is returned as itself.
    switch (op.unicode()) {
    case cGE: return QStringLiteral(">=");
    case cLE: return QStringLiteral("<=");
    case cNE: return QStringLiteral("<>");
    case cOR: return QStringLiteral("OR");
    case cAND: return QStringLiteral("AND");
    case cINT: return QStringLiteral("INT");
    case cFRAC: return QStringLiteral("FRAC");
    case cNEG: return QStringLiteral("-");
    case cPLUS: return QStringLiteral("+");
    case cSTR: return QStringLiteral("STR");
    case cNOT: return QStringLiteral("NOT");
    case cMOD: return QStringLiteral("MOD");
    case cROUND: return QStringLiteral("ROUND");
    default: return QString(op);
    }
}

QString missingOperand(QChar op)
{
    return QStringLiteral("运算符“%1”缺少运算对象").arg(operatorText(op));
}

QString tooDeep()
{
    return QStringLiteral("表达式嵌套过深（超过 %1 层）").arg(TfrParser::MaxNesting);
}

QString undefinedSymbol(const QString &name)
{
    // The localized undefined-symbol text followed by the name in double quotes.
    return GetLocalizedString(frRes::UndefinedSymbol) + QLatin1String(" \"") + name + QLatin1Char('"');
}

// Holds one level of the shared m_depth counter for the lifetime of one Evaluate call.
struct DepthGuard {
    int &d;
    explicit DepthGuard(int &depth) : d(depth)
    {
        // The counter is lowered before throwing because a constructor that throws never runs its
        // destructor; without this step each refused call would leave m_depth one level higher.
        if (++d > TfrParser::MaxNesting) {
            --d;
            throw EfrParserError(tooDeep());
        }
    }
    ~DepthGuard() { --d; }
};
} // namespace

QString ExtractBracketed(const QString &text, int start, int &finish)
{
    // A start that is not on "[" returns at once, so callers may call this at any position.
    if (at(text, start) != QLatin1Char('[')) {
        finish = start;
        return QString();
    }
    // n is the bracket depth; brackets inside double or single quotes are not counted, and a quote
    // of one kind inside the other is literal. Example: for "[a[b]]" from 1, n reaches 2 at
    // position 3 and falls to 0 at 6, so finish is 6 and the result is "a[b]".
    int n = 0;
    bool dq = false, sq = false;
    const int len = int(text.size());
    int p = start;
    for (; p <= len; ++p) {
        const QChar c = text[p - 1];
        if (c == QLatin1Char('[') && !dq && !sq)
            ++n;
        else if (c == QLatin1Char(']') && !dq && !sq)
            --n;
        else if (c == QLatin1Char('"') && !sq)
            dq = !dq;
        else if (c == QLatin1Char('\'') && !dq)
            sq = !sq;
        if (n == 0)
            break;
    }
    finish = p;   // len + 1 when the bracket does not close
    // For an unclosed bracket the result is everything after "["; callers that need a closed
    // bracket test finish > len.
    return text.mid(start, finish - start - 1);
}

QString frExpandBrackets(const QString &text, const std::function<QString(const QString &)> &expand)
{
    // Values are never scanned again, so the walk reads the given text once
    // and appends to the result: linear however many brackets there are.
    QString out;
    const int len = int(text.size());
    int copied = 1;   // first 1-based position not yet copied
    int i = 1;
    while (i <= len) {
        if (text[i - 1] != QLatin1Char('[')) {
            ++i;
            continue;
        }
        // Example: for "a[x]b" the "[" at 2 closes at 4, so "a" is copied, expand("x") is
        // appended, and scanning resumes at 5; the tail "b" is copied after the loop.
        int finish = i;
        const QString inner = ExtractBracketed(text, i, finish);
        out += QStringView(text).mid(copied - 1, i - copied);
        out += expand(inner);
        // An unclosed "[" gives finish = len + 1, so the rest of the text goes to expand as if
        // bracketed and nothing after it is copied.
        i = finish + 1;
        copied = i;
    }
    if (copied <= len)
        out += QStringView(text).mid(copied - 1);
    return out;
}

// ---------------------------------------------------------------------------

QString TfrParser::ReadIdentifier(const QString &text, int &pos)
{
    // Leading spaces and control characters (any code up to 32) are skipped before the word
    // starts.
    const int len = int(text.size());
    while (pos <= len && text[pos - 1].unicode() <= 32)
        ++pos;
    const int start = pos;
    // Double quotes are counted so that a stop character inside a quoted stretch stays in the
    // word; pos is left on the stop character, so an empty result means pos already stood on one.
    int quotes = 0;
    while (pos <= len) {
        const QChar c = text[pos - 1];
        if (c == QLatin1Char('"'))
            ++quotes;
        if (isStopChar(c) && quotes % 2 == 0)
            break;
        ++pos;
    }
    return text.mid(start - 1, pos - start);
}

QString TfrParser::ReadQuoted(const QString &text, int &pos)
{
    // pos must be on the opening single quote.
    const int start = pos;
    const int len = int(text.size());
    int p = pos + 1;
    for (;;) {
        while (p <= len && text[p - 1] != QLatin1Char('\''))
            ++p;
        if (p > len)
            throw EfrParserError(QStringLiteral("文本缺少结尾的单引号：%1").arg(text.mid(start - 1)));
        // A doubled quote is part of the text, so the scan steps past both; for 'it''s' the result
        // is the whole literal, quotes and doubled quote kept, and pos ends just after the closing
        // quote.
        if (at(text, p + 1) == QLatin1Char('\'')) {
            p += 2;   // a doubled quote
            continue;
        }
        break;
    }
    pos = p + 1;
    return text.mid(start - 1, pos - start);
}

void TfrParser::SplitArguments(const QString &text, int &pos, QString &arg1, QString &arg2, QString &arg3)
{
    arg1.clear();
    arg2.clear();
    arg3.clear();
    const int len = int(text.size());
    // depth starts at 1 for the "(" at pos; parentheses and commas inside single-quoted text are
    // ignored, while double quotes are not tracked.
    int depth = 1;
    bool sq = false;
    int commas = 0;
    int argStart = pos + 1;
    int p = pos + 1;
    for (; p <= len; ++p) {
        const QChar c = text[p - 1];
        if (c == QLatin1Char('\'')) {
            sq = !sq;
        } else if (!sq) {
            if (c == QLatin1Char('(')) {
                ++depth;
            } else if (c == QLatin1Char(')')) {
                if (--depth == 0)
                    break;
            } else if (c == QLatin1Char(',') && depth == 1) {
                const QString part = text.mid(argStart - 1, p - argStart);
                ++commas;
                if (commas == 1)
                    arg1 = part;
                else if (commas == 2)
                    arg2 = part;
                else
                    throw EfrParserError(QStringLiteral("函数的参数超过三个：%1").arg(text.mid(pos - 1)));
                argStart = p + 1;
            }
        }
    }
    if (depth != 0)
        throw EfrParserError(QStringLiteral("缺少“)”：%1").arg(text.mid(pos - 1)));
    // The text after the last comma is the final argument; with no comma it becomes arg1, so "F()"
    // yields three empty texts.
    const QString rest = text.mid(argStart - 1, p - argStart);
    if (commas == 0)
        arg1 = rest;
    else if (commas == 1)
        arg2 = rest;
    else
        arg3 = rest;
    pos = p + 1;
}

QString TfrParser::Translate(const QString &expression)
{
    const QString &s = expression;
    const int len = int(s.size());
    QString out;
    QString st;   // operator stack, first character is the top
    // operand records whether the last item read was an operand; a "-" or "+" arriving when it is
    // false is unary.
    bool operand = false;
    // place pops every stacked operator whose priority is not larger than op's before stacking op,
    // which groups equal priorities from the left. Example: "1 - 2 - 3" compiles to "1 2 -3 -",
    // while "1 + 2 * 3" keeps "*" above "+" and compiles to "1 2 3 *+".
    auto place = [&](QChar op) {
        if (st.isEmpty()) {
            st = op;
        } else if (priority(op) < priority(st[0])) {
            st.prepend(op);
        } else {
            while (!st.isEmpty() && priority(st[0]) <= priority(op)) {
                out += st[0];
                st.remove(0, 1);
            }
            st.prepend(op);
        }
    };
    int pos = 1;
    while (pos <= len) {
        const int before = pos;
        const QChar c = s[pos - 1];
        if (c.unicode() == 13 || c == QLatin1Char(' ')) {
            ++pos;
            continue;
        }
        if (c == QLatin1Char(';'))
            break;
        // "(" goes straight onto the stack; its priority 5 shields the operators beneath it until
        // the matching ")".
        if (c == QLatin1Char('(')) {
            st.prepend(c);
            operand = false;
            ++pos;
            continue;
        }
        // A ")" moves every operator above the nearest "(" to the output and drops the "("; a ")"
        // with no "(" on the stack is skipped.
        if (c == QLatin1Char(')')) {
            const int k = int(st.indexOf(QLatin1Char('(')));
            if (k >= 0) {
                out += st.left(k);
                st.remove(0, k + 1);
            }
            ++pos;
            continue;
        }
        if (QStringLiteral("+-*/<=>").contains(c)) {
            QChar op = c;
            const QChar n = at(s, pos + 1);
            // The two-character comparisons are merged into one code, and pos is moved past the
            // second character.
            if (c == QLatin1Char('<') && n == QLatin1Char('>')) {
                op = QChar(cNE);
                ++pos;
            } else if (c == QLatin1Char('>') && n == QLatin1Char('=')) {
                op = QChar(cGE);
                ++pos;
            } else if (c == QLatin1Char('<') && n == QLatin1Char('=')) {
                op = QChar(cLE);
                ++pos;
            }
            // At the start, after "(" or after another operator, "-" becomes cNEG and "+" becomes
            // cPLUS; evaluate skips cPLUS.
            if (!operand) {
                if (op == QLatin1Char('-'))
                    op = QChar(cNEG);
                else if (op == QLatin1Char('+'))
                    op = QChar(cPLUS);
            }
            operand = false;
            place(op);
            ++pos;
            continue;
        }
        // An operand.
        operand = true;
        QString text;
        // A "%" and the character after it are kept verbatim in front of the operand that follows.
        if (c == QLatin1Char('%')) {
            text = s.mid(pos - 1, 2);
            pos += 2;
        }
        const QString prefix = text;
        bool isWord = false;
        int wordStart = pos;
        const QChar c2 = at(s, pos);
        if (c2 == QLatin1Char('\'')) {
            text += ReadQuoted(s, pos);
        } else if (c2 == QLatin1Char('[')) {
            int fin = pos;
            const QString inner = ExtractBracketed(s, pos, fin);
            if (fin > len)
                throw EfrParserError(QStringLiteral("缺少“]”：%1").arg(s.mid(pos - 1)));
            text += QLatin1Char('[') + inner + QLatin1Char(']');
            pos = fin + 1;
        } else {
            // wordStart is moved past the same leading whitespace that ReadIdentifier skips, so a
            // call's source text can be copied from its first letter.
            isWord = true;
            while (wordStart <= len && s[wordStart - 1].unicode() <= 32)
                ++wordStart;
            QString w = ReadIdentifier(s, pos);
            // A word followed directly by "[" keeps its bracketed index, which evaluate later
            // turns into a GETARRAY call.
            if (at(s, pos) == QLatin1Char('[')) {
                int fin = pos;
                const QString inner = ExtractBracketed(s, pos, fin);
                if (fin > len)
                    throw EfrParserError(QStringLiteral("缺少“]”：%1").arg(s.mid(pos - 1)));
                w += QLatin1Char('[') + inner + QLatin1Char(']');
                pos = fin + 1;
            }
            text += w;
        }
        // Operands are written with a trailing space as separator; a keyword becomes an operator
        // instead of an operand.
        if (startsNumber(text)) {
            out += text + QLatin1Char(' ');
        } else if (const int code = keywordCode(text.toUpper())) {
            place(QChar(ushort(code)));
            operand = false;
        } else if (isWord && at(s, pos) == QLatin1Char('(')) {
            QString a1, a2, a3;
            SplitArguments(s, pos, a1, a2, a3);
            out += prefix + s.mid(wordStart - 1, pos - wordStart);
        } else {
            out += text + QLatin1Char(' ');
        }
        // Every pass must consume at least one character; this stops an endless loop on text no
        // branch reads.
        if (pos <= before)
            throw EfrParserError(QStringLiteral("表达式中有不能识别的字符：%1").arg(s.mid(before - 1)));
    }
    if (st.contains(QLatin1Char('(')))
        throw EfrParserError(QStringLiteral("表达式缺少“)”：%1").arg(expression));
    // The remaining operators are appended top first, the order in which they apply.
    out += st;
    return out;
}

QVariant TfrParser::Calculate(const QString &expression)
{
    return Evaluate(Translate(expression));
}

QVariant TfrParser::Evaluate(const QString &compiled)
{
    // Every Evaluate call, including those made by handlers through Calculate, holds one level of
    // m_depth until it returns or throws.
    DepthGuard guard(m_depth);
    return evaluate(compiled);
}

QVariant TfrParser::evaluate(const QString &s)
{
    // nm is used from index 1; slot 1 is preset to 0, so an empty compiled text evaluates to 0.
    QVariant nm[StackSize + 1];
    int sp = 1;          // next free slot; slot 1 holds the result
    nm[1] = QVariant(0);
    const int len = int(s.size());

    // push refuses a 33rd value instead of writing past the end of nm.
    auto push = [&](const QVariant &v) {
        if (sp > StackSize)
            throw EfrParserError(QStringLiteral("表达式过于复杂：待计算的值超过 %1 个").arg(StackSize));
        nm[sp++] = v;
    };
    auto needBinary = [&](QChar op) {
        if (sp < 3)
            throw EfrParserError(missingOperand(op));
    };
    auto needUnary = [&](QChar op) {
        if (sp < 2)
            throw EfrParserError(missingOperand(op));
    };
    auto one = [](bool b) { return QVariant(b ? 1 : 0); };

    int pos = 1;
    while (pos <= len) {
        const QChar c = s[pos - 1];
        const ushort u = c.unicode();
        switch (u) {
        // cPLUS has no effect, so it is skipped like a separator.
        case ' ':
        case cPLUS:
            ++pos;
            continue;
        case '+': case '-': case '*': case '/': case '<': case '=': case '>':
        case cGE: case cLE: case cNE: case cOR: case cAND: case cMOD: {
            needBinary(c);
            // A binary operator stores its result in the lower of the two top slots and drops the
            // top one, so the stack shrinks by one.
            QVariant &a = nm[sp - 2];
            const QVariant &b = nm[sp - 1];
            switch (u) {
            case '+': a = frVarAdd(a, b); break;
            case '-': a = frVarSub(a, b); break;
            case '*': a = frVarMul(a, b); break;
            case '/': a = frVarDiv(a, b); break;
            // Comparisons store the integers 1 or 0, not Booleans.
            case '<': a = one(frVarCompare(a, b) < 0); break;
            case '=': a = one(frVarCompare(a, b) == 0); break;
            case '>': a = one(frVarCompare(a, b) > 0); break;
            case cGE: a = one(frVarCompare(a, b) >= 0); break;
            case cLE: a = one(frVarCompare(a, b) <= 0); break;
            case cNE: a = one(frVarCompare(a, b) != 0); break;
            case cOR: a = frVarOr(a, b); break;
            case cAND: a = frVarAnd(a, b); break;
            case cMOD: a = frVarMod(a, b); break;
            }
            --sp;
            ++pos;
            continue;
        }
        case cNEG: case cNOT: case cINT: case cFRAC: case cROUND: case cSTR: {
            needUnary(c);
            QVariant &a = nm[sp - 1];
            switch (u) {
            case cNEG: a = frVarNeg(a); break;
            case cNOT: a = one(frVarEquals(a, QVariant(0))); break;
            case cSTR: a = QVariant(frVarToStr(a)); break;
            // INT takes the nearest integer when the value lies within 1e-10 of it and otherwise
            // truncates toward zero: 2.7 gives 2, -2.7 gives -2 and 2.99999999999 gives 3.
            case cINT: {
                const double v = frVarToFloat(a);
                const double r = frRoundHalfEven(v);
                a = QVariant(std::fabs(r - v) < 1e-10 ? r : std::trunc(v));
                break;
            }
            // FRAC snaps the same near-integers first, then keeps the part after the point with
            // the value's sign: 3.25 gives 0.25, -3.25 gives -0.25 and 2.99999999999 gives 0.
            case cFRAC: {
                double v = frVarToFloat(a);
                const double r = frRoundHalfEven(v);
                if (std::fabs(r - v) < 1e-10)
                    v = r;
                a = QVariant(v - std::trunc(v));
                break;
            }
            case cROUND: a = QVariant(frRoundHalfEven(frVarToFloat(a))); break;
            }
            ++pos;
            continue;
        }
        default:
            break;
        }
        // A bracketed name goes to ValueHandler exactly as written; without a handler the pushed
        // value stays Null.
        if (c == QLatin1Char('[')) {
            int fin = pos;
            const QString name = ExtractBracketed(s, pos, fin);
            if (fin > len)
                throw EfrParserError(QStringLiteral("缺少“]”：%1").arg(s.mid(pos - 1)));
            QVariant v = frNull();
            if (ValueHandler)
                ValueHandler(name, v);
            push(v);
            pos = fin + 1;
            continue;
        }
        // Quotes are stripped and doubled quotes become single, so 'it''s' is pushed as it's.
        if (c == QLatin1Char('\'')) {
            const QString lit = ReadQuoted(s, pos);
            QString t = lit.mid(1, lit.size() - 2);
            t.replace(QStringLiteral("''"), QStringLiteral("'"));
            push(QVariant(t));
            continue;
        }
        const int before = pos;
        const QString word = ReadIdentifier(s, pos);
        if (word.isEmpty()) {
            // An empty word at the end means only spaces or control characters were left.
            if (pos > len)
                break;   // trailing control characters
            throw EfrParserError(QStringLiteral("表达式中有不能识别的内容：%1").arg(s.mid(before - 1)));
        }
        // Example: "3,5" is read as 3.5; a word that starts like a number but does not convert
        // raises EfrConversionError.
        if (startsNumber(word)) {
            QString t = word;
            t.replace(QLatin1Char(','), QLatin1Char('.'));
            double d = 0;
            // Plain decimal numbers only (an exponent is allowed, as the float conversion always did).
            if (!frTryStrToFloat(t, d) || t.contains(QLatin1Char('+')) || t.startsWith(QLatin1Char('-')))
                throw EfrConversionError(frNotNumberText(word));
            push(QVariant(d));
            continue;
        }
        const QString upper = word.toUpper();
        if (upper == QLatin1String("TRUE")) {
            push(QVariant(true));
            continue;
        }
        if (upper == QLatin1String("FALSE")) {
            push(QVariant(false));
            continue;
        }
        // word[idx] is evaluated by compiling a GETARRAY call, which costs one nesting level;
        // FunctionHandler receives the word as written and the index text, with a leading space,
        // as its argument texts.
        if (at(s, pos) == QLatin1Char('[')) {
            int fin = pos;
            const QString idx = ExtractBracketed(s, pos, fin);
            if (fin > len)
                throw EfrParserError(QStringLiteral("缺少“]”：%1").arg(s.mid(pos - 1)));
            pos = fin + 1;
            push(Calculate(QStringLiteral("GETARRAY(") + word + QStringLiteral(", ") + idx + QLatin1Char(')')));
            continue;
        }
        // Known and handler functions are resolved in callFunction under the upper-cased name; the
        // arguments are still source text.
        if (at(s, pos) == QLatin1Char('(')) {
            QString a1, a2, a3;
            SplitArguments(s, pos, a1, a2, a3);
            push(callFunction(upper, a1, a2, a3));
            continue;
        }
        QVariant v = frNull();
        if (ValueHandler)
            ValueHandler(upper, v);
        push(v);
    }
    // Only slot 1 is returned; values left above it are dropped, so a compiled "1 2 " gives 1.
    return nm[1];
}

QVariant TfrParser::callFunction(const QString &name, const QString &a1, const QString &a2, const QString &a3)
{
    // COPY is 1-based: COPY('abcdef', 2, 3) gives "bcd"; a start below 1 counts as 1, and a count
    // of 0 or less or a start past the end gives an empty text.
    if (name == QLatin1String("COPY")) {
        const QString text = frVarToStr(Calculate(a1));
        qint64 from = frVarToInt(Calculate(a2));
        const qint64 count = frVarToInt(Calculate(a3));
        if (from < 1)
            from = 1;
        if (count <= 0 || from > text.size())
            return QVariant(QString());
        return QVariant(text.mid(from - 1, count));
    }
    // Only the chosen branch is evaluated. Example: a condition of 0.5 truncates to 0 and selects
    // a3, while TRUE counts as -1 and selects a2.
    if (name == QLatin1String("IF")) {
        const QVariant c = Calculate(a1);
        double n = 0;
        // The condition as text, then as a number. A Boolean counts as -1 / 0 and Null
        // as 0 instead of raising a conversion error.
        if (frVarKind(c) == TfrVarKind::Boolean)
            n = c.toBool() ? -1 : 0;
        else if (frIsNull(c))
            n = 0;
        else
            n = frStrToFloat(frVarToStr(c));
        return std::trunc(n) != 0 ? Calculate(a2) : Calculate(a3);
    }
    if (name == QLatin1String("STRTODATE"))
        return QVariant(frStrToDate(frVarToStr(Calculate(a1))));
    if (name == QLatin1String("STRTOTIME"))
        return QVariant(frStrToTime(frVarToStr(Calculate(a1))));
    // Any other name goes to FunctionHandler with the argument texts wrapped in QVariants; without
    // a handler the result is Null.
    QVariant v = frNull();
    if (FunctionHandler)
        FunctionHandler(name, QVariant(a1), QVariant(a2), QVariant(a3), v);
    return v;
}

// ---------------------------------------------------------------------------

TfrFunctionSplitter::TfrFunctionSplitter(const QStringList &matchNames, const TfrVariables *variables,
                                         QStringList &callTexts)
    : m_matchNames(matchNames), m_variables(variables), m_callTexts(callTexts)
{
}

void TfrFunctionSplitter::Split(const QString &expression)
{
    // The list is cleared here because a throw during splitVariable leaves names on it.
    m_expanding.clear();
    split(expression, 0);
}

void TfrFunctionSplitter::splitVariable(const QString &name, int depth)
{
    // A variable already being expanded means its value leads back to itself; that cycle is
    // reported as an undefined symbol instead of recursing to the depth limit.
    for (const QString &n : std::as_const(m_expanding))
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            throw EfrParserError(undefinedSymbol(name));
    // The name stays on the list only while its own value is split, so one variable used twice
    // side by side is no cycle.
    m_expanding << name;
    split(frVarToStr(m_variables->GetValue(name)), depth + 1);
    m_expanding.removeLast();
}

void TfrFunctionSplitter::split(const QString &expression, int depth)
{
    // depth grows with each bracket, argument and variable level, bounding this recursion as
    // MaxNesting bounds Evaluate.
    if (depth > TfrParser::MaxNesting)
        throw EfrParserError(tooDeep());
    const QString s = expression.trimmed();
    // A text that starts with a quote is taken as a literal and not searched.
    if (s.isEmpty() || s[0] == QLatin1Char('\''))
        return;
    const int len = int(s.size());
    int pos = 1;
    while (pos <= len) {
        const int start = pos;
        if (s[pos - 1] == QLatin1Char('[')) {
            int fin = pos;
            const QString inner = ExtractBracketed(s, pos, fin);
            // A bracket holding a variable name is expanded through its value; any other bracket
            // text is searched as an expression.
            if (m_variables && m_variables->IndexOf(inner) >= 0)
                splitVariable(inner, depth);
            else
                split(inner, depth + 1);
            pos = fin + 1;
            continue;
        }
        const QString w = TfrParser::ReadIdentifier(s, pos);
        const QChar next = at(s, pos);
        // Arguments are searched before the call itself is matched, so inner calls are recorded
        // first: with match name SUM, "SUM(SUM(x))" records "SUM(x)" and then the whole text.
        if (next == QLatin1Char('(')) {
            QString a1, a2, a3;
            TfrParser::SplitArguments(s, pos, a1, a2, a3);
            split(a1, depth + 1);
            split(a2, depth + 1);
            split(a3, depth + 1);
            for (const QString &m : m_matchNames) {
                if (m.compare(w, Qt::CaseInsensitive) == 0) {
                    m_callTexts << s.mid(start - 1, pos - start);
                    break;
                }
            }
            continue;
        }
        // A variable referred to by a bare name is expanded as well.
        if (!w.isEmpty() && m_variables && m_variables->IndexOf(w) >= 0) {
            splitVariable(w, depth);
            continue;
        }
        if (pos > len)
            break;
        // Spaces, line breaks and operators are stepped over; an empty word on any other
        // character, such as ")", ends the walk of this text, while a word ending on "[" leads
        // next into the bracket branch.
        if (next.unicode() == 13 || QStringLiteral(" +-*/<=>").contains(next)) {
            ++pos;
        } else if (w.isEmpty()) {
            break;
        }
        // else: go on from that character
    }
}
