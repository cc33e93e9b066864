#pragma once
// The list of the posted workshop transfers (warehouse/transferlists.h), a child window of the
// main window.
#include "documents/documentlistwindow.h"

#include <QPointer>

namespace orv {

class TfrmDiao : public DocumentListWindow {
    Q_OBJECT
public:
    explicit TfrmDiao(QWidget *parent = nullptr);
};

inline QPointer<TfrmDiao> frmDiao;

} // namespace orv
