// The SMS window over a gateway: its four buttons and every line they write.
#include "scriptedprompt.h"

#include "app/appglobals.h"
#include "partners/frmduanxincon.h"
#include "partners/smsgateway.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace orv;
using namespace orv::test;

namespace {
// A gateway that answers as told and records its calls.
class FakeGateway : public SmsGateway {
public:
    // On success, connectResult is the handle the window shows and keeps. Each call is recorded as
    // a line of text so the tests can compare them exactly.
    int connectResult = 7, testResult = 1, sendResult = 1;
    QStringList calls;
    int connect(const QString &server, int port, const QString &account, const QString &password) override
    {
        calls << QString("connect %1 %2 %3 %4").arg(server).arg(port).arg(account, password);
        return connectResult;
    }
    int testConnection(int handle) override
    {
        calls << QString("test %1").arg(handle);
        return testResult;
    }
    int send(int handle, const QString &mobile, const QString &text) override
    {
        calls << QString("send %1 %2 %3").arg(handle).arg(mobile, text);
        return sendResult;
    }
    void disconnect(int handle) override { calls << QString("disconnect %1").arg(handle); }
};

QPushButton *button(QWidget *w, const char *name) { return w->findChild<QPushButton *>(name); }
// The information box's lines (MInfo), newest first.
QStringList infoLines(const QWidget &w)
{
    // Splitting an empty text would give one empty line, so empty text returns an empty list
    // instead.
    const QString text = w.findChild<QPlainTextEdit *>("MInfo")->toPlainText();
    return text.isEmpty() ? QStringList() : text.split('\n');
}
} // namespace

class TestSms : public QObject {
    Q_OBJECT
private slots:
    // The defaults include gSmsHandle, so a handle left by one test cannot reach the next.
    void init() { G = AppGlobals{}; }
    // The gateway is uninstalled because each FakeGateway lives on its test's stack.
    void cleanup() { setSmsGateway(nullptr); }

    void withoutAnInstalledGateway()
    {
        TfrmDuanXinCon w("13800001111");
        w.show();
        QCOMPARE(w.windowTitle(), QString("短信发送"));
        QCOMPARE(w.findChild<QLineEdit *>("Edphone")->text(), QString("13800001111"));
        QVERIFY(!w.findChild<QGroupBox *>()->isVisible()); // 帐户登陆 is never shown
        QCOMPARE(infoLines(w), QStringList{NoSmsGateway().notice()});
        w.BtSendClick();
        QCOMPARE(infoLines(w).first(), QString("没有连接到任何服务器!!!"));
        w.BtConnClick();
        // Without a gateway, connect fails with -1, and that -1 is kept as the handle. The connect
        // button stays enabled.
        QCOMPARE(infoLines(w).first(), QString("连接失败!错误代码为:-1"));
        QCOMPARE(G.gSmsHandle, -1);
        QVERIFY(button(&w, "BtConn")->isEnabled());
        w.BtTestClick();
        QCOMPARE(infoLines(w).first(), QString("没有连接到任何服务器!!!"));
    }

    void buttonsAndTheirLines()
    {
        FakeGateway gw;
        setSmsGateway(&gw);
        // The blanks around the number are trimmed in the send call below.
        TfrmDuanXinCon w("  13800001111 ");
        w.show();
        QVERIFY(infoLines(w).isEmpty());
        QVERIFY(button(&w, "BtConn")->isEnabled());
        QVERIFY(!button(&w, "BtDisConn")->isEnabled());

        // Sending before any connection calls nothing.
        w.BtSendClick();
        QCOMPARE(infoLines(w), QStringList{"没有连接到任何服务器!!!"});
        QVERIFY(gw.calls.isEmpty());

        // A connect result of 0 is a failure.
        gw.connectResult = 0;
        w.BtConnClick();
        QCOMPARE(infoLines(w).first(), QString("连接失败!错误代码为:0"));
        QVERIFY(button(&w, "BtConn")->isEnabled());

        gw.connectResult = 7;
        w.BtConnClick();
        QCOMPARE(infoLines(w).first(), QString("连接成功!连接句柄:7"));
        QCOMPARE(G.gSmsHandle, 7);
        QVERIFY(!button(&w, "BtConn")->isEnabled());
        QVERIFY(button(&w, "BtDisConn")->isEnabled());
        // The gateway receives the window's default server, port and account fields.
        QCOMPARE(gw.calls.last(), QString("connect sms.gateway.local 8018 orvane 260731"));
        // A second connect only repeats the line.
        w.BtConnClick();
        QCOMPARE(infoLines(w).first(), QString("连接成功!连接句柄:7"));
        // Two calls were made, the failed connect and the successful one. The repeat click called
        // nothing.
        QCOMPARE(gw.calls.size(), 2);

        w.BtSendClick();
        QCOMPARE(gw.calls.last(), QString("send 7 13800001111 这是一条测试短信。"));
        QCOMPARE(infoLines(w).first(), QString("发送信息成功"));
        // A negative send result is reported together with its value.
        gw.sendResult = -3;
        w.BtSendClick();
        QCOMPARE(infoLines(w).first(), QString("发送信息失败!返回:-3"));

        w.BtTestClick();
        QCOMPARE(infoLines(w).first(), QString("测试连接成功!"));
        // A failed test disconnects.
        gw.testResult = 5;
        w.BtTestClick();
        // The disconnect line is written after the failure line, so it comes first in the list.
        // The handle is then reset to 0 and the buttons swap back.
        QCOMPARE(infoLines(w).mid(0, 2), (QStringList{"断开连接!7", "测试连接失败!返回:5"}));
        QCOMPARE(gw.calls.last(), QString("disconnect 7"));
        QCOMPARE(G.gSmsHandle, 0);
        QVERIFY(button(&w, "BtConn")->isEnabled());
        QVERIFY(!button(&w, "BtDisConn")->isEnabled());
        const int calls = int(gw.calls.size());
        w.BtDisConnClick(); // not connected: nothing
        QCOMPARE(gw.calls.size(), calls);
        // The nine lines are: the unconnected send, the failed connect, the connect, the repeat,
        // the sent message, the failed send, the test, the failed test and the disconnect.
        // BtDisConn added none.
        QCOMPARE(infoLines(w).size(), 9);
    }

    // The handle lives in G.gSmsHandle, not in the window. A new window can therefore send without
    // connecting, and the calls are one connect and one send.
    void handleOutlivesTheWindow()
    {
        FakeGateway gw;
        setSmsGateway(&gw);
        {
            TfrmDuanXinCon w;
            w.show();
            w.BtConnClick();
        }
        TfrmDuanXinCon again;
        again.show();
        again.BtSendClick();
        QCOMPARE(infoLines(again), QStringList{"发送信息成功"});
        QCOMPARE(gw.calls.size(), 2);
    }

    void portMustBeANumber()
    {
        FakeGateway gw;
        setSmsGateway(&gw);
        ScriptedPrompt p;
        TfrmDuanXinCon w;
        w.show();
        w.findChild<QLineEdit *>("EdPort")->setText("80a");
        // A port that is not a number is refused before the gateway is called.
        p.expectMessage("端口号必须是整数：80a");
        w.BtConnClick();
        QVERIFY(gw.calls.isEmpty());
        // Blank port text falls back to 8018.
        w.findChild<QLineEdit *>("EdPort")->setText("  ");
        w.BtConnClick();
        QCOMPARE(gw.calls.first(), QString("connect sms.gateway.local 8018 orvane 260731"));
        QVERIFY(p.verifyDone());
    }

    void openerFreesALeftoverWindow()
    {
        ScriptedPrompt p;
        QString phone;
        // The handler records the phone in the dialog and rejects it.
        auto drive = [&phone](QDialog *d) {
            phone = d->findChild<QLineEdit *>("Edphone")->text();
            return int(QDialog::Rejected);
        };
        p.expectModal(drive).expectModal(drive);
        openDuanXinCon("139");
        QPointer<TfrmDuanXinCon> first = frmDuanXinCon;
        openDuanXinCon("137");
        // Opening a second window deletes the one left by the first opening.
        QVERIFY(first.isNull());
        QCOMPARE(phone, QString("137"));
        QVERIFY(p.verifyDone());
        // The last window stays alive after the opener returns, so the test deletes it itself.
        delete frmDuanXinCon.data();
    }
};

QTEST_MAIN(TestSms)
#include "tst_sms.moc"
