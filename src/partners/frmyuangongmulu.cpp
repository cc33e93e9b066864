/*
 * Keeps the staff list and lets the window that opened it pick a staff member. loadStaff reads
 * every StaffMember into m_rows and the grid; each move of the current row copies that member into
 * m_shown, and showRow fills the fields, the department box and the role check boxes from it.
 * setState switches between Viewing, with fields and boxes locked, and Adding or Editing, where
 * the new or modify button becomes a save button for a second click, and typed() builds the member
 * to save from the form. Double-click or Enter on the grid hands the shown member to the opener as
 * G.gStaffMode selects.
 */
#include "partners/frmyuangongmulu.h"
#include "app/appglobals.h"
#include "app/gridrowmoves.h"
#include "app/windowing.h"
#include "data/datamodule.h"
#include "partners/departments.h"
#include "partners/partnersui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include "goods/numberfield.h"
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orv {

namespace {
const QString kCaption = QStringLiteral("员工目录");
const QString kNew = QStringLiteral("新建");
const QString kEdit = QStringLiteral("修改");
const QString kSave = QStringLiteral("保存");
const QStringList kTitles = {"流水号", "部门", "工号", "姓名", "籍贯", "性别", "出生年月", "身份证号",
                             "电话", "手机", "住址", "底薪", "津贴", "销售员", "备注"};
// Indexes into kTitles: 0 流水号 (the key), 1 部门, 2 工号, 14 备注; key and remark are hidden in the grid,
// while the remark still shows in the form.
enum Column { KeyCol, DeptCol, NoCol, RemarkCol = 14 };

// Pairs a check box's object name with the role that box sets or clears.
struct BoxDef {
    const char *name;
    StaffRole role;
};
// In the order of the row of boxes; 回访员 and 报价员 have no box the operator could tick.
const BoxDef kBoxes[] = {{"CheckBox1", StaffRole::Technician}, {"CheckBox2", StaffRole::StoreKeeper},
                         {"CheckBox3", StaffRole::Salesman},   {"CheckBox5", StaffRole::Cashier},
                         {"CheckBox7", StaffRole::Picker},     {"CheckBox9", StaffRole::Invoicer},
                         {"CheckBox10", StaffRole::Shipper},   {"CheckBox11", StaffRole::Checker},
                         {"CheckBox12", StaffRole::Deliverer}, {"CheckBox13", StaffRole::Inspector},
                         {"CheckBox14", StaffRole::Receiver},  {"CheckBox15", StaffRole::Seller}};
} // namespace

TfrmYuanGongMuLu::TfrmYuanGongMuLu(QWidget *opener) : m_opener(opener)
{
    setObjectName("frmYuanGongMuLu");
    setWindowTitle(kCaption);
    using namespace partnersui;

    staffGrid = rowGrid("DBGrid1", kTitles, this);
    staffGrid->setColumnHidden(KeyCol, true);
    staffGrid->setColumnHidden(RemarkCol, true);
    staffGrid->verticalHeader()->hide();
    staffGrid->installEventFilter(this);
    new RowMoves(staffGrid);

    auto *boxRow = new QHBoxLayout;
    // Each box takes its label from staffRoleColumn and is recorded with its role in m_roleBoxes,
    // which showRow, setState, typed and SpeedButton1Click all walk.
    for (const BoxDef &b : kBoxes) {
        auto *box = new QCheckBox(staffRoleColumn(b.role), this);
        box->setObjectName(b.name);
        boxRow->addWidget(box);
        m_roleBoxes.append({box, b.role});
    }
    boxRow->addStretch();
    exportButton = new QToolButton(this);
    exportButton->setObjectName("SpeedButton6");
    exportButton->setAutoRaise(true);
    exportButton->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    exportButton->setToolTip(QStringLiteral("导出到Excel"));
    boxRow->addWidget(exportButton);

    auto field = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        // Every line edit made here joins m_edits, which setState locks and SpeedButton1Click
        // clears; the department box and the remark memo are handled separately.
        m_edits << e;
        return e;
    };
    noEdit = field("Edit1");
    departmentBox = new QComboBox(this);
    departmentBox->setObjectName("ComboBox1");
    // Editable only to show the stored text: a department is chosen from the list, never typed.
    departmentBox->setEditable(true);
    departmentBox->lineEdit()->setReadOnly(true);
    // Filtered so eventFilter can refill the department choices.
    departmentBox->installEventFilter(this);
    nameEdit = field("Edit2");
    sexEdit = field("Edit3");
    birthEdit = field("Edit4");
    nativePlaceEdit = field("Edit5");
    idCardEdit = field("Edit6");
    phoneEdit = field("Edit7");
    mobileEdit = field("Edit8");
    basePayEdit = field("Edit9");
    allowanceEdit = field("Edit10");
    addressEdit = field("Edit11");
    remarkMemo = new QPlainTextEdit(this);
    remarkMemo->setObjectName("Memo1");
    // Digits and one decimal point; a second point is refused.
    acceptNumbersOnly(basePayEdit);
    acceptNumbersOnly(allowanceEdit);

    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    const QList<QPair<QString, QWidget *>> cells = {
        {"工号：", noEdit},          {"所在部门：", departmentBox}, {"姓名：", nameEdit},
        {"性别：", sexEdit},         {"出生年月：", birthEdit},     {"籍贯：", nativePlaceEdit},
        {"身份证号：", idCardEdit},  {"电话：", phoneEdit},         {"手机：", mobileEdit},
        {"底薪：", basePayEdit},     {"津贴：", allowanceEdit},     {"住址：", addressEdit}};
    // Three label-field pairs per grid row: pair i sits in row i / 3, label column (i % 3) * 2,
    // field one column right. For example, i = 4 (出生年月) goes to row 1, label column 2, field
    // column 3; the 12 pairs fill rows 0 to 3.
    for (int i = 0; i < cells.size(); ++i) {
        grid->addWidget(new QLabel(cells[i].first, page), i / 3, (i % 3) * 2);
        grid->addWidget(cells[i].second, i / 3, (i % 3) * 2 + 1);
    }
    grid->addWidget(new QLabel("备注：", page), 4, 0);
    // The remark spans columns 1 to 5 of row 4, and the buttons take row 5 across all six columns.
    grid->addWidget(remarkMemo, 4, 1, 1, 5);
    newButton = flatButton("SpeedButton1", kNew, page);
    editButton = flatButton("SpeedButton2", kEdit, page);
    deleteButton = flatButton("SpeedButton3", QStringLiteral("删除"), page);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(newButton);
    buttons->addWidget(editButton);
    buttons->addWidget(deleteButton);
    grid->addLayout(buttons, 5, 0, 1, 6);
    auto *pages = new QTabWidget(this);
    pages->setObjectName("PageControl1");
    pages->addTab(page, QStringLiteral("基本信息"));

    auto *main = new QVBoxLayout(this);
    main->addWidget(staffGrid, 1);
    main->addLayout(boxRow);
    main->addWidget(pages);
    resize(980, 620);

    // Enter goes from field to field in this order.
    QWidget *order[] = {noEdit,     departmentBox, nameEdit,    sexEdit,       birthEdit,
                        nativePlaceEdit, idCardEdit, phoneEdit, mobileEdit,    basePayEdit,
                        allowanceEdit,  addressEdit, remarkMemo};
    // Links each widget to the next; the i + 1 bound stops at the last pair.
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    enterMovesToNextField(this);

    connect(newButton, &QToolButton::clicked, this, &TfrmYuanGongMuLu::SpeedButton1Click);
    connect(editButton, &QToolButton::clicked, this, &TfrmYuanGongMuLu::SpeedButton2Click);
    connect(deleteButton, &QToolButton::clicked, this, &TfrmYuanGongMuLu::SpeedButton3Click);
    connect(exportButton, &QToolButton::clicked, this, &TfrmYuanGongMuLu::SpeedButton6Click);
    connect(staffGrid, &QTableWidget::cellDoubleClicked, this, [this](int, int) { DBGrid1DblClick(); });
    connect(staffGrid, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) { showRow(row); });
    // Starts in Viewing with all fields and boxes locked.
    setState(State::Viewing);
}

void TfrmYuanGongMuLu::FormShow()
{
    loadStaff();
    // Viewing is set again after loading so the form is locked even if the window was left in
    // Adding or Editing.
    setState(State::Viewing);
    writeWindowStatus(kCaption);
    staffGrid->setFocus();
}

void TfrmYuanGongMuLu::loadStaff(qint64 current)
{
    try {
        m_rows = StaffStore(db()).rows();
    } catch (const std::exception &e) {
        m_rows.clear();
        showError(this, e);
    }
    // Blocking grid signals during the refill keeps showRow from running for each row; it runs
    // once at the end for the chosen row.
    const QSignalBlocker block(staffGrid);
    staffGrid->setRowCount(0);
    staffGrid->setRowCount(int(m_rows.size()));
    // A row matching current is selected, otherwise the first row; an empty list gives -1 and a
    // blank form.
    int currentRow = m_rows.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_rows.size(); ++i) {
        const StaffMember &m = m_rows[i];
        // The 销售员 column shows only the Seller role, through flagText.
        const QString cells[] = {QString::number(m.key), m.department, m.no, m.name, m.nativePlace, m.sex,
                                 m.birth, m.idCard, m.phone, m.mobile, m.address, m.basePay, m.allowance,
                                 flagText(m.hasRole(StaffRole::Seller)), m.remark};
        for (int c = 0; c < int(std::size(cells)); ++c)
            staffGrid->setItem(i, c, new QTableWidgetItem(cells[c]));
        if (current && m.key == current)
            currentRow = i;
    }
    if (currentRow >= 0)
        staffGrid->setCurrentCell(currentRow, NoCol);
    showRow(currentRow);
}

void TfrmYuanGongMuLu::showRow(int row)
{
    // Every move loads the new row in every state: fields, department and all role flags.
    m_shown = row >= 0 && row < m_rows.size() ? m_rows[row] : StaffMember{};
    // An out-of-range row yields a default member, so the form and every role box show an empty
    // member.
    const StaffMember &m = m_shown;
    setTextFromStart(noEdit, m.no);
    departmentBox->setEditText(m.department);
    setTextFromStart(nameEdit, m.name);
    setTextFromStart(sexEdit, m.sex);
    setTextFromStart(birthEdit, m.birth);
    setTextFromStart(nativePlaceEdit, m.nativePlace);
    setTextFromStart(idCardEdit, m.idCard);
    setTextFromStart(phoneEdit, m.phone);
    setTextFromStart(mobileEdit, m.mobile);
    setTextFromStart(basePayEdit, m.basePay);
    setTextFromStart(allowanceEdit, m.allowance);
    setTextFromStart(addressEdit, m.address);
    remarkMemo->setPlainText(m.remark);
    for (const auto &[box, role] : std::as_const(m_roleBoxes))
        box->setChecked(m.hasRole(role));
}

void TfrmYuanGongMuLu::setState(State state)
{
    m_state = state;
    // Locked only in Viewing, where the role boxes are disabled too; the department box is not in
    // m_edits and is not locked here.
    const bool locked = state == State::Viewing;
    for (QLineEdit *e : std::as_const(m_edits))
        partnersui::setLocked(e, locked);
    partnersui::setLocked(remarkMemo, locked);
    for (const auto &entry : std::as_const(m_roleBoxes))
        entry.first->setEnabled(!locked);
    // Adding turns the new button into 保存 and disables modify, Editing does the reverse, and
    // delete works only in Viewing.
    newButton->setText(state == State::Adding ? kSave : kNew);
    editButton->setText(state == State::Editing ? kSave : kEdit);
    newButton->setEnabled(state != State::Editing);
    editButton->setEnabled(state != State::Adding);
    deleteButton->setEnabled(locked);
}

StaffMember TfrmYuanGongMuLu::typed() const
{
    StaffMember m;
    // Flags without a box keep what the shown row holds (a new row has none set).
    if (m_state == State::Editing)
        m.roles = m_shown.roles;
    // The editable box's current text, which is the shown or chosen department name.
    m.department = departmentBox->currentText();
    m.no = noEdit->text();
    m.name = nameEdit->text();
    m.sex = sexEdit->text();
    m.birth = birthEdit->text();
    m.nativePlace = nativePlaceEdit->text();
    m.idCard = idCardEdit->text();
    m.phone = phoneEdit->text();
    m.mobile = mobileEdit->text();
    m.basePay = basePayEdit->text();
    m.allowance = allowanceEdit->text();
    m.address = addressEdit->text();
    m.remark = remarkMemo->toPlainText();
    // Each boxed role is then set or cleared from its box, so in Editing a role without a box
    // keeps its stored flag while ticked and unticked boxes override theirs.
    for (const auto &[box, role] : m_roleBoxes)
        m.setRole(role, box->isChecked());
    return m;
}

void TfrmYuanGongMuLu::refuse(const Refusal &r)
{
    notice(this, r.message);
    static const QHash<QString, QString> fields = {
        {"工号", "Edit1"},     {"部门", "ComboBox1"}, {"姓名", "Edit2"},  {"性别", "Edit3"},
        {"出生年月", "Edit4"}, {"籍贯", "Edit5"},     {"身份证号", "Edit6"}, {"电话", "Edit7"},
        {"手机", "Edit8"},     {"底薪", "Edit9"},     {"津贴", "Edit10"}, {"住址", "Edit11"}};
    // A refusal without a field name only shows its message.
    if (r.field.isEmpty())
        return;
    // The field label is mapped to its widget's object name so the cursor lands in the refused
    // field.
    if (QWidget *w = findChild<QWidget *>(fields.value(r.field)))
        w->setFocus();
}

// Reads department names fresh from DepartmentStore; on an error the box keeps its previous
// choices.
void TfrmYuanGongMuLu::refillDepartments()
{
    QStringList names;
    try {
        for (const Department &d : DepartmentStore(db()).rows())
            names << d.name;
    } catch (const std::exception &e) {
        showError(this, e);
        return;
    }
    refillChoices(departmentBox, names);
}

void TfrmYuanGongMuLu::SpeedButton1Click()
{
    // The first click enters Adding and blanks every field, the department text and all role
    // boxes; the second click saves.
    if (m_state == State::Viewing) {
        setState(State::Adding);
        for (QLineEdit *e : std::as_const(m_edits))
            e->clear();
        departmentBox->setEditText(QString());
        remarkMemo->clear();
        for (const auto &entry : std::as_const(m_roleBoxes))
            entry.first->setChecked(false);
        noEdit->setFocus();
        return;
    }
    if (m_state != State::Adding)
        return;
    StaffMember m = typed();
    try {
        // A refusal or an exception leaves the window in Adding with the typed values kept.
        if (Refusal r = StaffStore(db()).saveNew(m)) {
            refuse(r);
            return;
        }
    } catch (const std::exception &e) {
        showError(this, e);
        return;
    }
    setState(State::Viewing);
    // No key is passed, so the reloaded list selects its first row.
    loadStaff();
}

void TfrmYuanGongMuLu::SpeedButton2Click()
{
    if (m_state == State::Viewing) {
        // Modify needs a shown member.
        if (m_shown.key == 0)
            return;
        setState(State::Editing);
        noEdit->setFocus();
        return;
    }
    if (m_state != State::Editing)
        return;
    // Taken before saving so loadStaff can reselect the edited member.
    const qint64 key = m_shown.key;
    try {
        if (Refusal r = StaffStore(db()).saveEdit(key, typed())) {
            refuse(r);
            return;
        }
    } catch (const std::exception &e) {
        showError(this, e);
        return;
    }
    setState(State::Viewing);
    loadStaff(key);
}

void TfrmYuanGongMuLu::SpeedButton3Click()
{
    // Delete works only while viewing a shown member.
    if (m_state != State::Viewing || m_shown.key == 0)
        return;
    if (!askYesNo(this, QStringLiteral("系统提示"), QStringLiteral("确认要删除?")))
        return;
    try {
        StaffStore(db()).remove(m_shown.key);
    } catch (const std::exception &e) {
        showError(this, e);
    }
    // Reloads even after a failed removal; selection returns to the first row.
    loadStaff();
}

void TfrmYuanGongMuLu::SpeedButton6Click()
{
    // Export needs a shown member but writes the whole staff list read anew from the store, not
    // the grid rows.
    if (m_shown.key == 0)
        return;
    try {
        ExcelExport::run(this, staffExportSheet(StaffStore(db()).rows()), kCaption);
    } catch (const std::exception &e) {
        showError(this, e);
    }
}

void TfrmYuanGongMuLu::DBGrid1DblClick()
{
    // With no member shown, double-click or Enter closes the dialog as rejected.
    if (m_shown.key == 0) {
        reject();
        return;
    }
    // In kStaffMenuMode the window stays open and picks nothing.
    if (G.gStaffMode == kStaffMenuMode)
        return;
    // Without a pick target the dialog still closes as accepted.
    if (const StaffPickTarget *target = staffPickTarget(G.gStaffMode))
        setCallerField(m_opener, FieldRole::Staff, target->field, m_shown.text());
    accept();
}

bool TfrmYuanGongMuLu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == staffGrid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            DBGrid1DblClick();
            return true;
        }
    }
    // When entersList reports the event, the department choices are reloaded before the event is
    // passed on.
    if (watched == departmentBox && entersList(event))
        refillDepartments();
    return TFormDialog::eventFilter(watched, event);
}

} // namespace orv
