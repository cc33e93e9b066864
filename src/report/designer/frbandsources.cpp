/*
 * Maps a data band's stored source string onto an index in the designer's list of source entries
 * and back, and reads and writes the cross band's text of per-band sources. Entries 0 and 1 are
 * fixed. Entries from 2 on are dictionary aliases, turned into real data set names when written
 * back.
 */
#include "report/designer/frbandsources.h"

#include "report/engine/frdictionary.h"
#include "report/engine/frlocale.h"
#include "report/engine/frreport.h"

const TfrDataDictionary *frReportDictionary() { return CurrentReport ? &CurrentReport->Dictionary() : nullptr; }

QStringList frBandSourceEntries(const TfrDataDictionary *dictionary)
{
    QStringList entries{GetLocalizedString(55076), GetLocalizedString(55333)};
    if (dictionary) {
        QStringList sources;
        dictionary->GetBandDataSourceList(sources);
        entries << sources;
    }
    return entries;
}

int frBandSourceEntry(const QStringList &entries, const TfrDataDictionary *dictionary, const QString &source,
                      QString *count)
{
    // A source starting with a digit 1 to 9 is taken as a record count and shows as entry 1. "0",
    // or text with a leading sign, falls through to the alias lookup.
    if (!source.isEmpty() && source[0] >= QLatin1Char('1') && source[0] <= QLatin1Char('9')) {
        if (count)
            *count = source;
        return 1;
    }
    const QString alias = dictionary ? dictionary->GetAliasName(source) : source;
    const int at = int(entries.indexOf(alias));
    // An alias found at index 0 or 1, or not found at all (-1), shows as entry 0.
    return at >= 2 ? at : 0;
}

QString frBandSourceOf(const QStringList &entries, const TfrDataDictionary *dictionary, int entry,
                       const QString &count)
{
    if (entry == 1)
        return count;
    // Indices out of range, negative ones included, fall back to the first entry's own text.
    if (entry <= 0 || entry >= entries.size())
        return entries.value(0);
    return dictionary ? dictionary->GetRealDataSourceName(entries[entry]) : entries[entry];
}

bool frValidRecordCount(const QString &count)
{
    bool ok = false;
    const qint64 n = count.trimmed().toLongLong(&ok);
    // toLongLong accepts "+5", so the sign is rejected here. " 7 " passes because it is trimmed
    // first. "0", non-numbers and overflowing text fail.
    return ok && n >= 1 && !count.trimmed().startsWith(QLatin1Char('+'));
}

QString frCrossSourceOf(const QString &formatText, const QString &bandName)
{
    // Text with neither "=" nor ";" is the single-source form and is returned whole.
    if (!formatText.contains(QLatin1Char('=')) && !formatText.contains(QLatin1Char(';')))
        return formatText;
    for (const QString &part : formatText.split(QLatin1Char(';'))) {
        const int eq = int(part.indexOf(QLatin1Char('=')));
        // eq > 0 skips parts with nothing before "=", and the first matching band wins. For
        // example, "A=X;B=5;" with band "b" gives "5".
        if (eq > 0 && part.left(eq).compare(bandName, Qt::CaseInsensitive) == 0)
            return part.mid(eq + 1);
    }
    return QStringLiteral("0");
}

QString frCrossSourceText(const QStringList &bandNames, const QStringList &values)
{
    QString out;
    for (int i = 0; i < bandNames.size(); ++i)
        out += bandNames[i] + QLatin1Char('=') + values.value(i) + QLatin1Char(';');
    return out;
}
