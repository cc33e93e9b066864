/*
 * Builds the edit-with-button control: a line edit fills the left part and a flat speed button
 * sits on a borderless panel at the right end, laid out again on each resize. The button's enabled
 * state combines the caller's wish with the widget's own state. An event filter on the edit passes
 * Enter, Return and Esc on to the owning window.
 */
#include "report/engine/frcomboedit.h"
#include "report/engine/frspeedbutton.h"

#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>

TfrComboEdit::TfrComboEdit(QWidget *parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_panel(new QFrame(this)),
      m_button(new TfrSpeedButton(m_panel))
{
    m_edit->setObjectName(QStringLiteral("Edit"));
    // The filter installed here is what lets eventFilter see the edit's key presses.
    m_edit->installEventFilter(this);
    m_panel->setFrameShape(QFrame::NoFrame);
    m_button->setObjectName(QStringLiteral("Button"));
    m_button->SetFlat(true);
    m_button->SetGrayedInactive(false);
    // Focus moves to the edit before buttonClicked is emitted, so handlers find the field focused.
    connect(m_button, &TfrSpeedButton::clicked, this, [this] {
        m_edit->setFocus();
        emit buttonClicked();
    });
    resize(145, 21);
    Arrange();
}

QString TfrComboEdit::Text() const { return m_edit->text(); }
void TfrComboEdit::SetText(const QString &text) { m_edit->setText(text); }
QImage TfrComboEdit::Glyph() const { return m_button->Glyph(); }
void TfrComboEdit::SetGlyph(const QImage &glyph) { m_button->SetGlyph(glyph); }
bool TfrComboEdit::ButtonEnabled() const { return m_buttonEnabled; }
QString TfrComboEdit::ButtonHint() const { return m_button->toolTip(); }
void TfrComboEdit::SetButtonHint(const QString &hint) { m_button->setToolTip(hint); }

void TfrComboEdit::SetButtonEnabled(bool enabled)
{
    // The wish is kept apart from the actual state so that changeEvent can recompute it when the
    // whole widget is enabled again.
    m_buttonEnabled = enabled;
    m_button->setEnabled(enabled && isEnabled());
}

void TfrComboEdit::resizeEvent(QResizeEvent *)
{
    Arrange();
}

void TfrComboEdit::Arrange()
{
    const int h = height();
    // The button square is the height minus 4, inset by 2: at 145×21 the panel sits at x 126, y 2
    // and is 17×17, while the edit spans 120 px, clamped at 0 for narrow widgets.
    m_panel->setGeometry(width() - h + 2, 2, h - 4, h - 4);
    m_button->setGeometry(0, 0, h - 4, h - 4);
    m_edit->setGeometry(0, 0, qMax(0, width() - h - 4), h);
}

void TfrComboEdit::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::EnabledChange)
        m_button->setEnabled(isEnabled() && m_buttonEnabled);
}

bool TfrComboEdit::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_edit && e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Escape) {
            // A copy is sent to the top-level window and the original is consumed, so the edit
            // never handles it; when the control is itself the window, the key takes the normal
            // path.
            if (QWidget *w = window(); w && w != this) {
                QKeyEvent copy(QEvent::KeyPress, k->key(), k->modifiers(), k->text());
                QCoreApplication::sendEvent(w, &copy);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, e);
}
