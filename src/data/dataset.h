#pragma once
// A named dataset over the shared connection with the cursor operations windows use.
// Opening reads every row (a client-side cursor), so record counts and moving back
// work the same on both databases. Values are always bound, never joined in.
#include <QSqlRecord>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <QHash>

namespace orv {

class Connection;
class Statement;

// One value of the current row as the windows read it.
class Field {
public:
    Field() = default;
    Field(const QVariant *v, bool flag) : m_v(v), m_flag(flag) {}
    bool isNull() const { return !m_v || m_v->isNull(); }
    // Flags read as "True"/"False"; numbers in their shortest form; NULL as "".
    QString asString() const;
    int asInteger() const;
    double asFloat() const;
    bool asBoolean() const;
    QVariant value() const { return m_v ? *m_v : QVariant(); }

private:
    const QVariant *m_v = nullptr;
    bool m_flag = false;
};

class DataSet {
public:
    explicit DataSet(Connection *conn = nullptr, const QString &name = QString());
    ~DataSet();
    DataSet(const DataSet &) = default;
    DataSet(DataSet &&) = default;
    DataSet &operator=(const DataSet &) = default;
    DataSet &operator=(DataSet &&) = default;
    void setConnection(Connection *c) { m_conn = c; }
    const QString &name() const { return m_name; }

    // SQL text: cleared, set, opened or executed.
    void clear();
    void setSql(const QString &sql);
    QString sql() const { return m_sql; }
    // Values for '?' placeholders in order.
    void addBindValue(const QVariant &v);

    void open();   // throws DbError
    // Opens on a kept statement with these values (what the dataset's own text and values would
    // be); the statement is not prepared again from one opening to the next. Throws DbError.
    void open(Statement &statement, const QVariantList &binds);
    int execSQL(); // rows affected; throws DbError
    void close();
    bool active() const { return m_active; }

    void first();
    void next();
    void prior();
    bool eof() const;
    bool bof() const { return m_bof; }
    bool isEmpty() const { return m_count == 0; }
    int recordCount() const { return m_count; }
    int recNo() const { return m_pos + 1; } // 1-based, 0 when empty
    void setRecNo(int recNo);

    int fieldCount() const { return int(m_names.size()); }
    QStringList fieldNames() const { return m_names; }
    bool fieldExists(const QString &name) const { return indexOf(name) >= 0; }
    Field fieldByName(const QString &name) const; // throws DbError for an unknown field
    Field fields(int index) const;
    // The row at a given index, for models over the dataset.
    const QVariant &value(int row, int column) const
    {
        return m_blocks[row >> kBlockShift][qsizetype(row & (kBlockRows - 1)) * m_names.size() + column];
    }
    bool isFlagColumn(int index) const { return m_flags.value(index); }
    // The values the rows' memory has room for (a QVariant each): about the rows read times the
    // fields for a short result, whole blocks of rows past the first for a long one.
    qsizetype heldValues() const;
    QMetaType fieldType(int index) const { return m_types.value(index); }

private:
    int indexOf(const QString &name) const;
    QSqlDatabase database() const; // throws DbError
    void run(QSqlQuery &q) const;  // throws DbError
    static QVector<QVariant> takeBlock(qsizetype values);
    // The fields of a result: names, types and, when known already, the lower-case index.
    void setFields(const QStringList &names, const QVector<QMetaType> &types,
                   const QHash<QString, int> *index = nullptr);
    // The next row's place: values appended to the block it returns, one per field.
    QVector<QVariant> &appendRow();

    Connection *m_conn = nullptr;
    QString m_name;
    QString m_sql;
    QVector<QVariant> m_positional;
    bool m_active = false;
    QStringList m_names;
    QHash<QString, int> m_index;
    QVector<bool> m_flags;
    QVector<QMetaType> m_types;
    // Rows in blocks of kBlockRows (the first grown to them while it is read), so reading a
    // large result never moves more than its first block. Blocks let go, by a dataset closed,
    // destroyed or assigned over, are kept for the next result.
    static constexpr int kBlockShift = 10;
    static constexpr int kBlockRows = 1 << kBlockShift;
    struct Blocks : QVector<QVector<QVariant>> {
        Blocks() = default;
        Blocks(const Blocks &) = default;
        Blocks(Blocks &&) = default;
        Blocks &operator=(const Blocks &other);
        Blocks &operator=(Blocks &&other);
        ~Blocks() { release(); }
        void release();
    };
    Blocks m_blocks;
    int m_count = 0;
    int m_pos = -1;
    bool m_bof = true;
    bool m_eof = true;
};

// A stored flag as the program reads it: boolean true, 1 or '1' is true, anything else false.
bool flagValue(const QVariant &v);
// "True"/"False" as every flag reader compares.
inline QString flagText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

} // namespace orv
