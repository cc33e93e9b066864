/*
 * Adapts a DataSet to the report engine's data-source interface by opening it on demand and
 * mapping its field types and values. It also registers one source per dataset of the data module,
 * each parented to that module.
 */
#include "app/reportdatasource.h"
#include "data/datamodule.h"
#include "report/engine/frutils.h"

namespace orv {

ReportDataSource::ReportDataSource(DataSet &ds, QObject *parent) : QObject(parent), m_ds(ds)
{
    setObjectName(ds.name());
}

void ReportDataSource::Open()
{
    if (!m_ds.active())
        m_ds.open();
}

void ReportDataSource::knowFields() const
{
    // Runs only when there is a statement; a closed dataset with empty SQL stays closed and
    // reports whatever fields it has.
    if (!m_ds.active() && !m_ds.sql().trimmed().isEmpty())
        m_ds.open();
}

TfrFieldType ReportDataSource::FieldType(int index) const
{
    // Flag columns are checked first, so they report Boolean whatever their stored type.
    if (m_ds.isFlagColumn(index))
        return TfrFieldType::Boolean;
    switch (m_ds.fieldType(index).id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
        return TfrFieldType::Integer;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return TfrFieldType::LargeInt;
    case QMetaType::Double:
        return TfrFieldType::Float;
    case QMetaType::QByteArray:
        return TfrFieldType::Blob;
    case QMetaType::QDate:
        return TfrFieldType::Date;
    case QMetaType::QTime:
        return TfrFieldType::Time;
    case QMetaType::QDateTime:
        return TfrFieldType::DateTime;
    default:
        // Every unlisted type, QMetaType::Float among them, is reported as String.
        return TfrFieldType::String;
    }
}

QVariant ReportDataSource::Value(int field) const
{
    const Field f = m_ds.fields(field);
    if (m_ds.isFlagColumn(field))
        return f.isNull() ? QVariant() : QVariant(f.asBoolean());
    return f.value();
}

void registerDataModuleForReports()
{
    // The property marks a data module already registered, so a second call adds no duplicate
    // sources and registers the module only once.
    if (!frmDataModule || frmDataModule->property("orvReportSources").toBool())
        return;
    for (const QString &n : frmDataModule->datasetNames())
        new ReportDataSource(frmDataModule->dataset(n), frmDataModule);
    frmDataModule->setProperty("orvReportSources", true);
    frRegisterGlobalComponent(frmDataModule);
}

} // namespace orv
