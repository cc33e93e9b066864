// Report data sets over the in-memory table, field values and dotted-name lookups.
#include "report/engine/frdataset.h"
#include "report/engine/frutils.h"
#include "report/engine/frvalue.h"

#include <QBuffer>
#include <QtEndian>
#include <QRegularExpression>
#include <QtTest>

namespace {
// Walks a cursor the way the band engine does and lists the record numbers seen.
QList<int> walk(TfrDataset &ds, const std::function<int()> &current = {})
{
    // Runs Init, First, then Next until Eof, and Exit at the end. It records RecNo or, when given,
    // the value current returns. The guard stops after 100 records, so a data set that never ends
    // fails the comparison instead of hanging.
    QList<int> seen;
    ds.Init();
    ds.First();
    int guard = 0;
    while (!ds.Eof() && guard++ < 100) {
        seen << (current ? current() : ds.RecNo);
        ds.Next();
    }
    ds.Exit();
    return seen;
}

TfrMemoryTable *makeTable(QObject *parent, int rows)
{
    // The table is owned by parent. Row i holds Code i + 1 and Name g(i + 1), so three rows give
    // codes 1, 2 and 3.
    auto *t = new TfrMemoryTable(QStringLiteral("Goods"), parent);
    t->AddField(QStringLiteral("Code"), TfrFieldType::Integer);
    t->AddField(QStringLiteral("Name"), TfrFieldType::String);
    for (int i = 0; i < rows; ++i)
        t->AppendRow({i + 1, QStringLiteral("g%1").arg(i + 1)});
    return t;
}
} // namespace

class TestDataset : public QObject {
    Q_OBJECT
private slots:
    void userDatasetCount();
    void userDatasetCheckEof();
    void userDatasetWithoutEnd();
    void dbDatasetWalk_data();
    void dbDatasetWalk();
    void dbDatasetOpenClose();
    void dbDatasetPrior();
    void dbDatasetWithoutData();
    void dataLinkAndDestroyedDataSet();
    void fieldValues();
    void lookups();
    void componentsOfClass();
    void blobHeader();
    void textRoutines();
};

void TestDataset::userDatasetCount()
{
    TfrUserDataset ds;
    ds.RangeEnd = reCount;
    ds.RangeEndCount = 3;
    // First gives record 0 and each Next one more. The Nexts to 1 and 2 raise OnNext, while the
    // one reaching the count of 3 ends the walk instead.
    int nexts = 0;
    ds.OnNext = [&](TfrDataset *) { ++nexts; };
    QCOMPARE(walk(ds), (QList<int>{0, 1, 2}));
    QCOMPARE(nexts, 2);   // not raised for the step that reaches 3
}

void TestDataset::userDatasetCheckEof()
{
    TfrUserDataset ds;
    int nexts = 0;
    ds.OnNext = [&](TfrDataset *) { ++nexts; };
    // The end test reads the count kept by OnNext, so after three Nexts the walk ends, having seen
    // records 0 to 2.
    ds.OnCheckEOF = [&](TfrDataset *, bool &eof) { eof = nexts >= 3; };
    QCOMPARE(walk(ds), (QList<int>{0, 1, 2}));
}

void TestDataset::userDatasetWithoutEnd()
{
    // No count and no end handler would never end: treated as empty.
    TfrUserDataset ds;
    QVERIFY(walk(ds).isEmpty());
}

void TestDataset::dbDatasetWalk_data()
{
    QTest::addColumn<int>("begin");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("startRow");   // cursor position before Init
    QTest::addColumn<QList<int>>("codes");
    // startRow counts Next calls from the first row, so 2 means the row with Code 3. A current
    // begin starts there and a current end stops there.
    QTest::newRow("first..last") << int(rbFirst) << int(reLast) << 0 << 2 << QList<int>{1, 2, 3, 4};
    QTest::newRow("current..last") << int(rbCurrent) << int(reLast) << 0 << 2 << QList<int>{3, 4};
    QTest::newRow("current only") << int(rbCurrent) << int(reCurrent) << 0 << 1 << QList<int>{2};
    QTest::newRow("first..current") << int(rbFirst) << int(reCurrent) << 0 << 2 << QList<int>{1, 2, 3};
    QTest::newRow("first, count 2") << int(rbFirst) << int(reCount) << 2 << 0 << QList<int>{1, 2};
    QTest::newRow("count beyond rows") << int(rbFirst) << int(reCount) << 9 << 0 << QList<int>{1, 2, 3, 4};
    // A count beyond the rows stops at the last row; a count of 1 from row 3 gives just Code 4.
    QTest::newRow("current, count 1") << int(rbCurrent) << int(reCount) << 1 << 3 << QList<int>{4};
}

void TestDataset::dbDatasetWalk()
{
    QFETCH(int, begin);
    QFETCH(int, end);
    QFETCH(int, count);
    QFETCH(int, startRow);
    QFETCH(QList<int>, codes);
    QObject owner;
    TfrMemoryTable *t = makeTable(&owner, 4);
    t->Open();
    t->First();
    for (int i = 0; i < startRow; ++i)
        t->Next();
    TfrDBDataSet ds(&owner);
    ds.SetDataSet(t);
    ds.RangeBegin = TfrRangeBegin(begin);
    ds.RangeEnd = TfrRangeEnd(end);
    ds.RangeEndCount = count;
    // The walk records the table's Code, not RecNo, to show which rows were visited.
    QCOMPARE(walk(ds, [t] { return t->Value(0).toInt(); }), codes);
    // Exit returns to the bookmarked record when one was taken.
    if (begin == rbCurrent || end == reCurrent)
        QCOMPARE(t->CurrentRow(), startRow);
}

void TestDataset::dbDatasetOpenClose()
{
    QObject owner;
    TfrMemoryTable *t = makeTable(&owner, 2);
    TfrDBDataSet ds(&owner);
    ds.SetDataSet(t);
    int opened = 0, closed = 0;
    ds.OnOpen = [&](TfrDataset *) { ++opened; };
    ds.OnClose = [&](TfrDataset *) { ++closed; };
    // The closed table is opened once by the walk and left open, since CloseDataSource is off by
    // default; OnOpen and OnClose still fire once each.
    QCOMPARE(walk(ds).size(), 2);
    QVERIFY(t->IsOpen());
    QCOMPARE(t->OpenCount, 1);
    QCOMPARE(opened, 1);
    QCOMPARE(closed, 1);
    ds.CloseDataSource = true;
    // With CloseDataSource on, Exit closes the table.
    walk(ds);
    QVERIFY(!t->IsOpen());
    // OpenDataSource off leaves a closed data set closed (its own rules apply).
    ds.OpenDataSource = false;
    ds.Init();
    QVERIFY(!t->IsOpen());
    QVERIFY(ds.Eof());
    // An empty table yields no record.
    TfrMemoryTable *empty = makeTable(&owner, 0);
    TfrDBDataSet ds2(&owner);
    ds2.SetDataSet(empty);
    QVERIFY(walk(ds2).isEmpty());
}

void TestDataset::dbDatasetPrior()
{
    QObject owner;
    TfrMemoryTable *t = makeTable(&owner, 3);
    TfrDBDataSet ds(&owner);
    ds.SetDataSet(t);
    int priors = 0;
    ds.OnPrior = [&](TfrDataset *) { ++priors; };
    ds.Init();
    // First, Next and Next reach Code 3 at RecNo 2; Prior goes back to Code 2 at RecNo 1.
    ds.First();
    ds.Next();
    ds.Next();
    ds.Prior();   // a group change steps back one record
    QCOMPARE(t->Value(0).toInt(), 2);
    QCOMPARE(ds.RecNo, 1);
    QCOMPARE(priors, 1);
    // From Code 2, one Next reaches Code 3 and the next runs past the end.
    ds.Next();
    ds.Next();
    QVERIFY(ds.Eof());
    ds.Exit();
}

void TestDataset::dbDatasetWithoutData()
{
    TfrDBDataSet ds;
    ds.setObjectName(QStringLiteral("frDBDataSet1"));
    // With neither a data set nor a source, Init throws, and the message names the object.
    try {
        ds.Init();
        QFAIL("no error");
    } catch (const EfrDataError &e) {
        QCOMPARE(e.message(), QStringLiteral("不能打开数据集 frDBDataSet1"));
    }
    TfrDataLink link(QStringLiteral("DataSource1"));
    ds.SetDataSource(&link);   // a data source without a data set
    QVERIFY_THROWS_EXCEPTION(EfrDataError, ds.First());
}

void TestDataset::dataLinkAndDestroyedDataSet()
{
    QObject owner;
    TfrMemoryTable *t = makeTable(&owner, 3);
    TfrDataLink link(QStringLiteral("DataSource1"));
    link.SetDataSet(t);
    TfrDBDataSet ds;
    ds.SetDataSet(t);
    ds.SetDataSource(&link);          // clears DataSet
    QVERIFY(ds.DataSet() == nullptr);
    QCOMPARE(walk(ds).size(), 3);
    ds.SetDataSet(t);                 // clears DataSource
    QVERIFY(ds.DataSource() == nullptr);
    delete t;                         // references are cleared
    QVERIFY(ds.DataSet() == nullptr);
    QVERIFY(link.DataSet() == nullptr);
    // With the table gone, Init fails just as it does for a data set that was never set.
    QVERIFY_THROWS_EXCEPTION(EfrDataError, ds.Init());
}

void TestDataset::fieldValues()
{
    TfrMemoryTable t(QStringLiteral("T"));
    t.AddField(QStringLiteral("S"), TfrFieldType::String);
    t.AddField(QStringLiteral("W"), TfrFieldType::WideString);
    t.AddField(QStringLiteral("B"), TfrFieldType::Boolean);
    t.AddField(QStringLiteral("N"), TfrFieldType::Float);
    t.AddField(QStringLiteral("D"), TfrFieldType::DateTime);
    t.AddField(QStringLiteral("L"), TfrFieldType::LargeInt);
    t.AddField(QStringLiteral("M"), TfrFieldType::Float);
    t.SetDisplayHandler(6, [](const QVariant &v) { return QStringLiteral("¥%1").arg(v.toDouble(), 0, 'f', 2); });
    // The first row is empty, so each type's read shows its default value; the second row holds
    // real values.
    t.AppendRow({});
    t.AppendRow({QStringLiteral("x"), QStringLiteral("y"), true, 1.5, QDateTime(QDate(2020, 1, 2), QTime(0, 0)),
                 qint64(12345678901LL), 3.0});
    // Reading opens a closed data set.
    QVERIFY(FieldValue(&t, QStringLiteral("s")).toString().isEmpty());
    // The lower-case s above found field S: names match regardless of case, and that read opened
    // the table.
    QVERIFY(t.IsOpen());
    const QVariant s = FieldValue(&t, QStringLiteral("S"));
    QCOMPARE(s.typeId(), int(QMetaType::QString));
    // Defaults for an empty row: empty text for both string kinds, false, 0 for the float and the
    // date, and an empty string for the large integer.
    QCOMPARE(FieldValue(&t, QStringLiteral("W")).toString(), QString());
    QCOMPARE(FieldValue(&t, QStringLiteral("B")), QVariant(false));
    QCOMPARE(FieldValue(&t, QStringLiteral("N")), QVariant(0));
    QCOMPARE(FieldValue(&t, QStringLiteral("D")), QVariant(0));
    QCOMPARE(FieldValue(&t, QStringLiteral("L")), QVariant(QString()));
    t.Next();
    QCOMPARE(FieldValue(&t, QStringLiteral("S")).toString(), QStringLiteral("x"));
    QCOMPARE(FieldValue(&t, QStringLiteral("B")), QVariant(true));
    // Large integers come back as text. Field M goes through its display handler, so 3.0 reads as
    // ¥3.00.
    QCOMPARE(FieldValue(&t, QStringLiteral("L")), QVariant(QStringLiteral("12345678901")));
    QCOMPARE(FieldValue(&t, QStringLiteral("M")), QVariant(QStringLiteral("¥3.00")));
    QVERIFY_THROWS_EXCEPTION(EfrDataError, FieldValue(&t, QStringLiteral("Nope")));
    // A field number past the last: the operator reads which one and how many there are.
    try {
        // Field numbers are 0-based, so 7 is past the seven fields; the message counts from 1 and
        // says the eighth was asked for.
        t.Value(7);
        QFAIL("no error");
    } catch (const EfrDataError &e) {
        QCOMPARE(e.message(), QStringLiteral("T：没有第 8 个字段（共 7 个）"));
    }
}

void TestDataset::lookups()
{
    auto *module = new QObject;
    module->setObjectName(QStringLiteral("frmDataModule"));
    makeTable(module, 2)->setObjectName(QStringLiteral("ADOQuery1"));
    auto *sub = new QObject(module);
    sub->setObjectName(QStringLiteral("Sub"));
    auto *deep = makeTable(sub, 1);
    deep->setObjectName(QStringLiteral("Inner"));
    deep->AddField(QStringLiteral("A.B"), TfrFieldType::String);
    auto *form = new QObject;
    form->setObjectName(QStringLiteral("frmPrint"));
    makeTable(form, 1)->setObjectName(QStringLiteral("Local"));
    // The module is registered as a global component, as is the form with the flag set. The form
    // also becomes the report owner, which FindReportComponent finds Local through.
    frRegisterGlobalComponent(module);
    frRegisterGlobalComponent(form, true);
    frSetReportOwner(form);

    // Names match regardless of case. A dotted path starts at a registered component and walks its
    // children, and any unknown part yields null.
    QCOMPARE(FindComponentByPath(form, QStringLiteral("local"))->objectName(), QStringLiteral("Local"));
    QCOMPARE(FindComponentByPath(form, QStringLiteral("frmDataModule.ADOQuery1"))->objectName(),
             QStringLiteral("ADOQuery1"));
    QCOMPARE(FindComponentByPath(form, QStringLiteral("frmDataModule.Sub.Inner"))->objectName(),
             QStringLiteral("Inner"));
    QVERIFY(FindComponentByPath(form, QStringLiteral("frmDataModule.Nope")) == nullptr);
    QVERIFY(FindComponentByPath(form, QStringLiteral("Nobody.X")) == nullptr);
    QVERIFY(FindReportComponent(QStringLiteral("Local")) != nullptr);

    IfrDataSource *ds = nullptr;
    QString field;
    // The last dotted part is the field and the rest names the data set; the field comes back in
    // its declared case.
    FindDataSetField(QStringLiteral("Local.Name"), ds, field);
    QCOMPARE(field, QStringLiteral("Name"));
    QVERIFY(ds == frAsDataSource(FindReportComponent(QStringLiteral("Local"))));
    ds = nullptr;
    FindDataSetField(QStringLiteral("frmDataModule.ADOQuery1.\"code\""), ds, field);
    QCOMPARE(field, QStringLiteral("Code"));
    ds = nullptr;
    // Quotes let a field name hold a dot, so A.B is one field of Inner.
    FindDataSetField(QStringLiteral("frmDataModule.Sub.Inner.\"A.B\""), ds, field);
    QCOMPARE(field, QStringLiteral("A.B"));
    QVERIFY(ds == deep);
    // A field the data set lacks leaves field empty.
    FindDataSetField(QStringLiteral("Local.Missing"), ds, field);
    QVERIFY(field.isEmpty());
    IfrDataSource *given = deep;
    // Without a dot the data set passed in is used; with none passed in, nothing is found.
    FindDataSetField(QStringLiteral("\"Name\""), given, field);   // no dot: the given data set
    QCOMPARE(field, QStringLiteral("Name"));
    IfrDataSource *none = nullptr;
    FindDataSetField(QStringLiteral("Name"), none, field);
    QVERIFY(none == nullptr && field.isEmpty());
    // A path whose parts name nothing leaves both outputs empty.
    FindDataSetField(QStringLiteral("a.b.c.d.e"), none, field);
    QVERIFY(none == nullptr && field.isEmpty());

    // Clearing the owner and deleting the objects also removes them from the global list.
    frSetReportOwner(nullptr);
    delete form;
    delete module;
    QVERIFY(frGlobalComponents().isEmpty());   // destroyed components are forgotten
}

void TestDataset::componentsOfClass()
{
    auto *form = new QObject;
    form->setObjectName(QStringLiteral("Form1"));
    makeTable(form, 0)->setObjectName(QStringLiteral("T1"));
    auto *rds = new TfrDBDataSet(form);
    rds->setObjectName(QStringLiteral("frDBDataSet1"));
    auto *frame = new QObject(form);
    frame->setObjectName(QStringLiteral("Frame1"));
    // The property marks Frame1 as a container, so its table T3 is listed too.
    frame->setProperty("frContainer", true);
    makeTable(frame, 0)->setObjectName(QStringLiteral("T3"));
    auto *module = new QObject;
    module->setObjectName(QStringLiteral("DM"));
    makeTable(module, 0)->setObjectName(QStringLiteral("T2"));
    frRegisterGlobalComponent(form, true);
    frRegisterGlobalComponent(module);

    // Each call replaces l. Names are relative to the first argument: its own components appear
    // bare, others behind their owner's name, and T3 behind both the form and the frame.
    QStringList l;
    GetComponentsOfClass(form, QStringLiteral("IfrDataSource"), l);
    QCOMPARE(l, (QStringList{"Form1.Frame1.T3", "T1", "DM.T2"}));
    GetComponentsOfClass(module, QStringLiteral("TfrMemoryTable"), l);
    QCOMPARE(l, (QStringList{"Form1.Frame1.T3", "Form1.T1", "T2"}));
    // The data set matches by an ancestor's class name. Passing it as the last argument leaves it
    // out, so nothing remains.
    GetComponentsOfClass(form, QStringLiteral("TfrDataset"), l);   // an ancestor's class name
    QCOMPARE(l, QStringList{"frDBDataSet1"});
    GetComponentsOfClass(form, QStringLiteral("TfrDataset"), l, rds);
    QVERIFY(l.isEmpty());
    delete form;
    delete module;
}

void TestDataset::blobHeader()
{
    const QByteArray payload("\x89PNG....", 8);
    // An 8-byte little-endian header: two 16-bit values, 1 and 256, followed by the payload
    // length.
    QByteArray header(8, 0);
    qToLittleEndian<quint16>(1, header.data());
    qToLittleEndian<quint16>(256, header.data() + 2);
    qToLittleEndian<quint32>(quint32(payload.size()), header.data() + 4);
    // A header whose length matches the bytes after it is stripped. Data without one, with one
    // byte too many, or shorter than a header comes back unchanged.
    QCOMPARE(frBlobPayload(header + payload), payload);
    QCOMPARE(frBlobPayload(payload), payload);
    QByteArray wrongSize = header + payload + "x";
    QCOMPARE(frBlobPayload(wrongSize), wrongSize);
    QCOMPARE(frBlobPayload(QByteArray("abc")), QByteArray("abc"));

    TfrMemoryTable t(QStringLiteral("Pics"));
    t.AddField(QStringLiteral("Pic"), TfrFieldType::Graphic);
    t.AddField(QStringLiteral("Name"), TfrFieldType::String);
    t.AppendRow({header + payload, QStringLiteral("p")});
    t.Open();
    // Only the graphic field is a blob; a field number past the two fields is not one either.
    QVERIFY(IsBlobField(&t, 0));
    QVERIFY(!IsBlobField(&t, 1));
    QVERIFY(!IsBlobField(&t, 5));
    QCOMPARE(LoadBlobInto(&t, 0), payload);
    QBuffer target;
    target.open(QIODevice::ReadWrite);
    // The old content is longer than the blob, so the exact comparison below shows it is replaced
    // rather than partly overwritten, and the position is back at 0.
    target.write("old content that is longer");
    AssignBlobTo(&t, 0, target);
    QCOMPARE(target.pos(), qint64(0));
    QCOMPARE(target.data(), header + payload);   // raw bytes, header kept
    // A device that takes nothing: the operator's text is Chinese, the device's own goes to the log.
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    // Writing to it logs two warnings, which are declared expected here so they don't fail the
    // test, and then throws.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("ReadOnly device")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^cannot write a blob: ")));
    try {
        AssignBlobTo(&t, 0, readOnly);
        QFAIL("no error");
    } catch (const EfrDataError &e) {
        QCOMPARE(e.message(), QStringLiteral("不能写入二进制数据"));
    }
}

void TestDataset::textRoutines()
{
    // Quotes are removed only from a pair around at least one character; an empty pair or an
    // unclosed quote stays as given.
    QCOMPARE(UnquoteText(QStringLiteral("\"ab\"")), QStringLiteral("ab"));
    QCOMPARE(UnquoteText(QStringLiteral("\"\"")), QStringLiteral("\"\""));
    QCOMPARE(UnquoteText(QStringLiteral("\"a")), QStringLiteral("\"a"));
    QStringList l;
    // Splits on semicolons, keeping an empty item between two of them but not one after the last;
    // an empty string clears the list.
    SplitList(QStringLiteral("a;b;;c;"), l);
    QCOMPARE(l, (QStringList{"a", "b", "", "c"}));
    SplitList(QString(), l);
    QVERIFY(l.isEmpty());
    // Spaces are trimmed, and either a comma or a point works as the decimal mark; text that is
    // not a number throws.
    QCOMPARE(ParseFloatText(QStringLiteral(" 1,5 ")), 1.5);
    QCOMPARE(ParseFloatText(QStringLiteral("2.25")), 2.25);
    QVERIFY_THROWS_EXCEPTION(EfrConversionError, ParseFloatText(QStringLiteral("abc")));
    QCOMPARE(GetWindowsVersion(), QStringLiteral("NT"));
}

QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"
