// Window places kept in the user's settings.
#include "report/engine/frformstate.h"

#include "common/settings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

// TfrSampleForm adds nothing to QWidget, but Q_OBJECT gives it its own class name, and the tests
// read and write its saved values under kGroup, which ends in that name.
class TfrSampleForm : public QWidget {
    Q_OBJECT
};

namespace {
// This must match the group that frFormStateGroup builds for the sample class, in the same way
// roundTrip checks it for "TfrPreviewForm".
const QString kGroup = QStringLiteral("Software/OrvReport/Form/TfrSampleForm");
} // namespace

class TstFormState : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Removes the whole group first, so that keys from an earlier test or data row cannot leak
    // into this one. The keys are then written relative to kGroup because of beginGroup.
    void write(const QVariantMap &values)
    {
        auto s = orv::userSettings();
        s->remove(kGroup);
        s->beginGroup(kGroup);
        for (auto it = values.begin(); it != values.end(); ++it)
            s->setValue(it.key(), it.value());
    }

private slots:
    // Points the user settings at a file inside the temporary directory, so the tests never read
    // or change the real user settings.
    void initTestCase() { orv::setUserSettingsPath(m_dir.filePath(QStringLiteral("user.ini"))); }
    // An empty path gives up the redirection before m_dir and its file go away.
    void cleanupTestCase() { orv::setUserSettingsPath(QString()); }

    // Saving writes the geometry as separate keys. Restoring onto a different widget must give
    // back the exact rectangle that was saved.
    void roundTrip()
    {
        QCOMPARE(frFormStateGroup(QStringLiteral("TfrPreviewForm")), QStringLiteral("Software/OrvReport/Form/TfrPreviewForm"));
        TfrSampleForm a;
        a.setGeometry(40, 50, 300, 200);
        SaveFormState(&a);
        {
            auto s = orv::userSettings();
            // The group was not entered here, so each key is read by its full path.
            QCOMPARE(s->value(kGroup + QStringLiteral("/XPosition")).toInt(), 40);
            QCOMPARE(s->value(kGroup + QStringLiteral("/Height")).toInt(), 200);
            QCOMPARE(s->value(kGroup + QStringLiteral("/Maximized")).toBool(), false);
        }
        TfrSampleForm b;
        b.setGeometry(0, 0, 100, 100);
        RestoreFormState(&b);
        QCOMPARE(b.geometry(), QRect(40, 50, 300, 200));
    }

    // Three cases for the Maximized key: absent, false and true. A missing key must not change the
    // window state.
    void maximizedState_data()
    {
        QTest::addColumn<QVariant>("maximized");
        QTest::addColumn<bool>("staysMaximized");
        QTest::newRow("missing leaves it") << QVariant() << true;
        QTest::newRow("false makes it normal") << QVariant(false) << false;
        QTest::newRow("true keeps it") << QVariant(true) << true;
    }
    void maximizedState()
    {
        QFETCH(QVariant, maximized);
        QFETCH(bool, staysMaximized);
        QVariantMap values{{QStringLiteral("XPosition"), 30}, {QStringLiteral("YPosition"), 20},
                           {QStringLiteral("Width"), 320}, {QStringLiteral("Height"), 240}};
        if (maximized.isValid())
            values.insert(QStringLiteral("Maximized"), maximized);
        write(values);
        TfrSampleForm f;
        // The form starts out maximized, so the test can see whether a restore clears that state.
        f.setWindowState(Qt::WindowMaximized);
        RestoreFormState(&f);
        // Only an explicit false clears the maximized flag. A missing key and true both leave the
        // window maximized.
        QCOMPARE(bool(f.windowState() & Qt::WindowMaximized), staysMaximized);
        // The stored bounds apply either way (as the bounds of the normal window).
        f.setWindowState(Qt::WindowNoState);
        QCOMPARE(f.geometry(), QRect(30, 20, 320, 240));
    }

    // The stored position lies far off the screen and the width is 500 wider than the available
    // area. After the restore the form must lie inside the available area, its width cut to the
    // full available width and its height kept at 100.
    void boundsFitTheScreen()
    {
        const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
        write({{QStringLiteral("XPosition"), 100000}, {QStringLiteral("YPosition"), -5000},
               {QStringLiteral("Width"), avail.width() + 500}, {QStringLiteral("Height"), 100}});
        TfrSampleForm f;
        RestoreFormState(&f);
        QVERIFY(avail.contains(f.geometry()));
        QCOMPARE(f.geometry().width(), avail.width());
        QCOMPARE(f.geometry().height(), 100);
    }

    // None of these values can be used: "left" is not a number, a width of -7 is not a size, "yes"
    // is not a stored bool, and YPosition and Height are absent. The form therefore keeps the
    // geometry it had before.
    void unreadableValuesKeepTheCurrentBounds()
    {
        write({{QStringLiteral("XPosition"), QStringLiteral("left")}, {QStringLiteral("Width"), -7},
               {QStringLiteral("Maximized"), QStringLiteral("yes")}});
        TfrSampleForm f;
        f.setGeometry(60, 70, 200, 150);
        RestoreFormState(&f);
        QCOMPARE(f.geometry(), QRect(60, 70, 200, 150));
    }

    // What was typed in a save dialog stays the name: only a suffix of the save's own report
    // files gives way to the format's; any other is part of the name.
    void saveFileNames_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QStringList>("own");
        QTest::addColumn<QString>("saved");
        // The suffixes a report design can be saved with; each one counts as the save's own.
        const QStringList design{".frf", ".xml", ".frt", ".frd"};
        const QStringList prepared{".frp"};
        QTest::newRow("its own suffix") << "/r/月报.frf" << ".frf" << design << "/r/月报.frf";
        QTest::newRow("another format's suffix") << "/r/月报.xml" << ".frf" << design << "/r/月报.frf";
        // A suffix is matched whatever its case, and it is replaced by the extension exactly as
        // given, here in lower case.
        QTest::newRow("own suffix in capitals") << "/r/月报.FRT" << ".frt" << design << "/r/月报.frt";
        // ".12" is not in the own list, so it stays part of the name and ".frf" is appended after
        // it.
        QTest::newRow("month in the name") << "/r/月报2024.12" << ".frf" << design << "/r/月报2024.12.frf";
        QTest::newRow("version and a space") << "/r/出库单 v1.2" << ".xml" << design << "/r/出库单 v1.2.xml";
        QTest::newRow("a suffix of no report") << "/r/saved.txt" << ".frd" << design << "/r/saved.txt.frd";
        QTest::newRow("no suffix") << "/r/入库 单" << ".frd" << design << "/r/入库 单.frd";
        QTest::newRow("a dot in the folder only") << "/r/2024.12/月报" << ".frf" << design << "/r/2024.12/月报.frf";
        // A trailing dot with nothing after it is dropped, so no double dot results.
        QTest::newRow("a final dot") << "/r/月报." << ".frf" << design << "/r/月报.frf";
        QTest::newRow("prepared, its own suffix") << "/r/账单.FRP" << ".frp" << prepared << "/r/账单.frp";
        // For a prepared report, ".frf" is not an own suffix, so it is kept and ".frp" is added
        // after it.
        QTest::newRow("prepared, a template's suffix")
            << "/r/账单.frf" << ".frp" << prepared << "/r/账单.frf.frp";
        QTest::newRow("prepared, month and a space")
            << "/r/账单 2024.12" << ".frp" << prepared << "/r/账单 2024.12.frp";
    }
    void saveFileNames()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, extension);
        QFETCH(QStringList, own);
        QFETCH(QString, saved);
        // The own list is what decides which suffix may be replaced, as the data rows show.
        QCOMPARE(frSaveFileName(chosen, extension, own), saved);
    }
};

QTEST_MAIN(TstFormState)
#include "tst_formstate.moc"
