// The desktop prompt's message box shows its caption whole, however short its text, and a file's
// path whole, however long.
#include "common/prompt.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

using namespace orv;

class TestPrompt : public QObject {
    Q_OBJECT
private slots:
    void messageBoxHoldsItsCaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("buttons");
        // `buttons` carries the flag value as an int and is turned back into StandardButtons for
        // the call.
        QTest::newRow("the application title") << "Orvane仓库管理软件-标准版" << "处理完毕" << int(QMessageBox::Ok);
        QTest::newRow("a question") << "系统提示" << "删除?" << int(QMessageBox::Yes | QMessageBox::No);
        QTest::newRow("a long caption") << QString("Orvane仓库管理软件-标准版-[出入库明细帐]-[货品信息]") << "x"
                                        << int(QMessageBox::Ok);
    }
    void messageBoxHoldsItsCaption()
    {
        QFETCH(QString, caption);
        QFETCH(QString, text);
        QFETCH(int, buttons);
        const auto box = messageBox(nullptr, caption, text, QMessageBox::Information,
                                    QMessageBox::StandardButtons(buttons));
        box->show();
        // Widths are read only once the window is exposed, after the box has taken its shown size.
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        // captionWidth is the program's measure of the width the title needs, and a failure prints
        // both numbers.
        QVERIFY2(box->width() >= captionWidth(box.get()),
                 qPrintable(QString("%1 wide, the caption needs %2").arg(box->width()).arg(captionWidth(box.get()))));
        QCOMPARE(box->windowTitle(), caption);
        QCOMPARE(box->text(), text);
    }

    // A file's path on a line of its own is shown on one line, however long the message.
    void pathLineKeptWhole()
    {
        const QString path = "/home/操作员/文档/Orvane/货品库存明细（二〇二六年三月盘点后）_20260307_101530_2.xlsx";
        const QString text = "导出的文件已保存在：\n" + path + "\n桌面上没有能打开它的程序，请用电子表格程序打开该文件。";
        const auto box = messageBox(nullptr, "提示", text, QMessageBox::Information, QMessageBox::Ok);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        // "qt_msgbox_label" is the object name QMessageBox gives its text label.
        const auto *label = box->findChild<QLabel *>("qt_msgbox_label");
        QVERIFY(label);
        // The path's width in the label's own font is the least the label's contents may have for
        // the path line to stay whole.
        const int need = label->fontMetrics().horizontalAdvance(path);
        QVERIFY2(label->contentsRect().width() >= need,
                 qPrintable(QString("%1 px for a path of %2 px").arg(label->contentsRect().width()).arg(need)));
        // Holding the path whole must still not make the box wider than the screen's available
        // area.
        QVERIFY(box->width() <= box->screen()->availableGeometry().width());
    }
};

QTEST_MAIN(TestPrompt)
#include "tst_prompt.moc"
