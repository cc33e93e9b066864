/*
 * Builds the print data of an internal document. internalPrint passes the header values and lines
 * to the family print and adds the kind's signature lines. internalStoredPrint first reads those
 * values from the stored header row and line sums. The int overload resolves the kind before
 * reading.
 */
#include "warehouse/internalprint.h"
#include "data/dataset.h"

namespace orv {

PrintData internalPrint(Connection &c, const InternalKind &kind, const InternalPrintValues &v)
{
    PrintData p = familyPrint(c, kind.family, {v.number, v.date, v.party, v.remark, v.qty, v.auxQty, v.amount},
                              v.lines, v.lineSlots);
    // Signature i goes to Memo28 + i, so the four fill Memo28 to Memo31; a null caption leaves its
    // slot untouched.
    for (int i = 0; i < 4; ++i) {
        const InternalSignature &s = kind.signatures[i];
        if (s.caption)
            p.set(QStringLiteral("Memo%1").arg(28 + i),
                  signature(QString::fromUtf8(s.caption), v.column(QString::fromUtf8(s.column))));
    }
    return p;
}

PrintData internalStoredPrint(Connection &c, const InternalKind &kind, const QString &docID)
{
    DataSet h(&c);
    h.setSql("select * from " + kind.family.headerTable() + " where ID = ?");
    h.addBindValue(docID);
    h.open();
    auto field = [&h](const QString &name) { return h.isEmpty() ? QString() : h.fieldByName(name).asString(); };
    const QString lines = kind.family.lineTable();
    const LineSums sums = storedLineSums(c, lines, docID);
    InternalPrintValues v;
    v.number = field("单据编号");
    v.date = field("日期");
    v.party = field(QString::fromUtf8(kind.family.partyColumn));
    v.remark = field("摘要");
    v.qty = sums.qty;
    v.auxQty = sums.auxQty;
    v.amount = field("金额合计");
    // column refers to the local h; internalPrint reads it before h is destroyed at the end of
    // this function.
    v.column = field;
    v.lines = storedPrintLines(c, lines, docID, v.lineSlots);
    return internalPrint(c, kind, v);
}

PrintData internalStoredPrint(Connection &c, int kind, const QString &docID)
{
    return internalStoredPrint(c, internalKind(kind), docID);
}

} // namespace orv
