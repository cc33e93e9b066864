#pragma once
// The lists of the posted workshop transfers (调拨单, with the finished-goods receipt and the
// requisition saved under the same record ID on tabs of their own) and warehouse transfers
// (货品调拨单): newest first with a totals row, searched by number or responsible person, the
// header deleted alone, red-ink reversal, both exports and the print of a stored transfer.
#include "documents/documentlist.h"

namespace orv {

DocumentListConfig workshopTransferListConfig();
DocumentListConfig warehouseTransferListConfig();

} // namespace orv
