#pragma once
// How the menu and windows open one another: modal dialogs created afresh each time,
// child windows inside the main window (one class at a time), the status bar panels
// every opened window writes, and the handlers behind the menu entries.
#include "common/prompt.h"

#include <QDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QString>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace orv {

// Menu entries by item name ("N9", "FileNewItem", ...). A subsystem registers the
// handlers of the entries whose windows it builds; an entry without a handler stays unconnected.
using MenuHandler = std::function<void()>;
void setMenuHandler(const QString &itemName, MenuHandler handler);
MenuHandler menuHandler(const QString &itemName);
QStringList menuHandlerNames();

// Panel 0 := "登陆时间", panel 5 := gAppTitle + "-[" + caption + "]" (when the main window exists).
void writeWindowStatus(const QString &caption);
// Panel 5 as it stands (empty without a main window), and that text put back.
QString windowStatus();
void restoreWindowStatus(const QString &text);

// The wait cursor while a slow step (a connection attempt) runs on the GUI thread.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

// Centre a window on the desktop.
void centreOnDesktop(QWidget *w);

// A window shown at the size its content asks for (an entry window, the line editor, a settings
// window), kept within the screen's free area, frame and all: a larger window is cut to it (one of
// fixed size stays fixed at the smaller size), its fields and the labels a record fills giving up
// the widths their texts asked for, and moved within it. The window manager frames a window only
// once it is shown: until then the platform reports no frame, so the window is fitted again on
// its first move or resize after the frame it reports has changed. Called as the window is shown.
void fitWithinScreen(QWidget *window);

// Enter in a text box or drop-down of `window` moves the focus to the next field.
void enterMovesToNextField(QWidget *window);

// Drop-down lists filled anew whenever the operator enters them. The focus a list gets back when
// its own popup closes is no entering: refilled then, the list would lose the item being chosen.
bool entersList(const QEvent *event);
// Puts `items` into the list (left as they are when they are the same), keeping the text it
// shows; the current item is the one showing that text, none otherwise.
void refillChoices(QComboBox *combo, const QStringList &items);

// `field` (a line edit or a drop-down) at least as wide as `sample` needs, so the window opens
// wide enough for it.
void fitWidthTo(QWidget *field, const QString &sample);
// A date as the windows write it, in its widest digits.
inline const QString kDateSample = QStringLiteral("0000-00-00");
// A storage place of a few words.
inline const QString kPlaceSample = QStringLiteral("成品仓库（东区二号）");
// The longest amount a document stores: a sign, eleven digits and four decimals.
inline const QString kAmountSample = QStringLiteral("-99999999999.9999");
// The drop-down's list at least as wide as its longest entry needs, however narrow the box, up
// to the screen's width. An entry wider than that shows from its start, cut at its end, whole as
// its tooltip.
void fitListToEntries(QComboBox *combo);
// The drop-down wide enough for the longest of `entries`, but no wider than `widest` needs: a
// longer entry does not widen its window.
void fitToEntries(QComboBox *combo, const QStringList &entries, const QString &widest);

// The width a line edit draws its text in, as QLineEdit works it out: the style's contents
// less the text margins and the edit's own 2 px a side.
int textRoom(const QLineEdit *field);

// The tooltip that shows `text` whole on the screen of `near`: the text as it is where each of its
// lines fits the screen, else broken into lines of the width Qt wraps a long tooltip at (between
// words, and within a word too long for a line), whatever its characters. Qt wraps a plain
// tooltip wider than the screen only where a line may break: a run of Latin letters without
// spaces stays one line, off the screen.
QString tipWithinScreen(const QString &text, const QWidget *near);

// A field the program fills, from a pick or a record: `text` shown from its beginning, the
// cursor at the start (there again when the operator tabs in and the whole text is selected);
// while the field is too narrow for its text, the whole text is its tooltip (tipWithinScreen).
void setTextFromStart(QLineEdit *field, const QString &text);
// An editable drop-down's text alike.
void setTextFromStart(QComboBox *field, const QString &text);
// A label that shows a record's value alike: the text drawn from its beginning, whole as the
// tooltip while the label is too narrow for it (when its window had to give up the room).
void setTextFromStart(QLabel *label, const QString &text);
// An editable drop-down narrower than its longest entries: what the operator chooses from its
// list (a click, the keys, the wheel) shows from its beginning too, whole as its tooltip while cut.
void choicesFromStart(QComboBox *field);

// Widens each shown column of the grid to what its caption and the rows in view need; a column
// already wider keeps its width. Texts are then not cut.
void widenColumnsToContent(QTableView *grid);

// The grid widens its columns to its content whenever its rows change (read anew, rows added,
// cells set), once the changes of one step are done: the widths it was given are the least a
// column gets.
void widenColumnsOnFill(QTableView *grid);

// The grid at least as wide as its shown columns need, as they widen to their content (the last
// one's content too, however far it is stretched), up to the screen's width: a grid whose
// last column reaches to its edge shows every column, and its window opens wide enough for it.
void fitWidthToColumns(QTableView *grid);

// Modal-dialog steps: free an earlier instance, create a new one (the variable holds it
// before its own set-up runs), centre it and run it modally through the prompt layer.
// Returns the dialog's result code.
template <typename T, typename... Args>
int openModal(QPointer<T> &var, bool centre = true, Args &&...args)
{
    if (var) {
        var->close();
        delete var.data();
    }
    T *w = new T(std::forward<Args>(args)...);
    var = w;
    if (centre)
        centreOnDesktop(w);
    const int r = prompt().runModal(w);
    return r;
}

// Child windows live in the main window's workspace.
class ChildHost {
public:
    virtual ~ChildHost() = default;
    // Shows (restoring, raising, focusing) the open child of the same class, or adopts `created`.
    virtual QWidget *showChild(const char *className, const std::function<QWidget *()> &create) = 0;
    // Closes every child whose class is not `keepClassName`.
    virtual void closeOtherChildren(const char *keepClassName) = 0;
};
ChildHost *childHost();
void setChildHost(ChildHost *host);

// Closes the other children, then shows (or creates into `var`) the one child of class T.
template <typename T>
T *ShowChildForm(QPointer<T> &var)
{
    ChildHost *host = childHost();
    const char *cls = T::staticMetaObject.className();
    if (!host) {
        if (!var)
            var = new T();
        var->show();
        return var;
    }
    host->closeOtherChildren(cls);
    QWidget *w = host->showChild(cls, [&var]() -> QWidget * {
        T *t = new T();
        var = t;
        return t;
    });
    var = qobject_cast<T *>(w);
    return var;
}

} // namespace orv
