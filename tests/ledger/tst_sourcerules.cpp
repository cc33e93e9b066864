// Rules of the sources that no compiler checks: goods rows are locked only through the ledger's
// stock face (so every transaction takes them in its one order), no document family includes
// another (what two of them share is declared below both), and the tiers without GUI include
// only one another's headers and, of Qt, only the modules they link (every header of src/ and
// Qt's include root reach any source, so only this keeps a window's header out of the document
// core; the link of each such tier on its own catches a call the header let through).
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

struct SourceLine {
    QString file; // relative to src/
    QString text; // trimmed
};

// The header of src/ a line includes, relative to src/, or none: quoted or in angle brackets, with
// or without blanks, by a path from src/ (the one include root the project gives), from the
// including file's folder (quotes search it first) or climbing with "..".
QString projectHeaderOf(const QString &file, const QString &line)
{
    static const QRegularExpression include("^\\s*#\\s*include\\s*(?:\"([^\"]+)\"|<([^>]+)>)");
    const QRegularExpressionMatch m = include.match(line);
    if (!m.hasMatch())
        return {};
    const bool quoted = m.capturedStart(1) >= 0;
    const QString header = (quoted ? m.captured(1) : m.captured(2)).trimmed();
    const QDir root(QStringLiteral(ORV_SOURCE_DIR));
    QStringList candidates;
    if (quoted)
        candidates << QDir::cleanPath(QFileInfo(file).path() + '/' + header);
    candidates << QDir::cleanPath(header);
    for (const QString &c : candidates)
        if (!c.startsWith(QStringLiteral("../")) && !QDir::isAbsolutePath(c) && QFileInfo(root.filePath(c)).isFile())
            return c;
    return {};
}

// Every line of a file of src/ that includes a header of src/, with the header it includes.
QList<std::pair<QString, QString>> projectIncludesOf(const QString &file)
{
    QList<std::pair<QString, QString>> out;
    QFile f(QStringLiteral(ORV_SOURCE_DIR) + '/' + file);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QString &line : QString::fromUtf8(f.readAll()).split('\n'))
        if (const QString header = projectHeaderOf(file, line); !header.isEmpty())
            out.append({line.trimmed(), header});
    return out;
}

QStringList allSources()
{
    const QDir root(QStringLiteral(ORV_SOURCE_DIR));
    QStringList out;
    QDirIterator it(root.path(), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << root.relativeFilePath(it.next());
    return out;
}

QList<SourceLine> linesMatching(const QRegularExpression &re)
{
    QList<SourceLine> out;
    for (const QString &rel : allSources()) {
        QFile f(QStringLiteral(ORV_SOURCE_DIR) + '/' + rel);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QString &line : QString::fromUtf8(f.readAll()).split('\n'))
            if (re.match(line).hasMatch())
                out.append({rel, line.trimmed()});
    }
    return out;
}

// The Qt modules a header named in angle brackets may come from, read from Qt's header root: the
// module of its folder ("QtWidgets/QMessageBox"), the module itself ("QtGui"), or every module
// holding a file of that name ("QMessageBox", "qmessagebox.h"). None for a header not of Qt.
class QtHeaders {
public:
    explicit QtHeaders(const QString &root)
    {
        const QDir dir(root);
        for (const QString &module : dir.entryList({"Qt*"}, QDir::Dirs | QDir::NoDotAndDotDot)) {
            m_modules.insert(module);
            for (const QString &file : QDir(dir.filePath(module)).entryList(QDir::Files))
                m_files.insert(file, module);
        }
    }

    QStringList modulesOf(const QString &header) const
    {
        const QString first = header.section('/', 0, 0);
        if (m_modules.contains(first))
            return {first};
        if (header.contains('/'))
            return {};
        QStringList modules = m_files.values(header);
        modules.sort();
        return modules;
    }

private:
    QSet<QString> m_modules;
    QMultiHash<QString, QString> m_files;
};

// The lines of `source` including a Qt header of none of the `allowed` modules (in brackets or quotes), or a header by a
// path that climbs out with "..": from a folder of Qt's include root it lands in any module.
QStringList qtIncludesBeyond(const QString &file, const QString &source, const QtHeaders &qt,
                             const QSet<QString> &allowed)
{
    // Quotes fall back to the include root when no file of that name lies beside the source.
    static const QRegularExpression include("^\\s*#\\s*include\\s*[<\"]([^>\"]+)[>\"]");
    QStringList out;
    for (const QString &line : source.split('\n')) {
        const QRegularExpressionMatch m = include.match(line);
        if (!m.hasMatch() || !projectHeaderOf(file, line).isEmpty())
            continue;
        const QString header = m.captured(1).trimmed();
        if (header.split('/').contains(QStringLiteral(".."))) {
            out << line.trimmed();
            continue;
        }
        const QStringList modules = qt.modulesOf(header);
        const bool fromAllowed = std::any_of(modules.begin(), modules.end(),
                                             [&](const QString &module) { return allowed.contains(module); });
        if (!modules.isEmpty() && !fromAllowed)
            out << line.trimmed();
    }
    return out;
}

const QtHeaders &qtHeaders()
{
    static const QtHeaders headers(QStringLiteral(ORV_QT_HEADERS));
    return headers;
}

QSet<QString> noGuiQtModules()
{
    const QStringList modules = QStringLiteral(ORV_NO_GUI_QT_MODULES).split(',');
    return {modules.begin(), modules.end()};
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
        static const QRegularExpression family("^(purchasing|sales|warehouse|stock)/");
        QStringList crossing;
        for (const QString &file : allSources()) {
            const QString from = family.match(file).captured(1);
            if (from.isEmpty())
                continue;
            for (const auto &[line, header] : projectIncludesOf(file)) {
                const QString to = family.match(header).captured(1);
                if (!to.isEmpty() && to != from)
                    crossing << file + ": " + line;
            }
        }
        QVERIFY2(crossing.isEmpty(), qPrintable("families including one another:\n" + crossing.join('\n')));
    }

    void tiersWithoutGuiIncludeOnlyOneAnother()
    {
        const QStringList files = QStringLiteral(ORV_NO_GUI_FILES).split(',');
        const QSet<QString> noGui(files.begin(), files.end());
        QVERIFY(noGui.contains("documents/documentlist.h")); // the list is read from the build
        QStringList crossing;
        for (const QString &file : files) {
            QVERIFY2(QFileInfo(QStringLiteral(ORV_SOURCE_DIR) + '/' + file).isFile(), qPrintable(file));
            for (const auto &[line, header] : projectIncludesOf(file))
                if (!noGui.contains(header))
                    crossing << file + ": " + line;
        }
        QVERIFY2(crossing.isEmpty(),
                 qPrintable("tiers without GUI including another tier's headers:\n" + crossing.join('\n')));
    }

    // The rules above see an include of the project's headers however it is spelled.
    void projectHeadersInEverySpelling_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("header");
        QTest::newRow("quoted") << "ledger/ledger.cpp" << "#include \"app/windowing.h\"" << "app/windowing.h";
        QTest::newRow("angle brackets") << "ledger/ledger.cpp" << "#include <app/windowing.h>" << "app/windowing.h";
        QTest::newRow("no blank") << "sales/salesbill.cpp" << "#include\"purchasing/purchaseorders.h\""
                                  << "purchasing/purchaseorders.h";
        QTest::newRow("blanks around") << "partners/partnerrules.cpp" << "  #  include<common/prompt.h>"
                                       << "common/prompt.h";
        QTest::newRow("deeper") << "goods/goodslines.h" << "#include <report/engine/frreport.h>"
                                << "report/engine/frreport.h";
        QTest::newRow("beside the file") << "ledger/ledger.cpp" << "#include \"stockmodel.h\"" << "ledger/stockmodel.h";
        QTest::newRow("climbing") << "ledger/ledger.cpp" << "#include \"../app/windowing.h\"" << "app/windowing.h";
        QTest::newRow("climbing, brackets") << "ledger/ledger.cpp" << "#include <ledger/../app/windowing.h>"
                                            << "app/windowing.h";
        // Brackets do not search the file's folder: that spelling does not compile.
        QTest::newRow("beside, brackets") << "ledger/ledger.cpp" << "#include <stockmodel.h>" << "";
        QTest::newRow("qt") << "ledger/ledger.cpp" << "#include <QString>" << "";
        QTest::newRow("commented out") << "ledger/ledger.cpp" << "// #include <app/windowing.h>" << "";
        QTest::newRow("no such header") << "ledger/ledger.cpp" << "#include \"app/nowhere.h\"" << "";
    }
    void projectHeadersInEverySpelling()
    {
        QFETCH(QString, file);
        QFETCH(QString, line);
        QFETCH(QString, header);
        QCOMPARE(projectHeaderOf(file, line), header);
    }

    // The reading of Qt's header root on which the rule below stands.
    void qtModulesOfHeaders_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QStringList>("modules");
        QTest::newRow("widgets, by folder") << "QtWidgets/QMessageBox" << QStringList{"QtWidgets"};
        QTest::newRow("widgets, bare") << "QMessageBox" << QStringList{"QtWidgets"};
        QTest::newRow("widgets, file") << "qmessagebox.h" << QStringList{"QtWidgets"};
        QTest::newRow("widgets, module") << "QtWidgets" << QStringList{"QtWidgets"};
        QTest::newRow("gui, by folder") << "QtGui/QPainter" << QStringList{"QtGui"};
        QTest::newRow("gui, bare") << "QPainter" << QStringList{"QtGui"};
        QTest::newRow("gui, module") << "QtGui" << QStringList{"QtGui"};
        QTest::newRow("gui and widgets") << "qaction.h" << QStringList{"QtGui", "QtWidgets"};
        QTest::newRow("print, by folder") << "QtPrintSupport/qprinter.h" << QStringList{"QtPrintSupport"};
        QTest::newRow("print, bare") << "QPrinter" << QStringList{"QtPrintSupport"};
        QTest::newRow("core, bare") << "QString" << QStringList{"QtCore"};
        QTest::newRow("core, module") << "QtCore" << QStringList{"QtCore"};
        QTest::newRow("sql, by folder") << "QtSql/QSqlQuery" << QStringList{"QtSql"};
        QTest::newRow("sql, bare") << "QSqlQuery" << QStringList{"QtSql"};
        QTest::newRow("standard") << "memory" << QStringList{};
        QTest::newRow("system, by folder") << "sys/stat.h" << QStringList{};
        QTest::newRow("library") << "sqlite3.h" << QStringList{};
        QTest::newRow("not a Qt folder") << "QtNowhere/QString" << QStringList{};
    }
    void qtModulesOfHeaders()
    {
        QFETCH(QString, header);
        QFETCH(QStringList, modules);
        QCOMPARE(qtHeaders().modulesOf(header), modules);
    }

    void includesBeyondTheLinkedQtModulesAreFound()
    {
        const QtHeaders &qt = qtHeaders();
        const QString source = QStringLiteral("#include \"documents/documentreversal.h\"\n"
                                              "#include <QtWidgets/QMessageBox>\n"
                                              "  #  include<QWidget>\n"
                                              "#include <qpainter.h>\n"
                                              "#include <QtPrintSupport>\n"
                                              "#include <QtNetwork/QTcpSocket>\n"
                                              "// #include <QDialog>\n"
                                              "#include <QString>\n"
                                              "#include <QtSql/QSqlQuery>\n"
                                              "#include <qaction.h>\n"
                                              "#include <../QtGui/qrgb.h>\n"
                                              "#include <QtCore/../QtGui/qrgb.h>\n"
                                              "#include <memory>\n"
                                              "#include\"QtWidgets/QDialog\"\n"
                                              "#include \"../ledger/stockmodel.h\"\n");
        QCOMPARE(qtIncludesBeyond("ledger/ledger.cpp", source, qt, {"QtCore", "QtSql"}),
                 (QStringList{"#include <QtWidgets/QMessageBox>", "#  include<QWidget>", "#include <qpainter.h>",
                              "#include <QtPrintSupport>", "#include <QtNetwork/QTcpSocket>", "#include <qaction.h>",
                              "#include <../QtGui/qrgb.h>", "#include <QtCore/../QtGui/qrgb.h>",
                              "#include\"QtWidgets/QDialog\""}));
        QCOMPARE(qtIncludesBeyond("ledger/ledger.cpp", source, qt, {"QtCore", "QtSql", "QtGui", "QtWidgets", "QtPrintSupport"}),
                 (QStringList{"#include <QtNetwork/QTcpSocket>", "#include <../QtGui/qrgb.h>",
                              "#include <QtCore/../QtGui/qrgb.h>"}));
    }

    // A header of a Qt module the tier does not link compiles all the same (Qt's include root is
    // on every path), and a header's inline code may never reach the link that would refuse it.
    void tiersWithoutGuiIncludeOnlyTheQtModulesTheyLink()
    {
        const QSet<QString> allowed = noGuiQtModules();
        QVERIFY(allowed.contains("QtCore")); // the list is read from the build
        QVERIFY(!allowed.intersects({"QtGui", "QtWidgets", "QtPrintSupport"}));
        const QtHeaders &qt = qtHeaders();
        QStringList beyond;
        for (const QString &file : QStringLiteral(ORV_NO_GUI_FILES).split(',')) {
            QFile f(QStringLiteral(ORV_SOURCE_DIR) + '/' + file);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(file));
            for (const QString &line : qtIncludesBeyond(file, QString::fromUtf8(f.readAll()), qt, allowed))
                beyond << file + ": " + line;
        }
        QStringList linked(allowed.begin(), allowed.end());
        linked.sort();
        QVERIFY2(beyond.isEmpty(), qPrintable("tiers without GUI including Qt headers of modules they do not link (only "
                                              + linked.join(", ") + "):\n" + beyond.join('\n')));
    }
};

QTEST_GUILESS_MAIN(TestSourceRules)
#include "tst_sourcerules.moc"
