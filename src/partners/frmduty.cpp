/*
 * Lets the operator keep the department list and pick a department for the window that opened it.
 * The grid on the left and the form on the right share m_rows, loaded by loadDepartments, and the
 * grid's current row drives the form through showRow, which also sets m_key to the shown
 * department's key. setState switches between Browsing, where the fields are locked, and Adding or
 * Editing, where the new or modify button turns into a save button for a second click.
 * Double-click or Enter on the grid copies the chosen department into the opener's fields as
 * G.gDutyMode selects, then closes the dialog.
 */
#include "partners/frmduty.h"
#include "app/appglobals.h"
#include "app/gridrowmoves.h"
#include "app/windowing.h"
#include "data/datamodule.h"
#include "partners/partnersui.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace orv {

namespace {
const QString kCaption = QStringLiteral("部门设置");
const QString kNew = QStringLiteral("新建");
const QString kEdit = QStringLiteral("修改");
const QString kSave = QStringLiteral("保存");
// Column order matches the header list and the cells array in loadDepartments; KeyCol 0 holds the
// hidden key and CodeCol is where the selection is placed.
enum Column { KeyCol, CodeCol, NameCol, PhoneCol, FunctionCol, RemarkCol, ManagerCol };
} // namespace

TfrmDuty::TfrmDuty(QWidget *opener) : m_opener(opener)
{
    setObjectName("frmDuty");
    setWindowTitle(kCaption);
    using namespace partnersui;

    departmentGrid = rowGrid("DBGrid17", {"流水号", "部门编号", "部门名称", "联系电话", "职能", "备注", "部门经理"}, this);
    departmentGrid->setColumnHidden(KeyCol, true);
    departmentGrid->verticalHeader()->hide();
    // Filtered so Enter on the grid picks the department, see eventFilter.
    departmentGrid->installEventFilter(this);
    new RowMoves(departmentGrid);

    auto field = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        return e;
    };
    codeEdit = field("Edit15");
    nameEdit = field("Edit20");
    phoneEdit = field("Edit21");
    functionEdit = field("Edit22");
    managerEdit = field("Edit1");
    remarkMemo = new QPlainTextEdit(this);
    remarkMemo->setObjectName("Memo1");

    auto *form = new QFormLayout;
    form->addRow("部门编号：", codeEdit);
    form->addRow("部门名称：", nameEdit);
    form->addRow("联系电话：", phoneEdit);
    form->addRow("职能：", functionEdit);
    form->addRow("部门经理：", managerEdit);
    form->addRow("备注：", remarkMemo);

    newButton = flatButton("SpeedButton49", kNew, this);
    editButton = flatButton("SpeedButton50", kEdit, this);
    deleteButton = flatButton("SpeedButton51", QStringLiteral("删除"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(newButton);
    buttons->addWidget(editButton);
    buttons->addWidget(deleteButton);

    auto *right = new QVBoxLayout;
    right->addLayout(form, 1);
    right->addLayout(buttons);
    auto *main = new QHBoxLayout(this);
    main->addWidget(departmentGrid, 3);
    main->addLayout(right, 2);
    resize(860, 420);
    enterMovesToNextField(this);

    connect(newButton, &QToolButton::clicked, this, &TfrmDuty::SpeedButton49Click);
    connect(editButton, &QToolButton::clicked, this, &TfrmDuty::SpeedButton50Click);
    connect(deleteButton, &QToolButton::clicked, this, &TfrmDuty::SpeedButton51Click);
    connect(departmentGrid, &QTableWidget::cellDoubleClicked, this, [this](int, int) { DBGrid17DblClick(); });
    // Every change of current cell refreshes the form and m_key from m_rows.
    connect(departmentGrid, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) { showRow(row); });
    // The window starts browsing, with every field locked.
    setState(State::Browsing);
}

void TfrmDuty::FormShow()
{
    loadDepartments();
    writeWindowStatus(kCaption);
    departmentGrid->setFocus();
}

void TfrmDuty::loadDepartments(qint64 current)
{
    try {
        m_rows = DepartmentStore(db()).rows();
    } catch (const std::exception &e) {
        m_rows.clear();
        showError(this, e);
    }
    // Blocking signals during the refill keeps showRow from running for each new row; it is called
    // once at the end instead.
    const QSignalBlocker block(departmentGrid);
    departmentGrid->setRowCount(0);
    departmentGrid->setRowCount(int(m_rows.size()));
    // A row matching current wins, otherwise the first row; an empty list gives -1, which clears
    // the form.
    int currentRow = m_rows.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_rows.size(); ++i) {
        const Department &d = m_rows[i];
        const QString cells[] = {QString::number(d.key), d.code, d.name, d.phone, d.function, d.remark, d.manager};
        // Seven columns, one per Column value.
        for (int c = 0; c < 7; ++c)
            departmentGrid->setItem(i, c, new QTableWidgetItem(cells[c]));
        if (current && d.key == current)
            currentRow = i;
    }
    if (currentRow >= 0)
        departmentGrid->setCurrentCell(currentRow, CodeCol);
    showRow(currentRow);
}

void TfrmDuty::showRow(int row)
{
    if (row < 0 || row >= m_rows.size()) {
        // Only an empty list leaves no department selected.
        if (m_rows.isEmpty()) {
            // Key 0 marks no selection; the modify and delete buttons test it.
            m_key = 0;
            for (QLineEdit *e : {codeEdit, nameEdit, phoneEdit, functionEdit, managerEdit})
                e->clear();
            remarkMemo->clear();
        }
        return;
    }
    const Department &d = m_rows[row];
    m_key = d.key;
    setTextFromStart(codeEdit, d.code);
    setTextFromStart(nameEdit, d.name);
    setTextFromStart(phoneEdit, d.phone);
    setTextFromStart(functionEdit, d.function);
    setTextFromStart(managerEdit, d.manager);
    remarkMemo->setPlainText(d.remark);
}

void TfrmDuty::setState(State state)
{
    m_state = state;
    // Fields are editable only in Adding and Editing.
    const bool locked = state == State::Browsing;
    for (QLineEdit *e : {codeEdit, nameEdit, phoneEdit, functionEdit, managerEdit})
        partnersui::setLocked(e, locked);
    partnersui::setLocked(remarkMemo, locked);
    // In Adding the new button reads 保存 and modify is disabled; in Editing it is the reverse, and
    // delete works only while browsing.
    newButton->setText(state == State::Adding ? kSave : kNew);
    editButton->setText(state == State::Editing ? kSave : kEdit);
    newButton->setEnabled(state != State::Editing);
    editButton->setEnabled(state != State::Adding);
    deleteButton->setEnabled(locked);
}

Department TfrmDuty::typed() const
{
    // The key is left unset; saveEdit receives it separately.
    Department d;
    d.code = codeEdit->text();
    d.name = nameEdit->text();
    d.phone = phoneEdit->text();
    d.function = functionEdit->text();
    d.manager = managerEdit->text();
    d.remark = remarkMemo->toPlainText();
    return d;
}

void TfrmDuty::refuse(const Refusal &r)
{
    notice(this, r.message);
    static const QHash<QString, QString> fields = {{"部门编号", "Edit15"}, {"部门名称", "Edit20"},
                                                   {"联系电话", "Edit21"}, {"职能", "Edit22"},
                                                   {"部门经理", "Edit1"},  {"备注", "Memo1"}};
    // A refusal without a field name only shows its message.
    if (r.field.isEmpty())
        return;
    // The field label is mapped to its widget's object name so the cursor lands in the refused
    // field.
    if (QWidget *w = findChild<QWidget *>(fields.value(r.field)))
        w->setFocus();
}

void TfrmDuty::SpeedButton49Click()
{
    // The first click enters Adding and blanks the form; the second click, now labelled 保存, saves.
    if (m_state == State::Browsing) {
        setState(State::Adding);
        for (QLineEdit *e : {codeEdit, nameEdit, phoneEdit, functionEdit, managerEdit})
            e->clear();
        remarkMemo->clear();
        codeEdit->setFocus();
        return;
    }
    if (m_state != State::Adding)
        return;
    Department d = typed();
    try {
        // A refusal or an exception leaves the window in Adding with the typed text in place,
        // ready to be corrected and saved again.
        if (Refusal r = DepartmentStore(db()).saveNew(d)) {
            refuse(r);
            return;
        }
    } catch (const std::exception &e) {
        showError(this, e);
        return;
    }
    // No key is passed, so the reloaded list selects its first row.
    setState(State::Browsing);
    loadDepartments();
}

void TfrmDuty::SpeedButton50Click()
{
    if (m_state == State::Browsing) {
        const int row = departmentGrid->currentRow();
        // Editing needs a selected department whose code is not empty.
        if (m_key == 0 || row < 0 || m_rows.value(row).code.isEmpty())
            return;
        setState(State::Editing);
        codeEdit->setFocus();
        return;
    }
    if (m_state != State::Editing)
        return;
    // The key is taken before saving so loadDepartments can reselect the edited department.
    const qint64 key = m_key;
    try {
        if (Refusal r = DepartmentStore(db()).saveEdit(key, typed())) {
            refuse(r);
            return;
        }
    } catch (const std::exception &e) {
        showError(this, e);
        return;
    }
    setState(State::Browsing);
    loadDepartments(key);
}

void TfrmDuty::SpeedButton51Click()
{
    // Deleting is refused while a new or edited department is unsaved.
    if (m_state != State::Browsing || m_key == 0)
        return;
    if (!askYesNo(this, QStringLiteral("系统提示"), QStringLiteral("确认要删除?")))
        return;
    try {
        DepartmentStore(db()).remove(m_key);
    } catch (const std::exception &e) {
        showError(this, e);
    }
    // The list reloads even when removal failed, and selection returns to the first row.
    loadDepartments();
}

void TfrmDuty::DBGrid17DblClick()
{
    const int row = departmentGrid->currentRow();
    // Without a valid row, double-click or Enter closes the dialog as rejected.
    if (row < 0 || row >= m_rows.size()) {
        reject();
        return;
    }
    const DepartmentPickTarget *target = departmentPickTarget(G.gDutyMode);
    // With no pick target for the current mode the dialog stays open.
    if (!target)
        return;
    const Department &d = m_rows[row];
    // The manager and the code follow only once the department text landed.
    if (setCallerField(m_opener, FieldRole::Department, target->textField, d.text())) {
        if (!target->managerField.isEmpty())
            setCallerField(m_opener, FieldRole::Department, target->managerField, d.manager);
        setCallerField(m_opener, FieldRole::Department, target->codeField, d.code);
    }
    // The dialog is accepted even when the opener's field could not be set.
    accept();
}

bool TfrmDuty::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == departmentGrid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter on the grid acts as a double-click and is consumed.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            DBGrid17DblClick();
            return true;
        }
    }
    return TFormDialog::eventFilter(watched, event);
}

} // namespace orv
