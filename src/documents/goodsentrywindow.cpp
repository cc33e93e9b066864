/*
 * Supplies the shared base of goods entry windows: a bold 16-pixel title label, then the goods
 * line grid with its code entry, read-only total, quantity sums, print box and three line buttons.
 * A subclass calls buildLines after building its own header fields, then setUpLines and totalsRow,
 * which use the widgets that buildLines made. recomputeTotals rewrites the total and the sums from
 * the current lines, and clearLines resets all of them together.
 */
#include "documents/goodsentrywindow.h"
#include "common/prompt.h"
#include "documents/entrylines.h"
#include "documents/pickers.h"
#include "goods/goodslineview.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace orv {

GoodsEntryWindow::GoodsEntryWindow(const QString &caption, const char *titleName, QWidget *parent)
    : EntryWindow(parent)
{
    setWindowTitle(caption);
    titleLabel = new QLabel(caption, this);
    titleLabel->setObjectName(QString::fromUtf8(titleName));
    QFont title = titleLabel->font();
    title.setBold(true);
    title.setPixelSize(16);
    titleLabel->setFont(title);
}

GoodsEntryWindow::~GoodsEntryWindow() = default;

void GoodsEntryWindow::buildLines(const char *entryName, const char *printBoxName)
{
    makeGoodsGrid();
    entryEdit = lineEdit(QString::fromUtf8(entryName), this);
    totalEdit = lineEdit("Edit1", this);
    // The total starts at "0" and changes only through recomputeTotals or clearLines.
    setGreyReadOnly(totalEdit);
    totalEdit->setText(QStringLiteral("0"));
    makeQuantitySums("Label9", "Label10");
    makePrintBox(printBoxName);
    makeLineButtons("SpeedButton12", "SpeedButton14", "SpeedButton13");
}

void GoodsEntryWindow::setUpLines(int fitCaller, int mdfMode, QWidget *focusAfterDelete, QWidget *backField)
{
    // The grid calls the recompute lambda whenever its lines change, so the total and the sums
    // follow every add, edit and delete.
    setUpGoodsLines({.lines = &m_lines, .view = goodsGrid, .fitCaller = fitCaller, .mdfMode = mdfMode,
                     .recompute = [this] { recomputeTotals(); }, .focusAfterDelete = focusAfterDelete,
                     .backField = backField});
}

QHBoxLayout *GoodsEntryWindow::totalsRow(QLabel *entryCaption, QLabel *totalCaption)
{
    auto *totals = new QHBoxLayout;
    totals->addWidget(entryCaption);
    totals->addWidget(entryEdit);
    totals->addWidget(totalCaption);
    totals->addWidget(totalEdit);
    // qtyLabel and auxQtyLabel come from makeQuantitySums in buildLines, so this row can only be
    // built after buildLines.
    totals->addWidget(qtyLabel);
    totals->addWidget(auxQtyLabel);
    totals->addStretch();
    return totals;
}

void GoodsEntryWindow::recomputeTotals()
{
    showTotals(m_lines, {totalEdit}, nullptr, qtyLabel, auxQtyLabel, false);
}

void GoodsEntryWindow::clearLines()
{
    clearGoodsLines();
    entryEdit->clear();
    totalEdit->setText(QStringLiteral("0"));
    printBox->setChecked(false);
}

// Whitespace counts as empty; for example, "  " gives false.
bool GoodsEntryWindow::entryTyped() const { return !entryEdit->text().trimmed().isEmpty(); }

void GoodsEntryWindow::SpeedButton12Click() { addGoodsLine(); }

void GoodsEntryWindow::SpeedButton14Click() { editGoodsLine(); }

void GoodsEntryWindow::SpeedButton13Click() { deleteGoodsLine(); }

} // namespace orv
