#pragma once
// The data sources a data band can name, as the band editors offer them: "[无]",
// "虚拟数据集" (a number of records), then the report's data sets by alias; and the
// way a band's stored source maps onto these entries and back. The cross band keeps
// one source per band it crosses: "MasterData1=DataSet1;Footer1=5;".
#include <QString>
#include <QStringList>

class TfrDataDictionary;

// The current report's dictionary, null without a report.
const TfrDataDictionary *frReportDictionary();
// The entries of the lists: "[无]", "虚拟数据集", then the dictionary's band data sources.
QStringList frBandSourceEntries(const TfrDataDictionary *dictionary);
// The entry a stored source shows as (1 with `count` set for a number of records).
int frBandSourceEntry(const QStringList &entries, const TfrDataDictionary *dictionary, const QString &source,
                      QString *count);
// The source stored for an entry: the record count for the second, "[无]" itself for the
// first, else the real name behind the alias.
QString frBandSourceOf(const QStringList &entries, const TfrDataDictionary *dictionary, int entry,
                       const QString &count);
// Whether a record count is a whole number from 1 on.
bool frValidRecordCount(const QString &count);

// The cross band's source of one band: its own entry (the band name before "=" compared
// without regard to case), the whole text in the older single-source form, else "0".
QString frCrossSourceOf(const QString &formatText, const QString &bandName);
// The sources of the bands written back: name=value; for each band in order.
QString frCrossSourceText(const QStringList &bandNames, const QStringList &values);
