/*
 * Holds the helpers that document windows share for opening pickers and building small controls.
 * Each picker opener first stores its mode in a global of G and then opens the picker modally
 * through openModal. openEntryGoodsPicker fixes the view and action values and passes on the
 * caller's filter, caller and price before opening the goods picker. The control factories name
 * each widget after its control and give it a common look. lookUpEnteredCode resolves a typed code
 * into G.gRepFit.
 */
#include "documents/pickers.h"
#include "app/appglobals.h"
#include "app/windowing.h"
#include "common/clock.h"
#include "common/prompt.h"
#include "data/datamodule.h"
#include "goods/codeentry.h"
#include "goods/frmselectfit.h"
#include "partners/frmduty.h"
#include "partners/frmyuangongmulu.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QTableView>
#include <QToolButton>

namespace orv {

void openStaffPicker(QWidget *opener, int staffMode)
{
    // The mode is stored before openModal is called.
    G.gStaffMode = staffMode;
    openModal(frmYuanGongMuLu, true, opener);
}

void openDepartmentPicker(QWidget *opener, int dutyMode)
{
    G.gDutyMode = dutyMode;
    openModal(frmDuty, true, opener);
}

void openEntryGoodsPicker(QWidget *opener, int fitCaller, int fitFilter, int fitPrice)
{
    // View and action are the same for every entry window; only the filter, the caller and the
    // price change from one call to the next.
    G.gFitView = 2;
    G.gFitAction = 1;
    G.gFitFilter = fitFilter;
    G.gFitCaller = fitCaller;
    G.gFitPrice = fitPrice;
    openGoodsPicker(opener);
}

void setGreyReadOnly(QLineEdit *edit)
{
    edit->setReadOnly(true);
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, QColor(0xd4, 0xd0, 0xc8));
    edit->setPalette(p);
}

QLabel *redCaption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    l->setPalette(p);
    return l;
}

QToolButton *toolButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

QLineEdit *lineEdit(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

QComboBox *pickedOnlyCombo(const QString &name, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    // Only the line edit is read-only: the drop-down still opens, and code can still set the text.
    c->lineEdit()->setReadOnly(true);
    return c;
}

QDateEdit *datePicker(const QString &name, QWidget *parent)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

namespace {
// Rows besides those in view that a column's width is taken from: a long list opens quickly.
constexpr int kSizedRows = 200;
} // namespace

QTableView *listGrid(const QString &name, QAbstractItemModel *model, QWidget *parent)
{
    auto *g = new QTableView(parent);
    g->setObjectName(name);
    g->setModel(model);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setResizeContentsPrecision(kSizedRows);
    // Every model reset, meaning every new load, widens the columns again to the new contents.
    QObject::connect(model, &QAbstractItemModel::modelReset, g, [g] { widenColumnsToContent(g); });
    return g;
}

bool lookUpEnteredCode(QWidget *window, const QString &code, int fitPrice)
{
    bool found = false;
    try {
        // The lookup writes the match into G.gRepFit. A thrown error is shown and returns false
        // without the 没有此货品 notice.
        found = fitFromCode(db(), code, G.gRepFit, fitPrice);
    } catch (const std::exception &e) {
        showError(window, e);
        return false;
    }
    if (!found)
        notice(window, QStringLiteral("没有此货品"));
    return found;
}

// Takes the date from Clock::localNow, in the same yyyy-MM-dd format that datePicker shows.
QString today() { return Clock::localNow().date().toString(QStringLiteral("yyyy-MM-dd")); }

} // namespace orv
