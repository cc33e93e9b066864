#pragma once
// Tables of sales: sales orders, sales bills and sales returns, each a header with one row per
// document and a line table joined by ID, and the quotations 报价单 and 报价明细 that the
// quotation picker reads. Call before the program or a test connects.
#include "sales/salesfamilies.h"

namespace orv {

void registerSalesSchema();

// The number series of the sales documents (the sales bill window in its three modes; the
// order approval numbers 销售单 from the same series as the direct sale).
inline NumberRule salesOrderNumbers() { return kSalesOrderFamily.numbers(); }
inline NumberRule salesBillNumbers() { return kSalesBillFamily.numbers(); }
inline NumberRule salesReturnNumbers() { return kSalesReturnFamily.numbers(); }

} // namespace orv
