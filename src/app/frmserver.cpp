#include "app/frmserver.h"
#include "data/datamodule.h"
#include "app/lifecycle.h"
#include "app/frmfindserver.h"
#include "data/serverconfig.h"
#include "app/windowing.h"
#include "common/paths.h"
#include "common/prompt.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace orv {

TfrmServer::TfrmServer(QWidget *parent)
    : ServerSettingsForm({"服务器填写(local)，即使用", "本机内置的数据库，用户名", "和密码不用填写；或者填写",
                          "PostgreSQL服务器的主机名", "或IP地址，可加“:端口”，", "用户名和密码是该服务器上",
                          "PostgreSQL角色及其密码"},
                         parent)
{
    setObjectName("frmServer");
    connect(okButton, &QPushButton::clicked, this, &TfrmServer::BitBtn2Click);
    connect(closeButton, &QPushButton::clicked, this, &TfrmServer::BitBtn3Click);
    connect(findServerButton, &QPushButton::clicked, this, [] { openModal(frmFindServer, true); });
}

// With no config.ini yet, the settings are written first and tried as the file gives them back,
// and the file keeps them should they fail. A config.ini already there (the window reached after a
// start that failed) holds settings that may work again once their server is back: it is written
// only when the typed ones work. Either way the try is on a connection of its own: the program
// creates the database and its tables as it starts again, and a try leaves nothing.
void TfrmServer::BitBtn2Click()
{
    if (refuseUnstorable())
        return;
    const QString path = Paths::configFile();
    const bool writeFirst = !QFileInfo::exists(path);
    if (writeFirst && !writeConfig())
        return;
    try {
        const BusyCursor busy;
        const ConnectionSettings s = writeFirst ? settingsFromConfigIni(path)
                                                : connectionSettings(serverEdit->text(), userEdit->text(),
                                                                     passwordEdit->text());
        G.gServerName = s.server;
        G.gDbUserID = s.user;
        testConnection(s);
    } catch (const std::exception &e) {
        tellFailure(e, "连接失败，请确认数据库用户名及密码");
        return;
    }
    if (!writeFirst && !writeConfig())
        return;
    notice(this, "数据库连接成功，请重新启动仓库管理系统！");
    terminateProgram();
    accept();
}

void TfrmServer::BitBtn3Click() { reject(); }

void TfrmServer::onWindowMessage(int message)
{
    if (message == WM_SERVER_FOUND)
        serverEdit->setText(G.gFoundServer);
}

void TfrmServer::closeEvent(QCloseEvent *e)
{
    terminateProgram();
    ServerSettingsForm::closeEvent(e);
}

void TfrmServer::done(int r)
{
    terminateProgram();
    ServerSettingsForm::done(r);
}

} // namespace orv
