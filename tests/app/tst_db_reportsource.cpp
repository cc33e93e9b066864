// The data module's datasets serve reports: found by dotted name, walked by a data band's cursor,
// offered to the designer's field lists.
#include "testdb.h"
#include "../report/engine/templatebuilder.h"

#include "app/reportdatasource.h"
#include "report/engine/frdataset.h"
#include "report/engine/frprepared.h"
#include "report/engine/frprinter.h"
#include "report/engine/frutils.h"

#include <QWidget>

using namespace orv;
using namespace orv::test;

// Checks that the data module's datasets reach the report engine. The first case lists the dataset
// names a report dictionary offers. A window's ReportDataSource adds its set only while the window
// is shown. A memo bound to a dotted field name then prints that field's value. The second case
// finds a data source by the same kind of name, moves through it with a TfrDBDataSet cursor, and
// checks its row count, field types and bookmarks. Each case makes its own TestDb and calls
// registerDataModuleForReports before it touches frmDataModule.
class TestReportSource : public QObject {
    Q_OBJECT
private slots:
    // Installs the printer backend once for all cases, so PrepareReport needs no real printer.
    void initTestCase() { InitReportPrinter(std::make_unique<TfrNoPrinters>()); }

    // Ins and the field pickers offer the data module's data sets, and those of a window open
    // now that keeps named ones of its own; a field taken from one prints.
    void offeredToTheDesigner()
    {
        TestDb t;
        registerDataModuleForReports();
        TfrReport r;
        QStringList sets;
        r.Dictionary().GetDataSetList(sets);
        QVERIFY(sets.contains("frmDataModule.ADOQuery1"));
        QVERIFY(sets.contains("frmDataModule.ADOTable"));
        // An equal count means no set outside the data module is listed before the probe window
        // exists.
        QCOMPARE(sets.size(), frmDataModule->datasetNames().size());

        QWidget window;
        window.setObjectName("frmProbe");
        DataSet own(&t.conn(), "qryStaff");
        new ReportDataSource(own, &window);
        // Only a shown window's sets are listed; after hide the same call no longer returns
        // qryStaff.
        window.show();
        r.Dictionary().GetDataSetList(sets);
        QVERIFY(sets.contains("frmProbe.qryStaff"));
        window.hide();
        r.Dictionary().GetDataSetList(sets);
        QVERIFY(!sets.contains("frmProbe.qryStaff"));

        frmDataModule->ADOQuery(3).setSql("select 姓名 from 用户管理 order by 流水号");
        QStringList fields;
        r.Dictionary().GetFieldList("frmDataModule.ADOQuery3", fields);
        // The field list comes from the query's select list, so it holds exactly this one column.
        QCOMPARE(fields, QStringList{"姓名"});
        r.ShowProgress = false;
        TemplateBuilder b(r);
        b.page();
        b.band(0, btMasterData, "主项数据1", 100, 40)->FormatText = "1";
        b.memo(0, "Memo1", {20, 110, 300, 18}, {"操作员：[frmDataModule.ADOQuery3.\"姓名\"]"});
        QVERIFY(r.PrepareReport());
        QStringList texts;
        for (const TfrTextRecord &text : r.EMFPages().PageTexts(0))
            texts << text.Text;
        // The fresh database holds only the admin row, so the single master band prints one line.
        QCOMPARE(texts.join(QString()), QString("操作员：admin"));
    }

    void walkedByAReportCursor()
    {
        TestDb t;
        for (const char *n : {"甲", "乙"})
            t.exec("insert into 用户管理(姓名,密码,权限,禁用) values(?,?,?,?)", {QString::fromUtf8(n), "x", "g", true});
        registerDataModuleForReports();
        DataSet &q = frmDataModule->ADOQuery(3);
        q.setSql("select 姓名,禁用,流水号 from 用户管理 order by 流水号");

        IfrDataSource *ds = nullptr;
        QString field;
        // The query is not open yet, so only ds is relied on from this first lookup.
        FindDataSetField("frmDataModule.ADOQuery3.\"姓名\"", ds, field);
        QVERIFY(ds);
        TfrDBDataSet cursor;
        cursor.SetDataSet(ds);
        cursor.Init(); // opens the dataset's query
        FindDataSetField("frmDataModule.ADOQuery3.\"姓名\"", ds, field); // fields known once open
        QCOMPARE(field, QString("姓名"));
        // Three rows: the seeded admin row plus the two rows inserted above.
        QCOMPARE(ds->RecordCount(), 3);
        // Index 1 is 禁用, the second selected column, and it maps to Boolean.
        QCOMPARE(ds->FieldType(1), TfrFieldType::Boolean);
        QStringList names;
        for (cursor.First(); !cursor.Eof(); cursor.Next())
            names << ds->Value(ds->FieldIndex("姓名")).toString();
        QCOMPARE(names, QStringList({"admin", "甲", "乙"}));

        // Bookmark 1 is the second row in 流水号 order, which is 甲, inserted with 禁用 set to true.
        const TfrBookmark second = 1;
        ds->GotoBookmark(second);
        QCOMPARE(ds->Value(0).toString(), QString("甲"));
        QCOMPARE(ds->Value(1).toBool(), true);
        QCOMPARE(ds->GetBookmark(), second);
    }
};

ORV_DB_TEST_MAIN(TestReportSource)
#include "tst_db_reportsource.moc"
