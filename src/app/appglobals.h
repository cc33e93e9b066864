#pragma once
// The program state (app/programstate.h) and how windows hand a choice over: numbered messages
// and fields set by role.
#include "app/programstate.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace orv {

// Window messages: fixed numbers, so a message logged or scripted keeps its meaning.
enum WindowMessage : int {
    WM_FIT_CHOSEN = 1275,
    WM_FIT_MDF = 1824,
    WM_AUD_FIT_NEW = 1217,
    WM_AUD_FIT_UPDATE = 1218,
    WM_AUD_FIT_MDF = 9357,
    WM_PUCH_FIT = 1224,
    WM_FIT_BATCH = 1244,
    WM_DATE_CHOSEN = 1325,
    WM_CANGKU_NEW = 1324,
    WM_CANGKU_MDF = 1912,
    WM_PRICE_ADJUSTED = 1345,
    WM_GYS_NEW = 1357,
    WM_GYS_MDF = 4367,
    WM_CUSTOM_NEW = 1547,
    WM_CUSTOM_MDF = 1548,
    WM_CUSTOM_CHOSEN = 1169,
    WM_QUOTE_CHOSEN = 1179,
    WM_DAN_CHOSEN = 1725,
    WM_WEI_CHOSEN = 2258,
    WM_WEI1_CHOSEN = 2248,
    WM_SERVER_FOUND = 1424,
};

// What a picker may fill in its opener, by the part the field plays.
enum class FieldRole {
    Supplier,   // 供货单位 / 往来单位 name (its code travels in G.gCustom.UnitNo)
    Customer,   // 客户 (the rest of the customer in G.gCustom)
    Staff,      // a staff drop-down; `which` names the role ("经办人", "审核人", "仓管员", ...)
    Department, // 部门
    Place,      // 仓位
    Unit,       // 单位 / 辅助单位 (`which` tells which)
    Category,   // 类别
    Region,     // 地域
    Date,       // a date field; `which` names it where a window has several
};

// The receiving side of every picker: a window that opens pickers implements it, and pickers
// hand their choice over through SendMessage / setCallerField, never through the opener's
// controls. Goods lines, customers and dates travel in the shared records of G (gRepFit,
// gCustom, gDateAndTime) with a numbered message; single fields are set by role.
class MessageReceiver {
public:
    virtual ~MessageReceiver() = default;
    virtual void onWindowMessage(int message) = 0;
    // Sets the field that plays `role` (`which` names it where the window has several).
    // False when the window has no such field.
    virtual bool setField(FieldRole role, const QString &which, const QString &value);
};

// Delivered synchronously; dropped when the window is not open. False when it was dropped or
// the receiver failed: the failure has been shown to the operator once, and the sender stops
// at that choice (a picker drops the line it staged).
bool SendMessage(QWidget *receiver, int message);
template <typename T> bool SendMessage(const QPointer<T> &receiver, int message)
{
    return SendMessage(static_cast<QWidget *>(receiver.data()), message);
}

// Sets a field of the opener by role, with the same delivery rules as SendMessage.
bool setCallerField(QWidget *receiver, FieldRole role, const QString &which, const QString &value);

} // namespace orv
