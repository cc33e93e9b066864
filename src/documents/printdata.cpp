/*
 * Builds PrintData, the widget-free content of a document print. Line slots are numbered by
 * position from Memo18, and three sets of them serve stored, grid and discounted lines.
 * storedPrint reads a stored document's header by record ID and fills the fixed title, partner,
 * date and remark slots. It then adds the caller's extra texts, header fields and signatures, and
 * finally the line sums and one text list per line. Because PrintData::slot returns the last text
 * set for a name, entries appended later override earlier ones for the same slot. gridPrintLines
 * builds the same per-line lists from a goods grid on screen instead of from the database.
 */
#include "documents/printdata.h"
#include "app/programstate.h"
#include "data/dataset.h"
#include "data/dbconnection.h"
#include "data/numbertext.h"
#include "goods/goodslines.h"

namespace orv {

namespace {
// The grid prints of the entry windows stop at the grid's 999th row.
constexpr int kLastPrintedRow = 999;

// Column i goes into Memo(18+i); seven columns fill Memo18 to Memo24.
LineSlots slotsOf(const QStringList &columns)
{
    LineSlots out;
    for (int i = 0; i < columns.size(); ++i)
        out.append({QStringLiteral("Memo%1").arg(18 + i), columns[i]});
    return out;
}
} // namespace

LineSlots documentLineSlots()
{
    return slotsOf({"名称", "规格", "辅助数量", "数量", "单位", "单价", "金额"});
}

LineSlots gridLineSlots()
{
    return slotsOf({"名称", "规格", "辅助数量", "数量", "辅助单位", "单价", "金额"});
}

LineSlots discountLineSlots()
{
    LineSlots out = slotsOf({"名称", "规格", "辅助数量", "数量", "单位", "单价", "折后金额"});
    out.append({QStringLiteral("Memo35"), QStringLiteral("折扣")});
    return out;
}

QString footerSlotOf(const QString &templateName)
{
    // The name is compared ignoring case, so "TongYong1.FRF" also puts the footer in Memo11.
    return templateName.compare(QStringLiteral("tongyong1.frf"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Memo11")
                                                                                            : QStringLiteral("Memo4");
}

QStringList documentHeadBands(bool secondHeader)
{
    QStringList bands = {QStringLiteral("报表标题1"), QStringLiteral("主项头1")};
    if (secondHeader)
        bands << QStringLiteral("主项头2");
    // With secondHeader the result is 报表标题1, 主项头1, 主项头2, 主项头3; without it, 主项头2 is left out.
    return bands << QStringLiteral("主项头3");
}

QString PrintData::slot(const QString &name) const
{
    // Searches from the end, so after set("Memo1","a") and set("Memo1","b") the result is "b"; a
    // slot never set gives a null string.
    for (auto it = slotTexts.crbegin(); it != slotTexts.crend(); ++it)
        if (it->first == name)
            return it->second;
    return QString();
}

QString signature(const QString &caption, const QString &name, const QString &bareCaption)
{
    // In signature mode 1 the name is left out: bareCaption is used when one was given, otherwise
    // the caption. In every other mode caption and name are joined.
    if (G.gPrintSignature == 1)
        return bareCaption.isNull() ? caption : bareCaption;
    return caption + name;
}

QString companyName(Connection &c)
{
    DataSet q(&c);
    // Uses the first company row by 流水号; an empty table gives an empty name.
    q.setSql("select 公司名称 from 基本信息 order by 流水号");
    q.open();
    return q.isEmpty() ? QString() : q.fields(0).asString();
}

QList<QStringList> storedPrintLines(Connection &c, const QString &lineTable, const QString &docID,
                                    const LineSlots &rowSlots)
{
    QStringList columns;
    for (const LineSlot &s : rowSlots)
        columns << s.column;
    DataSet q(&c);
    // The column and table names are written into the SQL text as given; only the document ID is a
    // bound value.
    q.setSql("select " + columns.join(',') + " from " + lineTable + " where ID = ? order by 流水号");
    q.addBindValue(docID);
    q.open();
    QList<QStringList> out;
    for (q.first(); !q.eof(); q.next()) {
        QStringList line;
        // Texts are taken by position, so each line follows the order of rowSlots.
        for (int i = 0; i < columns.size(); ++i)
            line << q.fields(i).asString();
        out << line;
    }
    return out;
}

QList<QStringList> gridPrintLines(const GoodsLineGrid &grid, const LineSlots &rowSlots)
{
    const GoodsLineColumns &c = grid.columns();
    QList<int> columns;
    for (const LineSlot &s : rowSlots)
        columns << int(c.titles.indexOf(s.column));
    QList<QStringList> out;
    // Starts at row 1 and stops at row 999, skipping rows without a goods number; a 1200-row grid
    // prints at most rows 1 to 999.
    for (int r = 1; r < grid.gridRowCount() && r <= kLastPrintedRow; ++r) {
        if (grid.cell(r, c.goodsNo).isEmpty())
            continue;
        QStringList line;
        for (int col : columns)
            line << (col > 0 ? grid.cell(r, col) : QString());
        out << line;
    }
    return out;
}

LineSums storedLineSums(Connection &c, const QString &lineTable, const QString &docID, const QString &amountColumn)
{
    DataSet q(&c);
    // coalesce makes a document with no lines sum to 0 instead of null.
    q.setSql("select coalesce(sum(数量),0), coalesce(sum(辅助数量),0), coalesce(sum(" + amountColumn + "),0) from " +
             lineTable + " where ID = ?");
    q.addBindValue(docID);
    q.open();
    return {generalNumber(q.fields(0).asFloat()), generalNumber(q.fields(1).asFloat()),
            generalNumber(q.fields(2).asFloat())};
}

PrintData storedPrint(Connection &c, const StoredPrint &s, const QString &docID)
{
    DataSet h(&c);
    h.setSql("select * from " + s.header + " where ID = ? order by 流水号");
    h.addBindValue(docID);
    h.open();
    // When no header row matches the ID, every header slot is empty, but the lines and sums are
    // still read.
    auto field = [&](const QString &name) { return h.isEmpty() ? QString() : h.fieldByName(name).asString(); };
    PrintData p;
    p.templateName = s.templateName;
    p.headBands = documentHeadBands(s.secondHeader);
    p.lineSlots = s.lineSlots;
    p.set("Memo1", (s.companyFromDatabase ? companyName(c) : G.gCompanyName) + s.title);
    p.set("Memo2", s.partnerCaption);
    p.set("Memo9", field(QStringLiteral("单据编号")));
    p.set("Memo5", field(s.dateColumn));
    p.set("Memo3", field(s.partnerColumn));
    p.set("Memo7", field(QStringLiteral("备注")));
    // The paid-amount slots are set only when a paid caption is given.
    if (!s.paidCaption.isEmpty()) {
        p.set("Memo6", s.paidCaption);
        p.set("Memo8", field(s.paidColumn));
        p.set("Memo11", field(QStringLiteral("挂账金额")));
    }
    // Texts, then fields, then signatures are appended after the standard slots, so any of them
    // can override a standard slot such as Memo2.
    for (const auto &[slot, text] : s.texts)
        p.set(slot, text);
    for (const auto &[slot, column] : s.fields)
        p.set(slot, field(column));
    for (const StoredPrint::Signature &g : s.signatures)
        p.set(g.slot, signature(g.caption, field(g.column), g.bareCaption));
    const LineSums sums = storedLineSums(c, s.lines, docID, s.amountColumn);
    p.set("Memo26", sums.qty);
    p.set("Memo25", sums.auxQty);
    // Without a total column, Memo27 gets the sum of amountColumn computed above.
    p.set("Memo27", s.totalColumn.isEmpty() ? sums.amount : field(s.totalColumn));
    p.lines = storedPrintLines(c, s.lines, docID, s.lineSlots);
    return p;
}

} // namespace orv
