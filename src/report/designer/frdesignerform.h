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
#include "report/engine/frhandlerguard.h"
#include "report/engine/frreport.h"

#include <QHash>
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

    // --- slots the later designer work fills (page options, dialogs)
    void PgB3Click();
    void InsertFieldsFromDialog();
    // The expression builder on a text: the text it closed with, empty when cancelled.
    QString EditExpression(const QString &text);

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
    template <typename F> void Guarded(F &&f);
    bool InEditField() const;
    void CreateInspector();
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
    TfrHandlerGuard m_guard{this};
};
