/*
 * A modal dialog builds conditions one at a time from a connective, a field, an operator and a
 * typed value. It keeps them in m_conditions and lists each as text in the list box. The search
 * button turns them into one SqlCondition and passes it to whichever window set the shared ledger
 * filter mode. Mode 1 reloads the detail ledger (frmMingOutIn) and closes the dialog only if that
 * load succeeds; mode 2 recomputes the statistics window (frmtongji) and leaves the dialog open.
 * FormShow empties the conditions and the list, so each opening starts afresh.
 */
#include "stock/frmselect.h"
#include "app/windowing.h"
#include "app/appglobals.h"
#include "data/datamodule.h"
#include "goods/goodsfilter.h"
#include "goods/guiutil.h"
#include "stock/frmmingoutin.h"
#include "stock/frmtongji.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv {

namespace {
// Builds a named combo box holding items, with its drop-down sized to fit the entries.
QComboBox *choice(const char *name, const QStringList &items, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    fitListToEntries(c);
    return c;
}
} // namespace

TfrmSelect::TfrmSelect(QWidget *parent) : StockDialog(parent)
{
    setObjectName("frmSelect");
    setWindowTitle(QStringLiteral("高级查询筛选"));
    connectiveCombo = choice("ComboBox1", GoodsFilter::connectors(), this);
    fieldCombo = choice("ComboBox2", conditionFields(), this);
    operatorCombo = choice("ComboBox3", GoodsFilter::operators(), this);
    valueEdit = new QLineEdit(this);
    valueEdit->setObjectName("Edit1");
    conditionList = new QListWidget(this);
    conditionList->setObjectName("ListBox1");
    addButton = goodsui::flatButton("SpeedButton2", QStringLiteral("增加条件"), this);
    clearButton = goodsui::flatButton("SpeedButton3", QStringLiteral("清空条件"), this);
    searchButton = goodsui::flatButton("SpeedButton1", QStringLiteral("按照条件查找"), this);
    cancelButton = goodsui::flatButton("SpeedButton4", QStringLiteral("取消查找"), this);
    // The connective stays hidden until a condition has been added, and clearing hides it again.
    connectiveCombo->hide();

    auto *top = new QHBoxLayout;
    top->addWidget(connectiveCombo);
    top->addWidget(fieldCombo);
    top->addWidget(operatorCombo);
    top->addWidget(valueEdit, 1);
    auto *buttons = new QVBoxLayout;
    for (QToolButton *b : {addButton, clearButton, searchButton, cancelButton}) {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    auto *body = new QHBoxLayout;
    body->addWidget(conditionList, 1);
    body->addLayout(buttons);
    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(body, 1);
    const QFontMetrics fm(font());
    // About forty wide CJK characters across and eighteen lines high, measured in the dialog's
    // font.
    resize(fm.horizontalAdvance(QString(40, QChar(0x4e2d))), fm.height() * 18);

    connect(addButton, &QToolButton::clicked, this, &TfrmSelect::SpeedButton2Click);
    connect(clearButton, &QToolButton::clicked, this, &TfrmSelect::SpeedButton3Click);
    connect(searchButton, &QToolButton::clicked, this, &TfrmSelect::SpeedButton1Click);
    connect(cancelButton, &QToolButton::clicked, this, &TfrmSelect::SpeedButton4Click);
}

void TfrmSelect::FormShow()
{
    m_conditions.clear();
    conditionList->clear();
}

void TfrmSelect::SpeedButton2Click()
{
    connectiveCombo->show();
    // The combos' indices are stored as they stand: the connective and the operator as enum
    // values, and the field as its position in conditionFields.
    m_conditions.add({Connective(connectiveCombo->currentIndex()), fieldCombo->currentIndex(),
                      ConditionOp(operatorCombo->currentIndex()), valueEdit->text()});
    // The new entry is the last one, so count() - 1 gives its text.
    conditionList->addItem(m_conditions.entryText(m_conditions.count() - 1));
}

void TfrmSelect::SpeedButton3Click()
{
    m_conditions.clear();
    conditionList->clear();
    connectiveCombo->hide();
}

void TfrmSelect::SpeedButton1Click()
{
    if (m_conditions.isEmpty()) {
        notice(this, kNoCondition);
        return;
    }
    // The flag is false only on SQLite.
    const SqlCondition w = m_conditions.sql(!db().isSqlite());
    if (G.gLedgerFilterMode == 1) {
        // A failed load leaves the dialog open with its conditions, so they can be changed and
        // tried again.
        if (frmMingOutIn && frmMingOutIn->loadWith(w))
            accept();
    } else if (G.gLedgerFilterMode == 2) {
        // Nothing accepts here, so the dialog stays open after the recomputation; for any other
        // mode the button does nothing.
        if (frmtongji)
            frmtongji->computeWith(w);
    }
}

void TfrmSelect::SpeedButton4Click() { reject(); }

} // namespace orv
