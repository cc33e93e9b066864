#pragma once
// What every document entry window shares: its goods lines (the grid, the three line buttons, the
// hidden quantity sums, the print box) and its print, the pickers' messages and field picks answered
// from tables the window declares in its constructor, and the header of label | field | button rows.
// A window makes the parts where its design puts them (creation order is the Tab order), under
// the names it designs.
#include "app/appglobals.h"
#include "app/formdialog.h"
#include "app/windowing.h"
#include "documents/documentchecks.h"
#include "documents/documentprinter.h"
#include "goods/goodslines.h"
#include "goods/lineediting.h"

#include <memory>
#include <optional>

#include <QHash>
#include <QList>
#include <QString>
#include <QVector>
#include <functional>

class QCheckBox;
class QHBoxLayout;
class QLineEdit;
class QGridLayout;
class QLayout;
class QLabel;
class QToolButton;
class TfrReport;

namespace orv {

class EntryKeys;
class GoodsLineGrid;
class GoodsLineView;
class HeaderGrid;
class StaffCombo;
struct DocumentFamily;
struct EntryPrintTexts;

// An entry window's column, top to bottom: the title, the header, the line buttons with the hint
// that Enter and the arrows work on the empty line, the grid taking the height, the rows `below`,
// then the bottom row: `boxes` at the left, `buttons` at the right.
struct EntryLayout {
    QWidget *title = nullptr;
    Qt::Alignment titleAlignment = {};
    QLayout *header = nullptr;
    QList<QWidget *> lineButtons = {};
    const char *hintName = nullptr; // none: the hint stays unnamed
    QWidget *grid = nullptr;
    QList<QLayout *> below = {};
    QList<QWidget *> boxes = {};
    QList<QWidget *> buttons = {};
};

// A goods line's figures as they stood before it was deleted.
struct LineFigures {
    QString amount, qty, auxQty;
};

// How a window's goods lines behave: its grid, the picker and editor modes, what recomputes its
// totals and what a deleted line does to them.
struct GoodsLineSetup {
    GoodsLineGrid *lines = nullptr;
    GoodsLineView *view = nullptr;
    int fitCaller = 0; // the goods picker's mode
    int mdfMode = 0;   // the line editor's mode
    int fitPrice = 2;  // the price the picker offers: kPurchasePrice unless told
    std::function<void()> recompute = {};
    // After a line is blanked; none: the totals recomputed.
    std::function<void(const LineFigures &deleted)> lineDeleted = {};
    QWidget *focusAfterDelete = nullptr; // none: the grid
    QWidget *backField = nullptr;        // Left/Up out of the grid; none: the window connects its own
    bool recomputeOnCellEdit = false;    // in-place edits change the totals
};

// What the forward keys of a header field open before the focus moves on, and the "..." button
// beside the field that opens it too, under the button's name (none: no button).
struct Picker {
    const char *button = nullptr;
    std::function<void()> open = {};
};

// A header field and what its forward keys open before the focus moves on.
struct ChainedField {
    QWidget *field;
    std::function<void()> open = {};
};

// The three amounts of a document paid in part: what is due, what is paid (typed: the rest goes
// on account) and what is put on account.
struct PaymentFields {
    QLineEdit *due = nullptr, *paid = nullptr, *onAccount = nullptr;
};

// A field a picker may fill: the one playing `role` under the name `which` (an empty name takes
// every name of the role). Given as a widget, the pick becomes its text (a staff drop-down, a
// combo box's edit text, a line edit); given as a function, the window decides.
struct PickedField {
    PickedField(FieldRole role, const QString &which, QWidget *field);
    PickedField(FieldRole role, const QString &which, std::function<void(const QString &)> set);

    FieldRole role;
    QString which;
    std::function<void(const QString &)> set;
};

// The columns of the purchase and warehouse entry grids: row number, 编号 and 名称 wide, the
// figures narrow, the goods row's ID and the conversion ratio hidden.
inline const QVector<int> kGoodsGridWidths = {15, 120, 120, 60, 60, 60, 60, 60, 60, 60, -1, 70, 70, 70, 70, -1};

class EntryWindow : public TFormDialog, public MessageReceiver, public GoodsLineHost {
    Q_OBJECT
public:
    explicit EntryWindow(QWidget *parent = nullptr, GoodsLineLayout layout = GoodsLineLayout::Standard16);
    ~EntryWindow() override;

    GoodsLineGrid *goodsLines() override { return &m_lines; }
    int currentGoodsLine() const override;
    GoodsLineView *grid() const { return goodsGrid; }
    TfrReport &report() { return *frReport1; }
    // What the last print built.
    const PrintRun &lastPrint() const { return m_lastPrint; }

    // The handler the window declared for `message`; other messages are ignored.
    void onWindowMessage(int message) override;
    // The first declared field of that role and name takes the value; false when none does.
    bool setField(FieldRole role, const QString &which, const QString &value) override;

protected:
    // An entry window is a dialog of fixed size: the size it opens with, once its FormShow has
    // filled it and its layout has made room for every control, bounded by the screen's free
    // area, frame and all, and not resizable after.
    void showEvent(QShowEvent *e) override;

    // The goods grid over the window's lines, in columns `widths`, edited in place or not.
    void makeGoodsGrid(const QVector<int> &widths = kGoodsGridWidths, bool inPlace = false);
    // 增加新的货品, 修改 and 删除 under the window's names, wired to addGoodsLine, editGoodsLine
    // and deleteGoodsLine.
    void makeLineButtons(const char *add, const char *edit, const char *remove);
    // The quantity sums, "0" and hidden, under the window's names.
    void makeQuantitySums(const char *qty, const char *auxQty);
    // The box "打印单据" under the window's name.
    void makePrintBox(const char *name);
    // `print` printed; what it built is lastPrint().
    void showPrint(const PrintData &print);
    // `build`'s print shown, its failure told instead.
    void runPrint(const std::function<PrintData()> &build);

    // The grid wired to the setup: its picker and editor requests, WM_FIT_CHOSEN (the picked line
    // taken, the grid focused) and WM_FIT_MDF (the totals). A window's later handlers replace these.
    void setUpGoodsLines(const GoodsLineSetup &setup);
    // 增加新的货品: the goods picker, showing goods of `filter`.
    void addGoodsLine(int filter = 1);
    // 修改: the line editor on the current line when it holds goods.
    void editGoodsLine();
    // 删除: the current line blanked after the operator agrees, when it has a price and quantity.
    void deleteGoodsLine();
    void openGoodsEditor();
    // The lines emptied with their hidden sums, so a print of the empty grid shows no old totals;
    // the next pick goes to the first line.
    void clearGoodsLines();
    // The line in G.gRepFit taken into the grid; the totals recomputed when it came in (true).
    bool takePickedLine(const std::function<void(int gridRow)> &newLine = {});
    // The line a bill picker handed over (G.gRepFit) appended and made current, the totals
    // recomputed; `newLine` first sees its grid row.
    void takeImportedLine(const std::function<void(int gridRow)> &newLine = {});
    // A deleted line's amount taken off each of `amountFields`, its quantities off `qty` and `auxQty`.
    static void takeOff(const LineFigures &deleted, std::initializer_list<QWidget *> amountFields, QWidget *qty,
                        QWidget *auxQty);
    // The lines' totals shown: the amount in each of `amountFields`, "0" in `onAccount`, the
    // quantities in `qty` and `auxQty`. Left as they are while a line's figures do not read yet
    // (the save's checks name it) and, with `whenCounted`, while no line counts.
    static void showTotals(const GoodsLineGrid &lines, std::initializer_list<QWidget *> amountFields,
                           QWidget *onAccount, QLabel *qty, QLabel *auxQty, bool whenCounted);
    void layOutEntry(const EntryLayout &layout);
    // The row below the grid: the red "条码/编号：" caption and `codeEntry`, each field after its
    // caption, then the hidden quantity sums.
    QHBoxLayout *amountsRow(QWidget *codeEntry, const QList<QPair<QLabel *, QWidget *>> &fields);
    // A plain caption of the amounts row.
    QLabel *caption(const QString &text);
    // A fresh entry: the lines numbered from the first, the next pick at the first line, today's
    // date in `date`, `first` focused.
    void startEntry(QLineEdit *date, QWidget *first);
    // A check's failure told and its field focused; false when there is none.
    bool refused(const std::optional<CheckFailure> &failure);
    // A "..." button named `name` that opens a picker.
    QToolButton *pickerButton(const char *name, std::function<void()> open);
    // A staff field's picker in `mode`; the staff picker's choice comes back into `combo`.
    Picker staffPicker(const char *button, StaffCombo *combo, int mode);
    // The keys of the header's fields from the first to `last`, in the order they were added:
    // forward to the next (its picker first), back to the one before. `last`'s own keys are the
    // window's, as are those of fields added after it.
    void chainHeader(const HeaderGrid &header, QWidget *last);
    void chainHeader(const QVector<ChainedField> &fields, QWidget *last);
    EntryKeys &keys();

    // The amounts of a document paid in part, "0", under their names: typing what is paid puts
    // the rest on account.
    void makePayment(const char *due, const char *paid, const char *onAccount);
    // The lines' totals due and paid, nothing on account; left as they are while no line counts.
    void showPaymentTotals();
    // A deleted line's figures taken off what is due and paid; nothing on account.
    void takeOffPayment(const LineFigures &deleted);
    void zeroPayment();
    // The keys of the amounts: forward due → paid → on account → `after`, back to `before`.
    void chainPayment(QWidget *before, QWidget *after);

    // The family's print of what the window shows: the grid as it stands or, when not `fromGrid`,
    // the lines saved under `savedID`; nullopt after its failure was told.
    std::optional<PrintData> entryPrint(const DocumentFamily &family, const EntryPrintTexts &texts, bool fromGrid,
                                        const QString &savedID, const LineSlots &lineSlots = {});

    using MessageTable = QHash<int, std::function<void()>>;
    // Both add to what was declared before.
    void handleMessages(const MessageTable &table);
    void fillFields(const QVector<PickedField> &fields);

    GoodsLineGrid m_lines;
    GoodsLineView *goodsGrid = nullptr;
    QLabel *qtyLabel = nullptr, *auxQtyLabel = nullptr;
    QCheckBox *printBox = nullptr;
    QToolButton *addButton = nullptr, *editButton = nullptr, *deleteButton = nullptr;
    PaymentFields m_payment;

private:
    EntryKeys *m_keys = nullptr;
    GoodsLineSetup m_goods;
    MessageTable m_messages;
    QVector<PickedField> m_fields;
    std::unique_ptr<TfrReport> frReport1;
    PrintRun m_lastPrint;
};

// The widest texts of their kind a header field shows whole: a document's number (a four-letter
// prefix) and a partner as the pickers write it, its code before a dot.
inline const QString kNumberSample = QStringLiteral("WWWW-000000-000");
inline const QString kPartySample = QStringLiteral("DW0001.上海华东五金机电有限公司");
// The texts of `fields` emptied: line edits, drop-downs, staff fields alike.
void clearTexts(std::initializer_list<QWidget *> fields);

// An entry window's header: rows of label | field | picker button, three grid columns for each
// field column, so the fields of one column line up.
class HeaderGrid {
public:
    explicit HeaderGrid(QWidget *window, Qt::Alignment labelAlignment = {});

    // Placed in a parent layout by the window.
    QGridLayout *layout() const { return m_grid; }

    // At header row `row`, field column `col`, its picker's button beside it; the field reaches
    // over `span` grid columns.
    QLabel *add(int row, int col, const QString &caption, QWidget *field, const Picker &picker = {}, int span = 1);
    void add(int row, int col, QLabel *label, QWidget *field, const Picker &picker = {}, int span = 1);
    // With a button the window made itself (none: nullptr); its keys are the window's.
    void add(int row, int col, QLabel *label, QWidget *field, QWidget *button, int span = 1);
    // A label alone in a field column's label place.
    void addLabel(int row, int col, QLabel *label);
    // Every field column takes an equal share of the width.
    void shareWidth();

    // The fields in the order they were added, each with what its forward keys open.
    const QVector<ChainedField> &fields() const { return m_fields; }

private:
    QVector<ChainedField> m_fields;
    QWidget *m_window;
    QGridLayout *m_grid;
    Qt::Alignment m_labelAlignment;
};

} // namespace orv
