/*
 * Lists the posted workshop transfers, configured entirely by workshopTransferListConfig().
 */
#include "warehouse/frmdiao.h"
#include "warehouse/transferlists.h"

namespace orv {

TfrmDiao::TfrmDiao(QWidget *parent) : DocumentListWindow(workshopTransferListConfig(), parent) { setObjectName("frmDiao"); }

} // namespace orv
