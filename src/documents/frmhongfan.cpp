/*
 * Runs the red-ink reversal of one document as a modal dialog. The dialog collects an operator and
 * a remark and passes them, with the request's document ID, to DocumentReversal::reverse for the
 * family that reverseDocument found. reverseDocument looks up that family by the request's kind
 * and internal kind, opens frmHongFan modally and deletes it once the dialog returns. FormShow
 * fills the operator with the logged-in user and the remark with the request's own. The "..."
 * button opens the staff list in mode 34, and setField takes back only the pick that arrives under
 * that mode's field name. After 确定, every outcome's message is shown, and the dialog stays open
 * only for a Short or Refused result.
 */
#include "documents/frmhongfan.h"
#include "app/appglobals.h"
#include "app/windowing.h"
#include "common/prompt.h"
#include "data/datamodule.h"
#include "documents/pickers.h"
#include "partners/staff.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv {

namespace {
// The staff list mode used in two places: SpeedButton2Click opens the picker with it, and setField
// looks up with it the field name a pick arrives under, so both always agree.
constexpr int kStaffMode = 34;
} // namespace

// m_family is kept as a reference, so the family passed in must outlive the dialog.
TfrmHongFan::TfrmHongFan(const DocumentFamily &family, const ReversalRequest &request, QWidget *opener)
    : TFormDialog(opener), m_request(request), m_family(family), m_reversal(frmDataModule->ADOConnection1)
{
    setObjectName("frmHongFan");
    setWindowTitle(QStringLiteral("红字反冲"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    Label1 = new QLabel(QStringLiteral("红字反冲操作员："), this);
    Label1->setObjectName("Label1");
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    // Editable, so the operator can be typed as well as picked; whatever the box shows when 确定 is
    // pressed is what reverse receives.
    ComboBox1->setEditable(true);
    ComboBox1->setMinimumWidth(220);
    SpeedButton2 = toolButton("SpeedButton2", QStringLiteral("..."), this); // as every picker button
    SpeedButton2->setToolTip(QStringLiteral("选择红字反冲操作员"));
    Label2 = new QLabel(QStringLiteral("备注："), this);
    Label2->setObjectName("Label2");
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setTabChangesFocus(true);
    SpeedButton1 = toolButton("SpeedButton1", QStringLiteral("确定"), this);
    SpeedButton3 = toolButton("SpeedButton3", QStringLiteral("取消"), this);

    auto *grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(ComboBox1, 0, 1);
    grid->addWidget(SpeedButton2, 0, 2);
    grid->addWidget(Label2, 1, 0, Qt::AlignTop);
    grid->addWidget(Memo1, 1, 1, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SpeedButton1);
    buttons->addWidget(SpeedButton3);
    auto *main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(buttons);
    resize(420, 260);
    // The fixed size is the larger of the layout's hint and 420x260 in each direction; for
    // example, a hint of 380x300 gives 420x300.
    setFixedSize(sizeHint().expandedTo(size()));

    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmHongFan::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TfrmHongFan::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TfrmHongFan::SpeedButton3Click);
}

TfrmHongFan::~TfrmHongFan() = default;

void TfrmHongFan::FormShow()
{
    ComboBox1->setEditText(G.gCurrentUser);
    Memo1->setPlainText(m_request.remark);
    ComboBox1->setFocus();
}

void TfrmHongFan::SpeedButton1Click()
{
    DocumentReversal::Result r;
    try {
        // The operator is the combo's current text and the remark is the memo's full text at the
        // moment of the click.
        r = m_reversal.reverse(m_family, {m_request.docID, ComboBox1->currentText(), Memo1->toPlainText()});
    } catch (const std::exception &e) {
        // A thrown error is shown and the dialog stays open with its entries, so the operator can
        // try again or cancel.
        showError(this, e);
        return;
    }
    notice(this, r.message);
    // A refusal for a shortage or a long name leaves the dialog open to cancel or try again;
    // a document reversed, deleted or not posted leaves nothing to do here.
    if (r.status != DocumentReversal::Status::Short && r.status != DocumentReversal::Status::Refused)
        close();
}

void TfrmHongFan::SpeedButton2Click() { openStaffPicker(this, kStaffMode); }

bool TfrmHongFan::setField(FieldRole role, const QString &which, const QString &value)
{
    const StaffPickTarget *target = staffPickTarget(kStaffMode);
    // A different role, no registered target for mode 34, or another field name returns false and
    // leaves the operator box untouched.
    if (role != FieldRole::Staff || !target || which != target->field)
        return false;
    ComboBox1->setEditText(value);
    return true;
}

void TfrmHongFan::SpeedButton3Click() { close(); }

void TfrmHongFan::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    TFormDialog::keyPressEvent(e);
}

void reverseDocument(QWidget *list, const ReversalRequest &request)
{
    const DocumentFamily *family = reversibleFamily(request.kind, request.docKind);
    if (!family) {
        // Every list offering 红字反冲 has its family registered where its subsystem starts.
        notice(list, QStringLiteral("内部错误：第%1类单据的红字反冲没有登记,操作被取消").arg(request.kind),
               QMessageBox::Critical);
        return;
    }
    // openModal returns once the dialog closes. The QPointer is null if the dialog was already
    // destroyed, and deleting a null pointer does nothing.
    openModal(frmHongFan, true, *family, request, list);
    delete frmHongFan.data();
}

} // namespace orv
