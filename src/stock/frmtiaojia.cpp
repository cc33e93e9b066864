/*
 * A dialog for repricing goods. Each ticked scope picks goods by their 进货价: equal to, below or
 * above one bound, between two bounds exclusive or inclusive, or all goods. The formula sets 出货价
 * from 进货价 with one operator and one operand. input() gathers the ticks and texts without checks,
 * planPriceAdjustment() turns them into a plan plus messages, and only an applicable plan is
 * written by applyPriceAdjustment(). When all goods are in the plan, the number of rows reached is
 * asked about first.
 */
#include "stock/frmtiaojia.h"
#include "app/appglobals.h"
#include "common/prompt.h"
#include "data/datamodule.h"
#include "goods/frmcangku.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace orv {

namespace {
// The pattern also accepts partial input such as an empty text, '-' or '1.', so these reach the
// planning, whose parseNumber() turns them away; the width fits about twelve digits.
QLineEdit *numberEdit(const char *name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    // A sign, digits and at most one point, typed or pasted: a minus sign typed is kept, so that
    // the check can refuse a negative ratio instead of the sign being lost.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*\\.?[0-9]*")), e));
    e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 12);
    return e;
}

QCheckBox *scopeBox(const char *name, const QString &text, QWidget *parent)
{
    auto *b = new QCheckBox(text, parent);
    b->setObjectName(name);
    return b;
}
} // namespace

TfrmTiaojia::TfrmTiaojia(QWidget *owner) : StockDialog(owner)
{
    setObjectName("frmTiaojia");
    setWindowTitle(QStringLiteral("调价"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto *box = new QGroupBox(QStringLiteral("调价公式"), this);
    // The scope enum's values index the three parallel arrays, so a checkbox, its low edit and its
    // high edit share one slot. Only Between and BetweenEqual get a high edit, and All gets no
    // edit at all.
    const auto equal = size_t(PriceScope::Equal), below = size_t(PriceScope::Below), above = size_t(PriceScope::Above),
               between = size_t(PriceScope::Between), betweenEqual = size_t(PriceScope::BetweenEqual),
               all = size_t(PriceScope::All);
    scopeBoxes[equal] = scopeBox("CheckBox2", QStringLiteral("对进货价="), box);
    lowEdits[equal] = numberEdit("Edit2", box);
    scopeBoxes[below] = scopeBox("CheckBox3", QStringLiteral("对进货价<"), box);
    lowEdits[below] = numberEdit("Edit3", box);
    scopeBoxes[above] = scopeBox("CheckBox4", QStringLiteral("对进货价>"), box);
    lowEdits[above] = numberEdit("Edit4", box);
    scopeBoxes[between] = scopeBox("CheckBox1", QStringLiteral("对"), box);
    lowEdits[between] = numberEdit("Edit5", box);
    highEdits[between] = numberEdit("Edit6", box);
    scopeBoxes[betweenEqual] = scopeBox("CheckBox5", QStringLiteral("对"), box);
    lowEdits[betweenEqual] = numberEdit("Edit7", box);
    highEdits[betweenEqual] = numberEdit("Edit8", box);
    scopeBoxes[all] = scopeBox("CheckBox6", QStringLiteral("对所有的货品进行调价"), box);

    targetCombo = new QComboBox(box);
    targetCombo->setObjectName("ComboBox1");
    targetCombo->addItem(QStringLiteral("出货价"));
    operatorCombo = new QComboBox(box);
    operatorCombo->setObjectName("ComboBox2");
    operatorCombo->addItems(priceOperators());
    operandEdit = numberEdit("Edit1", box);
    okButton = new QPushButton(QStringLiteral("确定"), this);
    okButton->setObjectName("BitBtn1");
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    cancelButton->setObjectName("BitBtn2");
    // With neither button auto-default, Enter in an edit presses neither 确定 nor 取消, so the form is
    // applied only by clicking.
    okButton->setAutoDefault(false);
    cancelButton->setAutoDefault(false);

    // Row 0 is the caption, rows 1–3 the one-bound scopes, rows 4–5 the two-bound ones, row 6 all
    // goods and row 7 the formula, over six columns.
    auto *grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QStringLiteral("调价参数设置："), box), 0, 0, 1, 6);
    const QString tail = QStringLiteral("的货品进行调价");
    int row = 1;
    for (size_t s : {equal, below, above}) {
        grid->addWidget(scopeBoxes[s], row, 0);
        grid->addWidget(lowEdits[s], row, 1);
        grid->addWidget(new QLabel(tail, box), row, 2, 1, 4);
        ++row;
    }
    const std::pair<size_t, QString> twoBounds[] = {{between, QStringLiteral("<进货价<")},
                                                    {betweenEqual, QStringLiteral("=<进货价<=")}};
    for (const auto &[s, middle] : twoBounds) {
        grid->addWidget(scopeBoxes[s], row, 0);
        grid->addWidget(lowEdits[s], row, 1);
        grid->addWidget(new QLabel(middle, box), row, 2);
        grid->addWidget(highEdits[s], row, 3);
        grid->addWidget(new QLabel(tail, box), row, 4, 1, 2);
        ++row;
    }
    grid->addWidget(scopeBoxes[all], row++, 0, 1, 6);
    auto *formula = new QHBoxLayout;
    formula->addWidget(targetCombo);
    formula->addWidget(new QLabel(QStringLiteral("=进货价"), box));
    formula->addWidget(operatorCombo);
    formula->addWidget(operandEdit);
    formula->addStretch(1);
    grid->addLayout(formula, row, 0, 1, 6);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto *main = new QVBoxLayout(this);
    main->addWidget(box);
    main->addLayout(buttons);

    connect(okButton, &QPushButton::clicked, this, &TfrmTiaojia::BitBtn1Click);
    connect(cancelButton, &QPushButton::clicked, this, &TfrmTiaojia::BitBtn2Click);
}

// A scope without an edit leaves that bound empty, and the planning never reads that bound for it.
// The operator is the combo's index cast to PriceOp, so priceOperators() must list its entries in
// PriceOp's order.
PriceAdjustmentInput TfrmTiaojia::input() const
{
    PriceAdjustmentInput in;
    for (size_t s = 0; s < size_t(kPriceScopes); ++s) {
        in.scopes[s].ticked = scopeBoxes[s]->isChecked();
        if (lowEdits[s])
            in.scopes[s].low = lowEdits[s]->text();
        if (highEdits[s])
            in.scopes[s].high = highEdits[s]->text();
    }
    in.op = PriceOp(operatorCombo->currentIndex());
    in.operand = operandEdit->text();
    return in;
}

void TfrmTiaojia::BitBtn1Click()
{
    // Every message is shown even when the plan still applies: a ticked scope with an empty bound
    // is reported and skipped, while the other ticked scopes go ahead.
    const PricePlan plan = planPriceAdjustment(input());
    for (const QString &m : plan.messages)
        notice(this, m);
    if (!plan.apply)
        return;
    try {
        // With all goods in the plan, the rows matching any scope are counted; for 120 rows
        // 将调整全部120个货品的出货价 is asked, and answering no leaves every price unchanged. With no
        // matching row nothing is asked.
        if (coversAllGoods(plan)) {
            const int rows = priceAdjustmentRows(db(), plan);
            if (rows > 0 && !askYesNo(this, QStringLiteral("系统提示"), allGoodsQuestion(rows)))
                return;
        }
        // A failure in the count or the write shows the error and keeps the dialog open.
        applyPriceAdjustment(db(), plan);
    } catch (const std::exception &e) {
        showError(this, e);
        return;
    }
    notice(this, kPriceDone);
    SendMessage(frmCangKu, WM_PRICE_ADJUSTED);
    accept();
}

void TfrmTiaojia::BitBtn2Click() { reject(); }

} // namespace orv
