/*
 * Wires sales into the application: the sales schema, the order, bill and return families, and
 * three menu entries, N32, N34 and N54, that open the sales bill window in modes 1, 2 and 3. Each
 * opening replaces any bill window still open and runs the new one modally.
 */
#include "sales/salesmenu.h"
#include "app/appglobals.h"
#include "app/windowing.h"
#include "common/prompt.h"
#include "sales/frmsalebilling.h"
#include "sales/salesfamilies.h"
#include "sales/salesschema.h"

namespace orv {

namespace {
// 销售订货, 销售退货, 销售开单: the bill window made afresh and laid out for its mode.
void openSaleBilling(int mode)
{
    // The global mode is set before the window is built and laid out for it.
    G.gSaleBillMode = mode;
    if (frmSaleBilling) {
        frmSaleBilling->close();
        delete frmSaleBilling.data();
    }
    auto *w = new TfrmsaleBilling();
    frmSaleBilling = w;
    w->layOutForMode(mode);
    centreOnDesktop(w);
    prompt().runModal(w);
    delete frmSaleBilling.data();
}
} // namespace

void registerSalesWindows()
{
    registerSalesSchema();
    for (const DocumentFamily *f : {&kSalesOrderFamily, &kSalesBillFamily, &kSalesReturnFamily})
        registerFamily(*f);
    setMenuHandler("N32", [] { openSaleBilling(1); });
    setMenuHandler("N34", [] { openSaleBilling(2); });
    setMenuHandler("N54", [] { openSaleBilling(3); });
}

} // namespace orv
