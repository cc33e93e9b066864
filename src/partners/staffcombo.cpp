#include "partners/staffcombo.h"
#include "app/windowing.h"
#include "common/prompt.h"
#include "data/datamodule.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace orv {

namespace {
// The widest entry a staff drop-down shows whole: a four-digit code and a four-character name.
const QString kStaffCode = QStringLiteral("0000.");
const QString kStaffName = QStringLiteral("欧阳娜娜");
} // namespace

StaffCombo::StaffCombo(const QString &objectName, std::optional<StaffRole> role, StaffText text, QWidget *parent)
    : QComboBox(parent), m_role(role), m_text(text)
{
    setObjectName(objectName);
    setEditable(true);
    lineEdit()->setReadOnly(true);
    setInsertPolicy(QComboBox::NoInsert);
    // As wide as the staff as they stand need, so "002.欧阳娜娜" shows whole, up to a usual
    // entry's width; the list itself is read as the operator enters it, which tells its own failure.
    try {
        fitToEntries(this, staffChoices(db(), m_role, m_text),
                     text == StaffText::NameOnly ? kStaffName : kStaffCode + kStaffName);
    } catch (const std::exception &) {
    }
    choicesFromStart(this);
}

void StaffCombo::setText(const QString &text)
{
    const QSignalBlocker block(this);
    setTextFromStart(this, text);
}

void StaffCombo::refill()
{
    QStringList items;
    try {
        items = staffChoices(db(), m_role, m_text);
    } catch (const std::exception &e) {
        showError(this, e);
        return;
    }
    refillChoices(this, items);
    setTextFromStart(this, currentText());
}

void StaffCombo::focusInEvent(QFocusEvent *e)
{
    QComboBox::focusInEvent(e);
    if (entersList(e))
        refill();
}

} // namespace orv
