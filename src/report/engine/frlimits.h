#pragma once
// The ranges a report's numbers keep. One table serves three places: the template
// reader refuses a file holding more, the writer refuses to write more (naming the
// object and the property, the old file kept), and the designer refuses an operator's
// value outside the narrower range it lets be typed. So a file the program saved always
// opens again, and what is typed can always be saved.
//
// Each row bounds one stored field and is named as the inspector names its property.
// Stored values are in the field's own unit: page units (pixels at 96 dpi) for geometry,
// points for a font size, tenths of a millimetre for a page's paper.
#include <QString>

#include <span>

class TfrPage;
class TfrView;

struct TfrLimit {
    const char *Name;
    double Min, Max;             // what a report file may hold
    double TypedMin, TypedMax;   // what an operator may set (within Min..Max)
};

// The row bounding `name` on `view` (its class decides: text objects and bands have rows
// of their own), or null when its values are not bounded.
const TfrLimit *frViewLimit(const TfrView &view, const QString &name);
// The same for a page: report pages bound their paper and margins, dialog pages their window.
const TfrLimit *frPageLimit(const TfrPage &page, const QString &name);
// A report page's "Width" and "Height" are its paper in tenths of a millimetre; the inspector
// shows and takes them in page units.
int frPageUnitsToTenths(double units);
double frTenthsToPageUnits(double tenths);

// The first stored value outside what a file may hold, as a message naming the object (or
// page) and the property; empty when every value fits. A picture's data counts too.
QString frStoredLimitBreach(const TfrView &view);
QString frStoredLimitBreach(const TfrPage &page);

// Picture data of `bytes` beyond what a picture record holds (frMaxPictureBytes):
// "图片为 <bytes> 字节，超过了报表文件所能保存的 <max> 字节"; empty when it fits.
QString frPictureSizeBreach(qint64 bytes);
// The same for a picture object, naming it; empty when it fits or is no picture.
QString frPictureLimitBreach(const TfrView &view);

// The refusal of a typed value: "<field> 不能设为 <typed>：应在 <min> 到 <max> 之间".
QString frTypedRangeText(const QString &field, const QString &typed, const QString &min, const QString &max);
QString frTypedRangeText(const QString &field, const QString &typed, const TfrLimit &limit);

// Whether `value` lies within the typed range of `limit` (NaN never does).
bool frWithinTyped(const TfrLimit &limit, double value);
bool frWithinStored(const TfrLimit &limit, double value);

// The row of `name` among `rows`, or null.
const TfrLimit *frFindLimit(std::span<const TfrLimit> rows, const QString &name);
// Every row, by what it bounds.
std::span<const TfrLimit> frViewLimits();
std::span<const TfrLimit> frMemoLimits();
std::span<const TfrLimit> frBandLimits();
std::span<const TfrLimit> frReportPageLimits();
std::span<const TfrLimit> frDialogPageLimits();
