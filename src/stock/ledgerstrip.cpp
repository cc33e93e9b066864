/*
 * Builds the shared top strip of the ledger windows and turns its input into one searchRequested
 * signal. Every text change restarts a single-shot timer, so the signal is emitted only after a
 * pause of kTypingPause ms; Enter or 查询 emit it at once. The widgets are parented to the window,
 * and the strip's layout is left unparented for the window to add.
 */
#include "stock/ledgerstrip.h"
#include "app/windowing.h"
#include "common/clock.h"
#include "documents/pickers.h"
#include "goods/guiutil.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

namespace orv {

LedgerStrip::LedgerStrip(QWidget *window) : QObject(window)
{
    fromDate = datePicker("DateTimePicker1", window);
    toDate = datePicker("DateTimePicker2", window);
    goodsField = new QComboBox(window);
    goodsField->setObjectName("ComboBox1");
    goodsField->addItems(ledgerGoodsItems());
    fitListToEntries(goodsField);
    goodsEdit = new QLineEdit(window);
    goodsEdit->setObjectName("Edit1");
    searchButton = goodsui::flatButton("SpeedButton1", QStringLiteral("查询"), window);
    filterButton = goodsui::flatButton("SpeedButton3", QStringLiteral("高级统计分析"), window);
    exportButton = goodsui::flatButton("SpeedButton2", QStringLiteral("导出"), window);
    m_typing = new QTimer(this);
    m_typing->setSingleShot(true);
    m_typing->setInterval(kTypingPause);

    // The layout is created without a parent widget; LedgerWindow adds it to its own layout, which
    // takes it over.
    m_layout = new QHBoxLayout;
    // Its own spacing, not the window's tight one between strip and grid: "至" stands apart from
    // the dates.
    m_layout->setSpacing(6);
    m_layout->addWidget(new QLabel(QStringLiteral("统计日期："), window));
    m_layout->addWidget(fromDate);
    m_layout->addWidget(new QLabel(QStringLiteral("至"), window));
    m_layout->addWidget(toDate);
    m_layout->addWidget(new QLabel(QStringLiteral("货品信息："), window));
    m_layout->addWidget(goodsField);
    m_layout->addWidget(goodsEdit, 1);
    m_layout->addWidget(searchButton);
    m_layout->addStretch(1);
    m_layout->addWidget(filterButton);
    m_layout->addWidget(exportButton);

    connect(goodsEdit, &QLineEdit::textChanged, m_typing, qOverload<>(&QTimer::start));
    connect(m_typing, &QTimer::timeout, this, &LedgerStrip::searchRequested);
    connect(goodsEdit, &QLineEdit::returnPressed, this, &LedgerStrip::searchNow);
    connect(searchButton, &QToolButton::clicked, this, &LedgerStrip::searchNow);
    connect(goodsField, &QComboBox::currentIndexChanged, this, &LedgerStrip::goodsFieldChosen);
}

void LedgerStrip::searchNow()
{
    // Stopping the pending pause keeps one search from firing twice: once now and once when the
    // timer would have ended.
    m_typing->stop();
    emit searchRequested();
}

void LedgerStrip::setDefaultPeriod()
{
    const QDate today = Clock::localNow().date();
    // On the first day of a month, both dates are today.
    fromDate->setDate(QDate(today.year(), today.month(), 1));
    toDate->setDate(today);
}

QDate LedgerStrip::from() const { return fromDate->date(); }
QDate LedgerStrip::to() const { return toDate->date(); }

LedgerGoods LedgerStrip::goods() const { return {goodsField->currentIndex(), goodsEdit->text()}; }

} // namespace orv
