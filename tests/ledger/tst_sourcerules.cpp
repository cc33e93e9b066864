// Rules of the sources that no compiler checks: goods rows are locked only through the ledger's
// stock face (so every transaction takes them in its one order), no document family includes
// another (what two of them share is declared below both), and the tiers without GUI include
// only one another's headers (every header of src/ compiles anywhere, so only this keeps a
// window's header out of the document core).
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

struct SourceLine {
    QString file; // relative to src/
    QString text; // trimmed
};

QList<SourceLine> linesMatching(const QRegularExpression &re)
{
    const QString root = QStringLiteral(ORV_SOURCE_DIR);
    QList<SourceLine> out;
    QDirIterator it(root, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString rel = QDir(root).relativeFilePath(path);
        for (const QString &line : QString::fromUtf8(f.readAll()).split('\n'))
            if (re.match(line).hasMatch())
                out.append({rel, line.trimmed()});
    }
    return out;
}

} // namespace

class TestSourceRules : public QObject {
    Q_OBJECT
private slots:
    // A row lock written anywhere but in the ledger must be named here with what it locks; none
    // may lock goods rows (货品目录).
    void onlyTheLedgerLocksGoodsRows()
    {
        const QList<SourceLine> allowed = {
            // The header of a pending document, against its approval's state change.
            {"goods/goodspick.cpp",
             "lock = followUpOf(auditKind) ? QStringLiteral(\" for update\") : QStringLiteral(\" for share\");"},
        };
        static const QRegularExpression lockClause(
            "\\bfor\\s+(update|share|no\\s+key\\s+update|key\\s+share)\\b|\\block\\s+table\\b",
            QRegularExpression::CaseInsensitiveOption);
        QStringList unexpected;
        for (const SourceLine &l : linesMatching(lockClause)) {
            if (l.file.startsWith("ledger/"))
                continue;
            const bool known = std::any_of(allowed.begin(), allowed.end(), [&](const SourceLine &a) {
                return a.file == l.file && a.text == l.text;
            });
            if (!known)
                unexpected << l.file + ": " + l.text;
        }
        QVERIFY2(unexpected.isEmpty(), qPrintable("row locks outside the ledger:\n" + unexpected.join('\n')));
    }

    void noFamilyIncludesAnother()
    {
        static const QRegularExpression include("^\\s*#\\s*include\\s+\"(purchasing|sales|warehouse|stock)/");
        static const QRegularExpression family("^(purchasing|sales|warehouse|stock)/");
        QStringList crossing;
        for (const SourceLine &l : linesMatching(include)) {
            const QString from = family.match(l.file).captured(1);
            const QString to = include.match(l.text).captured(1);
            if (!from.isEmpty() && from != to)
                crossing << l.file + ": " + l.text;
        }
        QVERIFY2(crossing.isEmpty(), qPrintable("families including one another:\n" + crossing.join('\n')));
    }

    void tiersWithoutGuiIncludeOnlyOneAnother()
    {
        const QStringList files = QStringLiteral(ORV_NO_GUI_FILES).split(',');
        const QSet<QString> noGui(files.begin(), files.end());
        QVERIFY(noGui.contains("documents/documentlist.h")); // the list is read from the build
        static const QRegularExpression include("^\\s*#\\s*include\\s+\"([^\"]+)\"");
        QStringList crossing;
        for (const QString &file : files) {
            QFile f(QStringLiteral(ORV_SOURCE_DIR) + '/' + file);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(file));
            for (const QString &line : QString::fromUtf8(f.readAll()).split('\n')) {
                const QRegularExpressionMatch m = include.match(line);
                if (m.hasMatch() && !noGui.contains(m.captured(1)))
                    crossing << file + ": " + line.trimmed();
            }
        }
        QVERIFY2(crossing.isEmpty(),
                 qPrintable("tiers without GUI including another tier's headers:\n" + crossing.join('\n')));
    }
};

QTEST_GUILESS_MAIN(TestSourceRules)
#include "tst_sourcerules.moc"
