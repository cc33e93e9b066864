#include "ledger/vouchers.h"
#include "data/dbconnection.h"
#include "data/schema.h"
#include "ledger/docnumbers.h"
#include "ledger/documenttables.h"

#include <QSqlQuery>

#include <new>
#include <sqlite3.h>

namespace orv {

namespace {
// Quantities, prices and amounts that were floating point in databases of earlier builds.
const char *const kExactColumns[][2] = {
    {"货品目录", "警戒库存"}, {"货品目录", "进货价"}, {"货品目录", "库存"}, {"货品目录", "辅助库存"},
    {"货品目录", "出货价"},   {"出入库明细", "单价"}, {"出入库明细", "辅助数量"}, {"出入库明细", "结存"},
    {"出入库明细", "原有库存数量"}, {"出入库明细", "辅助库存结存"}, {"出入库明细", "原有辅助数量"}};

void exactQuantities(Connection &c)
{
    if (c.isSqlite())
        return; // SQLite stores by value; the arithmetic rounds to four decimals
    for (const auto &col : kExactColumns)
        c.exec(QString("alter table %1 alter column %2 type NUMERIC(19,4) using round(%2::numeric, 4)")
                   .arg(QString::fromUtf8(col[0]), QString::fromUtf8(col[1])));
    // Staff entries are 工号.姓名 (up to 251 characters), departments up to 401.
    for (const char *col : {"制单人", "审核人", "红冲操作员"})
        c.exec(QString("alter table 出入库单 alter column %1 type VARCHAR(300)").arg(QString::fromUtf8(col)));
    c.exec("alter table 出入库单 alter column 相关部门 type VARCHAR(500)");
}

// A requisition's department is 部门编号.部门名称 (up to 401 characters); the workshop transfer
// names its receiver (工号.姓名, up to 251) as the requisition's 部门经理 and as the voucher's 联系人.
void composedTexts(Connection &c)
{
    if (c.isSqlite())
        return; // SQLite keeps texts of any length
    c.exec("alter table 车间领用 alter column 领用部门 type VARCHAR(500), alter column 部门经理 type VARCHAR(300)");
    c.exec("alter table 出入库单 alter column 联系人 type VARCHAR(300)");
}

// The ledgers read a period's lines through their voucher's ID: this index holds what the
// summary reads of them (no table row is visited) and gives each voucher's lines in 流水号
// order (the detail ledger's order). It takes the place of the index on ID alone.
void ledgerIndex(Connection &c)
{
    c.exec("create index if not exists ix_出入库明细_ledger on 出入库明细 (ID, 流水号, 编号, 名称, 仓位, 规格, 单位, 类型, 数量, 金额)");
    c.exec("drop index if exists ix_出入库明细_ID");
}
// A goods item's rows by its place as the one order reads it (a NULL place as the empty one), in
// 流水号 order: a document's lines find the rows of their keys without sorting them.
void placeOrderIndex(Connection &c)
{
    c.exec("create index if not exists ix_货品目录_place on 货品目录 (编号, 名称, coalesce(仓位,''), 流水号)");
}
// PostgreSQL: whether a value is stored, as of the call. A volatile function reads each of its
// queries with a snapshot of its own, so a save claiming a record ID sees one that another save
// committed after the claiming statement began (and passes it).
void numberLookup(Connection &c)
{
    if (c.isSqlite())
        return;
    c.exec("create or replace function orv_number_stored(tbl text, col text, num text) returns boolean "
           "language plpgsql volatile as $$ declare stored boolean; begin "
           "execute format('select exists (select 1 from %I where %I = $1)', tbl, col) into stored using num; "
           "return stored; end $$");
}

// PostgreSQL: for the record ID column of each table whose IDs are kept new, a routine as
// orv_number_stored is, whose statement is planned once a session, not on every call. Record IDs
// are claimed through them: an ID goes into a document's lines before its header, and a table
// whose doubled IDs kept its unique index away has none to refuse a second one, so a claim must
// see what committed meanwhile. Document numbers need none: a number taken meanwhile is refused
// by its unique index and the insert tried again (DocNumbers::firstClaimable()). Made for tables
// of every subsystem, so it runs after all their steps, at every start.
void storedLookups(Connection &c)
{
    if (c.isSqlite())
        return;
    QSqlQuery q(c.db());
    q.prepare("select proname from pg_proc where pronamespace = "
              "(select oid from pg_namespace where nspname = current_schema()) and proname like 'orv\\_stored\\_%' "
              "and proconfig @> array['enable_seqscan=off']");
    c.run(q);
    QStringList made;
    while (q.next())
        made << q.value(0).toString();
    const QStringList tables = c.db().tables(QSql::Tables);
    for (const QString &table : recordIdTables()) {
        const QString name = storedLookupFunction(table, QStringLiteral("id"));
        if (!tables.contains(table, Qt::CaseInsensitive) || name.isEmpty() || made.contains(name))
            continue;
        // The statement's plan is kept for the session: made while the table was small (a new
        // database), it would scan the table whole for as long as the session lasts.
        c.exec(QString("create or replace function %1(num text) returns boolean language plpgsql volatile "
                       "set enable_seqscan = off as $$ begin return exists (select 1 from %2 where id = num); end $$")
                   .arg(quotedIdentifier(name), quotedIdentifier(table)));
    }
}

// SQLite's sum() adds doubles with their binary noise: orv_sum4(x) adds the values at four
// decimals exactly (Total4) and writes the sum out in full, as PostgreSQL writes a NUMERIC sum;
// NULL over no value. A function of the connection, made on each one as it opens. Its memory
// holds a pointer to the Total4 (SQLite aligns it for eight bytes only), which the final step,
// run for every aggregate stepped (a statement reset half-way too), frees.
void sum4Step(sqlite3_context *context, int, sqlite3_value **values)
{
    if (sqlite3_value_type(values[0]) == SQLITE_NULL)
        return;
    auto **total = static_cast<Total4 **>(sqlite3_aggregate_context(context, sizeof(Total4 *)));
    if (total && !*total)
        *total = new (std::nothrow) Total4;
    if (!total || !*total) {
        sqlite3_result_error_nomem(context);
        return;
    }
    (*total)->add(sqlite3_value_double(values[0]));
}

void sum4Final(sqlite3_context *context)
{
    auto **total = static_cast<Total4 **>(sqlite3_aggregate_context(context, 0));
    if (!total || !*total) {
        sqlite3_result_null(context);
        return;
    }
    const QByteArray text = (*total)->text().toLatin1();
    delete *total;
    *total = nullptr;
    sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

void exactSums(Connection &c)
{
    if (!c.isSqlite())
        return;
    sqlite3 *db = c.sqliteConnection();
    if (!db || sqlite3_create_function_v2(db, "orv_sum4", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                                          sum4Step, sum4Final, nullptr) != SQLITE_OK)
        throw DbError(kDbFailed, QStringLiteral("SQLite: orv_sum4 not made"));
}
} // namespace

QString exactSumSql(const QString &column, bool postgres)
{
    return postgres ? "sum(" + column + ")::text" : "orv_sum4(" + column + ")";
}

QList<TableDef> requisitionTables()
{
    const QString lines = QString::fromUtf8(kRequisitionLines);
    return {{QString::fromUtf8(kRequisitionHeader),
             "create table 车间领用 (流水号 {ID}, 单据编号 VARCHAR(50), 日期 {DATE}, 经办人 VARCHAR(300), "
             "ID VARCHAR(50), 当前状态 VARCHAR(50), 领用部门 VARCHAR(500), 部门编号 VARCHAR(200), "
             "部门经理 VARCHAR(300), 领用员 VARCHAR(300), 发货员 VARCHAR(300), 复核员 VARCHAR(300), "
             "金额合计 {MONEY}, 摘要 TEXT, 时间 VARCHAR(20), 是否红冲 {BOOL} NOT NULL DEFAULT FALSE, "
             "红冲操作员 VARCHAR(300))",
             documentHeaderIndexes(requisitionNumbers())},
            {lines,
             "create table 车间领用明细 (流水号 {ID}, 编号 VARCHAR(200), 名称 VARCHAR(200), 规格 VARCHAR(200), "
             "单位 VARCHAR(200), 辅助单位 VARCHAR(200), 辅助数量 {MONEY}, 数量 {MONEY}, 单价 {MONEY}, "
             "金额 {MONEY}, ID VARCHAR(50), 条码 VARCHAR(200), 仓位 VARCHAR(200), 供应商 VARCHAR(1300), "
             "类别 VARCHAR(200), 换算比率 DOUBLE PRECISION, 结存 {MONEY}, 原有库存数量 {MONEY}, "
             "辅助库存结存 {MONEY}, 原有辅助数量 {MONEY}, 拼音码 VARCHAR(200))",
             {recordIdIndex(lines)}}};
}

void registerLedgerSchema()
{
    // 是否红冲 is never written by the insert: its default is what the ledgers read.
    // 货品目录's column order matters: the Excel import labels its mapping grid from it
    // (编号 … 盘点库存 in import order, then ID and 图片).
    Schema::addTables(
        "ledger", 1,
        QList<TableDef>{{"出入库单",
          "create table 出入库单 (流水号 {ID}, ID VARCHAR(50), 引用单号 VARCHAR(100), 引用ID VARCHAR(50), "
          "引用类别 VARCHAR(50), 单据编号 VARCHAR(50), 制单日期 {DATE}, 制单人 VARCHAR(300), "
          "当前状态 VARCHAR(50), 原因 VARCHAR(50), 单据类别 VARCHAR(50), 单据备注 TEXT, 审核人 VARCHAR(300), "
          "审核日期 {DATE}, 相关单位 VARCHAR(1300), 单位编号 VARCHAR(200), 联系人 VARCHAR(300), "
          "联系电话 VARCHAR(200), 时间 VARCHAR(20), 相关部门 VARCHAR(500), 是否红冲 {BOOL} DEFAULT FALSE, "
          "红冲操作员 VARCHAR(300))",
          {// Two clients can never store one number twice.
           documentNoUniqueIndex(voucherNumberRule(VoucherIn)), documentNoIndex(voucherNumberRule(VoucherIn)),
           uniqueRecordIdIndex("出入库单"), "create index ix_出入库单_引用ID on 出入库单 (引用ID)",
           "create index ix_出入库单_制单日期 on 出入库单 (制单日期)"}},
         {"出入库明细",
          "create table 出入库明细 (流水号 {ID}, 编号 VARCHAR(200), 名称 VARCHAR(200), 规格 VARCHAR(200), "
          "单位 VARCHAR(200), 单价 {MONEY}, 数量 {MONEY}, 金额 {MONEY}, ID VARCHAR(50), "
          "仓位 VARCHAR(200), 辅助数量 {MONEY}, 辅助单位 VARCHAR(200), 类别 VARCHAR(200), "
          "供应商 VARCHAR(1300), 条码 VARCHAR(200), 结存 {MONEY}, 原有库存数量 {MONEY}, "
          "类型 VARCHAR(20), 换算比率 DOUBLE PRECISION, 辅助库存结存 {MONEY}, "
          "原有辅助数量 {MONEY}, 拼音码 VARCHAR(200))",
          {"create index ix_出入库明细_ID on 出入库明细 (ID)"}},
         {"货品目录",
          "create table 货品目录 (流水号 {ID}, 编号 VARCHAR(200), 名称 VARCHAR(200), 规格 VARCHAR(200), "
          "类别 VARCHAR(200), 单位 VARCHAR(200), 警戒库存 {MONEY} DEFAULT 0, "
          "进货价 {MONEY} DEFAULT 0, 仓位 VARCHAR(200), 保修期 VARCHAR(200), 助记码 VARCHAR(200), "
          "条码 VARCHAR(200), 库存 {MONEY} DEFAULT 0, 供应商 VARCHAR(1300), 备注 VARCHAR(3000), "
          "辅助单位 VARCHAR(200), 辅助库存 {MONEY} DEFAULT 0, 出货价 {MONEY} DEFAULT 0, "
          "换算比率 DOUBLE PRECISION DEFAULT 1, 盘点库存 VARCHAR(50), ID VARCHAR(50), 图片 {BLOB})",
          {"create index ix_货品目录_goods on 货品目录 (编号, 名称, 仓位, 流水号)",
           "create index ix_货品目录_条码 on 货品目录 (条码)"}}} +
            requisitionTables());
    Schema::addStep("ledger", 2, exactQuantities);
    Schema::addStep("ledger", 3, ledgerIndex);
    Schema::addStep("ledger", 4, numberLookup);
    // Every header's record ID under a unique index (tables of later subsystems that a database
    // does not have yet are made with theirs).
    Schema::addStep("ledger", 5, uniqueRecordIds);
    Schema::addStep("ledger", 6, placeOrderIndex);
    Schema::addStep("ledger", 7, composedTexts);
    Schema::addRefresh("ledger:stored-lookups", storedLookups);
    // At every start: a table whose doubled IDs kept its index away gets it once they are gone,
    // and is reported while they are not.
    Schema::addRefresh("ledger:record-ids", uniqueRecordIds);
    Schema::addRefresh("ledger:exact-sums", exactSums);
}

} // namespace orv
