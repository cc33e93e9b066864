// What every entry window shares on screen: it opens wide enough to show its document number and
// its partner whole, and within the screen whatever names its staff drop-downs list; its controls
// and what each field's keys do stay as the reference files in screens/ write them down (after an
// intended change, ORV_WRITE_REFERENCES=1 writes them anew). The test runs on a screen of
// 1600 × 1000 (its CMakeLists.txt).
#include "documentfixture.h"
#include "operatorinput.h"
#include "pagedump.h"
#include "scriptedprompt.h"

#include "app/appglobals.h"
#include "app/frmlogin.h"
#include "app/frmmain.h"
#include "app/windowing.h"
#include "common/configini.h"
#include "common/paths.h"
#include "partners/staff.h"
#include "partners/staffcombo.h"
#include "purchasing/frmcaigoutui.h"
#include "purchasing/frmpuch.h"
#include "purchasing/frmpustore.h"
#include "sales/frmsalebilling.h"
#include "sales/salesschema.h"
#include "warehouse/frmdiaobo.h"
#include "warehouse/frmhuodiao.h"
#include "warehouse/frmhuopindiao.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <functional>
#include <memory>

using namespace orv;
using namespace orv::test;
using namespace documenttest;

namespace {

using MakeWindow = std::function<QWidget *()>;

QLineEdit *textOf(QWidget *field)
{
    if (auto *combo = qobject_cast<QComboBox *>(field))
        return combo->lineEdit();
    return qobject_cast<QLineEdit *>(field);
}

// Every entry window as its menu entry opens it, under the name of its reference file.
QList<std::pair<QString, MakeWindow>> entryWindows()
{
    QList<std::pair<QString, MakeWindow>> out;
    out.append({"receipt", [] {
                    G.gPuStoreMode = 1;
                    auto *w = new TfrmPuStore;
                    w->layOutForReceipt();
                    return w;
                }});
    out.append({"purchase-return", [] { return new TfrmCaiGouTui; }});
    out.append({"purchase-order", [] { return new TfrmPuch; }});
    for (int mode : {1, 2, 3})
        out.append({QString("sales-bill-%1").arg(mode), [mode] {
                        auto *w = new TfrmsaleBilling;
                        w->layOutForMode(mode);
                        return w;
                    }});
    for (int kind = 1; kind <= 7; ++kind)
        out.append({QString("internal-%1").arg(kind), [kind] { return new TfrmDiaobo(kind); }});
    out.append({"workshop-transfer", [] { return new TfrmHuoDiao; }});
    out.append({"warehouse-transfer", [] { return new TfrmHuoPinDiao; }});
    return out;
}

// The prompt of the key walk: every picker the keys open is written down and cancelled, every
// message written down and answered with its default.
class KeyWalkPrompt : public ScriptedPrompt {
public:
    QStringList seen;
    Button message(QWidget *, const QString &caption, const QString &text, Icon, Buttons buttons,
                   Button defaultButton) override
    {
        seen << QString("message \"%1\" \"%2\"").arg(caption, text);
        if (defaultButton != QMessageBox::NoButton)
            return defaultButton;
        return buttons.testFlag(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok;
    }
    int runModal(QDialog *dialog) override
    {
        seen << QString("opens %1 \"%2\"").arg(dialog->objectName(), dialog->windowTitle());
        return QDialog::Rejected;
    }
};

QString describe(QWidget *w)
{
    if (!w)
        return "nothing";
    QString s = w->objectName().isEmpty() ? QString("(%1)").arg(w->metaObject()->className()) : w->objectName();
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        s += " \"" + b->text() + "\"";
    else if (auto *l = qobject_cast<QLabel *>(w))
        s += " \"" + l->text() + "\"";
    return s;
}

// A control of the window itself: not a part of a grid or of a drop-down.
bool ownControl(QWidget *w, QWidget *window)
{
    for (QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<QAbstractItemView *>(p) || qobject_cast<QComboBox *>(p))
            return false;
    return w != window && window->isAncestorOf(w);
}

// The window's controls in the order Tab visits them, each with its text where it shows one, and
// for every field the keys work in: what Down, Up and Enter open, say and focus, each pressed on
// the window as it opened.
QString controlsAndKeys(const MakeWindow &make)
{
    QStringList out{"controls in Tab order:"};
    std::unique_ptr<QWidget> probe(make());
    probe->show();
    QList<QWidget *> fields;
    for (QWidget *w = probe->nextInFocusChain(); w && w != probe.get(); w = w->nextInFocusChain()) {
        if (!ownControl(w, probe.get()) || qobject_cast<QAbstractItemView *>(w))
            continue;
        const bool shown = w->isVisibleTo(probe.get());
        if (!qobject_cast<QLabel *>(w) && !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (w->objectName().isEmpty() && !qobject_cast<QLabel *>(w) && !qobject_cast<QAbstractButton *>(w))
            continue;
        out << "  " + describe(w) + (shown ? "" : " (hidden)");
        if (shown && !w->objectName().isEmpty() &&
            (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QCheckBox *>(w) ||
             qobject_cast<QRadioButton *>(w)))
            fields << w;
    }
    QStringList names;
    for (QWidget *f : fields)
        names << f->objectName();
    probe.reset();
    out << "keys:";
    for (const QString &name : names) {
        for (auto [key, keyName] : {std::pair{Qt::Key_Down, "Down"}, {Qt::Key_Up, "Up"}, {Qt::Key_Return, "Enter"}}) {
            std::unique_ptr<QWidget> w(make());
            w->show();
            QApplication::setActiveWindow(w.get());
            QWidget *field = w->findChild<QWidget *>(name);
            field->setFocus();
            KeyWalkPrompt p;
            QTest::keyClick(field, key);
            QStringList what = p.seen;
            what << "focus " + describe(QApplication::focusWidget() && ownControl(QApplication::focusWidget(), w.get())
                                            ? QApplication::focusWidget()
                                            : nullptr);
            out << QString("  %1 %2: %3").arg(name, keyName, what.join("; "));
        }
    }
    return out.join('\n') + '\n';
}

// The main window started on the test database, the administrator logged in, on screen.
bool startMainWindow(TestDb &t, ScriptedPrompt &p, TfrmMain &main)
{
    if (!writeConfigIni(Paths::configFile(), t.serverName(), t.settings().user, t.settings().password))
        return false;
    p.expectModal([](QDialog *d) {
        auto *login = qobject_cast<TfrmLogin *>(d);
        login->nameCombo->setEditText("admin");
        login->passwordEdit->setText("admin");
        login->loginButton->click();
        return login->result();
    });
    if (main.startUp() != TfrmMain::StartOutcome::Running)
        return false;
    main.show();
    main.activateWindow();
    return QTest::qWaitForWindowActive(&main);
}

// A click on a window as the window system gives it: the pointer's press and release, and the
// window asked to become active (X11 asks before it finds that the window is blocked and drops
// the click).
void clickOn(QWidget *window)
{
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, window->rect().center());
    window->activateWindow();
}

// Names of 80 characters, as the columns allow (they hold 200): a member of staff who stands
// in every role, a department, a supplier and a storage place.
const QString kLongStaff = QStringLiteral("欧阳娜娜").repeated(20);
const QString kLongDepartment = QStringLiteral("生产一车间装配包装组").repeated(8);
const QString kLongSupplier = QStringLiteral("上海华东五金机电设备有限公司").repeated(6).left(80);
const QString kLongPlace = QStringLiteral("成品仓库东区二号货架").repeated(8);

void fillWithLongNames(TestDb &t)
{
    QString roles, flags;
    for (int r = 0; r < kStaffRoleCount; ++r) {
        roles += ',' + staffRoleSql(StaffRole(r));
        flags += ",true";
    }
    t.exec("insert into 员工目录(部门,工号,姓名" + roles + ") values(?,'001',?" + flags + ")",
           {"BM01." + kLongDepartment, kLongStaff});
    t.exec("insert into 部门资料(部门编号,部门名称,部门经理) values('BM01',?,?)", {kLongDepartment, kLongStaff});
    t.exec("insert into 往来单位(ID,单位名称,采购供应商) values('S1',?,true)", {kLongSupplier});
    t.exec("insert into 仓位目录(仓位) values(?)", {kLongPlace});
}

// What a drop-down of `window` does with a long name it lists (a staff drop-down lists the long
// member of staff): its list shows it whole, on the screen, and chosen there by the keys, it
// shows from its start, whole as its tooltip.
QStringList longNameFaults(QWidget *window, QComboBox *combo)
{
    const QString name = combo->objectName();
    openList(combo);
    int entry = -1;
    for (const QString &text : {"001." + kLongStaff, kLongPlace})
        if (entry < 0)
            entry = combo->findText(text);
    QAbstractItemView *list = combo->view();
    if (entry < 0) {
        combo->hidePopup();
        return qobject_cast<StaffCombo *>(combo) ? QStringList{name + "'s list lacks the long name"} : QStringList{};
    }
    if (!list->isVisible())
        return {name + "'s list does not open"};
    QStringList out;
    const QString text = combo->itemText(entry);
    const int room = list->viewport()->width();
    if (room < list->sizeHintForColumn(0))
        out << QString("%1's list has %2 px for %3").arg(name).arg(room).arg(list->sizeHintForColumn(0));
    const QRect shown(list->mapToGlobal(QPoint(0, 0)), list->size());
    if (!window->screen()->availableGeometry().contains(shown))
        out << QString("%1's list at %2,%3 %4x%5 leaves the screen")
                   .arg(name).arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height());
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < entry; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QLineEdit *edit = combo->lineEdit();
    if (edit->text() != text)
        out << QString("%1 shows \"%2\" after \"%3\" was chosen").arg(name, edit->text(), text);
    if (edit->cursorPosition() != 0)
        out << QString("%1 shows its text from character %2").arg(name).arg(edit->cursorPosition());
    if (edit->toolTip() != text)
        out << QString("%1's tooltip is \"%2\"").arg(name, edit->toolTip());
    return out;
}

} // namespace

Q_DECLARE_METATYPE(MakeWindow)

class TestEntryWindows : public QObject {
    Q_OBJECT
    // Every entry window, as its menu entry opens it.
    static void everyWindow()
    {
        QTest::addColumn<MakeWindow>("make");
        for (const auto &[name, make] : entryWindows())
            QTest::newRow(qPrintable(name)) << make;
    }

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
        const QMap<QString, std::pair<QString, QString>> fields{
            {"receipt", {"EditStoreNo", "ComboBox3"}}, {"purchase-return", {"EditNo", "ComboBox3"}},
            {"purchase-order", {"EditNo", "ComboBox1"}}, {"workshop-transfer", {"EditStoreNo", ""}},
            {"warehouse-transfer", {"EditStoreNo", ""}}};
        for (const auto &[name, make] : entryWindows()) {
            const auto f = name.startsWith("sales-bill") ? std::pair<QString, QString>("Edit1", "Edit3")
                           : name.startsWith("internal") ? std::pair<QString, QString>("EditStoreNo", "ComboBox5")
                                                         : fields.value(name);
            QTest::newRow(qPrintable(name)) << make << f.first << f.second;
        }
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

    // 销售开单's 应收款 and 实收款 (应退款 and 实退款 of a return) show the longest amount a bill
    // takes whole, its sign included, from its first digit: a line at the top price fills both.
    void salesBillShowsTheLongestAmount_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("order") << 1;
        QTest::newRow("return") << 2;
        QTest::newRow("direct sale") << 3;
    }
    void salesBillShowsTheLongestAmount()
    {
        QFETCH(int, mode);
        TestDb t;
        addGoods(t, {{"编号", "A"}, {"名称", "甲"}, {"仓位", "一号库"}, {"库存", 3}});
        ScriptedPrompt p;
        G.gSaleBillMode = mode;
        TfrmsaleBilling w;
        w.layOutForMode(mode);
        centreOnDesktop(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        stage(Line{"A", "甲", "一号库", "-1", "99999999999.9999"});
        p.expectModal([](QDialog *) { return int(QDialog::Rejected); }); // the line editor, closed
        QVERIFY(SendMessage(&w, WM_FIT_CHOSEN));
        QVERIFY(p.verifyDone());
        for (const char *name : {"Edit9", "Edit10"}) {
            const QLineEdit *e = w.findChild<QLineEdit *>(name);
            QCOMPARE(e->text(), QStringLiteral("-99999999999.9999"));
            const int need = e->fontMetrics().horizontalAdvance(e->text());
            QVERIFY2(need <= textRoom(e), qPrintable(QString("%1 has %2 px for %3").arg(name).arg(textRoom(e)).arg(need)));
        }
    }

    void fixedAtOpeningSize_data()
    {
        QTest::addColumn<MakeWindow>("make");
        QTest::addColumn<QSize>("designed"); // widened where its layout needs more
        const QList<std::pair<QString, QSize>> designed{
            {"receipt", {861, 578}},      {"purchase-return", {861, 560}}, {"purchase-order", {860, 560}},
            {"sales-bill", {980, 640}},   {"internal", {960, 560}},        {"workshop-transfer", {900, 560}},
            {"warehouse-transfer", {900, 560}}};
        for (const auto &[name, make] : entryWindows())
            for (const auto &[prefix, size] : designed)
                if (name.startsWith(prefix))
                    QTest::newRow(qPrintable(name)) << make << size;
    }
    // An entry window is a dialog of fixed size: it keeps the size it opens with (its designed
    // size, wider or higher where its layout needs it), and that size holds every control it
    // shows (the receipt's direct issue ticked too).
    void fixedAtOpeningSize()
    {
        QFETCH(MakeWindow, make);
        QFETCH(QSize, designed);
        TestDb t;
        ScriptedPrompt p;
        std::unique_ptr<QWidget> w(make());
        centreOnDesktop(w.get());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QSize opened = w->size();
        QCOMPARE(opened, designed.expandedTo(w->layout()->totalMinimumSize()));
        QCOMPARE(w->minimumSize(), opened);
        QCOMPARE(w->maximumSize(), opened);
        w->resize(opened + QSize(240, 160));
        QCOMPARE(w->size(), opened);
        if (auto *issue = w->findChild<QCheckBox *>("CheckBox1"); issue && issue->text() == "直拨车间")
            issue->setChecked(true);
        const QSize need = w->layout()->totalMinimumSize();
        QVERIFY2(need.width() <= opened.width() && need.height() <= opened.height(),
                 qPrintable(QString("needs %1 x %2, fixed at %3 x %4")
                                .arg(need.width()).arg(need.height()).arg(opened.width()).arg(opened.height())));
        QVERIFY(p.verifyDone());
    }


    void fitsTheScreen_data() { everyWindow(); }
    // Over a member of staff, a department, a supplier and a place of 80 characters, each window
    // opens, as the program opens it, with its frame and every button it shows within the
    // screen's free area; each staff or place drop-down it shows lists the long name whole and
    // shows it, chosen, from its start with the whole name as its tooltip, the window keeping
    // its size.
    void fitsTheScreen()
    {
        QFETCH(MakeWindow, make);
        const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(room.size(), QSize(1600, 1000));
        TestDb t;
        fillWithLongNames(t);
        ScriptedPrompt p;
        std::unique_ptr<QWidget> w(make());
        centreOnDesktop(w.get());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QApplication::setActiveWindow(w.get());
        const QSize opened = w->size();
        const QRect frame = w->frameGeometry();
        QVERIFY2(room.contains(frame), qPrintable(QString("the window's frame at %1,%2 %3x%4")
                                                      .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
        QStringList faults;
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
            if (!b->isVisibleTo(w.get()) || !ownControl(b, w.get()))
                continue;
            const QRect at(b->mapTo(w.get(), QPoint(0, 0)), b->size());
            if (!w->rect().contains(at))
                faults << QString("%1 at %2,%3 %4x%5 lies outside the window (%6x%7)")
                              .arg(describe(b)).arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height())
                              .arg(w->width()).arg(w->height());
        }
        for (QComboBox *combo : w->findChildren<QComboBox *>())
            if (combo->isVisibleTo(w.get()) && combo->isEditable())
                faults << longNameFaults(w.get(), combo);
        QCOMPARE(w->size(), opened);
        QVERIFY2(faults.isEmpty(), qPrintable("\n" + faults.join('\n')));
        QVERIFY(p.verifyDone());
    }

    // A window manager frames a window once it is shown, and only then is the frame reported: an
    // entry window asked larger than the screen's free area (as one over long names on a small
    // screen) fills that area unframed, and is fitted again once framed, frame and all within it.
    void fittedAgainOnceFramed()
    {
        TestDb t;
        ScriptedPrompt p;
        const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
        TfrmDiaobo w(1);
        w.setWindowFlag(Qt::FramelessWindowHint);
        w.resize(room.size() + QSize(200, 200));
        centreOnDesktop(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.frameGeometry(), room);
        // The window manager's frame: reported as it moves the window into it.
        QWindow *handle = w.windowHandle();
        handle->setFlags(handle->flags() & ~Qt::FramelessWindowHint);
        handle->setPosition(handle->position() + QPoint(2, 2));
        QTRY_VERIFY(w.frameGeometry() != w.geometry());
        const auto frame = [&w] {
            const QRect f = w.frameGeometry();
            return QString("the frame at %1,%2 %3x%4").arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height());
        };
        QTRY_VERIFY2(room.contains(w.frameGeometry()), qPrintable(frame()));
        QVERIFY(p.verifyDone());
    }

    void comesBackWithTheMainWindow_data() { everyWindow(); }
    // Shown modally over the main window, an entry window is owned by it: the window manager
    // keeps it above the main window and minimises the two together. Minimised alone all the
    // same, it takes the main window with it; a click on the main window's task bar entry brings
    // both back, the entry window in front and active. Behind the main window, a click on the
    // main window brings it to the front.
    void comesBackWithTheMainWindow()
    {
        QFETCH(MakeWindow, make);
        TestDb t;
        ScriptedPrompt p;
        TfrmMain main;
        QVERIFY(startMainWindow(t, p, main));
        std::unique_ptr<QWidget> w(make());
        // As a modal run shows it.
        w->setWindowModality(Qt::ApplicationModal);
        centreOnDesktop(w.get());
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QCOMPARE(w->windowHandle()->transientParent(), main.windowHandle());
        QCOMPARE(QApplication::activeModalWidget(), w.get());

        // The windows that get the focus, in turn, from the main window's on.
        QList<QWindow *> focused;
        QObject watching;
        connect(qApp, &QGuiApplication::focusWindowChanged, &watching, [&focused](QWindow *f) { focused << f; });
        const auto sinceClick = [&focused, &main] { return focused.mid(focused.indexOf(main.windowHandle())); };
        const QList<QWindow *> clickedThenBack{main.windowHandle(), w->windowHandle()};

        w->showMinimized();
        QTRY_VERIFY(main.isMinimized());
        QVERIFY(w->isMinimized());
        // The task bar entry clicked: the window manager shows the main window and activates it.
        main.setWindowState(main.windowState() & ~Qt::WindowMinimized);
        clickOn(&main);
        QTRY_COMPARE(sinceClick(), clickedThenBack);
        QVERIFY(!w->isMinimized());
        QVERIFY(w->isVisible());
        QVERIFY(!main.isMinimized());
        QCOMPARE(QApplication::activeWindow(), w.get());

        focused.clear();
        main.raise();
        clickOn(&main);
        QTRY_COMPARE(sinceClick(), clickedThenBack);
        QCOMPARE(QApplication::activeWindow(), w.get());
        QVERIFY(p.verifyDone());
    }

    // The controls' names, texts and Tab order, and what the keys of each field do, as written
    // down in screens/: a window built from the kit keeps what its operator knows.
    void controlsAndKeys_data() { everyWindow(); }
    void controlsAndKeys()
    {
        QFETCH(MakeWindow, make);
        TestDb t;
        t.exec("insert into 员工目录(工号,姓名) values('001','张三')");
        QVERIFY(matchesReference(QStringLiteral(ORV_SCREEN_REFERENCES), QString::fromUtf8(QTest::currentDataTag()),
                                 ::controlsAndKeys(make)));
    }
};

ORV_DB_TEST_MAIN(TestEntryWindows)
#include "tst_db_entrywindows.moc"
