#pragma once
// The one shared program state through which windows hand choices to one another: plain data,
// which the tiers without widgets read too (a print's company name and signature mode, a picked
// line). How windows hand a choice over lives in app/appglobals.h.
#include <QString>
#include <array>

namespace orv {

struct repairFit {
    QString GoodsNo, GoodsName, Spec, Place, Unit, PrintPrice, Qty, PurchasePrice, Amount, PrintAmount;
    QString AuxUnit, AuxQty, Barcode, PartnerRowNo, RowNo;
    int TargetRow = 0;
    QString Category, GoodsRowNo, Price, Supplier, Discount, GoodsID, RawRatio, Ratio, Stock;
    QString Model; // 所属车型 of a part (the batch picker)
};

struct Custom {
    QString UnitNo, CustomerNo, CustomerName, Contact, Phone, Address, Discount;
    QString GoodsTotal; // 货款合计 of a chosen quotation
};

struct DateAndTime {
    QString Date, Time;
};

struct AppGlobals {
    // Application and operator
    QString gAppTitle, gFooterBanner, gCurrentUser;
    std::array<QString, 55> gPrivileges{}; // flags 1..55 at index 0..54
    // Company record
    QString gCompanyName, gCompanyAddress, gCompanyPhone, gCompanyFax, gCompanyBusiness;
    int gPrintSignature = 0;
    // Database server
    QString gServerName, gDbUserID, gFoundServer;
    // Row keys of the administration windows
    QString gCompanyRowID, gPrivGroupID, gUserRowID;
    // Current document
    QString gDocID, gPuchDocID, gDiaoBoListID, gReverseRemark;
    // Stock-movement voucher
    int gVoucherKind = 0;
    QString gVoucherNo, gNewRecordID;
    // Mode variables
    int gFitCaller = 0, gFitView = 0, gFitAction = 0, gFitFilter = 0, gFitPrice = 0, gMdfMode = 0, gAuditKind = 0;
    int gStaffMode = 0, gDutyMode = 0, gGysMode = 0, gGysEditMode = 0, gDirMode = 0, gLeiBieMode = 0;
    int gSelectPuchMode = 0, gReverseKind = 0, gDocKind = 0, gSaleBillMode = 0, gSaleListMode = 0;
    int gPuStoreMode = 0, gLedgerFilterMode = 0, gDatePickTarget = 0, gSmsHandle = 0;
    // Shared records
    repairFit gRepFit;
    Custom gCustom;
    DateAndTime gDateAndTime;

    // Flag n (1..55) as read at login.
    const QString &privilege(int n) const { return gPrivileges[size_t(n - 1)]; }
    bool privilegeOn(int n) const { return privilege(n) == QLatin1String("True"); }
};

// The one instance.
inline AppGlobals G;

} // namespace orv
