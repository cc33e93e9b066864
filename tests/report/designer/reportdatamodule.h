#pragma once
// A data module registered for reports in tests: two data sets and the report data set
// that walks the first, found by the dotted names "DataModule.Orders" and so on.
#include "report/engine/frdataset.h"
#include "report/engine/frutils.h"

#include <QObject>

namespace orv::test::designer {

struct DataModule {
    QObject module;
    TfrMemoryTable *orders, *customers;
    TfrDBDataSet *walker;
    DataModule()
    {
        module.setObjectName("DataModule");
        orders = new TfrMemoryTable("Orders", &module);
        orders->AddField("Qty");
        orders->AddField("Price");
        customers = new TfrMemoryTable("Customers", &module);
        customers->AddField("Name");
        walker = new TfrDBDataSet(&module);
        walker->setObjectName("frDBDataSet1");
        walker->SetDataSet(orders);
        frRegisterGlobalComponent(&module);
    }
    ~DataModule() { frUnregisterGlobalComponent(&module); }
};

} // namespace orv::test::designer
