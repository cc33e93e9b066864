// The designer's file commands and option dialogs through its window: save and save as
// in every format, the road from a document's preview, page and designer options, the
// insert-fields window, and what only a main session reaches (new, open, preview).
#include "designerharness.h"
#include "reportdatamodule.h"

#include "report/designer/frdesignerrules.h"
#include "report/designer/frdesignersession.h"
#include "report/designer/frattreditorform.h"
#include "report/designer/frdesoptionsform.h"
#include "report/designer/freditorform1.h"
#include "report/designer/frexprform.h"
#include "report/designer/frfieldsform.h"
#include "report/designer/frgeditorform.h"
#include "report/designer/frhilightform.h"
#include "report/designer/frinsertfieldsform.h"
#include "report/designer/frinsfieldsform.h"
#include "report/designer/frinspform.h"
#include "report/designer/frmemoeditorbase.h"
#include "report/designer/frpgoptform.h"
#include "report/designer/frtemplform.h"
#include "report/designer/frtemplnewform.h"
#include "report/engine/frcomboedit.h"
#include "report/engine/frdictionary.h"
#include "report/engine/frglobals.h"
#include "report/engine/frlocale.h"
#include "report/engine/frpasswform.h"
#include "report/engine/frprepared.h"
#include "report/engine/frpreviewform.h"
#include "report/engine/frprinter.h"
#include "report/engine/frspeedbutton.h"
#include "report/engine/frstream.h"
#include "report/engine/frstrings.h"
#include "report/engine/frtbitems.h"
#include "report/engine/frutils.h"

#include "modalchecks.h"
#include "notafile.h"
#include "scriptedprompt.h"

#include "common/clock.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QToolButton>
#include <QtTest>

using namespace orv::test;
using namespace orv::test::designer;

namespace {
QByteArray fileBytes(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray dictionaryBytes(const TfrDataDictionary &d)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    d.SaveToStream(b);
    return b.data();
}

QStringList objectLines(const TfrPage &page)
{
    QStringList out;
    for (const TfrView *v : page.Objects)
        out << QStringLiteral("%1 %2,%3,%4,%5 %6").arg(v->Name).arg(v->Left).arg(v->Top).arg(v->Width).arg(v->Height)
                   .arg(v->Memo.join('|'));
    return out;
}

// An object moved by a drag of the surface, as the operator makes it.
void moveBy(TfrDesignerPage *surface, TfrView *v, int dx)
{
    const QPoint at(v->Left + 6, v->Top + 6);
    dragFromTo(surface, at, at + QPoint(dx, 0));
}
} // namespace

class TstDesignerFiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { startDesigner(); }

    void init() { frDesignerSession() = DesignerSession(); }

    // The operator's road: a page edited from the preview (a margin through the page options,
    // an object moved) is saved under a name asked the first time, saved again silently, and
    // kept in the preview after the close question.
    void saveFromPreview()
    {
        QTemporaryDir dir;
        orv::setUserSettingsPath(dir.filePath("user.ini"));
        TfrReport r;
        QVERIFY(prepareOneText(r, false));
        TfrPreviewForm preview;
        showPreview(preview, r);
        const QString file = dir.filePath("page.frf");

        ScriptedPrompt prompt;
        prompt.expectModal([&](QDialog *d) {
            auto *designer = qobject_cast<TfrDesignerForm *>(d);
            if (!designer)
                return int(QDialog::Rejected);
            [&] {
                TfrView *v = designer->DesignerPage->Objects[0];
                QVERIFY(!designer->Action("N20")->isEnabled());
                // A double-click on an empty spot: the page options, a margin changed.
                designer->DesignSurface->PageDblClick(QPoint(400, 600));
                QCOMPARE(designer->DesignerPage->MarginLeft, 36);
                moveBy(designer->DesignSurface, v, 100);
                QVERIFY(designer->Action("N20")->isEnabled());
                QApplication::setActiveWindow(designer);
                QTest::keyClick(designer, Qt::Key_S, Qt::ControlModifier);
                QCOMPARE(designer->windowTitle(), QString("设计器 - page.frf"));
                QVERIFY(designer->LastCommandDone);
                QVERIFY(!designer->GetModified());
                QVERIFY(QFileInfo::exists(file));
                // A second change and Ctrl+S: written again, nothing asked.
                moveBy(designer->DesignSurface, v, 48);
                QTest::keyClick(designer, Qt::Key_S, Qt::ControlModifier);
                TfrReport back;
                QVERIFY(back.LoadFromFile(file));
                QCOMPARE(back.Pages()[0]->Objects[0]->Left, 202);
                designer->Action("N10")->trigger();
            }();
            return designer->result();
        });
        prompt.expectModal([](QDialog *d) {
            auto *f = qobject_cast<TfrPgoptForm *>(d);
            if (!f)
                return int(QDialog::Rejected);
            f->E3->setText("10");
            f->Button1->click();
            return f->result();
        });
        prompt.expectSaveFileAndFilter(dir.filePath("page"), 0);
        // Saved, then closed: the page was still edited, so the preview asks to keep it.
        prompt.expectMessage("保存变动?", QMessageBox::Yes, "确认");
        EngineMode = 1;
        QVERIFY(preview.FormKeyDown(Qt::Key_E, Qt::ControlModifier));
        QVERIFY(prompt.verifyDone());
        QCOMPARE(prompt.lastSaveFilter(), SaveFilter());
        TfrEMFPages *pages = preview.Pages();
        pages->FreePageObjects(0);
        pages->ObjectsToPage(0);
        QCOMPARE(pages->GetPage(0)->Page->Objects[0]->Left, 202);
        // The page itself, as printing reads it, has the margin set in the designer.
        QCOMPARE(pages->GetPage(0)->MarginLeft, 36);
        orv::setUserSettingsPath(QString());
    }

    // Save as in each format: what each file reads back as.
    void saveAsFormats_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("frf") << int(sfReport);
        QTest::newRow("xml") << int(sfXml);
        QTest::newRow("frt") << int(sfTemplate);
        QTest::newRow("frd") << int(sfDictionary);
    }
    void saveAsFormats()
    {
        QFETCH(int, format);
        // The files carry the time of their writing.
        orv::Clock::pin(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC));
        Harness h;
        h.memo("Memo1", {100, 100, 80, 20});
        h.report.Dictionary().Variables.SetValue(" Orders", "");
        h.report.Dictionary().Variables.SetValue("Total", "1+2");
        h.open();
        moveBy(h.surface, h.page().Objects[0], 20);
        const QString chosen = h.dir.filePath("saved.txt");   // no report's suffix: the format's follows it
        const QString file = chosen + SaveFormatExtension(format);
        const QString bitmap = h.dir.filePath("icon.bmp");
        QImage icon(16, 16, QImage::Format_RGB32);
        icon.fill(Qt::red);
        QVERIFY(icon.save(bitmap, "BMP"));
        ScriptedPrompt prompt;
        prompt.expectSaveFileAndFilter(chosen, format);
        if (format == sfTemplate) {
            prompt.expectModal([&](QDialog *d) {
                auto *f = qobject_cast<TfrTemplNewForm *>(d);
                if (!f)
                    return int(QDialog::Rejected);
                MCOMPARE(f->windowTitle(), QString("新建报表模板"));
                f->Memo1->setPlainText("第一行\n第二行");
                prompt.expectOpenFile(bitmap);
                f->Button1->click();
                f->Button2->click();
                return f->result();
            });
        }
        h.form->Action("N17")->trigger();
        QVERIFY(prompt.verifyDone());
        QVERIFY(QFileInfo::exists(file));
        QVERIFY(!QFileInfo::exists(chosen));
        switch (format) {
        case sfReport: {
            TfrReport back;
            QVERIFY(back.LoadFromFile(file));
            QCOMPARE(objectLines(*back.Pages()[0]), objectLines(h.page()));
            break;
        }
        case sfXml: {
            const QString own = h.dir.filePath("own.xml");
            QVERIFY(h.report.SaveToXMLFile(own));
            QCOMPARE(fileBytes(file), fileBytes(own));
            break;
        }
        case sfTemplate: {
            TfrReport back;
            QStringList description;
            QImage picture;
            back.LoadTemplate(file, &description, &picture, false);
            QCOMPARE(description, (QStringList{"第一行", "第二行"}));
            QCOMPARE(picture.size(), QSize(16, 16));
            QCOMPARE(QColor(picture.pixel(3, 3)), QColor(Qt::red));
            back.LoadTemplate(file, nullptr, nullptr, true);
            QCOMPARE(objectLines(*back.Pages()[0]), objectLines(h.page()));
            break;
        }
        case sfDictionary: {
            TfrDataDictionary back;
            back.LoadFromFile(file);
            QCOMPARE(dictionaryBytes(back), dictionaryBytes(h.report.Dictionary()));
            break;
        }
        }
        // A report or XML file becomes the document; a template or dictionary does not, and
        // the dictionary alone leaves the report as changed as it was.
        const bool document = format == sfReport || format == sfXml;
        QCOMPARE(h.form->windowTitle(), document ? "设计器 - " + QFileInfo(file).fileName() : QString("设计器 - Untitled"));
        QCOMPARE(h.form->GetModified(), format == sfDictionary);
        QCOMPARE(h.form->LastCommandDone, format != sfDictionary);
        orv::Clock::pin(QDateTime());
    }

    // Save as writes the name the dialog confirmed, the format's suffix added unless it had a
    // report's own: another file is replaced only when the operator agrees, and an older file
    // of a shorter name is never touched.
    void saveAsAsksBeforeReplacingAnother_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<int>("answer");   // NoButton: no file of that name, nothing asked
        QTest::newRow("month in the name") << "月报2024.12" << "月报2024.12.frf" << int(QMessageBox::NoButton);
        QTest::newRow("that name exists, kept") << "月报2024.12" << "月报2024.12.frf" << int(QMessageBox::No);
        QTest::newRow("that name exists, replaced") << "月报2024.12" << "月报2024.12.frf" << int(QMessageBox::Yes);
        QTest::newRow("another format's suffix, kept") << "出库单 v1.xml" << "出库单 v1.frf" << int(QMessageBox::No);
    }
    void saveAsAsksBeforeReplacingAnother()
    {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QFETCH(int, answer);
        Harness h;
        h.memo("Memo1", {100, 100, 80, 20});
        h.open();
        const QByteArray older("an older report the operator keeps");
        const auto write = [&](const QString &name) {
            QFile f(h.dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(older);
        };
        write("月报2024.frf");
        if (answer != QMessageBox::NoButton)
            write(saved);
        const QString path = h.dir.filePath(saved);
        ScriptedPrompt prompt;
        prompt.expectSaveFileAndFilter(h.dir.filePath(typed), sfReport);
        if (answer != QMessageBox::NoButton)
            prompt.expectMessage("文件“" + QDir::toNativeSeparators(path) + "”已存在，要替换它吗？",
                                 QMessageBox::StandardButton(answer), "确认");
        h.form->Action("N17")->trigger();
        QVERIFY(prompt.verifyDone());
        QCOMPARE(fileBytes(h.dir.filePath("月报2024.frf")), older);
        QVERIFY(!QFileInfo::exists(h.dir.filePath(typed)));
        const bool written = answer != QMessageBox::No;
        QCOMPARE(h.form->LastCommandDone, written);
        if (!written) {
            QCOMPARE(fileBytes(path), older);
            QCOMPARE(h.form->windowTitle(), QString("设计器 - Untitled"));
            return;
        }
        TfrReport back;
        QVERIFY(back.LoadFromFile(path));
        QCOMPARE(objectLines(*back.Pages()[0]), objectLines(h.page()));
        QCOMPARE(h.form->windowTitle(), "设计器 - " + saved);
    }

    // A document saved as XML is saved as XML again; nothing binary lands in it.
    void saveAfterSaveAsXml()
    {
        Harness h;
        h.memo("Memo1", {100, 100, 80, 20});
        h.open();
        const QString file = h.dir.filePath("page.xml");
        ScriptedPrompt prompt;
        prompt.expectSaveFileAndFilter(file, sfXml);
        h.form->Action("N17")->trigger();
        moveBy(h.surface, h.page().Objects[0], 20);
        h.form->Action("N20")->trigger();
        QVERIFY(prompt.verifyDone());
        QVERIFY(fileBytes(file).startsWith("<?xml"));
        QVERIFY(fileBytes(file).contains("Left=\"66\""));   // from the left margin
        QVERIFY(!h.form->GetModified());
        QCOMPARE(QDir(h.dir.path()).entryList({"page.*"}, QDir::Files), QStringList{"page.xml"});
    }

    // A write that fails is not a save: one message, the report still changed, the old file kept.
    void failedWrites()
    {
        Harness h;
        TfrMemoView *m = h.memo("Memo1", {100, 100, 80, 20});
        h.open();
        const QString file = h.dir.filePath("page.frf");
        ScriptedPrompt prompt;
        prompt.expectSaveFileAndFilter(file, sfReport);
        moveBy(h.surface, m, 20);
        h.form->Action("N20")->trigger();
        QVERIFY(prompt.verifyDone());
        const QByteArray saved = fileBytes(file);
        QVERIFY(!saved.isEmpty());

        // A folder that does not exist: the designer says so, once.
        moveBy(h.surface, m, 20);
        const QString nowhere = h.dir.filePath("missing/page.frf");
        QSaveFile probe(nowhere);
        QVERIFY(!probe.open(QIODevice::WriteOnly));
        prompt.expectSaveFileAndFilter(nowhere, sfReport);
        prompt.expectMessage("不能保存报表文件 " + QDir::toNativeSeparators(nowhere) + "\n文件夹“"
                                 + QDir::toNativeSeparators(h.dir.filePath("missing")) + "”不存在",
                             QMessageBox::Ok, "错误");
        h.form->Action("N17")->trigger();
        QVERIFY(prompt.verifyDone());
        QVERIFY(!h.form->LastCommandDone);
        QVERIFY(h.form->GetModified());
        QCOMPARE(h.form->windowTitle(), QString("设计器 - page.frf"));

        // A text the file format cannot hold, or a number (a page from an older file): one
        // message naming the object, the old file kept.
        const QString refused = "不能保存报表文件 " + QDir::toNativeSeparators(file) + "\n";
        m->Left = 2000000;
        h.form->SetModified(true);
        prompt.expectMessage(refused + "对象 Memo1 的 Left 为 2000000，超出了报表文件所能保存的范围（-1000000 到 1000000）",
                             QMessageBox::Ok, "错误");
        h.form->Action("N20")->trigger();
        QVERIFY(prompt.verifyDone());
        QVERIFY(!h.form->LastCommandDone);
        QCOMPARE(fileBytes(file), saved);
        m->Left = 100;
        m->Memo = QStringList{QString(70000, QChar(0x4E2D))};
        h.form->SetModified(true);
        QString tooLong;
        try {
            QBuffer scratch;
            scratch.open(QIODevice::WriteOnly);
            h.report.SaveToStream(scratch);
        } catch (const EfrNotStorable &e) {
            tooLong = QString::fromUtf8(e.what());
        }
        QVERIFY(tooLong.contains("Memo1"));
        prompt.expectMessage(refused + tooLong, QMessageBox::Ok, "错误");
        h.form->Action("N20")->trigger();
        QVERIFY(prompt.verifyDone());
        QVERIFY(!h.form->LastCommandDone);
        QVERIFY(h.form->GetModified());
        QCOMPARE(fileBytes(file), saved);
    }

    // Page options on a double-click of an empty spot; every field checked before anything applies.
    void pageOptions_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("margin 10 mm") << "E3" << "10" << "";
        QTest::newRow("margin with a comma") << "E3" << "10,0" << "";
        QTest::newRow("letter in a margin") << "E3" << "1O" << "左边界必须是数字";
        QTest::newRow("letter in the gap") << "E7" << "x" << "栏间隔必须是数字";
        QTest::newRow("column count 0") << "Edit1" << "0" << "";
        QTest::newRow("letter in the column count") << "Edit1" << "2a" << "栏数必须是不小于 0 的整数";
        QTest::newRow("negative column count") << "Edit1" << "-1" << "栏数必须是不小于 0 的整数";
        QTest::newRow("fraction as column count") << "Edit1" << "1.5" << "栏数必须是不小于 0 的整数";
        QTest::newRow("column count beyond 32 bits") << "Edit1" << "2147483648" << "栏数必须是不小于 0 的整数";
        QTest::newRow("column count 1001") << "Edit1" << "1001" << "栏数 不能设为 1001：应在 0 到 1000 之间";
        QTest::newRow("negative margin") << "E5" << "-1" << "右边界 不能设为 -1：应在 0 到 277777.78 之间";
        QTest::newRow("margin 1e308") << "E3" << "1e308" << "左边界 不能设为 1e308：应在 0 到 277777.78 之间";
        QTest::newRow("margin -1e308") << "E6" << "-1e308" << "底边界 不能设为 -1e308：应在 0 到 277777.78 之间";
        QTest::newRow("margin 1e-308") << "E3" << "1e-308" << "";
        QTest::newRow("gap 1e308") << "E7" << "1e308" << "栏间隔 不能设为 1e308：应在 0 到 277777.78 之间";
    }
    void pageOptions()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        Harness h;
        h.memo("Memo1", {100, 100, 80, 20});
        h.open();
        QVERIFY(!h.form->Action("N25")->isEnabled());   // the command is off, the double-click is not
        const TfrPage before = TfrPage(9, 0, 0, frDefaultBin, poPortrait);
        ScriptedPrompt prompt;
        prompt.expectModal([&](QDialog *d) {
            auto *f = qobject_cast<TfrPgoptForm *>(d);
            if (!f)
                return int(QDialog::Rejected);
            MCOMPARE(f->windowTitle(), QString("页面设置"));
            MCOMPARE(f->E3->text(), QString("15"));
            MVERIFY(!f->E1->isEnabled());
            // Something valid beside the field tried: nothing of it may apply after a refusal.
            f->RB2->setChecked(true);
            f->E4->setText("30");
            f->findChild<QLineEdit *>(field)->setText(text);
            if (!refusal.isEmpty()) {
                prompt.expectMessage(refusal, QMessageBox::Ok, "页面设置");
                f->Button1->click();
                if (f->isVisible())   // kept open
                    f->Button2->click();
                return f->result();
            }
            f->Button1->click();
            return f->result();
        });
        hover(h.surface, {400, 500});
        press(h.surface, {400, 500});
        release(h.surface, {400, 500});
        mouse(h.surface, QEvent::MouseButtonDblClick, {400, 500}, Qt::LeftButton, Qt::LeftButton);
        release(h.surface, {400, 500});
        QVERIFY(prompt.verifyDone());
        TfrPage &p = h.page();
        if (!refusal.isEmpty()) {
            QCOMPARE(p.MarginTop, before.MarginTop);
            QCOMPARE(p.pgOr, int(poPortrait));
            QCOMPARE(p.ColCount, 1);
            QVERIFY(!h.form->GetModified());
            QVERIFY(!h.form->LastCommandDone);
            return;
        }
        QVERIFY(h.form->LastCommandDone);
        QVERIFY(h.form->GetModified());
        QCOMPARE(p.pgOr, int(poLandscape));
        QCOMPARE(p.MarginTop, 108);
        if (field == "E3")
            QCOMPARE(p.MarginLeft, text == "10" || text == "10,0" ? 36 : 0);
        if (field == "Edit1")
            QCOMPARE(p.ColCount, 0);
        // The surface follows the page turned on its side.
        QCOMPARE(h.surface->width(), p.PrnInfo.PageWidth);
        QVERIFY(p.PrnInfo.PageWidth > p.PrnInfo.PageHeight);
    }

    // A custom paper: the size fields open up, 210 x 297 become tenths of a millimetre;
    // a letter in the width is refused. SB2 stops at 0.
    void pageOptionsCustomPaper()
    {
        Harness h;
        h.open();
        TfrPgoptForm f;
        f.SetPrinter(EnsureReportPrinter());
        f.SetOptions(PageOptionsOf(h.page(), false));
        const int custom = int(EnsureReportPrinter().PaperSizes.indexOf(frCustomPaper));
        QVERIFY(custom >= 0);
        f.ComB1->setCurrentIndex(custom);
        QVERIFY(f.E1->isEnabled() && f.E2->isEnabled());
        f.E1->setText("2l0");
        f.E2->setText("297");
        TfrPageOptions o;
        QString error;
        QVERIFY(!f.ReadOptions(o, &error));
        QCOMPARE(error, QString("宽度必须是数字"));
        // Within what the page keeps and the surface draws.
        for (const auto &[text, refusal] :
             {std::pair<QString, QString>("1e308", "宽度 不能设为 1e308：应在 1 到 2000 之间"),
              std::pair<QString, QString>("1e-308", "宽度 不能设为 1e-308：应在 1 到 2000 之间"),
              std::pair<QString, QString>("-210", "宽度 不能设为 -210：应在 1 到 2000 之间")}) {
            f.E1->setText(text);
            QVERIFY(!f.ReadOptions(o, &error));
            QCOMPARE(error, refusal);
        }
        f.E1->setText("210");
        QVERIFY(f.ReadOptions(o, &error));
        ApplyPageOptions(h.page(), o);
        QCOMPARE(h.page().pgSize, frCustomPaper);
        QCOMPARE(h.page().pgWidth, 2100);
        QCOMPARE(h.page().pgHeight, 2970);
        f.ComB1->setCurrentIndex(0);
        QVERIFY(!f.E1->isEnabled());
        f.Edit1->setText("1");
        f.SB2->click();
        f.SB2->click();
        QCOMPARE(f.Edit1->text(), QString("0"));
        f.SB1->click();
        QCOMPARE(f.Edit1->text(), QString("1"));
    }

    // A printer with bins: the page's bin is offered and kept.
    void pageOptionsBin()
    {
        class Bins : public TfrPrinterPlatform {
        public:
            QStringList Printers() const override { return {"Office"}; }
            int CurrentPrinter() const override { return 0; }
            void SelectPrinter(int) override {}
            bool ReadDevice(DeviceMode &dm, Capabilities &caps) override
            {
                dm = mode;
                caps.DpiX = caps.DpiY = 300;
                caps.PhysicalWidth = 2480;
                caps.PhysicalHeight = 3508;
                caps.PageWidth = 2380;
                caps.PageHeight = 3408;
                caps.PhysicalOffsetX = caps.PhysicalOffsetY = 50;
                caps.PaperCodes = {9, 11};
                caps.PaperNames = {"A4", "A5"};
                caps.BinCodes = {1, 2};
                caps.BinNames = {"Upper", "Lower"};
                return true;
            }
            bool WriteDevice(const DeviceMode &dm) override
            {
                mode = dm;
                return true;
            }
            bool Printing() const override { return false; }
            bool PropertiesDialog() override { return false; }
            DeviceMode mode;
        };
        InitReportPrinter(std::make_unique<Bins>());
        EnsureReportPrinter().SelectPrinter(0);
        {
            TfrPage page(9, 0, 0, 2, poPortrait);
            TfrPgoptForm f;
            f.SetPrinter(EnsureReportPrinter());
            f.SetOptions(PageOptionsOf(page, false));
            QCOMPARE(f.BinList->count(), 3);
            QCOMPARE(f.BinList->currentItem()->text(), QString("Lower"));
            f.BinList->setCurrentRow(1);
            TfrPageOptions o;
            QVERIFY(f.ReadOptions(o, nullptr));
            QCOMPARE(o.Bin, 1);
            ApplyPageOptions(page, o);
            QCOMPARE(page.pgBin, 1);
        }
        {
            // A custom paper this printer does not list is offered still, and kept by OK.
            TfrPage page(9, 0, 0, frDefaultBin, poPortrait);
            page.pgSize = frCustomPaper;
            page.pgWidth = 1000;
            page.pgHeight = 1500;
            TfrPgoptForm f;
            f.SetPrinter(EnsureReportPrinter());
            f.SetOptions(PageOptionsOf(page, false));
            QCOMPARE(f.ComB1->count(), 3);
            QCOMPARE(f.ComB1->currentIndex(), 2);
            QVERIFY(f.E1->isEnabled());
            QCOMPARE(f.E1->text(), QString("100"));
            TfrPageOptions o;
            QVERIFY(f.ReadOptions(o, nullptr));
            QCOMPARE(o.PaperCode, frCustomPaper);
            QCOMPARE(o.PaperWidth, 100.0);
        }
        InitReportPrinter(std::make_unique<TfrNoPrinters>());
    }

    // Designer options: applied in full and kept for the next window; the editor fonts are
    // written on OK only, and an unreadable size is refused.
    void designerOptionsPersist()
    {
        Harness h;
        h.open();
        ScriptedPrompt prompt;
        prompt.expectModal([&](QDialog *d) {
            auto *f = qobject_cast<TfrDesOptionsForm *>(d);
            if (!f)
                return int(QDialog::Rejected);
            MCOMPARE(f->windowTitle(), QString("选项"));
            MVERIFY(f->RB1->isChecked() && f->RB6->isChecked());
            f->RB3->setChecked(true);
            f->RB7->setChecked(true);
            f->CB3->setChecked(false);
            f->CB9->setChecked(false);
            f->ERB2->setChecked(true);
            f->TextFontSizeCB->setEditText("1x");
            prompt.expectMessage("字体大小必须是正整数", QMessageBox::Ok, "选项");
            f->Button1->click();
            if (!f->isVisible())
                return int(QDialog::Rejected);
            f->TextFontSizeCB->setEditText("14");
            f->Button1->click();
            return f->result();
        });
        h.form->Action("N14")->trigger();
        QVERIFY(prompt.verifyDone());
        QCOMPARE(h.form->Model.GridStepX(), 18);
        QCOMPARE(h.form->Model.Options.Units, 1);
        QCOMPARE(h.form->StatusUnits->text(), QString("MM"));
        QVERIFY(h.form->Model.Options.GrayButtons);
        // Highlighting off: the plain text editor at once.
        QVERIFY(qobject_cast<TfrEditorForm1 *>(h.form->MemoEditorWindow));
        // Cancel writes nothing of the fonts.
        prompt.expectModal([](QDialog *d) {
            auto *f = qobject_cast<TfrDesOptionsForm *>(d);
            f->TextFontSizeCB->setEditText("9");
            f->Button2->click();
            return f->result();
        });
        h.form->Action("N14")->trigger();
        QVERIFY(prompt.verifyDone());
        h.form.reset();
        TfrEditorFonts fonts;
        fonts.Load();
        QCOMPARE(fonts.TextFontSize, QString("14"));
        QVERIFY(!fonts.UseDefaultFont);
        TfrDesignerOptions stored;
        stored.Load();
        QCOMPARE(stored.GridSize, 18);
        QCOMPARE(stored.Units, 1);
        h.open();
        QCOMPARE(h.form->Model.GridStepY(), 18);
        QCOMPARE(h.form->StatusUnits->text(), QString("MM"));
    }

    // Ins opens the insert-fields window on what the component registry offers; a field
    // dragged from it carries its reference. Closed rolled up, it comes back rolled up.
    void insertFieldsWindow()
    {
        Harness h;
        h.open();
        QTest::keyClick(h.surface, Qt::Key_Insert);
        TfrInsFieldsForm *w = h.form->InsertFieldsWindow();
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->windowTitle(), QString("插入数据字段"));
        QCOMPARE(w->DatasetsLB->count(), 0);   // nothing registered: nothing offered
        h.form->ShowInsertFieldsWindow(false);
        QVERIFY(!h.form->InsertFieldsWindow());

        DataModule data;
        h.form->Action("Pan8")->trigger();
        w = h.form->InsertFieldsWindow();
        QVERIFY(w);
        QCOMPARE(w->DatasetsLB->count(), 2);
        w->DatasetsLB->setCurrentRow(1);
        w->DatasetsLBClick();
        QCOMPARE(w->DatasetsLB->currentItem()->text(), QString("DataModule.Orders"));
        QCOMPARE(w->FieldsLB->count(), 2);
        w->FieldsLB->setCurrentRow(0);
        QCOMPARE(w->ComputeFieldText(), QString("DataModule.Orders.\"Qty\""));
        QCOMPARE(frDesignerSession().LastInsertFieldsDataSet, QString("DataModule.Orders"));
        w->RollUpDown();
        QVERIFY(w->DatasetsLB->isHidden());
        w->close();
        QCoreApplication::processEvents();
        QVERIFY(!h.form->InsertFieldsWindow());
        QTest::keyClick(h.surface, Qt::Key_Insert);
        w = h.form->InsertFieldsWindow();
        QVERIFY(w);
        // Showing unrolls it; a window made from the saved height starts rolled up.
        QVERIFY(!w->DatasetsLB->isHidden());
        {
            TfrInsFieldsForm again(h.form.get(), &h.report);
            QVERIFY(again.DatasetsLB->isHidden());
            again.ShowRestored();
            QVERIFY(!again.DatasetsLB->isHidden());
            QCOMPARE(again.DatasetsLB->currentItem()->text(), QString("DataModule.Orders"));
        }
    }

    // A roll-up or unroll of either tool window stacks the two over the page's height when
    // they stand in one column: the higher one on top, the other keeping its height below or
    // above it; a rolled-up inspector keeps its title strip. Side by side nothing moves.
    void toolWindowsStack()
    {
        Harness h;
        h.open();
        TfrDesignerForm &f = *h.form;
        f.ShowInspector();
        f.ShowInsertFieldsWindow(true);
        TfrInspForm *insp = f.Inspector;
        TfrInsFieldsForm *fields = f.InsertFieldsWindow();
        QVERIFY(insp && fields);
        const int top = f.ScrollBox1->mapToGlobal(QPoint(0, 0)).y();
        const int height = f.ScrollBox1->height() - 2;

        // Side by side: nothing moves.
        insp->setGeometry(50, 300, 220, 300);
        fields->setGeometry(600, 200, 184, 233);
        fields->RollUpDown();
        QCOMPARE(insp->geometry(), QRect(50, 300, 220, 300));
        fields->RollUpDown();

        // The inspector higher: it takes the top, the fields window the bottom.
        fields->setGeometry(40, 400, 184, 233);   // the inspector's left edge within it
        insp->ToggleRoll();   // rolled up: the title strip only
        const int strip = insp->height();
        QCOMPARE(insp->geometry(), QRect(50, top, 220, strip));
        QCOMPARE(fields->geometry(), QRect(40, top + height - 233, 184, 233));
        insp->ToggleRoll();
        QCOMPARE(insp->geometry(), QRect(50, top, 220, height - 233));

        // The fields window higher: it keeps its rolled-up height on top.
        fields->setGeometry(40, 200, 184, 233);
        insp->setGeometry(50, 500, 220, 200);
        fields->RollUpDown();
        const int rolled = fields->height();
        QCOMPARE(fields->geometry(), QRect(40, top, 184, rolled));
        QCOMPARE(insp->geometry(), QRect(50, top + rolled, 220, height - rolled));

        // A hidden inspector leaves the fields window alone.
        f.SetInspectorVisible(false);
        fields->move(40, 300);
        fields->RollUpDown();
        QCOMPARE(fields->pos(), QPoint(40, 300));
    }

    // The expression and field pickers behind the editors' commands.
    void insertExpressionAndField()
    {
        Harness h;
        DataModule data;
        h.open();
        ScriptedPrompt prompt;
        prompt.expectModal([](QDialog *d) {
            auto *f = qobject_cast<TfrExprForm *>(d);
            f->ExprMemo->setPlainText("[a] + [b]");
            f->Button1->click();
            return f->result();
        });
        QCOMPARE(h.form->InsertExpression(), QString("[[a] + [b]]"));
        prompt.expectModal([](QDialog *d) {
            auto *f = qobject_cast<TfrExprForm *>(d);
            f->ExprMemo->setPlainText("Total");
            f->Button2->click();
            return f->result();
        });
        QCOMPARE(h.form->InsertExpression(), QString());
        // The editors' call: the builder opens on their text and hands back what it closed with.
        prompt.expectModal([](QDialog *d) {
            auto *f = qobject_cast<TfrExprForm *>(d);
            MCOMPARE(f->Expression(), QString("[Total]"));
            f->ExprMemo->moveCursor(QTextCursor::End);
            f->OperatorButtons[0]->click();
            f->Button1->click();
            return f->result();
        });
        QCOMPARE(h.form->EditExpression("[Total]"), QString("[Total]+ "));
        prompt.expectModal([](QDialog *d) {
            auto *f = qobject_cast<TfrFieldsForm *>(d);
            f->DatasetsLB->setCurrentRow(1);
            f->DatasetsLBClick();
            f->FieldsLB->setCurrentRow(0);
            f->Button1->click();
            return f->result();
        });
        QCOMPARE(h.form->InsertDBField(), QString("[DataModule.Orders.\"Qty\"]"));
        QVERIFY(EditorHooks.InsertExpression);
        QVERIFY(prompt.verifyDone());
    }

    // The editors' expression and field buttons open the builder and the field picker and
    // put what they closed with where the editor's caret is; a cancelled builder puts nothing.
    void editorButtonsInsert()
    {
        Harness h;
        DataModule data;
        TfrMemoView *m = h.memo("Memo1", {100, 100, 80, 20});
        h.open();
        h.form->SelectObject("Memo1");
        auto builder = [](const QString &expected, const QString &typed, bool ok) {
            return [=](QDialog *d) {
                auto *f = qobject_cast<TfrExprForm *>(d);
                if (!f)
                    return int(QDialog::Rejected);
                MCOMPARE(f->Expression(), expected);
                f->ExprMemo->setPlainText(typed);
                (ok ? f->Button1 : f->Button2)->click();
                return f->result();
            };
        };
        ScriptedPrompt prompt;

        // The memo editor: builder, field picker, a cancelled builder, OK.
        TfrMemoEditorBase *editor = h.form->MemoEditorWindow;
        QVERIFY(editor);
        prompt.expectModal([&](QDialog *) {
            editor->M1->setPlainText("合计：");
            editor->M1->moveCursor(QTextCursor::End);
            emit editor->InsExprBtn->clicked();
            emit editor->InsDBBtn->clicked();
            emit editor->InsExprBtn->clicked();
            editor->OkBtnClick();
            return editor->result();
        });
        prompt.expectModal(builder(QString(), "SUM([Qty])", true));
        prompt.expectModal([](QDialog *d) {
            auto *f = qobject_cast<TfrFieldsForm *>(d);
            if (!f)
                return int(QDialog::Rejected);
            f->DatasetsLB->setCurrentRow(1);
            f->DatasetsLBClick();
            f->FieldsLB->setCurrentRow(0);
            f->Button1->click();
            return f->result();
        });
        prompt.expectModal(builder(QString(), "1+2", false));
        h.form->ShowMemoEditor(nullptr);
        QVERIFY(prompt.verifyDone());
        QCOMPARE(m->Memo, QStringList{"合计：[SUM([Qty])][DataModule.Orders.\"Qty\"]"});

        // The tag editor inserts a bracketed expression into its line.
        prompt.expectModal([](QDialog *d) {
            auto *f = qobject_cast<TfrAttrEditorForm *>(d);
            if (!f)
                return int(QDialog::Rejected);
            f->Edit1->SetText("编号");
            f->Edit1->Edit()->end(false);
            f->ExprButtonClick();
            return int(QDialog::Accepted);
        });
        prompt.expectModal(builder(QString(), "PAGE#", true));
        h.form->ShowTagEditor(nullptr);
        QVERIFY(prompt.verifyDone());
        QCOMPARE(m->Tag, QString("编号[PAGE#]"));

        // The highlight editor hands its condition to the builder and takes back the edited one;
        // cancelled, the condition stays.
        prompt.expectModal([](QDialog *d) {
            auto *f = qobject_cast<TfrHilightForm *>(d);
            if (!f)
                return int(QDialog::Rejected);
            f->Edit1->SetText("Value > 0");
            emit f->Edit1->buttonClicked();
            emit f->Edit1->buttonClicked();
            return int(QDialog::Accepted);
        });
        prompt.expectModal(builder("Value > 0", "Value > 10", true));
        prompt.expectModal(builder("Value > 10", "", false));
        h.form->HlB1Click();
        QVERIFY(prompt.verifyDone());
        QCOMPARE(m->HighlightCondition, QString("Value > 10"));
    }

    // Fields inserted from the dialog of a main session land on the page with their band.
    void insertFieldsFromDialog()
    {
        Harness h;
        DataModule data;
        h.open(true);
        ScriptedPrompt prompt;
        prompt.expectModal([](QDialog *d) {
            auto *f = qobject_cast<TfrInsertFieldsForm *>(d);
            if (!f)
                return int(QDialog::Rejected);
            MCOMPARE(f->windowTitle(), QString("插入字段"));
            f->DatasetCB->setCurrentIndex(1);
            f->FieldsL->selectAll();
            f->VertRB->setChecked(true);
            f->Button1->click();
            return f->result();
        });
        h.form->findChild<QAction *>("MastTool1")->trigger();
        QVERIFY(prompt.verifyDone());
        QStringList texts;
        TfrBandView *band = nullptr;
        for (TfrView *v : h.page().Objects) {
            if (auto *b = dynamic_cast<TfrBandView *>(v))
                band = b;
            else
                texts << v->Memo.join('|');
        }
        QCOMPARE(texts, (QStringList{"Qty", "[DataModule.Orders.\"Qty\"]", "Price", "[DataModule.Orders.\"Price\"]"}));
        QVERIFY(band);
        QCOMPARE(band->GetBandType(), int(btMasterData));
        QCOMPARE(band->FormatText, QString("DataModule.frDBDataSet1"));
        QCOMPARE(h.form->Model.UndoCount(), 1);
        h.form->Undo();
        QCOMPARE(h.page().Objects.size(), 0);
    }

    // New, new from a template and open ask about unsaved changes, and leave no step of the
    // old report behind: a redo after open changes nothing.
    void newAndOpen()
    {
        // The files come first: the engine's globals follow the report last written.
        QTemporaryDir files;
        const QString other = files.filePath("other.frf");
        {
            TfrReport r;
            TemplateBuilder b(r);
            b.page();
            b.memo(0, "Memo1", {300, 300, 80, 20}, {"other"});
            QVERIFY(r.SaveToFile(other));
            TfrReport t;
            TemplateBuilder tb(t);
            tb.page();
            tb.memo(0, "Title", {50, 50, 100, 20}, {"模版"});
            t.SaveTemplate(files.filePath("发货单.frt"), {"发货单"}, QImage());
        }
        Harness h;
        TfrMemoView *m = h.memo("Memo1", {100, 100, 80, 20});
        h.open(true);
        QCOMPARE(h.form->windowTitle(), QString("设计器 - Untitled"));
        moveBy(h.surface, m, 20);
        h.form->Undo();
        QCOMPARE(h.form->Model.RedoCount(), 1);
        ScriptedPrompt prompt;
        prompt.expectMessage("保存变动 到 Untitled?", QMessageBox::Cancel, "确认");
        h.form->Action("N19")->trigger();
        QVERIFY(prompt.verifyDone());
        QCOMPARE(h.report.Pages()[0]->Objects[0]->Left, 100);
        prompt.expectMessage("保存变动 到 Untitled?", QMessageBox::No, "确认");
        prompt.expectOpenFile(other);
        h.form->Action("N19")->trigger();
        QVERIFY(prompt.verifyDone());
        QCOMPARE(h.form->windowTitle(), QString("设计器 - other.frf"));
        QVERIFY(!h.form->GetModified());
        QCOMPARE(h.form->Model.UndoCount() + h.form->Model.RedoCount(), 0);
        QApplication::setActiveWindow(h.form.get());
        QTest::keyClick(h.form.get(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(objectLines(*h.report.Pages()[0]), QStringList{"Memo1 300,300,80,20 other"});

        // New from a template asks as New does; a template folder's file makes the report.
        frDesignerSession().TemplateDir = files.path();
        moveBy(h.surface, h.report.Pages()[0]->Objects[0], 20);
        prompt.expectMessage("保存变动 到 other.frf?", QMessageBox::Yes, "确认");
        prompt.expectModal([](QDialog *d) {
            auto *f = qobject_cast<TfrTemplForm *>(d);
            if (!f)
                return int(QDialog::Rejected);
            MCOMPARE(f->LB1->count(), 1);
            MVERIFY(!f->Button1->isEnabled());
            f->LB1->item(0)->setSelected(true);
            MVERIFY(f->Button1->isEnabled());
            MCOMPARE(f->Memo1->toPlainText(), QString("发货单"));
            f->Button1->click();
            return f->result();
        });
        h.form->Action("N23")->trigger();
        QVERIFY(prompt.verifyDone());
        QCOMPARE(objectLines(*h.report.Pages()[0]), QStringList{"Title 50,50,100,20 模版"});
        QVERIFY(fileBytes(other).size() > 0);
        QCOMPARE(h.form->windowTitle(), QString("设计器 - Untitled"));

        // New: an empty page, named, nothing asked when nothing changed.
        emit h.form->Button("FileBtn1")->clicked();
        QCOMPARE(h.report.Pages().Count(), 1);
        QCOMPARE(h.report.Pages()[0]->Objects.size(), 0);
        QCOMPARE(h.report.Pages()[0]->Name, QString("Page1"));
        QCOMPARE(h.form->Model.Page(), h.report.Pages()[0]);
        QVERIFY(prompt.verifyDone());
        h.form.reset();
        // Yes before the template saved the moved text.
        TfrReport saved;
        QVERIFY(saved.LoadFromFile(other));
        QCOMPARE(saved.Pages()[0]->Objects[0]->Left, 320);
    }

    // A file the designer cannot read is told in the operator's words, the file named; the
    // reader's own reason goes to the log. What the designer shows stays.
    // A new report is opened and saved in the folder of the last report, else in the home
    // folder, never in the working folder; a report read from a file, beside it.
    void reportDialogsFolder()
    {
        Harness h;
        h.memo("Memo1", {100, 100, 80, 20});
        h.open(true);
        const QString home = QDir::homePath();
        const QString folder = h.dir.filePath("报表");
        QVERIFY(QDir().mkpath(folder));
        ScriptedPrompt prompt;
        auto open = [&](const QString &answer) {
            prompt.expectOpenFile(answer);
            emit h.form->Button("FileBtn2")->clicked();
            return prompt.lastFileFolder();
        };
        auto saveAs = [&](const QString &answer) {
            prompt.expectSaveFileAndFilter(answer, sfReport);
            h.form->Action("N17")->trigger();
            return prompt.lastFileFolder();
        };
        QVERIFY(QFileInfo(h.report.FileName).isRelative());
        QCOMPARE(open(QString()), home);
        QCOMPARE(QFileInfo(saveAs(QString())).absolutePath(), home);
        saveAs(folder + "/r.frf");
        QVERIFY(QFileInfo::exists(folder + "/r.frf"));
        QCOMPARE(saveAs(QString()), folder + "/r.frf");
        // Read from a file: beside it.
        open(folder + "/r.frf");
        QCOMPARE(h.report.FileName, folder + "/r.frf");
        QCOMPARE(open(QString()), folder);
        // A new report: where the last one was.
        h.report.FileName = GetLocalizedString(frRes::Untitled);
        QCOMPARE(open(QString()), folder);
        QVERIFY(prompt.verifyDone());
    }

    // The picture editor and the new template's picture open where their last picture came
    // from, each dialog its own folder, else in the home folder; never in the working folder.
    void pictureDialogFolders_data()
    {
        QTest::addColumn<QString>("purpose");
        QTest::newRow("picture editor") << "Picture";
        QTest::newRow("template picture") << "TemplatePicture";
    }
    void pictureDialogFolders()
    {
        QFETCH(QString, purpose);
        QTemporaryDir files;
        orv::setUserSettingsPath(files.filePath("user.ini"));
        const QString home = QDir::homePath();
        const QString folder = files.filePath("图片");
        QVERIFY(QDir().mkpath(folder));
        const QString bitmap = folder + "/icon.bmp";
        QImage icon(4, 4, QImage::Format_RGB32);
        icon.fill(Qt::red);
        QVERIFY(icon.save(bitmap, "BMP"));
        TfrGEditorForm editor;
        TfrTemplNewForm templ;
        ScriptedPrompt prompt;
        auto open = [&](const QString &which, const QString &answer) {
            prompt.expectOpenFile(answer);
            if (which == "Picture")
                editor.Button3Click();
            else
                templ.Button1->click();
            return prompt.lastFileFolder();
        };
        const QString other = purpose == "Picture" ? "TemplatePicture" : "Picture";
        QCOMPARE(open(purpose, QString()), home);
        QCOMPARE(open(purpose, bitmap), home);
        QCOMPARE(open(purpose, QString()), folder);
        QCOMPARE(open(other, QString()), home);
        // A folder that is gone: home again.
        QVERIFY(QDir(folder).removeRecursively());
        QCOMPARE(open(purpose, QString()), home);
        QVERIFY(prompt.verifyDone());
        QVERIFY(purpose == "Picture" ? !editor.Image1.IsEmpty() : !templ.Info().Picture.isNull());
        orv::setUserSettingsPath(QString());
    }

    void unreadableFiles_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTemporaryDir scratch;
        const QString frt = scratch.filePath("t.frt");
        {
            TfrReport t;
            TemplateBuilder tb(t);
            tb.page();
            tb.memo(0, "Title", {50, 50, 100, 20}, {"模版"});
            t.SaveTemplate(frt, {"发货单"}, QImage());
        }
        const QByteArray whole = fileBytes(frt);
        QVERIFY(!whole.isEmpty());
        QByteArray dictionary = dictionaryBytes(TfrDataDictionary());
        dictionary.prepend(char(25));
        QByteArray newer = dictionary;
        newer[0] = char(30);
        QImage green(32, 32, QImage::Format_RGB32);
        green.fill(Qt::green);
        QBuffer jpeg;
        jpeg.open(QIODevice::WriteOnly);
        QVERIFY(green.save(&jpeg, "JPG"));
        const QByteArray jpg = jpeg.data();
        QImage drawing(6000, 4000, QImage::Format_RGB32);
        drawing.fill(Qt::white);
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        QVERIFY(drawing.save(&png, "PNG"));

        QTest::newRow("template cut short") << "template" << "发货单.frt" << whole.left(whole.size() - 10)
                                            << "文件已损坏，或不是报表模版";
        QTest::newRow("text named a template") << "template" << "说明.frt" << QByteArray("not a template")
                                               << "文件已损坏，或不是报表模版";
        QTest::newRow("dictionary cut short") << "dictionary" << "d.frd" << dictionary.left(4)
                                              << "文件已损坏，或不是报表字典";
        QTest::newRow("dictionary of a newer version") << "dictionary" << "d.frd" << newer
                                                       << "不支持的报表字典版本 30";
        QTest::newRow("text named a picture") << "picture" << "bad.jpg" << QByteArray("this is text")
                                              << "文件不是 JPEG 图片";
        QTest::newRow("picture cut short") << "picture" << "half.jpg" << jpg.left(jpg.size() / 2)
                                           << "图片数据不完整";
        QTest::newRow("text named a bitmap") << "picture" << "bad.bmp" << QByteArray("this is text")
                                             << "文件不是 BMP 图片";
        QTest::newRow("bitmap of a broken header") << "picture" << "broken.bmp" << QByteArray("BM and no more")
                                                   << "图片数据已损坏";
        QTest::newRow("small drawing too big as a bitmap")
            << "picture" << "图纸.png" << png.data()
            << "转为位图后图片为 72000054 字节，超过了报表文件所能保存的 67108864 字节";
    }
    void unreadableFiles()
    {
        QFETCH(QString, command);
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QTemporaryDir files;
        const QString path = files.filePath(name);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        Harness h;
        h.memo("Memo1", {100, 100, 80, 20});
        h.open(true);
        ScriptedPrompt prompt;
        if (command == "picture") {
            TfrGEditorForm editor;
            prompt.expectOpenFile(path);
            prompt.expectMessage("不能装入图片 " + name + "：" + reason, QMessageBox::Ok, "错误");
            editor.Button3Click();
            QVERIFY(prompt.verifyDone());
            QVERIFY(editor.Image1.IsEmpty());
            return;
        }
        if (command == "template") {
            frDesignerSession().TemplateDir = files.path();
            prompt.expectModal([](QDialog *d) {
                auto *f = qobject_cast<TfrTemplForm *>(d);
                if (!f || f->LB1->count() != 1)
                    return int(QDialog::Rejected);
                f->LB1->item(0)->setSelected(true);
                f->Button1->click();
                return f->result();
            });
            prompt.expectMessage("不能读取报表模版 " + QDir::toNativeSeparators(path) + "\n" + reason, QMessageBox::Ok,
                                 "错误");
            h.form->Action("N23")->trigger();
        } else {
            prompt.expectOpenFile(path);
            prompt.expectMessage("不能读取报表字典 " + QDir::toNativeSeparators(path) + "\n" + reason, QMessageBox::Ok,
                                 "错误");
            emit h.form->Button("FileBtn2")->clicked();
        }
        QVERIFY(prompt.verifyDone());
        QCOMPARE(objectLines(h.page()), QStringList{"Memo1 100,100,80,20 Memo1"});
    }

    // What is no regular file is refused at once, in the words given for a file that cannot be
    // read: a FIFO would hold the designer until something wrote to it, a link to /dev/zero
    // would be read without end. The page stays as it was.
    void notAFileRefused_data()
    {
        addNotAFileTable({"report", "dictionary", "picture", "template picture"});
    }
    void notAFileRefused()
    {
        QFETCH(QString, place);
        QFETCH(QString, kind);
        QTemporaryDir files;
        const QString name = place == "dictionary" ? "x.frd" : place == "report" ? "x.frf" : "x.bmp";
        const QString path = files.filePath(name);
        QVERIFY(makeNotAFile(kind, path));
        const QString reason = kind == "folder" ? "这是一个文件夹，不是文件" : "文件不能读取";
        Harness h;
        h.memo("Memo1", {100, 100, 80, 20});
        h.open(true);
        ScriptedPrompt prompt;
        prompt.expectOpenFile(path);
        if (place == "picture") {
            TfrGEditorForm editor;
            prompt.expectMessage("不能装入图片 " + name + "：文件不能读取或不是图片", QMessageBox::Ok, "错误");
            editor.Button3Click();
            QVERIFY(editor.Image1.IsEmpty());
        } else if (place == "template picture") {
            TfrTemplNewForm templ;
            prompt.expectMessage("不能读取图片文件 " + path, QMessageBox::Ok, templ.windowTitle());
            templ.Button1->click();
            QVERIFY(templ.Info().Picture.isNull());
        } else {
            prompt.expectMessage((place == "report" ? "不能读取报表文件 " : "不能读取报表字典 ")
                                     + QDir::toNativeSeparators(path) + "\n" + reason,
                                 QMessageBox::Ok, "错误");
            emit h.form->Button("FileBtn2")->clicked();
        }
        QVERIFY(prompt.verifyDone());
        QCOMPARE(objectLines(h.page()), QStringList{"Memo1 100,100,80,20 Memo1"});
    }

    // A pasted picture is refused as a loaded one is when its bitmap is beyond what a record
    // holds; the picture shown stays.
    void pastedPictureBeyondARecord()
    {
        TfrGEditorForm editor;
        QImage small(4, 4, QImage::Format_RGB32);
        small.fill(Qt::red);
        QGuiApplication::clipboard()->setImage(small);
        editor.PasteImage();
        QCOMPARE(editor.Image1.Image().size(), QSize(4, 4));
        const QByteArray kept = editor.Image1.Data;

        QImage drawing(6000, 4000, QImage::Format_RGB32);
        drawing.fill(Qt::white);
        QGuiApplication::clipboard()->setImage(drawing);
        ScriptedPrompt prompt;
        prompt.expectMessage("不能粘贴图片：转为位图后图片为 72000054 字节，超过了报表文件所能保存的 67108864 字节",
                             QMessageBox::Ok, "错误");
        editor.PasteImage();
        QVERIFY(prompt.verifyDone());
        QCOMPARE(editor.Image1.Data, kept);
        QGuiApplication::clipboard()->clear();
    }

    // The preview of a main session rebuilds the report: afterwards no step and no object
    // of the old one is reachable.
    void previewLeavesNothingBehind()
    {
        Harness h;
        h.b.band(0, btMasterData, "主项数据1", 0, 40)->FormatText = "1";
        h.memo("Memo1", {100, 100, 80, 20});
        h.report.ShowProgress = false;
        h.open(true);
        h.form->PressObjectTool(0, false);
        hover(h.surface, {300, 300});
        ScriptedPrompt prompt;
        prompt.expectModal([](QDialog *) { return int(QDialog::Rejected); });   // the new text's editor
        press(h.surface, {300, 300});
        release(h.surface, {300, 300});
        QVERIFY(prompt.verifyDone());
        QCOMPARE(h.page().Objects.size(), 3);
        QVERIFY(h.form->Model.UndoCount() >= 1);
        // While the preview runs the inspector shows no rows and edits nothing.
        h.form->ShowInspector();
        TfrInspForm *insp = h.form->Inspector;
        h.form->SelectObject("Memo1");
        QVERIFY(insp->Edit1->isVisibleTo(insp));
        bool hiddenDuring = false;
        prompt.expectModal([&](QDialog *d) {
            hiddenDuring = d && insp->PropertiesHidden && !insp->Edit1->isVisibleTo(insp) && insp->CB1->currentIndex() < 0;
            return int(QDialog::Rejected);
        });
        h.form->Action("N39")->trigger();
        QVERIFY(prompt.verifyDone());
        QVERIFY(hiddenDuring);
        QVERIFY(!insp->PropertiesHidden);
        QVERIFY(insp->Edit1->isVisibleTo(insp));
        QCOMPARE(h.form->Model.UndoCount(), 0);
        QVERIFY(!h.form->Model.ReferenceObject);
        h.form->Undo();
        QCOMPARE(h.page().Objects.size(), 3);
        QCOMPARE(h.form->Model.Page(), h.report.Pages()[0]);
        QVERIFY(h.report.ModalPreview);
    }

    // The dictionary editor's OK marks the report changed; the report options keep a
    // password only when typed twice alike.
    void dictionaryAndReportOptions()
    {
        Harness h;
        h.open(true);
        ScriptedPrompt prompt;
        prompt.expectModal([](QDialog *d) {
            d->findChild<QPushButton *>("Button1")->click();
            return d->result();
        });
        h.form->Action("N42")->trigger();
        QVERIFY(prompt.verifyDone());
        QVERIFY(h.form->GetModified());

        auto options = [&](bool protect, const QString &author) {
            prompt.expectModal([=](QDialog *d) {
                MCOMPARE(d->windowTitle(), QString("报表设置"));
                d->findChild<QCheckBox *>("CB3")->setChecked(protect);
                d->findChild<QCheckBox *>("CB2")->setChecked(true);
                d->findChild<QLineEdit *>("E2")->setText(author);
                d->findChild<QPushButton *>("Button1")->click();
                return d->result();
            });
        };
        auto password = [&](const QString &text, bool ok = true) {
            prompt.expectModal([=](QDialog *d) {
                auto *p = qobject_cast<TfrPasswForm *>(d);
                p->E1->setText(text);
                (ok ? p->Button1 : p->Button2)->click();
                return p->result();
            });
        };
        options(true, "张三");
        password("abc");
        password("abd");
        h.form->Action("N8")->trigger();
        QVERIFY(prompt.verifyDone());
        QCOMPARE(h.report.Attributes.Protected, quint8(0));
        QCOMPARE(h.report.Attributes.Author, QString("张三"));
        QCOMPARE(h.report.TwoPass, qint16(1));
        options(true, "张三");
        password("abc", false);
        h.form->Action("N8")->trigger();
        QCOMPARE(h.report.Attributes.Protected, quint8(0));
        options(true, "张三");
        password("abc");
        password("abc");
        h.form->Action("N8")->trigger();
        QVERIFY(prompt.verifyDone());
        QCOMPARE(h.report.Attributes.Protected, quint8(1));
        QCOMPARE(h.report.Attributes.Password, QString("abc"));
        options(false, "张三");
        h.form->Action("N8")->trigger();
        QVERIFY(prompt.verifyDone());
        QCOMPARE(h.report.Attributes.Protected, quint8(0));
        QVERIFY(h.report.Attributes.Password.isEmpty());
    }
};

QTEST_MAIN(TstDesignerFiles)
#include "tst_designerfiles.moc"
