// The goods list on 100,000 goods rows: the time from opening the window to its first screen
// and the cost of one keystroke of live search (its statement, the list, the totals row and the
// first screen), each against its floor: the same rows read by one raw query written here, every
// value of every row read; for the keystroke the faster of two statements for the rows whose
// 编号 holds the text in any case (a pattern, and the text's position in the code in lower case).
// Usage: bench_goodslist [pg] [rows (100000)]: fewer rows for a profiler's run
#include "benchdb.h"
#include "goods/frmcangku.h"
#include "goods/goodslist.h"
#include "goods/goodsmenu.h"
#include "goods/lookupschema.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <vector>

using namespace orv;
using bench::median;
using bench::rawWalk;

namespace {
int kRows = 100000;

// The columns the list shows, in 流水号 order, written here.
const QString kShown = "select 流水号, 编号, 名称, 规格, 辅助单位, 单位, 辅助库存, 库存, 警戒库存, 进货价, 出货价, 供应商, "
                       "仓位, 条码, ID from 货品目录";

// The rows whose 编号 holds `text` in any case, by a pattern or by the text's position.
QVector<std::pair<QString, QVariantList>> searchFloors(bool pg, const QString &text)
{
    return {{kShown + (pg ? " where 编号 ilike ? order by 流水号" : " where 编号 like ? order by 流水号"), {'%' + text + '%'}},
            {kShown + (pg ? " where strpos(lower(编号), lower(?)) > 0 order by 流水号"
                          : " where instr(lower(编号), lower(?)) > 0 order by 流水号"),
             {text}}};
}
} // namespace

int main(int argc, char *argv[])
{
    const bool pg = bench::benchOnPg(argc, argv);
    QApplication app(argc, argv);
    for (int i = 1; i < argc; ++i)
        if (QString(argv[i]).toInt() > 0)
            kRows = QString(argv[i]).toInt();
    registerGoodsWindows();
    registerGoodsLookupSchema();
    bench::BenchDb b(pg);
    Connection &c = b.conn();
    {
        Transaction tx(c);
        QSqlQuery q(c.db());
        q.prepare("insert into 货品目录(编号,名称,规格,类别,单位,辅助单位,仓位,供应商,条码,助记码,库存,辅助库存,"
                  "警戒库存,进货价,出货价,换算比率,ID) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        for (int i = 0; i < kRows; ++i) {
            const QVariantList v{QString("HP%1").arg(i, 9, 10, QChar('0')), QString("货品名称%1").arg(i),
                                 QString("规格%1").arg(i % 50), QString("类别%1").arg(i % 20), "件", "箱",
                                 QString("%1号库").arg(i % 10), QString("DW%1.供应商%1").arg(i % 30),
                                 QString("69%1").arg(i, 11, 10, QChar('0')), QString("HPMC%1").arg(i % 1000),
                                 i % 97 * 1.5, i % 97 * 0.375, 40, 2.5 + i % 13, 3.75 + i % 13, 4,
                                 QString("%1").arg(i, 24, 10, QChar('0'))};
            for (const QVariant &x : v)
                q.addBindValue(x);
            if (!q.exec()) {
                std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
                return 2;
            }
        }
        tx.commit();
    }
    c.exec(pg ? "vacuum analyze 货品目录" : "analyze");
    bench::printSetting(c, "the same rows read by one raw query written here, through QSqlQuery, every value read; "
                           "for a keystroke the faster of a pattern and the text's position in the code");
    bench::printLoad("start");

    std::vector<qint64> rawOpen, listOpen, listKey;
    const auto floors = searchFloors(pg, "12");
    QVector<std::vector<qint64>> rawKey(floors.size());
    qint64 check = 0;
    for (int round = 0; round < 7; ++round) {
        QElapsedTimer t;
        t.start();
        check += rawWalk(c, kShown + " order by 流水号", {});
        rawOpen.push_back(t.nsecsElapsed());

        // Open the window as the menu does and paint its first screen.
        t.restart();
        auto *w = new TfrmCangKu();
        w->resize(1200, 800);
        w->show();
        w->grab();
        listOpen.push_back(t.nsecsElapsed());
        QCoreApplication::processEvents();
        check += w->listModel()->goodsRowCount();

        qint64 found = -1;
        for (int f = 0; f < floors.size(); ++f) {
            t.restart();
            const qint64 values = rawWalk(c, floors[f].first, floors[f].second);
            rawKey[f].push_back(t.nsecsElapsed());
            if (found >= 0 && values != found) {
                std::fprintf(stderr, "the floor's statements found different rows\n");
                return 2;
            }
            found = values;
        }
        // One keystroke in the search box with its selector on 编号: the list follows the text.
        auto *field = w->findChild<QComboBox *>("ComboBox1");
        auto *box = w->findChild<QLineEdit *>("EditContent");
        field->setCurrentText("按照编号查询");
        box->setText("1");
        w->grab();
        QCoreApplication::processEvents();
        // The keystroke that turns "1" into "12": its statement, the list and the first screen.
        t.restart();
        box->setText("12");
        w->grab();
        listKey.push_back(t.nsecsElapsed());
        QCoreApplication::processEvents();
        // The list shows the rows the floor read (their values counted, none of them NULL).
        const qint64 columns = kShown.count(',') + 1;
        if (w->listModel()->goodsRowCount() * columns != found) {
            std::fprintf(stderr, "the list shows %d rows, the floor read %lld values\n", w->listModel()->goodsRowCount(),
                         (long long)found);
            return 2;
        }
        check += found;
        delete w;
    }
    const int fastest = median(rawKey[1]) < median(rawKey[0]) ? 1 : 0;
    const double openRatio = double(median(listOpen)) / double(median(rawOpen));
    const double keyRatio = double(median(listKey)) / double(median(rawKey[fastest]));
    std::printf("%s, %d goods rows (checksum %lld)\n", pg ? "PostgreSQL" : "SQLite", kRows, (long long)check);
    std::printf("  open to first screen: floor %.1f ms, goods list %.1f ms, list / floor %.2f (goal <= 2)\n",
                median(rawOpen) / 1e6, median(listOpen) / 1e6, openRatio);
    std::printf("  one keystroke of search: floor %.1f ms (%s; the other %.1f ms), goods list %.1f ms, list / floor %.2f "
                "(goal <= 1.5)\n",
                median(rawKey[fastest]) / 1e6, fastest == 0 ? "by a pattern" : "by the text's position",
                median(rawKey[1 - fastest]) / 1e6, median(listKey) / 1e6, keyRatio);
    bench::printLoad("end");
    return 0;
}
