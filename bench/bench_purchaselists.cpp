// The receipt list (采购入库单) over 100,000 receipts of two lines each: opening the window to its
// first screen and one keystroke of search (its statement, the list, the totals row, the first
// receipt's lines and the screen), each against the floor: the same rows fetched by hand, every
// value read, the documents in one walk that adds up the totals row as it goes, the lines by a
// statement prepared once. Beside it, for comparison: the plain statements a simple client would
// run (the documents, their sums, the lines, each prepared when run), and the list's classic form
// with the totals row joined by a UNION.
// A move to the next receipt is against the same move made by hand on a screen of the same size:
// a plain table view over the same documents moves its cursor (scrolling where the list's grid
// does), the lines come by the statement prepared once into a table of texts, and each column is
// widened to the texts it has not measured before. The statements alone are printed beside it;
// the repaint of the whole window after a move is shown apart, as neither side paints in it.
// Usage: bench_purchaselists [pg] [receipts (100000)]
#include "benchdb.h"
#include "benchscreen.h"
#include "purchasing/frmpuchlist.h"
#include "purchasing/purchasingschema.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <algorithm>
#include <numeric>
#include <vector>

using namespace orv;
using bench::median;
using bench::rawWalk;

namespace {
int kReceipts = 100000;

const QString kColumns = "ID,流水号,单据编号,开单日期,开单人,供应商,合计应付,实际付款,挂账金额,备注,送货员,验收员,"
                         "收货员,复核员,原始编号,是否红冲";
const QString kLineColumns = "流水号,ID,编号,名称,规格,单位,数量,单价,金额,辅助数量,辅助单位,供应商,条码,仓位,类别,"
                             "结存,原有库存数量,换算比率";


// The condition on the receipts: the state, and, when a text is given, the whole range and the
// number's text.
struct Filter {
    QString where = QStringLiteral(" where 当前状态 = ?");
    QVariantList binds{QStringLiteral("已入库")};
    Filter(bool pg, const QString &text)
    {
        if (text.isEmpty())
            return;
        where += QString(" and 开单日期 >= ? and 开单日期 < ? and 单据编号 ") + (pg ? "ilike ?" : "like ?");
        binds << "2000-01-01" << "2100-01-01" << '%' + text + '%';
    }
};

qint64 linesOf(Connection &c, const QString &id)
{
    return rawWalk(c, "select " + kLineColumns + " from 采购入库明细 where ID = ? order by 流水号", {id});
}

// The documents in the list's order, narrowed by the number's text when given, run by hand.
QSqlQuery runDocuments(Connection &c, bool pg, const QString &text)
{
    const Filter f(pg, text);
    QSqlQuery q(c.db());
    q.setForwardOnly(true);
    bench::prep(q, "select " + kColumns + " from 采购入库单" + f.where + " order by 开单日期 desc, 流水号 desc");
    bench::bind(q, f.binds);
    bench::must(q);
    return q;
}

// The floor: the documents (narrowed by the number's text, when given) walked once, their three
// amounts added up on the way, then the first one's lines by the kept statement.
struct Floor {
    QSqlQuery lines;
    explicit Floor(Connection &c) : lines(c.db())
    {
        lines.setForwardOnly(true);
        bench::prep(lines, "select " + kLineColumns + " from 采购入库明细 where ID = ? order by 流水号");
    }
    qint64 linesOf(const QString &id)
    {
        lines.addBindValue(id);
        bench::must(lines);
        qint64 n = 0;
        const int cols = lines.record().count();
        while (lines.next())
            for (int i = 0; i < cols; ++i)
                n += lines.value(i).isNull() ? 0 : 1;
        return n;
    }
    qint64 open(Connection &c, bool pg, const QString &text, const QString &firstID)
    {
        QSqlQuery q = runDocuments(c, pg, text);
        qint64 n = 0;
        double sums[3] = {};
        const int cols = q.record().count();
        while (q.next()) {
            for (int i = 0; i < cols; ++i) {
                const QVariant v = q.value(i);
                n += v.isNull() ? 0 : 1;
                if (i >= 6 && i <= 8)
                    sums[i - 6] += v.toDouble();
            }
        }
        return n + qint64(sums[0] + sums[1] + sums[2] > 0) + linesOf(firstID);
    }
};

// The row move by hand on a screen laid out as the list's: its two grids where the list has them,
// the documents' columns as wide and as hidden as the list's.
struct ScreenFloor {
    QWidget window;
    QTableView documents{&window}, lines{&window};
    bench::Texts documentTexts, lineTexts;
    // Through the channel the program's kept statements use (libpq on PostgreSQL).
    bench::Raw statement;
    bench::TextWidths widths{lines};

    ScreenFloor(Connection &c, const QWidget &listWindow, const QTableView &listDocuments, const QTableView &listLines)
        : statement(c)
    {
        bench::prep(statement, "select " + kLineColumns + " from 采购入库明细 where ID = ? order by 流水号");
        lineTexts.titles = kLineColumns.split(',');
        for (QTableView *v : {&documents, &lines}) {
            v->setSelectionBehavior(QAbstractItemView::SelectRows);
            v->setSelectionMode(QAbstractItemView::SingleSelection);
            v->setEditTriggers(QAbstractItemView::NoEditTriggers);
            v->verticalHeader()->hide();
        }
        documents.setModel(&documentTexts);
        lines.setModel(&lineTexts);
        lines.setColumnHidden(0, true); // 流水号
        lines.setColumnHidden(1, true); // ID
        for (int col = 0; col < lineTexts.titles.size(); ++col)
            lines.setColumnWidth(col, lines.horizontalHeader()->sectionSizeHint(col));
        window.resize(listWindow.size());
        documents.setGeometry(QRect(listDocuments.mapTo(&listWindow, QPoint()), listDocuments.size()));
        lines.setGeometry(QRect(listLines.mapTo(&listWindow, QPoint()), listLines.size()));
        window.show();
    }

    // The documents as the list shows them, with their totals row (not timed).
    void showDocuments(Connection &c, bool pg, const QString &text, const QTableView &listDocuments)
    {
        QSqlQuery q = runDocuments(c, pg, text);
        QVector<QStringList> rows;
        const int cols = q.record().count();
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < cols; ++i)
                row << bench::shown(q.value(i));
            rows << row;
        }
        rows << QStringList(cols, QString());
        documentTexts.titles = kColumns.split(',');
        documentTexts.replace(std::move(rows));
        for (int col = 0; col < cols; ++col) {
            documents.setColumnHidden(col, listDocuments.isColumnHidden(col));
            documents.setColumnWidth(col, listDocuments.columnWidth(col));
        }
    }

    // To a row: the cursor, the lines, and the columns widened to what they show.
    qint64 moveTo(int row)
    {
        documents.setCurrentIndex(documentTexts.index(row, 2));
        statement.addBindValue(documentTexts.rows[row][0]);
        bench::must(statement);
        QVector<QStringList> rows;
        const int cols = int(lineTexts.titles.size());
        while (statement.next()) {
            QStringList texts;
            for (int i = 0; i < cols; ++i)
                texts << bench::shown(statement.value(i));
            rows << texts;
        }
        lineTexts.replace(std::move(rows));
        widths.widen(lines, lineTexts, 2);
        return lineTexts.rows.size();
    }
};

// The documents (narrowed by the number's text, when given), their sums, and the lines of the
// first one: as a plain client would fetch them.
qint64 plainStatements(Connection &c, bool pg, const QString &text, const QString &firstID)
{
    const Filter f(pg, text);
    qint64 n = rawWalk(c, "select " + kColumns + " from 采购入库单" + f.where + " order by 开单日期 desc, 流水号 desc",
                       f.binds);
    n += rawWalk(c, "select sum(合计应付), sum(实际付款), sum(挂账金额) from 采购入库单" + f.where, f.binds);
    return n + linesOf(c, firstID);
}

// The same with the totals row joined by a UNION and sorted after the documents.
qint64 unionStatement(Connection &c, bool pg, const QString &text, const QString &firstID)
{
    const Filter f(pg, text);
    const QString sql = "select " + kColumns + " from 采购入库单" + f.where +
                        " union select null,null,'合计:',null,null,null,sum(合计应付),sum(实际付款),sum(挂账金额),null,"
                        "null,null,null,null,null,null from 采购入库单" +
                        f.where + " order by 开单日期 desc" + (pg ? " nulls last" : "");
    return rawWalk(c, sql, f.binds + f.binds) + linesOf(c, firstID);
}

void fill(Connection &c)
{
    Transaction tx(c);
    QSqlQuery h(c.db()), l(c.db());
    h.prepare("insert into 采购入库单(单据编号,开单日期,开单人,ID,当前状态,备注,供应商,合计应付,供应商编号,送货员,验收员,"
              "收货员,复核员,原始编号,实际付款,挂账金额,时间,是否红冲) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    l.prepare("insert into 采购入库明细(编号,名称,规格,单位,辅助单位,辅助数量,数量,单价,金额,ID,条码,仓位,供应商,类别,结存,"
              "原有库存数量,换算比率) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    const QDate start(2023, 1, 1);
    for (int i = 0; i < kReceipts; ++i) {
        const QDate day = start.addDays(i % 1100);
        const QString id = QString("%1").arg(i, 24, 10, QChar('0'));
        const double amount = 10 + i % 97 * 0.25;
        const QVariantList hv{QString("CGJH-%1-%2").arg(day.toString("yyMMdd")).arg(i / 1100 + 1, 3, 10, QChar('0')),
                              day.toString(Qt::ISODate), "001.张三", id, "已入库", QString("备注%1").arg(i % 50),
                              QString("DW%1.供应商%1").arg(i % 30), amount, QString("DW%1").arg(i % 30), "送货员",
                              "验收员", "收货员", "复核员", QString(), amount - 1, 1.0, "10:00:00", i % 40 == 0};
        for (const QVariant &v : hv)
            h.addBindValue(v);
        if (!h.exec()) {
            std::fprintf(stderr, "%s\n", qPrintable(h.lastError().text()));
            std::exit(2);
        }
        for (int k = 0; k < 2; ++k) {
            const QVariantList lv{QString("HP%1").arg(i % 5000 + k), QString("货品%1").arg(i % 5000 + k), "规格", "个",
                                  "箱", 1.0, 2.0 + k, 2.5, 5.0 + 2.5 * k, id, QString("690%1").arg(i), "一号库",
                                  "DW1.供应商", "五金", 100.0, 98.0, 1.0};
            for (const QVariant &v : lv)
                l.addBindValue(v);
            if (!l.exec()) {
                std::fprintf(stderr, "%s\n", qPrintable(l.lastError().text()));
                std::exit(2);
            }
        }
    }
    tx.commit();
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool pg = argc > 1 && QString(argv[1]) == "pg";
    for (int i = 1; i < argc; ++i)
        if (QString(argv[i]).toInt() > 0)
            kReceipts = QString(argv[i]).toInt();
    registerPurchasingSchema();
    bench::BenchDb b(pg);
    Connection &c = b.conn();
    fill(c);
    c.exec(pg ? "analyze 采购入库单" : "analyze");
    if (pg)
        c.exec("analyze 采购入库明细");

    bench::printSetting(c, "the same rows fetched by hand: the documents in one walk adding up the totals as it goes, "
                           "the lines by a statement prepared once; a row move: the same move by hand on a screen "
                           "alike");
    bench::printLoad("start");
    Floor floor(c);
    std::vector<qint64> floorOpen, rawOpen, unionOpen, listOpen, floorKey, rawKey, unionKey, listKey, floorMove,
        rawMove, listMove, paintMove, scrollingMove, stillMove, screenMove, scrollingScreen, stillScreen;
    qint64 check = 0;
    for (int round = 0; round < 7; ++round) {
        // Opening the window as the menu does, to its first screen.
        QElapsedTimer t;
        t.start();
        auto *w = new TfrmPuchList();
        w->resize(1200, 800);
        w->show();
        w->grab();
        listOpen.push_back(t.nsecsElapsed());
        QCoreApplication::processEvents();
        const QString first = w->currentID();
        check += w->documentModel()->documentRowCount() + w->lineModel()->rowCount();

        t.restart();
        check += floor.open(c, pg, QString(), first);
        floorOpen.push_back(t.nsecsElapsed());
        t.restart();
        check += plainStatements(c, pg, QString(), first);
        rawOpen.push_back(t.nsecsElapsed());
        t.restart();
        check += unionStatement(c, pg, QString(), first);
        unionOpen.push_back(t.nsecsElapsed());

        // The keystroke that turns "1" into "12" in the number search over the whole range.
        w->findChild<QDateEdit *>("DateTimePicker1")->setDate(QDate(2000, 1, 1));
        w->findChild<QComboBox *>("ComboBox1")->setCurrentIndex(1);
        auto *box = w->findChild<QLineEdit *>("EditContent");
        box->setText("1");
        w->search();
        w->grab();
        QCoreApplication::processEvents();
        t.restart();
        box->setText("12");
        w->search();
        w->grab();
        listKey.push_back(t.nsecsElapsed());
        QCoreApplication::processEvents();
        const QString firstFound = w->currentID();
        check += w->documentModel()->documentRowCount();
        // Against the statements that fetch the same (the range's end is past every receipt).
        t.restart();
        check += floor.open(c, pg, "12", firstFound);
        floorKey.push_back(t.nsecsElapsed());
        t.restart();
        check += plainStatements(c, pg, "12", firstFound);
        rawKey.push_back(t.nsecsElapsed());
        t.restart();
        check += unionStatement(c, pg, "12", firstFound);
        unionKey.push_back(t.nsecsElapsed());

        // Moves to the next receipt, 20 of them: its lines (and, once, the repaint after it); the
        // same moves by hand on a screen alike, and the statements alone.
        ScreenFloor screen(c, *w, *w->documentGrid(), *w->lineGrid());
        screen.showDocuments(c, pg, "12", *w->documentGrid());
        screen.documents.setCurrentIndex(screen.documentTexts.index(w->documentGrid()->currentIndex().row(), 2));
        QCoreApplication::processEvents();
        const QScrollBar *scroll = w->documentGrid()->verticalScrollBar();
        const QScrollBar *screenScroll = screen.documents.verticalScrollBar();
        for (int move = 0; move < 20; ++move) {
            const int row = w->documentGrid()->currentIndex().row() + 1;
            const int top = scroll->value(), screenTop = screenScroll->value();
            // Which goes first alternates, so neither reads what the other just brought into the
            // caches.
            const auto timeList = [&] {
                t.restart();
                w->documentKey(1);
                listMove.push_back(t.nsecsElapsed());
            };
            const auto timeScreen = [&] {
                t.restart();
                check += screen.moveTo(row);
                screenMove.push_back(t.nsecsElapsed());
            };
            if (move % 2 == 0) {
                timeList();
                timeScreen();
            } else {
                timeScreen();
                timeList();
            }
            const bool scrolled = scroll->value() != top;
            const QString next = w->currentID();
            if ((screenScroll->value() != screenTop) != scrolled || screen.documentTexts.rows[row][0] != next ||
                w->documentGrid()->currentIndex().row() != row) {
                std::fprintf(stderr, "the screen by hand did not make the list's move %d\n", move);
                return 2;
            }
            (scrolled ? scrollingMove : stillMove).push_back(listMove.back());
            (scrolled ? scrollingScreen : stillScreen).push_back(screenMove.back());
            if (move == 0) {
                t.restart();
                w->grab();
                paintMove.push_back(t.nsecsElapsed());
            }
            t.restart();
            check += floor.linesOf(next);
            floorMove.push_back(t.nsecsElapsed());
            t.restart();
            check += linesOf(c, next);
            rawMove.push_back(t.nsecsElapsed());
        }
        delete w;
        QCoreApplication::processEvents();
    }
    auto ms = [](const std::vector<qint64> &v) { return median(v) / 1e6; };
    auto ratio = [](const std::vector<qint64> &a, const std::vector<qint64> &b) { return double(median(a)) / double(median(b)); };
    // An open and its floor are taken in the same moments, and the machine has slow minutes that
    // lengthen both: the median of the rounds' own ratios, each round's beside it.
    auto paired = [](const std::vector<qint64> &a, const std::vector<qint64> &b) {
        QVector<double> each;
        QString text;
        for (size_t i = 0; i < a.size(); ++i) {
            each << double(a[i]) / double(b[i]);
            text += QString::asprintf(i ? " %.2f" : "%.2f", each.back());
        }
        return std::make_pair(median(each), text);
    };
    const auto [openRatio, openRounds] = paired(listOpen, floorOpen);
    const auto [keyRatio, keyRounds] = paired(listKey, floorKey);
    std::printf("%s, %d receipts with 2 lines each (checksum %lld)\n", pg ? "PostgreSQL" : "SQLite", kReceipts,
                (long long)check);
    std::printf("  open to first screen:  floor %.1f ms (plain statements %.1f ms, union statement %.1f ms), list %.1f ms, "
                "list / floor %.2f (goal <= 1.5; rounds %s)\n",
                ms(floorOpen), ms(rawOpen), ms(unionOpen), ms(listOpen), openRatio, qPrintable(openRounds));
    std::printf("  one search keystroke:  floor %.1f ms (plain statements %.1f ms, union statement %.1f ms), list %.1f ms, "
                "list / floor %.2f (goal <= 1.5; rounds %s)\n",
                ms(floorKey), ms(rawKey), ms(unionKey), ms(listKey), keyRatio, qPrintable(keyRounds));
    // Moves that scroll the grid take twice as long as the others: their mean, then each kind's median.
    auto mean = [](const std::vector<qint64> &v) { return double(std::accumulate(v.begin(), v.end(), qint64(0))) / double(v.size()); };
    std::printf("  move to the next row:  floor (the same move by hand on a screen alike) %.3f ms, list %.3f ms (means of "
                "%zu moves), list / floor %.2f (goal <= 1.5); repainting the whole window after it %.1f ms\n",
                mean(screenMove) / 1e6, mean(listMove) / 1e6, listMove.size(), mean(listMove) / mean(screenMove),
                ms(paintMove));
    // A move past the last row in view scrolls the grid, which copies most of its picture.
    if (!scrollingMove.empty() && !stillMove.empty())
        std::printf("    of those, %zu scrolled the documents grid: floor %.3f ms, list %.3f ms, list / floor %.2f; the %zu "
                    "others: floor %.3f ms, list %.3f ms, list / floor %.2f\n",
                    scrollingMove.size(), ms(scrollingScreen), ms(scrollingMove), ratio(scrollingMove, scrollingScreen),
                    stillMove.size(), ms(stillScreen), ms(stillMove), ratio(stillMove, stillScreen));
    std::printf("    the statements alone: the lines by a QSqlQuery prepared once %.3f ms, list / it %.2f; by a plain statement "
                "%.3f ms, list / it %.2f\n",
                ms(floorMove), ratio(listMove, floorMove), ms(rawMove), ratio(listMove, rawMove));
    bench::printLoad("end");
    return 0;
}
