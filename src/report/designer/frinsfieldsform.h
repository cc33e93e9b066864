#pragma once
// The "插入数据字段" tool window beside the design surface: the data sets the
// dictionary offers above, the fields of the chosen one below, a splitter between them,
// and a caption strip whose double-click rolls the window up. A field is dragged from
// the list onto the page, where the surface makes a text object of it.
#include <QPointer>
#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QListWidget;
class TfrReport;

class TfrInsFieldsForm : public QWidget {
    Q_OBJECT
public:
    // A tool window of `designer`, listing what `report`'s dictionary offers.
    TfrInsFieldsForm(QWidget *designer, TfrReport *report);
    ~TfrInsFieldsForm() override;

    // The field a drag from FieldsLB carries: DataSet."Field".
    QString DBFieldText;
    // Told when the window rolls up or down.
    std::function<void()> OnRollChanged;

    // Refills both lists, keeping the data set shown.
    void RefreshFields();
    void DatasetsLBClick();
    // A window rolled up comes back to its height.
    void ShowRestored();
    // The caption strip's double-click: up when higher than 30 pixels, else down again.
    void RollUpDown();
    // What a drag from the field list carries, computed when it starts.
    QString ComputeFieldText();

    QLabel *CaptionStrip;
    QListWidget *DatasetsLB, *FieldsLB;
    QFrame *Splitter;

protected:
    void hideEvent(QHideEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void Fill(const QString &keep);
    void Arrange();
    void SetRolled(bool rolled);

    QPointer<QWidget> m_designer;
    QPointer<TfrReport> m_report;
    int m_normalHeight = 233;
    int m_datasetsHeight = 120;
    bool m_rolled = false;
    bool m_splitterDown = false;
    int m_splitterY = 0;
    bool m_saved = false;
};
