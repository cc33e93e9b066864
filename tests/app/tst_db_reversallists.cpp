// In the program as it is assembled at start: every list that offers 红字反冲, reached through its
// menu entry, resolves to the document family it lists, so its button never finds no reversal.
#include "testdb.h"

#include "app/appglobals.h"
#include "app/frmmain.h"
#include "app/menutree.h"
#include "app/windowing.h"
#include "documents/documentlistwindow.h"
#include "documents/documentreversal.h"
#include "program.h"

#include <QApplication>
#include <QMap>
#include <QtTest>

using namespace orv;
using namespace orv::test;

namespace {
// Declines whatever the menu's windows ask: a question is answered No (or Cancel), a dialog is
// not run, no file is chosen, nothing opens outside.
class Declining final : public Prompt {
public:
    Declining() { Prompt::install(this); }
    ~Declining() override { Prompt::install(nullptr); }
    Button message(QWidget *, const QString &, const QString &, Icon, Buttons buttons, Button) override
    {
        return buttons & QMessageBox::No ? QMessageBox::No
               : buttons & QMessageBox::Cancel ? QMessageBox::Cancel
                                               : QMessageBox::Ok;
    }
    QString openFileName(QWidget *, const QString &, const QString &, const QString &, const QString &) override
    {
        return {};
    }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    int runModal(QDialog *) override { return QDialog::Rejected; }
    bool openExternal(const QString &) override { return false; }
};
} // namespace

class TestReversalLists : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerSubsystems(); }

    void everyReversalListFindsItsFamily()
    {
        TestDb t;
        G.gPrivileges.fill("True");
        G.gCurrentUser = "admin";
        Declining prompt;
        TfrmMain main;
        // The lists reached, by header table and internal kind: the reversal kind each offers.
        QMap<QString, int> offered;
        for (const MenuItemDef &item : menuTree()) {
            const MenuHandler open = menuHandler(item.name);
            if (!open)
                continue;
            open();
            for (QWidget *top : QApplication::topLevelWidgets()) {
                QList<DocumentListWindow *> lists = top->findChildren<DocumentListWindow *>();
                if (auto *self = qobject_cast<DocumentListWindow *>(top))
                    lists << self;
                for (const DocumentListWindow *list : std::as_const(lists)) {
                    const DocumentListConfig &c = list->configuration();
                    if (c.reversalKind == 0)
                        continue;
                    const DocumentFamily *f = reversibleFamily(c.reversalKind, c.docKind);
                    const QString shown = c.caption + " (" + item.name + ")";
                    QVERIFY2(f, qPrintable(shown + ": no family"));
                    QVERIFY2(f->headerTable() == c.table, qPrintable(shown + ": " + f->headerTable()));
                    offered.insert(c.table + (c.docKind ? QString::number(c.docKind) : QString()), c.reversalKind);
                }
            }
        }
        // Receipts, purchase returns, sales bills, sales returns, the seven internal kinds, workshop
        // and warehouse transfers.
        QCOMPARE(offered, (QMap<QString, int>{{"采购入库单", 1},
                                              {"采购退货单", 2},
                                              {"车间领用1", 3},
                                              {"成品入库单2", 3},
                                              {"次品返工单3", 3},
                                              {"货品报损单4", 3},
                                              {"借出单5", 3},
                                              {"归还单6", 3},
                                              {"赠送单7", 3},
                                              {"销售单", 4},
                                              {"销售退货单", 5},
                                              {"调拨单", 6},
                                              {"货品调拨单", 7}}));
    }
};

ORV_DB_TEST_MAIN(TestReversalLists)
#include "tst_db_reversallists.moc"
