#pragma once
// 红字反冲: the red-ink reversal of the document a list hands over. The operator (the logged-in
// one, or a staff member picked) and the remark (the document's own, offered) are written with
// the reversal; the reversal itself is DocumentReversal's. A refusal leaves the dialog open.
//
//   installReversalDialog();     once: every list's 红字反冲 opens frmHongFan on its document
#include "app/formdialog.h"
#include "documents/documentlistwindow.h"
#include "documents/documentreversal.h"

#include <QPointer>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QToolButton;

namespace orv {

class TfrmHongFan : public TFormDialog {
    Q_OBJECT
public:
    // The family is the one registered for the request's kind (and internal kind); none: 确定
    // does nothing.
    explicit TfrmHongFan(const ReversalRequest &request, QWidget *opener = nullptr);
    ~TfrmHongFan() override;

    void FormShow() override;        // operator := gCurrentUser, remark := the request's
    void SpeedButton1Click();        // 确定: the reversal; "红字反冲完毕" and closed, or the refusal
    void SpeedButton2Click();        // the staff pick (mode 34) writes 工号.姓名 into ComboBox1
    void SpeedButton3Click();        // 取消

protected:
    void keyPressEvent(QKeyEvent *e) override; // Esc closes

private:
    ReversalRequest m_request;
    const DocumentFamily *m_family;
    DocumentReversal m_reversal;

    QLabel *Label1, *Label2;
    QComboBox *ComboBox1;
    QPlainTextEdit *Memo1;
    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3;
};

inline QPointer<TfrmHongFan> frmHongFan;

// Every list's 红字反冲 opens frmHongFan, modal and centred, on the document it hands over.
void installReversalDialog();

} // namespace orv
