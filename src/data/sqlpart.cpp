/*
 * Builds SQL pieces whose placeholder values travel with their text, and caches prepared
 * statements by text. A slot is a marker value in binds that filled() swaps for the caller's n-th
 * value, so one shape serves every run.
 */
#include "data/sqlpart.h"

namespace orv {

SqlPart SqlPart::value(const QVariant &v, const QString &expression)
{
    Q_ASSERT(expression.count('?') == 1);
    return {expression, {v}};
}

namespace {
// What a slot binds until it is filled.
struct Slot {
    int n = 0;
};
} // namespace

SqlPart SqlPart::slot(int n, const QString &expression) { return value(QVariant::fromValue(Slot{n}), expression); }

SqlPart SqlPart::filled(const QVariantList &values) const
{
    SqlPart out{sql, {}};
    out.binds.reserve(binds.size());
    // Only Slot markers are replaced; each slot's n must index `values`, so slot(2) needs at least
    // three values.
    for (const QVariant &b : binds)
        out.binds << (b.metaType() == QMetaType::fromType<Slot>() ? values.at(b.value<Slot>().n) : b);
    return out;
}

SqlPart SqlPart::joined(QList<SqlPart> parts, const QString &separator)
{
    SqlPart out;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // Separators go between parts only: three parts get two, and no parts give an empty part.
        if (i > 0)
            out.sql += separator;
        out += std::move(parts[i]);
    }
    return out;
}

Statement &KeptStatements::of(const QString &sql)
{
    // Matching the last text first skips the map lookup when a writer repeats its statement.
    if (m_last && m_last->sql() == sql)
        return *m_last;
    std::unique_ptr<Statement> &kept = m_kept[sql];
    if (!kept)
        kept = std::make_unique<Statement>(m_conn, sql);
    m_last = kept.get();
    return *kept;
}

} // namespace orv
