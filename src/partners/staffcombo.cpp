#include "partners/staffcombo.h"
#include "app/windowing.h"
#include "common/prompt.h"
#include "data/datamodule.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace orv {

StaffCombo::StaffCombo(const QString &objectName, std::optional<StaffRole> role, StaffText text, QWidget *parent)
    : QComboBox(parent), m_role(role), m_text(text)
{
    setObjectName(objectName);
    setEditable(true);
    lineEdit()->setReadOnly(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Wide enough for the staff as they stand, so "002.欧阳娜娜" shows whole; the list itself is
    // read as the operator enters it, which tells its own failure.
    try {
        fitToEntries(this, staffChoices(db(), m_role, m_text));
    } catch (const std::exception &) {
    }
}

void StaffCombo::setText(const QString &text)
{
    const QSignalBlocker block(this);
    setEditText(text);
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
}

void StaffCombo::focusInEvent(QFocusEvent *e)
{
    QComboBox::focusInEvent(e);
    if (entersList(e))
        refill();
}

} // namespace orv
