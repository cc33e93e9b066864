/*
 * Floating tool window listing the report dictionary's data sets and the fields of the chosen one.
 * Its layout is placed by hand: a caption strip, the data set list, a 2-pixel splitter and the
 * field list, all positioned by Arrange from the window size, m_datasetsHeight and m_rolled.
 * Double-clicking the caption shrinks the window to the strip and back, remembering
 * m_normalHeight. A drag from the field list calls ComputeFieldText, which records the data set in
 * the designer session and builds DBFieldText. The constructor restores geometry and splitter
 * position from user settings, and the first hide saves them.
 */
#include "report/designer/frinsfieldsform.h"
#include "report/designer/frdesignerpage.h"
#include "report/designer/frdesignerrules.h"
#include "report/designer/frdesignersession.h"
#include "report/designer/frdialogparts.h"
#include "report/designer/frdesignerglyphs.h"

#include "report/engine/frdictionary.h"
#include "report/engine/frformstate.h"
#include "report/engine/frlocale.h"
#include "report/engine/frreport.h"

#include "common/settings.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>

namespace {
// Height of the caption strip; a rolled-up window is exactly this tall.
constexpr int kStripHeight = 16;

// The field list: a drag carries the field the window computes when it starts.
class FieldList : public QListWidget {
public:
    FieldList(TfrInsFieldsForm *owner) : QListWidget(owner), m_owner(owner)
    {
        setDragEnabled(true);
        setDragDropMode(QAbstractItemView::DragOnly);
    }
    QStringList mimeTypes() const override { return {QString::fromLatin1(frFieldMimeType)}; }

protected:
    // The dragged items are ignored. The payload is whatever ComputeFieldText returns for the
    // current data set and field when the drag starts, encoded as UTF-8.
    QMimeData *mimeData(const QList<QListWidgetItem *> &) const override
    {
        auto *data = new QMimeData;
        data->setData(QString::fromLatin1(frFieldMimeType), m_owner->ComputeFieldText().toUtf8());
        return data;
    }

private:
    TfrInsFieldsForm *m_owner;
};
} // namespace

TfrInsFieldsForm::TfrInsFieldsForm(QWidget *designer, TfrReport *report)
    : QWidget(designer, Qt::Tool), m_designer(designer), m_report(report)
{
    setObjectName(QStringLiteral("frInsFieldsForm"));
    // The window deletes itself when closed, so the designer holds it through a pointer that can
    // go null.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(GetLocalizedString(53450));
    CaptionStrip = frNamed(new QLabel(windowTitle(), this), "CaptionStrip");
    CaptionStrip->setAutoFillBackground(true);
    QPalette pal = CaptionStrip->palette();
    pal.setColor(QPalette::Window, palette().color(QPalette::Highlight));
    pal.setColor(QPalette::WindowText, palette().color(QPalette::HighlightedText));
    CaptionStrip->setPalette(pal);
    // The strip and the splitter are plain widgets; their double-click and drag behaviour comes
    // from eventFilter.
    CaptionStrip->installEventFilter(this);
    DatasetsLB = frNamed(new QListWidget(this), "DatasetsLB");
    Splitter = frNamed(new QFrame(this), "Splitter");
    Splitter->setCursor(Qt::SplitVCursor);
    Splitter->installEventFilter(this);
    FieldsLB = frNamed(new FieldList(this), "FieldsLB");
    connect(DatasetsLB, &QListWidget::itemClicked, this, &TfrInsFieldsForm::DatasetsLBClick);
    resize(184, 233);
    // First shown at the designer's right edge; afterwards where the operator left it.
    if (designer)
        move(designer->mapToGlobal(QPoint(qMax(0, designer->width() - width() - 40), 120)));
    // Runs after the default move, so a saved geometry overrides it.
    RestoreFormState(this);
    {
        auto s = orv::userSettings();
        s->beginGroup(frFormStateGroup(QStringLiteral("TfrInsFieldsForm")));
        // A negative saved position is clamped to 0; a missing one defaults to 120.
        m_datasetsHeight = qMax(0, frReadInt(*s, QStringLiteral("SplitterPos"), 120));
        s->endGroup();
    }
    // A restored height under 30 would give nothing to unroll to, so 300 is used instead.
    m_normalHeight = height() < 30 ? 300 : height();
    // Saved rolled up: it comes back rolled up.
    if (height() - kStripHeight < 20) {
        m_rolled = true;
        m_normalHeight = 300;
    }
    // The children are placed before the lists are filled. Fill reopens the data set last used in
    // this designer session.
    Arrange();
    Fill(frDesignerSession().LastInsertFieldsDataSet);
}

TfrInsFieldsForm::~TfrInsFieldsForm() = default;

void TfrInsFieldsForm::Arrange()
{
    const int w = width();
    CaptionStrip->setGeometry(0, 0, w, kStripHeight);
    DatasetsLB->setVisible(!m_rolled);
    Splitter->setVisible(!m_rolled);
    FieldsLB->setVisible(!m_rolled);
    if (m_rolled)
        return;
    const int client = height() - kStripHeight;
    // The data set list is limited so that the splitter still fits. For a client height of 100 and
    // m_datasetsHeight of 120, it gets 98 pixels, the splitter sits at y = 114, and the field list
    // gets 0.
    const int top = qMin(m_datasetsHeight, qMax(0, client - 2));
    DatasetsLB->setGeometry(0, kStripHeight, w, top);
    Splitter->setGeometry(0, kStripHeight + top, w, 2);
    FieldsLB->setGeometry(0, kStripHeight + top + 2, w, qMax(0, client - top - 2));
}

void TfrInsFieldsForm::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    Arrange();
}

void TfrInsFieldsForm::SetRolled(bool rolled)
{
    if (rolled) {
        // The current height is remembered before shrinking, so unrolling returns to it.
        m_normalHeight = height();
        m_rolled = true;
        resize(width(), kStripHeight);
    } else {
        m_rolled = false;
        resize(width(), m_normalHeight);
    }
    Arrange();
    if (OnRollChanged)
        OnRollChanged();
}

void TfrInsFieldsForm::RollUpDown()
{
    // A window that is not rolled but is 30 pixels or shorter is unrolled instead, which resizes
    // it to m_normalHeight.
    SetRolled(!m_rolled && height() > 30);
}

void TfrInsFieldsForm::ShowRestored()
{
    if (m_rolled)
        SetRolled(false);
}

void TfrInsFieldsForm::Fill(const QString &keep)
{
    DatasetsLB->clear();
    FieldsLB->clear();
    if (!m_report)
        return;
    QStringList sets;
    m_report->Dictionary().GetDataSetList(sets);
    if (sets.isEmpty())
        return;
    for (const QString &s : std::as_const(sets))
        DatasetsLB->addItem(new QListWidgetItem(frGlyph(TfrGlyph::DataSet), s));
    // If the kept name is no longer offered, the first data set is chosen. DatasetsLBClick is
    // called directly because setCurrentRow does not emit itemClicked.
    const int i = int(sets.indexOf(keep));
    DatasetsLB->setCurrentRow(i >= 0 ? i : 0);
    DatasetsLBClick();
}

void TfrInsFieldsForm::RefreshFields()
{
    // Keeps the data set currently shown; with none shown, the session's last one is kept.
    Fill(DatasetsLB->currentItem() ? DatasetsLB->currentItem()->text() : frDesignerSession().LastInsertFieldsDataSet);
}

void TfrInsFieldsForm::DatasetsLBClick()
{
    FieldsLB->clear();
    if (!m_report || !DatasetsLB->currentItem())
        return;
    QStringList fields;
    m_report->Dictionary().GetFieldList(DatasetsLB->currentItem()->text(), fields);
    for (const QString &f : std::as_const(fields))
        FieldsLB->addItem(new QListWidgetItem(frGlyph(TfrGlyph::Field), f));
}

QString TfrInsFieldsForm::ComputeFieldText()
{
    if (DatasetsLB->count() > 0 && DatasetsLB->currentItem()) {
        // Stored in the session so that the next window opened in this session starts on the same
        // set. When no field is current, DBFieldText keeps its previous value.
        frDesignerSession().LastInsertFieldsDataSet = DatasetsLB->currentItem()->text();
        if (FieldsLB->currentItem())
            DBFieldText = FieldReference(frDesignerSession().LastInsertFieldsDataSet, FieldsLB->currentItem()->text());
    }
    return DBFieldText;
}

void TfrInsFieldsForm::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    // m_saved is set here and never cleared, so only the first hide of each window writes
    // settings.
    if (m_saved)
        return;
    m_saved = true;
    SaveFormState(this);
    {
        auto s = orv::userSettings();
        s->beginGroup(frFormStateGroup(QStringLiteral("TfrInsFieldsForm")));
        s->setValue(QStringLiteral("SplitterPos"), m_datasetsHeight);
        s->endGroup();
    }
    // Called so that the session remembers the data set shown at hide time, even when nothing was
    // dragged.
    ComputeFieldText();
    // Focus goes back to the designer, provided it still exists and is visible.
    if (m_designer && m_designer->isVisible())
        m_designer->activateWindow();
}

bool TfrInsFieldsForm::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == CaptionStrip && e->type() == QEvent::MouseButtonDblClick) {
        RollUpDown();
        // The event is consumed, so the label itself never sees the double-click.
        return true;
    }
    if (watched == Splitter && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseMove
                                || e->type() == QEvent::MouseButtonRelease)) {
        auto *m = static_cast<QMouseEvent *>(e);
        switch (e->type()) {
        case QEvent::MouseButtonPress:
            // Only a left press starts a drag. The press y is kept in the splitter's own
            // coordinates.
            m_splitterDown = m->button() == Qt::LeftButton;
            m_splitterY = m->position().toPoint().y();
            return true;
        case QEvent::MouseMove:
            if (m_splitterDown) {
                // Arrange moves the splitter along with the mouse, so the pointer stays near
                // m_splitterY in local coordinates. Each move therefore adds only the new step: a
                // press at y = 1 followed by a 10-pixel move reads y = 11 and grows the list by
                // 10. The upper bound is applied only in Arrange.
                m_datasetsHeight = qMax(0, m_datasetsHeight + m->position().toPoint().y() - m_splitterY);
                Arrange();
            }
            return true;
        case QEvent::MouseButtonRelease:
            m_splitterDown = false;
            // All three mouse events on the splitter are consumed, whether or not a drag is
            // active.
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, e);
}
