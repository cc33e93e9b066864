/*
 * The 出入库汇总帐 ledger window: a summary model computed for the strip's period and narrowed either by
 * the goods text or by conditions from frmSelect. Every query goes through run(), which reports a
 * database error and returns false. Above the grid sits a caption strip with no rows. Its five
 * header sections are kept as wide as the ledger columns they stand over, and it scrolls with the
 * grid.
 */
#include "stock/frmtongji.h"
#include "app/appglobals.h"
#include "app/windowing.h"
#include "data/datamodule.h"
#include "goods/excelexport.h"
#include "stock/frmselect.h"
#include "stock/ledgerstrip.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv {

namespace {
const QString kCaption = QStringLiteral("出入库汇总帐");
const int kWidths[SummaryLedgerModel::ColumnCount] = {80, 80, 80, 80, 78, 178, 90, 88, 90, 88, 150};
// The caption strip's groups: the ledger columns each stands over.
const int kGroupEnds[] = {4, 5, 7, 9, 10};
const char *const kGroups[] = {"货品属性", "上期结存", "本期入库", "本期出库", "期末存量"};
} // namespace

Tfrmtongji::Tfrmtongji(QWidget *parent) : LedgerWindow("frmtongji", kCaption, "StringGrid1", parent)
{
    m_model = new SummaryLedgerModel(this);
    ledgerView->setModel(m_model);
    widenColumnsOnFill(ledgerView);
    for (int c = 0; c < SummaryLedgerModel::ColumnCount; ++c)
        ledgerView->setColumnWidth(c, kWidths[c]);

    captionStrip = new QTableWidget(0, int(std::size(kGroups)), this);
    captionStrip->setObjectName("StringGrid2");
    QStringList groups;
    for (const char *g : kGroups)
        groups << QString::fromUtf8(g);
    captionStrip->setHorizontalHeaderLabels(groups);
    captionStrip->verticalHeader()->hide();
    captionStrip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    captionStrip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    captionStrip->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    captionStrip->setFocusPolicy(Qt::NoFocus);
    captionStrip->setFixedHeight(captionStrip->horizontalHeader()->sizeHint().height() + 2);
    // With no spacing the caption strip sits right on the grid's header; index 1 puts it between
    // the top strip and the grid.
    m_layout->setSpacing(0);
    m_layout->insertWidget(1, captionStrip);
    alignCaptions();

    connect(ledgerView->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { alignCaptions(); });
    connect(ledgerView->horizontalScrollBar(), &QScrollBar::valueChanged, captionStrip->horizontalScrollBar(),
            &QScrollBar::setValue);
}

void Tfrmtongji::showUnfiltered() { run({m_strip->from(), m_strip->to(), {}, {}}); }

// With the constructor's widths, group 0 gets 80+80+80+80+78 = 398 pixels and group 1 gets 178.
// Resizing any ledger column reruns this.
void Tfrmtongji::alignCaptions()
{
    int first = 0;
    for (int g = 0; g < int(std::size(kGroupEnds)); ++g) {
        int width = 0;
        for (int c = first; c <= kGroupEnds[g]; ++c)
            width += ledgerView->columnWidth(c);
        captionStrip->setColumnWidth(g, width);
        first = kGroupEnds[g] + 1;
    }
}

bool Tfrmtongji::run(const SummaryQuery &q)
{
    return attempt([&] { m_model->compute(db(), q); });
}

void Tfrmtongji::SpeedButton1Click() { run({m_strip->from(), m_strip->to(), m_strip->goods(), {}}); }

void Tfrmtongji::ComboBox1Change(int item)
{
    // Choosing 显示全部, or any field while the text is empty, shows the period alone. Another field
    // with text waits for the next search.
    if (item == kLedgerShowAll || m_strip->goodsEdit->text().isEmpty())
        showUnfiltered();
}

bool Tfrmtongji::computeWith(const SqlCondition &condition)
{
    return run({m_strip->from(), m_strip->to(), {}, condition});
}

void Tfrmtongji::SpeedButton2Click()
{
    // There is nothing to export when no goods row was computed. Rows whose No text is empty are
    // left out of the sheet.
    if (m_model->goodsRowCount() == 0)
        return;
    ExportSheet sheet;
    sheet.headers = SummaryLedgerModel::exportHeaders();
    sheet.numberColumns = {6, 7, 8, 9, 10, 11}; // 上期结存 to 期末结存
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (!m_model->text(r, SummaryLedgerModel::No).isEmpty())
            sheet.rows << m_model->rowTexts(r);
    ExcelExport::run(this, sheet, windowTitle());
}

void Tfrmtongji::SpeedButton3Click()
{
    G.gLedgerFilterMode = 2;
    frmtongji = this;
    openModal(frmSelect);
}

} // namespace orv
