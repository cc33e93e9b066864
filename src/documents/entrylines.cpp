/*
 * Helpers that entry windows share for goods lines and amount fields: they take a picked or typed
 * goods line into the grid, keep the paid and on-account amounts in step with a total, take a
 * deleted line's figures off a field, and read or propose field values. The functions keep no
 * state of their own. The picked line reaches them through G.gRepFit, which is read once
 * lookUpEnteredCode succeeds. Every amount difference goes through storedDifference, so a field
 * shows the same figure a save would store.
 */
#include "documents/entrylines.h"
#include "app/appglobals.h"
#include "common/prompt.h"
#include "documents/documentchecks.h"
#include "documents/pickers.h"
#include "goods/goodslines.h"
#include "goods/goodslineview.h"
#include "ledger/docnumbers.h"
#include "ledger/vouchers.h"

#include <QLabel>
#include <QLineEdit>
#include "goods/numberfield.h"

namespace orv {

namespace {
// One amount less another, both as stored: the result is what a save stores.
QString storedDifference(double a, double b) { return storedNumberText(sum4(round4(a), -round4(b))); }
} // namespace

bool takeChosenLine(GoodsLineGrid &lines, GoodsLineView *view, const std::function<void()> &openEditor,
                    const std::function<void(int gridRow)> &newLine)
{
    // The current row is moved before either branch, so whichever path follows leaves the taken
    // row current.
    const GoodsLineGrid::Taken taken = lines.take(G.gRepFit);
    view->setCurrentGridRow(taken.row);
    if (taken.existing) {
        openEditor();
        return false;
    }
    if (newLine)
        newLine(taken.row);
    if (taken.openEditor)
        openEditor();
    return true;
}

void takeEnteredCode(QWidget *window, QLineEdit *codeEdit, const GoodsLineGrid &lines, int fitPrice,
                     const std::function<void()> &take, bool clearUnknown)
{
    if (!lookUpEnteredCode(window, codeEdit->text(), fitPrice)) {
        if (clearUnknown)
            codeEdit->clear();
        return;
    }
    // Whether the goods is already a line is checked before take() changes the grid; after the
    // take, a find could no longer tell a new line from an old one.
    const bool known = lines.find(G.gRepFit.GoodsNo, G.gRepFit.GoodsName, G.gRepFit.Place) > 0;
    take();
    if (!known)
        codeEdit->clear();
}

void subtractFrom(QWidget *field, const QString &value)
{
    auto *label = qobject_cast<QLabel *>(field);
    auto *edit = qobject_cast<QLineEdit *>(field);
    if (!label && !edit)
        return;
    const auto total = parseNumber(label ? label->text() : edit->text());
    // Blank or whitespace-only text counts as "0". The field is then still rewritten, in its
    // stored form.
    const auto v = parseNumber(value.trimmed().isEmpty() ? QStringLiteral("0") : value);
    if (!total || !v)
        return;
    // Both figures are rounded to four places before the subtraction, so the result matches what a
    // save computes from the stored values.
    const QString result = storedDifference(*total, *v);
    if (label)
        label->setText(result);
    else
        edit->setText(result);
}

void followPaid(const QLineEdit *total, QLineEdit *paid, QLineEdit *onAccount)
{
    const QString t = total->text(), p = paid->text();
    if (t.isEmpty())
        return;
    // An emptied paid field means nothing was paid. With a total of 120, paid becomes "0" and on
    // account becomes 120.
    if (p.isEmpty()) {
        paid->setText(QStringLiteral("0"));
        onAccount->setText(t);
        return;
    }
    const auto a = parseNumber(t), b = parseNumber(p);
    if (a && b)
        onAccount->setText(storedDifference(*a, *b));
}

void followOnAccount(const QLineEdit *total, const QLineEdit *onAccount, QLineEdit *paid)
{
    const auto a = parseNumber(total->text()), b = parseNumber(onAccount->text());
    if (a && b)
        paid->setText(storedDifference(*a, *b));
}

std::optional<double> readAmountField(QWidget *window, QLineEdit *field, const char *name)
{
    // The "0" goes into the field itself, so the check, the parse and what the window shows all
    // agree with what is saved.
    if (field->text().isEmpty())
        field->setText(QStringLiteral("0"));
    if (const auto problem = numberProblem(field->text(), QString::fromUtf8(name))) {
        notice(window, *problem);
        return std::nullopt;
    }
    return parseNumber(field->text());
}

QLineEdit *amountEdit(const QString &name, QWidget *parent)
{
    auto *e = lineEdit(name, parent);
    acceptNumbersOnly(e);
    e->setText(QStringLiteral("0"));
    return e;
}

bool proposeNumberInto(QWidget *window, QLineEdit *field, DocNumbers &numbers)
{
    try {
        field->setText(numbers.propose());
        return true;
    } catch (const std::exception &e) {
        field->clear();
        showError(window, e);
        return false;
    }
}

} // namespace orv
