// Data dictionary: its block and file, variables, aliases and lookups.
#include "report/engine/frdataset.h"
#include "report/engine/frdictionary.h"
#include "report/engine/frglobals.h"
#include "report/engine/frstream.h"
#include "report/engine/frutils.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Saves through SaveToStream into a memory buffer and returns the bytes. The tests compare these
// bytes to judge that two dictionaries hold the same entries in the same order.
QByteArray blockOf(const TfrDataDictionary &d)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    d.SaveToStream(b);
    return b.data();
}

// Loads from a private copy, because QBuffer needs a writable array and the caller's bytes must
// stay unchanged. The default version 25 is the byte that fileRoundTrip finds at the start of a
// saved file.
void load(TfrDataDictionary &d, const QByteArray &bytes, int version = 25)
{
    QByteArray copy = bytes;
    QBuffer b(&copy);
    b.open(QIODevice::ReadOnly);
    d.LoadFromStream(b, version);
}

// Stream pieces for hand-made blocks.
QByteArray i16(qint16 v) { QByteArray b(2, 0); qToLittleEndian(v, b.data()); return b; }
// Pieces are little-endian: i32(3) is the bytes 03 00 00 00.
QByteArray i32(qint32 v) { QByteArray b(4, 0); qToLittleEndian(v, b.data()); return b; }
// A text is a 16-bit length, its bytes and a closing zero that the length leaves out: str("v") is
// 01 00 'v' 00, four bytes.
QByteArray str(const QByteArray &s) { return i16(qint16(s.size())) + s + QByteArray(1, 0); }
// A text is one length byte and its bytes with no terminator, as the older layout stores its
// texts.
QByteArray shortText(const QByteArray &s) { return QByteArray(1, char(s.size())) + s; }
// A 32-bit entry count, then each entry's name and value as str texts. An empty list is four zero
// bytes, so an empty dictionary's block is the marker plus three of these, 14 bytes.
QByteArray list(const QList<QPair<QByteArray, QByteArray>> &entries)
{
    QByteArray out = i32(qint32(entries.size()));
    for (const auto &e : entries)
        out += str(e.first) + str(e.second);
    return out;
}

// A dictionary with two categories, aliases and band sources.
void fill(TfrDataDictionary &d)
{
    // A name with a leading blank is a category, and the variables after it belong to it until the
    // next one: A holds x and y, and B holds z, as categories checks.
    d.Variables.SetValue(QStringLiteral(" A"), QVariant(QString()));
    // An expression value, evaluated on read; values expects 6.
    d.Variables.SetValue(QStringLiteral("x"), QVariant(QStringLiteral("2*3")));
    d.Variables.SetValue(QStringLiteral("y"), QVariant(QString()));
    d.Variables.SetValue(QStringLiteral(" B"), QVariant(QString()));
    // A data set and a quoted field name, so reading z reads Qty of the current Orders row.
    d.Variables.SetValue(QStringLiteral("z"), QVariant(QStringLiteral("Orders.\"Qty\"")));
    d.FieldAliases.SetValue(QStringLiteral("Orders"), QVariant(QStringLiteral("订单")));
    // A field alias key is the data set name and the quoted field name joined by a dot.
    d.FieldAliases.SetValue(QStringLiteral("Orders.\"Qty\""), QVariant(QStringLiteral("数量")));
    // An empty alias, which marker -2 keeps and marker -1 drops.
    d.BandDataSources.SetValue(QStringLiteral("frDBDataSet1"), QVariant(QString()));
}
} // namespace

// All slots share one set of globals, one owner form and one Orders table. The table's cursor
// carries over between slots, so values and fieldLookups each open it and go to the first row
// themselves.
class TestDictionary : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void blockLayout();
    void blockRoundTrip();
    void flippedNames();
    void markerMinusOneDropsEmptyEntries();
    void olderLayout();
    void malformedBlock_data();
    void malformedBlock();
    void fileRoundTrip();
    void malformedFile_data();
    void malformedFile();
    void categories();
    void values();
    void variableCycles_data();
    void variableCycles();
    void disabledDataSets();
    void aliases();
    void fieldLookups();
    void designerLists();

private:
    // Created first in initTestCase and deleted last in cleanupTestCase.
    TfrGlobals *m_globals = nullptr;
    // Form1 is given to the constructors of the table and the band data set and is registered as a
    // global component; designerLists finds both through it in an empty dictionary.
    QObject *m_form = nullptr;
    // Orders, the table read by field variables and field lookups; its fields and rows are set in
    // initTestCase.
    TfrMemoryTable *m_orders = nullptr;
};

void TestDictionary::initTestCase()
{
    m_globals = new TfrGlobals;
    m_form = new QObject;
    m_form->setObjectName(QStringLiteral("Form1"));
    m_orders = new TfrMemoryTable(QStringLiteral("Orders"), m_form);
    m_orders->AddField(QStringLiteral("No"), TfrFieldType::Integer);
    m_orders->AddField(QStringLiteral("Qty"), TfrFieldType::Float);
    // This field name holds a dot, so lookups must take its quoted form Orders."Cust.Name" as one
    // field.
    m_orders->AddField(QStringLiteral("Cust.Name"), TfrFieldType::String);
    m_orders->AppendRow({1, 2.5, QStringLiteral("甲")});
    // Row two leaves Qty and Cust.Name null; values reads that Qty as 0.
    m_orders->AppendRow({2, QVariant(), QVariant()});
    auto *ds = new TfrDBDataSet(m_form);
    ds->setObjectName(QStringLiteral("frDBDataSet1"));
    // frDBDataSet1 wraps Orders, and designerLists expects it as the one band source of an empty
    // dictionary.
    ds->SetDataSet(m_orders);
    frRegisterGlobalComponent(m_form, true);
    frSetReportOwner(m_form);
    // Names reach the dictionary through the parser, as the report's value handler does.
    GlobalParser->ValueHandler = nullptr;
}

void TestDictionary::cleanupTestCase()
{
    // The owner is cleared before Form1 is deleted, so it never points at a freed object.
    frSetReportOwner(nullptr);
    delete m_form;
    delete m_globals;
}

// An empty dictionary writes the marker -2 and three empty lists: variables first, then field
// aliases, then band sources, the same order markerMinusOneDropsEmptyEntries feeds them in.
void TestDictionary::blockLayout()
{
    TfrDataDictionary d;
    QCOMPARE(blockOf(d), i16(-2) + i32(0) + i32(0) + i32(0));
    // A category is saved in the variables list with its leading blank and an empty value.
    d.Variables.SetValue(QStringLiteral(" 类"), QVariant(QString()));
    d.Variables.SetValue(QStringLiteral("v"), QVariant(QStringLiteral("1")));
    const QByteArray gbk("\xc0\xe0", 2);   // 类 in code page 936: two bytes
    QCOMPARE(blockOf(d), i16(-2) + list({{QByteArray(" ") + gbk, ""}, {"v", "1"}}) + i32(0) + i32(0));
}

// Loading and then saving again must give the same bytes, which shows that order, categories and
// empty values all survive.
void TestDictionary::blockRoundTrip()
{
    TfrDataDictionary d;
    fill(d);
    const QByteArray bytes = blockOf(d);
    TfrDataDictionary e;
    load(e, bytes);
    QCOMPARE(blockOf(e), bytes);
    QCOMPARE(e.Variables.Names(), (QStringList{" A", "x", "y", " B", "z"}));
    // Alias lookup ignores case; the stored key is Orders."Qty".
    QCOMPARE(e.FieldAliases.GetValue(QStringLiteral("orders.\"qty\"")).toString(), QStringLiteral("数量"));
    // Marker -2 keeps a band source with an empty alias.
    QCOMPARE(e.BandDataSources.Count(), 1);
}

// The older order, with bare category names and blank-led variable names, is turned round on load,
// also under marker -2.
void TestDictionary::flippedNames()
{
    TfrDataDictionary d;
    load(d, i16(-2) + list({{"Cat", ""}, {" v1", "1"}, {" v2", ""}}) + i32(0) + i32(0));
    QCOMPARE(d.Variables.Names(), (QStringList{" Cat", "v1", "v2"}));
}

// Under marker -1 an empty field alias is kept for fields Orders really has, quoted or not. It is
// dropped for Orders.Nope and for the unknown Ghost. Non-empty aliases stay, and an empty band
// source goes even though frDBDataSet1 exists.
void TestDictionary::markerMinusOneDropsEmptyEntries()
{
    const QByteArray body = list({}) +
        list({{"Orders.Qty", ""}, {"Orders.\"No\"", ""}, {"Orders.Nope", ""}, {"Ghost.Qty", ""},
              {"Ghost.X", "alias"}}) +
        list({{"frDBDataSet1", ""}, {"other", "alias"}});
    TfrDataDictionary d;
    load(d, i16(-1) + body);
    QCOMPARE(d.FieldAliases.Names(), (QStringList{"Orders.Qty", "Orders.\"No\"", "Ghost.X"}));
    QCOMPARE(d.BandDataSources.Names(), QStringList{"other"});
    TfrDataDictionary e;
    load(e, i16(-2) + body);
    // The same body under -2 keeps all five aliases and both band sources.
    QCOMPARE(e.FieldAliases.Count(), 5);
    QCOMPARE(e.BandDataSources.Count(), 2);
}

// Here the block starts straight with a 32-bit record count of 3.
void TestDictionary::olderLayout()
{
    // Two typed records (a data field and a special variable), then the variable names.
    QByteArray old = i32(3);
    // Each record is a type byte, a 32-bit number, then the data set, the field and a name as
    // short texts. This one turns into the value Orders."Qty" under the variable qty.
    old += QByteArray(1, 1) + i32(0) + shortText("Orders") + shortText("Qty") + shortText("qty");
    // With empty texts, this record gives pg the value PAGE#.
    old += QByteArray(1, 2) + i32(0) + shortText("") + shortText("") + shortText("pg");
    // Here the second text, 1+1, becomes the value of two unchanged.
    old += QByteArray(1, 2) + i32(1) + shortText("") + shortText("1+1") + shortText("two");
    // Categories without a blank, variables with one (the older way round).
    QByteArray names = i16(4) + i16(4) + "Main" + QByteArray(1, 13) + i16(4) + " qty" + QByteArray(1, 13)
        + i16(3) + " pg" + QByteArray(1, 13) + i16(4) + " two" + QByteArray(1, 0);
    TfrDataDictionary d;
    load(d, old + names);
    // Variables come in the order of the names list, with Main turned into a category.
    QCOMPARE(d.Variables.Names(), (QStringList{" Main", "qty", "pg", "two"}));
    QCOMPARE(d.Variables.GetValue(QStringLiteral("qty")).toString(), QStringLiteral("Orders.\"Qty\""));
    QCOMPARE(d.Variables.GetValue(QStringLiteral("pg")).toString(), QStringLiteral("PAGE#"));
    QCOMPARE(d.Variables.GetValue(QStringLiteral("two")).toString(), QStringLiteral("1+1"));
    // Data field records set variable values only and add no field alias.
    QCOMPARE(d.FieldAliases.Count(), 0);
    // Old text lists (version 22): lines ended by 13, the list by 0.
    TfrDataDictionary e;
    // The zero count means no records. Main without a blank becomes the category, and " v" becomes
    // the variable.
    load(e, i32(0) + QByteArray("Main\r v\r") + QByteArray(1, 0), 22);
    QCOMPARE(e.Variables.Names(), (QStringList{" Main", "v"}));
}

// Every row is cut short or claims more than it holds; malformedBlock loads each one into a filled
// dictionary.
void TestDictionary::malformedBlock_data()
{
    QTest::addColumn<QByteArray>("bytes");
    TfrDataDictionary d;
    fill(d);
    const QByteArray good = blockOf(d);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("marker only") << i16(-2);
    QTest::newRow("cut in a text") << good.left(good.size() / 2);
    QTest::newRow("last byte missing") << good.left(good.size() - 1);
    // The count claims 2147483647 entries while only one follows.
    QTest::newRow("huge count") << i16(-2) + i32(0x7fffffff) + str("a") + str("b");
    QTest::newRow("negative count") << i16(-2) + i32(-5);
    // A 500-byte text with three bytes behind it.
    QTest::newRow("text longer than data") << i16(-2) + i32(1) + i16(500) + "abc";
    QTest::newRow("old layout huge count") << i32(1000000) + QByteArray(10, 1);
    // The byte 30 is the length of the field text, with nothing after it.
    QTest::newRow("old layout cut") << i32(1) + QByteArray(1, 1) + i32(0) + shortText("Orders") + QByteArray(1, 30);
}

// Each bad block must throw EfrStreamError and leave the dictionary with its earlier content. A
// failed load neither clears it nor keeps half of the new entries.
void TestDictionary::malformedBlock()
{
    QFETCH(QByteArray, bytes);
    TfrDataDictionary d;
    fill(d);
    const QByteArray before = blockOf(d);
    QByteArray copy = bytes;
    QBuffer b(&copy);
    b.open(QIODevice::ReadOnly);
    QVERIFY_THROWS_EXCEPTION(EfrStreamError, d.LoadFromStream(b));
    QCOMPARE(blockOf(d), before);   // left as it was
    // The reader must not have moved past the buffer's end.
    QVERIFY(b.pos() <= copy.size());
}

// The file name holds Chinese characters. The file is the version byte 25 followed by the same
// bytes that SaveToStream writes.
void TestDictionary::fileRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("订单.frd"));
    TfrDataDictionary d;
    fill(d);
    d.SaveToFile(path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QCOMPARE(bytes, QByteArray(1, 25) + blockOf(d));
    TfrDataDictionary e;
    e.LoadFromFile(path);
    QCOMPARE(blockOf(e), blockOf(d));
    // Overwriting replaces the whole file.
    TfrDataDictionary empty;
    empty.SaveToFile(path);
    e.LoadFromFile(path);
    // e held five variables before, so zero shows that the second load replaced them.
    QCOMPARE(e.Variables.Count(), 0);
}

void TestDictionary::malformedFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    TfrDataDictionary d;
    fill(d);
    const QByteArray good = QByteArray(1, 25) + blockOf(d);
    QTest::newRow("empty file") << QByteArray();
    // The first byte is not 25.
    QTest::newRow("not a dictionary") << QByteArray("PK\x03\x04 some zip");
    // The last three bytes are missing.
    QTest::newRow("truncated") << good.left(good.size() - 3);
}

// Each bad file, and a file that does not exist, throws EfrStreamError and leaves the filled
// dictionary unchanged.
void TestDictionary::malformedFile()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.frd"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    TfrDataDictionary d;
    fill(d);
    const QByteArray before = blockOf(d);
    QVERIFY_THROWS_EXCEPTION(EfrStreamError, d.LoadFromFile(path));
    QCOMPARE(blockOf(d), before);
    QVERIFY_THROWS_EXCEPTION(EfrStreamError, d.LoadFromFile(dir.filePath(QStringLiteral("missing.frd"))));
    // A file of gigabytes is refused by what it starts with, not read into memory first.
    QFile huge(dir.filePath(QStringLiteral("huge.frd")));
    QVERIFY(huge.open(QIODevice::WriteOnly));
    huge.write("PK\x03\x04");
    // 3 << 30 is 3221225472 bytes.
    QVERIFY(huge.resize(qint64(3) << 30)); // sparse: no disk is filled
    huge.close();
    QVERIFY_THROWS_EXCEPTION(EfrStreamError, d.LoadFromFile(huge.fileName()));
    QCOMPARE(blockOf(d), before);
}

// Category names come back without their blank, and the category given to GetVariableList is
// matched ignoring case.
void TestDictionary::categories()
{
    TfrDataDictionary d;
    fill(d);
    QStringList l;
    d.GetCategoryList(l);
    QCOMPARE(l, (QStringList{"A", "B"}));
    d.GetVariableList(QStringLiteral("a"), l);
    QCOMPARE(l, (QStringList{"x", "y"}));
    d.GetVariableList(QStringLiteral("B"), l);
    QCOMPARE(l, QStringList{"z"});
    // l still holds z here, so the empty result shows that the list is replaced, not appended to.
    d.GetVariableList(QStringLiteral("C"), l);
    QVERIFY(l.isEmpty());
    d.Clear();
    QCOMPARE(d.Variables.Count() + d.FieldAliases.Count() + d.BandDataSources.Count(), 0);
}

void TestDictionary::values()
{
    TfrDataDictionary d;
    fill(d);
    QVERIFY(d.IsVariable(QStringLiteral("x")));
    QCOMPARE(frVarToStr(d.GetValue(QStringLiteral("x"))), QStringLiteral("6"));
    QCOMPARE(d.GetValue(QStringLiteral("y")).toString(), QString());
    // An unknown name gives a null value, not an error.
    QVERIFY(frIsNull(d.GetValue(QStringLiteral("nope"))));
    // A data-field variable is cached and read from its data set.
    QVERIFY(d.IsVariable(QStringLiteral("z")));
    // After IsVariable, z sits in the field cache under the upper-case key Z.
    QVERIFY(d.FieldCache().contains(QStringLiteral("Z")));
    m_orders->Open();
    m_orders->First();
    QCOMPARE(d.GetValue(QStringLiteral("z")).toDouble(), 2.5);
    m_orders->Next();
    QCOMPARE(d.GetValue(QStringLiteral("z")).toInt(), 0);   // Null float field reads as 0
    // A global variable of the same name wins.
    GlobalVariables->SetValue(QStringLiteral("x"), QVariant(QStringLiteral("global")));
    QCOMPARE(d.GetValue(QStringLiteral("x")).toString(), QStringLiteral("global"));
    // Cleared so that x from the global list does not reach later tests.
    GlobalVariables->Clear();
    d.ClearCache();
    QVERIFY(d.FieldCache().isEmpty());
}

// Each row defines variables that reach themselves through others. The error names the variable
// asked for: in the row three, b leads to c, c to a and a back to b.
void TestDictionary::variableCycles_data()
{
    QTest::addColumn<QStringList>("defs");   // name=value
    QTest::addColumn<QString>("ask");
    QTest::addColumn<QString>("error");
    QTest::newRow("itself") << QStringList{"a=a + 1"} << "a" << "符号没定义 \"a\"";
    QTest::newRow("bracketed itself") << QStringList{"a=[a]"} << "a" << "符号没定义 \"a\"";
    QTest::newRow("two") << QStringList{"a=b", "b=a"} << "a" << "符号没定义 \"a\"";
    QTest::newRow("three") << QStringList{"a=[b] * 2", "b=c + 1", "c=IF(1, a, 0)"} << "b" << "符号没定义 \"b\"";
}

void TestDictionary::variableCycles()
{
    QFETCH(QStringList, defs);
    QFETCH(QString, ask);
    QFETCH(QString, error);
    TfrDataDictionary d;
    for (const QString &def : defs) {
        const int eq = int(def.indexOf(QLatin1Char('=')));
        // Splits at the first '=' into name and expression.
        d.Variables.SetValue(def.left(eq), QVariant(def.mid(eq + 1)));
    }
    // The handler passes names met inside an expression back to the dictionary, which is how
    // evaluating a reaches a again.
    GlobalParser->ValueHandler = [&d](const QString &name, QVariant &v) {
        if (d.IsVariable(name))
            v = d.GetValue(name);
    };
    try {
        d.GetValue(ask);
        // The handler refers to d, a local, so it is removed on both paths before d goes out of
        // scope.
        GlobalParser->ValueHandler = nullptr;
        QFAIL("no error");
    } catch (const EfrParserError &e) {
        GlobalParser->ValueHandler = nullptr;
        QCOMPARE(e.message(), error);
    }
    // The dictionary works normally afterwards.
    d.Variables.SetValue(QStringLiteral("ok"), QVariant(QStringLiteral("1 + 1")));
    QCOMPARE(frVarToStr(d.GetValue(QStringLiteral("ok"))), QStringLiteral("2"));
}

// A trailing * matches any name starting with the rest, and case counts there. The plain name
// Orders also matches orders.
void TestDictionary::disabledDataSets()
{
    TfrDataDictionary d;
    d.DisabledDataSets << QStringLiteral("Cust*") << QStringLiteral("Orders");
    QVERIFY(!d.IsDataSetEnabled(QStringLiteral("Customers")));
    QVERIFY(!d.IsDataSetEnabled(QStringLiteral("CustOrders")));
    QVERIFY(d.IsDataSetEnabled(QStringLiteral("customers")));
    QVERIFY(!d.IsDataSetEnabled(QStringLiteral("orders")));
    QVERIFY(d.IsDataSetEnabled(QStringLiteral("Goods")));
}

void TestDictionary::aliases()
{
    TfrDataDictionary d;
    fill(d);
    QCOMPARE(d.GetRealDataSetName(QStringLiteral("订单")), QStringLiteral("Orders"));
    // A name without an alias comes back unchanged.
    QCOMPARE(d.GetRealDataSetName(QStringLiteral("unknown")), QStringLiteral("unknown"));
    QCOMPARE(d.GetRealFieldName(QStringLiteral("数量")), QStringLiteral("Qty"));
    // FieldAliasKey builds the key for a field name holding a dot, which GetRealFieldName then
    // maps back whole.
    d.FieldAliases.SetValue(TfrDataDictionary::FieldAliasKey(QStringLiteral("Orders"), QStringLiteral("Cust.Name")),
                            QVariant(QStringLiteral("客户")));
    QCOMPARE(d.GetRealFieldName(QStringLiteral("客户")), QStringLiteral("Cust.Name"));
    QCOMPARE(d.GetAliasName(QStringLiteral("Orders")), QStringLiteral("订单"));
    // With no alias found, the name itself comes back.
    QCOMPARE(d.GetAliasName(QStringLiteral("frDBDataSet1")), QStringLiteral("frDBDataSet1"));
    d.BandDataSources.SetValue(QStringLiteral("frDBDataSet1"), QVariant(QStringLiteral("明细")));
    QCOMPARE(d.GetRealDataSourceName(QStringLiteral("明细")), QStringLiteral("frDBDataSet1"));
    QString ds = QStringLiteral("keep"), f = QStringLiteral("keep");
    // The dot inside the quotes does not split the name, and the quotes are stripped from the
    // field.
    TfrDataDictionary::SplitDataSetField(QStringLiteral("Orders.\"Cust.Name\""), ds, f);
    QCOMPARE(ds, QStringLiteral("Orders"));
    QCOMPARE(f, QStringLiteral("Cust.Name"));
    ds = f = QStringLiteral("keep");
    // Without a dot, both outputs keep their earlier values.
    TfrDataDictionary::SplitDataSetField(QStringLiteral("NoDot"), ds, f);
    QCOMPARE(ds + f, QStringLiteral("keepkeep"));
}

// Names made of a data set alias and a field alias, or of a quoted name holding a dot, must
// resolve to Orders' first row.
void TestDictionary::fieldLookups()
{
    TfrDataDictionary d;
    fill(d);
    m_orders->Open();
    m_orders->First();
    // By alias: data set alias and field alias.
    QVERIFY(d.IsVariable(QStringLiteral("订单.数量")));
    QCOMPARE(d.GetValue(QStringLiteral("订单.数量")).toDouble(), 2.5);
    // A quoted field name holding a dot.
    QVERIFY(d.IsVariable(QStringLiteral("Orders.\"Cust.Name\"")));
    QCOMPARE(d.GetValue(QStringLiteral("Orders.\"Cust.Name\"")).toString(), QStringLiteral("甲"));
    d.FieldAliases.SetValue(TfrDataDictionary::FieldAliasKey(QStringLiteral("Orders"), QStringLiteral("Cust.Name")),
                            QVariant(QStringLiteral("客户")));
    QVERIFY(d.IsVariable(QStringLiteral("订单.客户")));
    QCOMPARE(d.GetValue(QStringLiteral("订单.客户")).toString(), QStringLiteral("甲"));
    QVERIFY(!d.IsVariable(QStringLiteral("Orders.Missing")));
    QVERIFY(!d.IsVariable(QStringLiteral("Nothing")));
    // Without a data set part the default data set is used.
    frSetDefaultDataSetHook([this]() -> IfrDataSource * { return m_orders; });
    QVERIFY(d.IsVariable(QStringLiteral("No")));
    QCOMPARE(d.GetValue(QStringLiteral("No")).toInt(), 1);
    frSetDefaultDataSetHook(nullptr);
}

// An empty dictionary lists the registered data sets, fields and band sources under their own
// names.
void TestDictionary::designerLists()
{
    TfrDataDictionary d;
    QStringList l;
    d.GetDataSetList(l);
    QCOMPARE(l, QStringList{"Orders"});
    d.GetFieldList(QStringLiteral("Orders"), l);
    QCOMPARE(l, (QStringList{"No", "Qty", "Cust.Name"}));
    d.GetBandDataSourceList(l);
    QCOMPARE(l, QStringList{"frDBDataSet1"});
    fill(d);
    // An empty alias for Orders.No takes it out of the field list.
    d.FieldAliases.SetValue(QStringLiteral("Orders.No"), QVariant(QString()));   // hidden (unquoted key form)
    d.GetDataSetList(l);
    QCOMPARE(l, QStringList{"订单"});
    // Field entries are kept under the data set's own name; offered under its alias, it
    // shows them all the same.
    d.GetFieldList(QStringLiteral("订单"), l);
    // Qty shows as its alias, Cust.Name keeps its name because it has none, and No is gone.
    QCOMPARE(l, (QStringList{"数量", "Cust.Name"}));
    d.GetFieldList(QStringLiteral("Orders"), l);
    QCOMPARE(l, (QStringList{"数量", "Cust.Name"}));
    // Ord* also covers Orders while it is listed under its alias.
    d.DisabledDataSets << QStringLiteral("Ord*");
    d.GetDataSetList(l);
    QVERIFY(l.isEmpty());
}

QTEST_GUILESS_MAIN(TestDictionary)
#include "tst_dictionary.moc"
