#pragma once
// 采购审核: the pending purchase orders. The operator corrects an order's header (each field is
// saved when the focus leaves it) and its lines (through the goods picker and the line editor),
// then passes it into a purchase bill or cancels it. A child window of the main window, the
// audit of the kit's audit window without a date range or a list of settled orders.
#include "documents/auditlistwindow.h"
#include "purchasing/purchaseorders.h"

#include <QPointer>

class QCheckBox;
class QLineEdit;
class QTableView;
class QToolButton;

namespace orv {

class StaffCombo;

class TfrmPuchAud : public AuditListWindow, public MessageReceiver {
    Q_OBJECT
public:
    explicit TfrmPuchAud(QWidget *parent = nullptr);
    ~TfrmPuchAud() override;

    void onWindowMessage(int message) override;
    bool setField(FieldRole role, const QString &which, const QString &value) override;

    void SpeedButton5Click(); // 通过
    void SpeedButton6Click(); // 取消
    void SpeedButton3Click(); // print the current order
    void SpeedButton1Click(); // date
    void SpeedButton2Click(); // supplier

    const QString &currentOrderID() const { return currentID(); }
    DataSetModel *orderModel() const { return documentModel(); }
    QTableView *orderGrid() const { return documentsGrid; }
    QTableView *lineGrid() const { return linesGrid; }

private:
    void showOrder(int row);
    void emptyFields();
    void printStored(bool bill, const QString &id);

    PurchaseOrders m_orders;

    QLineEdit *billNoEdit;      // EditNo (hidden)
    QLineEdit *supplierEdit;    // EditGongMan
    QToolButton *supplierButton; // SpeedButton2
    QLineEdit *dateEdit;        // EditDate
    QToolButton *dateButton;    // SpeedButton1
    StaffCombo *managerCombo;   // ComboBoxman
    QLineEdit *memoEdit;        // EditMemo
    StaffCombo *auditorCombo;   // ComboBox1
    QCheckBox *printBox;        // CheckBox1
};

inline QPointer<TfrmPuchAud> frmPuchAud;

} // namespace orv
