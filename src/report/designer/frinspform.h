#pragma once
// "对象查看器", the object inspector: a tool window over the designer listing the
// properties of what is selected as rows of name and value. A value is typed in
// place, picked from a drop-down list, cycled by a double-click, chosen in the
// colour dialog or edited by the row's own editor; the object combo chooses
// another object. The inspector knows nothing of report objects: the designer
// fills its rows and applies what it reports (OnRowChanged).
//
// Window managers own the caption bar, so the window rolls up by a double-click on
// a title strip of its own.
#include "report/designer/frinspprop.h"
#include "report/engine/frhandlerguard.h"

#include <QComboBox>
#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QScrollArea;
class TfrInspForm;
class TfrPopupListBox;
class TfrSpeedButton;

// The rows, painted by the inspector.
class TfrInspPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TfrInspPaintBox(TfrInspForm *inspector, QWidget *parent);
protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
private:
    TfrInspForm *m_inspector;
};

// The object chooser: the bare names in its list, "name: class" in its box.
class TfrInspObjectCombo : public QComboBox {
    Q_OBJECT
public:
    explicit TfrInspObjectCombo(TfrInspForm *inspector, QWidget *parent);
    void showPopup() override;
protected:
    void paintEvent(QPaintEvent *e) override;
private:
    TfrInspForm *m_inspector;
};

// The strip that rolls the window up and down.
class TfrInspTitle : public QWidget {
    Q_OBJECT
public:
    explicit TfrInspTitle(TfrInspForm *inspector, QWidget *parent);
protected:
    void paintEvent(QPaintEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
private:
    TfrInspForm *m_inspector;
};

class TfrInspForm : public QWidget {
    Q_OBJECT
public:
    explicit TfrInspForm(QWidget *designer);
    ~TfrInspForm() override;

    TfrInspTitle *Title = nullptr;
    TfrInspObjectCombo *CB1 = nullptr;
    QScrollArea *Box = nullptr;
    QWidget *Panel = nullptr;             // the rows' panel inside Box
    TfrInspPaintBox *PaintBox1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QWidget *EditPanel = nullptr, *ComboPanel = nullptr;
    TfrSpeedButton *EditBtn = nullptr, *ComboBtn = nullptr;
    TfrPopupListBox *PopupList = nullptr;

    // --- rows
    std::vector<std::unique_ptr<TProp>> Rows;
    QStringList RowNames;
    int RowIndex = -1;
    int RowHeight = 16;
    int ValueColumnLeft = 75;
    TfrObject *InspectedObject = nullptr;
    QString InspectedName;
    bool PropertiesHidden = false;

    std::function<void(int index)> OnRowChanged;
    std::function<void()> OnRollChanged;
    std::function<void(QStringList &items)> OnListObjects;
    std::function<void(const QString &name)> OnObjectChosen;

    void ClearRows();
    void AddRow(const QString &name, const QVariant &value, std::function<void()> editor, const QVariant &choiceValues,
                const QStringList &choiceList, quint16 typeFlags);
    // After a refill: the row of the same name as before stays current (else the first).
    void RowsChanged();
    QVariant GetRowValue(int index) const;
    TProp *Row(int index) const;
    int RowCount() const { return int(Rows.size()); }
    // Shows the window, unrolled.
    void ShowRestored();

    // --- what the operator does
    void SelectRow(int index);
    // A typed text into the current row, reported to the designer.
    void ApplyRowText(const QString &text);
    // A double-click on the value: the editor, the colour dialog, or the next value.
    void ValueDoubleClick();
    void EditBtnClick();
    void ComboBtnClick();
    void ListEntryChosen(int entry);
    void CB1DropDown();
    void CB1Click(const QString &name);
    // The rows' mouse: a press selects the row under it or starts the divider's drag.
    void PaintBoxMouseDown(QPoint p);
    void PaintBoxMouseMove(QPoint p, bool buttonDown);
    void PaintBoxMouseUp();
    // The title strip's double-click.
    void ToggleRoll();
    bool RolledUp() const { return m_rolledUp; }

    // The name shown for a property (its alias while the designer shows localized names).
    QString RowCaption(int index) const;
    // The drop-down list's geometry for the current row, in the inspector's coordinates.
    QRect DropDownRect() const;

protected:
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    bool event(QEvent *e) override;

private:
    friend class TfrInspPaintBox;
    void LayOutRows();
    void PlaceEditors();
    void ApplyAndSelectAll(QString text);
    void LoadPropertyAliases();
    template <typename F> void Guarded(F &&f) { m_guard.Run(std::forward<F>(f)); }

    QHash<QString, QString> m_aliases;
    QString m_lastRowName;
    int m_normalHeight = 235;
    qint64 m_lastClick = 0;
    bool m_splitterDrag = false;
    bool m_applying = false;
    bool m_paintingSuppressed = false;
    bool m_rolledUp = false;
    TfrHandlerGuard m_guard{this};
};
