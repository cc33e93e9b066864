#pragma once
// 红字反冲: the red-ink reversal of the document a list hands over. The operator (the logged-in
// one, or a staff member picked from the staff list) and the remark (the document's own,
// offered) are written with the reversal; the reversal itself is DocumentReversal's. A refusal
// for a shortage leaves the dialog open.
//
//   reverseDocument(list, request);   a list's 红字反冲: frmHongFan, modal and centred, on the
//                                     family registered for the request's kind
#include "app/appglobals.h"
#include "app/formdialog.h"
#include "documents/documentlistwindow.h"
#include "documents/documentreversal.h"

#include <QPointer>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QToolButton;

namespace orv {

class TfrmHongFan : public TFormDialog, public MessageReceiver {
    Q_OBJECT
public:
    TfrmHongFan(const DocumentFamily &family, const ReversalRequest &request, QWidget *opener = nullptr);
    ~TfrmHongFan() override;

    const DocumentFamily &family() const { return m_family; }
    const ReversalRequest &request() const { return m_request; }

    void FormShow() override;        // operator := gCurrentUser, remark := the request's
    void SpeedButton1Click();        // 确定: the reversal; "红字反冲完毕" and closed, or the refusal
    void SpeedButton2Click();        // the staff list (mode 34): its pick, 工号.姓名, into ComboBox1
    void SpeedButton3Click();        // 取消

    // The staff list hands its pick over as the field 红字反冲操作员; no numbered message comes here.
    void onWindowMessage(int) override {}
    bool setField(FieldRole role, const QString &which, const QString &value) override;

protected:
    void keyPressEvent(QKeyEvent *e) override; // Esc closes

private:
    ReversalRequest m_request;
    const DocumentFamily &m_family;
    DocumentReversal m_reversal;

    QLabel *Label1, *Label2;
    QComboBox *ComboBox1;
    QPlainTextEdit *Memo1;
    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3;
};

inline QPointer<TfrmHongFan> frmHongFan;

// A list's 红字反冲 on a document that is not reversed: frmHongFan, modal and centred, on the
// family registered for the request's kind (and internal kind).
void reverseDocument(QWidget *list, const ReversalRequest &request);

} // namespace orv
