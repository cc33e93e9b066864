#pragma once
// Tables of purchasing: purchase orders, purchase bills, receipts into store and purchase
// returns, each a header with one row per document and a line table joined by ID, and the
// parts list 配件目录 of the batch picker. Call before the program or a test connects.
#include "purchasing/purchasingfamilies.h"

namespace orv {

void registerPurchasingSchema();

// The number series of the purchasing documents. The windows number with these rules and the
// headers carry the unique index that DocNumbers::insertNumbered() retries on.
inline NumberRule purchaseOrderNumbers() { return kPurchaseOrderFamily.numbers(); }
inline NumberRule purchaseBillNumbers() { return kPurchaseBillFamily.numbers(); }
inline NumberRule receiptNumbers() { return kReceiptFamily.numbers(); }
inline NumberRule purchaseReturnNumbers() { return kPurchaseReturnFamily.numbers(); }

} // namespace orv
