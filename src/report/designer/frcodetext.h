#pragma once
// The editing model of the code editor (TfrSyntaxMemo), without widgets: the lines,
// the caret with its virtual space, the block, the keys, smart tab and backspace,
// indenting, the whole-text undo snapshots, ten bookmarks that move with their
// lines, and finding; plus the character classes of the highlighting.
//
// Columns are display cells, counted from 1: a character takes one cell, a wide one
// (a Chinese character) two, so that columns line up in the fixed-pitch font. The
// column limit (1024), the caret, the block, the "%5d%5d" header of the undo
// snapshots, the bookmarks' places and the footer's "line : column" all count cells.
// The script compiler counts characters; CellOfChar converts its column.
#include <QPoint>
#include <QString>
#include <QStringList>
#include <Qt>

#include <array>
#include <functional>

// Character classes of the highlighting.
namespace frsyntax {
constexpr QChar Text = QLatin1Char('1');
constexpr QChar Comment = QLatin1Char('3');
constexpr QChar Keyword = QLatin1Char('4');
constexpr QChar String = QLatin1Char('5');
}

// The class of every character of each line (one string per line, as long as the line),
// for syntax type 0 (Pascal-like), 1 (C-like) or 2 (SQL); any other type has no
// keywords, comments or strings. A pure function of the lines.
QStringList RebuildSyntaxMap(const QStringList &lines, int syntaxType);
bool IsSyntaxKeyword(const QString &word, int syntaxType);

// Cells a character (a code point) takes: 2 for wide East Asian characters, else 1.
int frCellWidth(char32_t c);
// Cells of a text.
int frTextCells(const QString &s);

class TfrCodeText {
public:
    static constexpr int MaxLineLength = 1024;
    static constexpr int MaxSnapshots = 32;
    static constexpr int BookmarkCount = 10;

    TfrCodeText();

    // --- text
    // The lines without trailing blanks (the stored lines are trimmed too).
    QStringList Lines();
    // The lines as typed, blanks in virtual space included.
    const QStringList &RawLines() const { return m_lines; }
    // Replaces the text: highlighting rebuilt, snapshots cleared, caret at (1, 1), no block.
    void SetLines(const QStringList &lines);
    int LineCount() const { return int(m_lines.size()); }

    int SyntaxType() const { return m_syntaxType; }
    void SetSyntaxType(int type);
    const QStringList &SyntaxMap() const { return m_map; }

    bool ReadOnly = false;
    bool Modified = false;
    QString Notice;           // the notice bar; empty for none
    QString LastSearchText;

    // --- caret, scrolling, block (columns in cells, lines from 1)
    QPoint CaretPos() const { return m_caret; }
    // Limits the position to the text, steps out of the middle of a wide character,
    // clears the notice and scrolls the caret into view (when the view's size is known).
    void MoveCaret(int column, int line);
    int TopLine = 0, LeftColumn = 0;          // lines and columns scrolled out
    int VisibleLines = 0, VisibleColumns = 0; // of the view; 0 while unknown
    void ScrollTo(int topLine);

    QPoint BlockBegin, BlockEnd;              // BlockBegin.x() 0: no block
    bool HasBlock() const { return BlockBegin.x() != 0 && BlockBegin != BlockEnd; }
    void ClearBlock() { BlockBegin = BlockEnd = QPoint(); }
    // The earlier and the later end of the block.
    QPoint BlockStart() const;
    QPoint BlockStop() const;
    bool InBlock(int column, int line) const;
    QString BlockText() const;
    void SelectAll();
    // Starts or extends the block to the caret (a Shift key or a drag).
    void ExtendBlock(QPoint from);
    // The word at the caret (letters, digits and "_") becomes the block.
    void SelectWord();

    // --- editing (nothing changes while ReadOnly)
    // Replaces the block, or inserts at the caret, padding the line up to the caret.
    void InsertText(const QString &text);
    void DeleteBlock();
    void Backspace();
    void DeleteChar();
    void Enter();
    void SmartTab();
    void Indent();
    void Unindent();
    void DeleteLine();
    bool Undo();
    int SnapshotCount() const { return int(m_snapshots.size()); }
    QString Snapshot(int i) const { return m_snapshots[i]; }

    // --- keys other than the clipboard's and finding: true when handled.
    bool KeyDown(int key, Qt::KeyboardModifiers mods, const QString &text = QString());

    // --- bookmarks (line indexes from 0, -1 unset)
    int Bookmark(int n) const { return m_bookmarks[size_t(n)]; }
    // Sets bookmark n on the caret line when it holds none; clears it when it holds n.
    void ToggleBookmark(int n);
    void GotoBookmark(int n);

    // --- finding: from just after the caret to the end, then from the start; false with
    // the notice `Text "…" not found.` when no line holds it.
    bool Find(const QString &text);

    // --- positions
    // The cell column (from 1) of the character at `index` of line `line` (from 1).
    int CellOfChar(int line, int index) const;
    // The character index of a cell column of a line; a column beyond the end gives the
    // line's length and the blanks of virtual space in *pad.
    int CharOfCell(int line, int column, int *pad = nullptr) const;
    // The cell column at or before `column` where a character starts.
    int SnapColumn(int line, int column) const;

    // Told after every change of the text, and after every caret move.
    std::function<void()> TextChanged, CaretMoved;

private:
    void TakeSnapshot();
    void Changed();
    // Lines [first, last] (from 0) replaced by `added` lines: bookmarks below move with them.
    void MoveBookmarks(int first, int last, int added);
    void Replace(QPoint from, QPoint to, const QString &text);
    void Move(QPoint to, bool extend);
    int LineCells(int line) const;
    int Indentation(int line) const;      // blanks before the first non-blank (from 1)
    bool IsBlankLine(int line) const;
    QPoint WordLeft() const;
    QPoint WordRight() const;

    QStringList m_lines{QString()};
    QStringList m_map{QString()};
    QStringList m_snapshots;
    std::array<int, BookmarkCount> m_bookmarks;
    QPoint m_caret{1, 1};
    int m_syntaxType = 0;
};
