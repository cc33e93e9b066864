/*
 * A dialog choosing a band's data source from the entries frBandSourceEntries builds from the
 * report dictionary. The second entry also takes a record count, so its label and field are
 * enabled only while that row is current. ShowEditor fills the list, selects the view's present
 * source and count, and writes FormatText back only on OK when the choice differs. accept refuses
 * a count that frValidRecordCount rejects, keeping the dialog open.
 */
#include "report/designer/frbandeditorform.h"
#include "report/designer/frbandsources.h"
#include "report/designer/frdialogparts.h"
#include "report/designer/frglyphs.h"

#include "report/engine/frlocale.h"
#include "report/engine/frutils.h"
#include "report/engine/frview.h"

#include "common/prompt.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

TfrBandEditorForm::TfrBandEditorForm(QWidget *parent) : TfrObjEditorForm(parent)
{
    setObjectName(QStringLiteral("frBandEditorForm"));
    setWindowTitle(GetLocalizedString(53480));
    GB1 = frNamed(new QGroupBox(this), "GB1");
    LB1 = frNamed(new QListWidget(GB1), "LB1");
    LB1->setMinimumSize(240, 160);
    Label2 = frNamed(new QLabel(GetLocalizedString(53482), GB1), "Label2");
    Edit1 = frNamed(new QLineEdit(GB1), "Edit1");
    Label2->setBuddy(Edit1);
    auto *count = new QHBoxLayout;
    count->addWidget(Label2);
    count->addWidget(Edit1);
    auto *g = new QVBoxLayout(GB1);
    g->addWidget(LB1);
    g->addLayout(count);
    auto *v = new QVBoxLayout(this);
    v->addWidget(GB1);
    v->addLayout(frOkCancelRow(this, Button1, Button2));
    connect(LB1, &QListWidget::currentRowChanged, this, [this] { EntryChanged(); });
    connect(LB1, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
}

void TfrBandEditorForm::EntryChanged()
{
    // Only row 1 takes a record count; every other row disables the label and field.
    SetControlsEnabled({Label2, Edit1}, LB1->currentRow() == 1);
}

int TfrBandEditorForm::ShowEditor(TfrView *view)
{
    if (!view)
        return QDialog::Rejected;
    // The entries are rebuilt on each call, so the list follows the dictionary as it is now.
    m_entries = frBandSourceEntries(frReportDictionary());
    LB1->clear();
    const QIcon dataSet(QPixmap::fromImage(frTextGlyph(QStringLiteral("\u25A4"))));
    for (int i = 0; i < m_entries.size(); ++i) {
        auto *item = new QListWidgetItem(m_entries[i], LB1);
        // Every entry after the first gets the data-set icon.
        if (i > 0)
            item->setIcon(dataSet);
    }
    QString count;
    Edit1->clear();
    // Returns the row that stands for the view's FormatText and fills count when that row carries
    // one.
    const int shown = frBandSourceEntry(m_entries, frReportDictionary(), view->FormatText, &count);
    LB1->setCurrentRow(shown);
    Edit1->setText(count);
    EntryChanged();
    const int result = orv::prompt().runModal(this);
    // A source left as it was shown stays as it was (a data set this program does not offer
    // keeps its name).
    const bool same = LB1->currentRow() == shown && (shown != 1 || Edit1->text().trimmed() == count);
    if (result == QDialog::Accepted && !same) {
        if (EditorHooks.BeforeChange)
            EditorHooks.BeforeChange();
        view->FormatText = frBandSourceOf(m_entries, frReportDictionary(), LB1->currentRow(), Edit1->text().trimmed());
    }
    return result;
}

void TfrBandEditorForm::accept()
{
    // Only row 1 is checked; a bad count warns, puts the focus back on the field and leaves the
    // dialog open.
    if (LB1->currentRow() == 1 && !frValidRecordCount(Edit1->text())) {
        orv::prompt().message(this, GetLocalizedString(55206), QStringLiteral("记录数应为正整数。"),
                              QMessageBox::Warning);
        Edit1->setFocus();
        return;
    }
    TfrObjEditorForm::accept();
}
