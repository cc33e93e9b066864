// The workshop and warehouse transfer lists: the menu entries, the totals row, the searches (the
// empty fourth item does nothing), the linked tabs, the hand-over to the reversal, the delete of
// the header alone, both exports and the print of a stored transfer.
#include "documentfixture.h"
#include "scriptedprompt.h"

#include "app/windowing.h"
#include "documents/documentreversal.h"
#include "documents/frmhongfan.h"
#include "warehouse/frmdiao.h"
#include "warehouse/frmhuopindiaobolist.h"
#include "warehouse/transferfamilies.h"
#include "warehouse/warehousemenu.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

using namespace orv;
using namespace orv::test;
using namespace documenttest;

namespace {

enum List { Workshop, Warehouse };

// Three posted transfers (T1 of March 2nd by 张三, T2 of March 5th by 李四 with two lines, T3 of
// March 4th by 张三) and a pending one; the workshop transfers with their receipt and requisition.
void addTransfers(TestDb &t, List list)
{
    const DocumentFamily &f = list == Workshop ? kWorkshopTransferFamily : kWarehouseTransferFamily;
    const QString places = list == Workshop ? "调出车间, 调入车间" : "调出仓位, 调入仓位";
    for (const auto &[no, date, manager, amount, state] :
         {std::tuple{"T1", "2026-03-02", "张三", 5.0, "已审核"}, {"T2", "2026-03-05", "李四", 7.5, "已审核"},
          {"T3", "2026-03-04", "张三", 1.0, "已审核"}, {"T4", "2026-03-06", "张三", 9.0, "待审核"}}) {
        const QString id = QString("ID-") + no;
        t.exec("insert into " + f.headerTable() + "(ID, 单据编号, 日期, 负责人, " + places +
                   ", 摘要, 金额合计, 当前状态) values (?, ?, ?, ?, '一车间', '二车间', ?, ?, ?)",
               {id, QString(no), QString(date), QString(manager), QString("摘要") + no, amount, QString(state)});
        if (list == Workshop) {
            t.exec("insert into 成品入库单(ID, 单据编号, 日期, 相关单位, 金额合计) values (?, ?, ?, '一车间', ?)",
                   {id, QString("CPRK-") + no, QString(date), amount});
            t.exec("insert into 车间领用(ID, 单据编号, 日期, 领用部门, 金额合计) values (?, ?, ?, '二车间', ?)",
                   {id, QString("NBLY-") + no, QString(date), amount});
        }
    }
    const QStringList lineTables = list == Workshop ? QStringList{"调拨明细", "成品入库明细", "车间领用明细"}
                                                    : QStringList{"货品调拨明细"};
    for (const QString &table : lineTables)
        for (const auto &[name, qty] : {std::pair{"甲", 2}, {"乙", 3}})
            t.exec("insert into " + table + "(ID, 编号, 名称, 规格, 单位, 数量, 单价, 金额, 辅助数量) "
                                            "values('ID-T2', ?, ?, '规格', '个', ?, 2, ?, 1)",
                   {QString(name), QString(name), qty, qty * 2});
}

DocumentListWindow *openList(List list)
{
    menuHandler(list == Workshop ? "N27" : "N60")();
    if (list == Workshop)
        return frmDiao.data();
    return frmHuoPinDiaoBoList.data();
}

void lists()
{
    QTest::addColumn<int>("list");
    QTest::newRow("workshop") << int(Workshop);
    QTest::newRow("warehouse") << int(Warehouse);
}

} // namespace

class TestTransferLists : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registerTables();
        startEngine();
    }
    void init() { resetProgramState(); }

    void listed_data() { lists(); }
    void listed()
    {
        QFETCH(int, list);
        registerWarehouseWindows();
        TestDb t;
        addTransfers(t, List(list));
        ScriptedPrompt p;
        G.gPrivileges[50] = "True";
        std::unique_ptr<DocumentListWindow> w(openList(List(list)));
        QVERIFY(w);
        w->show();
        QCOMPARE(w->windowTitle(), list == Workshop ? QString("调拨单") : QString("仓库调拨单"));
        // Newest first, the pending one left out, the totals row last.
        DocumentListModel *m = w->documentModel();
        QStringList numbers;
        for (int r = 0; r < m->rowCount(); ++r)
            numbers << m->text(r, "单据编号");
        QCOMPARE(numbers, (QStringList{"T2", "T3", "T1", "合计："}));
        QCOMPARE(m->text(3, "金额合计"), QString("13.5"));
        QCOMPARE(m->text(0, list == Workshop ? "调出车间" : "调出仓库"), QString("一车间"));
        QCOMPARE(w->lineModel()->rowCount(), 2);
        QVERIFY(!w->findChild<QToolButton *>("SpeedButton4")->text().isEmpty());
        QCOMPARE(w->findChild<QToolButton *>("SpeedButton3")->text(), QString("调拨单"));
        QCOMPARE(w->findChild<QLabel *>("Label1")->text(), QString("查询："));

        // The tabs: the workshop transfer's receipt and requisition under the same record ID.
        auto *tabs = w->findChild<QTabWidget *>();
        QStringList tabTexts;
        for (int i = 0; i < tabs->count(); ++i)
            tabTexts << tabs->tabText(i);
        if (list == Workshop) {
            QCOMPARE(tabTexts, (QStringList{"调拨单明细", "成品入库明细", "车间领用明细"}));
            for (const auto &[header, lines, number] :
                 {std::tuple{"DBGrid5", "DBGrid3", "CPRK-T2"}, {"DBGrid6", "DBGrid4", "NBLY-T2"}}) {
                auto *h = static_cast<DocumentListModel *>(w->findChild<QTableView *>(header)->model());
                QCOMPARE(h->rowCount(), 1);
                QCOMPARE(h->text(0, "单据编号"), QString(number));
                QCOMPARE(w->findChild<QTableView *>(lines)->model()->rowCount(), 2);
            }
        } else {
            QCOMPARE(tabTexts, QStringList{"调拨单明细"});
        }

        // Searches: by number, by responsible person, the empty fourth item does nothing, an
        // empty text lists everything.
        auto *items = w->findChild<QComboBox *>("ComboBox1");
        QCOMPARE(items->count(), 4);
        QCOMPARE(items->itemText(3), QString());
        auto *text = w->findChild<QLineEdit *>("Edit1");
        items->setCurrentIndex(2);
        text->setText("张三");
        w->search();
        QCOMPARE(m->rowCount(), 3);
        QCOMPARE(m->text(2, "金额合计"), QString("6"));
        items->setCurrentIndex(3);
        text->setText("T2");
        w->search();
        QCOMPARE(m->rowCount(), 3);
        text->clear();
        w->search();
        QCOMPARE(m->rowCount(), 4);

        // Exports: three transfers give five rows with the headings; the lines end with their count.
        const ExportSheet sheet = w->list().listSheet();
        QCOMPARE(sheet.rows.size() + 1, 5);
        QCOMPARE(sheet.headers.size(), list == Workshop ? 10 : 7);
        QCOMPARE(sheet.rows.last().first(), QString("合计："));
        const ExportSheet lines = w->list().lineSheet();
        QCOMPARE(lines.headers.size(), 16);
        QCOMPARE(lines.summary, QString("满足条件记录的总数为：2条"));

        // The print of the stored transfer.
        w->printCurrent();
        QCOMPARE(printed(w->report(), "Memo1"),
                 QStringList{list == Workshop ? QString("我的公司车间调拨单") : QString("我的公司仓库调拨单")});
        QCOMPARE(printed(w->report(), "Memo9"), QStringList{"T2"});
        QCOMPARE(printed(w->report(), "Memo26"), QStringList{"5"});
        QCOMPARE(w->lastPrint().dataBands.size(), 2);

        // The reversal hand-over: its kind, the 摘要; a reversed one is refused.
        QList<ReversalRequest> asked;
        p.expectModal([&](QDialog *dialog) {
            auto *h = qobject_cast<TfrmHongFan *>(dialog);
            MVERIFY(h);
            MCOMPARE(h->family().headerTable(), QString(list == Workshop ? "调拨单" : "货品调拨单"));
            asked << h->request();
            return int(QDialog::Rejected);
        });
        w->reverseCurrent();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].kind, list == Workshop ? 6 : 7);
        QCOMPARE(asked[0].docID, QString("ID-T2"));
        QCOMPARE(asked[0].remark, QString("摘要T2"));
        t.exec(QString("update %1 set 是否红冲 = ? where ID = 'ID-T2'")
                   .arg(list == Workshop ? "调拨单" : "货品调拨单"),
               {true});
        p.expectMessage("此项单据已经红字反冲操作被取消");
        w->reverseCurrent();
        QCOMPARE(asked.size(), 1);

        // The delete takes the header alone.
        p.expectMessage("您确定要删除吗?", QMessageBox::Yes, "系统提示");
        w->deleteCurrent();
        QVERIFY(p.verifyDone());
        QCOMPARE(m->rowCount(), 3);
        QCOMPARE(t.scalar(list == Workshop ? "select count(*) from 调拨明细" : "select count(*) from 货品调拨明细").toInt(), 2);
        if (list == Workshop)
            QCOMPARE(t.scalar("select count(*) from 车间领用").toInt(), 4);
    }
};

ORV_DB_TEST_MAIN(TestTransferLists)
#include "tst_db_transferlists.moc"
