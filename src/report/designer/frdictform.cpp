/*
 * A dialog that edits working copies of a data dictionary's three lists, one per tab: variables
 * grouped under categories, field aliases of data sets, and band data sources with their aliases.
 * Tree nodes keep their kind and entry name in item data, apart from their visible text, which may
 * carry an alias in braces or be edited in place. Code-driven changes to the trees and edits run
 * with m_filling set, so the change handlers don't write them back. Aliases and expressions are
 * stored into the copies when the current node changes, when editing finishes or in accept, and
 * only accept copies the lists into the dictionary.
 */
#include "report/designer/frdictform.h"
#include "report/designer/frdesignerrules.h"
#include "report/designer/frdialogparts.h"
#include "report/designer/frexprform.h"
#include "report/designer/frdesignerglyphs.h"
#include "report/designer/frvaredform.h"

#include "report/engine/frcomboedit.h"
#include "report/engine/frdictionary.h"
#include "report/engine/frlocale.h"
#include "report/engine/frspeedbutton.h"
#include "report/engine/frutils.h"

#include "common/prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

// Each node's kind (one of TfrDictForm's nk values) and its entry name sit under these roles,
// because the visible text may hold an alias in braces or text the user is still editing.
constexpr int KindRole = Qt::UserRole;
constexpr int NameRole = Qt::UserRole + 1;

// A null node reads as kind -1 and an empty name, so callers can pass currentItem() without
// checking it first.
int kindOf(const QTreeWidgetItem *node) { return node ? node->data(0, KindRole).toInt() : -1; }
QString nameOf(const QTreeWidgetItem *node) { return node ? node->data(0, NameRole).toString() : QString(); }

// The glyph of a node kind.
QIcon dictGlyph(int kind)
{
    // Any kind not listed, including the -1 that the value list and the combo pass, gets the
    // system-variable glyph.
    switch (kind) {
    case TfrDictForm::nkCategory: return frGlyph(TfrGlyph::Category);
    case TfrDictForm::nkVariable: return frGlyph(TfrGlyph::Variable);
    case TfrDictForm::nkBandSource: return frGlyph(TfrGlyph::DataSource);
    case TfrDictForm::nkDataSet: return frGlyph(TfrGlyph::DataSet);
    case TfrDictForm::nkField: return frGlyph(TfrGlyph::Field);
    case TfrDictForm::nkLeftOutField: return frGlyph(TfrGlyph::LeftOutField);
    default: return frGlyph(TfrGlyph::SystemVariable);
    }
}

// Flat 25×25 buttons; the caption is the text drawn on the button and the hint becomes its
// tooltip.
TfrSpeedButton *speedButton(QWidget *parent, const char *name, const QString &caption, const QString &hint)
{
    auto *b = frNamed(new TfrSpeedButton(parent), name);
    b->SetFlat(true);
    b->SetCaption(caption);
    b->setToolTip(hint);
    b->setFixedSize(25, 25);
    return b;
}
} // namespace

QString frAliasNodeText(const QString &name, const QString &alias)
{
    // Example: name Orders with alias Sales gives "Orders {Sales}", and an empty alias gives just
    // "Orders"; FieldAliasesTreeChange reads the alias back from between the first '{' and the
    // last '}'.
    return alias.isEmpty() ? name : name + QStringLiteral(" {") + alias + QLatin1Char('}');
}

TfrDictForm::TfrDictForm(TfrDataDictionary &dictionary, QWidget *parent) : QDialog(parent), m_dictionary(dictionary)
{
    setObjectName(QStringLiteral("frDictForm"));
    setWindowTitle(GetLocalizedString(53340));
    PageControl1 = frNamed(new QTabWidget(this), "PageControl1");

    // Variables
    TabSheet1 = frNamed(new QWidget, "TabSheet1");
    Label2 = frNamed(new QLabel(GetLocalizedString(53344), TabSheet1), "Label2");
    VarTree = frNamed(new QTreeWidget(TabSheet1), "VarTree");
    VarTree->header()->hide();
    // Nodes are renamed only through editItem, called from the buttons and keys, and never by
    // clicking.
    VarTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Label2->setBuddy(VarTree);
    NewCategoryBtn = speedButton(TabSheet1, "NewCategoryBtn", QStringLiteral("+"), GetLocalizedString(53347));
    NewCategoryBtn->SetGlyph(dictGlyph(nkCategory).pixmap(18, 16).toImage());
    NewVarBtn = speedButton(TabSheet1, "NewVarBtn", QString(), GetLocalizedString(53348));
    NewVarBtn->SetGlyph(dictGlyph(nkVariable).pixmap(18, 16).toImage());
    EditBtn = speedButton(TabSheet1, "EditBtn", QStringLiteral("…"), GetLocalizedString(53349));
    DelBtn = speedButton(TabSheet1, "DelBtn", QStringLiteral("×"), GetLocalizedString(53350));
    EditListBtn = speedButton(TabSheet1, "EditListBtn", QStringLiteral("≡"), GetLocalizedString(53351));
    Label3 = frNamed(new QLabel(GetLocalizedString(53345), TabSheet1), "Label3");
    ValCombo = frNamed(new QComboBox(TabSheet1), "ValCombo");
    ValList = frNamed(new QListWidget(TabSheet1), "ValList");
    ExprCB = frNamed(new QCheckBox(GetLocalizedString(53346), TabSheet1), "ExprCB");
    ExprEdit = frNamed(new TfrComboEdit(TabSheet1), "ExprEdit");
    frExpressionButton(ExprEdit, 53575);
    auto *treeButtons = new QHBoxLayout;
    for (TfrSpeedButton *b : {NewCategoryBtn, NewVarBtn, EditBtn, DelBtn, EditListBtn})
        treeButtons->addWidget(b);
    treeButtons->addStretch();
    auto *t1 = new QGridLayout(TabSheet1);
    t1->addWidget(Label2, 0, 0);
    t1->addWidget(Label3, 0, 1);
    t1->addWidget(VarTree, 1, 0, 2, 1);
    t1->addWidget(ValCombo, 1, 1);
    t1->addWidget(ValList, 2, 1);
    t1->addLayout(treeButtons, 3, 0);
    t1->addWidget(ExprCB, 4, 0);
    t1->addWidget(ExprEdit, 5, 0, 1, 2);
    t1->setColumnStretch(0, 3);
    t1->setColumnStretch(1, 2);

    // Field aliases
    TabSheet2 = frNamed(new QWidget, "TabSheet2");
    Label1 = frNamed(new QLabel(GetLocalizedString(53353), TabSheet2), "Label1");
    AllTablesLB = frNamed(new QListWidget(TabSheet2), "AllTablesLB");
    frSpeedButton1 = speedButton(TabSheet2, "frSpeedButton1", QStringLiteral(">"), QString());
    frSpeedButton2 = speedButton(TabSheet2, "frSpeedButton2", QStringLiteral("<"), QString());
    frSpeedButton3 = speedButton(TabSheet2, "frSpeedButton3", QStringLiteral(">>"), QString());
    frSpeedButton4 = speedButton(TabSheet2, "frSpeedButton4", QStringLiteral("<<"), QString());
    FieldAliasesTree = frNamed(new QTreeWidget(TabSheet2), "FieldAliasesTree");
    GroupBox1 = frNamed(new QGroupBox(GetLocalizedString(53354), TabSheet2), "GroupBox1");
    Label4 = frNamed(new QLabel(GetLocalizedString(53355), GroupBox1), "Label4");
    Edit1 = frNamed(new QLineEdit(GroupBox1), "Edit1");
    Label4->setBuddy(Edit1);
    CB1 = frNamed(new QCheckBox(GetLocalizedString(53356), GroupBox1), "CB1");
    auto *g1 = new QGridLayout(GroupBox1);
    g1->addWidget(Label4, 0, 0);
    g1->addWidget(Edit1, 0, 1);
    g1->addWidget(CB1, 1, 0, 1, 2);

    // Band data sources
    TabSheet3 = frNamed(new QWidget, "TabSheet3");
    Label6 = frNamed(new QLabel(GetLocalizedString(53358), TabSheet3), "Label6");
    AllBandsLB = frNamed(new QListWidget(TabSheet3), "AllBandsLB");
    frSpeedButton5 = speedButton(TabSheet3, "frSpeedButton5", QStringLiteral(">"), QString());
    frSpeedButton6 = speedButton(TabSheet3, "frSpeedButton6", QStringLiteral("<"), QString());
    frSpeedButton7 = speedButton(TabSheet3, "frSpeedButton7", QStringLiteral(">>"), QString());
    frSpeedButton8 = speedButton(TabSheet3, "frSpeedButton8", QStringLiteral("<<"), QString());
    BandDSTree = frNamed(new QTreeWidget(TabSheet3), "BandDSTree");
    GroupBox2 = frNamed(new QGroupBox(GetLocalizedString(53354), TabSheet3), "GroupBox2");
    Label5 = frNamed(new QLabel(GetLocalizedString(53355), GroupBox2), "Label5");
    Edit2 = frNamed(new QLineEdit(GroupBox2), "Edit2");
    Label5->setBuddy(Edit2);
    auto *g2 = new QHBoxLayout(GroupBox2);
    g2->addWidget(Label5);
    g2->addWidget(Edit2);

    // The field-alias and band tabs share one layout and one drag setup: the offered names on the
    // left, the four move buttons in the middle, the chosen tree on the right, and the alias box
    // below.
    const std::tuple<QWidget *, QLabel *, QListWidget *, QTreeWidget *, QGroupBox *, std::array<TfrSpeedButton *, 4>> tabs[] = {
        {TabSheet2, Label1, AllTablesLB, FieldAliasesTree, GroupBox1,
         {frSpeedButton1, frSpeedButton2, frSpeedButton3, frSpeedButton4}},
        {TabSheet3, Label6, AllBandsLB, BandDSTree, GroupBox2,
         {frSpeedButton5, frSpeedButton6, frSpeedButton7, frSpeedButton8}}};
    for (const auto &[sheet, label, list, tree, box, buttons] : tabs) {
        tree->header()->hide();
        list->setSortingEnabled(true);
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setDragEnabled(true);
        tree->setDragEnabled(true);
        // Drops land on the viewports rather than on the views, so the viewports accept drops and
        // their drag events go through eventFilter.
        for (QWidget *target : {list->viewport(), tree->viewport()}) {
            target->setAcceptDrops(true);
            target->installEventFilter(this);
        }
        auto *middle = new QVBoxLayout;
        middle->addStretch();
        for (TfrSpeedButton *b : buttons)
            middle->addWidget(b);
        middle->addStretch();
        auto *grid = new QGridLayout(sheet);
        grid->addWidget(label, 0, 0);
        grid->addWidget(list, 1, 0);
        grid->addLayout(middle, 1, 1);
        grid->addWidget(tree, 1, 2);
        grid->addWidget(box, 2, 0, 1, 3);
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(2, 1);
    }

    PageControl1->addTab(TabSheet1, GetLocalizedString(53341));
    PageControl1->addTab(TabSheet2, GetLocalizedString(53342));
    PageControl1->addTab(TabSheet3, GetLocalizedString(53343));
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(PageControl1);
    lay->addLayout(frOkCancelRow(this, Button1, Button2));
    resize(560, 460);

    // The copies, and what the lists offer.
    Variables.Assign(m_dictionary.Variables);
    FieldAliases.Assign(m_dictionary.FieldAliases);
    BandDataSources.Assign(m_dictionary.BandDataSources);
    // The combo's first entries follow m_offered in order, so an index below m_offered.size()
    // picks a data set and the extra last entry stands for the system variables.
    m_dictionary.GetDataSetList(m_offered);
    for (const QString &s : std::as_const(m_offered))
        ValCombo->addItem(dictGlyph(nkDataSet), s);
    ValCombo->addItem(dictGlyph(-1), GetLocalizedString(55075));

    connect(VarTree, &QTreeWidget::currentItemChanged, this, [this] { VarTreeChange(); });
    // itemChanged also fires on setText and setData made by code; RenameNode ignores those through
    // m_filling.
    connect(VarTree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *node) { RenameNode(node); });
    connect(ValCombo, &QComboBox::activated, this, [this] { ValComboClick(); });
    connect(ValList, &QListWidget::itemClicked, this, [this] { ValListClick(); });
    connect(ExprCB, &QCheckBox::clicked, this, [this] { ExprCBClick(); });
    connect(ExprEdit, &TfrComboEdit::buttonClicked, this, [this] { ExprEditButtonClick(); });
    // Every change to the expression text is written straight into the variable it belongs to.
    connect(ExprEdit->Edit(), &QLineEdit::textChanged, this, [this] { StoreExpression(); });
    connect(NewCategoryBtn, &TfrSpeedButton::clicked, this, [this] { NewCategoryBtnClick(); });
    connect(NewVarBtn, &TfrSpeedButton::clicked, this, [this] { NewVarBtnClick(); });
    connect(EditBtn, &TfrSpeedButton::clicked, this, [this] { EditBtnClick(); });
    connect(DelBtn, &TfrSpeedButton::clicked, this, [this] { DelBtnClick(); });
    connect(EditListBtn, &TfrSpeedButton::clicked, this, [this] { EditListBtnClick(); });

    connect(FieldAliasesTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *n) { ExpandDataSet(n); });
    connect(FieldAliasesTree, &QTreeWidget::currentItemChanged, this, [this] { FieldAliasesTreeChange(); });
    // textEdited fires only when the user types, so the setText in FieldAliasesTreeChange never
    // marks the alias as changed.
    connect(Edit1, &QLineEdit::textEdited, this, [this] { m_aliasModified = true; });
    connect(Edit1, &QLineEdit::editingFinished, this, [this] { StoreFieldAlias(); });
    connect(CB1, &QCheckBox::clicked, this, [this] { CB1Click(); });
    connect(AllTablesLB, &QListWidget::itemDoubleClicked, this, [this] { MoveDataSetsToTree(false); });
    connect(frSpeedButton1, &TfrSpeedButton::clicked, this, [this] { MoveDataSetsToTree(false); });
    connect(frSpeedButton2, &TfrSpeedButton::clicked, this, [this] { MoveDataSetToList(); });
    connect(frSpeedButton3, &TfrSpeedButton::clicked, this, [this] { MoveDataSetsToTree(true); });
    connect(frSpeedButton4, &TfrSpeedButton::clicked, this, [this] { MoveAllDataSetsToList(); });

    connect(BandDSTree, &QTreeWidget::currentItemChanged, this, [this] { BandDSTreeChange(); });
    connect(Edit2, &QLineEdit::textEdited, this, [this] { m_bandModified = true; });
    connect(Edit2, &QLineEdit::editingFinished, this, [this] { StoreBandAlias(); });
    connect(AllBandsLB, &QListWidget::itemDoubleClicked, this, [this] { MoveBandsToTree(false); });
    connect(frSpeedButton5, &TfrSpeedButton::clicked, this, [this] { MoveBandsToTree(false); });
    connect(frSpeedButton6, &TfrSpeedButton::clicked, this, [this] { MoveBandToList(); });
    connect(frSpeedButton7, &TfrSpeedButton::clicked, this, [this] { MoveBandsToTree(true); });
    connect(frSpeedButton8, &TfrSpeedButton::clicked, this, [this] { MoveAllBandsToList(); });

    for (QWidget *w : {static_cast<QWidget *>(VarTree), static_cast<QWidget *>(FieldAliasesTree),
                       static_cast<QWidget *>(Edit1)})
        w->installEventFilter(this);

    // FillVariables already runs VarTreeChange; the combo is then reset to its first entry and
    // VarTreeChange runs again, so the combo and the list end up showing the current variable's
    // value.
    FillVariables();
    FillFieldAliases();
    FillBandSources();
    ValCombo->setCurrentIndex(0);
    ValComboClick();
    VarTreeChange();
    VarTree->setFocus();
}

void TfrDictForm::accept()
{
    // Values still held in the edits are stored before the copies replace the dictionary's lists.
    StoreExpression();
    StoreFieldAlias();
    StoreBandAlias();
    m_dictionary.Variables.Assign(Variables);
    m_dictionary.FieldAliases.Assign(FieldAliases);
    m_dictionary.BandDataSources.Assign(BandDataSources);
    QDialog::accept();
}

bool TfrDictForm::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (watched == VarTree) {
            switch (k->key()) {
            case Qt::Key_Insert: {
                // A variable needs a real current node; with nothing selected or with the
                // placeholder shown, Insert adds a category instead, as Ctrl+Insert always does.
                const bool canAddVariable = VarTree->currentItem() && !Placeholder();
                if ((k->modifiers() & Qt::ControlModifier) || !canAddVariable)
                    NewCategoryBtnClick();
                else
                    NewVarBtnClick();
                return true;
            }
            case Qt::Key_Delete:
                DelBtnClick();
                return true;
            case Qt::Key_Escape:
                // Escape closes the dialog as Cancel, even while the tree has focus.
                reject();
                return true;
            default:
                if (enter) {
                    EditBtnClick();
                    return true;
                }
            }
        } else if (watched == FieldAliasesTree) {
            if (enter) {
                Edit1->setFocus();
                return true;
            }
            // Only field and left-out-field nodes react. toggle() does not emit clicked, so
            // CB1Click is called by hand.
            if (k->key() == Qt::Key_Space && kindOf(FieldAliasesTree->currentItem()) >= nkField
                && kindOf(FieldAliasesTree->currentItem()) <= nkLeftOutField) {
                CB1->toggle();
                CB1Click();
                return true;
            }
        } else if (watched == Edit1 && enter) {
            // Enter in the alias edit stores the alias at once and hands focus back to the tree.
            StoreFieldAlias();
            FieldAliasesTree->setFocus();
            return true;
        }
        return QDialog::eventFilter(watched, e);
    }
    // Data sets dragged between the list and the tree of a tab.
    const std::pair<QListWidget *, QTreeWidget *> pairs[] = {{AllTablesLB, FieldAliasesTree}, {AllBandsLB, BandDSTree}};
    for (const auto &[list, tree] : pairs) {
        const bool onList = watched == list->viewport(), onTree = watched == tree->viewport();
        if (!onList && !onTree)
            continue;
        if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove) {
            auto *d = static_cast<QDragMoveEvent *>(e);
            // A drag is accepted only when it comes from the other view of the same tab, list to
            // tree or tree to list; drags inside one view or from the other tab are refused.
            if (d->source() == (onList ? static_cast<QObject *>(tree) : static_cast<QObject *>(list)))
                d->acceptProposedAction();
            else
                d->ignore();
            return true;
        }
        if (e->type() == QEvent::Drop) {
            auto *d = static_cast<QDropEvent *>(e);
            const bool fields = list == AllTablesLB;
            // The move is done by the same methods as the buttons: from the list every selected
            // item moves, from the tree the current data set or band does.
            if (onTree && d->source() == list)
                fields ? MoveDataSetsToTree(false) : MoveBandsToTree(false);
            else if (onList && d->source() == tree)
                fields ? MoveDataSetToList() : MoveBandToList();
            // The drop is reported as ignored so that the view the drag came from does not also
            // act on the items as a move.
            d->setDropAction(Qt::IgnoreAction);
            d->accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

// ---------------------------------------------------------------------------
// Variables

QTreeWidgetItem *TfrDictForm::AddVariableNode(QTreeWidgetItem *parent, const QString &name, int kind)
{
    // Setting text and data here emits itemChanged, so every caller wraps this in m_filling to
    // keep RenameNode out of it.
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(VarTree);
    node->setText(0, name);
    node->setData(0, KindRole, kind);
    node->setData(0, NameRole, name);
    // The placeholder gets no icon and stays read-only; every other node is editable so editItem
    // can rename it, and RenameNode then checks the new name.
    if (kind != nkPlaceholder) {
        node->setIcon(0, dictGlyph(kind));
        node->setFlags(node->flags() | Qt::ItemIsEditable);
    }
    return node;
}

bool TfrDictForm::Placeholder() const
{
    // When there are no variables the tree holds a single placeholder node, which can't be edited,
    // renamed or deleted.
    return VarTree->topLevelItemCount() == 1 && kindOf(VarTree->topLevelItem(0)) == nkPlaceholder;
}

void TfrDictForm::SetPlaceholder(bool on)
{
    // m_filling is restored to its earlier value rather than cleared, because FillVariables calls
    // this while it is already filling.
    const bool was = m_filling;
    m_filling = true;
    if (on) {
        VarTree->clear();
        // clear() deletes every node, so m_exprNode has to be dropped as well, or StoreExpression
        // would reach a freed item.
        m_exprNode = nullptr;
        AddVariableNode(nullptr, GetLocalizedString(55076), nkPlaceholder);
        VarTree->setRootIsDecorated(false);
        SetExprChecked(false);
        ExprCB->setEnabled(false);
    } else {
        // Only the placeholder is removed; nodes already in the tree stay.
        if (Placeholder())
            VarTree->clear();
        VarTree->setRootIsDecorated(true);
        ExprCB->setEnabled(true);
    }
    m_filling = was;
}

void TfrDictForm::FillVariables()
{
    // Variables is a flat list in which a name starting with a space is a category and the names
    // after it, up to the next such name, are its variables. Example: " Cat", "A", "B", " Other",
    // "C" gives Cat holding A and B, and Other holding C.
    m_filling = true;
    VarTree->clear();
    m_exprNode = nullptr;
    if (Variables.Count() == 0) {
        SetPlaceholder(true);
    } else {
        SetPlaceholder(false);
        QTreeWidgetItem *category = nullptr;
        for (int i = 0; i < Variables.Count(); ++i) {
            const QString name = Variables.GetName(i);
            if (name.startsWith(QLatin1Char(' ')))
                category = AddVariableNode(nullptr, name.mid(1), nkCategory);
            else if (category)   // entries before the first category are not shown
                AddVariableNode(category, name, nkVariable);
        }
    }
    VarTree->expandAll();
    // With no variables the first node is the placeholder.
    VarTree->setCurrentItem(VarTree->topLevelItem(0));
    // m_filling is cleared first because VarTreeChange returns at once while it is set.
    m_filling = false;
    VarTreeChange();
}

int TfrDictForm::EntryIndex(const QTreeWidgetItem *node) const
{
    // A node maps back to its entry in Variables by name; categories are stored with a leading
    // space. Any other kind gives -1.
    switch (kindOf(node)) {
    case nkCategory: return Variables.IndexOf(QLatin1Char(' ') + nameOf(node));
    case nkVariable: return Variables.IndexOf(nameOf(node));
    default: return -1;
    }
}

QTreeWidgetItem *TfrDictForm::CurrentVariable() const
{
    QTreeWidgetItem *node = VarTree->currentItem();
    return kindOf(node) == nkVariable ? node : nullptr;
}

void TfrDictForm::SetCurrentValue(const QVariant &value)
{
    // Does nothing unless the current node is a variable.
    if (QTreeWidgetItem *node = CurrentVariable())
        Variables.SetValueAt(EntryIndex(node), value);
}

void TfrDictForm::SelectValListItem(int row)
{
    // Signals are blocked so that a row chosen by code is not taken as the user's choice.
    const QSignalBlocker block(ValList);
    ValList->setCurrentRow(row);
}

void TfrDictForm::SetExprChecked(bool on)
{
    const QSignalBlocker block(ExprCB);
    ExprCB->setChecked(on);
    // ExprEdit is enabled only while the box is checked, and StoreExpression writes only while
    // ExprEdit is enabled.
    ExprEdit->setEnabled(on);
}

void TfrDictForm::StoreExpression()
{
    // Writes into the variable the expression was shown for (m_exprNode) rather than the current
    // node, so it still works when VarTreeChange runs after the current node has moved on. It is
    // skipped while filling, for anything but a variable, and while the expression box is
    // unchecked.
    if (m_filling || !m_exprNode || kindOf(m_exprNode) != nkVariable || !ExprEdit->isEnabled())
        return;
    Variables.SetValueAt(EntryIndex(m_exprNode), ExprEdit->Text());
}

void TfrDictForm::VarTreeChange()
{
    if (m_filling)
        return;
    // The previous variable's expression is stored before the controls switch to the new node.
    StoreExpression();
    QTreeWidgetItem *node = VarTree->currentItem();
    const bool variable = kindOf(node) == nkVariable;
    m_exprNode = variable ? node : nullptr;
    // SetText below fires textChanged; m_filling stops StoreExpression from writing the cleared
    // text into the newly shown variable.
    m_filling = true;
    ExprCB->setEnabled(variable);
    SetExprChecked(false);
    ExprEdit->SetText(QString());
    const QString value = EntryIndex(node) >= 0 ? frVarToStr(Variables.GetValueAt(EntryIndex(node))) : QString();
    bool found = false;
    // A field: DataSet."Field", the data set under one of the names offered.
    QString dataSet, field;
    TfrDataDictionary::SplitDataSetField(value, dataSet, field);
    if (!dataSet.isEmpty()) {
        // Data sets are matched by their real names and fields by their real field names, both
        // without regard to case. On a match the list is rebuilt for that data set; row 0 is the
        // fixed first row that ValComboClick adds, so fields are searched from row 1.
        for (int i = 0; i < m_offered.size() && !found; ++i) {
            if (m_dictionary.GetRealDataSetName(m_offered[i]).compare(dataSet, Qt::CaseInsensitive) != 0)
                continue;
            found = true;
            ValCombo->setCurrentIndex(i);
            ValComboClick();
            for (int j = 1; j < ValList->count(); ++j)
                if (m_dictionary.GetRealFieldName(ValList->item(j)->text()).compare(field, Qt::CaseInsensitive) == 0) {
                    SelectValListItem(j);
                    break;
                }
        }
    }
    // System variables are looked up only when no data set matched; a system variable's row is its
    // index + 1 because row 0 is the fixed first row.
    const int system = found ? -1 : SystemVariableIndex(value);
    if (system >= 0) {
        found = true;
        ValCombo->setCurrentIndex(ValCombo->count() - 1);
        ValComboClick();
        SelectValListItem(system + 1);
    }
    if (!found) {
        // Nothing matched, so the fixed first row is shown as chosen.
        SelectValListItem(0);
        // Anything else is an expression (a value with a dot that names no data set too).
        if (!value.isEmpty()) {
            SetExprChecked(true);
            ExprEdit->SetText(value);
        }
    }
    m_filling = false;
}

void TfrDictForm::ValComboClick()
{
    // Each rebuild starts with a fixed first row, followed by either the chosen data set's fields
    // or, for the last combo entry, the system variables' captions. The activated signal fires
    // only for the user, so code that sets the combo's index calls this itself.
    ValList->clear();
    ValList->addItem(GetLocalizedString(55076));
    const int i = ValCombo->currentIndex();
    // With no entry chosen the list holds only its first row.
    if (i < 0)
        return;
    if (i < m_offered.size()) {
        QStringList fields;
        m_dictionary.GetFieldList(m_offered[i], fields);
        for (const QString &f : std::as_const(fields))
            ValList->addItem(new QListWidgetItem(dictGlyph(nkField), f));
    } else {
        for (const QString &s : SystemVariableCaptions())
            ValList->addItem(new QListWidgetItem(dictGlyph(-1), s));
    }
}

void TfrDictForm::ValListClick()
{
    // Choosing a row turns the expression off and sets the variable's value: a data-set row gives
    // a field reference built from the real data set and field names, a system-variable row gives
    // that variable's name, and row 0 gives an empty value.
    if (!CurrentVariable())
        return;
    // The edit is cleared under m_filling so that the emptied text is not stored.
    m_filling = true;
    SetExprChecked(false);
    ExprEdit->SetText(QString());
    m_filling = false;
    const int row = ValList->currentRow();
    const int set = ValCombo->currentIndex();
    QString value;
    if (row > 0 && set >= 0 && set < m_offered.size())
        value = FieldReference(m_dictionary.GetRealDataSetName(m_offered[set]),
                               m_dictionary.GetRealFieldName(ValList->item(row)->text()));
    else if (row > 0)
        value = QString::fromLatin1(SystemVariables().value(row - 1).Name);
    SetCurrentValue(value);
}

void TfrDictForm::ExprCBClick()
{
    // Checking the box keeps the current value until the user types; unchecking clears the edit
    // and empties the variable's value.
    if (ExprCB->isChecked()) {
        ExprEdit->setEnabled(true);
        // Focus stays on the tree when the box was toggled from there.
        if (!VarTree->hasFocus())
            ExprEdit->setFocus();
        SelectValListItem(0);
        return;
    }
    m_filling = true;
    ExprEdit->SetText(QString());
    ExprEdit->setEnabled(false);
    m_filling = false;
    SelectValListItem(0);
    SetCurrentValue(QString());
}

void TfrDictForm::ExprEditButtonClick()
{
    QString text = ExprEdit->Text();
    // The text changes only when the expression dialog returns true.
    if (frEditExpression(this, text))
        ExprEdit->SetText(text);
}

void TfrDictForm::NewCategoryBtnClick()
{
    // The placeholder is removed before the first real node is added.
    if (Placeholder())
        SetPlaceholder(false);
    const QString name = NewCategoryName(Variables);
    // The new category goes at the end of Variables, with a leading space and an empty value, just
    // as its node goes last among the top-level nodes; in-place editing of its name starts right
    // away.
    Variables.SetValue(QLatin1Char(' ') + name, QString());
    m_filling = true;
    QTreeWidgetItem *node = AddVariableNode(nullptr, name, nkCategory);
    m_filling = false;
    VarTree->setCurrentItem(node);
    VarTree->editItem(node);
}

void TfrDictForm::NewVarBtnClick()
{
    QTreeWidgetItem *node = VarTree->currentItem();
    if (!node || Placeholder())
        return;
    // Works from a category or from any of its variables.
    QTreeWidgetItem *category = kindOf(node) == nkCategory ? node : node->parent();
    if (kindOf(category) != nkCategory)
        return;
    const QString name = NewVariableName(Variables);
    // The new name goes right before the next category's entry so that it stays in its own group.
    // Example: " A", "x", " B", "y" with category A current: next is 2, and the new name ends up
    // between "x" and " B".
    int next = -1;
    for (int i = EntryIndex(category) + 1; i < Variables.Count() && next < 0; ++i)
        if (Variables.GetName(i).startsWith(QLatin1Char(' ')))
            next = i;
    // A category followed by another keeps its new variable before the next one.
    if (next >= 0)
        Variables.Insert(next, name);
    else
        Variables.SetValue(name, QString());
    m_filling = true;
    QTreeWidgetItem *child = AddVariableNode(category, name, nkVariable);
    category->setExpanded(true);
    m_filling = false;
    VarTree->setCurrentItem(child);
    VarTree->editItem(child);
}

void TfrDictForm::EditBtnClick()
{
    if (VarTree->currentItem() && !Placeholder())
        VarTree->editItem(VarTree->currentItem());
}

void TfrDictForm::RenameNode(QTreeWidgetItem *node)
{
    // Runs after in-place editing. The typed text is trimmed and refused, with the old text put
    // back, when it is empty, when it names another entry of the same kind, or when the old entry
    // is no longer in Variables. A change of letter case alone is allowed. Example: renaming
    // category Sales to Costs turns entry " Sales" into " Costs".
    if (m_filling || (kindOf(node) != nkCategory && kindOf(node) != nkVariable))
        return;
    const QString old = nameOf(node);
    const QString typed = node->text(0).trimmed();
    const QString prefix = kindOf(node) == nkCategory ? QStringLiteral(" ") : QString();
    const int index = Variables.IndexOf(prefix + old);
    const bool taken = typed.compare(old, Qt::CaseInsensitive) != 0 && Variables.Contains(prefix + typed);
    // setText and setData here fire itemChanged again; m_filling keeps this from running a second
    // time.
    m_filling = true;
    if (typed.isEmpty() || taken || index < 0) {
        node->setText(0, old);
    } else {
        Variables.SetName(index, prefix + typed);
        node->setText(0, typed);
        node->setData(0, NameRole, typed);
    }
    m_filling = false;
}

void TfrDictForm::DelBtnClick()
{
    QTreeWidgetItem *node = VarTree->currentItem();
    if (!node || Placeholder() || EntryIndex(node) < 0)
        return;
    const int index = EntryIndex(node);
    // A category takes its variables with it: entries after it are deleted until the next name
    // starting with a space.
    if (kindOf(node) == nkCategory) {
        Variables.Delete(index);
        while (index < Variables.Count() && !Variables.GetName(index).startsWith(QLatin1Char(' ')))
            Variables.Delete(index);
    } else {
        Variables.Delete(index);
    }
    m_filling = true;
    // m_exprNode is dropped before the node is freed, and deleting the node moves the current item
    // under m_filling, so neither StoreExpression nor VarTreeChange touches the freed node;
    // VarTreeChange then runs once for the new current node.
    m_exprNode = nullptr;
    delete node;
    m_filling = false;
    // Deleting the last top-level node brings the placeholder back.
    if (VarTree->topLevelItemCount() == 0)
        SetPlaceholder(true);
    VarTreeChange();
}

void TfrDictForm::EditListBtnClick()
{
    // The pending expression is stored before the list editor is opened with Variables; when it is
    // accepted the tree is rebuilt from Variables.
    StoreExpression();
    TfrVaredForm editor(Variables, this);
    if (orv::prompt().runModal(&editor) == QDialog::Accepted)
        FillVariables();
}

// ---------------------------------------------------------------------------
// Field aliases

bool TfrDictForm::IsKnownDataSet(const QString &name) const
{
    // Looks up a name in m_dataSets, the data-source names that FillFieldAliases collects, without
    // regard to case.
    for (const QString &s : m_dataSets)
        if (s.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QTreeWidgetItem *TfrDictForm::AddDataSetNode(const QString &name)
{
    // Data set nodes hang under the single root node, and their text shows the alias held in
    // FieldAliases.
    QTreeWidgetItem *root = FieldAliasesTree->topLevelItem(0);
    auto *node = new QTreeWidgetItem(root, {frAliasNodeText(name, frVarToStr(FieldAliases.GetValue(name)))});
    node->setIcon(0, dictGlyph(nkDataSet));
    node->setData(0, KindRole, nkDataSet);
    node->setData(0, NameRole, name);
    // A placeholder child, replaced by the fields when the node is first expanded.
    auto *placeholder = new QTreeWidgetItem(node, {GetLocalizedString(55076)});
    placeholder->setData(0, KindRole, nkPlaceholder);
    return node;
}

void TfrDictForm::FillFieldAliases()
{
    m_aliasNode = nullptr;
    FieldAliasesTree->clear();
    AllTablesLB->clear();
    // The tree has one root node, and all data sets sit beneath it.
    auto *root = new QTreeWidgetItem(FieldAliasesTree, {GetLocalizedString(53352)});
    root->setData(0, KindRole, nkRoot);
    GetComponentsOfClass(frReportOwner(), QStringLiteral("IfrDataSource"), m_dataSets);
    m_dataSets.sort(Qt::CaseInsensitive);
    // Each data source that resolves to a component and is enabled in the dictionary goes either
    // to the tree, when FieldAliases has an entry for it, or to AllTablesLB.
    for (const QString &name : std::as_const(m_dataSets)) {
        QObject *component = nullptr;
        // A lookup that throws counts as not found, and the data set is skipped.
        try {
            component = FindReportComponent(name);
        } catch (const std::exception &) {
            component = nullptr;
        }
        if (!component || !m_dictionary.IsDataSetEnabled(name))
            continue;
        if (FieldAliases.Count() > 0 && FieldAliases.Contains(name))
            AddDataSetNode(name);
        else
            AllTablesLB->addItem(new QListWidgetItem(dictGlyph(nkDataSet), name));
    }
    root->setExpanded(true);
    FieldAliasesTree->setCurrentItem(root);
}

void TfrDictForm::ExpandDataSet(QTreeWidgetItem *node)
{
    // Fields are loaded only once, on the first expansion, while the node's only child is still
    // the placeholder.
    if (kindOf(node) != nkDataSet || node->childCount() != 1 || kindOf(node->child(0)) != nkPlaceholder)
        return;
    delete node->takeChild(0);
    const QString dataSet = nameOf(node);
    QStringList fields;
    try {
        TryGetFieldNames(FindReportComponent(dataSet), fields);
    } catch (const std::exception &) {
        fields.clear();
    }
    fields.sort(Qt::CaseInsensitive);
    for (const QString &f : std::as_const(fields)) {
        // A field whose entry has an empty alias is shown as left out; one with an alias shows it
        // in braces; one with no entry is a plain field.
        const int k = TfrDataDictionary::FieldAliasIndex(FieldAliases, dataSet, f);
        const QString alias = k >= 0 ? frVarToStr(FieldAliases.GetValueAt(k)) : QString();
        const int kind = k >= 0 && alias.isEmpty() ? nkLeftOutField : nkField;
        auto *child = new QTreeWidgetItem(node, {frAliasNodeText(f, alias)});
        child->setIcon(0, dictGlyph(kind));
        child->setData(0, KindRole, kind);
        child->setData(0, NameRole, f);
    }
}

void TfrDictForm::FieldAliasesTreeChange()
{
    // The previous node's alias is stored before the edit is refilled for the new node.
    StoreFieldAlias();
    QTreeWidgetItem *node = FieldAliasesTree->currentItem();
    m_aliasNode = node;
    const int kind = kindOf(node);
    QString alias;
    if (node && kind != nkRoot && kind != nkPlaceholder) {
        const QString text = node->text(0);
        const int open = int(text.indexOf(QLatin1Char('{')));
        // Example: "Orders {Sales}" gives Sales, while text without a brace is taken whole, so a
        // node with no alias offers its own name.
        alias = open >= 0 ? text.mid(open + 1, text.lastIndexOf(QLatin1Char('}')) - open - 1) : text;
    }
    Edit1->setText(alias);
    // A left-out field takes no alias.
    Edit1->setEnabled(kind == nkDataSet || kind == nkField);
    {
        const QSignalBlocker block(CB1);
        CB1->setChecked(kind == nkLeftOutField);
    }
    CB1->setEnabled(kind == nkField || kind == nkLeftOutField);
    // The text just shown is not a user change.
    m_aliasModified = false;
}

void TfrDictForm::RemoveFieldEntries(const QString &dataSet)
{
    // Deletes the data set's field entries, whose keys start with the data set's name and a dot
    // (compared without regard to case), walking backwards so that deletions don't shift rows
    // still to be checked. A key that is itself the name of a data source is kept.
    const QString prefix = dataSet + QLatin1Char('.');
    for (int i = FieldAliases.Count() - 1; i >= 0; --i) {
        const QString key = FieldAliases.GetName(i);
        if (key.startsWith(prefix, Qt::CaseInsensitive) && !IsKnownDataSet(key))
            FieldAliases.Delete(i);
    }
}

namespace {
void removeFieldEntry(TfrVariables &aliases, const QString &dataSet, const QString &field)
{
    // Repeats until FieldAliasIndex finds nothing, so duplicate entries for the field go too.
    for (int k; (k = TfrDataDictionary::FieldAliasIndex(aliases, dataSet, field)) >= 0;)
        aliases.Delete(k);
}
} // namespace

void TfrDictForm::StoreFieldAlias()
{
    QTreeWidgetItem *node = m_aliasNode;
    if (!m_aliasModified || !node)
        return;
    // The flag is cleared first, so the alias is stored once per change.
    m_aliasModified = false;
    const QString alias = Edit1->text().trimmed();
    const QString name = nameOf(node);
    if (kindOf(node) == nkDataSet) {
        // A data set's entry holds its alias, even when that alias is empty.
        FieldAliases.SetValue(name, alias);
    } else if (kindOf(node) == nkField) {
        // An offered field without an alias has no entry: an empty one would leave it out.
        const QString dataSet = nameOf(node->parent());
        removeFieldEntry(FieldAliases, dataSet, name);
        if (!alias.isEmpty())
            FieldAliases.SetValue(TfrDataDictionary::FieldAliasKey(dataSet, name), alias);
    } else {
        // The root, a placeholder or a left-out field stores nothing and keeps its text.
        return;
    }
    node->setText(0, frAliasNodeText(name, alias));
}

void TfrDictForm::CB1Click()
{
    QTreeWidgetItem *node = FieldAliasesTree->currentItem();
    const int kind = kindOf(node);
    if (kind != nkField && kind != nkLeftOutField)
        return;
    // Clearing the flag discards an alias typed before the box was clicked, so a later
    // StoreFieldAlias can't bring it back.
    m_aliasModified = false;
    const QString dataSet = nameOf(node->parent()), name = nameOf(node);
    // A left-out field is an entry with an empty alias, while a field taken back in has no entry
    // at all; either way any earlier alias is dropped and the edit shows the field's plain name.
    removeFieldEntry(FieldAliases, dataSet, name);
    const bool leaveOut = CB1->isChecked();
    if (leaveOut)
        FieldAliases.SetValue(TfrDataDictionary::FieldAliasKey(dataSet, name), QString());
    const int now = leaveOut ? nkLeftOutField : nkField;
    node->setData(0, KindRole, now);
    node->setIcon(0, dictGlyph(now));
    node->setText(0, name);
    Edit1->setText(leaveOut ? QString() : name);
    Edit1->setEnabled(!leaveOut);
}

void TfrDictForm::MoveListItems(QListWidget *list, bool all, const std::function<void(const QString &)> &add)
{
    // Rows (all of them, or the selected ones) are collected in ascending order and each text is
    // passed to add; the rows are then removed from the end backwards so earlier row numbers stay
    // valid.
    QList<int> rows;
    for (int i = 0; i < list->count(); ++i)
        if (all || list->item(i)->isSelected())
            rows << i;
    if (rows.isEmpty())
        return;
    for (int r : std::as_const(rows))
        add(list->item(r)->text());
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        delete list->takeItem(*it);
    if (!all && list->count() > 0)
        list->setCurrentRow(qMin(rows.first(), list->count() - 1));
}

void TfrDictForm::MoveDataSetsToTree(bool all)
{
    MoveListItems(AllTablesLB, all, [this](const QString &name) {
        // An entry with an empty alias is what marks a data set as chosen; FillFieldAliases sorts
        // data sets by whether such an entry exists.
        FieldAliases.SetValue(name, QString());
        // The new nodes are added after the existing ones, not in sorted order.
        AddDataSetNode(name);
    });
    QTreeWidgetItem *root = FieldAliasesTree->topLevelItem(0);
    root->setExpanded(true);
    FieldAliasesTree->setCurrentItem(root);
}

void TfrDictForm::MoveDataSetToList()
{
    QTreeWidgetItem *node = FieldAliasesTree->currentItem();
    if (kindOf(node) != nkDataSet)
        return;
    const QString name = nameOf(node);
    // The field entries go first, then the data set's own entry. AllTablesLB sorts itself, so the
    // name lands in order.
    RemoveFieldEntries(name);
    FieldAliases.Delete(FieldAliases.IndexOf(name));
    AllTablesLB->addItem(new QListWidgetItem(dictGlyph(nkDataSet), name));
    // m_aliasNode is dropped before the node is deleted, so the StoreFieldAlias run by
    // FieldAliasesTreeChange finds nothing to store.
    m_aliasNode = nullptr;
    delete node;
    FieldAliasesTreeChange();
}

void TfrDictForm::MoveAllDataSetsToList()
{
    // The data sets shown return to the list; entries of fields never do, quoted or not.
    QTreeWidgetItem *root = FieldAliasesTree->topLevelItem(0);
    m_aliasNode = nullptr;
    while (root->childCount() > 0) {
        QTreeWidgetItem *node = root->takeChild(0);
        AllTablesLB->addItem(new QListWidgetItem(dictGlyph(nkDataSet), nameOf(node)));
        delete node;
    }
    // Clearing also drops entries for data sets that had no node in the tree.
    FieldAliases.Clear();
    FieldAliasesTree->setCurrentItem(root);
    FieldAliasesTreeChange();
}

// ---------------------------------------------------------------------------
// Band data sources

QTreeWidgetItem *TfrDictForm::AddBandNode(const QString &name)
{
    QTreeWidgetItem *root = BandDSTree->topLevelItem(0);
    // Band nodes hang under the single root and show the alias held in BandDataSources.
    auto *node = new QTreeWidgetItem(root, {frAliasNodeText(name, frVarToStr(BandDataSources.GetValue(name)))});
    node->setIcon(0, dictGlyph(nkBandSource));
    node->setData(0, KindRole, nkBandSource);
    node->setData(0, NameRole, name);
    return node;
}

void TfrDictForm::FillBandSources()
{
    m_bandNode = nullptr;
    BandDSTree->clear();
    AllBandsLB->clear();
    auto *root = new QTreeWidgetItem(BandDSTree, {GetLocalizedString(53357)});
    root->setData(0, KindRole, nkRoot);
    QStringList all;
    // Unlike the field-alias tab, the dictionary's enabled check is not applied here; a name with
    // an entry in BandDataSources goes to the tree and any other name to AllBandsLB.
    GetComponentsOfClass(frReportOwner(), QStringLiteral("TfrDataset"), all);
    all.sort(Qt::CaseInsensitive);
    for (const QString &name : std::as_const(all)) {
        if (BandDataSources.Contains(name))
            AddBandNode(name);
        else
            AllBandsLB->addItem(new QListWidgetItem(dictGlyph(nkBandSource), name));
    }
    root->setExpanded(true);
    BandDSTree->setCurrentItem(root);
}

void TfrDictForm::BandDSTreeChange()
{
    // The previous band's alias is stored before the edit is refilled for the new node.
    StoreBandAlias();
    QTreeWidgetItem *node = BandDSTree->currentItem();
    m_bandNode = node;
    const bool band = kindOf(node) == nkBandSource;
    Edit2->setText(band ? frVarToStr(BandDataSources.GetValue(nameOf(node))) : QString());
    Edit2->setEnabled(band);
    // The text just shown is not a user change.
    m_bandModified = false;
}

void TfrDictForm::StoreBandAlias()
{
    // Only a band node with a typed change is stored; an empty alias is kept as an entry, so the
    // band stays chosen.
    if (!m_bandModified || kindOf(m_bandNode) != nkBandSource)
        return;
    m_bandModified = false;
    const QString alias = Edit2->text().trimmed();
    BandDataSources.SetValue(nameOf(m_bandNode), alias);
    m_bandNode->setText(0, frAliasNodeText(nameOf(m_bandNode), alias));
}

void TfrDictForm::MoveBandsToTree(bool all)
{
    MoveListItems(AllBandsLB, all, [this](const QString &name) {
        // As with data sets, an entry with an empty alias marks the band as chosen.
        BandDataSources.SetValue(name, QString());
        AddBandNode(name);
    });
    QTreeWidgetItem *root = BandDSTree->topLevelItem(0);
    root->setExpanded(true);
    BandDSTree->setCurrentItem(root);
}

void TfrDictForm::MoveBandToList()
{
    QTreeWidgetItem *node = BandDSTree->currentItem();
    if (kindOf(node) != nkBandSource)
        return;
    // AllBandsLB sorts itself, so the name lands in order.
    BandDataSources.Delete(BandDataSources.IndexOf(nameOf(node)));
    AllBandsLB->addItem(new QListWidgetItem(dictGlyph(nkBandSource), nameOf(node)));
    // m_bandNode is dropped before the node is freed, so the StoreBandAlias run by
    // BandDSTreeChange skips it.
    m_bandNode = nullptr;
    delete node;
    BandDSTreeChange();
}

void TfrDictForm::MoveAllBandsToList()
{
    QTreeWidgetItem *root = BandDSTree->topLevelItem(0);
    m_bandNode = nullptr;
    while (root->childCount() > 0) {
        QTreeWidgetItem *node = root->takeChild(0);
        AllBandsLB->addItem(new QListWidgetItem(dictGlyph(nkBandSource), nameOf(node)));
        delete node;
    }
    // Every band entry goes, including any whose band had no node in the tree.
    BandDataSources.Clear();
    BandDSTree->setCurrentItem(root);
    BandDSTreeChange();
}
