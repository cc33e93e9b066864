/*
 * Builds the posted warehouse transfers' list window entirely from warehouseTransferListConfig.
 */
#include "warehouse/frmhuopindiaobolist.h"
#include "warehouse/transferlists.h"

namespace orv {

TfrmHuoPinDiaoBoList::TfrmHuoPinDiaoBoList(QWidget *parent) : DocumentListWindow(warehouseTransferListConfig(), parent) { setObjectName("frmHuoPinDiaoBoList"); }

} // namespace orv
