/*
 * The dialog base shared by the server settings windows. It builds the notice text, the server,
 * user and password edits and three buttons, with the find button hidden, and fixes its size;
 * subclasses connect the buttons. Its helpers follow a fixed order in the subclasses:
 * refuseUnstorable before any test, writeConfig to store the fields in config.ini with a message
 * on failure, and tellFailure to log a failed connection and tell the operator.
 */
#include "app/serversettingsform.h"
#include "common/configini.h"
#include "common/paths.h"
#include "common/prompt.h"
#include "data/serverconfig.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv {

Q_LOGGING_CATEGORY(lcSettings, "orv.settings")

ServerSettingsForm::ServerSettingsForm(const QStringList &noticeLines, QWidget *parent)
    // The system menu and its close box only: no maximise or minimise box.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setWindowTitle("数据库服务器配置");
    auto *notice = new QLabel(noticeLines.join('\n'), this);
    notice->setObjectName("Label_notice");
    notice->setStyleSheet("color: #335;");

    serverEdit = new QLineEdit(this);
    serverEdit->setObjectName("Edit1");
    serverEdit->setToolTip("“(local)”表示本机内置的数据库；\n其他填写 PostgreSQL 服务器的主机名或 IP 地址，可加“:端口”，如 192.168.1.10:5432");
    userEdit = new QLineEdit(this);
    userEdit->setObjectName("Edit2");
    passwordEdit = new QLineEdit(this);
    passwordEdit->setObjectName("Edit3");
    passwordEdit->setEchoMode(QLineEdit::Password);

    auto *serverRow = new QHBoxLayout;
    serverRow->addWidget(serverEdit);
    serverRow->addWidget(new QLabel("*计算机名称或者IP地址", this));
    auto *form = new QFormLayout;
    form->addRow("服务器：", serverRow);
    form->addRow("用户名：", userEdit);
    form->addRow("密码：", passwordEdit);

    findServerButton = new QPushButton("自动检测", this);
    findServerButton->setObjectName("BitBtn1");
    // Built hidden; the subclasses connect it, but nothing here shows it.
    findServerButton->hide();
    okButton = new QPushButton("确定", this);
    okButton->setObjectName("BitBtn2");
    closeButton = new QPushButton("关闭", this);
    closeButton->setObjectName("BitBtn3");
    // No button is auto-default, so Enter in an edit presses none of them; frmServer1 turns it
    // back on for OK alone.
    for (auto *b : {findServerButton, okButton, closeButton})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(findServerButton);
    buttons->addWidget(okButton);
    buttons->addWidget(closeButton);

    auto *right = new QVBoxLayout;
    right->addLayout(form);
    right->addStretch();
    right->addLayout(buttons);
    auto *top = new QHBoxLayout(this);
    top->addWidget(notice);
    top->addLayout(right, 1);
    setMinimumWidth(520);
    // Both windows are of fixed size, at what their layout needs.
    setFixedSize(sizeHint());
}

bool ServerSettingsForm::refuseUnstorable()
{
    QLineEdit *edit = nullptr;
    QString text;
    // One field at most is named, and only that one is reported and focused.
    switch (unstorableConfigField(serverEdit->text(), userEdit->text(), passwordEdit->text())) {
    case ConfigField::None:
        return false;
    case ConfigField::Server:
        edit = serverEdit;
        text = "服务器名称中有无法保存的字符，请改用其他字符";
        break;
    case ConfigField::User:
        edit = userEdit;
        text = "用户名中有无法保存的字符，请改用其他字符";
        break;
    case ConfigField::Password:
        edit = passwordEdit;
        text = "密码中有无法保存的字符，请改用其他字符";
        break;
    }
    notice(this, text);
    edit->setFocus();
    // True after telling, so the caller stops before any test or write.
    return true;
}

bool ServerSettingsForm::writeConfig()
{
    const QString path = Paths::configFile();
    bool written = false;
    QString why;
    try {
        // writeConfigIni may return false with a reason in why, or throw; both cases end in the
        // same warning and message.
        written = writeConfigIni(path, serverEdit->text(), userEdit->text(), passwordEdit->text(), &why);
    } catch (const std::exception &e) {
        why = QString::fromUtf8(e.what());
    }
    if (!written) {
        // The path and reason go to the log, while the operator sees the text from
        // configIniUnwritable.
        qCWarning(lcSettings).noquote() << "config.ini not written:" << path << why;
        notice(this, configIniUnwritable(path));
    }
    return written;
}

void ServerSettingsForm::tellFailure(const std::exception &e, const QString &connectionFailed)
{
    logConnectionFailure("Settings failed:", e);
    // A DatabaseUnusable carries its own message for the operator; any other failure shows the
    // caller's text, such as kConnectionFailed in frmServer1.
    const auto *unusable = dynamic_cast<const DatabaseUnusable *>(&e);
    notice(this, unusable ? unusable->message() : connectionFailed);
}

void logConnectionFailure(const char *what, const std::exception &e)
{
    // A DbError adds its detail to the log line; other exceptions log only what().
    const auto *failure = dynamic_cast<const DbError *>(&e);
    qCWarning(lcSettings).noquote() << what << QString::fromUtf8(e.what()) << (failure ? failure->detail() : QString());
}

} // namespace orv
