#pragma once
// The code editor of the script panes: the text drawn in character cells with
// keywords, comments and strings in their own fonts, a gutter with the bookmarks,
// a footer with the caret's "line : column" and a notice bar. The editing itself
// is TfrCodeText (frcodetext.h); this widget paints it and feeds it the keys, the
// input method's text, the mouse and the system clipboard.
#include "report/designer/frcodetext.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>

#include <functional>

class QMenu;
class QTimer;

class TfrSyntaxMemo : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TfrSyntaxMemo(QWidget *parent = nullptr);
    ~TfrSyntaxMemo() override;

    static constexpr int GutterWidth = 20, FooterHeight = 20;

    TfrCodeText &Code() { return m_code; }

    // The lines without trailing blanks; setting them resets the editor.
    QStringList Lines() { return m_code.Lines(); }
    void SetLines(const QStringList &lines) { m_code.SetLines(lines); }
    void InsertText(const QString &text);
    void MoveCaret(int column, int line);
    void ShowNotice(const QString &text);
    QString Notice() const { return m_code.Notice; }
    void CutToClipboard();
    void CopyToClipboard();
    void PasteFromClipboard();
    bool ReadOnly() const { return m_code.ReadOnly; }
    void SetReadOnly(bool readOnly) { m_code.ReadOnly = readOnly; }
    int SyntaxType() const { return m_code.SyntaxType(); }
    void SetSyntaxType(int type) { m_code.SetSyntaxType(type); }
    bool GutterShown() const { return m_gutter; }
    void SetGutterShown(bool shown);
    bool ShowFooter() const { return m_footer; }
    void SetShowFooter(bool shown);

    // The fonts of the four classes; changing the control's font gives them its name and size.
    struct Attr {
        QFont Font;
        QColor Color;
    };
    Attr TextAttr, KeywordAttr, CommentAttr, StringAttr;
    QColor BlockColor, BlockFontColor;
    // The control's font by name and size; it counts as fixed-pitch when the name is Courier New's.
    void SetEditorFont(const QString &name, double points);
    int CellWidth() const { return m_cellWidth; }
    int CellHeight() const { return m_cellHeight; }
    bool FixedPitch() const { return m_fixedPitch; }
    // The cell under a point of the viewport (column, line from 1, not limited to the text).
    QPoint CellAt(const QPoint &p) const;

    // Ctrl+F: the find dialog through the prompt layer's modal run; F3 finds again.
    void FindDialog();
    void FindAgain();

    // The dialog that holds the editor routes these: focus gained, and every key before the
    // editor handles it (true: the dialog took it).
    std::function<void()> OnEnter;
    std::function<bool(QKeyEvent *)> OnKeyDown;

protected:
    void paintEvent(QPaintEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    bool focusNextPrevChild(bool next) override;

private:
    void UpdateVisibleSize();
    void UpdateScrollBar();
    void Refresh();
    QRect CaretRect() const;
    const Attr &AttrOf(QChar cls) const;

    TfrCodeText m_code;
    int m_cellWidth = 8, m_cellHeight = 16;
    bool m_fixedPitch = true;
    bool m_gutter = true, m_footer = true;
    bool m_mouseDown = false;
    bool m_skipPress = false;
    bool m_caretOn = true;
    bool m_syncingBar = false;
    QTimer *m_blink = nullptr;
    QMenu *m_menu = nullptr;
};
