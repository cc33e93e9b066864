#pragma once
// Names that are no regular file, for the places that read a file the operator chose: a FIFO
// (opening it waits until something writes to it), a link to /dev/zero (a device without end)
// and a folder. Each is to be refused at once, as a file that cannot be read.
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTest>

#include <sys/stat.h>

namespace orv::test {

inline QStringList notAFileKinds() { return {"fifo", "link to /dev/zero", "folder"}; }

// A table of the three kinds (column "kind"); given places (column "place"), of each place with
// each kind.
inline void addNotAFileTable(const QStringList &places = {})
{
    if (!places.isEmpty())
        QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("kind");
    for (const QString &place : places.isEmpty() ? QStringList{QString()} : places)
        for (const QString &kind : notAFileKinds()) {
            QTestData &row = QTest::newRow(qPrintable(place.isEmpty() ? kind : place + QStringLiteral(", ") + kind));
            if (!place.isEmpty())
                row << place;
            row << kind;
        }
}

// Puts a thing of that kind at `path`; false when it could not be made.
inline bool makeNotAFile(const QString &kind, const QString &path)
{
    if (kind == u"fifo")
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    if (kind == u"link to /dev/zero")
        return QFile::link(QStringLiteral("/dev/zero"), path);
    return QDir().mkdir(path);
}

} // namespace orv::test
