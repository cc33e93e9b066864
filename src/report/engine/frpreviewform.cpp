/*
 * Shows a prepared report in a window with a toolbar, a page area (TfrPBox) with scroll bars and
 * page buttons, a status line and one pop-up menu for zoom and page commands. Attach takes the
 * report's prepared pages into m_pages, and PagesLent hands them back to the report for as long as
 * a command needs them (print, save, edit), then takes them again. FormResize lays all pages out
 * in rows at the current zoom and stores each page's PageRect; the scroll bar values become
 * offsets that PageRect adds, and PaintPages draws from those rectangles. Every user handler runs
 * through Guarded, and frRegisterPreview installs the hook through which a report opens this
 * window.
 */
#include "report/engine/frpreviewform.h"

#include "report/engine/frformstate.h"
#include "report/engine/frtoolglyphs.h"
#include "report/engine/frlocale.h"
#include "report/engine/frpage.h"
#include "report/engine/frpasswform.h"
#include "report/engine/frprepared.h"
#include "report/engine/frprint.h"
#include "report/engine/frprintform.h"
#include "report/engine/frprinter.h"
#include "report/engine/frprogressform.h"
#include "report/engine/frpreviewsearchform.h"
#include "report/engine/frreport.h"
#include "report/engine/frtbitems.h"

#include "common/prompt.h"
#include "common/settings.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPaintEvent>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

// Shared by every preview window: ResetView starts from these, and N3Click stores the chosen zoom
// back, so the next window opens at the last zoom. ApplyReportOptions may overwrite LastScaleMode
// from the report's InitialZoom.
double TfrPreviewForm::LastScale = 1.0;
int TfrPreviewForm::LastScaleMode = 0;

namespace {

// kSmallChange is the step for the arrow keys, the scroll bars' single step and each wheel notch
// (times m_wheelStep); kLargeChange is the page step and the move for PageUp/PageDown without
// Ctrl.
constexpr int kSmallChange = 10;
constexpr int kLargeChange = 200;
// Fills the area around and between pages in PaintPages.
const QColor kAreaGrey(128, 128, 128);

// Help context numbers of the controls.
constexpr char kHelpContext[] = "HelpContext";

// The name a prepared report is written under: only a ".frp" the operator typed gives way.
QString preparedFileName(const QString &chosen)
{
    return frSaveFileName(chosen, QStringLiteral(".frp"), {QStringLiteral(".frp")});
}

// The page number of a page link ("@" and digits), 0 when the text is not one.
int pageLinkNumber(const QString &link)
{
    // Examples: "@12" gives 12, "@0" gives 1, "@" and "@x" give 0, and a number beyond int range
    // is clamped to INT_MAX. Any parsed value below 1, negative ones included, becomes 1.
    if (!link.startsWith(QLatin1Char('@')) || link.size() < 2)
        return 0;
    bool ok = false;
    const qlonglong n = link.mid(1).toLongLong(&ok);
    if (!ok)
        return 0;
    return n < 1 ? 1 : int(qMin<qlonglong>(n, INT_MAX));
}

// A page's texts as lines: what an object draws piece by piece on one line (a glyph run,
// a character at a time) is one line of text with the rectangle around it.
QList<TfrTextRecord> textLines(const QList<TfrTextRecord> &records)
{
    // Each record is compared only with the line built so far, so record order matters. It joins
    // that line when it comes from the same object, overlaps it vertically and starts at or right
    // of its left edge. Example: "Ab" at (10,5 8x4) then "c" at (18,5 4x4) of the same object
    // become "Abc" at (10,5 12x4); a record from another object or a lower line starts a new line.
    QList<TfrTextRecord> lines;
    for (const TfrTextRecord &r : records) {
        if (!lines.isEmpty()) {
            TfrTextRecord &last = lines.last();
            const bool sameLine = last.ObjectIndex == r.ObjectIndex && r.Rect.top() < last.Rect.bottom()
                                  && r.Rect.bottom() > last.Rect.top() && r.Rect.left() >= last.Rect.left();
            if (sameLine) {
                last.Text += r.Text;
                last.Rect = last.Rect.united(r.Rect);
                continue;
            }
        }
        lines.append(r);
    }
    return lines;
}

} // namespace

// ---------------------------------------------------------------------------

template <typename F> void TfrPreviewForm::Guarded(F &&f, bool defer)
{
    // The paint, resize and mouse-move handlers pass defer as true; all other callers use the
    // default.
    m_guard.Run(std::forward<F>(f), defer);
}

// ---------------------------------------------------------------------------
// TfrPBox

TfrPBox::TfrPBox(TfrPreviewForm *preview) : QWidget(preview), m_preview(preview)
{
    // Help context 207 is looked up by EndHelpMode through HelpTopic. Strong focus lets the page
    // area receive keys, and mouse tracking lets BoxMouseMove update the cursor and link text with
    // no button held. WA_OpaquePaintEvent tells Qt not to clear the background, because PaintPages
    // fills the region itself.
    setObjectName(QStringLiteral("PBox"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setProperty(kHelpContext, 207);
}

void TfrPBox::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    // The update region is passed on so that only pages intersecting it are drawn.
    m_preview->Guarded([&] { m_preview->PaintPages(p, e->region()); }, true);
}

void TfrPBox::resizeEvent(QResizeEvent *)
{
    m_preview->Guarded([&] { m_preview->FormResize(); }, true);
}

void TfrPBox::mousePressEvent(QMouseEvent *e)
{
    // While help mode is on, a press here starts neither a drag nor the menu.
    if (m_preview->HelpMode())
        return;
    m_preview->Guarded([&] {
        // A right press first lets BoxMousePress show the page-edit items, when editing is
        // allowed, and then opens the menu at the pointer. ZoomBtnClick hides those items again,
        // so one menu serves both uses.
        if (e->button() == Qt::RightButton) {
            m_preview->BoxMousePress(Qt::RightButton, e->position().toPoint(), m_lastClickedPage, m_down);
            m_preview->ProcMenu->popup(e->globalPosition().toPoint());
            return;
        }
        if (e->button() != Qt::LeftButton)
            return;
        // The press point is the start of a drag; mouseMoveEvent measures each step from it.
        m_last = e->position().toPoint();
        m_preview->BoxMousePress(Qt::LeftButton, m_last, m_lastClickedPage, m_down);
    });
}

void TfrPBox::mouseMoveEvent(QMouseEvent *e)
{
    m_preview->Guarded([&] {
        const QPoint pos = e->position().toPoint();
        if (m_preview->PageCount() == 0)
            return;
        // While dragging, the scroll bars move opposite to the pointer: moving 15 px right lowers
        // the horizontal value by 15, so the page follows the mouse. QScrollBar clamps the value
        // to its range, and its valueChanged handlers shift the offsets and scroll the area.
        if (m_down) {
            m_preview->HScrollBar->setValue(m_preview->HScrollBar->value() + (m_last.x() - pos.x()));
            m_preview->VScrollBar->setValue(m_preview->VScrollBar->value() + (m_last.y() - pos.y()));
            m_last = pos;
            return;
        }
        m_preview->BoxMouseMove(pos);
    }, true);
}

void TfrPBox::mouseReleaseEvent(QMouseEvent *)
{
    // Releasing any button ends the drag; only the flag changes, so no guard is needed.
    m_down = false;
}

void TfrPBox::mouseDoubleClickEvent(QMouseEvent *)
{
    // The second press of a double-click arrives as this event alone, never as a press.
    m_preview->Guarded([&] {
        // The drag is cancelled so that a move after the double-click does not scroll, and the
        // page is the one recorded by the first press.
        m_down = false;
        m_preview->BoxDoubleClick(m_lastClickedPage);
    });
}

void TfrPBox::wheelEvent(QWheelEvent *e)
{
    // A standard wheel notch is 120; integer division drops finer deltas, e.g. 60 gives 0 and no
    // scroll. The event is accepted either way so it does not reach the parent widgets.
    const int notches = e->angleDelta().y() / 120;
    if (notches != 0)
        m_preview->WheelScroll(notches);
    e->accept();
}

// ---------------------------------------------------------------------------
// TfrPreviewForm

TfrPreviewForm::TfrPreviewForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frPreviewForm"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    auto *bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->setSpacing(0);
    // Buttons and separators are appended to the bar in call order, so the order of the calls
    // below is the toolbar order. Each gets a fixed size and a help context for EndHelpMode.
    auto button = [&](TfrTBButton *&b, const char *name, int helpContext) {
        b = new TfrTBButton(Panel1);
        b->setObjectName(QLatin1String(name));
        b->setFixedSize(23, 22);
        b->setProperty(kHelpContext, helpContext);
        bar->addWidget(b);
    };
    auto separator = [&](TfrTBSeparator *&s, const char *name) {
        s = new TfrTBSeparator(Panel1);
        s->setObjectName(QLatin1String(name));
        s->setFixedSize(8, 22);
        bar->addWidget(s);
    };
    button(ZoomBtn, "ZoomBtn", 200);
    // The zoom button is widened to hold the percentage caption that FormResize keeps up to date.
    ZoomBtn->setFixedSize(48, 22);
    ZoomBtn->SetCaption(QStringLiteral("200%"));
    separator(Separator1, "Separator1");
    button(LoadBtn, "LoadBtn", 201);
    LoadBtn->SetGlyph(frToolGlyph(TfrToolGlyph::Open));
    button(SaveBtn, "SaveBtn", 202);
    SaveBtn->SetGlyph(frToolGlyph(TfrToolGlyph::Save));
    button(PrintBtn, "PrintBtn", 203);
    PrintBtn->SetGlyph(frToolGlyph(TfrToolGlyph::Print));
    // Page setup shares help context 203 with the print button.
    button(PageSetupBtn, "PageSetupBtn", 203);
    PageSetupBtn->SetGlyph(frToolGlyph(TfrToolGlyph::PageSetup));
    separator(Separator2, "Separator2");
    button(FindBtn, "FindBtn", 204);
    FindBtn->SetGlyph(frToolGlyph(TfrToolGlyph::Find));
    // Help context 0 has no topic in HelpTopic, and EndHelpMode returns early for a click on the
    // help button.
    button(HelpBtn, "HelpBtn", 0);
    HelpBtn->SetGlyph(frToolGlyph(TfrToolGlyph::Help));
    separator(Separator3, "Separator3");
    button(ExitBtn, "ExitBtn", 205);
    ExitBtn->SetGlyph(frToolGlyph(TfrToolGlyph::Exit));
    bar->addStretch();

    ScrollBox1 = new QWidget(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    // PBox is built with the window as parent so it stores the window, then moved into ScrollBox1
    // for layout.
    PBox = new TfrPBox(this);
    PBox->setParent(ScrollBox1);
    auto *boxLay = new QVBoxLayout(ScrollBox1);
    boxLay->setContentsMargins(0, 0, 0, 0);
    boxLay->addWidget(PBox);

    auto *column = new QWidget(this);
    column->setObjectName(QStringLiteral("RightPanel"));
    // The 16 px column matches the 16x16 page buttons; the status line's 16 px right margin keeps
    // the horizontal bar from running under that column.
    column->setFixedWidth(16);
    VScrollBar = new QScrollBar(Qt::Vertical, column);
    VScrollBar->setObjectName(QStringLiteral("VScrollBar"));
    PgUp = new TfrSpeedButton(column);
    PgUp->setObjectName(QStringLiteral("PgUp"));
    PgUp->setFixedSize(16, 16);
    PgUp->SetGlyph(frToolGlyph(TfrToolGlyph::PgUp));
    PgDown = new TfrSpeedButton(column);
    PgDown->setObjectName(QStringLiteral("PgDown"));
    PgDown->setFixedSize(16, 16);
    PgDown->SetGlyph(frToolGlyph(TfrToolGlyph::PgDown));
    auto *colLay = new QVBoxLayout(column);
    colLay->setContentsMargins(0, 0, 0, 0);
    colLay->setSpacing(0);
    colLay->addWidget(VScrollBar, 1);
    colLay->addWidget(PgUp);
    colLay->addWidget(PgDown);

    auto *status = new QWidget(this);
    status->setObjectName(QStringLiteral("StatusPanel"));
    Label1 = new QLabel(status);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setMinimumWidth(90);
    Label1->setProperty(kHelpContext, 206);
    Label2 = new QLabel(status);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setMinimumWidth(150);
    Label2->setProperty(kHelpContext, 206);
    HScrollBar = new QScrollBar(Qt::Horizontal, status);
    HScrollBar->setObjectName(QStringLiteral("HScrollBar"));
    auto *statusLay = new QHBoxLayout(status);
    statusLay->setContentsMargins(2, 0, 16, 0);
    statusLay->addWidget(Label1);
    statusLay->addWidget(Label2);
    statusLay->addWidget(HScrollBar, 1);

    for (QScrollBar *b : {VScrollBar, HScrollBar}) {
        // The initial range is replaced by FormResize's setMaximum. No focus on the bars keeps
        // keys on the page area, and eventFilter also hands focus back if a bar gets it.
        b->setRange(0, 32000);
        b->setPageStep(kLargeChange);
        b->setSingleStep(kSmallChange);
        b->setFocusPolicy(Qt::NoFocus);
    }

    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    middle->addWidget(ScrollBox1, 1);
    middle->addWidget(column);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(Panel1);
    lay->addLayout(middle, 1);
    lay->addWidget(status);

    // The pop-up menu: zoom items, the fit items, then the page commands.
    ProcMenu = new QMenu(this);
    ProcMenu->setObjectName(QStringLiteral("ProcMenu"));
    auto *zoomGroup = new QActionGroup(ProcMenu);
    // Tags 200 to 10 are percentages; 1, 2 and 3 are the fit modes (page width, whole page, two
    // pages in FormResize), whose texts ApplyCaptions sets. The action group keeps one item
    // checked, and the object name "Zoom<tag>" is what ZoomItem looks up.
    for (int tag : {200, 150, 100, 75, 50, 25, 10, 1, 2, 3}) {
        QAction *a = ProcMenu->addAction(tag > 3 ? QString::number(tag) + QLatin1Char('%') : QString());
        a->setObjectName(QStringLiteral("Zoom%1").arg(tag));
        a->setData(tag);
        a->setCheckable(true);
        a->setChecked(tag == 100);
        zoomGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, tag] { Guarded([&] { N3Click(tag); }); });
    }
    // The separator and the three page items are shown only when the report allows editing
    // prepared pages.
    PageItemsSeparator = ProcMenu->addSeparator();
    EditPageItem = ProcMenu->addAction(QString());
    EditPageItem->setObjectName(QStringLiteral("EditPageItem"));
    AddPageItem = ProcMenu->addAction(QString());
    AddPageItem->setObjectName(QStringLiteral("AddPageItem"));
    RemovePageItem = ProcMenu->addAction(QString());
    RemovePageItem->setObjectName(QStringLiteral("RemovePageItem"));
    connect(EditPageItem, &QAction::triggered, this, [this] { Guarded([&] { EditBtnClick(); }); });
    connect(AddPageItem, &QAction::triggered, this, [this] { Guarded([&] { NewPageBtnClick(); }); });
    connect(RemovePageItem, &QAction::triggered, this, [this] { Guarded([&] { DelPageBtnClick(); }); });

    // Wraps a handler member function in Guarded; it is also used for the toolbar buttons, so
    // those buttons convert to TfrSpeedButton.
    auto on = [this](TfrSpeedButton *b, void (TfrPreviewForm::*handler)()) {
        connect(b, &TfrSpeedButton::clicked, this, [this, handler] { Guarded([&] { (this->*handler)(); }); });
    };
    on(ZoomBtn, &TfrPreviewForm::ZoomBtnClick);
    on(LoadBtn, &TfrPreviewForm::LoadBtnClick);
    on(SaveBtn, &TfrPreviewForm::SaveBtnClick);
    on(PrintBtn, &TfrPreviewForm::PrintBtnClick);
    on(PageSetupBtn, &TfrPreviewForm::PageSetupBtnClick);
    on(FindBtn, &TfrPreviewForm::FindBtnClick);
    on(HelpBtn, &TfrPreviewForm::HelpBtnClick);
    on(ExitBtn, &TfrPreviewForm::ExitBtnClick);
    on(PgUp, &TfrPreviewForm::PgUpClick);
    on(PgDown, &TfrPreviewForm::PgDownClick);
    connect(VScrollBar, &QScrollBar::valueChanged, this, [this](int v) { Guarded([&] { VScrollBarChange(v); }); });
    connect(HScrollBar, &QScrollBar::valueChanged, this, [this](int v) { Guarded([&] { HScrollBarChange(v); }); });

    // Keys reach the window before its controls.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    // The filter on the window itself catches the presses that end help mode while the window
    // grabs the mouse.
    installEventFilter(this);
    ApplyCaptions();
    // Where the window system does not maximise (no window manager), the page still shows.
    if (const QScreen *sc = screen()) {
        // A window at 85% of the available screen, centred, is the size used where maximising has
        // no effect.
        resize(sc->availableGeometry().size() * 0.85);
        frCentreOnScreen(this);
    }
    setWindowState(Qt::WindowMaximized);
}

TfrPreviewForm::~TfrPreviewForm()
{
    // The pages still held are freed, not handed back.
    m_pages.reset();
}

// Most commands return early when this is 0, which is also the case while the pages are lent to
// the report.
int TfrPreviewForm::PageCount() const { return m_pages ? m_pages->Count() : 0; }

void TfrPreviewForm::ApplyCaptions()
{
    // The fit items were created with empty texts; they get theirs here and again on the first
    // show.
    ZoomItem(1)->setText(GetLocalizedString(53020));
    ZoomItem(2)->setText(GetLocalizedString(53021));
    ZoomItem(3)->setText(GetLocalizedString(53022));
    EditPageItem->setText(GetLocalizedString(53029));
    AddPageItem->setText(GetLocalizedString(53030));
    RemovePageItem->setText(GetLocalizedString(53031));
    ZoomBtn->setToolTip(GetLocalizedString(53024));
    LoadBtn->setToolTip(GetLocalizedString(53025));
    SaveBtn->setToolTip(GetLocalizedString(53026));
    PrintBtn->setToolTip(GetLocalizedString(53027));
    FindBtn->setToolTip(GetLocalizedString(53028));
    HelpBtn->setToolTip(GetLocalizedString(53032));
    ExitBtn->setToolTip(GetLocalizedString(53023));
}

QAction *TfrPreviewForm::ZoomItem(int tag) const
{
    // Returns null for a tag with no item; the callers pass only 1 to 3.
    return ProcMenu->findChild<QAction *>(QStringLiteral("Zoom%1").arg(tag));
}

// ---------------------------------------------------------------------------
// Pages and the report

void TfrPreviewForm::TakePages()
{
    // Moves the report's prepared pages into the window; without a report nothing changes.
    if (!m_report)
        return;
    m_pages = m_report->TakePreparedPages();
}

void TfrPreviewForm::ReturnPages()
{
    if (!m_report)
        return;
    // Hands ownership back to the report and leaves m_pages empty, so PageCount is 0 until
    // TakePages.
    m_report->ReturnPreparedPages(std::move(m_pages));
    m_pages.reset();
}

namespace {
// Lends the window's pages to the report for one command; they come back whatever happens.
class PagesLent {
public:
    // The constructor returns the pages and the destructor takes them again, so they come back on
    // every exit from the scope, exceptions included. What is taken back is whatever the report
    // then holds, which may be a different set.
    explicit PagesLent(TfrPreviewForm &f) : m_f(f) { m_f.ReturnPages(); }
    ~PagesLent() { m_f.TakePages(); }

private:
    TfrPreviewForm &m_f;
};
} // namespace

// Pages must be taken before the options and ResetView, which read and lay out the pages.
void TfrPreviewForm::Attach(TfrReport &report)
{
    m_report = &report;
    TakePages();
    ApplyReportOptions();
    ResetView(true);
}

// Scrolling to the top happens before the window shows; a modal run through the prompt returns
// only when the window is closed.
void TfrPreviewForm::ShowForReport(TfrReport &report)
{
    Attach(report);
    HScrollBar->setValue(0);
    VScrollBar->setValue(0);
    if (report.ModalPreview)
        orv::prompt().runModal(this);
    else
        show();
}

void TfrPreviewForm::ApplyReportOptions()
{
    if (!m_report)
        return;
    // Each bit of PreviewButtons shows one button. isVisibleTo(Panel1) is used because the window
    // may not be shown yet, when isVisible would be false. Separator1 follows the zoom button,
    // Separator3 the find or help button; Separator2 always shows.
    const quint8 b = m_report->PreviewButtons;
    ZoomBtn->setVisible(b & pbZoom);
    LoadBtn->setVisible(b & pbLoad);
    SaveBtn->setVisible(b & pbSave);
    PrintBtn->setVisible(b & pbPrint);
    FindBtn->setVisible(b & pbFind);
    PageSetupBtn->setVisible(b & pbPageSetup);
    HelpBtn->setVisible(b & pbHelp);
    ExitBtn->setVisible(b & pbExit);
    Separator1->setVisible(ZoomBtn->isVisibleTo(Panel1));
    Separator3->setVisible(FindBtn->isVisibleTo(Panel1) || HelpBtn->isVisibleTo(Panel1));
    UpdateButtons();

    // Page editing needs both a registered designer and ModifyPrepared on the report.
    const bool editable = bool(DesignerClassRef) && m_report->ModifyPrepared;
    for (QAction *a : {PageItemsSeparator, EditPageItem, AddPageItem, RemovePageItem})
        a->setVisible(editable);

    // The static mode is changed, so the choice also carries over to later windows; pzDefault
    // keeps the last mode.
    switch (m_report->InitialZoom) {
    case pzPageWidth: LastScaleMode = 1; break;
    case pzOnePage: LastScaleMode = 2; break;
    case pzTwoPages: LastScaleMode = 3; break;
    case pzDefault: break;
    }

    // When a designer is present, its own GrayButtons setting replaces the report's flag.
    bool grayed = m_report->GrayedButtons;
    if (DesignerClassRef) {
        // Where the designer keeps its options (under its RegistryRootKey).
        auto s = orv::userSettings();
        grayed = s->value(frFormStateGroup(QStringLiteral("TfrDesignerForm")) + QStringLiteral("/GrayButtons"), false)
                     .toBool();
    }
    ApplyGrayedButtons(grayed);
}

void TfrPreviewForm::UpdateButtons()
{
    // Printing always has a target: an installed printer, or a PDF file through the virtual printer.
    PrintBtn->setEnabled(true);
    // Page setup rebuilds the report: a loaded prepared report has nothing to rebuild from.
    PageSetupBtn->setEnabled(m_report && m_report->Rebuildable);
}

void TfrPreviewForm::ApplyGrayedButtons(bool flag)
{
    for (TfrTBButton *b : Panel1->findChildren<TfrTBButton *>())
        b->SetGrayedInactive(flag);
}

void TfrPreviewForm::TickZoomItem()
{
    // A fit mode ticks its item directly. Otherwise the zoom is rounded to a percentage and the
    // matching item is ticked, e.g. 0.75 ticks "75%". The tag > 3 test keeps a zoom of 2% from
    // ticking the two-pages item, whose data is 2; with no match, the previous tick stays.
    if (m_zoomMode >= 1 && m_zoomMode <= 3) {
        ZoomItem(m_zoomMode)->setChecked(true);
        return;
    }
    const int tag = frRound(m_zoom * 100);
    for (QAction *a : ProcMenu->actions())
        if (a->isCheckable() && a->data().toInt() == tag && tag > 3)
            a->setChecked(true);
}

// Zoom and mode come from the statics. With toFirstPage the offsets are reset while the scroll
// bars' signals are blocked, so VScrollBarChange neither scrolls the area nor recomputes the
// current page for this reset.
void TfrPreviewForm::ResetView(bool toFirstPage)
{
    m_zoom = LastScale;
    m_zoomMode = LastScaleMode;
    TickZoomItem();
    if (toFirstPage) {
        m_curPage = 1;
        m_ofsX = m_ofsY = 0;
        m_hOld = m_vOld = 0;
        const QSignalBlocker bh(HScrollBar), bv(VScrollBar);
        HScrollBar->setValue(0);
        VScrollBar->setValue(0);
    }
    // Keeps the current page valid when the count changed: current page 5 after the count drops to
    // 4 becomes 4; with no pages it is 1.
    m_curPage = qBound(1, m_curPage, qMax(1, PageCount()));
    UpdatePageLabel();
    FormResize();
    // Every page is marked hidden and given the same Draw call PaintPages makes for pages out of
    // view; the repaint then draws the visible ones.
    for (int i = 0; i < PageCount(); ++i) {
        m_pages->SetVisible(i, false);
        m_pages->Draw(i, nullptr, QRect());
    }
    // Removing needs at least two pages, the same limit DelPageBtnClick checks.
    RemovePageItem->setEnabled(PageCount() >= 2);
    PBox->update();
}

void TfrPreviewForm::UpdatePageLabel()
{
    if (PageCount() == 0) {
        Label1->clear();
        return;
    }
    // Reads the localized page word then "current/total", e.g. "3/12".
    Label1->setText(GetLocalizedString(55004) + QLatin1Char(' ') + QString::number(m_curPage) + QLatin1Char('/')
                    + QString::number(PageCount()));
}

// ---------------------------------------------------------------------------
// Layout and painting

void TfrPreviewForm::FormResize()
{
    if (PageCount() == 0)
        return;
    // Painting is blocked while the page rectangles and scroll ranges are rebuilt, so a paint
    // caused by the scroll bar changes below does not draw half-set rectangles.
    m_paintAllowed = false;
    const int areaW = PBox->width(), areaH = PBox->height();
    const TfrPageInfo *cur = m_pages->GetPage(m_curPage - 1);
    // The fit modes use the current page's size, clamped to at least 1 so the division below
    // cannot be by zero.
    const double pw = qMax(1, cur->PrnInfo.PageWidth), ph = qMax(1, cur->PrnInfo.PageHeight);
    switch (m_zoomMode) {
    // Page width leaves 10 px each side: area 820 px and width 800 units give 1.0. Whole page does
    // the same with the height; two pages leave three 10 px gaps across two page widths.
    case 1: m_zoom = (areaW - 20) / pw; break;
    case 2: m_zoom = (areaH - 20) / ph; break;
    case 3: m_zoom = (areaW - 30) / (2 * pw); break;
    default: break;
    }
    // A window too small for its fit leaves a tiny page, never a negative one.
    if (!(m_zoom > 0.01))
        m_zoom = 0.01;
    TickZoomItem();
    ZoomBtn->SetCaption(QString::number(frRound(m_zoom * 100)) + QLatin1Char('%'));

    const int n = PageCount();
    auto scaled = [&](int units) { return frRound(units * m_zoom); };
    // Pages per row: the page that does not fit is not counted in the next row.
    int perRow = 0, x = 10, c = 0;
    for (int i = 0; i < n; ++i) {
        const int next = scaled(m_pages->GetPage(i)->PrnInfo.PageWidth) + x + 10;
        if (areaW < next) {
            perRow = qMax(perRow, c);
            c = 0;
            x = 10;
        } else {
            x = next;
            ++c;
            if (i == n - 1)
                perRow = qMax(perRow, c);
        }
    }
    // Zero means even one page is wider than the area; each row still holds one. The whole-page
    // and two-page modes fix the row size at 1 and 2.
    if (perRow == 0)
        perRow = 1;
    if (m_zoomMode == 2)
        perRow = 1;
    else if (m_zoomMode == 3)
        perRow = 2;

    // Pages are placed row by row with 10 px gaps; a row is as tall as its tallest page. In a
    // one-page column a page narrower than the area is centred: area 1000 and width 600 give left
    // 200. The largest right and bottom edges give the scroll ranges.
    int y = 10, maxRight = 0, maxBottom = 0;
    for (int i = 0; i < n; i += perRow) {
        x = 10;
        int tallest = 0;
        for (int j = i; j < qMin(n, i + perRow); ++j) {
            TfrPageInfo *p = m_pages->GetPage(j);
            const int w = scaled(p->PrnInfo.PageWidth), h = scaled(p->PrnInfo.PageHeight);
            const int left = (perRow == 1 && w < areaW) ? (areaW - w) / 2 : x;
            p->PageRect = QRect(left, y, w, h);
            x += w + 10;
            tallest = qMax(tallest, h);
            maxRight = qMax(maxRight, left + w);
            maxBottom = qMax(maxBottom, y + h);
        }
        y += tallest + 10;
    }

    // The range is the overflow plus a 10 px margin: content bottom 2500 in a 700 px area gives
    // 1810. Content that fits gives 0 and the bar is disabled.
    auto range = [](int extent, int area) {
        const int r = extent - area;
        return r < 0 ? 0 : r + 10;
    };
    const int hr = range(maxRight, areaW), vr = range(maxBottom, areaH);
    HScrollBar->setMaximum(hr);
    HScrollBar->setEnabled(hr != 0);
    VScrollBar->setMaximum(vr);
    VScrollBar->setEnabled(vr != 0);
    if (isVisible())
        PBox->setFocus();
    // After a zoom change the same page is brought back into view.
    ScrollToCurrentPage();
    m_paintAllowed = true;
}

void TfrPreviewForm::ScrollToCurrentPage()
{
    const TfrPageInfo *p = m_pages ? m_pages->GetPage(m_curPage - 1) : nullptr;
    if (!p)
        return;
    // The target leaves a 10 px gap above the page; setting the value moves the offsets through
    // VScrollBarChange.
    const int target = p->PageRect.top() - 10;
    if (VScrollBar->value() != target)
        VScrollBar->setValue(target);
}

// Layout coordinates plus the offsets, which are the negated scroll values, give page-area
// coordinates: top 1210 at scroll value 1200 is drawn at 10.
QRect TfrPreviewForm::PageRect(int index) const
{
    const TfrPageInfo *p = m_pages ? m_pages->GetPage(index) : nullptr;
    return p ? p->PageRect.translated(m_ofsX, m_ofsY) : QRect();
}

// With UseMargins the whole page is the drawing area; otherwise it is the printable area inside
// the margins, scaled by the zoom: OffsetX 0 and MarginLeft 50 at zoom 2 start 100 px in.
QRect TfrPreviewForm::PageDrawRect(int index) const
{
    const TfrPageInfo *p = m_pages ? m_pages->GetPage(index) : nullptr;
    if (!p)
        return {};
    const QRect r = PageRect(index);
    if (p->UseMargins)
        return r;
    const TfrPrinterMetrics &m = p->PrnInfo;
    return QRect(r.left() + frRound((m.OffsetX + p->MarginLeft) * m_zoom),
                 r.top() + frRound((m.OffsetY + p->MarginTop) * m_zoom),
                 frRound((m.PrintableWidth - p->MarginLeft - p->MarginRight) * m_zoom),
                 frRound((m.PrintableHeight - p->MarginTop - p->MarginBottom) * m_zoom));
}

// The hit's rectangle is scaled into screen pixels per axis by the drawing area's size over the
// page's size: a 400 px wide area for a page 800 units wide gives 0.5, so a left of 100 lands 50
// px right of the area's left edge.
QRect TfrPreviewForm::FoundRect() const
{
    if (!m_found || !m_pages || !m_pages->GetPage(m_foundPage))
        return {};
    const TfrPageInfo *p = m_pages->GetPage(m_foundPage);
    const QRect d = PageDrawRect(m_foundPage);
    const double k = double(d.width()) / qMax(1, p->PrnInfo.PageWidth);
    const double ky = double(d.height()) / qMax(1, p->PrnInfo.PageHeight);
    return QRect(d.left() + frRound(m_foundText.left() * k), d.top() + frRound(m_foundText.top() * ky),
                 frRound(m_foundText.width() * k), frRound(m_foundText.height() * ky));
}

void TfrPreviewForm::PaintPages(QPainter &p, const QRegion &region)
{
    if (PageCount() == 0) {
        // With no pages the whole region gets the button colour.
        p.fillRect(region.boundingRect(), palette().color(QPalette::Button));
        return;
    }
    if (!m_paintAllowed)
        return;
    const int n = PageCount();
    const int areaH = PBox->height();
    QList<int> visible;
    QList<int> hidden;
    QRegion grey = region;
    // A page entirely above or below the area counts as hidden; one that intersects the update
    // region is drawn. A page in vertical range but outside the region is left alone.
    for (int i = 0; i < n; ++i) {
        const QRect r = PageRect(i);
        // Hidden: out of the page area's real height (tall windows included).
        if (r.top() > areaH || r.bottom() < 0) {
            hidden << i;
            continue;
        }
        if (region.intersects(r)) {
            visible << i;
            grey -= r.adjusted(1, 1, -1, -1);
        }
    }
    // The grey goes only where no page interior lies, so pages are not first painted grey and then
    // white.
    p.setClipRegion(grey);
    p.fillRect(region.boundingRect(), kAreaGrey);
    p.setClipRegion(region);
    for (int i : visible) {
        const QRect r = PageRect(i);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setBrush(Qt::NoBrush);
        // Besides the 1 px black frame, a line along the bottom and one down the right edge, one
        // pixel outside the page, give a shadow.
        const int right = r.left() + r.width(), bottom = r.top() + r.height();
        p.drawLine(r.left() + 1, bottom, right, bottom);
        p.drawLine(right, bottom, right, r.top() + 1);
    }
    for (int i : hidden) {
        m_pages->SetVisible(i, false);
        m_pages->Draw(i, &p, QRect());
    }
    for (int i : visible) {
        m_pages->SetVisible(i, true);
        // Each page is drawn clipped to its own rectangle within the region; save and restore
        // bring the region clip back for the next page.
        p.save();
        p.setClipRegion(region.intersected(PageRect(i)));
        m_pages->Draw(i, &p, PageDrawRect(i));
        p.restore();
    }
    if (m_found && visible.contains(m_foundPage)) {
        // XOR with white inverts the colours under the hit; the rectangle is grown by 1 px so its
        // right and bottom edges are covered.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(FoundRect().adjusted(0, 0, 1, 1), Qt::white);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
}

// ---------------------------------------------------------------------------
// Scrolling and paging

void TfrPreviewForm::VScrollBarChange(int value)
{
    // The offset is the negated value, and the area is scrolled by the difference so that Qt
    // repaints only the exposed strip: going from 100 to 160 moves the content up 60 px.
    const int dy = m_vOld - value;
    m_ofsY = -value;
    m_vOld = value;
    if (dy != 0)
        PBox->scroll(0, dy);
    for (int i = 0; i < PageCount(); ++i) {
        const QRect r = m_pages->GetPage(i)->PageRect;
        const int line = value + 11;
        if (r.top() < line && line < r.top() + r.height()) {
            if (m_curPage != i + 1) {
                m_curPage = i + 1;
                UpdatePageLabel();
            }
            break;
        }
    }
}

void TfrPreviewForm::HScrollBarChange(int value)
{
    // Same as the vertical case, with no page tracking.
    const int dx = m_hOld - value;
    m_ofsX = -value;
    m_hOld = value;
    if (dx != 0)
        PBox->scroll(dx, 0);
}

void TfrPreviewForm::SetCurrentPage(int pageNo)
{
    if (PageCount() == 0)
        return;
    // Out-of-range numbers are clamped: 0 gives 1, 99 of 12 pages gives 12.
    m_curPage = qBound(1, pageNo, PageCount());
    UpdatePageLabel();
    ScrollToCurrentPage();
}

void TfrPreviewForm::PgUpClick()
{
    if (m_curPage > 1)
        SetCurrentPage(m_curPage - 1);
}

void TfrPreviewForm::PgDownClick()
{
    if (m_curPage < PageCount())
        SetCurrentPage(m_curPage + 1);
}

void TfrPreviewForm::WheelScroll(int notches)
{
    // One notch up (notches 1) lowers the value by kSmallChange times m_wheelStep.
    VScrollBar->setValue(VScrollBar->value() - notches * kSmallChange * m_wheelStep);
}

// Returns the first page containing the point in page-area coordinates, or -1 over the grey area.
int TfrPreviewForm::PageAt(const QPoint &areaPos) const
{
    for (int i = 0; i < PageCount(); ++i)
        if (PageRect(i).contains(areaPos))
            return i;
    return -1;
}

// ---------------------------------------------------------------------------
// Mouse

void TfrPreviewForm::BoxMousePress(Qt::MouseButton button, const QPoint &pos, int &lastClickedPage, bool &startDrag)
{
    if (PageCount() == 0)
        return;
    // A right press only reveals the page items when editing is allowed; mousePressEvent opens the
    // menu.
    if (button == Qt::RightButton) {
        if (DesignerClassRef && m_report && m_report->ModifyPrepared)
            for (QAction *a : {PageItemsSeparator, EditPageItem, AddPageItem, RemovePageItem})
                a->setVisible(true);
        return;
    }
    // The current page is the default, so a press on the grey area keeps it.
    lastClickedPage = m_curPage;
    bool hit = false;
    for (int i = 0; i < PageCount(); ++i) {
        const QRect r = PageRect(i);
        if (!r.contains(pos))
            continue;
        lastClickedPage = i + 1;
        // The point is converted to page units by undoing the zoom: 150 px right of the page's
        // left edge at zoom 1.5 is 100.
        const QPoint inPage(frRound((pos.x() - r.left()) / m_zoom), frRound((pos.y() - r.top()) / m_zoom));
        QString link;
        Qt::CursorShape cursor = Qt::ArrowCursor;
        if (m_pages->ObjectAtPoint(i, inPage, link, cursor, true)) {
            hit = true;
            // A page link jumps to its page when there is one; anything else was handled or is ignored.
            const int target = pageLinkNumber(link);
            if (target > 0 && target <= PageCount())
                SetCurrentPage(target);
        }
        break;
    }
    // A press that hits no object, including one outside every page, starts a drag and makes the
    // pressed page current.
    if (!hit) {
        startDrag = true;
        m_curPage = lastClickedPage;
        UpdatePageLabel();
    }
}

void TfrPreviewForm::BoxMouseMove(const QPoint &pos)
{
    const int i = PageAt(pos);
    QString link;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    bool over = false;
    if (i >= 0) {
        const QRect r = PageRect(i);
        const QPoint inPage(frRound((pos.x() - r.left()) / m_zoom), frRound((pos.y() - r.top()) / m_zoom));
        over = m_pages->ObjectAtPoint(i, inPage, link, cursor, false);
    }
    // The cursor comes from the object under the pointer, else the arrow; off the pages there is
    // no object.
    PBox->setCursor(over ? cursor : Qt::ArrowCursor);
    // A page link reads "页" and its number.
    static const QRegularExpression pageLink(QStringLiteral("^@([0-9]+)$"));
    const QRegularExpressionMatch m = pageLink.match(link.trimmed());
    // Any other link is shown as it is, and an empty link clears the label. The text is trimmed
    // first, so " @5 " also counts as a page link.
    Label2->setText(m.hasMatch() ? GetLocalizedString(55004) + QLatin1Char(' ') + m.captured(1) : link);
}

void TfrPreviewForm::BoxDoubleClick(int lastClickedPage)
{
    // Pages are numbered from 1; a value below 1 does nothing.
    if (PageCount() == 0 || lastClickedPage < 1)
        return;
    SetCurrentPage(lastClickedPage);
    // Editing follows the item's current visibility, which a right press and ZoomBtnClick change.
    if (EditPageItem->isVisible())
        EditBtnClick();
}

// ---------------------------------------------------------------------------
// Zoom

void TfrPreviewForm::ZoomBtnClick()
{
    // The page items are hidden so the menu opened from the button shows only the zoom items,
    // placed just below the button.
    for (QAction *a : {PageItemsSeparator, EditPageItem, AddPageItem, RemovePageItem})
        a->setVisible(false);
    ProcMenu->popup(ZoomBtn->mapToGlobal(QPoint(0, ZoomBtn->height())));
}

void TfrPreviewForm::N3Click(int tag)
{
    if (PageCount() == 0)
        return;
    m_ofsX = 0;
    // Tags 1 to 3 choose a fit mode; any other tag is a percentage, e.g. 150 gives 1.5.
    if (tag >= 1 && tag <= 3) {
        m_zoomMode = tag;
    } else {
        m_zoomMode = 0;
        m_zoom = tag / 100.0;
    }
    TickZoomItem();
    HScrollBar->setValue(0);
    // FormResize works out the fit zoom first, so the stored LastScale is the zoom actually shown.
    FormResize();
    LastScale = m_zoom;
    LastScaleMode = m_zoomMode;
    PBox->update();
}

// ---------------------------------------------------------------------------
// Keys

bool TfrPreviewForm::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // With no pages every key falls through to the default handling.
    if (PageCount() == 0)
        return false;
    const bool ctrl = modifiers & Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Up:
        VScrollBar->setValue(VScrollBar->value() - kSmallChange);
        return true;
    case Qt::Key_Down:
        VScrollBar->setValue(VScrollBar->value() + kSmallChange);
        return true;
    case Qt::Key_Left:
        HScrollBar->setValue(HScrollBar->value() - kSmallChange);
        return true;
    case Qt::Key_Right:
        HScrollBar->setValue(HScrollBar->value() + kSmallChange);
        return true;
    case Qt::Key_PageUp:
        // Ctrl turns PageUp and PageDown into page-by-page moves instead of a scroll of
        // kLargeChange.
        if (ctrl)
            PgUpClick();
        else
            VScrollBar->setValue(VScrollBar->value() - kLargeChange);
        return true;
    case Qt::Key_PageDown:
        if (ctrl)
            PgDownClick();
        else
            VScrollBar->setValue(VScrollBar->value() + kLargeChange);
        return true;
    case Qt::Key_Home:
        if (!ctrl)
            return false;
        VScrollBar->setValue(0);
        return true;
    case Qt::Key_End:
        if (!ctrl)
            return false;
        SetCurrentPage(PageCount());
        return true;
    case Qt::Key_Space:
        ZoomBtnClick();
        return true;
    case Qt::Key_Escape:
        ExitBtnClick();
        return true;
    case Qt::Key_F3:
        if (ctrl || m_findText.isEmpty())
            return false;
        // If another page became current since the last hit, the search restarts at the top of the
        // current page: last hit on page 4 (index 3), now on page 6, restarts at index 5, record
        // 0. Otherwise it continues after the last hit.
        if (m_curPage != m_lastFoundPage + 1) {
            m_lastFoundPage = m_curPage - 1;
            m_resumeRecord = 0;
        }
        SearchNext();
        return true;
    case Qt::Key_O:
        if (!ctrl)
            return false;
        LoadBtnClick();
        return true;
    case Qt::Key_S:
        if (!ctrl)
            return false;
        SaveBtnClick();
        return true;
    case Qt::Key_F:
        if (!ctrl)
            return false;
        FindBtnClick();
        return true;
    case Qt::Key_P:
        if (!ctrl)
            return false;
        // The key is consumed even when printing is disabled.
        if (PrintBtn->isEnabled())
            PrintBtnClick();
        return true;
    case Qt::Key_E:
        if (!ctrl)
            return false;
        if (EditPageItem->isVisible())
            EditBtnClick();
        return true;
    default:
        return false;
    }
}

void TfrPreviewForm::keyPressEvent(QKeyEvent *e)
{
    // Escape, Return and Enter never reach QDialog, so the dialog's own reject on Escape and
    // default button on Enter do not happen; Escape closes only through FormKeyDown.
    bool handled = false;
    Guarded([&] { handled = FormKeyDown(e->key(), e->modifiers()); });
    if (handled)
        e->accept();
    else if (e->key() != Qt::Key_Escape && e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
        QDialog::keyPressEvent(e);
}

bool TfrPreviewForm::eventFilter(QObject *watched, QEvent *e)
{
    // In help mode any press in a watched widget ends help mode at that point and is swallowed.
    if (m_helpMode && e->type() == QEvent::MouseButtonPress) {
        EndHelpMode(static_cast<QMouseEvent *>(e)->globalPosition().toPoint());
        return true;
    }
    // Keys pressed in child widgets of this window go to FormKeyDown first; unhandled ones
    // continue to the child. The window's own keys reach keyPressEvent instead, so none is handled
    // twice. A pop-up such as ProcMenu is its own window, so keys in it are not taken here.
    if (e->type() == QEvent::KeyPress && watched != this && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == this) {
        auto *k = static_cast<QKeyEvent *>(e);
        bool handled = false;
        Guarded([&] { handled = FormKeyDown(k->key(), k->modifiers()); });
        if (handled)
            return true;
    }
    // Whenever a scroll bar gets focus it is passed back to the page area.
    if (e->type() == QEvent::FocusIn && (watched == HScrollBar || watched == VScrollBar))
        PBox->setFocus();
    return QDialog::eventFilter(watched, e);
}

bool TfrPreviewForm::focusNextPrevChild(bool)
{
    // Returning false keeps Tab from moving focus between the controls.
    return false;
}

// ---------------------------------------------------------------------------
// Find

void TfrPreviewForm::FindBtnClick()
{
    if (PageCount() == 0)
        return;
    TfrPreviewSearchForm f(this);
    f.Edit1->setText(m_findText);
    f.CB1->setChecked(m_caseSensitive);
    if (orv::prompt().runModal(&f) != QDialog::Accepted)
        return;
    m_caseSensitive = f.CB1->isChecked();
    // Without case sensitivity the search text is stored upper-cased, and SearchNext upper-cases
    // each line, so both sides compare in upper case.
    m_findText = m_caseSensitive ? f.Edit1->text() : f.Edit1->text().toUpper();
    // RB1 restarts at the first page; otherwise the search continues as F3 does.
    if (f.RB1->isChecked()) {
        m_lastFoundPage = 0;
        m_resumeRecord = 0;
    } else if (m_curPage != m_lastFoundPage + 1) {
        m_lastFoundPage = m_curPage - 1;
        m_resumeRecord = 0;
    }
    SearchNext();
}

void TfrPreviewForm::SearchNext()
{
    if (PageCount() == 0 || m_findText.isEmpty())
        return;
    m_paintAllowed = false;
    // Restores painting on every return path, including when no page matches.
    struct Allow {
        bool &flag;
        ~Allow() { flag = true; }
    } allow{m_paintAllowed};
    // The search starts at the page of the last hit and the record after it. A match must lie
    // within one merged line, so text split across lines is not found, and a second match in the
    // same line is skipped. Pages without a hit are hidden again, and the next page starts from
    // record 0.
    for (int i = qMax(0, m_lastFoundPage); i < PageCount(); ++i) {
        m_pages->SetVisible(i, true);
        const QList<TfrTextRecord> records = textLines(m_pages->PageTexts(i));
        int hit = -1;
        for (int k = m_resumeRecord; k < records.size(); ++k) {
            const QString text = m_caseSensitive ? records[k].Text : records[k].Text.toUpper();
            if (text.contains(m_findText)) {
                hit = k;
                break;
            }
        }
        if (hit < 0) {
            m_pages->SetVisible(i, false);
            m_pages->Draw(i, nullptr, QRect());
            m_resumeRecord = 0;
            continue;
        }
        m_lastFoundPage = i;
        m_curPage = i + 1;
        UpdatePageLabel();
        m_found = true;
        m_foundPage = i;
        m_foundText = records[hit].Rect;
        // F3 continues from the line after this one.
        m_resumeRecord = hit + 1;
        // Scroll so that the page's top shows, or the hit when it lies lower.
        const QRect page = m_pages->GetPage(i)->PageRect;
        const int areaW = PBox->width(), areaH = PBox->height();
        const int hgt = frRound(m_zoom * m_foundText.height());
        const int wid = frRound(m_zoom * m_foundText.width());
        const int t = frRound(m_zoom * m_foundText.top()) + 10;
        // When the hit's bottom would fall below the view, its bottom is put at the view's bottom.
        // Example: area 600 px, zoom 1, hit top 900 and height 20 give t 910; 580 < 910, so the
        // value is page top + 910 + 20 - 600 - 10 = page top + 320. Otherwise the page top shows
        // 10 px below the view's top.
        if (areaH - hgt < t)
            VScrollBar->setValue(page.top() + t + hgt - areaH - 10);
        else
            VScrollBar->setValue(page.top() - 10);
        const int x0 = page.left() + frRound(m_zoom * m_foundText.left());
        // Horizontally likewise: the hit's right edge is brought into view when it lies past it,
        // else the page's left edge shows.
        if (areaW - wid < x0)
            HScrollBar->setValue(x0 + wid - areaW + 10);
        else
            HScrollBar->setValue(page.left() - 10);
        m_curPage = i + 1;
        UpdatePageLabel();
        // Pending events, including the repaints the scrolling queued, run while painting is still
        // blocked, so the full update afterwards draws once with the highlight.
        QCoreApplication::processEvents();
        m_paintAllowed = true;
        PBox->update();
        return;
    }
}

// ---------------------------------------------------------------------------
// Print, page setup, open and save

void TfrPreviewForm::PrintBtnClick()
{
    if (PageCount() == 0 || !m_report)
        return;
    TfrReport &report = *m_report;
    TfrPrinter &prn = EnsureReportPrinter();
    const int oldIndex = prn.PrinterIndex;
    // Without the dialog, copies and collation come from the report's defaults.
    TfrPrintRequest request{QString(), report.DefaultCopies, report.DefaultCollate, 0};
    if (report.ShowPrintDialog) {
        TfrPrintForm f(this);
        f.E1->setText(QString::number(qMax(1, report.DefaultCopies)));
        f.CollateCB->setChecked(report.DefaultCollate);
        if (orv::prompt().runModal(&f) != QDialog::Accepted)
            return;
        // The dialog gives the page numbers, with the current page passed for its own option, the
        // copies, collation and which pages to print.
        request = {f.PageNumbers(m_curPage), f.Copies(), f.Collate(), f.PrintPages()};
    }
    // When the dialog switched printers and the report allows it, the report is prepared again for
    // the new printer; the window takes new pages only when preparing yields some.
    if (report.RebuildPrinter && prn.PrinterIndex != oldIndex && report.Rebuildable) {
        if (!ChangePrinter(report, oldIndex, prn.PrinterIndex))
            return;
        if (report.PrepareReport() && report.EMFPages().Count() > 0)
            TakePages();
    }
    QString pdf;
    if (prn.IsVirtual()) {
        // Opens where the last PDF went, else in the home folder, never in the program's
        // working folder.
        pdf = orv::prompt().saveFileName(this, QStringLiteral("打印到 PDF 文件"), frLastFolder(QStringLiteral("Pdf")),
                                         QStringLiteral("PDF 文件 (*.pdf)"));
        if (pdf.isEmpty() || orv::refuseWildcardName(this, pdf))
            return;
        frKeepFolder(QStringLiteral("Pdf"), pdf);
        // A name without a suffix gets ".pdf": "out" becomes "out.pdf", while "out.v2" stays as it
        // is.
        if (QFileInfo(pdf).suffix().isEmpty())
            pdf += QStringLiteral(".pdf");
    }
    std::unique_ptr<TfrPrintTarget> target = frCreatePrintTarget(pdf);
    if (!target)
        return;
    {
        // The pages are lent because PrintPreparedReport reads them from the report.
        PagesLent lent(*this);
        PrintPreparedReport(report, request, *target);
    }
    // The view is rebuilt on the same page, since printing may have changed the pages.
    ResetView(false);
}

void TfrPreviewForm::PageSetupBtnClick()
{
    if (PageCount() == 0 || !m_report || !m_report->Rebuildable)
        return;
    TfrReport &report = *m_report;
    TfrPrinter &prn = EnsureReportPrinter();
    QPrinter scratch(QPrinter::HighResolution);
    // A virtual printer, or a printer without a device, uses a scratch QPrinter to carry the
    // layout through the dialog.
    QPrinter *printer = prn.IsVirtual() ? &scratch : prn.Platform().Device();
    if (!printer)
        printer = &scratch;
    const TfrPageInfo *first = m_pages->GetPage(0);
    // Margins in millimetres from the first page's engine units (x 500 div 18 hundredths).
    auto mm = [](int units) { return (units * 500 / 18) / 100.0; };
    // Paper sizes are in tenths of a millimetre. The size is given short side first, with the
    // orientation set apart.
    const double w = qMax(1, prn.PaperWidth) / 10.0, h = qMax(1, prn.PaperHeight) / 10.0;
    printer->setPageLayout(QPageLayout(QPageSize(QSizeF(qMin(w, h), qMax(w, h)), QPageSize::Millimeter),
                                       prn.Orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                       QMarginsF(mm(first->MarginLeft), mm(first->MarginTop), mm(first->MarginRight),
                                                 mm(first->MarginBottom)),
                                       QPageLayout::Millimeter, QMarginsF()));
    QPageSetupDialog dialog(printer, this);
    if (orv::prompt().runModal(&dialog) != QDialog::Accepted)
        return;
    const QPageLayout layout = printer->pageLayout();
    const QPageSize size = layout.pageSize();
    // A paper id the platform knows, below frCustomPaper, is kept; any other size becomes custom.
    const int code = size.windowsId() > 0 && size.windowsId() < frCustomPaper ? size.windowsId() : frCustomPaper;
    const QSizeF sizeMm = size.size(QPageSize::Millimeter);
    const int orientation = layout.orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
    int pw = frRound(sizeMm.width() * 10), ph = frRound(sizeMm.height() * 10);
    // Width and height follow the orientation: A4 landscape gives pw 2970 and ph 2100.
    if (orientation == poLandscape)
        std::swap(pw, ph);
    // The virtual printer takes the chosen paper directly; a real printer re-reads its settings.
    if (prn.IsVirtual())
        prn.SetPaper(code, pw, ph, frDefaultBin, orientation, true);
    else
        prn.Refresh();
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    // The inverse of mm above: 50 mm gives 5000*18/500 = 180 units.
    auto units = [](double millimetres) { return frRound(millimetres * 100) * 18 / 500; };
    for (TfrPage *p : report.Pages().List()) {
        // Only report pages get the margins and paper; explicit sizes are passed only for custom
        // paper, else 0.
        if (p->PageType != ptReport)
            continue;
        p->MarginLeft = units(margins.left());
        p->MarginTop = units(margins.top());
        p->MarginRight = units(margins.right());
        p->MarginBottom = units(margins.bottom());
        p->ChangePaper(prn.PaperSize, code == frCustomPaper ? pw : 0, code == frCustomPaper ? ph : 0, prn.Bin,
                       prn.Orientation);
    }
    // The old pages stay unless the rebuild gives new ones.
    if (report.PrepareReport() && report.EMFPages().Count() > 0)
        TakePages();
    // The view returns to the first page.
    ResetView(true);
}

void TfrPreviewForm::LoadBtnClick()
{
    // Opening needs pages already shown and a report to read into.
    if (PageCount() == 0 || !m_report)
        return;
    // Prepared reports are opened and saved where the last one was, else in the home folder.
    const QString name = orv::prompt().openFileName(this, GetLocalizedString(53025),
                                                    frLastFolder(QStringLiteral("Prepared")),
                                                    GetLocalizedString(55211) + QStringLiteral(" (*.frp)"));
    if (name.isEmpty())
        return;
    frKeepFolder(QStringLiteral("Prepared"), name);
    LoadPreparedFile(name);
}

bool TfrPreviewForm::LoadPreparedFile(const QString &fileName)
{
    if (!m_report)
        return false;
    // The report's own list is empty while the window holds the pages: the file is read
    // into it, and only a whole file replaces what the window shows.
    QString error;
    if (!m_report->LoadPreparedReport(fileName, &error)) {
        // On failure the message is shown and the pages already shown stay.
        m_guard.Show(QStringLiteral("不能读取报表文件 %1\n%2").arg(fileName, error));
        return false;
    }
    m_pages.reset();
    TakePages();
    // A hit from the old pages would point at the wrong text, so the highlight is dropped.
    m_found = false;
    m_curPage = 1;
    FormResize();
    UpdatePageLabel();
    ScrollToCurrentPage();
    UpdateButtons();
    RemovePageItem->setEnabled(PageCount() >= 2);
    PBox->update();
    return true;
}

void TfrPreviewForm::SaveBtnClick()
{
    if (PageCount() == 0 || !m_report)
        return;
    const QString name = orv::prompt().saveFileName(this, GetLocalizedString(53026),
                                                    frLastFolder(QStringLiteral("Prepared")),
                                                    GetLocalizedString(55211) + QStringLiteral(" (*.frp)"));
    // A name with wildcards is refused.
    if (name.isEmpty() || orv::refuseWildcardName(this, name))
        return;
    frKeepFolder(QStringLiteral("Prepared"), name);
    // Replacement is checked against the name the file will actually be written under.
    if (!frMayReplace(this, name, preparedFileName(name)))
        return;
    SavePreparedFile(name);
}

bool TfrPreviewForm::SavePreparedFile(const QString &fileName)
{
    if (!m_report)
        return false;
    const QString name = preparedFileName(fileName);
    QString error;
    bool ok = false;
    {
        PagesLent lent(*this);
        // The report writes the pages from its own list, so they are lent for the call; an error
        // is reported once they are back.
        ok = m_report->SavePreparedReport(name, &error);
    }
    if (!ok) {
        m_guard.Show(QStringLiteral("不能保存报表文件 %1\n%2").arg(name, error));
    }
    return ok;
}

// ---------------------------------------------------------------------------
// Pages

void TfrPreviewForm::EditBtnClick()
{
    if (PageCount() == 0 || !m_report || !m_report->ModifyPrepared)
        return;
    {
        PagesLent lent(*this);
        // The pages are lent because the report edits them in its own list; the view is then
        // rebuilt on the same page, whose size may have changed.
        m_report->EditPreparedPage(m_curPage - 1);
    }
    ResetView(false);
}

void TfrPreviewForm::NewPageBtnClick()
{
    // Adding needs at least one design page in the report; the first one is passed to Insert at
    // the current page's index.
    if (PageCount() == 0 || !m_report || m_report->Pages().Count() == 0)
        return;
    m_pages->Insert(m_curPage - 1, *m_report->Pages().GetPage(0));
    ResetView(false);
}

void TfrPreviewForm::DelPageBtnClick()
{
    // At least two pages are needed, so one always remains.
    if (PageCount() < 2)
        return;
    if (orv::prompt().message(this, GetLocalizedString(55006), GetLocalizedString(55005), QMessageBox::Question,
                              QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // A highlight on the deleted page or a later one is dropped because those indices shift: with
    // the hit on index 5, deleting index 2 clears it.
    if (m_found && m_foundPage >= m_curPage - 1)
        m_found = false;
    m_pages->Delete(m_curPage - 1);
    ResetView(true);
}

// ---------------------------------------------------------------------------
// Help

QString TfrPreviewForm::HelpTopic(int context)
{
    // The numbers are the help contexts set as properties on the controls; any other context gives
    // an empty text.
    switch (context) {
    case 200: return QStringLiteral("放缩：选择显示比例，或按页宽、全页、双页显示。");
    case 201: return QStringLiteral("打开报表：打开以前保存的报表文件（*.frp）。");
    case 202: return QStringLiteral("保存报表：把预览中的报表保存为报表文件（*.frp）。");
    case 203: return QStringLiteral("打印报表：选择打印机、页范围、份数和对齐；虚拟打印机打印到 PDF 文件。");
    case 204: return QStringLiteral("查找文本：在报表中查找文本，按 F3 查找下一处。");
    case 205: return QStringLiteral("关闭预览：关闭预览窗口（Esc）。");
    case 206: return QStringLiteral("状态栏：当前页号和总页数；鼠标指向链接时显示链接。");
    case 207: return QStringLiteral("报表页面：拖动鼠标移动页面，滚轮上下滚动，右键打开放缩菜单。");
    default: return {};
    }
}

void TfrPreviewForm::HelpBtnClick()
{
    // Grabbing the mouse sends the next press anywhere in the window to the window, where
    // eventFilter ends help mode.
    m_helpMode = true;
    setCursor(Qt::WhatsThisCursor);
    grabMouse(Qt::WhatsThisCursor);
}

void TfrPreviewForm::EndHelpMode(const QPoint &globalPos)
{
    m_helpMode = false;
    releaseMouse();
    unsetCursor();
    // A press outside any child or on the help button just ends help mode.
    QWidget *w = childAt(mapFromGlobal(globalPos));
    if (!w || w == HelpBtn)
        return;
    // The nearest widget, up through its parents, that has a help context decides; an empty topic
    // shows nothing. A press on the pages finds PBox's 207.
    for (; w && w != this; w = w->parentWidget()) {
        const QVariant c = w->property(kHelpContext);
        if (c.isValid()) {
            const QString text = HelpTopic(c.toInt());
            if (!text.isEmpty())
                orv::prompt().message(this, GetLocalizedString(53032), text, QMessageBox::Information);
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Show and close

void TfrPreviewForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Captions and the saved window state are applied on the first show only.
    if (m_shown)
        return;
    m_shown = true;
    ApplyCaptions();
    RestoreFormState(this);
    PBox->setFocus();
}

void TfrPreviewForm::ExitBtnClick()
{
    // A modal preview ends with accept so the modal run returns; otherwise the window closes.
    if (m_report && m_report->ModalPreview)
        accept();
    else
        close();
}

void TfrPreviewForm::FormClose()
{
    // Both closeEvent and done call this, so the state is saved once; a window never shown leaves
    // the saved state untouched.
    if (m_stateSaved)
        return;
    m_stateSaved = true;
    if (m_shown)
        SaveFormState(this);
}

void TfrPreviewForm::closeEvent(QCloseEvent *e)
{
    FormClose();
    QDialog::closeEvent(e);
}

void TfrPreviewForm::done(int r)
{
    FormClose();
    QDialog::done(r);
}

// ---------------------------------------------------------------------------

void frRegisterPreview()
{
    // Each preview makes a new window. A modal one is owned here and freed when ShowForReport
    // returns after the modal run; a non-modal one deletes itself on close.
    TfrReport::PreviewHook = [](TfrReport &report, const QString &caption) {
        auto *f = new TfrPreviewForm();
        f->setWindowTitle(caption);
        if (report.ModalPreview) {
            std::unique_ptr<TfrPreviewForm> owned(f);
            f->ShowForReport(report);
        } else {
            f->setAttribute(Qt::WA_DeleteOnClose);
            f->ShowForReport(report);
        }
    };
    frSetProgressHost(frProgressWindowHost());
    // A password query already set is kept; only a missing one gets the default.
    if (!TfrReport::PasswordQuery)
        TfrReport::PasswordQuery = frAskReportPassword;
}
