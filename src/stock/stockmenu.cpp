/*
 * Registers the stock schema and the stock-taking family, then binds four menu entries to the
 * child forms they show, and gives the goods list an opener that shows frmTiaojia modally over it.
 */
#include "stock/stockmenu.h"
#include "app/windowing.h"
#include "goods/frmcangku.h"
#include "stock/frmmingoutin.h"
#include "stock/frmtake.h"
#include "stock/frmtakelist.h"
#include "stock/frmtiaojia.h"
#include "stock/frmtongji.h"
#include "stock/stockschema.h"
#include "stock/takelist.h"

namespace orv {

void registerStockWindows()
{
    registerStockSchema();
    registerFamily(kStockTakeFamily);
    setMenuHandler("N52", [] { ShowChildForm(frmtongji); });
    setMenuHandler("N53", [] { ShowChildForm(frmMingOutIn); });
    setMenuHandler("N23", [] { ShowChildForm(frmTake); });
    setMenuHandler("N30", [] { ShowChildForm(frmTakeList); });
    setPriceAdjustOpener([](QWidget *goodsList) {
        openModal(frmTiaojia, true, goodsList);
        // The dialog is deleted once openModal returns.
        delete frmTiaojia.data();
    });
}

} // namespace orv
