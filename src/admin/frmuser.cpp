/*
 * Manages login accounts in one dialog: a grid lists every account read through AccountStore, and
 * the read-only fields beside it mirror the grid's current row. A three-state mode (browsing,
 * adding, changing) swaps those fields for entry widgets laid over them. It also relabels the 新建
 * or 修改 button as 保存 and disables the other mode's button, so a second click of the same button
 * saves. After a save that goes through, and after every delete, LoadUsers reloads the grid and
 * reselects a saved row by its 流水号. The staff and group lists of the entry combos are fetched
 * again each time they gain focus.
 */
#include "admin/frmuser.h"
#include "admin/accounts.h"
#include "admin/adminui.h"
#include "app/appglobals.h"
#include "app/windowing.h"
#include "data/datamodule.h"
#include "data/dataset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv {

namespace {
const QString kNew = QStringLiteral("新建");
const QString kChange = QStringLiteral("修改");
const QString kSave = QStringLiteral("保存");

// Column order of accountGrid, matching the header list given to listGrid; the row number and
// password columns are hidden but still hold what currentRowNo and the password field read.
enum Column { NameColumn, GroupColumn, DisabledColumn, RowNoColumn, PasswordColumn };

// Made editable only so its line edit exists and can be set read-only through
// adminui::setEditable; showText then puts the single shown value in it.
QComboBox *dataCombo(QWidget *parent, const QString &name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    adminui::setEditable(c->lineEdit(), false);
    return c;
}

// Replaces the items with this one text and selects it, so the combo shows exactly that value.
void showText(QComboBox *c, const QString &text)
{
    c->clear();
    c->addItem(text);
    c->setCurrentIndex(0);
}
} // namespace

TfrmUser::TfrmUser(QWidget *parent) : TFormDialog(parent)
{
    setObjectName("frmUser");
    setWindowTitle("用户管理");
    // Closing does not delete the dialog, so the same instance serves the next FormShow.
    setAttribute(Qt::WA_DeleteOnClose, false);

    accountGrid = adminui::listGrid(this, "DBGrid1", {"姓名", "权限", "禁用", "流水号", "密码"});
    accountGrid->setColumnHidden(RowNoColumn, true);
    accountGrid->setColumnHidden(PasswordColumn, true);
    adminui::wheelMovesCurrentRow(accountGrid);

    // The data fields show the current row and take no typing: only 新建 and 修改 change an account.
    nameField = dataCombo(this, "DBComboBox1");
    passwordField = new QLineEdit(this);
    passwordField->setObjectName("DBEdit1");
    passwordField->setEchoMode(QLineEdit::Password);
    adminui::setEditable(passwordField, false);
    groupField = dataCombo(this, "DBComboBox2");
    disabledBox = new QCheckBox("禁用", this);
    disabledBox->setObjectName("DBCheckBox1");
    disabledBox->hide();

    nameEntry = new QComboBox(this);
    nameEntry->setObjectName("ComboBox1");
    passwordEntry = new QLineEdit(this);
    passwordEntry->setObjectName("Edit1");
    passwordEntry->setEchoMode(QLineEdit::Password);
    groupEntry = new QComboBox(this);
    groupEntry->setObjectName("ComboBox2");
    groupEntry->setEditable(true);
    groupEntry->setInsertPolicy(QComboBox::NoInsert);
    for (QWidget *w : {static_cast<QWidget *>(nameEntry), static_cast<QWidget *>(passwordEntry),
                       static_cast<QWidget *>(groupEntry)})
        w->hide();
    // Both the group combo and its line edit are watched because focus may land on either;
    // eventFilter turns a focus-in into a refresh of the entry list.
    nameEntry->installEventFilter(this);
    groupEntry->installEventFilter(this);
    groupEntry->lineEdit()->installEventFilter(this);

    newButton = adminui::flatButton(this, "SpeedButton1", kNew);
    changeButton = adminui::flatButton(this, "SpeedButton2", kChange);
    deleteButton = adminui::flatButton(this, "SpeedButton3", "删除");
    closeButton = adminui::flatButton(this, "SpeedButton4", "关闭");

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel("姓名：", this), 0, 0);
    fields->addWidget(nameField, 0, 1);
    fields->addWidget(nameEntry, 0, 1); // each entry field lies exactly over its data field
    fields->addWidget(new QLabel("密码：", this), 1, 0);
    fields->addWidget(passwordField, 1, 1);
    fields->addWidget(passwordEntry, 1, 1);
    fields->addWidget(new QLabel("权限：", this), 2, 0);
    fields->addWidget(groupField, 2, 1);
    fields->addWidget(groupEntry, 2, 1);
    auto *buttons = new QHBoxLayout;
    for (QToolButton *b : {newButton, changeButton, deleteButton})
        buttons->addWidget(b);
    auto *right = new QVBoxLayout;
    right->addLayout(fields);
    right->addLayout(buttons);
    right->addStretch();
    right->addWidget(closeButton, 0, Qt::AlignRight);
    auto *main = new QHBoxLayout(this);
    main->addWidget(accountGrid, 3);
    main->addLayout(right, 2);
    resize(640, 360);
    enterMovesToNextField(this);

    connect(newButton, &QToolButton::clicked, this, &TfrmUser::SpeedButton1Click);
    connect(changeButton, &QToolButton::clicked, this, &TfrmUser::SpeedButton2Click);
    connect(deleteButton, &QToolButton::clicked, this, &TfrmUser::SpeedButton3Click);
    connect(closeButton, &QToolButton::clicked, this, &TfrmUser::SpeedButton4Click);
    // LoadUsers blocks the grid's signals while filling it and calls followCurrentRow itself, so
    // this fires only on a move made afterwards.
    connect(accountGrid, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row != previous)
            followCurrentRow();
    });
}

bool TfrmUser::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        const auto *f = static_cast<QFocusEvent *>(event);
        // Focus returning from window activation or from a closed dropdown is skipped: a refresh
        // then would reset nameEntry to no selection right after a name was picked in its popup.
        if (f->reason() != Qt::ActiveWindowFocusReason && f->reason() != Qt::PopupFocusReason) {
            if (watched == nameEntry)
                ComboBox1Enter();
            else if (watched == groupEntry || watched == groupEntry->lineEdit())
                ComboBox2Enter();
        }
    }
    return TFormDialog::eventFilter(watched, event);
}

void TfrmUser::FormShow()
{
    writeWindowStatus(windowTitle());
    LoadUsers();
}

void TfrmUser::LoadUsers(qint64 keepRowNo)
{
    QList<Account> accounts;
    // On a read failure the error is shown and the grid is emptied, not left with the old rows.
    try {
        accounts = AccountStore(db()).accounts();
    } catch (const std::exception &e) {
        showError(this, e);
    }
    {
        const QSignalBlocker block(accountGrid);
        accountGrid->setRowCount(0);
        accountGrid->setRowCount(int(accounts.size()));
        // With keepRowNo 0, or when no row carries it, the first row becomes current; an empty
        // list leaves no current row.
        int current = accounts.isEmpty() ? -1 : 0;
        for (int i = 0; i < accounts.size(); ++i) {
            const Account &a = accounts[i];
            accountGrid->setItem(i, NameColumn, new QTableWidgetItem(a.name));
            accountGrid->setItem(i, GroupColumn, new QTableWidgetItem(a.group));
            accountGrid->setItem(i, DisabledColumn, new QTableWidgetItem(flagText(a.disabled)));
            accountGrid->setItem(i, RowNoColumn, new QTableWidgetItem(QString::number(a.rowNo)));
            accountGrid->setItem(i, PasswordColumn, new QTableWidgetItem(a.password));
            if (keepRowNo && a.rowNo == keepRowNo)
                current = i;
        }
        if (current >= 0)
            accountGrid->setCurrentCell(current, NameColumn);
    }
    // Called once after the signals are unblocked, so the fields match whichever row ended up
    // current.
    followCurrentRow();
}

qint64 TfrmUser::currentRowNo() const
{
    // toLongLong gives 0 for text that is no number, and every caller takes 0 as no account
    // chosen.
    return adminui::cellText(accountGrid, accountGrid->currentRow(), RowNoColumn).toLongLong();
}

void TfrmUser::followCurrentRow()
{
    const int row = accountGrid->currentRow();
    showText(nameField, adminui::cellText(accountGrid, row, NameColumn));
    passwordField->setText(adminui::cellText(accountGrid, row, PasswordColumn));
    showText(groupField, adminui::cellText(accountGrid, row, GroupColumn));
    // The checkbox stays hidden but tracks the row's 禁用 cell, checked only when that cell reads
    // exactly "True".
    disabledBox->setChecked(adminui::cellText(accountGrid, row, DisabledColumn) == QLatin1String("True"));
}

void TfrmUser::setState(State s)
{
    m_state = s;
    const bool entering = s != State::Browsing;
    nameField->setVisible(!entering);
    passwordField->setVisible(!entering);
    groupField->setVisible(!entering);
    nameEntry->setVisible(entering);
    passwordEntry->setVisible(entering);
    groupEntry->setVisible(entering);
    newButton->setText(s == State::Adding ? kSave : kNew);
    changeButton->setText(s == State::Changing ? kSave : kChange);
    // Only the active mode's button stays usable, as 保存, and deleting is possible only while
    // browsing. While adding, the grid stays enabled, so moving it updates only the hidden data
    // fields.
    newButton->setEnabled(s != State::Changing);
    changeButton->setEnabled(s != State::Adding);
    deleteButton->setEnabled(s == State::Browsing);
    // The account being changed stays the current row until it is saved.
    accountGrid->setEnabled(s != State::Changing);
}

void TfrmUser::ComboBox1Enter()
{
    QStringList staff;
    try {
        staff = AccountStore(db()).staffEntries();
    } catch (const std::exception &e) {
        showError(this, e);
    }
    nameEntry->clear();
    nameEntry->addItems(staff);
    // Index -1 leaves no name chosen; nameEntry is not editable, so a name can only come from this
    // list, which stays empty after a read error.
    nameEntry->setCurrentIndex(-1);
}

void TfrmUser::ComboBox2Enter()
{
    // The typed group text is kept first because clear() drops it; signals are blocked so the
    // refill emits no change signals, and the text is put back afterwards.
    const QString typed = groupEntry->currentText();
    QStringList groups;
    try {
        groups = AccountStore(db()).groupNames();
    } catch (const std::exception &e) {
        showError(this, e);
    }
    const QSignalBlocker block(groupEntry);
    groupEntry->clear();
    groupEntry->addItems(groups);
    groupEntry->setEditText(typed);
}

// The checks common to both saves, in their order.
bool TfrmUser::checkEntry()
{
    if (nameEntry->currentText().isEmpty()) {
        notice(this, "请输入用户姓名!");
        return false;
    }
    if (groupEntry->currentText().isEmpty()) {
        notice(this, "请输入权限组!");
        return false;
    }
    if (passwordEntry->text().isEmpty()) {
        notice(this, "请输密码!");
        return false;
    }
    return true;
}

void TfrmUser::SpeedButton1Click()
{
    // Ignored while changing, when setState has disabled this button anyway.
    if (m_state == State::Changing)
        return;
    if (m_state == State::Browsing) {
        setState(State::Adding);
        nameEntry->clear();
        passwordEntry->clear();
        groupEntry->clear();
        // clear() empties the list; setEditText also empties the text the editable group combo
        // keeps.
        groupEntry->setEditText(QString());
        return;
    }
    if (!checkEntry())
        return;
    Account a;
    a.name = nameEntry->currentText();
    a.password = passwordEntry->text();
    a.group = groupEntry->currentText();
    a.disabled = false; // a new account can log in, whichever row the list showed
    qint64 rowNo = 0;
    try {
        AccountStore store(db());
        // The pre-check and add's own NameTaken outcome are handled alike: the dialog stays in
        // Adding with the entries kept, focus on the name.
        if (store.nameTaken(a.name) || store.add(a, &rowNo) == AccountStore::Outcome::NameTaken) {
            notice(this, "用户姓名不能相同！");
            nameEntry->setFocus();
            return;
        }
    } catch (const std::exception &e) {
        showError(this, e);
        // A failed save also leaves the dialog in Adding, so the entry can be saved again.
        return;
    }
    setState(State::Browsing);
    // rowNo, filled in by add, makes the new account the current row after the reload.
    LoadUsers(rowNo);
}

void TfrmUser::SpeedButton2Click()
{
    if (m_state == State::Adding)
        return;
    // While changing, the grid is disabled, so the current row is still the account being changed.
    if (!currentRowNo()) {
        notice(this, "请选择要修改的权限组");
        return;
    }
    if (m_state == State::Browsing) {
        m_changingRowNo = currentRowNo();
        G.gUserRowID = QString::number(m_changingRowNo);
        const int row = accountGrid->currentRow();
        setState(State::Changing);
        showText(nameEntry, adminui::cellText(accountGrid, row, NameColumn));
        passwordEntry->setText(adminui::cellText(accountGrid, row, PasswordColumn));
        // The group text is set as edit text on an emptied list; the list itself is filled when
        // the group combo gains focus.
        groupEntry->clear();
        groupEntry->setEditText(adminui::cellText(accountGrid, row, GroupColumn));
        return;
    }
    if (!checkEntry())
        return;
    Account a;
    a.rowNo = m_changingRowNo;
    a.name = nameEntry->currentText();
    a.password = passwordEntry->text();
    a.group = groupEntry->currentText();
    try {
        AccountStore store(db());
        const std::optional<Account> stored = store.account(a.rowNo);
        // Gone before the read, or deleted by another client while the change waited on it.
        auto outcome = AccountStore::Outcome::Vanished;
        if (stored) {
            // The form cannot edit 禁用, so the stored flag is carried into the change.
            a.disabled = stored->disabled;
            // The clash check runs only when the name differs from the stored one, so keeping an
            // account's own name is no clash.
            outcome = a.name != stored->name && store.nameTaken(a.name) ? AccountStore::Outcome::NameTaken
                                                                        : store.change(a);
        }
        if (outcome == AccountStore::Outcome::NameTaken) {
            notice(this, "用户姓名不能相同！");
            nameEntry->setFocus();
            return;
        }
        // A vanished account is only reported; the dialog still returns to browsing and reloads
        // the list.
        if (outcome == AccountStore::Outcome::Vanished)
            notice(this, "该用户已被删除，无法保存修改");
    } catch (const std::exception &e) {
        showError(this, e);
        return;
    }
    setState(State::Browsing);
    // m_changingRowNo is cleared only after the reload has used it to reselect the changed row.
    LoadUsers(m_changingRowNo);
    m_changingRowNo = 0;
}

void TfrmUser::SpeedButton3Click()
{
    const qint64 rowNo = currentRowNo();
    // With no account selected there is no prompt and nothing is deleted.
    if (!rowNo || !askYesNo(this, "系统提示", "您确实要删除吗?"))
        return;
    try {
        AccountStore(db()).remove(rowNo);
    } catch (const std::exception &e) {
        showError(this, e);
    }
    // The list is reloaded even after a failed delete, so it shows what the store now holds.
    LoadUsers();
}

void TfrmUser::SpeedButton4Click() { close(); }

} // namespace orv
