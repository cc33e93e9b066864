/*
 * Keeps the goods category tree in the 类别目录 table, where each row holds a four-digit code, a name,
 * the name of its parent and its level, so children hang under a parent by name and level, not by
 * code. tree() reads every row once, groups the rows by parent name and level, and builds nested
 * CategoryNode values from the root down. add, rename and removeSubtree each run in one
 * transaction and take kTreeLock before reading, so the checks for duplicates and children see
 * what the other changes wrote. Node texts join code and name with a backslash, and categoryNameOf
 * and categoryCodeOf split them again.
 */
#include "goods/categories.h"
#include "data/dataset.h"
#include "data/dbconnection.h"

#include <QHash>
#include <functional>
#include <algorithm>

namespace orv {

namespace {
// Codes are four digits, so nextCode refuses any number above this.
constexpr int kLastCode = 9999;
// Every change of the tree takes it: the checks of names and children read what the others write.
const QString kTreeLock = QStringLiteral("类别目录.流水号");

// One row of 类别目录; the level is read as text and parsed, and becomes 0 when it does not parse.
struct Row {
    QString code, name, parent;
    int level = 0;
};

// Rows come in code order, so siblings in tree() keep that order.
QList<Row> allRows(Connection &c)
{
    DataSet q(&c);
    q.setSql("select 流水号, 类别, 父项, 级别 from 类别目录 order by 流水号");
    q.open();
    QList<Row> out;
    for (q.first(); !q.eof(); q.next())
        out.append({q.fields(0).asString(), q.fields(1).asString(), q.fields(2).asString(),
                    q.fields(3).asString().trimmed().toInt()});
    return out;
}

// Key for the children of one parent name on one level; the separator keeps a level and a name
// from running together.
QString childKey(const QString &parent, int level) { return QString::number(level) + '\x1f' + parent; }

// Codes are parsed one by one and compared as numbers; texts that do not parse are skipped, and an
// empty table gives 0, so the first code is 0001.
int highestCode(Connection &c)
{
    DataSet q(&c);
    q.setSql("select 流水号 from 类别目录");
    q.open();
    int highest = 0;
    for (q.first(); !q.eof(); q.next()) {
        bool ok = false;
        const int n = q.fields(0).asString().trimmed().toInt(&ok);
        if (ok)
            highest = std::max(highest, n);
    }
    return highest;
}

// Zero-padded to four digits: 7 becomes "0007".
QString formatCode(int n) { return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')); }

// Same name under the same parent counts as a duplicate; exceptCode leaves out the row being
// renamed, so keeping its own name is not a clash.
bool rowExists(Connection &c, const QString &name, const QString &parent, const QString &exceptCode)
{
    DataSet q(&c);
    q.setSql("select count(*) from 类别目录 where 类别 = ? and 父项 = ?" +
             QString(exceptCode.isEmpty() ? "" : " and 流水号 <> ?"));
    q.addBindValue(name);
    q.addBindValue(parent);
    if (!exceptCode.isEmpty())
        q.addBindValue(exceptCode);
    q.open();
    return q.fields(0).asInteger() > 0;
}

// The level is bound as text, the form add writes it in.
int countNamed(Connection &c, const QString &name, int level)
{
    DataSet q(&c);
    q.setSql("select count(*) from 类别目录 where 类别 = ? and 级别 = ?");
    q.addBindValue(name);
    q.addBindValue(QString::number(level));
    q.open();
    return q.fields(0).asInteger();
}

// Deletes one row and, unless another category of the same name on the same level
// still holds them, the rows below it.
int removeRecursive(Connection &c, const Row &row)
{
    DataSet q(&c);
    q.setSql("delete from 类别目录 where 流水号 = ?");
    q.addBindValue(row.code);
    int n = q.execSQL();
    if (countNamed(c, row.name, row.level) > 0)
        return n;
    // The children are the rows one level below that name this row's name as their parent.
    q.setSql("select 流水号, 类别, 父项, 级别 from 类别目录 where 父项 = ? and 级别 = ? order by 流水号");
    q.addBindValue(row.name);
    q.addBindValue(QString::number(row.level + 1));
    q.open();
    QList<Row> children;
    for (q.first(); !q.eof(); q.next())
        children.append({q.fields(0).asString(), q.fields(1).asString(), q.fields(2).asString(), row.level + 1});
    // The result adds up the rows deleted here and in every recursive call.
    for (const auto &child : children)
        n += removeRecursive(c, child);
    return n;
}

// An unknown code gives a Row with an empty code, which callers test for.
Row readRow(Connection &c, const QString &code)
{
    DataSet q(&c);
    q.setSql("select 流水号, 类别, 父项, 级别 from 类别目录 where 流水号 = ?");
    q.addBindValue(code);
    q.open();
    if (q.isEmpty())
        return {};
    return {q.fields(0).asString(), q.fields(1).asString(), q.fields(2).asString(),
            q.fields(3).asString().trimmed().toInt()};
}
} // namespace

// "0003" and "螺丝" give "0003\螺丝".
QString categoryNodeText(const QString &code, const QString &name) { return code + '\\' + name; }

// Everything after the first backslash, e.g. "0003\螺丝" gives "螺丝"; a text with no backslash is
// returned whole.
QString categoryNameOf(const QString &nodeText)
{
    const int i = nodeText.indexOf('\\');
    return i < 0 ? nodeText : nodeText.mid(i + 1);
}

// Empty when the text has no backslash.
QString categoryCodeOf(const QString &nodeText)
{
    const int i = nodeText.indexOf('\\');
    return i < 0 ? QString() : nodeText.left(i);
}

QString CategoryStore::duplicateText() { return QStringLiteral("存在这样的类别操作被取消！"); }
QString CategoryStore::emptyText() { return QStringLiteral("不能为空"); }
QString CategoryStore::exhaustedText() { return QStringLiteral("类别编号已用完(9999)，不能再新建类别"); }

CategoryNode CategoryStore::tree() const
{
    // Grouping once turns each node's lookup of its children into a hash read instead of a query.
    QHash<QString, QList<Row>> byParent;
    for (const auto &r : allRows(m_conn))
        byParent[childKey(r.parent, r.level)].append(r);

    // The root sits on level 0, so its children are the level-1 rows that name the root's name as
    // their parent.
    CategoryNode root{kCategoryRootCode, kCategoryRootName, 0, {}};
    // Levels only grow downwards, so the walk ends.
    std::function<void(CategoryNode &)> fill = [&](CategoryNode &node) {
        for (const auto &r : byParent.value(childKey(node.name, node.level + 1))) {
            CategoryNode child{r.code, r.name, r.level, {}};
            fill(child);
            node.children.append(child);
        }
    };
    fill(root);
    return root;
}

QString CategoryStore::nextCode() const
{
    // With 9999 already used, next is 10000 and the call throws.
    const int next = highestCode(m_conn) + 1;
    if (next > kLastCode)
        throw CategoryError(exhaustedText());
    return formatCode(next);
}

bool CategoryStore::exists(const QString &name, const QString &parentName) const
{
    return rowExists(m_conn, name, parentName, QString());
}

// The duplicate check runs after the lock inside the transaction, so two concurrent adds of one
// name cannot both pass it. The new row's level is one below parentLevel.
QString CategoryStore::add(const QString &name, const QString &parentName, int parentLevel)
{
    Transaction tx(m_conn);
    m_conn.lockSequence(kTreeLock);
    if (rowExists(m_conn, name, parentName, QString()))
        throw CategoryError(duplicateText());
    if (name.trimmed().isEmpty())
        throw CategoryError(emptyText());
    const QString code = nextCode();
    DataSet q(&m_conn);
    q.setSql("insert into 类别目录(流水号, 类别, 父项, 级别) values (?, ?, ?, ?)");
    q.addBindValue(code);
    q.addBindValue(name);
    q.addBindValue(parentName);
    q.addBindValue(QString::number(parentLevel + 1));
    q.execSQL();
    tx.commit();
    return code;
}

void CategoryStore::rename(const QString &code, const QString &newName)
{
    // A blank name is refused before any transaction starts; an unknown code then ends quietly
    // with no change.
    if (newName.trimmed().isEmpty())
        throw CategoryError(emptyText());
    Transaction tx(m_conn);
    m_conn.lockSequence(kTreeLock);
    const Row row = readRow(m_conn, code);
    if (row.code.isEmpty()) {
        tx.commit();
        return;
    }
    if (rowExists(m_conn, newName, row.parent, code))
        throw CategoryError(duplicateText());
    DataSet q(&m_conn);
    q.setSql("update 类别目录 set 类别 = ? where 流水号 = ?");
    q.addBindValue(newName);
    q.addBindValue(code);
    q.execSQL();
    // Children shared with another category of the old name stay with that one.
    if (newName != row.name && countNamed(m_conn, row.name, row.level) == 0) {
        // Moves the children onto the new name, so they stay under the renamed category.
        q.setSql("update 类别目录 set 父项 = ? where 父项 = ? and 级别 = ?");
        q.addBindValue(newName);
        q.addBindValue(row.name);
        q.addBindValue(QString::number(row.level + 1));
        q.execSQL();
    }
    tx.commit();
}

int CategoryStore::removeSubtree(const QString &code)
{
    Transaction tx(m_conn);
    m_conn.lockSequence(kTreeLock);
    int n = 0;
    // The root code empties the whole table; any other code removes that row and whatever
    // recursion reaches below it, and an unknown code removes nothing and returns 0.
    if (code == kCategoryRootCode) {
        DataSet q(&m_conn);
        q.setSql("delete from 类别目录");
        n = q.execSQL();
    } else {
        const Row row = readRow(m_conn, code);
        if (!row.code.isEmpty())
            n = removeRecursive(m_conn, row);
    }
    tx.commit();
    return n;
}

} // namespace orv
