/*
 * Registers the warehouse schema, both transfer families and each internal kind's family before
 * any menu item can open a window. Each kind gets an entry item and a list item; both set
 * G.gDocKind first, so the window sees the kind. Modal windows are deleted once closed, so the
 * next open builds them again.
 */
#include "warehouse/warehousemenu.h"
#include "app/appglobals.h"
#include "app/windowing.h"
#include "warehouse/frmbaosunaud.h"
#include "warehouse/frmdiaobo.h"
#include "warehouse/frmdiao.h"
#include "warehouse/frmdiaobolist.h"
#include "warehouse/frmhuodiao.h"
#include "warehouse/frmhuopindiao.h"
#include "warehouse/frmhuopindiaobolist.h"
#include "warehouse/warehouseschema.h"

namespace orv {

void registerWarehouseWindows()
{
    registerWarehouseSchema();
    registerFamily(kWorkshopTransferFamily);
    registerFamily(kWarehouseTransferFamily);
    for (const InternalKind &k : kInternalKinds) {
        registerFamily(k.family, k.kind);
        setMenuHandler(QString::fromUtf8(k.entryItem), [kind = k.kind] {
            G.gDocKind = kind;
            openModal(frmDiaobo, true, kind);
            delete frmDiaobo.data();
        });
        setMenuHandler(QString::fromUtf8(k.listItem), [kind = k.kind] {
            G.gDocKind = kind;
            // The list is shown and then switched to this kind.
            ShowChildForm(frmDiaoBoList)->showKind(kind);
        });
    }
    setMenuHandler("N49", [] { openAuditWindow(frmBaoSunAud); });
    setMenuHandler("N20", [] {
        openModal(frmHuoDiao, true);
        delete frmHuoDiao.data();
    });
    setMenuHandler("N27", [] { ShowChildForm(frmDiao); });
    setMenuHandler("N60", [] { ShowChildForm(frmHuoPinDiaoBoList); });
    setMenuHandler("N55", [] {
        openModal(frmHuoPinDiao, true);
        delete frmHuoPinDiao.data();
    });
}

} // namespace orv
