#pragma once
// The two settings windows as the settings tests open them.
#include "app/frmserver.h"
#include "app/frmserver1.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace orv::test {

// The start-up window or 数据库配置, shown.
inline std::unique_ptr<ServerSettingsForm> settingsWindow(bool startup)
{
    std::unique_ptr<ServerSettingsForm> w;
    if (startup)
        w = std::make_unique<TfrmServer>();
    else
        w = std::make_unique<TfrmServer1>();
    w->show();
    return w;
}

// The same, "(local)" typed into it and 确定 pressed.
inline std::unique_ptr<ServerSettingsForm> localTried(bool startup)
{
    auto w = settingsWindow(startup);
    QTest::keyClicks(w->serverEdit, "(local)");
    QTest::mouseClick(w->okButton, Qt::LeftButton);
    return w;
}

} // namespace orv::test
