#pragma once
// Indexes shared by the document tables: a header (one row per document) is numbered through
// DocNumbers and found by its record ID, which no two headers share; its lines are found by the
// same ID.
#include "data/schema.h"
#include "ledger/docnumbers.h"

#include <QStringList>

namespace orv {

// "create index ix_<table>_ID on <table> (ID)": headers and lines are joined and looked up by it.
inline QString recordIdIndex(const QString &table)
{
    return QString("create index ix_%1_ID on %1 (ID)").arg(table);
}

// A numbered header: the unique number (what insertNumbered() retries on), the day's last
// number without a scan, and the unique record ID (what RecordIDs claims against).
inline QStringList documentHeaderIndexes(const NumberRule &rule)
{
    return {documentNoUniqueIndex(rule), documentNoIndex(rule), uniqueRecordIdIndex(rule.table)};
}

// The workshop requisition, 车间领用 over 车间领用明细 (NBLY-): the internal documents of kind 1
// write it, and so does a purchase receipt's direct issue. Declared here, below both families,
// and created with the ledger's tables.
inline constexpr const char *kRequisitionHeader = "车间领用";
inline constexpr const char *kRequisitionLines = "车间领用明细";
inline constexpr const char *kRequisitionPrefix = "NBLY-";
inline NumberRule requisitionNumbers() { return {kRequisitionHeader, "单据编号", kRequisitionPrefix}; }
QList<TableDef> requisitionTables();

} // namespace orv
