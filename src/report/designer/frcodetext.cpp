/*
 * Holds a code editor's text as a list of lines and implements caret moves, selection, editing,
 * undo, bookmarks, search and syntax classification on it, with no widget involved. Positions are
 * 1-based (column, line) pairs counted in display cells, where wide characters take two cells;
 * CharOfCell and CellOfChar convert them to string indices. An edit takes a snapshot first, then
 * changes m_lines, then calls Changed() to rebuild the per-character syntax map and notify, then
 * calls MoveCaret to clamp the caret and scroll. Bookmarks hold 0-based line indices, and
 * MoveBookmarks shifts them when lines are added or removed. KeyDown dispatches keys to these
 * operations.
 */
#include "report/designer/frcodetext.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <array>

// ---------------------------------------------------------------------------
// Highlighting

namespace {
// Comma-separated keyword lists for syntax types 0, 1 and 2. A lookup lowercases the word first,
// so entries must be lowercase to match.
const char *const kKeywords[3] = {
    "and,array,begin,case,const,div,do,downto,else,end,except,finally,for,function,if,in,is,mod,nil,not,of,or,"
    "procedure,program,repeat,shl,shr,string,then,to,try,until,uses,var,while,with,xor",
    "bool,break,case,char,continue,define,default,delete,do,double,else,except,finally,float,for,if,include,int,"
    "is,new,return,string,switch,try,variant,void,while",
    "active,after,all,alter,and,any,as,asc,ascending,at,auto,base_name,before,begin,between,by,cache,cast,check,"
    "column,commit,committed,computed,conditional,constraint,containing,count,create,current,cursor,database,"
    "debug,declare,default,delete,desc,descending,distinct,do,domain,drop,else,end,entry_point,escape,exception,"
    "execute,exists,exit,external,extract,filter,for,foreign,from,full,function,generator,grant,group,having,if,"
    "in,inactive,index,inner,insert,into,is,isolation,join,key,left,level,like,merge,names,no,not,null,of,on,"
    "only,or,order,outer,parameter,password,plan,position,primary,privileges,procedure,protected,read,retain,"
    "returns,revoke,right,rollback,schema,select,set,shadow,shared,snapshot,some,suspend,table,then,to,"
    "transaction,trigger,uncommitted,union,unique,update,user,using,view,wait,when,where,while,with,work",
};

// ASCII only: a highlighted word starts with a Latin letter or "_", so words in other scripts are
// never keywords.
bool isAsciiLetter(QChar c) { return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')); }
bool isWordStart(QChar c) { return isAsciiLetter(c) || c == QLatin1Char('_'); }
bool isWordChar(QChar c) { return isWordStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')); }
bool isLineBreak(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }
// Only the space counts as blank, so tabs are neither indentation nor trailing blanks.
bool isBlank(QChar c) { return c == QLatin1Char(' '); }
// Letters, digits and "_" of any script, for the caret's word steps.
bool isEditWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Drops trailing spaces only, not tabs or other whitespace.
QString rightTrimmed(const QString &s)
{
    int n = int(s.size());
    while (n > 0 && s[n - 1] == QLatin1Char(' '))
        --n;
    return s.left(n);
}

QStringList splitText(const QString &text)
{
    // "\r\n" is tried first so that a CRLF pair is one break and leaves no empty line between its
    // two halves.
    static const QRegularExpression re(QStringLiteral("\r\n|\n|\r"));
    return text.split(re);
}
} // namespace

namespace {
const QSet<QString> &keywordSet(int syntaxType)
{
    static const std::array<QSet<QString>, 3> sets = [] {
        std::array<QSet<QString>, 3> out;
        for (int t = 0; t < 3; ++t)
            for (const QString &w : QString::fromLatin1(kKeywords[t]).split(QLatin1Char(',')))
                out[size_t(t)].insert(w);
        return out;
    }();
    // syntaxType must be 0 to 2; IsSyntaxKeyword checks this before calling.
    return sets[size_t(syntaxType)];
}
} // namespace

bool IsSyntaxKeyword(const QString &word, int syntaxType)
{
    if (syntaxType < 0 || syntaxType > 2 || word.isEmpty())
        return false;
    return keywordSet(syntaxType).contains(word.toLower());
}

QStringList RebuildSyntaxMap(const QStringList &lines, int syntaxType)
{
    // The lines are joined with the two-unit "\r\n" so that comments can span lines. The map is
    // cut back into lines at the end using the same two-unit step.
    const QString text = lines.join(QLatin1String("\r\n"));
    const int n = int(text.size());
    // One class character per UTF-16 unit, all starting as Text.
    QString map(n, frsyntax::Text);
    const bool known = syntaxType >= 0 && syntaxType <= 2;
    const QChar lineComment = syntaxType == 2 ? QLatin1Char('-') : QLatin1Char('/');
    const QChar blockOpen = syntaxType == 0 ? QLatin1Char('(') : QLatin1Char('/');
    const QChar blockClose = syntaxType == 0 ? QLatin1Char(')') : QLatin1Char('/');
    const QChar quote = syntaxType == 0 ? QLatin1Char('\'') : QLatin1Char('"');
    auto at = [&](int i) { return i < n ? text[i] : QChar(0); };
    // mark leaves line-break characters as Text and never writes past the end of the text.
    auto mark = [&](int from, int to, QChar cls) {
        for (int k = from; k < to && k < n; ++k)
            if (!isLineBreak(text[k]))
                map[k] = cls;
    };
    int i = 0;
    while (i < n) {
        const QChar c = text[i];
        // Words are consumed whole before anything else, so a digit or quote inside an identifier
        // cannot start a comment or string.
        if (isWordStart(c)) {
            int j = i;
            while (j < n && isWordChar(text[j]))
                ++j;
            mark(i, j, known && IsSyntaxKeyword(text.mid(i, j - i), syntaxType) ? frsyntax::Keyword : frsyntax::Text);
            i = j;
            continue;
        }
        // For an unknown syntax type, everything except words stays Text.
        if (!known) {
            ++i;
            continue;
        }
        if (c == lineComment && at(i + 1) == lineComment) {
            int j = i;
            while (j < n && !isLineBreak(text[j]))
                ++j;
            mark(i, j, frsyntax::Comment);
            i = j;
            continue;
        }
        // A type 0 brace comment runs to the first "}" and may span lines; left unclosed, it runs
        // to the end of the text.
        if (syntaxType == 0 && c == QLatin1Char('{')) {
            const int close = int(text.indexOf(QLatin1Char('}'), i + 1));
            const int end = close < 0 ? n : close + 1;
            mark(i, end, frsyntax::Comment);
            i = end;
            continue;
        }
        if (c == blockOpen && at(i + 1) == QLatin1Char('*')) {
            // The closing pair is looked for from the opener itself: "(*)" is complete.
            int end = n;
            // With no closing pair, the comment runs to the end of the text.
            for (int j = i; j + 1 < n; ++j)
                if (text[j] == QLatin1Char('*') && text[j + 1] == blockClose) {
                    end = j + 2;
                    break;
                }
            mark(i, end, frsyntax::Comment);
            i = end;
            continue;
        }
        if (c == quote) {
            int j = i + 1;
            // A string ends at its next quote or at the end of its line. An unclosed string is
            // marked up to the line break, and a doubled quote simply closes one string and opens
            // the next.
            while (j < n && text[j] != quote && !isLineBreak(text[j]))
                ++j;
            const int end = j < n && text[j] == quote ? j + 1 : j;
            mark(i, end, frsyntax::String);
            i = end;
            continue;
        }
        ++i;
    }
    QStringList out;
    out.reserve(lines.size());
    int pos = 0;
    for (const QString &line : lines) {
        out << map.mid(pos, line.size());
        // pos moves by each line's length plus 2 for the "\r\n" that join inserted, so each slice
        // lines up exactly with its line.
        pos += int(line.size()) + 2;
    }
    return out;
}

int frCellWidth(char32_t c)
{
    // Everything below U+1100 is one cell, combining marks and control characters included. Only
    // the listed ranges of wide characters count as two.
    if (c < 0x1100)
        return 1;
    const bool wide = (c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF)
                      || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF)
                      || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F)
                      || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6)
                      || (c >= 0x20000 && c <= 0x3FFFD);
    return wide ? 2 : 1;
}

namespace {
// The code point at i and the number of UTF-16 units it takes.
char32_t codePointAt(const QString &s, int i, int *units)
{
    const QChar c = s[i];
    // An unpaired surrogate counts as one unit with its own value.
    if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
        *units = 2;
        return QChar::surrogateToUcs4(c, s[i + 1]);
    }
    *units = 1;
    return c.unicode();
}
} // namespace

int frTextCells(const QString &s)
{
    // Sums display cells, for example "a中b" gives 1 + 2 + 1 = 4.
    int cells = 0;
    for (int i = 0, u = 1; i < s.size(); i += u)
        cells += frCellWidth(codePointAt(s, i, &u));
    return cells;
}

// ---------------------------------------------------------------------------
// Positions

TfrCodeText::TfrCodeText() { m_bookmarks.fill(-1); }

// line is 1-based and must exist, since it is not checked here.
int TfrCodeText::LineCells(int line) const { return frTextCells(m_lines[line - 1]); }

int TfrCodeText::CellOfChar(int line, int index) const
{
    if (line < 1 || line > LineCount())
        return 1;
    const QString &s = m_lines[line - 1];
    int cells = 0, i = 0;
    for (int u = 1; i < s.size() && i < index; i += u)
        cells += frCellWidth(codePointAt(s, i, &u));
    // Indices past the line's end add one cell each for virtual space. For example, with "中a",
    // index 1 gives 2 + 0 + 1 = 3 and index 4 gives 3 + 2 + 1 = 6.
    return cells + std::max(0, index - i) + 1;
}

// Returns the index of the character covering column, so the second cell of a wide character maps
// to that character's start. Past the end, it returns the length and puts the extra cells in pad.
// With "中a", column 2 gives index 0, and column 5 gives index 2 with pad 1.
int TfrCodeText::CharOfCell(int line, int column, int *pad) const
{
    if (pad)
        *pad = 0;
    // A line that does not exist gives index 0 and no pad.
    if (line < 1 || line > LineCount())
        return 0;
    const QString &s = m_lines[line - 1];
    int cell = 1;
    for (int i = 0, u = 1; i < s.size(); i += u) {
        const int w = frCellWidth(codePointAt(s, i, &u));
        if (column < cell + w)
            return i;
        cell += w;
    }
    if (pad)
        *pad = column - cell;
    return int(s.size());
}

int TfrCodeText::SnapColumn(int line, int column) const
{
    int pad = 0;
    const int index = CharOfCell(line, column, &pad);
    // A column inside a wide character moves back to its first cell, and a column past the end
    // keeps its virtual-space offset. With "中a", column 2 becomes 1 and column 6 stays 6.
    return CellOfChar(line, index) + pad;
}

int TfrCodeText::Indentation(int line) const
{
    const QString &s = m_lines[line - 1];
    int n = 0;
    // Counts leading spaces in UTF-16 units, which equals cells because a space is one cell wide.
    while (n < s.size() && isBlank(s[n]))
        ++n;
    return n;
}

// A line of nothing but spaces is blank; a tab makes it non-blank.
bool TfrCodeText::IsBlankLine(int line) const { return rightTrimmed(m_lines[line - 1]).isEmpty(); }

// ---------------------------------------------------------------------------
// Text

QStringList TfrCodeText::Lines()
{
    // Trailing spaces left by virtual-space edits are stripped from the stored lines themselves,
    // with no snapshot and no TextChanged.
    for (QString &l : m_lines)
        l = rightTrimmed(l);
    return m_lines;
}

void TfrCodeText::SetLines(const QStringList &lines)
{
    // At least one line always exists, because an empty list becomes one empty line. Many methods
    // index m_lines[line - 1] relying on this.
    m_lines = lines.isEmpty() ? QStringList{QString()} : lines;
    // Loading new text drops the undo history and the selection and puts the caret and the scroll
    // position at the start.
    m_snapshots.clear();
    ClearBlock();
    m_caret = QPoint(1, 1);
    TopLine = LeftColumn = 0;
    m_map = RebuildSyntaxMap(m_lines, m_syntaxType);
    if (TextChanged)
        TextChanged();
    if (CaretMoved)
        CaretMoved();
}

void TfrCodeText::SetSyntaxType(int type)
{
    m_syntaxType = type;
    m_map = RebuildSyntaxMap(m_lines, m_syntaxType);
    if (TextChanged)
        TextChanged();
}

void TfrCodeText::Changed()
{
    // Every edit goes through here, so the syntax map matches m_lines after each change.
    Modified = true;
    m_map = RebuildSyntaxMap(m_lines, m_syntaxType);
    if (TextChanged)
        TextChanged();
}

void TfrCodeText::TakeSnapshot()
{
    // The line is kept to five digits so that the header stays ten characters long.
    m_snapshots << QString::asprintf("%5d%5d", m_caret.x(), std::min(m_caret.y(), 99999))
                       + m_lines.join(QLatin1String("\r\n"));
    // Once more than MaxSnapshots are held, the oldest ones go first.
    while (m_snapshots.size() > MaxSnapshots)
        m_snapshots.removeFirst();
}

bool TfrCodeText::Undo()
{
    // Returns false when there is nothing to undo. It takes no snapshot of its own and does not
    // restore bookmarks.
    if (m_snapshots.isEmpty())
        return false;
    const QString s = m_snapshots.takeLast();
    // The fields are trimmed before toInt because asprintf padded them with spaces.
    const int column = s.left(5).trimmed().toInt(), line = s.mid(5, 5).trimmed().toInt();
    m_lines = splitText(s.mid(10));
    ClearBlock();
    Changed();
    MoveCaret(column, line);
    return true;
}

void TfrCodeText::MoveBookmarks(int first, int last, int added)
{
    // A bookmark on a line that went moves to the line where the change happened.
    const int delta = added - (last - first);
    for (int &b : m_bookmarks) {
        if (b < 0 || b <= first)
            continue;
        if (b <= last)
            b = first;
        else
            b += delta;
    }
}

// ---------------------------------------------------------------------------
// Caret, scrolling, block

void TfrCodeText::ScrollTo(int topLine)
{
    // TopLine is 0-based: the number of lines scrolled off the top, kept within the text.
    TopLine = std::clamp(topLine, 0, std::max(0, LineCount() - 1));
}

void TfrCodeText::MoveCaret(int column, int line)
{
    // A notice such as "not found" disappears on the next caret move.
    Notice.clear();
    line = std::clamp(line, 1, LineCount());
    column = std::clamp(column, 1, MaxLineLength);
    // The line is clamped to existing lines and the column to 1 to MaxLineLength, then moved off a
    // wide character's second cell.
    column = SnapColumn(line, column);
    m_caret = QPoint(column, line);
    // Scrolling happens only once the view size is known. LeftColumn counts hidden columns, so the
    // caret is kept within LeftColumn + 1 to LeftColumn + VisibleColumns; for example, with 80
    // visible columns, LeftColumn 0 and column 85, LeftColumn becomes 5.
    if (VisibleLines > 0 && VisibleColumns > 0) {
        if (TopLine >= LineCount())
            TopLine = LineCount() - 1;
        if (column > LeftColumn + VisibleColumns)
            LeftColumn = column - VisibleColumns;
        else if (column <= LeftColumn)
            LeftColumn = column - 1;
        if (line > TopLine + VisibleLines)
            TopLine = line - VisibleLines;
        else if (line <= TopLine)
            TopLine = line - 1;
    }
    if (CaretMoved)
        CaretMoved();
}

QPoint TfrCodeText::BlockStart() const
{
    // Orders positions by line first and column second by packing both into one number.
    const auto key = [](QPoint p) { return qint64(p.y()) * MaxLineLength + p.x(); };
    return key(BlockBegin) <= key(BlockEnd) ? BlockBegin : BlockEnd;
}

QPoint TfrCodeText::BlockStop() const
{
    const auto key = [](QPoint p) { return qint64(p.y()) * MaxLineLength + p.x(); };
    return key(BlockBegin) <= key(BlockEnd) ? BlockEnd : BlockBegin;
}

bool TfrCodeText::InBlock(int column, int line) const
{
    if (!HasBlock())
        return false;
    const qint64 k = qint64(line) * MaxLineLength + column;
    const QPoint a = BlockStart(), b = BlockStop();
    // The block is half-open: its start position is inside it and its stop position is not.
    return k >= qint64(a.y()) * MaxLineLength + a.x() && k < qint64(b.y()) * MaxLineLength + b.x();
}

QString TfrCodeText::BlockText() const
{
    if (!HasBlock())
        return QString();
    const QPoint a = BlockStart(), b = BlockStop();
    QStringList parts;
    for (int line = a.y(); line <= b.y() && line <= LineCount(); ++line) {
        const QString &s = m_lines[line - 1];
        // Columns are converted to indices line by line, so a column past a line's end clips to
        // the line's length.
        const int from = line == a.y() ? CharOfCell(line, a.x()) : 0;
        const int to = line == b.y() ? CharOfCell(line, b.x()) : int(s.size());
        parts << s.mid(from, std::max(0, to - from));
    }
    return parts.join(QLatin1String("\r\n"));
}

void TfrCodeText::SelectAll()
{
    BlockBegin = QPoint(1, 1);
    // The block ends one cell past the last line's text, capped at MaxLineLength.
    BlockEnd = QPoint(std::min(LineCells(LineCount()) + 1, MaxLineLength), LineCount());
    MoveCaret(BlockEnd.x(), BlockEnd.y());
}

void TfrCodeText::ExtendBlock(QPoint from)
{
    // The anchor is set only when a new block starts; later calls only move the end to the caret,
    // which must already be at its new place.
    if (!HasBlock())
        BlockBegin = from;
    BlockEnd = m_caret;
}

void TfrCodeText::SelectWord()
{
    const int line = m_caret.y();
    const QString &s = m_lines[line - 1];
    int from = std::min(CharOfCell(line, m_caret.x()), int(s.size()));
    int to = from;
    // Spreads left and right from the caret's character over letters, digits and "_" of any
    // script. With no such character on either side, nothing changes; otherwise the caret moves to
    // the word's end.
    while (from > 0 && isEditWordChar(s[from - 1]))
        --from;
    while (to < s.size() && isEditWordChar(s[to]))
        ++to;
    if (from == to)
        return;
    BlockBegin = QPoint(CellOfChar(line, from), line);
    BlockEnd = QPoint(CellOfChar(line, to), line);
    MoveCaret(BlockEnd.x(), line);
}

void TfrCodeText::Move(QPoint to, bool extend)
{
    // The caret's old position is kept before the move, to serve as the block anchor when
    // extending.
    const QPoint from = m_caret;
    MoveCaret(to.x(), to.y());
    if (extend)
        ExtendBlock(from);
    else
        ClearBlock();
}

QPoint TfrCodeText::WordLeft() const
{
    const int line = m_caret.y();
    const QString &s = m_lines[line - 1];
    int i = std::min(CharOfCell(line, m_caret.x()), int(s.size()));
    // Skips non-word characters to the left, then the word before them, landing at that word's
    // start. For example, in "foo bar" with the caret at the start of "bar", it lands on column 1.
    while (i > 0 && !isEditWordChar(s[i - 1]))
        --i;
    while (i > 0 && isEditWordChar(s[i - 1]))
        --i;
    return QPoint(CellOfChar(line, i), line);
}

QPoint TfrCodeText::WordRight() const
{
    int line = m_caret.y();
    int pad = 0;
    int i = CharOfCell(line, m_caret.x(), &pad);
    // In virtual space or at the line's end, the search moves to index 0 of the next line; on the
    // last line, the caret stays where it is.
    if (pad > 0 || i >= m_lines[line - 1].size()) {
        if (line >= LineCount())
            return m_caret;
        ++line;
        i = 0;
    }
    const QString &s = m_lines[line - 1];
    while (i < s.size() && isEditWordChar(s[i]))
        ++i;
    // Skips the rest of the word at i, then the non-word characters after it, landing at the start
    // of the next word or at the line's end.
    while (i < s.size() && !isEditWordChar(s[i]))
        ++i;
    return QPoint(CellOfChar(line, i), line);
}

// ---------------------------------------------------------------------------
// Editing

void TfrCodeText::Replace(QPoint from, QPoint to, const QString &text)
{
    int pad = 0;
    const int sl = from.y(), el = std::max(to.y(), sl);
    // from must not come after to. A start in virtual space first pads the line with spaces, so
    // the text lands at the caret's column.
    int sc = CharOfCell(sl, from.x(), &pad);
    if (pad > 0) {
        m_lines[sl - 1] += QString(pad, QLatin1Char(' '));
        sc = int(m_lines[sl - 1].size());
    }
    // On one line, the end index is kept at least at the start index, so nothing before the start
    // is deleted.
    int ec = el == sl && to.y() == sl ? std::max(sc, CharOfCell(el, to.x())) : CharOfCell(el, to.x());
    // An end in virtual space clips to the line's length.
    ec = std::min(ec, int(m_lines[el - 1].size()));
    const QString prefix = m_lines[sl - 1].left(sc), suffix = m_lines[el - 1].mid(ec);
    QStringList pieces = splitText(text);
    // The last piece is kept before the suffix is added, so the caret goes after the inserted text
    // and not after the suffix.
    const QString lastBefore = pieces.last();
    pieces.first().prepend(prefix);
    pieces.last().append(suffix);
    const int added = int(pieces.size()) - 1;
    // Lines are removed from the bottom up so their indices stay valid, then the pieces go in at
    // the same place.
    for (int k = el; k >= sl; --k)
        m_lines.removeAt(k - 1);
    for (int k = 0; k < pieces.size(); ++k)
        m_lines.insert(sl - 1 + k, pieces[k]);
    MoveBookmarks(sl - 1, el - 1, added);
    const int caretLine = sl + added;
    // On one line, the caret column is the cells of the prefix plus the text; across lines, only
    // the cells of the last piece. For example, inserting "ab" at column 3 of "xyz" gives prefix
    // "xy" and caret column 2 + 2 + 1 = 5.
    const int caretColumn = added == 0 ? frTextCells(prefix + lastBefore) + 1 : frTextCells(lastBefore) + 1;
    ClearBlock();
    Changed();
    MoveCaret(caretColumn, caretLine);
}

void TfrCodeText::InsertText(const QString &text)
{
    if (ReadOnly)
        return;
    // One snapshot per call, so each insertion or block replacement is a single undo step.
    TakeSnapshot();
    if (HasBlock())
        Replace(BlockStart(), BlockStop(), text);
    else
        Replace(m_caret, m_caret, text);
}

void TfrCodeText::DeleteBlock()
{
    // Deleting a block is replacing it with empty text.
    if (!ReadOnly && HasBlock())
        InsertText(QString());
}

void TfrCodeText::Backspace()
{
    if (ReadOnly)
        return;
    Notice.clear();
    if (HasBlock()) {
        DeleteBlock();
        return;
    }
    const int line = m_caret.y(), column = m_caret.x();
    QString &s = m_lines[line - 1];
    // At column 1, the line joins the one above after that line's trailing spaces are dropped, and
    // the caret goes to the join point.
    if (column == 1) {
        if (line == 1)
            return;
        TakeSnapshot();
        const QString previous = rightTrimmed(m_lines[line - 2]);
        const int joinAt = frTextCells(previous) + 1;
        m_lines[line - 2] = previous + s;
        m_lines.removeAt(line - 1);
        // A bookmark on the removed line moves to the joined line.
        MoveBookmarks(line - 2, line - 1, 0);
        Changed();
        MoveCaret(joinAt, line - 1);
        return;
    }
    const int indent = Indentation(line);
    // Backspace right after a line's leading spaces, or on a blank line, unindents instead of
    // deleting one character. For example, with indentation 6 and the line above at 2, the caret
    // at column 7 removes 4 spaces and lands on column 3.
    if (IsBlankLine(line) || column - 1 == indent) {
        // Back to the indentation of the nearest line above that is not blank and is
        // indented less; with none, to column 1.
        int target = 0;
        for (int k = line - 1; k >= 1; --k)
            if (!IsBlankLine(k) && Indentation(k) < column - 1) {
                target = Indentation(k);
                break;
            }
        // On a blank line the caret may be past the text, so the removal clips to the line's
        // length, and the caret moves even when nothing is removed.
        const int removeTo = std::min(column - 1, int(s.size()));
        if (removeTo > target) {
            TakeSnapshot();
            s.remove(target, removeTo - target);
            Changed();
        }
        MoveCaret(target + 1, line);
        return;
    }
    int pad = 0;
    const int index = CharOfCell(line, column, &pad);
    if (pad > 0 || index == 0) {
        // Virtual space: there is nothing to delete, only the caret moves.
        MoveCaret(column - 1, line);
        return;
    }
    TakeSnapshot();
    int previous = index - 1;
    // A surrogate pair is removed as one character.
    if (previous > 0 && s[previous].isLowSurrogate() && s[previous - 1].isHighSurrogate())
        --previous;
    s.remove(previous, index - previous);
    Changed();
    MoveCaret(CellOfChar(line, previous), line);
}

void TfrCodeText::DeleteChar()
{
    if (ReadOnly)
        return;
    if (HasBlock()) {
        DeleteBlock();
        return;
    }
    const int line = m_caret.y();
    int pad = 0;
    const int index = CharOfCell(line, m_caret.x(), &pad);
    QString &s = m_lines[line - 1];
    // With the caret on a character, that whole code point is removed and the caret stays in its
    // column.
    if (index < s.size()) {
        TakeSnapshot();
        int units = 1;
        codePointAt(s, index, &units);
        s.remove(index, units);
        Changed();
        MoveCaret(m_caret.x(), line);
        return;
    }
    if (line >= LineCount())
        return;
    TakeSnapshot();
    // At or past the line's end, the next line is pulled up, padded with spaces up to the caret so
    // the joined text starts at the caret's column.
    s += QString(pad, QLatin1Char(' ')) + m_lines[line];
    m_lines.removeAt(line);
    MoveBookmarks(line - 1, line, 0);
    Changed();
    MoveCaret(m_caret.x(), line);
}

void TfrCodeText::Enter()
{
    if (ReadOnly)
        return;
    ClearBlock();
    TakeSnapshot();
    const int line = m_caret.y(), column = m_caret.x();
    QString &s = m_lines[line - 1];
    // Splits at the caret, then indents the new line to the caret's column when the left part is
    // blank, else to the left part's indentation. For example, "    foo|bar" becomes "    foo" and
    // "    bar" with the caret at column 5.
    const int index = CharOfCell(line, column);
    const QString rest = s.mid(index);
    s.truncate(index);
    m_lines.insert(line, rest);
    // Bookmarks below the split line move down by one.
    MoveBookmarks(line - 1, line - 1, 1);
    const int indent = IsBlankLine(line) ? column - 1 : Indentation(line);
    Changed();
    MoveCaret(1, line + 1);
    // The blanks go in as an edit of their own: two undo steps take back an Enter.
    InsertText(QString(indent, QLatin1Char(' ')));
}

void TfrCodeText::SmartTab()
{
    if (ReadOnly)
        return;
    const int column = m_caret.x();
    int target = 0;
    // Only the nearest line above that reaches the caret's column is used. Its next stop is the
    // start of its next word, or the end of its blanks when the caret's column is blank there. If
    // that stop is not to the right of the caret, or no such line exists, nothing is inserted.
    for (int k = m_caret.y() - 1; k >= 1 && target == 0; --k) {
        if (LineCells(k) < column)
            continue;
        const QString &s = m_lines[k - 1];
        int i = CharOfCell(k, column);
        // The line is at least column cells wide here, so i is a valid index.
        if (isBlank(s[i])) {
            while (i < s.size() && isBlank(s[i]))
                ++i;
        } else {
            while (i < s.size() && !isBlank(s[i]))
                ++i;
            while (i < s.size() && isBlank(s[i]))
                ++i;
        }
        // For example, with "if x then" above and the caret at column 1, "if" and the space are
        // skipped, the target becomes 4 and three spaces are inserted.
        target = CellOfChar(k, i);
    }
    if (target > column)
        InsertText(QString(std::min(target, MaxLineLength) - column, QLatin1Char(' ')));
}

void TfrCodeText::Indent()
{
    if (ReadOnly || !HasBlock())
        return;
    const QPoint a = BlockStart(), b = BlockStop();
    // A block ending at column 1 of a later line leaves that line out.
    const int last = b.x() == 1 && b.y() > a.y() ? b.y() - 1 : b.y();
    TakeSnapshot();
    // Every line in the range gets two spaces, blank ones included, and the block positions stay
    // as they were.
    for (int k = a.y(); k <= last; ++k)
        m_lines[k - 1].prepend(QStringLiteral("  "));
    Changed();
}

void TfrCodeText::Unindent()
{
    if (ReadOnly || !HasBlock())
        return;
    const QPoint a = BlockStart(), b = BlockStop();
    const int last = b.x() == 1 && b.y() > a.y() ? b.y() - 1 : b.y();
    // Removes the smallest indentation of the non-blank lines, capped at 2. Blank lines are
    // skipped both for the minimum and for the removal, and if any non-blank line has no
    // indentation, nothing changes.
    int least = 2;
    for (int k = a.y(); k <= last; ++k)
        if (!IsBlankLine(k))
            least = std::min(least, Indentation(k));
    if (least <= 0)
        return;
    TakeSnapshot();
    for (int k = a.y(); k <= last; ++k)
        if (!IsBlankLine(k))
            m_lines[k - 1].remove(0, least);
    Changed();
}

void TfrCodeText::DeleteLine()
{
    if (ReadOnly)
        return;
    ClearBlock();
    TakeSnapshot();
    const int line = m_caret.y();
    // The last line is emptied instead of removed, so at least one line remains.
    if (line >= LineCount()) {
        m_lines[line - 1].clear();
    } else {
        m_lines.removeAt(line - 1);
        // The line's own bookmark stays where the line was, on the one that follows.
        for (int &b : m_bookmarks)
            if (b > line - 1)
                --b;
    }
    Changed();
    MoveCaret(1, line);
}

// ---------------------------------------------------------------------------
// Bookmarks and finding

void TfrCodeText::ToggleBookmark(int n)
{
    if (n < 0 || n >= BookmarkCount)
        return;
    const int line = m_caret.y() - 1;
    // Toggling the bookmark already on the caret's line clears it. A line holding another bookmark
    // is left alone, so each line has at most one.
    if (m_bookmarks[size_t(n)] == line) {
        m_bookmarks[size_t(n)] = -1;
        return;
    }
    if (std::find(m_bookmarks.begin(), m_bookmarks.end(), line) != m_bookmarks.end())
        return;
    m_bookmarks[size_t(n)] = line;
    if (TextChanged)
        TextChanged();
}

void TfrCodeText::GotoBookmark(int n)
{
    // Goes to column 1 of the marked line and clears the selection.
    if (n >= 0 && n < BookmarkCount && m_bookmarks[size_t(n)] >= 0)
        Move(QPoint(1, m_bookmarks[size_t(n)] + 1), false);
}

bool TfrCodeText::Find(const QString &text)
{
    LastSearchText = text;
    // Empty text returns false without setting a notice.
    if (text.isEmpty())
        return false;
    const int line = m_caret.y();
    // The search starts one character after the caret, clamped to the line's length so indexOf
    // never starts past the end.
    const int start = std::min(CharOfCell(line, m_caret.x()) + 1, int(m_lines[line - 1].size()));
    auto hit = [&](int k, int from, int limit) {
        const int at = int(m_lines[k - 1].indexOf(text, from, Qt::CaseInsensitive));
        return at >= 0 && (limit < 0 || at <= limit) ? at : -1;
    };
    int foundLine = 0, foundAt = -1;
    if (int at = hit(line, start, -1); at >= 0) {
        foundLine = line;
        foundAt = at;
    }
    for (int k = line + 1; foundAt < 0 && k <= LineCount(); ++k)
        if (int at = hit(k, 0, -1); at >= 0) {
            foundLine = k;
            foundAt = at;
        }
    // After wrapping to the top, the caret line only matches at or before the caret's character,
    // so a match at the caret itself is found only after all other text has been searched.
    for (int k = 1; foundAt < 0 && k <= line; ++k)
        if (int at = hit(k, 0, k == line ? start - 1 : -1); at >= 0) {
            foundLine = k;
            foundAt = at;
        }
    if (foundAt < 0) {
        // The notice is announced through TextChanged and cleared by the next MoveCaret.
        Notice = QStringLiteral("Text \"%1\" not found.").arg(text);
        if (TextChanged)
            TextChanged();
        return false;
    }
    // The caret lands at the match's start, with no selection.
    Move(QPoint(CellOfChar(foundLine, foundAt), foundLine), false);
    return true;
}

// ---------------------------------------------------------------------------
// Keys

bool TfrCodeText::KeyDown(int key, Qt::KeyboardModifiers mods, const QString &text)
{
    // Returns true when the key was handled. Navigation keys work only without Alt, and Shift
    // extends the selection from where the caret was.
    const bool shift = mods & Qt::ShiftModifier, ctrl = mods & Qt::ControlModifier;
    const bool alt = mods & Qt::AltModifier;
    const QPoint c = m_caret;
    // A page is the visible lines minus one, at least 1, so one line of context stays on screen.
    const int page = std::max(1, VisibleLines - 1);
    if (!alt) {
        switch (key) {
        case Qt::Key_Left:
            // The caret lands on the start of a wide character (MoveCaret steps back to it).
            Move(ctrl ? WordLeft() : QPoint(std::max(1, c.x() - 1), c.y()), shift);
            return true;
        case Qt::Key_Right:
            if (ctrl) {
                Move(WordRight(), shift);
            } else {
                const QString &s = m_lines[c.y() - 1];
                const int index = CharOfCell(c.y(), c.x());
                int units = 1;
                // Right steps over the whole width of the character under the caret, so a wide
                // character is passed in one press; in virtual space it steps one cell.
                const int width = index < s.size() ? frCellWidth(codePointAt(s, index, &units)) : 1;
                Move(QPoint(std::min(MaxLineLength, c.x() + width), c.y()), shift);
            }
            return true;
        case Qt::Key_Up:
            Move(QPoint(c.x(), std::max(1, c.y() - 1)), shift);
            return true;
        case Qt::Key_Down:
            Move(QPoint(c.x(), std::min(LineCount(), c.y() + 1)), shift);
            return true;
        case Qt::Key_Home:
            Move(ctrl ? QPoint(1, 1) : QPoint(1, c.y()), shift);
            return true;
        case Qt::Key_End: {
            const int line = ctrl ? LineCount() : c.y();
            // End goes just past the last non-space character, not past trailing spaces.
            Move(QPoint(frTextCells(rightTrimmed(m_lines[line - 1])) + 1, line), shift);
            return true;
        }
        case Qt::Key_PageUp:
            // TopLine changes before Move, so the view scrolls a page even where Move's own
            // scrolling would not.
            TopLine = std::max(0, TopLine - page);
            Move(QPoint(c.x(), std::max(1, c.y() - page)), shift);
            return true;
        case Qt::Key_PageDown:
            // Near the end, PageDown jumps to the last line and scrolls it to the top.
            if (c.y() + page > LineCount()) {
                TopLine = LineCount() - 1;
                Move(QPoint(c.x(), LineCount()), shift);
            } else {
                TopLine = std::min(LineCount() - 1, TopLine + page);
                Move(QPoint(c.x(), c.y() + page), shift);
            }
            return true;
        default:
            break;
        }
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter)) {
        // Return with any modifier is consumed but does nothing.
        if (!(mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
            Enter();
        return true;
    }
    if (key == Qt::Key_Backspace && !ctrl && !alt) {
        Backspace();
        return true;
    }
    if (key == Qt::Key_Delete && !shift && !ctrl) {
        DeleteChar();
        return true;
    }
    if (key == Qt::Key_Tab && !ctrl && !alt) {
        // Tab over a block deletes it first, then inserts spaces to the next stop, which makes two
        // undo steps.
        if (HasBlock())
            DeleteBlock();
        SmartTab();
        return true;
    }
    if (ctrl && !alt) {
        // Ctrl+digit goes to that bookmark, and Ctrl+Shift+digit toggles it.
        if (key >= Qt::Key_0 && key <= Qt::Key_9) {
            if (shift)
                ToggleBookmark(key - Qt::Key_0);
            else
                GotoBookmark(key - Qt::Key_0);
            return true;
        }
        // Ctrl+Shift+digit arrives as the digit's shifted character on some layouts.
        static const QString shiftedDigits = QStringLiteral(")!@#$%^&*(");
        if (shift && shiftedDigits.contains(QChar(key))) {
            // The character's place in shiftedDigits is the bookmark number: ")" is 0 and "!" is
            // 1.
            ToggleBookmark(int(shiftedDigits.indexOf(QChar(key))));
            return true;
        }
        switch (key) {
        case Qt::Key_I: Indent(); return true;
        case Qt::Key_U: Unindent(); return true;
        case Qt::Key_Z: Undo(); return true;
        case Qt::Key_A: SelectAll(); return true;
        case Qt::Key_Y: DeleteLine(); return true;
        default: break;
        }
        // Other Ctrl combinations are left unhandled for the caller.
        return false;
    }
    // Printable text, meaning no control characters and no DEL, is inserted and replaces any
    // block.
    if (!text.isEmpty() && text[0].unicode() >= 32 && text[0].unicode() != 127) {
        InsertText(text);
        return true;
    }
    return false;
}
