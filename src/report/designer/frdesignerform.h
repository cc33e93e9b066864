#pragma once
// The designer window. The engine opens it on one page of a report
// (TfrReport::EditPreparedPage), modally; it edits the engine's objects in place
// through its editing layer (TfrDesignModel) and its surface (TfrDesignerPage).
//
// Every command is one QAction (menu item and shortcut); each toolbar button is
// bound to its action (enabled, checked, triggered). The window's own state
// (selection, drag, toolbar syncing, the undo lists) lives and dies with it; what
// outlives it is in the DesignerSession.
#include "report/designer/frdesignmodel.h"
#include "report/designer/frinsfieldsform.h"
#include "report/designer/frpageform.h"
#include "report/engine/frhandlerguard.h"
#include "report/engine/frreport.h"

#include <QHash>
#include <QMessageBox>
#include <QPointer>

class QAction;
class QKeyEvent;
class QLabel;
class QMenu;
class QMenuBar;
class QScrollArea;
class QStatusBar;
class QTabBar;
class TColorSelector;
class TfrComboBox;
class TfrDesignerPage;
class TfrDock;
class TfrFontComboBox;
class TfrInspForm;
class TfrMemoEditorBase;
class TfrSpeedButton;
class TfrTBButton;
class TfrToolBar;

// The coordinates panel laid over the status bar.
class TfrCoordinatesPanel : public QWidget {
    Q_OBJECT
public:
    explicit TfrCoordinatesPanel(QWidget *parent = nullptr);
    QString PositionText, SizeText, ScaleText;
    bool SizeIcon = false;
protected:
    void paintEvent(QPaintEvent *e) override;
};

class TfrDesignerForm : public TfrReportDesigner {
    Q_OBJECT
public:
    explicit TfrDesignerForm(bool isMainSession);
    ~TfrDesignerForm() override;

    // --- engine interface
    bool GetModified() override;
    void SetModified(bool value) override;
    void BeforeChange() override;
    void AfterChange() override;
    void RedrawPage() override;
    void SelectObject(const QString &name) override;
    QString InsertDBField() override;
    QString InsertExpression() override;

    // --- parts
    TfrDesignModel Model;
    TfrDesignerPage *DesignSurface = nullptr;
    QMenuBar *MainMenu1 = nullptr;
    QMenu *Popup1 = nullptr, *Popup2 = nullptr;
    QMenu *MastMenu = nullptr;   // the Tools menu's extra tools
    TfrDock *frDock1 = nullptr, *frDock2 = nullptr, *frDock3 = nullptr, *frDock4 = nullptr;
    TfrToolBar *Panel1 = nullptr, *Panel2 = nullptr, *Panel3 = nullptr, *Panel4 = nullptr, *Panel5 = nullptr,
               *Panel6 = nullptr;
    QTabBar *Tab1 = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    // The status bar's three panels: units, coordinates (covered by Panel7), the object's text.
    QLabel *StatusUnits = nullptr, *StatusPanel1 = nullptr, *StatusObject = nullptr;
    // The coordinates panel laid over the status bar's second panel.
    QWidget *Panel7 = nullptr;
    TfrCoordinatesPanel *PBox1 = nullptr;
    TfrFontComboBox *C2 = nullptr;
    TfrComboBox *C3 = nullptr, *C4 = nullptr;
    TColorSelector *ColorPicker = nullptr;
    QWidget *LinePanel = nullptr;
    // The action of a command by its menu item's name ("N46") and a button by its name ("UndoB").
    QAction *Action(const QString &name) const { return m_actions.value(name); }
    TfrTBButton *Button(const QString &name) const { return m_buttons.value(name); }

    // --- state of the window
    int CurPageIndex = 0;
    int CurPageType = 0;
    QString DocumentName;
    QString BaseCaption;
    bool SyncingToolbars = false;
    bool InspectorLocked = false;
    bool LastCommandDone = false;
    bool KeepInsertTool = false;
    TfrSpeedButton *ColorTargetButton = nullptr;

    // --- operations other parts call
    void SetDocumentName(const QString &name);
    void SetGridSize(int n);
    void SetGridShow(bool value);
    void SetGridAlign(bool value);
    void SetUnits(int units);
    void SetGrayButtons(bool value);
    void LoadDesignerOptions();
    void SaveDesignerOptions();
    void ConnectEditorHooks();
    void SwitchDesignerPage(int index);
    // A tool of the tools toolbar and the Tools menu's extra-tools item (main sessions).
    void AddToolCommand(const QString &caption, const QImage &glyph, const std::function<void()> &action);
    // Runs a call that builds or reloads the report (its preview, a nested page edit):
    // every object is new afterwards, so both undo lists and the reference object go
    // and the current page is taken again from the report.
    void RunReportCall(const std::function<void()> &call);
    void UpdatePageTabs();
    void PlaceSurface();

    // --- commands
    void DoClick(int tag);
    void UpdateCommandStates();
    void SyncToolbarsWithSelection();
    void UpdateCoordinates();
    QString StatusObjectText() const;
    void SetColorButtonGlyph(qint32 color, TfrSpeedButton *button, int slice);
    void ColorButtonClick(TfrSpeedButton *button);
    void ColorChosen();
    void StB1Click();
    // True when the key was consumed (the key preview of the window).
    bool FormKeyDown(int key, Qt::KeyboardModifiers mods);
    void AlignClick(int n);
    void Undo();
    void Redo();
    void Cut();
    void Copy();
    void Paste();
    void Delete();
    void SelectAll();
    void BringToFront();
    void SendToBack();
    void FitToGrid();
    // The object tool pressed on Panel4: -1 select, 0 text, 1 picture, 2 band,
    // 3 sub-report, 4 line, 10 + n an add-in.
    int CurrentObjectTool() const;
    void PressSelectTool();
    void PressObjectTool(int tag, bool shift);
    void ShowSurfacePopup(const QPoint &globalPos);
    void BuildSurfacePopup();
    void ResetSelection();
    void StatusBarDoubleClick(QPoint p);
    // The help tool: the next click on the window names a control (there is no help file).
    void HelpBtnClick();
    bool HelpToolActive() const { return m_helpTool; }

    // --- object editors and the inspector (frdesignereditors.cpp). An object given as
    // null means the last selected one; nothing happens on a page without objects.
    TfrInspForm *Inspector = nullptr;
    TfrMemoEditorBase *MemoEditorWindow = nullptr;
    void ShowObjectEditor();
    void ShowMemoEditor(TfrView *view);
    // An editor of the last selected object (picture, band sources, group condition).
    void ShowHookedEditor(std::unique_ptr<TfrObjEditorForm> editor);
    void ShowTagEditor(TfrView *view);
    void ShowRestrictionsEditor(TfrView *view);
    void PickDataField();
    void ShowFontEditor();
    void HlB1Click();
    bool CanEditContents() const;
    void RepaintObjectArea();
    int ChooseBandType();
    // The memo editor of the option SyntaxHighlight (the code editor) or the plain one.
    void SwitchEditorWindow(bool syntaxHighlight);
    void FillInspector();
    void RefreshInspector();
    void ApplyInspectorProperty(int index);
    void ObjectChosenInInspector(const QString &name);
    // F11: the inspector shown and unrolled.
    void ShowInspector();
    void SetInspectorVisible(bool visible);

    // --- file commands and the designer's dialogs (frdesignerfiles.cpp)
    void FileBtn1Click();   // new report
    void N23Click();        // new report from a template
    void FileBtn2Click();   // open
    void FileBtn3Click();   // save ("Untitled" goes to save as)
    void N20Click();        // save as
    void FileBtn4Click();   // preview
    void N42Click();        // data dictionary
    void N8Click();         // report options
    void PgB3Click();       // page options
    void N14Click();        // designer options
    void N34Click();        // about
    // Writes the report (or its dictionary) in a format of the save command; false, with
    // the reason shown, when the file could not be written (the old file stays).
    bool WriteDocument(const QString &fileName, int format);
    // "保存变动 到 <file>?" before the document changes: false when the command stops
    // (Cancel, or Yes and the save did not complete).
    bool AskDocumentQuestion();
    // The same question; Yes runs the save command. The button pressed.
    QMessageBox::StandardButton AskSaveChanges();
    // The insert-fields tool window: shown (created when missing) or closed.
    void ShowInsertFieldsWindow(bool show);
    TfrInsFieldsForm *InsertFieldsWindow() const { return m_insFields; }
    // The inspector and the insert-fields window stacked when they overlap.
    void ArrangeToolWindows();
    void InsertFieldsFromDialog();
    // The expression builder on a text: the text it closed with, empty when cancelled.
    QString EditExpression(const QString &text);

    // --- pages (frdesignerpages.cpp)
    void AddReportPage();
    void PgB4Click();       // add a dialog page
    void PgB2Click();       // delete the current page, asked first
    void RemovePage(int index);
    void DropSubReportLinks(int index);
    void RelinkSubReports(int oldIndex, int newIndex);
    QString SubReportTabTitle(int index) const;
    // A tab dropped at a point of Tab1: the current page moves to the tab found there.
    void Tab1DragDrop(QPoint p);
    void SwapObjectButtons();
    // The dialog-page window was moved or resized: the page keeps its bounds.
    void StoreDialogBounds();
    // Keys of the dialog-page window, translated and handed to FormKeyDown.
    bool DialogPageKeyDown(int key, Qt::KeyboardModifiers mods);
    QPointer<TfrPageForm> DialogPageWindow;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolbars();
    void CreateBody();
    QAction *AddAction(const QString &name, const QString &text, std::function<void()> handler,
                       const QKeySequence &shortcut = QKeySequence(), bool checkable = false);
    TfrTBButton *AddButton(TfrToolBar *bar, const QString &name, const QString &hint, int tag, QAction *action,
                           int group = 0, bool allowAllUp = false);
    void Bind(TfrTBButton *button, QAction *action);
    void SetToggle(const QString &button, bool down);
    void AddSeparator(TfrToolBar *bar);
    void FormShow();
    void FormResize();
    void FormDestroy();
    void EndHelpTool();
    void AfterCommand(const QRect &before);
    // The dialog-page window follows the kind of the page made current.
    void FollowPageKind(TfrPage *page);
    // The report was replaced (new, open, template): page 0, the document name, refreshed lists.
    void ReportReplaced(const QString &documentName);
    bool TabEvent(QEvent *e);
    template <typename F> void Guarded(F &&f) { m_guard.Run(std::forward<F>(f)); }
    bool InEditField() const;
    void CreateInspector();
    // Runs `show` (a tool window shown) once this window is on screen: a tool window shown
    // before would be judged against the windows modal then (the preview this window was
    // opened from), kept from every click and key for good, and come up under the designer.
    void WhenOnScreen(std::function<void()> show);
    int m_pendingShows = 0;
    // Where it was last time, else at the window's right edge.
    void PlaceInspector();
    void DetachInspector();
    void ConnectObjectEditorHooks();
    // An editor's change covers the objects it edits, selected or not (the page's script
    // for a script that belongs to no object of the page).
    struct EditTargets;
    std::vector<TfrView *> m_editTargets;
    bool m_editPageScript = false;

    QHash<QString, QAction *> m_actions;
    QHash<QString, TfrTBButton *> m_buttons;
    bool m_shown = false;
    bool m_destroyed = false;
    bool m_helpTool = false;
    const QKeyEvent *m_lastKey = nullptr;
    int m_lastKeyCode = 0;
    QPointer<QWidget> m_lastKeyReceiver;
    QPointer<TfrInsFieldsForm> m_insFields;
    int m_tabDragFrom = -1;
    QPoint m_tabPressAt;
    bool m_tabDragging = false;
    TfrHandlerGuard m_guard{this};
};
