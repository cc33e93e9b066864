/*
 * Edits a view's FormatText, which holds one data source per band the view crosses. ShowEditor
 * lists the crossable bands of the page, pulls each band's current source into Values and runs the
 * dialog. BandChosen shows the selected band's source in CB1 and Edit1, and StoreShown writes
 * edits back into Values. m_showing blocks StoreShown while code fills the controls. accept
 * refuses to close while a band set to a record count holds an invalid count.
 */
#include "report/designer/frvbandeditorform.h"
#include "report/designer/frbandsources.h"
#include "report/designer/frdialogparts.h"
#include "report/designer/frglyphs.h"

#include "report/engine/frband.h"
#include "report/engine/frlocale.h"
#include "report/engine/frpage.h"
#include "report/engine/frutils.h"

#include "common/prompt.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// Bands a cross band can cross: not the title, summary and page bands, the overlay or a cross band.
bool crossable(int type) { return !(type <= 3 || type == 13 || (type >= 18 && type <= 20)); }
} // namespace

TfrVBandEditorForm::TfrVBandEditorForm(QWidget *parent) : TfrObjEditorForm(parent)
{
    setObjectName(QStringLiteral("frVBandEditorForm"));
    setWindowTitle(GetLocalizedString(53485));
    GroupBox1 = frNamed(new QGroupBox(GetLocalizedString(53486), this), "GroupBox1");
    LB1 = frNamed(new QListWidget(GroupBox1), "LB1");
    LB1->setMinimumSize(220, 160);
    auto *g1 = new QVBoxLayout(GroupBox1);
    g1->addWidget(LB1);
    GroupBox2 = frNamed(new QGroupBox(GetLocalizedString(53487), this), "GroupBox2");
    CB1 = frNamed(new QComboBox(GroupBox2), "CB1");
    CB1->setMinimumWidth(180);
    Label1 = frNamed(new QLabel(GetLocalizedString(53488), GroupBox2), "Label1");
    Edit1 = frNamed(new QLineEdit(GroupBox2), "Edit1");
    Label1->setBuddy(Edit1);
    auto *g2 = new QVBoxLayout(GroupBox2);
    g2->addWidget(CB1);
    auto *count = new QHBoxLayout;
    count->addWidget(Label1);
    count->addWidget(Edit1);
    g2->addLayout(count);
    g2->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(GroupBox1);
    top->addWidget(GroupBox2);
    auto *v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addLayout(frOkCancelRow(this, Button1, Button2));
    connect(LB1, &QListWidget::currentRowChanged, this, [this] { BandChosen(); });
    connect(CB1, &QComboBox::currentIndexChanged, this, [this] {
        // CB1 index 1 is the record-count entry and the only one that uses Edit1; the same test
        // sets m_virtual in StoreShown.
        SetControlsEnabled({Label1, Edit1}, CB1->currentIndex() == 1);
        StoreShown();
    });
    // textEdited fires only on typing, not on the setText in BandChosen.
    connect(Edit1, &QLineEdit::textEdited, this, [this] { StoreShown(); });
}

int TfrVBandEditorForm::ShowEditor(TfrView *view)
{
    // BandNames, Values and m_virtual run in parallel, one entry per row of LB1, so all four are
    // reset together.
    BandNames.clear();
    Values.clear();
    m_virtual.clear();
    LB1->clear();
    // This uses the view's own page, or the designer's current page when the view has none.
    TfrPage *page = view ? view->ParentPage : nullptr;
    if (!page)
        page = CurrentPage;
    const QIcon bandGlyph(QPixmap::fromImage(frTextGlyph(QStringLiteral("\u2550"))));
    // Without a view nothing is listed, and the method returns Rejected before any dialog is
    // shown.
    if (view && page)
        for (TfrView *v : page->Objects)
            if (auto *b = dynamic_cast<TfrBandView *>(v); b && crossable(b->GetBandType())) {
                BandNames << b->Name;
                // Each band's source is taken out of the view's FormatText by band name. m_virtual
                // starts false, so accept checks only counts set through StoreShown.
                Values << frCrossSourceOf(view->FormatText, b->Name);
                m_virtual << false;
                new QListWidgetItem(bandGlyph, b->Name + QStringLiteral(": ") + BandTypeCaption(b->GetBandType()), LB1);
            }
    if (BandNames.isEmpty())
        return QDialog::Rejected;
    // m_showing is set while CB1 is refilled, because clearing and adding items fires
    // currentIndexChanged, whose handler would otherwise store into Values.
    m_showing = true;
    m_entries = frBandSourceEntries(frReportDictionary());
    CB1->clear();
    const QIcon dataSet(QPixmap::fromImage(frTextGlyph(QStringLiteral("\u25A4"))));
    for (int i = 0; i < m_entries.size(); ++i)
        i > 0 ? CB1->addItem(dataSet, m_entries[i]) : CB1->addItem(m_entries[i]);
    m_showing = false;
    // setCurrentRow(0) does not emit currentRowChanged when row 0 is already current, so
    // BandChosen is also called directly.
    LB1->setCurrentRow(0);
    BandChosen();
    // A band's source changes only when the operator changes it: a data set this program
    // does not offer keeps its name.
    const int result = orv::prompt().runModal(this);
    if (result == QDialog::Accepted) {
        if (EditorHooks.BeforeChange)
            EditorHooks.BeforeChange();
        // BeforeChange runs before FormatText is rewritten, and every band's source is written
        // back in one text, paired with BandNames by index.
        view->FormatText = frCrossSourceText(BandNames, Values);
    }
    return result;
}

void TfrVBandEditorForm::BandChosen()
{
    const int row = LB1->currentRow();
    // This guards row -1 while LB1 is empty or being cleared.
    if (row < 0 || row >= Values.size())
        return;
    m_showing = true;
    QString count;
    Edit1->clear();
    // frBandSourceEntry returns the CB1 index for the stored source and may pass a record count
    // back through count, which is cleared beforehand.
    CB1->setCurrentIndex(frBandSourceEntry(m_entries, frReportDictionary(), Values[row], &count));
    Edit1->setText(count);
    SetControlsEnabled({Label1, Edit1}, CB1->currentIndex() == 1);
    m_showing = false;
}

void TfrVBandEditorForm::StoreShown()
{
    const int row = LB1->currentRow();
    // While m_showing is set, the controls are being filled from Values rather than edited, so
    // nothing is stored.
    if (m_showing || row < 0 || row >= Values.size())
        return;
    // The count text is trimmed, so " 5 " is stored the same as "5".
    Values[row] = frBandSourceOf(m_entries, frReportDictionary(), CB1->currentIndex(), Edit1->text().trimmed());
    m_virtual[row] = CB1->currentIndex() == 1;
}

void TfrVBandEditorForm::accept()
{
    for (int i = 0; i < Values.size(); ++i) {
        // The first invalid count selects its band, so the operator sees which one it is, and the
        // dialog stays open.
        if (m_virtual[i] && !frValidRecordCount(Values[i])) {
            LB1->setCurrentRow(i);
            orv::prompt().message(this, GetLocalizedString(55206), QStringLiteral("记录数应为正整数。"),
                                  QMessageBox::Warning);
            return;
        }
    }
    TfrObjEditorForm::accept();
}
