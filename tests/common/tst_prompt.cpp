// The desktop prompt's message box shows its caption whole, however short its text.
#include "common/prompt.h"

#include <QApplication>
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
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        QVERIFY2(box->width() >= captionWidth(box.get()),
                 qPrintable(QString("%1 wide, the caption needs %2").arg(box->width()).arg(captionWidth(box.get()))));
        QCOMPARE(box->windowTitle(), caption);
        QCOMPARE(box->text(), text);
    }
};

QTEST_MAIN(TestPrompt)
#include "tst_prompt.moc"
