// What every entry window shares on screen: it opens wide enough to show its document number and
// its partner whole.
#include "documentfixture.h"
#include "scriptedprompt.h"

#include "app/appglobals.h"
#include "purchasing/frmcaigoutui.h"
#include "purchasing/frmpuch.h"
#include "purchasing/frmpustore.h"
#include "sales/frmsalebilling.h"
#include "sales/salesschema.h"
#include "warehouse/frmdiaobo.h"
#include "warehouse/frmhuodiao.h"
#include "warehouse/frmhuopindiao.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>

#include <functional>
#include <memory>

using namespace orv;
using namespace orv::test;
using namespace documenttest;

namespace {

using MakeWindow = std::function<QWidget *()>;

// The width the line edit draws its text in, as QLineEdit works it out: the style's contents
// rectangle less the text margins and the edit's own 2 pixels a side.
int textRoom(QLineEdit *e)
{
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.rect = e->rect();
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    const QRect contents = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
    const QMargins m = e->textMargins();
    return contents.width() - m.left() - m.right() - 4;
}

QLineEdit *textOf(QWidget *field)
{
    if (auto *combo = qobject_cast<QComboBox *>(field))
        return combo->lineEdit();
    return qobject_cast<QLineEdit *>(field);
}

} // namespace

Q_DECLARE_METATYPE(MakeWindow)

class TestEntryWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registerTables();
        registerSalesSchema();
        startEngine();
    }
    void init() { resetProgramState(); }

    // Each window opened as its menu entry opens it; its number field shows the proposed number
    // whole, its partner field a long partner as the pickers write it.
    void showsNumberAndPartner_data()
    {
        QTest::addColumn<MakeWindow>("make");
        QTest::addColumn<QString>("number");  // the number field
        QTest::addColumn<QString>("partner"); // the partner field, if any
        QTest::newRow("receipt") << MakeWindow([] {
            G.gPuStoreMode = 1;
            auto *w = new TfrmPuStore;
            w->layOutForReceipt();
            return w;
        }) << "EditStoreNo" << "ComboBox3";
        QTest::newRow("purchase return") << MakeWindow([] { return new TfrmCaiGouTui; }) << "EditNo" << "ComboBox3";
        QTest::newRow("purchase order") << MakeWindow([] { return new TfrmPuch; }) << "EditNo" << "ComboBox1";
        for (int mode : {1, 2, 3})
            QTest::addRow("sales bill, mode %d", mode) << MakeWindow([mode] {
                auto *w = new TfrmsaleBilling;
                w->layOutForMode(mode);
                return w;
            }) << "Edit1" << "Edit3";
        for (int kind = 1; kind <= 7; ++kind)
            QTest::addRow("internal kind %d", kind)
                << MakeWindow([kind] { return new TfrmDiaobo(kind); }) << "EditStoreNo" << "ComboBox5";
        QTest::newRow("workshop transfer") << MakeWindow([] { return new TfrmHuoDiao; }) << "EditStoreNo" << "";
        QTest::newRow("warehouse transfer") << MakeWindow([] { return new TfrmHuoPinDiao; }) << "EditStoreNo" << "";
    }
    void showsNumberAndPartner()
    {
        QFETCH(MakeWindow, make);
        QFETCH(QString, number);
        QFETCH(QString, partner);
        TestDb t;
        ScriptedPrompt p;
        std::unique_ptr<QWidget> w(make());
        w->show();
        QLineEdit *no = w->findChild<QLineEdit *>(number);
        QVERIFY(no);
        QVERIFY2(no->text().endsWith("-001"), qPrintable(no->text()));
        // The widest prefix: every letter of it a W.
        no->setText(QString(no->text()).replace(QRegularExpression("^[A-Z]+"), "WWWW"));
        QVERIFY2(no->fontMetrics().horizontalAdvance(no->text()) <= textRoom(no),
                 qPrintable(QString("%1 in %2 px").arg(no->text()).arg(textRoom(no))));
        if (partner.isEmpty())
            return;
        QWidget *field = w->findChild<QWidget *>(partner);
        QVERIFY(field);
        if (!field->isVisible())
            return; // a kind without a party
        QLineEdit *party = textOf(field);
        party->setText("DW0001.上海华东五金机电有限公司");
        QVERIFY2(party->fontMetrics().horizontalAdvance(party->text()) <= textRoom(party),
                 qPrintable(QString("%1 in %2 px").arg(party->text()).arg(textRoom(party))));
    }
};

ORV_DB_TEST_MAIN(TestEntryWindows)
#include "tst_db_entrywindows.moc"
