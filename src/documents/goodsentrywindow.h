#pragma once
// The entry windows whose header is all the document holds besides its lines (the internal
// documents and the two transfers): the bold title, the goods line grid fed by the goods picker and
// the line editor (the goods row's ID and the ratio hidden, no editing in place), the code entry,
// the total with the hidden quantity sums, the print box and the three line buttons.
#include "documents/entrywindow.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;

namespace orv {

class GoodsEntryWindow : public EntryWindow {
    Q_OBJECT
public:
    void SpeedButton12Click(); // 增加新的货品
    void SpeedButton14Click(); // 修改
    void SpeedButton13Click(); // 删除

protected:
    // The window under `caption`, its bold title label named `titleName`.
    GoodsEntryWindow(const QString &caption, const char *titleName, QWidget *parent);
    ~GoodsEntryWindow() override;

    // The grid and the controls around it, made after the header's fields (the Tab order), the
    // code entry and the print box under the names the window designs.
    void buildLines(const char *entryName, const char *printBoxName);

    // The grid wired to the picker and editor modes; the totals follow its lines.
    void setUpLines(int fitCaller, int mdfMode, QWidget *focusAfterDelete, QWidget *backField = nullptr);
    // The row below the grid: the code entry after `entryCaption`, the total after `totalCaption`,
    // the hidden sums.
    QHBoxLayout *totalsRow(QLabel *entryCaption, QLabel *totalCaption);
    void recomputeTotals();
    // The lines emptied, the code entry cleared, the total 0, the print box unchecked.
    void clearLines();
    // True when the code entry holds something to look up (an empty one would match every goods
    // row without a barcode).
    bool entryTyped() const;

    QLabel *titleLabel;
    QLineEdit *entryEdit;
    QLineEdit *totalEdit; // Edit1
};

} // namespace orv
