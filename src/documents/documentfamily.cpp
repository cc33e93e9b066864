/*
 * Turns a DocumentFamily's fixed declaration into what other code needs at run time: voucher
 * headers, list configs, stored-print descriptions and entry-window prints. registerFamily fills a
 * registry that lives for the whole process and holds pointers to the declared families, and
 * reversibleFamily searches that registry by the lists' reversal kind. When a reversal names no
 * tables, amounts or remark column, the reversal helpers fall back to the family's own.
 * familyEntryPrint chooses the lines, from the grid or from storage, and hands them to
 * familyPrint. signEntryPrint then fills the paid and signature slots of the print.
 */
#include "documents/documentfamily.h"

namespace orv {

QString DocumentFamily::voucherCategory() const
{
    // Any voucher value other than VoucherIn, including 0 (no voucher), gives "出库".
    return voucher == VoucherIn ? QStringLiteral("入库") : QStringLiteral("出库");
}

QStringList DocumentFamily::amountColumns() const { return familyTexts(amounts); }

VoucherHeader familyVoucher(const DocumentFamily &f)
{
    VoucherHeader v;
    v.reason = familyText(f.reason);
    v.category = f.voucherCategory();
    return v;
}

namespace {
QList<RegisteredFamily> &registry()
{
    // This is a function-local static, built on first use, so startup code in other files can
    // register families without depending on the order in which statics are initialised.
    static QList<RegisteredFamily> families;
    return families;
}
} // namespace

void registerFamily(const DocumentFamily &f, int docKind)
{
    // Entries are matched by name text, not by pointer. A family registered again under the same
    // name replaces the pointer and docKind in place, so the entry keeps its position in the list.
    for (RegisteredFamily &r : registry())
        if (qstrcmp(r.family->name, f.name) == 0) {
            r = {&f, docKind};
            return;
        }
    // The registry stores the address of f, not a copy, so f must stay alive for as long as the
    // registry is read.
    registry().append({&f, docKind});
}

const QList<RegisteredFamily> &registeredFamilies() { return registry(); }

const DocumentFamily *reversibleFamily(int kind, int docKind)
{
    // docKind must match only for kind 3. For every other kind the entry must have been registered
    // with docKind 0. The first match in registration order wins.
    for (const RegisteredFamily &r : registry())
        if (r.family->reversible() && r.family->reversal.kind == kind && r.docKind == (kind == 3 ? docKind : 0))
            return r.family;
    return nullptr;
}

QStringList reversalHeaders(const DocumentFamily &f)
{
    const QStringList headers = familyTexts(f.reversal.headers);
    // A reversal that names no header tables flags only the family's own header table.
    return headers.isEmpty() ? QStringList{f.headerTable()} : headers;
}

QStringList reversalZeroed(const DocumentFamily &f)
{
    const QStringList zeroed = familyTexts(f.reversal.zeroed);
    // If the reversal lists no columns to zero, every amount column of the family is set to 0.
    return zeroed.isEmpty() ? f.amountColumns() : zeroed;
}

QString reversalRemarkColumn(const DocumentFamily &f)
{
    // The reversal's own remark column wins; otherwise the family's is used, which defaults to
    // "备注".
    return familyText(f.reversal.remarkColumn ? f.reversal.remarkColumn : f.remarkColumn);
}

DocumentListConfig familyListConfig(const DocumentFamily &f)
{
    DocumentListConfig c;
    c.caption = familyText(f.name);
    c.table = f.headerTable();
    c.state = familyText(f.postedState);
    c.dateColumn = familyText(f.dateColumn);
    c.lineTable = f.lineTable();
    // If the family declares no print, the config's default print is kept.
    if (f.print)
        c.print = f.print;
    // For a family that cannot be reversed, the reversal fields keep their defaults, so its lists
    // carry no red flag.
    if (f.reversible()) {
        c.redFlag = QStringLiteral("是否红冲");
        c.reversalKind = f.reversal.kind;
        c.reversedText = familyText(f.reversal.reversedText);
        c.remarkColumn = reversalRemarkColumn(f);
    }
    return c;
}

StoredPrint familyStoredPrint(const DocumentFamily &f)
{
    StoredPrint s;
    s.templateName = familyText(f.printTemplate);
    s.title = familyText(f.printTitle);
    s.header = f.headerTable();
    s.lines = f.lineTable();
    s.partnerCaption = familyText(f.partyCaption);
    if (f.partyColumn)
        s.partnerColumn = familyText(f.partyColumn);
    s.dateColumn = familyText(f.dateColumn);
    if (f.paidCaption) {
        s.paidCaption = familyText(f.paidCaption);
        // The paid column is the second amount column. value(1) gives empty text when fewer than
        // two are declared.
        s.paidColumn = f.amountColumns().value(1);
    }
    // All four entries are visited and only those without a slot are skipped. signEntryPrint
    // differs: it stops at the first empty one.
    for (const PrintSignature &g : f.signatures)
        if (g.slot)
            s.signatures.append({familyText(g.slot), familyText(g.caption), familyText(g.column), familyText(g.bareCaption)});
    return s;
}

void signEntryPrint(PrintData &p, const DocumentFamily &f, const QString &paid, const QString &onAccount,
                    const QStringList &signers)
{
    if (f.paidCaption) {
        p.set("Memo6", familyText(f.paidCaption));
        p.set("Memo8", paid);
        p.set("Memo11", onAccount);
    }
    // The loop stops at the first signature without a slot. Signer i goes with signature i, and
    // value(i) gives an empty name when fewer signers are passed.
    for (int i = 0; i < 4 && f.signatures[i].slot; ++i) {
        const PrintSignature &g = f.signatures[i];
        p.set(g.slot, signature(familyText(g.caption), signers.value(i), familyText(g.bareCaption)));
    }
}

PrintData familyPrint(Connection &c, const DocumentFamily &f, const EntryPrintTexts &t,
                      const QList<QStringList> &lines, const LineSlots &lineSlots)
{
    PrintData p;
    p.templateName = familyText(f.printTemplate);
    p.headBands = documentHeadBands();
    // An empty lineSlots leaves the PrintData's own default slots in place.
    if (!lineSlots.isEmpty())
        p.lineSlots = lineSlots;
    p.set("Memo1", companyName(c) + familyText(f.printTitle));
    p.lines = lines;
    p.set("Memo2", familyText(f.partyCaption));
    p.set("Memo9", t.number);
    p.set("Memo5", t.date);
    p.set("Memo3", t.party);
    p.set("Memo7", t.remark);
    p.set("Memo26", t.qty);
    p.set("Memo25", t.auxQty);
    p.set("Memo27", t.total);
    return p;
}

PrintData familyEntryPrint(Connection &c, const DocumentFamily &f, const EntryPrintTexts &t, bool fromGrid,
                           const GoodsLineGrid &grid, const QString &savedID, const LineSlots &lineSlots)
{
    // Grid lines default to gridLineSlots and stored lines to documentLineSlots. familyPrint still
    // receives the caller's lineSlots, which may be empty.
    const QList<QStringList> lines =
        fromGrid ? gridPrintLines(grid, lineSlots.isEmpty() ? gridLineSlots() : lineSlots)
                 : storedPrintLines(c, f.lineTable(), savedID, lineSlots.isEmpty() ? documentLineSlots() : lineSlots);
    return familyPrint(c, f, t, lines, lineSlots);
}

} // namespace orv
