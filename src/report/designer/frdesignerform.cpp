/*
 * The report designer's main window. It builds the named actions, the menus, the docks with their
 * toolbars, the status bar and the page surface, and it turns user input into calls on the design
 * model (Model) and the surface (DesignSurface). Toolbar buttons are bound to actions, and actions
 * run their handlers inside Guarded. Formatting buttons and combos meet in DoClick, which reads
 * the controls into a TfrCommandInput for Model.DoClick, after which AfterCommand repaints and
 * refreshes the inspector and coordinates. The opposite path, SyncToolbarsWithSelection, pushes
 * the selection's properties back into the controls while SyncingToolbars makes DoClick ignore the
 * echoes. Actions must exist before the menus and toolbars that look them up by name. The first
 * show loads options and page 0, and destruction saves them.
 */
#include "report/designer/frdesignerform.h"
#include "report/designer/frcolorselector.h"
#include "report/designer/frcombos.h"
#include "report/designer/frdesignerpage.h"
#include "report/designer/frglyphs.h"
#include "report/designer/frinspform.h"

#include "report/engine/frband.h"
#include "report/engine/frdock.h"
#include "report/engine/frfonts.h"
#include "report/engine/frformstate.h"
#include "report/engine/frlocale.h"
#include "report/engine/frmemo.h"
#include "report/engine/frpage.h"
#include "report/engine/frstrings.h"
#include "report/engine/frtbitems.h"
#include "report/engine/frtoolglyphs.h"
#include "report/engine/frfloatwindow.h"
#include "report/engine/frtoolbar.h"
#include "report/engine/frutils.h"

#include "common/prompt.h"
#include "common/settings.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Shorthand for a localized string by resource id.
QString res(int id) { return GetLocalizedString(id); }

QImage textGlyph(const QString &symbol, const QColor &ink = Qt::black) { return frTextGlyph(symbol, ink); }

// The insert-fields tool: a list of fields with a caret into it.
QImage insertFieldsGlyph()
{
    // Drawn on an opaque RGB32 image, so every pixel outside the drawn shapes keeps the fill
    // colour.
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(qRgb(128, 128, 0));
    QPainter p(&img);
    p.fillRect(1, 2, 10, 12, Qt::white);
    p.setPen(QColor(0, 0, 128));
    p.drawRect(1, 2, 9, 11);
    p.fillRect(1, 2, 10, 3, QColor(0, 0, 128));
    p.setPen(Qt::black);
    for (int y : {7, 10})
        p.drawLine(3, y, 8, y);
    p.setPen(QColor(192, 0, 0));
    p.drawLine(13, 5, 13, 14);
    p.drawLine(11, 5, 15, 5);
    p.drawLine(11, 14, 15, 14);
    return img;
}

// Memo views count as text when the surface pop-up decides whether a mixed selection shares one
// object menu.
bool isText(const TfrView *v) { return dynamic_cast<const TfrMemoView *>(v) != nullptr; }
} // namespace

// ---------------------------------------------------------------------------

TfrCoordinatesPanel::TfrCoordinatesPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PBox1"));
    // The small face of the status bar, so that the four texts keep to their places.
    setFont(MakeQFont(QStringLiteral("Arial"), 8));
    // 228 by 17 holds the three texts drawn at x 20, 110 and 170 in the 8-point face.
    resize(228, 17);
}

void TfrCoordinatesPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.setPen(palette().color(QPalette::WindowText));
    // The two icons of 15x15: a position (cross hairs) and a size (a frame with its diagonal).
    static const QImage positionIcon = [] {
        QImage img(15, 15, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter ip(&img);
        ip.setPen(Qt::black);
        ip.drawLine(7, 1, 7, 13);
        ip.drawLine(1, 7, 13, 7);
        ip.setPen(QColor(0, 0, 128));
        ip.drawRect(4, 4, 6, 6);
        return img;
    }();
    static const QImage sizeIcon = [] {
        QImage img(15, 15, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter ip(&img);
        ip.setPen(QColor(128, 128, 128));
        ip.drawRect(1, 1, 12, 12);
        ip.setPen(Qt::black);
        ip.drawLine(3, 3, 11, 11);
        ip.drawLine(8, 11, 11, 11);
        ip.drawLine(11, 8, 11, 11);
        return img;
    }();
    p.drawImage(2, 0, positionIcon);
    // UpdateCoordinates decides whether the size icon shows.
    if (SizeIcon)
        p.drawImage(92, 0, sizeIcon);
    p.drawText(QPoint(20, 13), PositionText);
    p.drawText(QPoint(110, 13), SizeText);
    p.drawText(QPoint(170, 13), ScaleText);
}

// ---------------------------------------------------------------------------
// Creation

TfrDesignerForm::TfrDesignerForm(bool isMainSession) : TfrReportDesigner(isMainSession)
{
    setObjectName(QStringLiteral("frDesignerForm"));
    BaseCaption = res(53080);
    setWindowTitle(BaseCaption);
    setSizeGripEnabled(true);
    SyncingToolbars = true;
    // Every change the model reports marks the report modified. This sets ReportChanged and
    // enables Save.
    Model.Changed = [this] { SetModified(true); };
    Model.UndoStateChanged = [this] {
        // FormDestroy sets m_destroyed before it resets the model, so undo notifications raised
        // while the window goes down do not touch its actions.
        if (m_destroyed)
            return;
        Action(QStringLiteral("N46"))->setEnabled(Model.UndoCount() > 0);
        Action(QStringLiteral("N48"))->setEnabled(Model.RedoCount() > 0);
    };
    // Menus look actions up by name, CreateBody puts the menu bar into its layout, and toolbars
    // need both the actions and the docks, so this order is required.
    CreateActions();
    CreateMenus();
    CreateBody();
    CreateToolbars();
    // Only a main session gets the insert-fields command in the tools menu and on Panel6.
    if (IsMainSession)
        AddToolCommand(res(55305), insertFieldsGlyph(), [this] { InsertFieldsFromDialog(); });
    // The window opens maximised; without a window manager it still shows its content.
    setGeometry(frFitToScreen(QRect(0, 0, 1000, 720).translated(40, 40)));
    setWindowState(Qt::WindowMaximized);
    // The place it had last time, taken before it shows (a window system told to maximise
    // answers later than the show).
    RestoreFormState(this);
}

TfrDesignerForm::~TfrDesignerForm()
{
    // FormDestroy guards itself with m_destroyed, so it does nothing if it has already run.
    FormDestroy();
}

QAction *TfrDesignerForm::AddAction(const QString &name, const QString &text, std::function<void()> handler,
                                    const QKeySequence &shortcut, bool checkable)
{
    // The action is parented to the window and added to it, so its shortcut works anywhere in the
    // window. It is registered in m_actions under its name for Action() lookups.
    auto *a = new QAction(text, this);
    a->setObjectName(name);
    a->setCheckable(checkable);
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    // An empty handler leaves the action with no connection at all, which is how the F1 item stays
    // inert.
    if (handler)
        connect(a, &QAction::triggered, this, [this, handler] { Guarded(handler); });
    m_actions.insert(name, a);
    addAction(a);
    return a;
}

void TfrDesignerForm::CreateActions()
{
    // File. The New button makes an empty report; the menu's New starts from a template.
    AddAction(QStringLiteral("FileBtn1"), res(53087), [this] { FileBtn1Click(); });
    AddAction(QStringLiteral("N23"), res(53157), [this] { N23Click(); }, QKeySequence(Qt::CTRL | Qt::Key_N));
    AddAction(QStringLiteral("N19"), res(53158), [this] { FileBtn2Click(); }, QKeySequence(Qt::CTRL | Qt::Key_O));
    // The action named N20 runs Save and N17 runs Save As. SetModified enables N20 by that name,
    // so these names must stay with their handlers.
    AddAction(QStringLiteral("N20"), res(53159), [this] { FileBtn3Click(); }, QKeySequence(Qt::CTRL | Qt::Key_S));
    AddAction(QStringLiteral("N17"), res(53160), [this] { N20Click(); });
    AddAction(QStringLiteral("N42"), res(53161), [this] { N42Click(); });
    AddAction(QStringLiteral("N8"), res(53162), [this] { N8Click(); });
    AddAction(QStringLiteral("N25"), res(53163), [this] { PgB3Click(); });
    AddAction(QStringLiteral("N39"), res(53164), [this] { FileBtn4Click(); }, QKeySequence(Qt::CTRL | Qt::Key_P));
    // Accepting closes the designer with a dialog result of Accepted, going through closeEvent.
    AddAction(QStringLiteral("N10"), res(53165), [this] { accept(); });
    // Edit
    AddAction(QStringLiteral("N46"), res(53167), [this] { Undo(); }, QKeySequence(Qt::CTRL | Qt::Key_Z));
    AddAction(QStringLiteral("N48"), res(53168), [this] { Redo(); }, QKeySequence(Qt::CTRL | Qt::Key_Y));
    AddAction(QStringLiteral("N11"), res(53169), [this] { Cut(); }, QKeySequence(Qt::CTRL | Qt::Key_X));
    AddAction(QStringLiteral("N12"), res(53170), [this] { Copy(); }, QKeySequence(Qt::CTRL | Qt::Key_C));
    AddAction(QStringLiteral("N13"), res(53171), [this] { Paste(); }, QKeySequence(Qt::CTRL | Qt::Key_V));
    AddAction(QStringLiteral("N27"), res(53172), [this] { Delete(); });
    AddAction(QStringLiteral("N28"), res(53173), [this] { SelectAll(); }, QKeySequence(Qt::CTRL | Qt::Key_A));
    AddAction(QStringLiteral("N36"), res(53174), [this] { ShowObjectEditor(); });
    AddAction(QStringLiteral("N29"), res(53175), [this] { AddReportPage(); });
    AddAction(QStringLiteral("N15"), res(53176), [this] { PgB4Click(); });
    AddAction(QStringLiteral("N30"), res(53177), [this] { PgB2Click(); });
    AddAction(QStringLiteral("N32"), res(53178), [this] { BringToFront(); });
    AddAction(QStringLiteral("N33"), res(53179), [this] { SendToBack(); });
    // Tools
    AddAction(QStringLiteral("N14"), res(53191), [this] { N14Click(); });
    // Help: there is no help file; the items stay and do nothing.
    AddAction(QStringLiteral("N22"), res(53192), {}, QKeySequence(Qt::Key_F1));
    AddAction(QStringLiteral("N35"), res(53193), [this] { HelpBtnClick(); }, QKeySequence(Qt::SHIFT | Qt::Key_F1));
    AddAction(QStringLiteral("N34"), res(53194), [this] { N34Click(); });
    // Grid and fit
    AddAction(QStringLiteral("GB1"), res(53103), [this] { SetGridShow(Action(QStringLiteral("GB1"))->isChecked()); },
              {}, true);
    AddAction(QStringLiteral("GB2"), res(53104), [this] { SetGridAlign(Action(QStringLiteral("GB2"))->isChecked()); },
              {}, true);
    AddAction(QStringLiteral("GB3"), res(53105), [this] { FitToGrid(); });
    AddAction(QStringLiteral("HelpBtn"), res(53106), [this] { HelpBtnClick(); }, {}, true);
    // Formatting commands run DoClick with the button's Tag.
    struct Fmt { const char *name; int hint; int tag; bool checkable; };
    const Fmt fmts[] = {
        {"FnB1", 53117, 9, true},   {"FnB2", 53118, 10, true},  {"FnB3", 53119, 18, true},
        {"AlB1", 53109, 11, true},  {"AlB3", 53111, 13, true},  {"AlB2", 53110, 12, true},
        {"AlB8", 53116, 22, true},  {"AlB6", 53114, 15, true},  {"AlB5", 53113, 15, true},
        {"AlB7", 53115, 15, true},  {"AlB4", 53112, 14, true},  {"FrB1", 53124, 1, true},
        {"FrB2", 53125, 2, true},   {"FrB3", 53126, 3, true},   {"FrB4", 53127, 4, true},
        {"FrB5", 53128, 20, false}, {"FrB6", 53129, 21, false},
    };
    for (const Fmt &f : fmts) {
        // The tag is copied out so that each lambda captures its own value.
        const int tag = f.tag;
        AddAction(QString::fromLatin1(f.name), res(f.hint), [this, tag] { DoClick(tag); }, {}, f.checkable);
    }
    AddAction(QStringLiteral("HlB1"), res(53121), [this] { HlB1Click(); });
    // Align1 to Align10 take hints 53140 to 53149 and pass their number to AlignClick.
    for (int n = 1; n <= 10; ++n)
        AddAction(QStringLiteral("Align%1").arg(n), res(53139 + n), [this, n] { AlignClick(n); });
}

void TfrDesignerForm::CreateMenus()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    auto add = [this](QMenu *m, const char *name) { m->addAction(Action(QString::fromLatin1(name))); };
    QMenu *file = MainMenu1->addMenu(res(53156));
    file->setObjectName(QStringLiteral("FileMenu"));
    for (const char *n : {"N23", "N19", "N20", "N17"})
        add(file, n);
    file->addSeparator()->setObjectName(QStringLiteral("N40"));
    add(file, "N42");
    file->addSeparator()->setObjectName(QStringLiteral("N21"));
    for (const char *n : {"N8", "N25", "N39"})
        add(file, n);
    file->addSeparator()->setObjectName(QStringLiteral("N24"));
    add(file, "N10");

    QMenu *edit = MainMenu1->addMenu(res(53166));
    edit->setObjectName(QStringLiteral("EditMenu"));
    add(edit, "N46");
    add(edit, "N48");
    edit->addSeparator()->setObjectName(QStringLiteral("N47"));
    for (const char *n : {"N11", "N12", "N13", "N27", "N28", "N36"})
        add(edit, n);
    edit->addSeparator()->setObjectName(QStringLiteral("N26"));
    for (const char *n : {"N29", "N15", "N30"})
        add(edit, n);
    edit->addSeparator()->setObjectName(QStringLiteral("N31"));
    add(edit, "N32");
    add(edit, "N33");

    QMenu *tools = MainMenu1->addMenu(res(53180));
    tools->setObjectName(QStringLiteral("ToolMenu"));
    QMenu *bars = tools->addMenu(res(53181));
    bars->setObjectName(QStringLiteral("N37"));
    // The tag, not the name or position, decides what an item toggles. Tags 0 to 4 select Panel1
    // to Panel5, tag 6 selects Panel6, tag 5 the inspector and tag 7 the insert-fields window. The
    // menu order and the names do not follow the panel numbers.
    struct Pan { const char *name; int text; int tag; };
    const Pan pans[] = {{"Pan2", 53183, 1}, {"Pan3", 53184, 2}, {"Pan1", 53182, 0}, {"Pan4", 53185, 3},
                        {"Pan6", 53187, 4}, {"Pan7", 53188, 6}, {"Pan5", 53186, 5}, {"Pan8", 53189, 7}};
    for (const Pan &pn : pans) {
        QAction *a = bars->addAction(res(pn.text));
        a->setObjectName(QString::fromLatin1(pn.name));
        a->setCheckable(true);
        a->setData(pn.tag);
        m_actions.insert(a->objectName(), a);
        connect(a, &QAction::triggered, this, [this, a](bool on) {
            Guarded([&] {
                TfrToolBar *bar = nullptr;
                switch (a->data().toInt()) {
                case 0: bar = Panel1; break;
                case 1: bar = Panel2; break;
                case 2: bar = Panel3; break;
                case 3: bar = Panel4; break;
                case 4: bar = Panel5; break;
                case 6: bar = Panel6; break;
                case 5: SetInspectorVisible(on); break;
                case 7: ShowInsertFieldsWindow(on); break;
                default: break;
                }
                // Only the toolbar tags reach here with a bar. The inspector and fields cases have
                // already acted and leave bar null.
                if (bar)
                    bar->SetVisible(on);
            });
        });
    }
    // The checks are refreshed from live visibility each time the submenu opens, because toolbars
    // and windows can be closed without going through these items.
    connect(bars, &QMenu::aboutToShow, this, [this] {
        const std::pair<const char *, TfrToolBar *> map[] = {{"Pan1", Panel1}, {"Pan2", Panel2}, {"Pan3", Panel3},
                                                             {"Pan4", Panel4}, {"Pan6", Panel5}, {"Pan7", Panel6}};
        for (const auto &[name, bar] : map)
            Action(QString::fromLatin1(name))->setChecked(bar->IsVisible());
        Action(QStringLiteral("Pan5"))->setChecked(Inspector && Inspector->isVisible());
        Action(QStringLiteral("Pan8"))->setChecked(m_insFields && m_insFields->isVisible());
    });
    MastMenu = tools->addMenu(res(53190));
    MastMenu->setObjectName(QStringLiteral("MastMenu"));
    // Stays disabled until AddToolCommand puts the first command into it.
    MastMenu->setEnabled(false);
    add(tools, "N14");

    QMenu *help = MainMenu1->addMenu(QStringLiteral("?"));
    help->setObjectName(QStringLiteral("HelpMenu"));
    add(help, "N22");
    add(help, "N35");
    help->addSeparator()->setObjectName(QStringLiteral("N18"));
    add(help, "N34");

    // The surface's pop-up: seven fixed items, then the object's own and the inspector item.
    Popup1 = new QMenu(this);
    Popup1->setObjectName(QStringLiteral("Popup1"));
    const std::pair<const char *, const char *> popupItems[] = {
        {"N2", "N11"}, {"N1", "N12"}, {"N3", "N13"}, {"N5", "N27"}, {"N16", "N28"}};
    const int texts[] = {53150, 53151, 53152, 53153, 53154};
    for (int i = 0; i < 5; ++i) {
        QAction *main = Action(QString::fromLatin1(popupItems[i].second));
        QAction *a = Popup1->addAction(res(texts[i]));
        a->setObjectName(QString::fromLatin1(popupItems[i].first));
        // The main action's shortcut is copied only so the pop-up displays it next to the item.
        a->setShortcut(main->shortcut());
        a->setShortcutVisibleInContextMenu(true);
        // Triggering forwards to the main action, so the proxy's command logic lives in one place.
        connect(a, &QAction::triggered, main, &QAction::trigger);
        m_actions.insert(a->objectName(), a);
    }
    Popup1->addSeparator()->setObjectName(QStringLiteral("N38"));
    QAction *n6 = Popup1->addAction(res(53155));
    n6->setObjectName(QStringLiteral("N6"));
    connect(n6, &QAction::triggered, this, [this] { Guarded([this] { ShowObjectEditor(); }); });
    m_actions.insert(QStringLiteral("N6"), n6);

    Popup2 = new QMenu(this);
    Popup2->setObjectName(QStringLiteral("Popup2"));
    const std::tuple<const char *, const char *, const char *> tabItems[] = {
        {"N41", "Add page", "N29"}, {"N45", "Add dialog form", "N15"}, {"N43", "Delete page", "N30"},
        {"N44", "Page options", "N25"}};
    for (const auto &[name, text, command] : tabItems) {
        QAction *a = Popup2->addAction(QString::fromLatin1(text));
        a->setObjectName(QString::fromLatin1(name));
        // These start disabled. FormShow enables them by session and restrictions, together with
        // their main commands.
        a->setEnabled(false);
        connect(a, &QAction::triggered, Action(QString::fromLatin1(command)), &QAction::trigger);
        m_actions.insert(a->objectName(), a);
    }
    // The page commands' glyphs, which the toolbar gives their actions later.
    connect(Popup2, &QMenu::aboutToShow, this, [this] {
        // Each string packs the item name and its command's name. For example, "N41N29" splits
        // into "N41" (the first three characters) and "N29", and the item takes N29's icon.
        for (const char *pair : {"N41N29", "N45N15", "N43N30", "N44N25"})
            Action(QString::fromLatin1(pair, 3))->setIcon(Action(QString::fromLatin1(pair + 3))->icon());
    });
}

void TfrDesignerForm::CreateBody()
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->setMenuBar(MainMenu1);
    frDock1 = new TfrDock(frdock::alTop, this);
    frDock1->setObjectName(QStringLiteral("frDock1"));
    v->addWidget(frDock1);
    auto *middle = new QHBoxLayout;
    middle->setSpacing(0);
    frDock2 = new TfrDock(frdock::alLeft, this);
    frDock2->setObjectName(QStringLiteral("frDock2"));
    middle->addWidget(frDock2);
    auto *center = new QWidget(this);
    center->setObjectName(QStringLiteral("Tab1Area"));
    auto *cv = new QVBoxLayout(center);
    cv->setContentsMargins(0, 0, 0, 0);
    cv->setSpacing(0);
    Tab1 = new QTabBar(center);
    Tab1->setObjectName(QStringLiteral("Tab1"));
    Tab1->setExpanding(false);
    Tab1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Ignored while the toolbars are being synced and when the tab is already current.
    // SwitchDesignerPage also blocks the tab bar's signals while it moves the tab, so it does not
    // re-enter itself.
    connect(Tab1, &QTabBar::currentChanged, this, [this](int i) {
        if (!SyncingToolbars && i >= 0 && i != CurPageIndex)
            Guarded([&] { SwitchDesignerPage(i); });
    });
    connect(Tab1, &QTabBar::customContextMenuRequested, this,
            [this](const QPoint &p) { Popup2->popup(Tab1->mapToGlobal(p)); });
    cv->addWidget(Tab1);
    ScrollBox1 = new QScrollArea(center);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    // The content widget is not resized by the scroll area; PlaceSurface sets its size from the
    // page.
    ScrollBox1->setWidgetResizable(false);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("ScrollContent"));
    content->setAutoFillBackground(true);
    QPalette pal = content->palette();
    pal.setColor(QPalette::Window, QColor(128, 128, 128));
    content->setPalette(pal);
    ScrollBox1->setWidget(content);
    DesignSurface = new TfrDesignerPage(this, Model, content);
    cv->addWidget(ScrollBox1, 1);
    middle->addWidget(center, 1);
    frDock4 = new TfrDock(frdock::alRight, this);
    frDock4->setObjectName(QStringLiteral("frDock4"));
    middle->addWidget(frDock4);
    v->addLayout(middle, 1);
    frDock3 = new TfrDock(frdock::alBottom, this);
    frDock3->setObjectName(QStringLiteral("frDock3"));
    v->addWidget(frDock3);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusUnits = new QLabel(res(55330), StatusBar1);
    StatusUnits->setObjectName(QStringLiteral("StatusUnits"));
    StatusUnits->setFixedWidth(75);
    // The filter turns a double click on the units label into a change of units.
    StatusUnits->installEventFilter(this);
    StatusPanel1 = new QLabel(StatusBar1);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusPanel1->setFixedWidth(230);
    StatusObject = new QLabel(StatusBar1);
    StatusObject->setObjectName(QStringLiteral("StatusObject"));
    StatusObject->setMinimumWidth(50);
    StatusBar1->addWidget(StatusUnits);
    StatusBar1->addWidget(StatusPanel1);
    StatusBar1->addWidget(StatusObject, 1);
    v->addWidget(StatusBar1);
    // The coordinates are painted on a panel of the window laid over the bar's second panel.
    Panel7 = new QWidget(this);
    Panel7->setObjectName(QStringLiteral("Panel7"));
    PBox1 = new TfrCoordinatesPanel(Panel7);
    Panel7->resize(PBox1->size());
    Panel7->hide();

    ColorPicker = new TColorSelector(this);
    ColorPicker->hide();
    ColorPicker->OnColorSelected = [this](TColorSelector *) { Guarded([this] { ColorChosen(); }); };

    LinePanel = new QFrame(this);
    LinePanel->setObjectName(QStringLiteral("LinePanel"));
    static_cast<QFrame *>(LinePanel)->setFrameShape(QFrame::Panel);
    LinePanel->setAutoFillBackground(true);
    const char *styleSymbols[6] = {"\u2500", "- -", "\u00B7\u00B7", "-\u00B7", "-\u00B7\u00B7", "\u2550"};
    for (int i = 0; i < 6; ++i) {
        auto *b = new TfrSpeedButton(LinePanel);
        b->setObjectName(QStringLiteral("frSpeedButton%1").arg(i + 1));
        b->setGeometry(2 + i * 24, 2, 22, 22);
        b->SetFlat(true);
        b->SetGlyph(textGlyph(QString::fromUtf8(styleSymbols[i])));
        // The six line-style buttons send tags 25 to 30 to DoClick, and the panel closes before
        // the command runs.
        const int tag = 25 + i;
        connect(b, &TfrSpeedButton::clicked, this, [this, tag] {
            LinePanel->hide();
            Guarded([&] { DoClick(tag); });
        });
    }
    // Six 22-pixel buttons on a 24-pixel pitch plus 2-pixel margins give 150 by 26.
    LinePanel->resize(2 + 6 * 24 + 2, 26);
    LinePanel->hide();
}

// Keeps a toolbar button and an action in step both ways. Enabled state and checked state flow
// from action to button, and a click flows from button to action.
void TfrDesignerForm::Bind(TfrTBButton *b, QAction *a)
{
    b->setEnabled(a->isEnabled());
    if (a->isCheckable())
        b->SetDown(a->isChecked());
    connect(a, &QAction::changed, b, [a, b] {
        b->setEnabled(a->isEnabled());
        // The button is set down only when it differs, so an update does not bounce back.
        if (a->isCheckable() && b->Down() != a->isChecked())
            b->SetDown(a->isChecked());
    });
    connect(b, &TfrSpeedButton::clicked, a, [a, b] {
        // A click on a button whose action is disabled does nothing.
        if (!a->isEnabled())
            return;
        if (a->isCheckable()) {
            {
                // The action takes the button's new state with its signals blocked, then emits
                // triggered once by hand. The handler therefore runs once and sees the button's
                // state as checked.
                const QSignalBlocker block(a);
                a->setChecked(b->Down());
            }
            emit a->triggered(a->isChecked());
        } else {
            a->trigger();
        }
    });
}

// Sets action and button programmatically without running the command. The action's signals are
// blocked, and SetDown does not emit clicked.
void TfrDesignerForm::SetToggle(const QString &name, bool down)
{
    if (QAction *a = Action(name)) {
        const QSignalBlocker block(a);
        a->setChecked(down);
    }
    if (TfrTBButton *b = Button(name))
        b->SetDown(down);
}

TfrTBButton *TfrDesignerForm::AddButton(TfrToolBar *bar, const QString &name, const QString &hint, int tag,
                                        QAction *action, int group, bool allowAllUp)
{
    auto *b = new TfrTBButton(bar);
    b->setObjectName(name);
    b->setToolTip(hint);
    // The "Tag" property is what DoClick-related code reads back: ColorChosen for colour buttons,
    // and CurrentObjectTool and PressObjectTool for object tools.
    b->setProperty("Tag", tag);
    b->SetFlat(true);
    b->resize(22, 22);
    // Buttons sharing a group index act as one exclusive set; allowAllUp lets its last pressed
    // button be released.
    if (group) {
        b->SetGroupIndex(group);
        b->SetAllowAllUp(allowAllUp);
    }
    if (action) {
        // An action without an icon borrows the button's glyph, so menu entries show the same
        // picture.
        if (action->icon().isNull() && !b->Glyph().isNull())
            action->setIcon(QIcon(QPixmap::fromImage(b->Glyph())));
        Bind(b, action);
    }
    m_buttons.insert(name, b);
    return b;
}

void TfrDesignerForm::AddSeparator(TfrToolBar *bar)
{
    auto *s = new TfrTBSeparator(bar);
    s->resize(8, 22);
}

void TfrDesignerForm::CreateToolbars()
{
    auto makeBar = [this](const QString &name, int caption, TfrDock *dock) {
        auto *bar = new TfrToolBar(dock);
        bar->setObjectName(name);
        bar->SetCaption(res(caption));
        return bar;
    };
    Panel2 = makeBar(QStringLiteral("Panel2"), 53082, frDock1);
    Panel3 = makeBar(QStringLiteral("Panel3"), 53083, frDock1);
    Panel1 = makeBar(QStringLiteral("Panel1"), 53081, frDock1);
    Panel6 = makeBar(QStringLiteral("Panel6"), 53086, frDock1);
    Panel4 = makeBar(QStringLiteral("Panel4"), 53084, frDock2);
    Panel5 = makeBar(QStringLiteral("Panel5"), 53085, frDock4);

    auto withGlyph = [this](TfrToolBar *bar, const char *name, int hint, int tag, const QImage &glyph,
                            const char *action, int group = 0, bool allUp = false) {
        QAction *a = action ? Action(QString::fromLatin1(action)) : nullptr;
        // The action is bound here only after the glyph is set. AddButton would look at a glyph
        // that is still empty.
        TfrTBButton *btn = AddButton(bar, QString::fromLatin1(name), res(hint), tag, nullptr, group, allUp);
        btn->SetGlyph(glyph);
        if (a) {
            if (a->icon().isNull())
                a->setIcon(QIcon(QPixmap::fromImage(glyph)));
            Bind(btn, a);
        }
        return btn;
    };
    auto glyphed = [&](TfrToolBar *bar, const char *name, int hint, int tag, const QString &symbol,
                       const char *action, int group = 0, bool allUp = false) {
        return withGlyph(bar, name, hint, tag, textGlyph(symbol), action, group, allUp);
    };
    auto pictured = [&](TfrToolBar *bar, const char *name, int hint, int tag, TfrToolGlyph picture,
                        const char *action) { return withGlyph(bar, name, hint, tag, frToolGlyph(picture), action); };
    // Standard
    // The file commands with the pictures the preview's buttons have.
    pictured(Panel2, "FileBtn1", 53087, 40, TfrToolGlyph::New, "FileBtn1");
    pictured(Panel2, "FileBtn2", 53088, 41, TfrToolGlyph::Open, "N19");
    pictured(Panel2, "FileBtn3", 53089, 42, TfrToolGlyph::Save, "N20");
    pictured(Panel2, "FileBtn4", 53090, 43, TfrToolGlyph::Preview, "N39");
    AddSeparator(Panel2);
    glyphed(Panel2, "CutB", 53091, 44, QStringLiteral("\u2702"), "N11");
    glyphed(Panel2, "CopyB", 53092, 45, QStringLiteral("\u22A1"), "N12");
    glyphed(Panel2, "PstB", 53093, 46, QStringLiteral("\u229E"), "N13");
    AddSeparator(Panel2);
    glyphed(Panel2, "UndoB", 53094, 47, QStringLiteral("\u21B6"), "N46");
    glyphed(Panel2, "RedoB", 53095, 48, QStringLiteral("\u21B7"), "N48");
    AddSeparator(Panel2);
    glyphed(Panel2, "ZB1", 53096, 49, QStringLiteral("\u2191"), "N32");
    glyphed(Panel2, "ZB2", 53097, 50, QStringLiteral("\u2193"), "N33");
    AddSeparator(Panel2);
    glyphed(Panel2, "SelAllB", 53098, 51, QStringLiteral("\u25A6"), "N28");
    AddSeparator(Panel2);
    glyphed(Panel2, "PgB1", 53099, 52, QStringLiteral("+"), "N29");
    glyphed(Panel2, "PgB4", 53102, 70, QStringLiteral("D"), "N15");
    glyphed(Panel2, "PgB2", 53100, 53, QStringLiteral("\u2212"), "N30");
    pictured(Panel2, "PgB3", 53101, 54, TfrToolGlyph::PageSetup, "N25");
    AddSeparator(Panel2);
    // Group 1 with all-up allowed makes the grid button a plain toggle.
    glyphed(Panel2, "GB1", 53103, 55, QStringLiteral("\u2237"), "GB1", 1, true);
    glyphed(Panel2, "GB2", 53104, 56, QStringLiteral("#"), "GB2", 2, true);
    glyphed(Panel2, "GB3", 53105, 57, QStringLiteral("\u22A0"), "GB3");
    AddSeparator(Panel2);
    // HelpBtn is bound to a checkable action and sits alone in group 100.
    glyphed(Panel2, "HelpBtn", 53106, 0, QStringLiteral("?"), "HelpBtn", 100, true);
    TfrTBButton *exitB = AddButton(Panel2, QStringLiteral("ExitB"), res(53108), 58, Action(QStringLiteral("N10")));
    exitB->SetCaption(res(53107));
    exitB->resize(50, 22);

    // Text
    C2 = new TfrFontComboBox(Panel3);
    C2->setObjectName(QStringLiteral("C2"));
    C2->setToolTip(res(53123));
    C2->PopulateList();
    C2->resize(150, 21);
    C3 = new TfrComboBox(Panel3);
    C3->setObjectName(QStringLiteral("C3"));
    C3->setToolTip(res(53122));
    for (int s : {5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        C3->addItem(QString::number(s));
    C3->resize(44, 21);
    // Choosing a font from the list runs DoClick(7). Enter typed into C3 or C4 is handled in
    // FormKeyDown.
    connect(C2, &TfrCustomComboBox::ListEntryChosen, this, [this] { Guarded([this] { DoClick(7); }); });
    // The filter on the combo and its line edit turns a double click into the font editor.
    C2->installEventFilter(this);
    if (C2->lineEdit())
        C2->lineEdit()->installEventFilter(this);
    connect(C3, &TfrCustomComboBox::ListEntryChosen, this, [this] { Guarded([this] { DoClick(8); }); });
    glyphed(Panel3, "FnB1", 53117, 9, QStringLiteral("B"), "FnB1", 1, true);
    glyphed(Panel3, "FnB2", 53118, 10, QStringLiteral("I"), "FnB2", 2, true);
    glyphed(Panel3, "FnB3", 53119, 18, QStringLiteral("U"), "FnB3", 3, true);
    // The colour buttons have no action. The loop further down connects them to ColorButtonClick.
    TfrTBButton *clb2 = AddButton(Panel3, QStringLiteral("ClB2"), res(53120), 17, nullptr);
    glyphed(Panel3, "HlB1", 53121, 59, QStringLiteral("H"), "HlB1");
    AddSeparator(Panel3);
    glyphed(Panel3, "AlB1", 53109, 11, QStringLiteral("\u2261L"), "AlB1", 4);
    glyphed(Panel3, "AlB3", 53111, 13, QStringLiteral("\u2261C"), "AlB3", 4);
    glyphed(Panel3, "AlB2", 53110, 12, QStringLiteral("\u2261R"), "AlB2", 4);
    glyphed(Panel3, "AlB8", 53116, 22, QStringLiteral("\u2261J"), "AlB8", 4);
    AddSeparator(Panel3);
    // The three vertical-alignment buttons form group 6 under tag 15. When neither AlB5 nor AlB7
    // is down, DoClick sends neither Middle nor Bottom.
    glyphed(Panel3, "AlB6", 53114, 15, QStringLiteral("\u2580"), "AlB6", 6);
    glyphed(Panel3, "AlB5", 53113, 15, QStringLiteral("\u25AC"), "AlB5", 6);
    glyphed(Panel3, "AlB7", 53115, 15, QStringLiteral("\u2584"), "AlB7", 6);
    glyphed(Panel3, "AlB4", 53112, 14, QStringLiteral("\u21BB"), "AlB4", 5, true);

    // Frame
    glyphed(Panel1, "FrB1", 53124, 1, QStringLiteral("\u2594"), "FrB1", 1, true);
    glyphed(Panel1, "FrB2", 53125, 2, QStringLiteral("\u258F"), "FrB2", 2, true);
    glyphed(Panel1, "FrB3", 53126, 3, QStringLiteral("\u2581"), "FrB3", 3, true);
    glyphed(Panel1, "FrB4", 53127, 4, QStringLiteral("\u2595"), "FrB4", 4, true);
    glyphed(Panel1, "FrB5", 53128, 20, QStringLiteral("\u25A1"), "FrB5");
    glyphed(Panel1, "FrB6", 53129, 21, QStringLiteral("\u2B1A"), "FrB6");
    AddSeparator(Panel1);
    TfrTBButton *clb1 = AddButton(Panel1, QStringLiteral("ClB1"), res(53130), 5, nullptr);
    TfrTBButton *clb3 = AddButton(Panel1, QStringLiteral("ClB3"), res(53131), 19, nullptr);
    // StB1 opens the line-style panel through StB1Click and has no action.
    TfrTBButton *stb1 = glyphed(Panel1, "StB1", 53133, 0, QStringLiteral("\u2504"), nullptr);
    connect(stb1, &TfrSpeedButton::clicked, this, [this] { Guarded([this] { StB1Click(); }); });
    C4 = new TfrComboBox(Panel1);
    C4->setObjectName(QStringLiteral("C4"));
    C4->setToolTip(res(53132));
    // Widths are shown with "."; "," is taken as well when typed.
    for (const char *w : {"0.1", "0.5", "1", "1.5", "2", "3", "4", "5", "6", "7", "8", "9", "10"})
        C4->addItem(QString::fromLatin1(w));
    C4->resize(48, 21);
    connect(C4, &TfrCustomComboBox::ListEntryChosen, this, [this] { Guarded([this] { DoClick(6); }); });
    for (TfrTBButton *b : {clb1, clb2, clb3})
        connect(b, &TfrSpeedButton::clicked, this, [this, b] { Guarded([&] { ColorButtonClick(b); }); });

    // Objects
    struct Tool { const char *name; int hint; int tag; const char *symbol; };
    // OB1, with tag -1, is the selection tool. All object tools share group 1, which
    // CurrentObjectTool scans.
    const Tool tools[] = {{"OB1", 53134, -1, "\u2196"}, {"OB2", 53135, 0, "A"}, {"OB4", 53137, 1, "\u25A3"},
                          {"OB3", 53136, 2, "\u2550"}, {"OB5", 53138, 3, "\u25A4"}, {"OB6", 53139, 4, "\u2571"}};
    for (const Tool &t : tools) {
        TfrTBButton *b = glyphed(Panel4, t.name, t.hint, t.tag, QString::fromUtf8(t.symbol), nullptr, 1);
        const int tag = t.tag;
        connect(b, &TfrSpeedButton::clicked, this, [this, tag] {
            // Holding Shift at the click keeps the tool pressed after one object is inserted.
            PressObjectTool(tag, QApplication::keyboardModifiers() & Qt::ShiftModifier);
        });
    }
    for (int n = 0; n < AddInObjectCount(); ++n) {
        const TfrAddInObjectInfo &info = AddInObject(n);
        bool number = false;
        // A hint that parses as a number is a resource id. Any other hint is shown as it stands.
        const int id = info.ButtonHint.toInt(&number);
        TfrTBButton *b = AddButton(Panel4, QStringLiteral("AddIn%1").arg(n), number ? res(id) : info.ButtonHint,
                                   10 + n, nullptr, 1);
        if (!info.ButtonBmp.isNull())
            b->SetGlyph(info.ButtonBmp);
        b->SetGrayedInactive(false);
        // Add-ins that are controls get no visible button, though they keep their tag.
        b->setVisible(!info.IsControl);
        const int tag = 10 + n;
        connect(b, &TfrSpeedButton::clicked, this, [this, tag] {
            PressObjectTool(tag, QApplication::keyboardModifiers() & Qt::ShiftModifier);
        });
    }
    // Alignment palette
    const char *alignSymbols[10] = {"\u258F", "\u2502", "\u2194", "\u2225", "\u2595",
                                    "\u2594", "\u2500", "\u2195", "\u2261", "\u2581"};
    // Every alignment button carries tag 60. The action bound by name decides which alignment
    // runs.
    for (int n = 1; n <= 10; ++n)
        glyphed(Panel5, QStringLiteral("Align%1").arg(n).toLatin1().constData(), 53139 + n, 60,
                QString::fromUtf8(alignSymbols[n - 1]), QStringLiteral("Align%1").arg(n).toLatin1().constData());

    // Each toolbar takes its length before it docks, so the next one finds its row taken.
    const std::pair<TfrToolBar *, TfrDock *> docking[] = {{Panel2, frDock1}, {Panel3, frDock1}, {Panel1, frDock1},
                                                          {Panel6, frDock1}, {Panel4, frDock2}, {Panel5, frDock4}};
    for (const auto &[bar, dock] : docking) {
        // Each bar is sized before docking and again after, and the dock is then sized, so the
        // next bar docks against the space already taken.
        bar->AdjustBounds();
        bar->AddToDock(dock);
        bar->AdjustBounds();
        dock->AdjustBounds();
    }
    // The tools toolbar shows only with two or more tools.
    Panel6->SetVisible(Panel6->Items().size() >= 2);
    for (TfrDock *d : {frDock1, frDock2, frDock3, frDock4})
        d->AdjustBounds();
}

// ---------------------------------------------------------------------------
// Show, close, destroy

void TfrDesignerForm::showEvent(QShowEvent *e)
{
    TfrReportDesigner::showEvent(e);
    // Setup runs on the first show only.
    if (!m_shown) {
        m_shown = true;
        // An application-wide filter, removed in FormDestroy, lets key presses in any child of the
        // window reach FormKeyDown.
        qApp->installEventFilter(this);
        Guarded([this] { FormShow(); });
    }
}

void TfrDesignerForm::FormShow()
{
    Panel7->hide();
    const bool main = IsMainSession;
    // Each command below is enabled only if its restriction bit is clear. Most also require a main
    // session.
    const quint16 r = Model.DesignerRestrictions;
    auto enable = [this](std::initializer_list<const char *> names, bool on) {
        for (const char *n : names)
            if (QAction *a = Action(QString::fromLatin1(n)))
                a->setEnabled(on);
    };
    enable({"N23", "FileBtn1"}, main && !(r & frdrDontCreateReport));
    enable({"N19"}, main && !(r & frdrDontLoadReport));
    enable({"N17"}, !(r & frdrDontSaveReport));
    enable({"N39"}, main && !(r & frdrDontPreviewReport));
    enable({"N29", "N41"}, main && !(r & frdrDontCreatePage));
    enable({"N15", "N45"}, main && !(r & frdrDontCreatePage));
    enable({"N30", "N43"}, main && !(r & frdrDontDeletePage));
    enable({"N25", "N44"}, main && !(r & frdrDontEditPage));
    enable({"N42"}, main && !(r & frdrDontEditVariables));
    enable({"N8"}, main && !(r & frdrDontChangeReportOptions));
    // Two object tools, OB3 and OB5, are offered only in a main session.
    Button(QStringLiteral("OB3"))->setEnabled(main);
    Button(QStringLiteral("OB5"))->setEnabled(main);

    // The inspector must exist before LoadDesignerOptions, which places it and applies its saved
    // split and visibility.
    CreateInspector();
    // Undo and redo start empty and the report starts unmodified, whatever happened before the
    // window showed.
    Model.ClearUndo();
    Model.ClearRedo();
    SetModified(false);
    EditedSinceOpened = false;
    if (CurrentReport)
        CurrentReport->ChangedInMainDesigner = 0;
    // Set again while the controls are filled, so any command signal emitted meanwhile is ignored.
    // Cleared just before the final sync.
    SyncingToolbars = true;
    EngineMode = 0;
    DesignerSession &session = frDesignerSession();
    // New texts are in Arial wherever it can be drawn: listed itself, or through the family the
    // engine draws it with (the first family of the list would be any face, a symbol font even).
    const QString arial = QStringLiteral("Arial");
    const bool arialDrawn = C2->findText(arial) >= 0 || C2->findText(MapFontFamily(arial)) >= 0;
    session.Last.FontName = arialDrawn ? arial : C2->itemText(0);
    session.Last.FontSize = 10;
    LoadDesignerOptions();
    SwitchDesignerPage(0);
    if (main && Model.Options.InsFieldsVisible)
        ShowInsertFieldsWindow(true);
    // Outside a main session, or without a report, the title shows a fixed localized name instead
    // of a file.
    SetDocumentName(main && CurrentReport ? CurrentReport->FileName : res(55209));
    Model.UnselectAll();
    DesignSurface->ResetMouseState();
    UpdateCommandStates();
    PressSelectTool();
    // Colour bars start from colour 0. The slices used here (1 for fill, 0 for font, 2 for frame)
    // are the ones ColorChosen uses per tag.
    SetColorButtonGlyph(0, Button(QStringLiteral("ClB1")), 1);
    SetColorButtonGlyph(0, Button(QStringLiteral("ClB2")), 0);
    SetColorButtonGlyph(0, Button(QStringLiteral("ClB3")), 2);
    ColorPicker->hide();
    LinePanel->hide();
    FormResize();
    ConnectEditorHooks();
    // Commands are accepted again only now, after the first SyncToolbarsWithSelection below has
    // set the controls.
    SyncingToolbars = false;
    SyncToolbarsWithSelection();
}

void TfrDesignerForm::FormResize()
{
    if (m_destroyed)
        return;
    // Scrolling back to the origin before PlaceSurface keeps the surface's computed position in
    // content coordinates.
    ScrollBox1->horizontalScrollBar()->setValue(0);
    ScrollBox1->verticalScrollBar()->setValue(0);
    PlaceSurface();
    const QPoint at = StatusPanel1->mapTo(this, QPoint(0, 0));
    // Insets the overlay 1 pixel on each side and 3 down within StatusPanel1. Its height is never
    // below 1.
    Panel7->setGeometry(at.x() + 1, StatusBar1->y() + 3, StatusPanel1->width() - 2,
                        qMax(1, StatusBar1->height() - 5));
    PBox1->setGeometry(Panel7->rect());
    Panel7->show();
    Panel7->raise();
}

void TfrDesignerForm::closeEvent(QCloseEvent *e)
{
    // In a main session a changed report asks before it goes; a page edited from the
    // preview is asked about by the engine once the window has closed.
    if (IsMainSession && CurrentReport && GetModified() && !(Model.DesignerRestrictions & frdrDontSaveReport)) {
        const auto answer = AskSaveChanges();
        // Cancel, or a Yes whose save failed, keeps the window open.
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Yes && !LastCommandDone)) {
            e->ignore();
            return;
        }
        // No still closes, but with a Rejected result. A successful Yes keeps the result already
        // set.
        if (answer == QMessageBox::No)
            setResult(QDialog::Rejected);
    }
    TfrReportDesigner::closeEvent(e);
}

void TfrDesignerForm::FormDestroy()
{
    // The destructor and other callers may both reach here. Only the first call acts.
    if (m_destroyed)
        return;
    EndHelpTool();
    // Set before the model is reset, so model callbacks that check it do nothing from here on.
    m_destroyed = true;
    qApp->removeEventFilter(this);
    Model.Reset();
    if (DialogPageWindow) {
        DialogPageWindow->OnBoundsChanged = nullptr;
        // The surface is moved back into the scroll content before the dialog page window is
        // deleted, so it is not deleted with that window.
        DesignSurface->setParent(ScrollBox1->widget());
        delete DialogPageWindow.data();
    }
    // Options are saved only if the first show loaded them. In a main session the report keeps the
    // window's document name as its file name.
    if (m_shown) {
        SaveDesignerOptions();
        if (IsMainSession && CurrentReport)
            CurrentReport->FileName = DocumentName;
    }
    // The hooks point into this window: they go with it, and so do the inspector's calls.
    EditorHooks = TfrEditorHooks();
    DetachInspector();
}

void TfrDesignerForm::resizeEvent(QResizeEvent *e)
{
    TfrReportDesigner::resizeEvent(e);
    // No layout work happens before the first show or after destruction.
    if (m_shown && !m_destroyed)
        Guarded([this] { FormResize(); });
}

void TfrDesignerForm::HelpBtnClick()
{
    // The tool takes the mouse until the next click on the window.
    SetToggle(QStringLiteral("HelpBtn"), true);
    if (!m_helpTool) {
        m_helpTool = true;
        // Grabbing the mouse routes the next press anywhere in the window to mousePressEvent,
        // which ends the tool. Esc ends it too.
        grabMouse(Qt::WhatsThisCursor);
    }
}

void TfrDesignerForm::EndHelpTool()
{
    if (!m_helpTool)
        return;
    m_helpTool = false;
    releaseMouse();
    SetToggle(QStringLiteral("HelpBtn"), false);
}

void TfrDesignerForm::mousePressEvent(QMouseEvent *e)
{
    if (!m_helpTool) {
        TfrReportDesigner::mousePressEvent(e);
        return;
    }
    // The control clicked would get its help topic; there is no help file, so the click only
    // ends the tool.
    EndHelpTool();
    e->accept();
}

void TfrDesignerForm::wheelEvent(QWheelEvent *e)
{
    QScrollBar *v = ScrollBox1->verticalScrollBar();
    // Each wheel event scrolls by 8 pixels in the wheel's direction, whatever the size of the
    // delta.
    v->setValue(v->value() + (e->angleDelta().y() < 0 ? 8 : -8));
    e->accept();
}

// ---------------------------------------------------------------------------
// Engine interface

bool TfrDesignerForm::GetModified() { return CurrentReport && CurrentReport->ReportChanged; }

void TfrDesignerForm::SetModified(bool value)
{
    if (CurrentReport) {
        CurrentReport->ReportChanged = value;
        // Only a main session marks the report as changed in the main designer.
        if (value && IsMainSession)
            CurrentReport->ChangedInMainDesigner = 1;
    }
    // EditedSinceOpened stays true once set. Only FormShow clears it.
    if (value)
        EditedSinceOpened = true;
    const bool saveAllowed = !(Model.DesignerRestrictions & frdrDontSaveReport);
    // Save is enabled only while there is something to save and saving is allowed.
    Action(QStringLiteral("N20"))->setEnabled(value && saveAllowed);
}

// An edit of the engine's objects (a pop-up command, an object's editor) opens an edit step
// here and ends it in AfterChange: it is kept only when something changed.
void TfrDesignerForm::BeforeChange()
{
    // With edit targets or the page script set, the edit step covers just those. Otherwise it
    // covers the whole page.
    if (m_editTargets.empty() && !m_editPageScript)
        Model.BeginEdit();
    else
        Model.BeginEdit(m_editTargets, m_editPageScript);
}

void TfrDesignerForm::AfterChange()
{
    Model.CommitEdit();
    DesignSurface->PaintPageObjects();
    RefreshInspector();
    UpdateCoordinates();
}

void TfrDesignerForm::RedrawPage() { DesignSurface->RedrawPage(); }

void TfrDesignerForm::SelectObject(const QString &name)
{
    TfrPage *page = Model.Page();
    // An object with this name wins over the page syntax. An object named "Page2" is selected
    // rather than page 2 being opened.
    if (page && page->FindObject(name)) {
        Model.SelectOnly(page->FindObject(name));
        Model.ComputeSelectionFrame();
        SyncToolbarsWithSelection();
        RedrawPage();
        return;
    }
    // "Page" and a number selects that page; any other text is ignored.
    if (!name.startsWith(QLatin1String("Page")) || !CurrentReport)
        return;
    bool ok = false;
    const int n = name.mid(4).toInt(&ok);
    // For example, "Page3" opens index 2, and only when the report has at least three pages.
    // "Page0" and non-numbers are ignored.
    if (ok && n >= 1 && n <= CurrentReport->Pages().Count())
        SwitchDesignerPage(n - 1);
}

void TfrDesignerForm::ConnectEditorHooks()
{
    // These hooks capture this window. FormDestroy replaces them with empty ones so that engine
    // editors cannot call into a destroyed form.
    EditorHooks.SelectedObjects = [this] { return Model.SelectedObjects(); };
    EditorHooks.BeforeChange = [this] { BeforeChange(); };
    EditorHooks.AfterChange = [this] { AfterChange(); };
    EditorHooks.InsertExpression = [this] { return InsertExpression(); };
    ConnectObjectEditorHooks();
}

// ---------------------------------------------------------------------------
// Options

void TfrDesignerForm::SetDocumentName(const QString &name)
{
    DocumentName = name;
    // Only the file name part follows the base caption, so "Untitled" and full paths both show
    // briefly.
    setWindowTitle(BaseCaption + QStringLiteral(" - ") + QFileInfo(name).fileName());
}

void TfrDesignerForm::SetGridSize(int n)
{
    // An unchanged size skips the redraw. LoadDesignerOptions zeroes the size first so the saved
    // one always applies.
    if (n == Model.Options.GridSize)
        return;
    Model.Options.GridSize = n;
    RedrawPage();
}

void TfrDesignerForm::SetGridShow(bool value)
{
    // The button is synced even when the value is unchanged. The redraw happens only on a change.
    SetToggle(QStringLiteral("GB1"), value);
    if (value == Model.Options.GridShow)
        return;
    Model.Options.GridShow = value;
    RedrawPage();
}

void TfrDesignerForm::SetGridAlign(bool value)
{
    SetToggle(QStringLiteral("GB2"), value);
    Model.Options.GridAlign = value;
}

void TfrDesignerForm::SetUnits(int units)
{
    Model.Options.Units = units;
    StatusUnits->setText(UnitsCaption(units));
    RefreshInspector();
    UpdateCoordinates();
}

void TfrDesignerForm::SetGrayButtons(bool value)
{
    Model.Options.GrayButtons = value;
    // findChildren searches the whole tree, so buttons nested inside a toolbar are included.
    for (TfrToolBar *bar : {Panel1, Panel2, Panel3, Panel4, Panel5, Panel6})
        for (TfrSpeedButton *b : bar->findChildren<TfrSpeedButton *>())
            b->SetGrayedInactive(value);
}

void TfrDesignerForm::LoadDesignerOptions()
{
    TfrDesignerOptions o;
    o.Load();
    Model.Options.GridSize = 0;   // so that SetGridSize applies
    SetGridSize(o.GridSize);
    SetGridAlign(o.GridAlign);
    // Set to the opposite first, so that SetGridShow sees a change and redraws.
    Model.Options.GridShow = !o.GridShow;
    SetGridShow(o.GridShow);
    SetUnits(o.Units);
    SetGrayButtons(o.GrayButtons);
    TfrDesignerOptions &m = Model.Options;
    m.EditAfterInsert = o.EditAfterInsert;
    m.Selection = o.Selection;
    m.PagePosition = o.PagePosition;
    m.BandTitles = o.BandTitles;
    m.LocalizedPropNames = o.LocalizedPropNames;
    GetEngineLocale()->LocalizedPropNames = o.LocalizedPropNames;
    m.UnlimitedHeight = o.UnlimitedHeight;
    m.DisableUndo = o.DisableUndo;
    SwitchEditorWindow(o.SyntaxHighlight);
    m.InspectorSplitPos = o.InspectorSplitPos;
    m.InspectorVisible = o.InspectorVisible;
    m.InsFieldsVisible = o.InsFieldsVisible;
    if (Inspector) {
        PlaceInspector();
        Inspector->ValueColumnLeft = m.InspectorSplitPos;
        SetInspectorVisible(m.InspectorVisible);
    }
    // A dock closes up the rows of a toolbar it loses, and restoring hides a toolbar for a
    // moment. So a toolbar never saved keeps the row it docked in, the saved ones all leave
    // their docks first, and they come back row by row from the dock's edge.
    struct Stored { TfrToolBar *bar; int across, along; };
    QList<Stored> stored;
    {
        auto settings = orv::userSettings();
        for (TfrToolBar *bar : {Panel1, Panel2, Panel3, Panel4, Panel5, Panel6}) {
            settings->beginGroup(frToolbarStateGroup(bar->objectName()));
            if (!settings->childKeys().isEmpty()) {
                const QString dock = settings->value(QStringLiteral("DockName")).toString();
                const bool sideDock = dock == frDock2->objectName() || dock == frDock4->objectName();
                const int x = settings->value(QStringLiteral("XPosition")).toInt();
                const int y = settings->value(QStringLiteral("YPosition")).toInt();
                stored.append({bar, sideDock ? x : y, sideDock ? y : x});
            }
            settings->endGroup();
        }
    }
    std::stable_sort(stored.begin(), stored.end(), [](const Stored &a, const Stored &b) {
        return std::pair(a.across, a.along) < std::pair(b.across, b.along);
    });
    // Every saved bar leaves its dock before any is restored, so a restored bar never finds rows
    // shifted by one still to come.
    for (const Stored &s : stored)
        s.bar->SetVisible(false);
    for (const Stored &s : stored)
        RestoreToolbarState(s.bar);
    Panel6->SetVisible(Panel6->Items().size() >= 2);
    for (TfrDock *d : {frDock1, frDock2, frDock3, frDock4})
        d->AdjustBounds();
}

void TfrDesignerForm::SaveDesignerOptions()
{
    // The fields window counts as visible when it exists and is not hidden, or when a show is
    // still pending.
    Model.Options.InsFieldsVisible = m_insFields && (!m_insFields->isHidden() || m_pendingShows > 0);
    if (Inspector) {
        Model.Options.InspectorSplitPos = Inspector->ValueColumnLeft;
        // A show still waiting for the window counts as shown.
        Model.Options.InspectorVisible = Inspector->isVisible() || (m_pendingShows > 0 && Model.Options.InspectorVisible);
        SaveFormState(Inspector);
    }
    Model.Options.Save();
    // Every place is kept before any toolbar goes (a floating one takes its window along):
    // a dock closes up the rows of a toolbar it loses, which would move the others first.
    const std::initializer_list<TfrToolBar *> bars = {Panel1, Panel2, Panel3, Panel4, Panel5, Panel6};
    // Panel6 is saved only by a main session; other sessions would otherwise record it without
    // their tool commands.
    for (TfrToolBar *bar : bars)
        if (bar != Panel6 || IsMainSession)
            SaveToolbarState(bar);
    // All places are recorded first, and only then is each bar hidden.
    for (TfrToolBar *bar : bars)
        bar->SetVisible(false);
    SaveFormState(this);
}

void TfrDesignerForm::AddToolCommand(const QString &caption, const QImage &glyph,
                                     const std::function<void()> &action)
{
    bool number = false;
    // A caption that parses as a number is a resource id; any other caption is used as it stands.
    const int id = caption.toInt(&number);
    const QString text = number ? res(id) : caption;
    QAction *a = MastMenu->addAction(QIcon(QPixmap::fromImage(glyph)), text);
    // Names run MastTool1, MastTool2 and so on, counting the items in the menu after this one was
    // added.
    a->setObjectName(QStringLiteral("MastTool%1").arg(MastMenu->actions().size()));
    connect(a, &QAction::triggered, this, [this, action] { Guarded(action); });
    MastMenu->setEnabled(true);
    auto *b = new TfrTBButton(Panel6);
    b->setObjectName(QStringLiteral("Tool%1").arg(Panel6->Items().size()));
    b->setToolTip(text);
    // Tool buttons carry tag 36 and are bound to their menu action, so menu and button run the
    // same guarded command.
    b->setProperty("Tag", 36);
    b->SetFlat(true);
    b->SetGlyph(glyph);
    b->setGeometry(1000, 1000, 22, 22);
    Bind(b, a);
    // Panel6 is kept at least 26 by 26 before its bounds and its dock are recomputed.
    Panel6->resize(qMax(Panel6->width(), 26), qMax(Panel6->height(), 26));
    Panel6->AdjustBounds();
    if (TfrDock *dock = Panel6->Dock())
        dock->AdjustBounds();
}

// ---------------------------------------------------------------------------
// Pages

void TfrDesignerForm::SwitchDesignerPage(int index)
{
    TfrReport *report = CurrentReport;
    // Without a report the index is not looked up, and the current designer page stays. An index
    // with no page changes nothing.
    TfrPage *page = report ? report->Pages().GetPage(index) : DesignerPage;
    if (!page)
        return;
    CurPageIndex = index;
    DesignerPage = page;
    CurPageType = page->PageType;
    CurrentPage = page;
    FollowPageKind(page);
    // Scroll positions are reset before the model takes the page and the surface is placed, so
    // placement starts at the origin.
    ScrollBox1->horizontalScrollBar()->setValue(0);
    ScrollBox1->verticalScrollBar()->setValue(0);
    Model.SetPage(page, index);
    PlaceSurface();
    UpdatePageTabs();
    {
        const QSignalBlocker block(Tab1);
        Tab1->setCurrentIndex(index);
    }
    // The selection is cleared on each page switch, then bands are sorted and the surface's
    // objects prepared and painted.
    ResetSelection();
    Model.SortBands();
    DesignSurface->PrimeObjects();
    DesignSurface->PaintPageObjects();
}

void TfrDesignerForm::RunReportCall(const std::function<void()> &call)
{
    // The call may replace or clear the report's pages. The model is reset and DesignerPage
    // dropped first so that nothing keeps pointing into the old pages.
    Model.Reset();
    DesignSurface->ResetMouseState();
    DesignerPage = nullptr;
    // Runs on both the normal and the exception path. It reconnects editor hooks and switches to
    // page CurPageIndex, which the call may have changed.
    auto retake = [this] {
        Model.Reset();
        ConnectEditorHooks();
        EngineMode = 0;
        SwitchDesignerPage(CurPageIndex);
    };
    try {
        call();
    } catch (...) {
        retake();
        throw;
    }
    retake();
}

void TfrDesignerForm::UpdatePageTabs()
{
    const QSignalBlocker block(Tab1);
    // Without a report there is one tab.
    const int pages = CurrentReport ? CurrentReport->Pages().Count() : 1;
    // A change in page count rebuilds all tabs. Otherwise only titles that changed are rewritten.
    if (Tab1->count() != pages) {
        while (Tab1->count())
            Tab1->removeTab(0);
        for (int i = 0; i < pages; ++i)
            Tab1->addTab(SubReportTabTitle(i));
    } else {
        for (int i = 0; i < pages; ++i)
            if (Tab1->tabText(i) != SubReportTabTitle(i))
                Tab1->setTabText(i, SubReportTabTitle(i));
    }
}

void TfrDesignerForm::PlaceSurface()
{
    TfrPage *page = Model.Page();
    if (!page || DesignSurface->DrawingSuspended)
        return;
    // A dialog page's surface fills its window.
    if (DialogPageWindow) {
        DesignSurface->setGeometry(DialogPageWindow->rect());
        return;
    }
    const QSize pageSize(page->PrnInfo.PageWidth, page->PrnInfo.PageHeight);
    // The width of a vertical scroll bar is reserved on the right whether or not one shows.
    const int sb = ScrollBox1->verticalScrollBar()->sizeHint().width();
    const TfrSurfacePlacement p = ::PlaceSurface(pageSize, ScrollBox1->viewport()->width(),
                                                 Model.Options.PagePosition, Model.Options.UnlimitedHeight, sb);
    // The content is at least the horizontal range plus that bar, and reaches 11 pixels past the
    // surface's right edge.
    ScrollBox1->widget()->resize(qMax(p.HorizontalRange + sb, p.Bounds.right() + 11), p.VerticalRange);
    if (DesignSurface->geometry() != p.Bounds)
        DesignSurface->setGeometry(p.Bounds);
}

// ---------------------------------------------------------------------------
// Commands

bool TfrDesignerForm::InEditField() const
{
    const QWidget *f = QApplication::focusWidget();
    // Walks up from the focused widget, so focus in a combo's line edit counts too.
    for (const QWidget *w = f; w; w = w->parentWidget())
        if (w == C2 || w == C3 || w == C4)
            return true;
    return false;
}

void TfrDesignerForm::AfterCommand(const QRect &before)
{
    // Repaints the union of the selection's old and new areas, so a moved or resized object is
    // cleared where it was and drawn where it is.
    DesignSurface->PaintPageObjects(QRegion(before) + Model.SelectionArea());
    RefreshInspector();
    UpdateCoordinates();
}

void TfrDesignerForm::DoClick(int tag)
{
    // Commands coming from controls set by SyncToolbarsWithSelection or FormShow are dropped here.
    if (SyncingToolbars)
        return;
    const QRect before = Model.SelectionArea();
    TfrCommandInput in;
    auto down = [this](const char *name) { return Button(QString::fromLatin1(name))->Down(); };
    switch (tag) {
    // Toggle commands pass the button's state after the click. Frame, font style and rotation
    // buttons report whether they are now down.
    case 1: in.Down = down("FrB1"); break;
    case 2: in.Down = down("FrB2"); break;
    case 3: in.Down = down("FrB3"); break;
    case 4: in.Down = down("FrB4"); break;
    case 9: in.Down = down("FnB1"); break;
    case 10: in.Down = down("FnB2"); break;
    case 18: in.Down = down("FnB3"); break;
    case 14: in.Down = down("AlB4"); break;
    // Both stay false when AlB6 is the button down.
    case 15: in.Middle = down("AlB5"); in.Bottom = down("AlB7"); break;
    case 6: in.Text = C4->currentText(); break;
    case 7: in.Text = C2->currentText(); break;
    case 8: in.Text = C3->currentText(); break;
    // The three colour buttons pass the picker's current colour, set by ColorChosen just before.
    case 5: case 17: case 19: in.Color = ColorPicker->Color(); break;
    default: break;
    }
    Model.DoClick(tag, in);
    AfterCommand(before);
    // Focus leaves a combo or button in this window after a command. Otherwise InEditField would
    // keep swallowing the editing keys meant for the page.
    if (QWidget *f = QApplication::focusWidget(); f && f->window() == this)
        f->clearFocus();
    // Tags 20 and 21 act on all frame lines at once, so the frame toggles are read back from the
    // objects.
    if (tag == 20 || tag == 21)
        SyncToolbarsWithSelection();
}

void TfrDesignerForm::UpdateCommandStates()
{
    const int kind = Model.SelectionKind(TfrDesignModel::ClipboardHasObject());
    const bool reportPage = CurPageType == ptReport;
    // Frame commands need a report page. Text commands are enabled on any page when the selection
    // allows them.
    const bool frame = (kind & (skText | skOther | skMany)) && reportPage;
    const bool text = kind & (skText | skMany);
    const bool any = kind & 15;
    for (const char *n : {"FrB1", "FrB2", "FrB3", "FrB4", "FrB5", "FrB6"})
        Action(QString::fromLatin1(n))->setEnabled(frame);
    for (const char *n : {"ClB1", "ClB3", "StB1"})
        Button(QString::fromLatin1(n))->setEnabled(frame);
    C4->setEnabled(frame);
    for (const char *n : {"FnB1", "FnB2", "FnB3", "AlB1", "AlB2", "AlB3", "AlB4", "AlB5", "AlB6", "AlB7", "AlB8", "HlB1"})
        Action(QString::fromLatin1(n))->setEnabled(text);
    Button(QStringLiteral("ClB2"))->setEnabled(text);
    C2->setEnabled(text);
    C3->setEnabled(text);
    for (const char *n : {"N32", "N33", "GB3", "N11", "N2", "N12", "N1", "N27", "N5"})
        Action(QString::fromLatin1(n))->setEnabled(any);
    for (const char *n : {"N13", "N3"})
        Action(QString::fromLatin1(n))->setEnabled(kind & skClipboard);
    for (const char *n : {"N36", "N6"})
        Action(QString::fromLatin1(n))->setEnabled(kind & 7);
    UpdateCoordinates();
}

void TfrDesignerForm::SetColorButtonGlyph(qint32 color, TfrSpeedButton *button, int slice)
{
    if (!button)
        return;
    button->SetGlyph(frColorBarGlyph(color, slice, palette().color(QPalette::Button)));
    // The colour is kept on the button as its "Color" property as well as in the glyph.
    button->setProperty("Color", color);
}

void TfrDesignerForm::ColorButtonClick(TfrSpeedButton *button)
{
    LinePanel->hide();
    const QPoint at = button->mapTo(this, QPoint(0, 0));
    // A second click on the same button closes the picker. The picker is taken to be open for that
    // button when its x matches.
    if (ColorPicker->isVisible() && ColorPicker->x() == at.x()) {
        ColorPicker->hide();
    } else {
        ColorPicker->move(at.x(), at.y() + 26);
        ColorPicker->show();
        ColorPicker->raise();
    }
    ColorTargetButton = button;
    const QImage g = button->Glyph();
    // The picker opens on the button's colour when the two sampled glyph pixels agree. Otherwise
    // it opens on transparent.
    const bool same = !g.isNull() && g.pixel(2, 14) == g.pixel(1, 13);
    ColorPicker->SetColor(same ? frToEngineColor(QColor(g.pixel(2, 14))) : clTransparent);
}

void TfrDesignerForm::ColorChosen()
{
    TfrSpeedButton *b = ColorTargetButton;
    if (!b)
        return;
    const qint32 color = ColorPicker->Color();
    const int tag = b->property("Tag").toInt();
    // Tag 5 (fill) draws slice 1, tag 19 (frame) slice 2, and anything else slice 0, matching
    // FormShow. DoClick then reads the same colour from the picker.
    SetColorButtonGlyph(color, b, tag == 5 ? 1 : tag == 19 ? 2 : 0);
    DoClick(tag);
}

void TfrDesignerForm::StB1Click()
{
    // The colour picker and the line-style panel are never open together.
    ColorPicker->hide();
    if (LinePanel->isHidden()) {
        TfrTBButton *b = Button(QStringLiteral("StB1"));
        const QPoint at = b->mapTo(this, QPoint(0, 0));
        LinePanel->move(at.x(), at.y() + 26);
        LinePanel->show();
        LinePanel->raise();
    } else {
        LinePanel->hide();
    }
}

void TfrDesignerForm::SyncToolbarsWithSelection()
{
    // Set for the whole sync, so that a DoClick reached from a control being set is ignored. The
    // combos are also signal-blocked.
    SyncingToolbars = true;
    const QSignalBlocker b2(C2), b3(C3), b4(C4);
    ColorPicker->hide();
    LinePanel->hide();
    UpdateCommandStates();
    if (Model.SelectedCount == 1 && Model.LastSelected() && Model.LastSelected()->TypeCode != 2) {
        TfrView *v = Model.LastSelected();
        // FrameTyp bits 8, 4, 2 and 1 map to FrB1 to FrB4.
        SetToggle(QStringLiteral("FrB1"), v->FrameTyp & 8);
        SetToggle(QStringLiteral("FrB2"), v->FrameTyp & 4);
        SetToggle(QStringLiteral("FrB3"), v->FrameTyp & 2);
        SetToggle(QStringLiteral("FrB4"), v->FrameTyp & 1);
        // Two significant digits: a width of 0.5 shows "0.5", and 10 shows "10".
        C4->setEditText(QString::number(v->FrameWidth, 'g', 2));
        SetColorButtonGlyph(v->FillColor, Button(QStringLiteral("ClB1")), 1);
        SetColorButtonGlyph(v->FrameColor, Button(QStringLiteral("ClB3")), 2);
        if (auto *m = dynamic_cast<TfrMemoView *>(v)) {
            SetColorButtonGlyph(m->Font.Color, Button(QStringLiteral("ClB2")), 0);
            if (C2->currentText() != m->Font.Name)
                C2->setEditText(m->Font.Name);
            if (C3->currentText() != QString::number(m->Font.Size))
                C3->setEditText(QString::number(m->Font.Size));
            SetToggle(QStringLiteral("FnB1"), m->Font.Style.bold);
            SetToggle(QStringLiteral("FnB2"), m->Font.Style.italic);
            SetToggle(QStringLiteral("FnB3"), m->Font.Style.underline);
            SetToggle(QStringLiteral("AlB4"), m->Alignment & 4);
            // Bits 0x18 pick the vertical button and the low two bits the horizontal one. For
            // example, Alignment 0x0A gives 0x08, so AlB5 is down; it gives 2, so AlB3 is down;
            // and bit 4 is clear, so AlB4 is up.
            SetToggle(QStringLiteral("AlB5"), (m->Alignment & 0x18) == 8);
            SetToggle(QStringLiteral("AlB6"), (m->Alignment & 0x18) == 0);
            SetToggle(QStringLiteral("AlB7"), (m->Alignment & 0x18) == 0x10);
            const char *horizontal[4] = {"AlB1", "AlB2", "AlB3", "AlB8"};
            for (int i = 0; i < 4; ++i)
                SetToggle(QString::fromLatin1(horizontal[i]), (m->Alignment & 3) == i);
        }
    } else if (Model.SelectedCount > 1) {
        // With several objects, the toggles go up, the frame width shows 1, the font fields empty,
        // and left alignment shows down.
        for (const char *n : {"FrB1", "FrB2", "FrB3", "FrB4", "FnB1", "FnB2", "FnB3", "AlB4", "AlB5"})
            SetToggle(QString::fromLatin1(n), false);
        SetColorButtonGlyph(0, Button(QStringLiteral("ClB1")), 1);
        C4->setEditText(QStringLiteral("1"));
        C2->setEditText(QString());
        C3->setEditText(QString());
        SetToggle(QStringLiteral("AlB1"), true);
    }
    // A locked inspector keeps its rows while the selection changes.
    if (!InspectorLocked)
        RefreshInspector();
    StatusObject->setText(StatusObjectText());
    UpdateCoordinates();
    SyncingToolbars = false;
}

QString TfrDesignerForm::StatusObjectText() const
{
    if (Model.SelectedCount != 1)
        return QString();
    TfrView *v = Model.LastSelected();
    if (!v)
        return QString();
    if (auto *b = dynamic_cast<TfrBandView *>(v))
        return v->Name + QStringLiteral(": ") + BandTypeCaption(b->GetBandType());
    if (!v->Memo.isEmpty()) {
        // A wrapped text carries its paragraph marks (character 1); no control character shows.
        QString line = v->Memo.first();
        line.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
        return v->Name + QStringLiteral(": ") + line;
    }
    return v->Name;
}

void TfrDesignerForm::UpdateCoordinates()
{
    const int u = Model.Options.Units;
    PBox1->PositionText.clear();
    PBox1->SizeText.clear();
    PBox1->ScaleText.clear();
    // The size icon hides only when nothing is selected and the surface's hover mode is 1.
    PBox1->SizeIcon = Model.SelectedCount > 0 || DesignSurface->HoverMode != 1;
    // Size is right minus left and bottom minus top.
    auto sizeOf = [](const QRect &r) { return QSize(r.right() - r.left(), r.bottom() - r.top()); };
    if (DesignSurface->ShowDragRect) {
        // A drag in progress wins over the selection. Then come a single object, a multiple
        // selection with a valid frame, and finally hover mode 1, which shows a position only.
        const QRect &d = Model.DragRect;
        PBox1->PositionText = UnitsPairText(d.left(), d.top(), u);
        PBox1->SizeText = UnitsPairText(sizeOf(d).width(), sizeOf(d).height(), u);
    } else if (Model.SelectedCount == 1) {
        TfrView *v = Model.LastSelected();
        PBox1->PositionText = UnitsPairText(v->Left, v->Top, u);
        PBox1->SizeText = UnitsPairText(v->Width, v->Height, u);
    } else if (Model.SelectedCount > 1 && Model.SelectionFrameValid) {
        // The smallest Left and Top among the selected objects give the position. 10000 is the
        // starting bound.
        int l = 10000, t = 10000;
        for (TfrView *v : Model.SelectedObjects()) {
            l = qMin(l, v->Left);
            t = qMin(t, v->Top);
        }
        PBox1->PositionText = UnitsPairText(l, t, u);
        const QSize now = sizeOf(Model.DragRect), start = sizeOf(Model.DragRectStart);
        // The scale is the current drag rectangle against the one at the start of the drag, in
        // percent. For example, 200 wide growing to 300 gives 150. A zero start size gives 0.
        const double kx = start.width() ? double(now.width()) / start.width() : 0;
        const double ky = start.height() ? double(now.height()) / start.height() : 0;
        PBox1->ScaleText = QStringLiteral("% %1,%2").arg(frRound(kx * 100)).arg(frRound(ky * 100));
    } else if (DesignSurface->HoverMode == 1) {
        PBox1->PositionText = UnitsPairText(Model.DragRect.left(), Model.DragRect.top(), u);
    }
    PBox1->update();
}

void TfrDesignerForm::AlignClick(int n)
{
    const QRect before = Model.SelectionArea();
    // The surface is repainted only when Align reports that something moved.
    if (Model.Align(n, DesignSurface->size()))
        DesignSurface->PaintPageObjects();
    Q_UNUSED(before);
    RefreshInspector();
    UpdateCoordinates();
}

void TfrDesignerForm::ResetSelection()
{
    Model.UnselectAll();
    Model.ComputeSelectionFrame();
    UpdateCommandStates();
    RefreshInspector();
    StatusObject->setText(StatusObjectText());
}

void TfrDesignerForm::Undo()
{
    // The selection is cleared and the page repainted only when there was a step to undo.
    if (Model.Undo()) {
        ResetSelection();
        DesignSurface->PaintPageObjects();
    }
}

void TfrDesignerForm::Redo()
{
    if (Model.Redo()) {
        ResetSelection();
        DesignSurface->PaintPageObjects();
    }
}

void TfrDesignerForm::Copy()
{
    Model.CopySelection();
    UpdateCommandStates();
}

void TfrDesignerForm::Cut()
{
    const QRect before = Model.SelectionArea();
    Model.CutSelection();
    UpdateCommandStates();
    AfterCommand(before);
}

void TfrDesignerForm::Paste()
{
    // Pasted objects are placed relative to the surface's origin within the scroll box.
    Model.Paste(DesignSurface->OriginInScrollBox());
    SyncToolbarsWithSelection();
    DesignSurface->PaintPageObjects();
}

void TfrDesignerForm::Delete()
{
    const QRect before = Model.SelectionArea();
    Model.DeleteSelection();
    // Page tabs are retitled after a delete, then the selection is cleared and both areas
    // repainted.
    UpdatePageTabs();
    ResetSelection();
    AfterCommand(before);
}

void TfrDesignerForm::SelectAll()
{
    Model.SelectAll();
    SyncToolbarsWithSelection();
    DesignSurface->update();
}

void TfrDesignerForm::BringToFront()
{
    Model.BringToFront();
    DesignSurface->PaintPageObjects();
}

void TfrDesignerForm::SendToBack()
{
    Model.SendToBack();
    DesignSurface->PaintPageObjects();
}

void TfrDesignerForm::FitToGrid()
{
    const QRect before = Model.SelectionArea();
    Model.FitToGrid();
    AfterCommand(before);
}

int TfrDesignerForm::CurrentObjectTool() const
{
    // The first down button of group 1 gives the tool's tag. -1 comes back when none is down.
    for (QWidget *w : Panel4->Items())
        if (auto *b = qobject_cast<TfrTBButton *>(w); b && b->Down() && b->GroupIndex() == 1)
            return b->property("Tag").toInt();
    return -1;
}

void TfrDesignerForm::PressSelectTool()
{
    Button(QStringLiteral("OB1"))->SetDown(true);
    // The select tool never keeps an insert tool.
    KeepInsertTool = false;
}

void TfrDesignerForm::PressObjectTool(int tag, bool shift)
{
    // The selection button is pressed by its own click. Only the keep flag needs clearing here.
    if (tag == -1) {
        KeepInsertTool = false;
        return;
    }
    for (QWidget *w : Panel4->Items())
        if (auto *b = qobject_cast<TfrTBButton *>(w); b && b->property("Tag").toInt() == tag)
            b->SetDown(true);
    // Shift at the click keeps the tool for more than one insert.
    KeepInsertTool = shift;
    DesignSurface->SetCursorKind(ccArrow);
}

void TfrDesignerForm::BuildSurfacePopup()
{
    UpdateCommandStates();
    const QList<QAction *> items = Popup1->actions();
    // Everything after the seven fixed items is removed. Only entries owned by Popup1 are deleted,
    // that is, the proxies and separators added by earlier calls.
    for (int i = 7; i < items.size(); ++i) {
        Popup1->removeAction(items[i]);
        if (items[i]->parent() == Popup1)
            delete items[i];
    }
    const std::vector<TfrView *> sel = Model.SelectedObjects();
    TfrView *last = Model.LastSelected();
    bool own = sel.size() == 1;
    // A multiple selection shares the object's own items only if every object matches the last
    // one. Texts match texts; for TypeCode 10 the class names must agree; otherwise the TypeCodes
    // must agree.
    if (sel.size() > 1 && last && last->TypeCode != 2) {
        own = true;
        for (TfrView *v : sel) {
            const bool same = (isText(v) && isText(last))
                              || (last->TypeCode == 10 ? v->ClassName() == last->ClassName()
                                                       : v->TypeCode == last->TypeCode);
            own = own && same;
        }
    }
    if (own && last) {
        // The object's own items run behind the window's guard, and the edit step they open
        // ends with them.
        QMenu own;
        // The object fills a temporary menu. Its actions are reparented onto their proxies, so
        // they outlive it and are deleted with the proxies on the next rebuild.
        last->DefinePopupMenu(&own);
        for (QAction *item : own.actions()) {
            if (item->isSeparator()) {
                Popup1->addSeparator();
                continue;
            }
            QAction *proxy = Popup1->addAction(item->text());
            proxy->setCheckable(item->isCheckable());
            proxy->setChecked(item->isChecked());
            proxy->setEnabled(item->isEnabled());
            item->setParent(proxy);
            connect(proxy, &QAction::triggered, this, [this, item] {
                Guarded([item] { item->trigger(); });
                // The item may have opened an edit step through BeforeChange. It is committed here
                // even when the item threw inside Guarded.
                Model.CommitEdit();
                DesignSurface->PaintPageObjects();
                SyncToolbarsWithSelection();
            });
        }
    }
    // The toolbar glyphs beside the clipboard items, and the inspector's item.
    const std::pair<const char *, const char *> glyphs[] = {{"N2", "N11"}, {"N1", "N12"}, {"N3", "N13"}, {"N16", "N28"}};
    for (const auto &[item, main] : glyphs)
        Action(QString::fromLatin1(item))->setIcon(Action(QString::fromLatin1(main))->icon());
    Popup1->addSeparator();
    DesignerSession &session = frDesignerSession();
    // The inspector item's caption is taken once per session from the Pan4 item's text and reused
    // afterwards.
    if (session.InspectorMenuCaption.isEmpty())
        session.InspectorMenuCaption = Action(QStringLiteral("Pan4"))->text();
    QAction *inspector = Popup1->addAction(session.InspectorMenuCaption);
    inspector->setObjectName(QStringLiteral("InspectorItem"));
    inspector->setData(5);
    inspector->setCheckable(true);
    inspector->setChecked(Inspector && Inspector->isVisible());
    connect(inspector, &QAction::triggered, this, [this](bool on) { Guarded([&] { SetInspectorVisible(on); }); });
}

void TfrDesignerForm::ShowSurfacePopup(const QPoint &globalPos)
{
    BuildSurfacePopup();
    Popup1->popup(globalPos);
}

void TfrDesignerForm::StatusBarDoubleClick(QPoint p)
{
    // Only the first 75 pixels, the units label, react. The units cycle 0, 1, 2, 0. The event
    // filter always passes (0,0), so a double click on the label changes them.
    if (p.x() < 75)
        SetUnits((Model.Options.Units + 1) % 3);
}

// ---------------------------------------------------------------------------
// Keys

bool TfrDesignerForm::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == Tab1 && TabEvent(e))
        return true;
    if (watched == StatusUnits && e->type() == QEvent::MouseButtonDblClick) {
        Guarded([&] { StatusBarDoubleClick(QPoint(0, 0)); });
        return true;
    }
    if ((watched == C2 || (C2 && watched == C2->lineEdit())) && e->type() == QEvent::MouseButtonDblClick) {
        Guarded([&] { ShowFontEditor(); });
        return true;
    }
    // A key press that no one takes travels up to the parents before its release comes:
    // it is looked at once, at its first receiver.
    if (e->type() == QEvent::KeyRelease)
        m_lastKey = nullptr;
    // Only key presses in this window go on to the key handling. Everything else goes to the base
    // class.
    if (e->type() != QEvent::KeyPress || !isVisible())
        return TfrReportDesigner::eventFilter(watched, e);
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || w->window() != this)
        return TfrReportDesigner::eventFilter(watched, e);
    auto *k = static_cast<QKeyEvent *>(e);
    // The same key press offered again to an ancestor of the widget that already saw it is passed
    // over. This way one press runs one command.
    if (k == m_lastKey && k->key() == m_lastKeyCode && m_lastKeyReceiver && w != m_lastKeyReceiver
        && w->isAncestorOf(m_lastKeyReceiver))
        return false;
    m_lastKey = k;
    m_lastKeyCode = k->key();
    m_lastKeyReceiver = w;
    bool consumed = false;
    // A key whose command failed (and was told) is used up as well.
    if (!m_guard.Run([&] { consumed = FormKeyDown(k->key(), k->modifiers()); }))
        consumed = true;
    return consumed;
}

bool TfrDesignerForm::FormKeyDown(int key, Qt::KeyboardModifiers mods)
{
    const bool ctrl = mods & Qt::ControlModifier, shift = mods & Qt::ShiftModifier, alt = mods & Qt::AltModifier;
    const int kind = Model.SelectionKind(TfrDesignModel::ClipboardHasObject());
    const bool some = kind & 15, one = kind & 7;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    QWidget *focus = QApplication::focusWidget();
    auto inCombo = [focus](QWidget *c) {
        for (QWidget *w = focus; w; w = w->parentWidget())
            if (w == c)
                return true;
        return false;
    };
    // Esc never closes the window (as a dialog's would); with no button down it drops the tool.
    if (key == Qt::Key_Escape && DesignSurface->MouseIsDown)
        return true;
    if (key == Qt::Key_Escape && m_helpTool) {
        EndHelpTool();
        return true;
    }
    // Esc drops any insert tool, ends the surface's hover state, clears the selection and resyncs
    // the toolbars.
    if (key == Qt::Key_Escape) {
        PressSelectTool();
        DesignSurface->PageMouseLeave();
        DesignSurface->PageMouseMove(Qt::NoButton, Qt::NoModifier, QPoint(0, 0));
        Model.UnselectAll();
        Model.ComputeSelectionFrame();
        DesignSurface->PaintPageObjects();
        SyncToolbarsWithSelection();
        return true;
    }
    if (key == Qt::Key_F11) {
        ShowInspector();
        return true;
    }
    // Enter in the size or width combo applies its text. The font name combo applies through its
    // list.
    if (enter && (inCombo(C3) || inCombo(C4))) {
        DoClick(inCombo(C3) ? 8 : 6);
        return true;
    }
    // Editing keys typed into the font, size and width fields stay there.
    if (InEditField())
        return false;
    if (key == Qt::Key_Delete && !shift && some) {
        Delete();
        return true;
    }
    if (enter && one) {
        if (ctrl)
            ShowMemoEditor(nullptr);
        else
            ShowObjectEditor();
        return true;
    }
    if (ctrl && key >= Qt::Key_1 && key <= Qt::Key_9 && some) {
        // Ctrl with a digit sets that frame width. For example, Ctrl+3 writes "3" into C4 and runs
        // DoClick(6).
        C4->setEditText(QString::number(key - Qt::Key_0));
        DoClick(6);
        return true;
    }
    if (ctrl && key == Qt::Key_F && some) {
        DoClick(20);
        return true;
    }
    if (ctrl && key == Qt::Key_D && some) {
        DoClick(21);
        return true;
    }
    if (ctrl && key == Qt::Key_G) {
        SetGridShow(!Model.Options.GridShow);
        return true;
    }
    if (ctrl && one && (key == Qt::Key_B || key == Qt::Key_I || key == Qt::Key_U)) {
        const QString name = key == Qt::Key_B ? QStringLiteral("FnB1") : key == Qt::Key_I ? QStringLiteral("FnB2")
                                                                                           : QStringLiteral("FnB3");
        // The button is flipped first, because DoClick reads the style from the button's Down
        // state.
        SetToggle(name, !Button(name)->Down());
        DoClick(key == Qt::Key_B ? 9 : key == Qt::Key_I ? 10 : 18);
        return true;
    }
    if (shift && key == Qt::Key_Delete && some) {
        Cut();
        return true;
    }
    if (ctrl && key == Qt::Key_Insert && some) {
        Copy();
        return true;
    }
    if (shift && key == Qt::Key_Insert && (kind & skClipboard)) {
        Paste();
        return true;
    }
    // A plain Insert opens the insert-fields window, and only on a report page.
    if (key == Qt::Key_Insert && !ctrl && !shift && !alt && CurPageType == ptReport) {
        ShowInsertFieldsWindow(true);
        return true;
    }
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
        QScrollBar *v = ScrollBox1->verticalScrollBar();
        // PageUp and PageDown scroll by 200 pixels.
        v->setValue(v->value() + (key == Qt::Key_PageUp ? -200 : 200));
        return true;
    }
    int dx = 0, dy = 0, dir = -1;
    switch (key) {
    case Qt::Key_Left: dx = -1; dir = 0; break;
    case Qt::Key_Right: dx = 1; dir = 1; break;
    case Qt::Key_Up: dy = -1; dir = 2; break;
    case Qt::Key_Down: dy = 1; dir = 3; break;
    default: return false;
    }
    // Arrow keys with nothing selected are not used, so they reach the focused widget.
    if (!some)
        return false;
    const QRect before = Model.SelectionArea();
    // Ctrl and Shift both call NudgeSelection, differing only in its third argument. Plain arrows
    // act only on a single object; with several selected the key is passed on.
    if (ctrl) {
        Model.NudgeSelection(dx, dy, false);
    } else if (shift) {
        Model.NudgeSelection(dx, dy, true);
    } else if (Model.SelectedCount == 1) {
        // When NeighbourStep reports nothing done, the key is still consumed, with no redraw.
        if (!Model.NeighbourStep(dir, alt))
            return true;
        SyncToolbarsWithSelection();
        DesignSurface->PaintPageObjects();
        return true;
    } else {
        return false;
    }
    AfterCommand(before);
    return true;
}
