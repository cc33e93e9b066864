/*
 * Shows a family's posted documents and the lines of whichever one is current. DocumentListModel
 * is a read-only Qt table over a DataSet: it maps each list column to a selected field and, when
 * totals are configured, adds one extra row of four-decimal sums. DocumentList builds SQL from its
 * DocumentListConfig and fills several models: one for the documents, one for the current
 * document's lines, and a header/line pair for each linked tab. setConfig must be called first.
 * open and search then load the documents and select a row, and each select reloads every
 * dependent model for that row's ID.
 */
#include "documents/documentlist.h"
#include "data/dbconnection.h"
#include "goods/goodslines.h"
#include "ledger/vouchers.h"
#include "partners/partnerrules.h"

#include <QTimer>
#include <memory>
#include <tuple>

namespace orv {

namespace {
const QString kID = QStringLiteral("ID");
const QString kRowNo = QStringLiteral("流水号");

// Freeing a long list's thousands of values takes a while: done after the current event, so the load returns first.
void deferSlowFree(QObject *context, DataSet rows)
{
    // The DataSet moves into a shared pointer captured by the lambda. The timer releases the
    // lambda after running it, and with it the last reference, so the rows are freed in the event
    // loop rather than inside the load.
    auto held = std::make_shared<DataSet>(std::move(rows));
    QTimer::singleShot(0, context, [held] {});
}
} // namespace

DocumentListModel::DocumentListModel(QObject *parent) : QAbstractTableModel(parent) {}

void DocumentListModel::setColumns(const QList<ListColumn> &columns, const QString &redFlag)
{
    beginResetModel();
    m_columns = columns;
    m_redFlag = redFlag;
    m_source.clear();
    // Only columns that have a field are selected, so the field index counts just those. For
    // example, columns A (field), B (no field) and C (field) map to sources 0, -1 and 1.
    int field = 0;
    for (const ListColumn &c : columns)
        m_source << (c.field.isEmpty() ? -1 : field++);
    // Rows, counts and sums are cleared inside the reset so that views never read rows shaped for
    // the old columns.
    m_rows = DataSet();
    m_documentRows = 0;
    m_totals = {};
    m_sums.clear();
    endResetModel();
}

void DocumentListModel::load(DataSet rows, const Totals &totals)
{
    beginResetModel();
    m_totals = totals;
    takeRows(std::move(rows));
    endResetModel();
}

// Only the rows are dropped; the current totals configuration is kept.
void DocumentListModel::clearRows() { load(DataSet(), m_totals); }

void DocumentListModel::refill(DataSet rows)
{
    // First the count alone, the rows kept reading as they did (the inserted ones empty), then
    // the new contents.
    const int before = m_documentRows, after = rows.recordCount();
    // Worked example: with 5 rows before and 3 after, rows 3–4 are removed; with 3 before and 5
    // after, rows 3–4 are inserted. takeRows sets m_documentRows again afterwards.
    if (after < before) {
        beginRemoveRows(QModelIndex(), after, before - 1);
        m_documentRows = after;
        endRemoveRows();
    } else if (after > before) {
        beginInsertRows(QModelIndex(), before, after - 1);
        m_documentRows = after;
        endInsertRows();
    }
    takeRows(std::move(rows));
    // A single dataChanged covers the whole grid, including the totals row, after the new contents
    // are in place. It is skipped when the grid is empty, because index(-1, …) would be invalid.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void DocumentListModel::takeRows(DataSet rows)
{
    // A few rows (a document's lines) go at once, cheaper than a timer.
    if (m_rows.recordCount() > 1000)
        deferSlowFree(this, std::move(m_rows));
    m_rows = std::move(rows);
    m_documentRows = m_rows.recordCount();
    sumUp();
}

void DocumentListModel::sumUp()
{
    m_sums.clear();
    if (!hasTotalsRow())
        return;
    // The label goes into the totals column. If that title is not found, the key is -1, which
    // text() never looks up.
    m_sums.insert(columnOf(m_totals.column), m_totals.label);
    for (const QString &title : std::as_const(m_totals.summed)) {
        const int column = columnOf(title);
        const int field = m_source.value(column, -1);
        // A summed title that is not among the columns, or that has no field, gets no entry, so
        // its cell in the totals row reads empty.
        if (field < 0)
            continue;
        // Exact at four decimals, as the stored amounts are; empty when nothing is summed.
        Total4 sum;
        bool any = false;
        for (int r = 0; r < m_rows.recordCount(); ++r) {
            const QVariant &v = m_rows.value(r, field);
            // Null cells are skipped. A column whose cells are all null therefore shows empty
            // rather than 0.
            if (v.isNull())
                continue;
            sum.add(v.toDouble());
            any = true;
        }
        m_sums.insert(column, any ? sum.text() : QString());
    }
}

int DocumentListModel::columnOf(const QString &title) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].title == title)
            return i;
    return -1;
}

QString DocumentListModel::text(int row, int column) const
{
    if (column < 0 || column >= m_columns.size())
        return QString();
    if (isTotalsRow(row))
        return m_sums.value(column);
    const int field = m_source[column];
    // The bound is the smaller of m_documentRows and the DataSet's count. Rows that refill inserts
    // before their data arrives therefore read empty.
    if (row < 0 || row >= qMin(m_documentRows, m_rows.recordCount()) || field < 0 || field >= m_rows.fieldCount())
        return QString();
    return Field(&m_rows.value(row, field), m_rows.isFlagColumn(field)).asString();
}

QString DocumentListModel::text(int row, const QString &title) const { return text(row, columnOf(title)); }

bool DocumentListModel::storedAsNumber(int column) const
{
    const int field = m_source.value(column, -1);
    return field >= 0 && orv::storedAsNumber(m_rows.fieldType(field));
}

int DocumentListModel::findRow(const QString &title, const QString &value) const
{
    const int column = columnOf(title);
    if (column < 0)
        return -1;
    // Matching ignores case and scans only document rows, never the totals row. The first match
    // wins.
    for (int r = 0; r < documentRowCount(); ++r)
        if (text(r, column).compare(value, Qt::CaseInsensitive) == 0)
            return r;
    return -1;
}

bool DocumentListModel::isRed(int row) const
{
    // A row is red only when its flag column reads exactly "True". When no flag is configured, no
    // row is red.
    return !m_redFlag.isEmpty() && row < documentRowCount() && text(row, m_redFlag) == QLatin1String("True");
}

int DocumentListModel::rowCount(const QModelIndex &parent) const
{
    // The totals row, when present, comes after the last document row.
    return parent.isValid() ? 0 : documentRowCount() + (hasTotalsRow() ? 1 : 0);
}

int DocumentListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant DocumentListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return text(index.row(), index.column());
    case Qt::ToolTipRole: {
        const QString t = text(index.row(), index.column());
        return t.isEmpty() ? QVariant() : QVariant(t);
    }
    case Qt::BackgroundRole:
        return isRed(index.row()) ? m_redBackground : QVariant();
    default:
        return {};
    }
}

QVariant DocumentListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_columns.value(section).title;
    // The vertical header numbers rows from 1.
    return section + 1;
}

DocumentList::DocumentList(Connection &c) : m_conn(c) {}

DocumentList::~DocumentList() = default;

void DocumentList::setConfig(const DocumentListConfig &config)
{
    // setConfig resets everything built from the old config: every model's columns, the linked-tab
    // models, the current ID and the cached lines statement, whose SQL came from the old columns.
    m_config = config;
    m_documents.setColumns(config.columns, config.redFlag);
    m_lines.setColumns(config.lineColumns);
    m_linked.clear();
    for (const LinkedTab &t : config.linkedTabs) {
        // There is one pair per linked tab, in config order: the first model holds the tab's
        // header rows and the second its lines. loadLines relies on m_linked[i] matching
        // linkedTabs[i].
        m_linked.emplace_back(std::make_unique<DocumentListModel>(), std::make_unique<DocumentListModel>());
        m_linked.back().first->setColumns(t.headerColumns);
        m_linked.back().second->setColumns(t.lineColumns);
    }
    m_currentID.clear();
    m_lineNarrowing.reset();
    m_linesStatement.reset();
}

QString DocumentList::selectColumns(const QList<ListColumn> &columns) const
{
    QStringList out;
    for (const ListColumn &c : columns) {
        if (c.field.isEmpty())
            continue;
        // A field that differs from its title is aliased to the title, so the result set names its
        // columns by the list's titles.
        out << (c.field == c.title ? c.field : c.field + " as " + c.title);
    }
    return out.join(',');
}

QString DocumentList::withLike(QString condition) const
{
    // The same case-insensitive match as a field's search.
    return condition.replace(QStringLiteral("{like}"), m_conn.isSqlite() ? QStringLiteral("like") : QStringLiteral("ilike"));
}

const ListSearch *DocumentList::searched(const ListFilter &f) const
{
    // item is a 1-based index into the searches. An item of 0, one out of range, or empty text
    // means no search applies.
    if (f.text.isEmpty() || f.item <= 0 || f.item > m_config.searches.size())
        return nullptr;
    return &m_config.searches[f.item - 1];
}

QString DocumentList::documentsSql(const ListFilter *filter) const
{
    QStringList where;
    if (!m_config.state.isEmpty())
        where << "当前状态 = ?";
    if (filter && !m_config.dateColumn.isEmpty())
        where << m_config.dateColumn + " >= ? and " + m_config.dateColumn + " < ?";
    QString from = m_config.table;
    if (const ListSearch *s = filter ? searched(*filter) : nullptr) {
        // A search with its own row source replaces the table with a subquery aliased by the
        // table's name, so the selected columns and where clauses still apply to it.
        if (!s->rows.isEmpty())
            from = "(" + withLike(s->rows) + ") " + m_config.table;
        else
            where << (s->condition.isEmpty() ? containsCondition(m_conn, s->field) : "(" + withLike(s->condition) + ")");
    }
    QString sql = "select " + selectColumns(m_config.columns) + " from " + from;
    if (!where.isEmpty())
        sql += " where " + where.join(" and ");
    QString order = m_config.orderBy;
    // The default order is newest date first, with ties broken by 流水号 descending. Without a date
    // column, rows are ordered by 流水号 alone.
    if (order.isEmpty())
        order = m_config.dateColumn.isEmpty() ? QStringLiteral("流水号 desc") : m_config.dateColumn + " desc, 流水号 desc";
    return sql + " order by " + order;
}

QString DocumentList::linesSql() const
{
    QString sql = "select " + selectColumns(m_config.lineColumns) + " from " + m_config.lineTable + " where ID = ?";
    // A search's line condition adds one more placeholder, which loadLines binds after the
    // document ID.
    if (m_lineNarrowing)
        sql += " and (" + withLike(m_lineNarrowing->condition) + ")";
    return sql + " order by 流水号";
}

int DocumentList::openAll(const QString &keepID) { return open(nullptr, keepID); }

int DocumentList::search(const ListFilter &filter, const QString &keepID) { return open(&filter, keepID); }

bool DocumentList::searchesNothing(const ListFilter &filter) const
{
    const ListSearch *s = searched(filter);
    return s && s->searchesNothing();
}

int DocumentList::open(const ListFilter *filter, const QString &keepID)
{
    // The lines' statement follows the search (a search may narrow them too).
    m_lineNarrowing.reset();
    m_linesStatement.reset();
    DataSet ds(&m_conn);
    ds.setSql(documentsSql(filter));
    const ListSearch *s = filter ? searched(*filter) : nullptr;
    // A search's rows stand first in the statement, its condition last.
    const bool searchesRows = s && !s->rows.isEmpty();
    if (searchesRows)
        ds.addBindValue(containsPattern(filter->text));
    if (!m_config.state.isEmpty())
        ds.addBindValue(m_config.state);
    if (filter && !m_config.dateColumn.isEmpty()) {
        // Dates are stored as ISO text, some with a time: the last day counts whole.
        ds.addBindValue(filter->from.toString(Qt::ISODate));
        // The upper bound is the day after `to`, and the comparison is exclusive, so a stored
        // value that includes a time on the last day still passes.
        ds.addBindValue(filter->to.addDays(1).toString(Qt::ISODate));
    }
    if (s && !searchesRows)
        ds.addBindValue(containsPattern(filter->text));
    try {
        ds.open();
    } catch (...) {
        m_documents.load(DataSet(), {m_config.totalsLabel, m_config.totalsColumn, m_config.summed});
        clearCurrent();
        throw;
    }
    m_documents.load(std::move(ds), {m_config.totalsLabel, m_config.totalsColumn, m_config.summed});
    if (s && !s->lineCondition.isEmpty())
        m_lineNarrowing = LineNarrowing{s->lineCondition, containsPattern(filter->text)};
    // keepID reselects the same document after a reload. If it is gone or not given, row 0 is
    // selected. On an empty list, that row's ID reads empty and its lines are cleared.
    const int kept = keepID.isEmpty() ? -1 : m_documents.findRow(kID, keepID);
    const int row = kept >= 0 ? kept : 0;
    select(row);
    return row;
}

void DocumentList::select(int row)
{
    const QString id = m_documents.text(row, kID);
    // currentChanged fires only when the ID differs, but the lines reload every time, so selecting
    // the same row again refreshes them.
    const bool changed = id != m_currentID;
    m_currentID = id;
    if (changed && m_config.currentChanged)
        m_config.currentChanged(m_currentID);
    loadLines();
}

bool DocumentList::follow(int row)
{
    // When isDocument rejects the row, the selection and lines stay as they are and false is
    // returned.
    if (!isDocument(row))
        return false;
    select(row);
    return true;
}

void DocumentList::clearCurrent()
{
    // changed is read before clearing, so currentChanged fires with an empty ID only if a document
    // was current.
    const bool changed = !m_currentID.isEmpty();
    m_currentID.clear();
    m_lines.clearRows();
    for (auto &[headers, lines] : m_linked) {
        headers->clearRows();
        lines->clearRows();
    }
    if (changed && m_config.currentChanged)
        m_config.currentChanged(m_currentID);
}

void DocumentList::fill(DocumentListModel &model, const QString &sql, const QVariantList &binds)
{
    DataSet ds(&m_conn);
    ds.setSql(sql);
    for (const QVariant &b : binds)
        ds.addBindValue(b);
    try {
        ds.open();
    } catch (...) {
        // The model is emptied before rethrowing so it does not keep the previous document's rows.
        model.refill(DataSet());
        throw;
    }
    model.refill(std::move(ds));
}

void DocumentList::loadLines()
{
    for (std::size_t i = 0; i < m_linked.size(); ++i) {
        const LinkedTab &t = m_config.linkedTabs[int(i)];
        for (const auto &[model, table, columns] :
             {std::tuple{m_linked[i].first.get(), &t.headerTable, &t.headerColumns},
              {m_linked[i].second.get(), &t.lineTable, &t.lineColumns}}) {
            // Linked-tab queries are built and run afresh on every row move, whereas the main
            // lines reuse a prepared statement.
            if (m_currentID.isEmpty())
                model->refill(DataSet());
            else
                fill(*model, "select " + selectColumns(*columns) + " from " + *table + " where ID = ? order by 流水号",
                     {m_currentID});
        }
    }
    // A document's lines follow each row move: the grid keeps its layout.
    if (m_currentID.isEmpty() || m_config.lineTable.isEmpty()) {
        m_lines.refill(DataSet());
        return;
    }
    // The statement is prepared once and reused on each row move until open or setConfig resets
    // it.
    if (!m_linesStatement)
        m_linesStatement = std::make_unique<Statement>(m_conn, linesSql());
    QVariantList binds{m_currentID};
    if (m_lineNarrowing)
        binds << m_lineNarrowing->pattern;
    DataSet ds(&m_conn);
    try {
        ds.open(*m_linesStatement, binds);
    } catch (...) {
        m_lines.refill(DataSet());
        throw;
    }
    m_lines.refill(std::move(ds));
}

std::optional<bool> DocumentList::storedReversed(int row) const
{
    // The flag is re-read from the table by 流水号 rather than from the loaded rows, so a reversal
    // made since the last load is seen. The result is nullopt when the row has no 流水号, no flag is
    // configured, or the record is gone.
    const QString no = rowNo(row);
    if (no.isEmpty() || m_config.redFlag.isEmpty())
        return std::nullopt;
    DataSet ds(&m_conn);
    ds.setSql("select " + m_config.redFlag + " from " + m_config.table + " where 流水号 = ?");
    // toLongLong yields 0 for text that is not a number.
    ds.addBindValue(no.toLongLong());
    ds.open();
    if (ds.isEmpty())
        return std::nullopt;
    return ds.fields(0).asBoolean();
}

bool DocumentList::remove(int row)
{
    const QString no = rowNo(row);
    if (no.isEmpty())
        return false;
    const QString id = m_documents.text(row, kID);
    Transaction tx(m_conn);
    QSqlQuery q(m_conn.db());
    q.prepare("delete from " + m_config.table + " where 流水号 = ?");
    q.addBindValue(no.toLongLong());
    m_conn.run(q, q.lastQuery());
    // If no header row was deleted, the function returns false before the lines are touched and
    // before commit.
    if (q.numRowsAffected() <= 0)
        return false;
    // finish releases the delete query before the next statement runs on the connection.
    q.finish();
    // Lines are deleted only when the config asks for it. They are matched by the ID read from the
    // list before the header was deleted.
    if (m_config.remove.withLines && !m_config.lineTable.isEmpty())
        m_conn.exec("delete from " + m_config.lineTable + " where ID = ?", {id});
    tx.commit();
    return true;
}

namespace {
ExportSheet sheetOf(const DocumentListModel &model, const QStringList &wanted, const QMap<int, double> &widths)
{
    QList<int> columns;
    if (wanted.isEmpty()) {
        // With no chosen columns, every column not marked hidden is exported in list order. A
        // chosen list keeps its own order, and a title that is not found gives column -1, whose
        // header and cells come out empty.
        for (int c = 0; c < model.columns().size(); ++c)
            if (!model.columns()[c].hidden)
                columns << c;
    } else {
        for (const QString &title : wanted)
            columns << model.columnOf(title);
    }
    ExportSheet sheet;
    for (int c : std::as_const(columns)) {
        sheet.headers << model.columns().value(c).title;
        // Codes, numbers and IDs are stored as text: only the numbers stored as such are numbers.
        if (model.storedAsNumber(c))
            sheet.numberColumns << int(sheet.headers.size());
    }
    // rowCount includes the totals row, so it is exported as well.
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList row;
        for (int c : std::as_const(columns))
            row << model.text(r, c);
        sheet.rows << row;
    }
    sheet.widths = widths;
    return sheet;
}
} // namespace

ExportSheet DocumentList::listSheet() const
{
    return sheetOf(m_documents, m_config.listExportColumns, m_config.listExportWidths);
}

ExportSheet DocumentList::lineSheet() const
{
    ExportSheet sheet = sheetOf(m_lines, m_config.lineExportColumns, m_config.lineExportWidths);
    // The summary counts every exported row of the lines model.
    if (!sheet.rows.isEmpty())
        sheet.summary = QStringLiteral("满足条件记录的总数为：%1条").arg(sheet.rows.size());
    return sheet;
}

} // namespace orv
