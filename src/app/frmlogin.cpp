/*
 * The login dialog is a frameless, fixed-size form whose name box is refilled from LoginService
 * each time it gains focus, with the list's entry kept in step with the typed name. Logging in, by
 * button or by Return in the password field, checks name and password through LoginService, puts
 * the user and privileges into G and accepts. Quitting ends the program and rejects, so loggedIn()
 * stays false.
 */
#include "app/frmlogin.h"
#include "app/appglobals.h"
#include "data/datamodule.h"
#include "app/lifecycle.h"
#include "data/login.h"
#include "common/apptitle.h"
#include "common/prompt.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>

namespace orv {

namespace {
// The keys with which a combo box opens its list or moves its current entry.
bool stepsThroughList(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown
        || key == Qt::Key_F4;
}
} // namespace

TfrmLogin::TfrmLogin(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName("frmLogin");
    setWindowTitle("登录");
    setFixedSize(494, 306);

    auto *title = new QLabel(appTitle(), this);
    title->setGeometry(0, 40, 494, 40);
    title->setAlignment(Qt::AlignCenter);
    QFont tf = title->font();
    tf.setPointSize(16);
    tf.setBold(true);
    title->setFont(tf);
    title->setStyleSheet("color: white;");

    auto *l1 = new QLabel("用户名：", this);
    l1->setGeometry(120, 120, 70, 24);
    nameCombo = new QComboBox(this);
    nameCombo->setObjectName("cboName");
    nameCombo->setEditable(true);
    nameCombo->setInsertPolicy(QComboBox::NoInsert);
    nameCombo->setGeometry(190, 120, 180, 24);
    // Focus in an editable box arrives at its line edit, so both are watched; only the box itself
    // is checked for keys, clicks and the wheel.
    nameCombo->installEventFilter(this);
    nameCombo->lineEdit()->installEventFilter(this);

    auto *l2 = new QLabel("密  码：", this);
    l2->setGeometry(120, 160, 70, 24);
    passwordEdit = new QLineEdit(this);
    passwordEdit->setObjectName("editPasswd");
    passwordEdit->setEchoMode(QLineEdit::Password);
    passwordEdit->setGeometry(190, 160, 180, 24);
    passwordEdit->installEventFilter(this);

    loginButton = new QPushButton("登录", this);
    loginButton->setObjectName("SpeedButton1");
    loginButton->setGeometry(170, 220, 70, 28);
    // No button is default, so Return acts only where the event filter handles it.
    loginButton->setAutoDefault(false);
    cancelButton = new QPushButton("退出", this);
    cancelButton->setObjectName("SpeedButton2");
    cancelButton->setGeometry(260, 220, 70, 28);
    cancelButton->setAutoDefault(false);
    for (QLabel *l : {l1, l2})
        l->setStyleSheet("color: white;");

    connect(loginButton, &QPushButton::clicked, this, &TfrmLogin::SpeedButton1Click);
    connect(cancelButton, &QPushButton::clicked, this, &TfrmLogin::SpeedButton2Click);
}

void TfrmLogin::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(40, 90, 160));
    g.setColorAt(1, QColor(20, 50, 100));
    p.fillRect(rect(), g);
    p.setPen(QColor(255, 255, 255, 90));
    // Shrunk by one pixel so the right and bottom edges of the frame fall inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TfrmLogin::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // This focus does not come from a popup, so the filter refills the name list.
    nameCombo->setFocus();
}

bool TfrmLogin::eventFilter(QObject *o, QEvent *e)
{
    // The focus the closing list hands back is no entry into the box: a refill there would drop
    // the name just picked.
    if (e->type() == QEvent::FocusIn && (o == nameCombo || o == nameCombo->lineEdit())
        && static_cast<QFocusEvent *>(e)->reason() != Qt::PopupFocusReason)
        cboNameEnter();
    // Whatever opens the list or steps through it starts from the name the field shows. Typed
    // characters pass untouched: they reach the field through the box, completion and all.
    if (o == nameCombo
        && ((e->type() == QEvent::KeyPress && stepsThroughList(static_cast<QKeyEvent *>(e)->key()))
            || e->type() == QEvent::MouseButtonPress || e->type() == QEvent::Wheel))
        followNameText();
    if (o == passwordEdit && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            SpeedButton1Click();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TfrmLogin::cboNameEnter()
{
    try {
        // Kept across the refill, since clear() empties the edit text as well.
        const QString text = nameCombo->currentText();
        const QStringList names = LoginService(db()).userNames();
        // Signals are blocked so that clearing and refilling emit no index or text changes.
        nameCombo->blockSignals(true);
        nameCombo->clear();
        nameCombo->addItems(names);
        nameCombo->setEditText(text);
        nameCombo->blockSignals(false);
        followNameText();
    } catch (const std::exception &ex) {
        // A failure to read the names is shown as an error, and the dialog stays open.
        notice(this, QString::fromUtf8(ex.what()), QMessageBox::Critical);
    }
}

// Example: the field shows "li" and no name matches, so findText gives -1. The current index was
// 2, so it becomes -1, which empties the field, and then the text and the cursor position are put
// back.
void TfrmLogin::followNameText()
{
    const QString text = nameCombo->currentText();
    const int row = nameCombo->findText(text);
    if (row == nameCombo->currentIndex())
        return;
    QLineEdit *edit = nameCombo->lineEdit();
    const int cursor = edit->cursorPosition();
    const QSignalBlocker quiet(nameCombo);
    // No entry current for a text that names none; an editable box empties its field then.
    nameCombo->setCurrentIndex(row);
    nameCombo->setEditText(text);
    edit->setCursorPosition(cursor);
}

void TfrmLogin::SpeedButton1Click()
{
    try {
        const LoginResult r = LoginService(db()).check(nameCombo->currentText(), passwordEdit->text());
        if (!r.ok) {
            // A refused login shows the service's message and leaves the dialog open for another
            // try.
            notice(this, r.message);
            return;
        }
        G.gCurrentUser = r.user;
        G.gPrivileges = r.privileges;
        // Set before accept(), so the code that ran the dialog can read loggedIn().
        m_loggedIn = true;
        accept();
    } catch (const std::exception &ex) {
        notice(this, QString::fromUtf8(ex.what()), QMessageBox::Critical);
    }
}

void TfrmLogin::SpeedButton2Click()
{
    terminateProgram();
    reject();
}

} // namespace orv
