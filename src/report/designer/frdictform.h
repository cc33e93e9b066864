#pragma once
// "数据字典": the report's variables in categories with the source of each value, the
// field aliases (which data sets and fields the designer offers, under which names) and
// the band data sources. It edits copies of the three lists, written back on OK only.
#include "report/engine/frvariables.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TfrComboEdit;
class TfrDataDictionary;
class TfrSpeedButton;

class TfrDictForm : public QDialog {
    Q_OBJECT
public:
    // What a node of the dictionary's trees stands for, kept in the node; each kind shows a
    // picture of its own. A field and a left-out field follow each other (a range test).
    enum NodeKind { nkPlaceholder = 0, nkRoot = 3, nkDataSet = 1, nkField = 2, nkCategory = 5, nkVariable = 6,
                    nkLeftOutField = 4, nkBandSource = 7 };

    explicit TfrDictForm(TfrDataDictionary &dictionary, QWidget *parent = nullptr);

    // The copies being edited.
    TfrVariables Variables, FieldAliases, BandDataSources;

    // --- variables
    void FillVariables();
    bool Placeholder() const;
    void VarTreeChange();
    void ValComboClick();
    void ValListClick();
    void ExprCBClick();
    // The expression edit's text stored as the variable's value (leaving the edit).
    void StoreExpression();
    void ExprEditButtonClick();
    void NewCategoryBtnClick();
    void NewVarBtnClick();
    void EditBtnClick();
    void DelBtnClick();
    void EditListBtnClick();
    // A node's text edited: the entry renamed, or the old text back when the name is taken.
    void RenameNode(QTreeWidgetItem *node);

    // --- field aliases
    void FillFieldAliases();
    void ExpandDataSet(QTreeWidgetItem *node);
    void FieldAliasesTreeChange();
    // Edit1 left: the alias stored under the node's entry.
    void StoreFieldAlias();
    void CB1Click();
    void MoveDataSetsToTree(bool all);   // ">" and ">>"
    void MoveDataSetToList();            // "<"
    void MoveAllDataSetsToList();        // "<<"

    // --- band data sources
    void FillBandSources();
    void BandDSTreeChange();
    void StoreBandAlias();
    void MoveBandsToTree(bool all);
    void MoveBandToList();
    void MoveAllBandsToList();

    void accept() override;

    QTabWidget *PageControl1;
    QWidget *TabSheet1, *TabSheet2, *TabSheet3;
    QTreeWidget *VarTree;
    TfrSpeedButton *NewCategoryBtn, *NewVarBtn, *EditBtn, *DelBtn, *EditListBtn;
    QLabel *Label2, *Label3;
    QComboBox *ValCombo;
    QListWidget *ValList;
    QCheckBox *ExprCB;
    TfrComboEdit *ExprEdit;
    QLabel *Label1, *Label6;
    QListWidget *AllTablesLB, *AllBandsLB;
    TfrSpeedButton *frSpeedButton1, *frSpeedButton2, *frSpeedButton3, *frSpeedButton4;
    TfrSpeedButton *frSpeedButton5, *frSpeedButton6, *frSpeedButton7, *frSpeedButton8;
    QTreeWidget *FieldAliasesTree, *BandDSTree;
    QGroupBox *GroupBox1, *GroupBox2;
    QLabel *Label4, *Label5;
    QLineEdit *Edit1, *Edit2;
    QCheckBox *CB1;
    QPushButton *Button1, *Button2;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QTreeWidgetItem *AddVariableNode(QTreeWidgetItem *parent, const QString &name, int kind);
    void SetPlaceholder(bool on);
    int EntryIndex(const QTreeWidgetItem *node) const;
    QTreeWidgetItem *CurrentVariable() const;
    void SetCurrentValue(const QVariant &value);
    void SelectValListItem(int row);
    void SetExprChecked(bool on);
    QTreeWidgetItem *AddDataSetNode(const QString &name);
    QTreeWidgetItem *AddBandNode(const QString &name);
    bool IsKnownDataSet(const QString &name) const;
    void RemoveFieldEntries(const QString &dataSet);
    void MoveListItems(QListWidget *list, bool all, const std::function<void(const QString &)> &add);

    TfrDataDictionary &m_dictionary;
    QStringList m_dataSets;        // every data set of the report's owner, as the tree names them
    QStringList m_offered;         // ValCombo's data sets (then "系统变量")
    bool m_filling = false;
    QTreeWidgetItem *m_exprNode = nullptr;   // the variable the expression edit belongs to
    QTreeWidgetItem *m_aliasNode = nullptr;  // the node Edit1 shows
    QTreeWidgetItem *m_bandNode = nullptr;   // the node Edit2 shows
    bool m_aliasModified = false, m_bandModified = false;
};

// A node's text: the name, and " {alias}" when there is an alias.
QString frAliasNodeText(const QString &name, const QString &alias);
