/*
 * Reads, checks, saves and deletes 货品目录 rows for the goods dialogs over one Connection. Both saves
 * open a Transaction, call lockMasterCodes with the goods code rule, and check code and barcode
 * uniqueness before the field checks. Every path that returns a refusal does so before
 * tx.commit(). A refusal carries the messages and the field to focus, and the first failing check
 * wins. saveEdit writes the descriptive columns with one update. Stock, both prices and the
 * supplier go through writeTypedStock, compared with what the dialog showed, so a posting made
 * meanwhile turns the save into a refusal.
 */
#include "goods/goodsstore.h"
#include "common/codec.h"
#include "common/pinyin.h"
#include "data/dataset.h"
#include "data/dbconnection.h"
#include "goods/goodslines.h"
#include "goods/lookups.h"
#include "goods/mastercode.h"
#include "ledger/docnumbers.h"
#include "ledger/ledger.h"
#include "ledger/vouchers.h"

#include <QHash>

namespace orv {

namespace {
// Built once at static initialisation and passed to lockMasterCodes by both saves.
const NumberRule kRule = goodsCodeRule();

// Returns a reference into the record. Remark and any value outside the listed cases reach the
// final return.
const QString &textOf(const GoodsRecord &r, GoodsField f)
{
    switch (f) {
    case GoodsField::Code: return r.code;
    case GoodsField::Name: return r.name;
    case GoodsField::Mnemonic: return r.mnemonic;
    case GoodsField::Category: return r.category;
    case GoodsField::Spec: return r.spec;
    case GoodsField::PurchasePrice: return r.purchasePrice;
    case GoodsField::AuxUnit: return r.auxUnit;
    case GoodsField::Unit: return r.unit;
    case GoodsField::Ratio: return r.ratio;
    case GoodsField::AuxStock: return r.auxStock;
    case GoodsField::Stock: return r.stock;
    case GoodsField::WarningStock: return r.warningStock;
    case GoodsField::Warranty: return r.warranty;
    case GoodsField::Place: return r.place;
    case GoodsField::Supplier: return r.supplier;
    case GoodsField::Barcode: return r.barcode;
    case GoodsField::SalePrice: return r.salePrice;
    case GoodsField::Remark: break;
    }
    return r.remark;
}

// One rule: the field, its UTF-8 message and a byte limit that only kLengths sets; the other
// tables leave it 0.
struct Check {
    GoodsField field;
    const char *message;
    int bytes = 0;
};

// The table order is the refusal order: with both 名称 and 类别 empty, the 名称 message is the one
// reported.
const Check kRequired[] = {
    {GoodsField::Code, "货品编号不能为空"},         {GoodsField::Name, "请输入货品名称"},
    {GoodsField::Category, "请输入货品类别"},       {GoodsField::PurchasePrice, "请输入进货价"},
    {GoodsField::Ratio, "请输入换算比率"},          {GoodsField::AuxUnit, "请输入货品辅助单位"},
    {GoodsField::Unit, "请输入货品单位"},           {GoodsField::AuxStock, "请输入辅助库存"},
    {GoodsField::Stock, "请输入库存"},              {GoodsField::WarningStock, "请输入警戒库存"},
    {GoodsField::SalePrice, "请输入出货价"},
};

// Limits are compared with gbkLength of the text, not with its QString length.
const Check kLengths[] = {
    {GoodsField::Code, "货品编号不得超过200", 200},       {GoodsField::Name, "货品名称不得超过200", 200},
    {GoodsField::Mnemonic, "拼音码不得超过200", 200},     {GoodsField::Category, "货品类别不得超过200", 200},
    {GoodsField::Spec, "货品规格不得超过200", 200},       {GoodsField::AuxUnit, "货品辅助单位不得超过200", 200},
    {GoodsField::Unit, "货品单位不得超过200", 200},       {GoodsField::Warranty, "货品保修期不得超过200", 200},
    {GoodsField::Place, "货品仓位不得超过200", 200},      {GoodsField::Supplier, "货品供应商不得超过1300", 1300},
    {GoodsField::Barcode, "货品条码不得超过200", 200},    {GoodsField::Remark, "备注不得超过3000", 3000},
};

// The number fields in keyboard order.
const Check kNumbers[] = {
    {GoodsField::PurchasePrice, "进货价必须是数字"}, {GoodsField::Ratio, "换算比率必须是数字"},
    {GoodsField::AuxStock, "辅助库存必须是数字"},    {GoodsField::Stock, "库存必须是数字"},
    {GoodsField::WarningStock, "警戒库存必须是数字"}, {GoodsField::SalePrice, "出货价必须是数字"},
};

// One message and focus on the failing field; the clear flags stay false.
GoodsRefusal refusal(const Check &c) { return {{QString::fromUtf8(c.message)}, c.field}; }

// Text that does not parse binds a null double, which stores NULL. Parsed text is passed through
// round4 first.
QVariant number(const QString &text)
{
    const auto v = parseNumber(text);
    return v ? QVariant(round4(*v)) : QVariant(QMetaType::fromType<double>());
}

// An empty picture binds a null QByteArray, so the column becomes NULL; this is how saveEdit
// clears a stored picture.
QVariant picture(const QByteArray &bytes)
{
    return bytes.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(bytes);
}
} // namespace

// Built on first call; the list order is the drop-down order.
const QStringList &GoodsStore::warranties()
{
    static const QStringList w{"无保修", "一个月", "三个月", "六个月", "一年", "两年",
                               "三年",   "终身",   "四年",   "五年",   "六年"};
    return w;
}

// The select's column order must match the fields array below, since values are copied by
// position. Only the code is trimmed.
std::optional<GoodsRecord> GoodsStore::load(qint64 rowNo) const
{
    DataSet q(&m_conn);
    q.setSql("select 编号, 名称, 助记码, 类别, 规格, 进货价, 辅助单位, 单位, 换算比率, 辅助库存, 库存, 警戒库存, "
             "保修期, 仓位, 供应商, 条码, 出货价, 备注 from 货品目录 where 流水号 = ?");
    q.addBindValue(rowNo);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    GoodsRecord r;
    QString *fields[] = {&r.code,     &r.name,     &r.mnemonic,     &r.category, &r.spec,     &r.purchasePrice,
                         &r.auxUnit,  &r.unit,     &r.ratio,        &r.auxStock, &r.stock,    &r.warningStock,
                         &r.warranty, &r.place,    &r.supplier,     &r.barcode,  &r.salePrice, &r.remark};
    for (int i = 0; i < int(std::size(fields)); ++i)
        *fields[i] = q.fields(i).asString();
    r.code = r.code.trimmed();
    return r;
}

// The row's own picture wins. Otherwise the picture comes from the lowest 流水号 row with the same
// trimmed 编号 and a non-null picture. An unknown rowNo gives empty bytes.
QByteArray GoodsStore::pictureFor(qint64 rowNo) const
{
    DataSet q(&m_conn);
    q.setSql("select 图片, 编号 from 货品目录 where 流水号 = ?");
    q.addBindValue(rowNo);
    q.open();
    if (q.isEmpty())
        return {};
    const QByteArray own = q.fields(0).value().toByteArray();
    if (!own.isEmpty())
        return own;
    DataSet item(&m_conn);
    item.setSql("select 图片 from 货品目录 where 编号 = ? and 图片 is not null order by 流水号 limit 1");
    item.addBindValue(q.fields(1).asString().trimmed());
    item.open();
    return item.isEmpty() ? QByteArray() : item.fields(0).value().toByteArray();
}

QStringList GoodsStore::unitNames() const { return LookupStore(m_conn, LookupKind::Units).names(); }

QStringList GoodsStore::placeNames() const { return LookupStore(m_conn, LookupKind::Places).names(); }

// Rows flagged 采购供应商, in 流水号 order; ID 12 with name A gives "12.A".
QStringList GoodsStore::purchasingSuppliers() const
{
    DataSet q(&m_conn);
    q.setSql("select ID, 单位名称 from 往来单位 where 采购供应商 = ? order by 流水号");
    q.addBindValue(true);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.fields(0).asString() + '.' + q.fields(1).asString();
    return out;
}

// Returns the first field over its limit, in kLengths order.
std::optional<GoodsRefusal> GoodsStore::checkLengths(const GoodsRecord &r)
{
    for (const Check &c : kLengths)
        if (gbkLength(textOf(r, c.field)) > c.bytes)
            return refusal(c);
    return std::nullopt;
}

// The code is judged by codeMissing, every other field by plain emptiness.
std::optional<GoodsRefusal> GoodsStore::checkRequired(const GoodsRecord &r)
{
    for (const Check &c : kRequired)
        if (c.field == GoodsField::Code ? codeMissing(r.code) : textOf(r, c.field).isEmpty())
            return refusal(c);
    return std::nullopt;
}

// Every listed number field must parse; the first one that does not is reported.
std::optional<GoodsRefusal> GoodsStore::checkNumbers(const GoodsRecord &r)
{
    for (const Check &c : kNumbers)
        if (!parseNumber(textOf(r, c.field)))
            return refusal(c);
    return std::nullopt;
}

QString GoodsStore::vanishedText() { return QStringLiteral("该货品已被其他用户删除，修改未保存"); }
QString GoodsStore::movedText(const GoodsRecord &read, const QString &column)
{
    return QStringLiteral("货品“%1”（%2）的%3已被其他用户改动，修改未保存，请重新打开后再修改")
        .arg(read.name, read.code, column);
}

QString GoodsStore::ratioAdviceText() { return QStringLiteral("换算比率大于0的整数"); }

// Exact match on 编号 as given; saveNew trims the code before calling.
bool GoodsStore::codeTaken(const QString &code) const
{
    DataSet q(&m_conn);
    q.setSql("select 1 from 货品目录 where 编号 = ? limit 1");
    q.addBindValue(code);
    q.open();
    return !q.isEmpty();
}

bool GoodsStore::barcodeTaken(const QString &barcode) const
{
    DataSet q(&m_conn);
    q.setSql("select 1 from 货品目录 where 条码 = ? limit 1");
    q.addBindValue(barcode);
    q.open();
    return !q.isEmpty();
}

// Steps: trim, lock, bump a taken code once, refuse duplicates, run the field checks, then insert.
GoodsStore::Saved GoodsStore::saveNew(const GoodsRecord &in, const QByteArray &pictureBytes)
{
    Saved out;
    GoodsRecord r = in;
    // The code is used without surrounding blanks in every step, as it is stored.
    r.code = r.code.trimmed();
    out.code = r.code;
    Transaction tx(m_conn);
    // The lock is taken inside the transaction before any code lookup, so the lookups and the
    // insert share the transaction.
    lockMasterCodes(m_conn, kRule);
    // A taken code is replaced once by bumpMasterCode. out.code is updated so the dialog shows the
    // bumped code even when the save is refused.
    if (!r.code.isEmpty() && codeTaken(r.code))
        r.code = bumpMasterCode(r.code);
    out.code = r.code;
    GoodsRefusal taken;
    // Code and barcode conflicts are gathered together, so both messages can be shown. Focus stays
    // on the code when both fail.
    if (!r.code.isEmpty() && codeTaken(r.code)) {
        taken.messages << QStringLiteral("编号不能相同！");
        taken.clearCode = true;
        taken.focus = GoodsField::Code;
    }
    if (!r.barcode.isEmpty() && barcodeTaken(r.barcode)) {
        taken.messages << QStringLiteral("条码不能相同！");
        taken.clearBarcode = true;
        if (!taken.clearCode)
            taken.focus = GoodsField::Barcode;
    }
    if (!taken.messages.isEmpty()) {
        out.refusal = taken;
        return out;
    }
    // Uniqueness is checked first, so a duplicate code is reported even when required fields are
    // empty. After it come the required, length and number checks.
    for (auto check : {&GoodsStore::checkRequired, &GoodsStore::checkLengths, &GoodsStore::checkNumbers}) {
        if (auto refused = check(r)) {
            out.refusal = *refused;
            return out;
        }
    }
    // The record's own 助记码 is replaced by one made from the name.
    r.mnemonic = ChnToPY(r.name);
    DataSet q(&m_conn);
    q.setSql("insert into 货品目录 (编号,名称,规格,类别,单位,警戒库存,进货价,仓位,保修期,备注,条码,供应商,助记码,ID,"
             "库存,辅助单位,辅助库存,出货价,换算比率,图片) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?) "
             "returning 流水号");
    // The bind order must match the column list of the insert. Ratio binds its parsed value, or 0
    // when it does not parse, without round4.
    for (const QVariant &v :
         QVariantList{r.code, r.name, r.spec, r.category, r.unit, number(r.warningStock), number(r.purchasePrice),
                      r.place, r.warranty, r.remark, r.barcode, r.supplier, r.mnemonic, makeRecordID(),
                      number(r.stock), r.auxUnit, number(r.auxStock), number(r.salePrice),
                      QVariant(parseNumber(r.ratio).value_or(0)), picture(pictureBytes)})
        q.addBindValue(v);
    q.open();
    // The new 流水号 comes from the insert's returning clause.
    out.rowNo = q.fields(0).value().toLongLong();
    tx.commit();
    out.ok = true;
    return out;
}

// Lengths are checked before the transaction. out.code is the code as typed, untrimmed.
GoodsStore::Saved GoodsStore::saveEdit(qint64 rowNo, const GoodsRecord &read, const GoodsRecord &r,
                                       const QByteArray &pictureBytes)
{
    Saved out;
    out.code = r.code;
    out.rowNo = rowNo;
    if (auto refused = checkLengths(r)) {
        out.refusal = *refused;
        return out;
    }
    Transaction tx(m_conn);
    lockMasterCodes(m_conn, kRule);
    DataSet stored(&m_conn);
    stored.setSql("select 编号, 条码 from 货品目录 where 流水号 = ?");
    stored.addBindValue(rowNo);
    stored.open();
    // The row was deleted since the dialog opened.
    if (stored.isEmpty()) {
        out.refusal = {{vanishedText()}, GoodsField::Code};
        return out;
    }
    // Only what was changed is checked: rows at other places share the item's own code.
    GoodsRefusal taken;
    if (r.code != stored.fields(0).asString() && codeTaken(r.code)) {
        taken.messages << QStringLiteral("编号不能相同！");
        taken.clearCode = true;
        taken.focus = GoodsField::Code;
    }
    if (!r.barcode.isEmpty() && r.barcode != stored.fields(1).asString() && barcodeTaken(r.barcode)) {
        taken.messages << QStringLiteral("条码不能相同！");
        taken.clearBarcode = true;
        if (!taken.clearCode)
            taken.focus = GoodsField::Barcode;
    }
    if (!taken.messages.isEmpty()) {
        out.refusal = taken;
        return out;
    }
    // Lengths were already checked at entry, so only the required and number checks remain.
    for (auto check : {&GoodsStore::checkRequired, &GoodsStore::checkNumbers}) {
        if (auto refused = check(r)) {
            out.refusal = *refused;
            return out;
        }
    }
    // 库存, 辅助库存, 进货价, 出货价 and 供应商 are absent here; they are written below through writeTypedStock.
    // 助记码 is written as the record holds it.
    QString sql = "update 货品目录 set 编号=?,名称=?,规格=?,类别=?,单位=?,警戒库存=?,仓位=?,保修期=?,备注=?,"
                  "条码=?,助记码=?,辅助单位=?,换算比率=?,图片=?";
    QVariantList binds{r.code,      r.name,       r.spec,     r.category, r.unit,     number(r.warningStock),
                       r.place,     r.warranty,   r.remark,   r.barcode,  r.mnemonic, r.auxUnit,
                       QVariant(parseNumber(r.ratio).value_or(0)), picture(pictureBytes)};
    DataSet q(&m_conn);
    q.setSql(sql + " where 流水号=?");
    binds << rowNo;
    for (const QVariant &v : std::as_const(binds))
        q.addBindValue(v);
    // Zero affected rows means the row went between the select above and this update.
    if (q.execSQL() == 0) {
        out.refusal = {{vanishedText()}, GoodsField::Code};
        return out;
    }
    // Postings change the stock, 进货价 and 供应商 (a receipt) and 出货价 (a price adjustment) while
    // the dialog is open: these fields are written, through the ledger, only when the operator
    // changed them, and then only over the values the dialog showed. (The checks above made the
    // typed stock and prices numbers.)
    TypedStock typed;
    // Each tuple pairs the shown text, the typed text and the TypedStock column to fill. Values
    // that both fail to parse, or both parse to the same round4 value, leave the column unset.
    // Shown "5" and typed "5.0" are skipped; one parsing and the other not is written.
    for (const auto &[shownText, typedText, column] :
         {std::tuple{&read.stock, &r.stock, &typed.stock}, std::tuple{&read.auxStock, &r.auxStock, &typed.auxStock},
          std::tuple{&read.purchasePrice, &r.purchasePrice, &typed.purchasePrice},
          std::tuple{&read.salePrice, &r.salePrice, &typed.salePrice}}) {
        const auto shown = parseNumber(*shownText), value = parseNumber(*typedText);
        if (shown.has_value() == value.has_value() && round4(shown.value_or(0)) == round4(value.value_or(0)))
            continue;
        *column = TypedStock::Column{round4(shown.value_or(0)), round4(value.value_or(0))};
    }
    // The supplier is compared as exact text.
    if (r.supplier != read.supplier)
        typed.supplier = TypedStock::Text{read.supplier, r.supplier};
    QString moved;
    // On failure, moved names the column that changed; it is mapped to the field to focus and the
    // name used in the message.
    if (!writeTypedStock(m_conn, rowNo, typed, &moved)) {
        // 辅助库存 is the stock in the other unit: the operator is told of the stock.
        static const QHash<QString, std::pair<GoodsField, QString>> fields = {
            {"库存", {GoodsField::Stock, "库存"}},
            {"辅助库存", {GoodsField::AuxStock, "库存"}},
            {"进货价", {GoodsField::PurchasePrice, "进货价"}},
            {"出货价", {GoodsField::SalePrice, "出货价"}},
            {"供应商", {GoodsField::Supplier, "供应商"}}};
        // A column name missing from the table is reported as 库存 with focus on Stock.
        const auto [field, named] = fields.value(moved, {GoodsField::Stock, "库存"});
        out.refusal = {{movedText(read, named)}, field};
        return out;
    }
    tx.commit();
    out.ok = true;
    return out;
}

// One prepared delete runs per row in one transaction. Rows already gone add 0, and so does a
// repeat in rowNos, so the count can be below rowNos.size().
int GoodsStore::remove(const QList<qint64> &rowNos)
{
    Transaction tx(m_conn);
    int n = 0;
    Statement del(m_conn, "delete from 货品目录 where 流水号 = ?");
    for (qint64 rowNo : rowNos)
        n += del.exec({rowNo}).numRowsAffected();
    tx.commit();
    return n;
}

} // namespace orv
