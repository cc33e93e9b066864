// A grid's columns widen to their captions and texts exactly as the view itself measures them,
// also when the grid is refilled with texts it has measured before, gets a new font, hides rows
// or holds more rows than the view reads for a hint; and once a grid's texts are measured alone,
// also for texts and cells a layout or a delegate measures otherwise.
#include "app/windowing.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>

using namespace orv;

namespace {
const QStringList kCaptions{"编号", "名称", "单据编号", "数量"};

void fill(QStandardItemModel &m, const QList<QStringList> &rows)
{
    m.clear();
    m.setHorizontalHeaderLabels(kCaptions);
    for (const QStringList &r : rows) {
        QList<QStandardItem *> items;
        for (const QString &t : r)
            items << new QStandardItem(t);
        m.appendRow(items);
    }
}

// A grid shown over a model of its own.
struct ShownGrid {
    QStandardItemModel model;
    QTableView grid;
    explicit ShownGrid(int width)
    {
        grid.setModel(&model);
        grid.resize(width, 300);
        grid.show();
    }
};

// Each column narrowed, widened again, and held to what the view's own hints ask for.
void checkWidths(QTableView &grid)
{
    for (int c = 0; c < grid.model()->columnCount(); ++c)
        grid.setColumnWidth(c, 5);
    widenColumnsToContent(&grid);
    const QAbstractItemView *view = &grid;
    for (int c = 0; c < grid.model()->columnCount(); ++c) {
        const int want = qMax(5, qMax(grid.horizontalHeader()->sectionSizeHint(c), view->sizeHintForColumn(c)));
        QVERIFY2(grid.columnWidth(c) == want, qPrintable(QString("column %1: %2 against %3 for %4").arg(c).arg(grid.columnWidth(c)).arg(want).arg(grid.model()->index(0, c).data().toString())));
    }
}
} // namespace

class TestColumnWidths : public QObject {
    Q_OBJECT
private slots:
    void widthsAsTheViewMeasures()
    {
        ShownGrid shown(600);
        QStandardItemModel &model = shown.model;
        QTableView &grid = shown.grid;
        const QList<QStringList> first{{"HP00001", "货品一", "CGJH-240601-001", "12"},
                                       {"HP00002", "一个名称很长很长的货品", "X", "1234567.25"},
                                       {"", "", "", ""}};
        fill(model, first);
        checkWidths(grid);
        // Refilled: texts met before, new ones wider and narrower.
        fill(model, {{"HP00001", "货品一", "CGJH-240601-001-备注很长的单据编号", "12"}, {"H", "名", "1", "0"}});
        checkWidths(grid);
        fill(model, first);
        checkWidths(grid);
        // A larger font measures anew.
        QFont big = grid.font();
        big.setPointSize(big.pointSize() * 2);
        grid.setFont(big);
        checkWidths(grid);
        // A hidden row asks for nothing.
        grid.setRowHidden(1, true);
        checkWidths(grid);
        grid.setRowHidden(1, false);
        // More rows than the view reads for a hint: the view's own reading.
        grid.verticalHeader()->setResizeContentsPrecision(2);
        checkWidths(grid);
        // A sorted column's caption carries the indicator.
        grid.setSortingEnabled(true);
        grid.sortByColumn(1, Qt::DescendingOrder);
        checkWidths(grid);
    }

    void textsMeasuredAloneAsTheViewMeasures()
    {
        ShownGrid shown(900);
        QStandardItemModel &model = shown.model;
        QTableView &grid = shown.grid;
        // Enough plain texts first that the grid measures new ones by their text alone.
        QList<QStringList> plain;
        for (int i = 0; i < 40; ++i)
            plain << QStringList{QString("HP%1").arg(i * 37), QString("货品%1号").arg(i), QString("CGJH-2406%1").arg(i),
                                 QString::number(i * 1.25, 'g', 15)};
        fill(model, plain);
        checkWidths(grid);
        // Texts a layout measures otherwise than their advance, and wider than all before.
        const QStringList odd{"尾部空格很多很多很多很多很多    ", "制表\t符号\t很多很多很多很多很多很多", "换行第一行很长很长很长很长\n短",
                              "  前导空格很长很长很长很长很长很长", QString("控制") + QChar(0x9c) + "字符很长很长很长很长很长",
                              QString("行分隔") + QChar(0x2028) + "很长很长很长很长很长", "Ｆｕｌｌ　ｗｉｄｔｈ　很长很长很长很长很长很长",
                              QString("组合") + QString("e\u0301e\u0301e\u0301") + "很长很长很长很长很长很长很长",
                              "العربية مع 中文 很长很长很长很长很长很长很长很长", "😀 emoji 很长很长很长很长很长很长很长很长很长很长",
                              "ﬁﬂ ligatures fi fl AV To Wa 很长很长很长很长很长很长很长很长很长很长很长"};
        for (const QString &text : odd) {
            fill(model, {{text, text, text, text}});
            checkWidths(grid);
        }
        // Cells of their own font, icon or check box, and a column with a delegate of its own.
        fill(model, plain);
        for (int c = 0; c < 3; ++c)
            model.item(0, c)->setText(QString("自有格式的很长很长很长很长很长很长很长很长的文字%1").arg(c));
        QFont big = grid.font();
        big.setPointSize(big.pointSize() * 2);
        model.item(0, 0)->setFont(big);
        model.item(0, 1)->setIcon(grid.style()->standardIcon(QStyle::SP_FileIcon));
        model.item(0, 2)->setCheckable(true);
        struct Padded : QStyledItemDelegate {
            using QStyledItemDelegate::QStyledItemDelegate;
            QSize sizeHint(const QStyleOptionViewItem &o, const QModelIndex &i) const override
            {
                return QStyledItemDelegate::sizeHint(o, i) + QSize(30, 0);
            }
        };
        Padded padded;
        grid.setItemDelegateForColumn(3, &padded);
        model.item(1, 3)->setText("宽一些的很长很长很长很长很长很长很长很长的文字");
        checkWidths(grid);
        grid.setItemDelegateForColumn(3, nullptr);
        // A style that pads its cells is measured by the delegate again.
        grid.setStyleSheet("QTableView::item { padding: 0px 11px; }");
        fill(model, plain);
        checkWidths(grid);
        for (int i = 0; i < 40; ++i)
            plain[i][1] += "新";
        fill(model, plain);
        checkWidths(grid);
    }

    // A text met first in the grid's font, then in a cell with a font of its own (bold, twice the
    // size), an icon or a check box: measured as the cell shows it, not as first met.
    void aTextMetBeforeInACellOfItsOwnLook()
    {
        ShownGrid shown(900);
        QStandardItemModel &model = shown.model;
        QTableView &grid = shown.grid;
        const QString text = "内六角扳手套装（九件）不锈钢";
        fill(model, {{text, text, text, "1"}});
        checkWidths(grid);
        fill(model, {{text, text, text, "1"}});
        QFont big = grid.font();
        big.setPointSize(big.pointSize() * 2);
        big.setBold(true);
        model.item(0, 0)->setFont(big);
        model.item(0, 1)->setIcon(grid.style()->standardIcon(QStyle::SP_FileIcon));
        model.item(0, 2)->setCheckable(true);
        checkWidths(grid);
    }

    void aColumnWiderAlreadyKeepsItsWidth()
    {
        QStandardItemModel model;
        QTableView grid;
        grid.setModel(&model);
        fill(model, {{"1", "2", "3", "4"}});
        grid.setColumnWidth(2, 400);
        grid.setColumnHidden(3, true);
        const int hidden = grid.horizontalHeader()->sectionSize(3);
        widenColumnsToContent(&grid);
        QCOMPARE(grid.columnWidth(2), 400);
        QCOMPARE(grid.horizontalHeader()->sectionSize(3), hidden);
    }
};

QTEST_MAIN(TestColumnWidths)
#include "tst_columnwidths.moc"
