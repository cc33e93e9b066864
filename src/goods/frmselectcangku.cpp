/*
 * Builds an advanced search over the goods list from terms the operator adds one at a time. Each
 * term is a connector, a field, an operator and a value. The shared goodsFilter() turns each term
 * into a text line, kept in step with the list box. The search button sends the filter's condition
 * to the goods list window given at construction. The dialog stays open after a search, so more
 * terms can be added and the search run again.
 */
#include "goods/frmselectcangku.h"
#include "app/windowing.h"
#include "data/datamodule.h"
#include "goods/frmcangku.h"
#include "goods/goodsfilter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace orv {

namespace {
QPushButton *button(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    // None of these buttons is auto-default, so Enter in the value field presses none of them.
    b->setAutoDefault(false);
    return b;
}
} // namespace

TfrmSelectCangku::TfrmSelectCangku(TfrmCangKu *list) : m_list(list)
{
    setObjectName("frmSelectCangku");
    setWindowTitle(QStringLiteral("高级查询筛选"));
    connectorCombo = new QComboBox(this);
    connectorCombo->setObjectName("ComboBox1");
    connectorCombo->addItems(GoodsFilter::connectors());
    fieldCombo = new QComboBox(this);
    fieldCombo->setObjectName("ComboBox2");
    fieldCombo->addItems(GoodsFilter::fields());
    operatorCombo = new QComboBox(this);
    operatorCombo->setObjectName("ComboBox3");
    operatorCombo->addItems(GoodsFilter::operators());
    for (QComboBox *c : {connectorCombo, fieldCombo, operatorCombo})
        fitListToEntries(c);
    valueEdit = new QLineEdit(this);
    valueEdit->setObjectName("Edit1");
    termListBox = new QListWidget(this);
    termListBox->setObjectName("ListBox1");
    addButton = button(QStringLiteral("增加条件"), this);
    clearButton = button(QStringLiteral("清空条件"), this);
    searchButton = button(QStringLiteral("按照条件查找"), this);
    cancelButton = button(QStringLiteral("取消查找"), this);

    auto *terms = new QHBoxLayout;
    terms->addWidget(connectorCombo);
    terms->addWidget(fieldCombo);
    terms->addWidget(operatorCombo);
    terms->addWidget(valueEdit, 1);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {addButton, clearButton, searchButton, cancelButton})
        buttons->addWidget(b);
    auto *main = new QVBoxLayout(this);
    main->addLayout(terms);
    main->addWidget(termListBox, 1);
    main->addLayout(buttons);
    setTypicalSize(QSize(560, 320));

    connect(addButton, &QPushButton::clicked, this, &TfrmSelectCangku::addButtonClick);
    connect(clearButton, &QPushButton::clicked, this, &TfrmSelectCangku::clearButtonClick);
    connect(searchButton, &QPushButton::clicked, this, &TfrmSelectCangku::searchButtonClick);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmSelectCangku::FormShow()
{
    // The connector combo stays hidden until a term exists, because the first term joins to
    // nothing.
    goodsFilter().startOpening();
    connectorCombo->setVisible(false);
    valueEdit->setFocus();
}

void TfrmSelectCangku::addButtonClick()
{
    const QString line = goodsFilter().add(connectorCombo->currentText(), fieldCombo->currentText(),
                                           operatorCombo->currentText(), valueEdit->text(), !db().isSqlite());
    auto *item = new QListWidgetItem(line, termListBox);
    item->setToolTip(line);
    // From the second term on, the operator picks how it joins the terms before it.
    connectorCombo->setVisible(true);
}

void TfrmSelectCangku::clearButtonClick()
{
    // Items are taken from the end, with one filter line removed per item, so the box and the
    // filter shrink together.
    while (termListBox->count() > 0) {
        delete termListBox->takeItem(termListBox->count() - 1);
        goodsFilter().removeLine();
    }
    // The connector is hidden again only when the filter itself reports no terms left.
    if (goodsFilter().termCount() == 0)
        connectorCombo->setVisible(false);
}

void TfrmSelectCangku::searchButtonClick()
{
    // An empty filter is refused with a notice rather than listing everything.
    if (goodsFilter().isEmpty()) {
        notice(this, QStringLiteral("请增加选择条件"), QMessageBox::NoIcon);
        return;
    }
    // The list window shows its rows under the filter's condition. With no list window, the search
    // does nothing past the emptiness check.
    if (m_list)
        m_list->showList({goodsFilter().condition(), kTotalsAscii});
}

} // namespace orv
