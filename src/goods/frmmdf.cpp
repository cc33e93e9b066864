/*
 * Provides the goods line editor, a dialog that shows a goods line's descriptive details. The
 * operator can change quantity, auxiliary quantity, price and discount, while amount and
 * discounted amount are recomputed. G.gMdfMode picks the source. Modes 1 to 6 and 15 read and
 * write the current line of the opener's goods grid; mode 8 reads and updates a stored detail row
 * chosen by G.gRepFit.RowNo and G.gAuditKind. Each edit passes the six field texts through a
 * lineediting rule and writes back only the texts that changed. The event filter chains the
 * numeric fields for keyboard movement, ending in Button1Click, which checks the values, stores
 * them and sends the opener a message.
 */
#include "goods/frmmdf.h"
#include "app/windowing.h"
#include "common/prompt.h"
#include "data/datamodule.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "goods/numberfield.h"

namespace orv {

namespace {
// Value display whose text can be selected with the mouse but not edited.
QLabel *valueLabel(const char *name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

QLineEdit *numberEdit(const char *name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    // Digits and one decimal point: a second "." is refused.
    acceptNumbersOnly(e);
    return e;
}

// True for the modes that edit a grid line, 1 to 6 and 15: mode 6 is a grid mode, while 7 and 8
// are not.
bool isGridMode(int mode) { return (mode >= 1 && mode <= 6) || mode == 15; }
} // namespace

TfrmMdf::TfrmMdf(QWidget *opener) : m_opener(opener)
{
    setObjectName("frmMdf");
    setWindowTitle(QStringLiteral("货品信息"));
    goodsNoLabel = valueLabel("Label2", this);
    nameLabel = valueLabel("Label4", this);
    specLabel = valueLabel("Label6", this);
    unitLabel = valueLabel("Label8", this);
    auxUnitLabel = valueLabel("Label10", this);
    barcodeLabel = valueLabel("Label12", this);
    placeLabel = valueLabel("Label14", this);
    supplierLabel = valueLabel("Label16", this);
    categoryLabel = valueLabel("Label18", this);
    ratioLabel = valueLabel("Label26", this);
    priceEdit = numberEdit("Edit3", this);
    qtyEdit = numberEdit("Edit1", this);
    auxQtyEdit = numberEdit("Edit2", this);
    amountEdit = numberEdit("Edit4", this);
    // Amount and discounted amount are read-only; their texts change only through apply.
    amountEdit->setReadOnly(true);
    discountEdit = numberEdit("Edit5", this);
    discountedEdit = numberEdit("Edit6", this);
    discountedEdit->setReadOnly(true);
    discountCaption = new QLabel(QStringLiteral("折扣："), this);
    discountCaption->setObjectName("Label23");
    discountedCaption = new QLabel(QStringLiteral("折后金额："), this);
    discountedCaption->setObjectName("Label24");
    okButton = new QPushButton(QStringLiteral("确定"), this);
    okButton->setObjectName("Button1");
    // Neither button is an auto default, so Enter in a field never clicks one.
    okButton->setAutoDefault(false);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    cancelButton->setObjectName("Button2");
    cancelButton->setAutoDefault(false);

    auto *grid = new QGridLayout;
    const QList<QPair<const char *, QLabel *>> shown{
        {"货品编号：", goodsNoLabel}, {"货品名称：", nameLabel}, {"规格：", specLabel},
        {"单位：", unitLabel},        {"辅助单位：", auxUnitLabel}, {"条码：", barcodeLabel},
        {"仓位：", placeLabel},       {" 供应商：", supplierLabel}, {"类别：", categoryLabel}};
    // Pairs go two per row, and the row advances after each odd index. The nine pairs fill rows 0
    // to 4, with category alone in row 4, column 0, so the increment below puts the ratio line in
    // row 5.
    int row = 0;
    for (int i = 0; i < shown.size(); ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(shown[i].first), this), row, (i % 2) * 2);
        grid->addWidget(shown[i].second, row, (i % 2) * 2 + 1);
        if (i % 2 == 1)
            ++row;
    }
    ++row;
    auto *ratioRow = new QHBoxLayout;
    ratioRow->addWidget(new QLabel(QStringLiteral("辅助单位：="), this));
    ratioRow->addWidget(ratioLabel);
    ratioRow->addWidget(new QLabel(QStringLiteral("单位"), this));
    ratioRow->addStretch();
    grid->addLayout(ratioRow, row++, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("单价："), this), row, 0);
    grid->addWidget(priceEdit, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("    数量："), this), row, 2);
    grid->addWidget(qtyEdit, row++, 3);
    grid->addWidget(new QLabel(QStringLiteral("辅助数量："), this), row, 0);
    grid->addWidget(auxQtyEdit, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("金额："), this), row, 2);
    grid->addWidget(amountEdit, row++, 3);
    grid->addWidget(discountCaption, row, 0);
    grid->addWidget(discountEdit, row, 1);
    grid->addWidget(discountedCaption, row, 2);
    grid->addWidget(discountedEdit, row++, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto *main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(buttons);
    setTypicalSize(QSize(520, 300));

    // The filter on all six fields drives keyboard movement and the recomputes tied to focus
    // changes.
    for (QLineEdit *e : {qtyEdit, auxQtyEdit, priceEdit, amountEdit, discountEdit, discountedEdit})
        e->installEventFilter(this);
    // textEdited fires only for typing, not for setText, so apply's writes never start another
    // recompute. The quantity rules also need the unit ratio, looked up again on each edit.
    connect(qtyEdit, &QLineEdit::textEdited, this,
            [this] { recompute([this](const LineValues &v) { return lineediting::afterQty(v, ratio()); }); });
    connect(auxQtyEdit, &QLineEdit::textEdited, this,
            [this] { recompute([this](const LineValues &v) { return lineediting::afterAuxQty(v, ratio()); }); });
    connect(priceEdit, &QLineEdit::textEdited, this, [this] { recompute(&lineediting::afterPrice); });
    connect(discountEdit, &QLineEdit::textEdited, this, [this] { recompute(&lineediting::afterDiscount); });
    connect(okButton, &QPushButton::clicked, this, &TfrmMdf::Button1Click);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}


void TfrmMdf::setDiscountShown(bool shown)
{
    // The two captions and the two discount fields are always shown or hidden together.
    for (QWidget *w : std::initializer_list<QWidget *>{discountCaption, discountedCaption, discountEdit, discountedEdit})
        w->setVisible(shown);
}

// Collects the six texts in the order qty, auxQty, price, amount, discount, discounted, the order
// LineValues takes throughout this file.
LineValues TfrmMdf::values() const
{
    return {qtyEdit->text(), auxQtyEdit->text(), priceEdit->text(), amountEdit->text(), discountEdit->text(),
            discountedEdit->text()};
}

void TfrmMdf::apply(const LineValues &v)
{
    // Only changed texts are set, so the cursor stays where the operator types.
    auto set = [](QLineEdit *e, const QString &t) {
        if (e->text() != t)
            e->setText(t);
    };
    set(qtyEdit, v.qty);
    set(auxQtyEdit, v.auxQty);
    set(priceEdit, v.price);
    set(amountEdit, v.amount);
    set(discountEdit, v.discount);
    set(discountedEdit, v.discounted);
}

// Runs rule on the current texts and shows its result through apply.
template <typename Rule> void TfrmMdf::recompute(Rule rule)
{
    try {
        apply(rule(values()));
    } catch (const ConversionError &) {
        // Half-typed values ("." before the digits, an empty price) leave the other fields as
        // they were; the save names a value that is still not a number.
    } catch (const std::exception &e) {
        showError(this, e);
    }
}

std::optional<QString> TfrmMdf::ratio()
{
    // The lookup uses the goods number, name and place labels, so it depends on FormShow having
    // filled them.
    return lineediting::ratioOf(db(), goodsNoLabel->text(), nameLabel->text(), placeLabel->text());
}

// Fills the dialog when it is shown, reading G.gMdfMode and, in grid modes, the opener's current
// line at that moment.
void TfrmMdf::FormShow()
{
    writeWindowStatus(windowTitle());
    const int mode = G.gMdfMode;
    LineValues v;
    if (isGridMode(mode)) {
        // An opener that is not a GoodsLineHost, or that has no grid, leaves every field empty.
        auto *host = dynamic_cast<GoodsLineHost *>(m_opener.data());
        GoodsLineGrid *grid = host ? host->goodsLines() : nullptr;
        if (grid) {
            m_gridRow = host->currentGoodsLine();
            const GoodsLineColumns &c = grid->columns();
            // A negative column index gives an empty text instead of a grid read.
            auto cell = [&](int col) { return col >= 0 ? grid->cell(m_gridRow, col) : QString(); };
            setTextFromStart(goodsNoLabel, cell(c.goodsNo));
            setTextFromStart(nameLabel, cell(c.name));
            setTextFromStart(specLabel, cell(c.spec));
            setTextFromStart(unitLabel, cell(c.unit));
            setTextFromStart(auxUnitLabel, cell(c.auxUnit));
            setTextFromStart(barcodeLabel, cell(c.barcode));
            setTextFromStart(placeLabel, cell(c.place));
            setTextFromStart(supplierLabel, cell(c.supplier));
            setTextFromStart(categoryLabel, cell(c.category));
            ratioLabel->setText(cell(c.ratio));
            // The grid's discounted value is not read; it starts empty and is recomputed below
            // when a discount is present.
            v = {cell(c.qty), cell(c.auxQty), cell(c.price), cell(c.amount), cell(c.discount), QString()};
        }
    } else if (mode == 8) {
        // The detail row number comes from G.gRepFit.RowNo. When readDetailRow finds no row or
        // throws, the fields stay empty.
        m_detailRow = G.gRepFit.RowNo.toLongLong();
        try {
            if (const auto r = lineediting::readDetailRow(db(), G.gAuditKind, m_detailRow)) {
                setTextFromStart(goodsNoLabel, r->goodsNo);
                setTextFromStart(nameLabel, r->name);
                setTextFromStart(specLabel, r->spec);
                setTextFromStart(unitLabel, r->unit);
                setTextFromStart(auxUnitLabel, r->auxUnit);
                setTextFromStart(barcodeLabel, r->barcode);
                setTextFromStart(placeLabel, r->place);
                setTextFromStart(supplierLabel, r->supplier);
                setTextFromStart(categoryLabel, r->category);
                ratioLabel->setText(r->ratio);
                v = r->values;
            }
        } catch (const std::exception &e) {
            showError(this, e);
        }
    }
    // Kept before apply and the discount recompute, either of which may overwrite discountedEdit.
    const QString storedDiscounted = v.discounted;
    apply(v);
    // With a discount present, the discounted amount is recomputed from it; without one, the
    // loaded values are shown unchanged.
    if (!v.discount.isEmpty()) {
        recompute(&lineediting::afterDiscount);
        // A stored detail row keeps its own 折后金额.
        if (mode == 8)
            discountedEdit->setText(storedDiscounted);
    }
    // Starting on the quantity with its text selected lets the first keystroke replace it.
    qtyEdit->setFocus();
    qtyEdit->selectAll();
}

// Saves according to G.gMdfMode and closes the dialog with accept; a refusal or an exception keeps
// it open. Modes other than the grid modes and 8 just accept.
void TfrmMdf::Button1Click()
{
    const int mode = G.gMdfMode;
    try {
        if (isGridMode(mode)) {
            auto *host = dynamic_cast<GoodsLineHost *>(m_opener.data());
            GoodsLineGrid *grid = host ? host->goodsLines() : nullptr;
            // Every cell is computed before any is written: a value that is not a number
            // leaves the line as it was.
            const LineValues v = lineediting::forGridSave(values(), mode == 6);
            // apply shows the computed values even when the check below then refuses them.
            apply(v);
            if (refused(v))
                return;
            // Without a grid nothing is written, but the opener is still sent WM_FIT_MDF and the
            // dialog accepts.
            if (grid)
                grid->writeEdited(m_gridRow, {v.qty, v.auxQty, v.price, v.amount, v.discount, v.discounted});
            SendMessage(m_opener, WM_FIT_MDF);
        } else if (mode == 8) {
            if (refused(values()))
                return;
            // A document approved or cancelled meanwhile keeps its line: its window shows what is
            // pending now.
            const bool updated = lineediting::updateDetailRow(db(), G.gAuditKind, m_detailRow, values());
            SendMessage(m_opener, updated ? WM_AUD_FIT_MDF : WM_AUD_FIT_UPDATE);
        }
    } catch (const std::exception &e) {
        showError(this, e);
        return;
    }
    accept();
}

// Returns true after showing the problem when lineediting::valuesProblem finds one; callers stop
// saving on true.
bool TfrmMdf::refused(const LineValues &v)
{
    const auto problem = lineediting::valuesProblem(v);
    if (problem)
        notice(this, *problem);
    return problem.has_value();
}

void TfrmMdf::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return; // handled by the fields
    GoodsDialog::keyPressEvent(e);
}

// Focus events are handled first and then passed on. Entering amount runs enterAmount, and leaving
// price or discount runs their rules once more on the finished text.
bool TfrmMdf::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && watched == amountEdit)
        recompute(&lineediting::enterAmount);
    if (event->type() == QEvent::FocusOut && watched == priceEdit)
        recompute(&lineediting::afterPrice);
    if (event->type() == QEvent::FocusOut && watched == discountEdit)
        recompute(&lineediting::afterDiscount);
    if (event->type() != QEvent::KeyPress)
        return GoodsDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    // Return, Enter, Down and Right move forward; Up and Left move back. Any other key reaches the
    // field as usual.
    const bool forward = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down || key == Qt::Key_Right;
    const bool back = key == Qt::Key_Up || key == Qt::Key_Left;
    if (!forward && !back)
        return GoodsDialog::eventFilter(watched, event);
    // Only mode 6 goes on from the amount to the discount fields; every other mode saves from the
    // amount field.
    const bool sales = G.gMdfMode == 6;
    if (watched == qtyEdit) {
        // Moving back from the quantity, the first field, does nothing.
        if (forward)
            auxQtyEdit->setFocus();
    } else if (watched == auxQtyEdit) {
        (forward ? priceEdit : qtyEdit)->setFocus();
    } else if (watched == priceEdit) {
        (forward ? amountEdit : auxQtyEdit)->setFocus();
    } else if (watched == amountEdit) {
        if (back)
            priceEdit->setFocus();
        else if (sales) {
            // Showing and enabling the discount fields here lets the focus land on discountEdit.
            setDiscountShown(true);
            discountEdit->setEnabled(true);
            discountEdit->setFocus();
        } else
            Button1Click();
    } else if (watched == discountEdit) {
        (forward ? discountedEdit : amountEdit)->setFocus();
    } else if (watched == discountedEdit) {
        if (forward)
            Button1Click();
        else
            discountEdit->setFocus();
    }
    // Every navigation key on these fields is consumed, so Left and Right switch fields instead of
    // moving the text cursor.
    return true;
}

// Opens the editor for a grid line in the given mode, with receiver as opener, and returns
// runModal's result. Any earlier editor is deleted first, and the discount fields appear only for
// mode 6.
int openLineEditor(QWidget *receiver, int mdfMode)
{
    G.gMdfMode = mdfMode;
    if (frmMdf)
        delete frmMdf.data();
    auto *e = new TfrmMdf(receiver);
    frmMdf = e;
    e->setDiscountShown(mdfMode == 6);
    centreOnDesktop(e);
    return prompt().runModal(e);
}

// Opens the editor in mode 8 for a stored detail row. Audit kinds 1, 3 and 4 hide the discount
// fields, kind 2 shows them, and other kinds leave them as the constructor made them.
int shenhe(QWidget *auditWindow)
{
    G.gMdfMode = 8;
    if (frmMdf)
        delete frmMdf.data();
    auto *e = new TfrmMdf(auditWindow);
    frmMdf = e;
    if (G.gAuditKind == 1 || G.gAuditKind == 3 || G.gAuditKind == 4)
        e->setDiscountShown(false);
    else if (G.gAuditKind == 2)
        e->setDiscountShown(true);
    centreOnDesktop(e);
    return prompt().runModal(e);
}

} // namespace orv
