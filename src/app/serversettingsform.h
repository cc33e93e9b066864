#pragma once
// Layout shared by the two database server settings windows.
#include <QDialog>
#include <QStringList>

#include <exception>

class QLineEdit;
class QPushButton;

namespace orv {

class ServerSettingsForm : public QDialog {
    Q_OBJECT
public:
    QLineEdit *serverEdit; // server
    QLineEdit *userEdit; // user
    QLineEdit *passwordEdit; // password
    QPushButton *findServerButton; // server finder (hidden)
    QPushButton *okButton; // 确定
    QPushButton *closeButton; // 关闭

protected:
    ServerSettingsForm(const QStringList &noticeLines, QWidget *parent);
    // A value config.ini could not give back as typed is named to the operator, its field focused,
    // before anything is tried or written; true when refused.
    bool refuseUnstorable();
    // Writes config.ini; when it cannot be written, nothing is, the operator is told so and
    // false comes back.
    bool writeConfig();
    // Tells why settings failed: the database's own cause when they reached one that cannot
    // serve (held, damaged, config.ini unreadable …), else `connectionFailed`, the window's
    // word for a server or credentials that did not answer.
    void tellFailure(const std::exception &e, const QString &connectionFailed);
};

// Leaves the cause of a connection that failed in the log (category orv.settings), the driver's
// own words included, where the operator reads a Chinese text alone. `what` leads the line.
void logConnectionFailure(const char *what, const std::exception &e);

} // namespace orv
