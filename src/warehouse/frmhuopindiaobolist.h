#pragma once
// The list of the posted warehouse transfers (warehouse/transferlists.h), a child window of the
// main window.
#include "documents/documentlistwindow.h"

#include <QPointer>

namespace orv {

class TfrmHuoPinDiaoBoList : public DocumentListWindow {
    Q_OBJECT
public:
    explicit TfrmHuoPinDiaoBoList(QWidget *parent = nullptr);
};

inline QPointer<TfrmHuoPinDiaoBoList> frmHuoPinDiaoBoList;

} // namespace orv
