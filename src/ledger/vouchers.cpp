/*
 * Writes the stock-movement voucher: one header row into 出入库单, numbered by a NumberedInsert kept
 * per kind, and its lines into 出入库明细, many to a statement. Every value passes through number(),
 * quantity() or dateText() first, so numeric text becomes a double, blank becomes NULL and
 * quantities are rounded to four decimals. Line inserts are built from lineSql()'s column list,
 * narrowed by bit masks of the columns written and the columns written as ''. Each generated text
 * is kept in m_linesSql by its shape and reused. writeHeader, writeLines and followRefNo refuse to
 * run outside the caller's transaction.
 */
#include "ledger/vouchers.h"
#include "common/dates.h"
#include "data/dataset.h"
#include "data/schema.h"

#include <QSqlError>
#include <algorithm>
#include <cmath>

namespace orv {

// Only kinds 1, 2 and 3 have a prefix; any other value throws, and headerInsert() relies on that
// as its range check.
QString voucherPrefix(int kind)
{
    switch (kind) {
    case VoucherIn:
        return "RK-";
    case VoucherOut:
        return "CK-";
    case VoucherCount:
        return "PD-";
    default:
        throw DbError(QString("未知的出入库单类别：%1").arg(kind).toStdString());
    }
}

// The constructor builds one of these for each kind 1 to 3, in the same order as m_numbers.
NumberRule voucherNumberRule(int kind) { return {"出入库单", "单据编号", voucherPrefix(kind), true}; }

const char *VoucherWriter::headerSql()
{
    return "insert into 出入库单(ID,引用单号,引用ID,引用类别,单据编号,制单日期,制单人,当前状态,原因,单据类别,单据备注,"
           "审核人,审核日期,相关单位,单位编号,联系人,联系电话,时间,相关部门) values (:jinchuID,:jinchuyinyongdanhao,"
           ":jinchuyinyongID,:jinchuyinyongleibie,:jinchudanjubianhao,:jinchuruqi,:jinchuzhidanren,:zhuangtai,:yuanyin,"
           ":danjuleibie,:beizhu,:shenheren,:shenheriqi,:danwei,:danweibianhao,:lianxiren,:lianxidianhua,:shijian,:bumen)";
}

const char *VoucherWriter::lineSql()
{
    return "insert into 出入库明细 (编号,名称,规格,单位,单价,数量,金额,ID,仓位,辅助数量,辅助单位,类别,供应商,条码,结存,"
           "原有库存数量,类型,换算比率,辅助库存结存,原有辅助数量,拼音码) values (:pjNo,:pjName,:pjGg,:pjUnit,:pjPrice,"
           ":pjAmount,:pjMoney,:onlyID,:cangwei,:fuzhushuliang,:fuzhudanwei,:leibie,:gongyingshang,:tiaoma,:jiecun,"
           ":yuanyoukucun,:leixing,:huansuanbilv,:fuzhukucunjiecun,:yuanyoufuzhushuliang,:pinyinma)";
}

namespace {
const QString kAudited = QStringLiteral("已审核");

// The columns of one of the writer's inserts, in its order.
QStringList columnsOf(const char *insert)
{
    const QString sql = QString::fromUtf8(insert);
    const qsizetype open = sql.indexOf('(') + 1;
    return sql.mid(open, sql.indexOf(')') - open).split(',');
}
} // namespace

VoucherWriter::VoucherWriter(Connection &c)
    : m_conn(c), m_refNo(c, "update 出入库单 set 引用单号 = ? where ID = ?"), m_statements(c),
      m_numbers{DocNumbers(c, voucherNumberRule(1)), DocNumbers(c, voucherNumberRule(2)),
                DocNumbers(c, voucherNumberRule(3))},
      m_ids(c, {QStringLiteral("出入库单")})
{
}

VoucherWriter::~VoucherWriter() = default;

void VoucherWriter::followRefNo(const QString &voucherID, const QString &shownNo, const QString &givenNo)
{
    // When the document kept the number the voucher already names, nothing is written and no
    // transaction is needed.
    if (givenNo == shownNo)
        return;
    m_conn.requireTransaction("单据编号");
    m_refNo.exec({givenNo, voucherID}).finish();
}

QVariant VoucherWriter::number(const QVariant &v)
{
    // A null or invalid value becomes a typed NULL double, so the bind still carries a numeric
    // type.
    if (v.isNull() || !v.isValid())
        return QVariant(QMetaType::fromType<double>());
    if (v.typeId() != QMetaType::QString && v.typeId() != QMetaType::QByteArray)
        return v;
    // Text is trimmed before parsing, so " 12.5 " gives 12.5; blank gives NULL; "abc", or a parse
    // to infinity, throws DbError naming the trimmed text.
    const QString s = v.toString().trimmed();
    if (s.isEmpty())
        return QVariant(QMetaType::fromType<double>());
    bool ok = false;
    const double d = s.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        throw DbError(QString("“%1”不是有效的数字").arg(s).toStdString());
    return d;
}

QVariant VoucherWriter::dateText(const QString &text)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return QVariant(QMetaType::fromType<QString>());
    // timePart is whatever follows the first space. With none, the whole trimmed text goes to
    // storedDate(); otherwise only the part before the space does.
    const QString timePart = s.section(' ', 1, -1, QString::SectionSkipEmpty).trimmed();
    const std::optional<QString> date = storedDate(timePart.isEmpty() ? s : s.section(' ', 0, 0));
    // Text storedDate() does not accept is returned as the caller gave it, untrimmed.
    if (!date)
        return text;
    if (timePart.isEmpty())
        return *date;
    // Both "h:m:s" and "h:m" are accepted, so a time of "9:7" is stored as "09:07:00".
    QTime t = QTime::fromString(timePart, "h:m:s");
    if (!t.isValid())
        t = QTime::fromString(timePart, "h:m");
    if (!t.isValid())
        return text;
    return *date + ' ' + t.toString("hh:mm:ss");
}

QVariantList VoucherWriter::headerValues(const VoucherHeader &h, const QString &id)
{
    // The values follow headerSql()'s column order. reason fills both 引用类别 and 原因, the status is
    // always 已审核, and 时间 is the local clock text at the moment of the call.
    return {id,
            textOrNull(h.refNo),
            textOrNull(h.refID),
            textOrNull(h.reason),
            QVariant(), // 单据编号
            dateText(h.date),
            textOrNull(h.maker),
            kAudited,
            textOrNull(h.reason),
            textOrNull(h.category),
            textOrNull(h.remark),
            textOrNull(h.auditor),
            dateText(h.auditDate),
            textOrNull(h.partner),
            textOrNull(h.partnerCode),
            textOrNull(h.contact),
            textOrNull(h.phone),
            Clock::localTimeText(),
            h.department.isNull() ? QVariant(QMetaType::fromType<QString>()) : h.department};
}

NumberedInsert &VoucherWriter::headerInsert(int kind)
{
    // This must come first: an unknown kind throws here, before kind - 1 can index outside
    // m_headers' three slots.
    voucherPrefix(kind); // refuses unknown kinds
    auto &slot = m_headers[kind - 1];
    // Each kind's numbered insert is built on first use and kept for the writer's life.
    if (!slot) {
        slot = std::make_unique<NumberedInsert>(m_conn, voucherNumberRule(kind), columnsOf(headerSql()));
    }
    return *slot;
}

VoucherRef VoucherWriter::writeHeader(int kind, const VoucherHeader &h, const QString &id)
{
    m_conn.requireTransaction("出入库单");
    VoucherRef ref;
    // An empty id draws a fresh record ID from m_ids.
    ref.id = id.isEmpty() ? m_ids.draw() : id;
    // The number comes back from the numbered insert; 单据编号 was bound as NULL in headerValues().
    ref.number = headerInsert(kind).insert(headerValues(h, ref.id));
    return ref;
}

QVariant VoucherWriter::quantity(const QVariant &v)
{
    // Mostly a number already: rounded straight, without number()'s checks of a text.
    if (v.typeId() == QMetaType::Double && !v.isNull())
        return round4(*static_cast<const double *>(v.constData()));
    const QVariant n = number(v);
    if (n.isNull())
        return n;
    return round4(n.toDouble());
}

QVariantList VoucherWriter::lineValues(const QString &voucherID, const VoucherLine &l)
{
    // The values follow lineSql()'s column order, so 数量 takes qty and 金额 takes amount. 换算比率 goes
    // through number() and is not rounded; the other numbers are rounded to four decimals.
    return {textOrNull(l.goodsNo), textOrNull(l.name), textOrNull(l.spec), textOrNull(l.unit), quantity(l.price),
            quantity(l.qty), quantity(l.amount), voucherID, textOrNull(l.place), quantity(l.auxQty),
            textOrNull(l.auxUnit), textOrNull(l.category), textOrNull(l.supplier), textOrNull(l.barcode),
            quantity(l.stockAfter), quantity(l.stockBefore), textOrNull(l.kind), number(l.ratio), quantity(l.auxAfter),
            quantity(l.auxBefore), textOrNull(l.mnemonic)};
}

namespace {
// Must equal the column count of lineSql(); bits 0 to 20 of a mask stand for those columns.
constexpr int kLineValues = 21;
constexpr quint32 kEveryLineColumn = (1u << kLineValues) - 1;
constexpr int kLineID = 7; // :onlyID

// The text of an insert of `lines` lines (see linesOf()), made once and kept in `made`.
const QString &linesText(std::map<std::tuple<qsizetype, quint32, quint32, QString>, QString> &made, qsizetype lines,
                         quint32 written, quint32 empty, const QString &idExpression)
{
    // The key is the line count, the written mask, the empty mask and the ID expression. For
    // example, 3 lines writing only 编号 and ID give "insert into 出入库明细 (编号,ID) values
    // (?,?),(?,?),(?,?)".
    QString &sql = made[{lines, written, empty, idExpression}];
    if (sql.isEmpty()) {
        const QStringList columns = columnsOf(VoucherWriter::lineSql());
        QStringList names, marks;
        for (int k = 0; k < kLineValues; ++k)
            if (written & (1u << k)) {
                names << columns[k];
                // A column in `empty` is written as the literal ''; the ID column takes
                // idExpression when one is given; every other column takes a placeholder.
                marks << ((empty & (1u << k)) ? QStringLiteral("''")
                          : k == kLineID && !idExpression.isEmpty() ? idExpression
                                                                    : QStringLiteral("?"));
            }
        sql = "insert into 出入库明细 (" + names.join(',') + ") values " +
              QStringList(lines, "(" + marks.join(',') + ")").join(',');
    }
    return sql;
}
} // namespace

SqlPart VoucherWriter::linesOf(const QVector<QVariantList> &lines, quint32 written, quint32 empty,
                               const QString &idExpression)
{
    // Only columns that are written and not empty get binds, per line in column order, so they
    // line up with the marks linesText() produced.
    const quint32 bound = written & ~empty;
    SqlPart out{linesText(m_linesSql, lines.size(), written, empty, idExpression), {}};
    out.binds.reserve(lines.size() * kLineValues);
    for (const QVariantList &values : lines)
        for (int k = 0; k < kLineValues; ++k)
            if (bound & (1u << k))
                out.binds << values[k];
    return out;
}

SqlPart VoucherWriter::linesInsert(const QString &voucherID, const QVector<VoucherLine> &lines,
                                   const QString &idExpression)
{
    // Every column bound: each line's values go into the statement's as they are made.
    SqlPart out{linesText(m_linesSql, lines.size(), kEveryLineColumn, 0, idExpression), {}};
    out.binds.reserve(lines.size() * kLineValues);
    // lineValues() supplies all 21 values, which matches the kEveryLineColumn mask.
    for (const VoucherLine &l : lines)
        out.binds.append(lineValues(voucherID, l));
    return out;
}

void VoucherWriter::writeLines(const QString &voucherID, const QVector<VoucherLine> &lines)
{
    m_conn.requireTransaction("出入库明细");
    QVector<QVariantList> values;
    values.reserve(lines.size());
    // A column no line fills is left out (none has a default: it stays NULL), and a text every
    // line leaves empty is written as '': values bound once a line cost more than the row.
    quint32 unbound = kEveryLineColumn & ~(1u << kLineID), empty = unbound; // the ID always written
    for (const VoucherLine &l : lines) {
        values << lineValues(voucherID, l);
        const QVariantList &v = values.last();
        for (int k = 0; k < kLineValues; ++k) {
            // A column drops out of `unbound` as soon as any line gives it a non-NULL value.
            if (!v[k].isNull())
                unbound &= ~(1u << k);
            // A column stays in `empty` only while every line so far holds an empty, non-NULL
            // string there.
            if (v[k].isNull() || v[k].typeId() != QMetaType::QString || !v[k].toString().isEmpty())
                empty &= ~(1u << k);
        }
    }
    // Rows go in chunks of one statement each: a round trip per chunk, not per line.
    const int batch = batchRows(m_conn, kLinesPerBatch);
    for (qsizetype start = 0; start < lines.size();) {
        const int rows = nextChunk(lines.size() - start, kLinesPerStatement, batch);
        // Every chunk uses the same masks, so chunks of equal size reuse one statement text.
        m_statements.exec(linesOf(values.mid(start, rows), kEveryLineColumn & ~unbound, empty, QString()));
        start += rows;
    }
}

} // namespace orv
