// Rules of the sources that no compiler checks: goods rows are locked only through the ledger's
// stock face (so every transaction takes them in its one order), no document family includes
// another (what two of them share is declared below both), and the tiers without GUI include
// only one another's headers and, of Qt, only the modules they link (every header of src/ and
// Qt's include root reach any source, so only this keeps a window's header out of the document
// core; the link of each such tier on its own catches a call the header let through).
// The includes are those the compiler reads: every file is run through the build's preprocessor
// with the flags the build compiles its library with, and each header it opens is judged by where
// it really lies. However a directive is spelled (comments or a line break inside it, a header
// named by a macro, #include_next, #import, a digraph, an absolute path), what it reads is judged;
// what the compiler skips (a comment, a raw string, an #if 0) is not.
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace {

struct SourceLine {
    QString file; // relative to src/
    QString text; // trimmed
};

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

// The words of a command line as a POSIX shell splits them: compile_commands.json's "command".
QStringList shellWords(const QString &command)
{
    static const QString escapedInQuotes = QStringLiteral("\"\\$`");
    QStringList words;
    QString word;
    bool inWord = false;
    for (qsizetype i = 0; i < command.size(); ++i) {
        const QChar c = command[i];
        if (c.isSpace()) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '\'') {
            const qsizetype end = command.indexOf('\'', i + 1);
            word += command.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? command.size() : end;
        } else if (c == '"') {
            for (++i; i < command.size() && command[i] != '"'; ++i) {
                if (command[i] == '\\' && i + 1 < command.size() && escapedInQuotes.contains(command[i + 1]))
                    ++i;
                word += command[i];
            }
        } else if (c == '\\' && i + 1 < command.size()) {
            word += command[++i];
        } else {
            word += c;
        }
    }
    if (inWord)
        words << word;
    return words;
}

// How the build compiles a library's files: the compiler and its flags, from the build's
// compile_commands.json, without the file compiled and what it writes.
struct Compile {
    QString directory;
    QStringList command; // the compiler first
};

// The compile of every object the build makes, by the object's path.
QHash<QString, Compile> compilesByObject()
{
    QHash<QString, Compile> out;
    QFile f(QStringLiteral(ORV_COMPILE_COMMANDS));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QJsonValue &v : QJsonDocument::fromJson(f.readAll()).array()) {
        const QJsonObject entry = v.toObject();
        const QDir directory(entry.value("directory").toString());
        const QStringList words = entry.contains("arguments") ? entry.value("arguments").toVariant().toStringList()
                                                               : shellWords(entry.value("command").toString());
        const QString file = QDir::cleanPath(directory.absoluteFilePath(entry.value("file").toString()));
        Compile compile{directory.path(), {}};
        QString object;
        for (qsizetype i = 0; i < words.size(); ++i) {
            const QString &w = words[i];
            if (w == "-o" && i + 1 < words.size())
                object = QDir::cleanPath(directory.absoluteFilePath(words[++i]));
            else if (w == "-MF" || w == "-MT" || w == "-MQ")
                ++i;
            else if (w == "-c" || w == "-MD" || w == "-MMD"
                     || (i > 0 && QDir::cleanPath(directory.absoluteFilePath(w)) == file))
                continue;
            else
                compile.command << w;
        }
        if (!object.isEmpty())
            out.insert(object, compile);
    }
    return out;
}

// A library the rules hold (src/CMakeLists.txt names them): a tier without GUI or a document
// family, with its files (relative to src/) and how the build compiles them; a tier of headers
// alone is read as the compile of a tier that builds on it reads it.
struct Library {
    QString kind; // "no-gui" or "family"
    QString name;
    QStringList files;
    Compile compile;
};

const QList<Library> &libraries()
{
    static const QList<Library> out = [] {
        QList<Library> libs;
        const QHash<QString, Compile> compiles = compilesByObject();
        QFile f(QStringLiteral(ORV_RULED_LIBRARIES));
        if (!f.open(QIODevice::ReadOnly))
            return libs;
        for (const QString &line : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)) {
            const QStringList fields = line.split('\t');
            if (fields.size() != 4)
                continue;
            Library lib{fields[0], fields[1], fields[3].split(',', Qt::SkipEmptyParts), {}};
            for (const QString &object : fields[2].split('|'))
                if (compiles.contains(QDir::cleanPath(object))) {
                    lib.compile = compiles.value(QDir::cleanPath(object));
                    break;
                }
            libs << lib;
        }
        return libs;
    }();
    return out;
}

const Library *library(const QString &name)
{
    for (const Library &lib : libraries())
        if (lib.name == name)
            return &lib;
    return nullptr;
}

// A header the compiler opened while reading a file, with the file whose include opened it (paths
// made absolute as the compiler named them). A reading that failed has its error instead.
struct Read {
    QString includer;
    QString header;
};
struct Reading {
    QList<Read> reads;
    QString error;
};

// The preprocessor's -H names every header it opens, its depth in dots.
Reading readingOf(const QString &file, const QDir &directory, const QString &log, bool ok)
{
    static const QRegularExpression opened("^(\\.+) (.+)$");
    Reading out;
    QStringList open{file};
    QStringList errors;
    for (const QString &line : log.split('\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = opened.match(line);
        if (!m.hasMatch()) {
            if (line.contains("error:"))
                errors << line;
            continue;
        }
        const qsizetype depth = std::min(m.capturedLength(1), open.size());
        const QString header = QDir::cleanPath(directory.absoluteFilePath(m.captured(2)));
        out.reads.append({open[depth - 1], header});
        open.resize(depth);
        open << header;
    }
    if (!ok)
        out.error = errors.join('\n');
    return out;
}

// Reads every file (absolute path) as `compile` compiles it: the build's preprocessor, as many at
// once as the machine has cores.
QList<Reading> readingsOf(const QList<std::pair<QString, const Compile *>> &files)
{
    QList<Reading> out(files.size());
    QTemporaryDir logs;
    if (!logs.isValid()) {
        for (Reading &r : out)
            r.error = QStringLiteral("no temporary folder for the preprocessor's output");
        return out;
    }
    const size_t width = std::max(1, QThread::idealThreadCount());
    std::deque<std::pair<qsizetype, std::unique_ptr<QProcess>>> running;
    const auto finishFirst = [&] {
        const auto [i, process] = std::move(running.front());
        running.pop_front();
        const bool ok = process->waitForFinished(-1) && process->exitStatus() == QProcess::NormalExit
                        && process->exitCode() == 0;
        QFile log(logs.filePath(QString::number(i)));
        const QString text = log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
        out[i] = readingOf(files[i].first, QDir(files[i].second->directory), text, ok);
        if (!ok && out[i].error.isEmpty())
            out[i].error = process->errorString();
    };
    for (qsizetype i = 0; i < files.size(); ++i) {
        const Compile &compile = *files[i].second;
        if (compile.command.isEmpty()) {
            out[i].error = QStringLiteral("the build names no compile of its library");
            continue;
        }
        if (running.size() >= width)
            finishFirst();
        auto process = std::make_unique<QProcess>();
        process->setWorkingDirectory(compile.directory);
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(logs.filePath(QString::number(i)));
        // -M preprocesses as -E does but writes only the dependencies; -H names each header opened.
        process->start(compile.command.first(), compile.command.mid(1) << "-M" << "-H" << files[i].first);
        running.emplace_back(i, std::move(process));
    }
    while (!running.empty())
        finishFirst();
    return out;
}

// What the compiler reads for each file of `libs`, by its path relative to src/. A source is read
// as its library's build compiles it; a header is read on its own only when none of those sources
// read it (where one did, what the header reads is in that source's reading).
QMap<QString, Reading> readingsOfFiles(const QList<const Library *> &libs)
{
    const QDir src(QStringLiteral(ORV_SOURCE_DIR));
    QList<std::pair<QString, const Compile *>> sources;
    QList<std::pair<QString, const Compile *>> headers;
    for (const Library *lib : libs)
        for (const QString &file : lib->files)
            (file.endsWith(".h") ? headers : sources).append({src.filePath(file), &lib->compile});
    QMap<QString, Reading> out;
    QSet<QString> read;
    const QList<Reading> ofSources = readingsOf(sources);
    for (qsizetype i = 0; i < sources.size(); ++i) {
        out.insert(src.relativeFilePath(sources[i].first), ofSources[i]);
        for (const Read &r : ofSources[i].reads)
            read.insert(QFileInfo(r.header).canonicalFilePath());
    }
    headers.removeIf([&](const auto &h) { return read.contains(QFileInfo(h.first).canonicalFilePath()); });
    const QList<Reading> ofHeaders = readingsOf(headers);
    for (qsizetype i = 0; i < headers.size(); ++i)
        out.insert(src.relativeFilePath(headers[i].first), ofHeaders[i]);
    return out;
}

// Where a header lies, for the rules: a file of src/ (named from src/), a header of a Qt module
// (named from Qt's header root, its module first), a file of the project outside src/ and the
// build (named from src/, climbing), or anywhere else (the system's headers, the build's own).
struct Place {
    enum Kind { Source, QtModule, Project, Elsewhere } kind;
    QString name;
};

struct Roots {
    QString src, qt, project, build;
};

bool isUnder(const QString &path, const QString &root)
{
    return !root.isEmpty() && path.startsWith(root + '/');
}

Place placeIn(const QString &path, const Roots &roots)
{
    if (isUnder(path, roots.src))
        return {Place::Source, QDir(roots.src).relativeFilePath(path)};
    if (isUnder(path, roots.qt)) {
        const QString name = QDir(roots.qt).relativeFilePath(path);
        if (name.startsWith("Qt") && name.contains('/'))
            return {Place::QtModule, name};
    }
    if (isUnder(path, roots.build))
        return {Place::Elsewhere, path};
    if (isUnder(path, roots.project))
        return {Place::Project, QDir(roots.src).relativeFilePath(path)};
    return {Place::Elsewhere, path};
}

// A header's place by its path as the compiler named it and by its real path (links followed):
// a rule refuses a header where either place is refused.
QList<Place> placesOf(const QString &path)
{
    static const auto roots = [](bool real) {
        const auto root = [real](const QString &dir) {
            return real ? QFileInfo(dir).canonicalFilePath() : QDir::cleanPath(dir);
        };
        return Roots{root(ORV_SOURCE_DIR), root(ORV_QT_HEADERS), root(ORV_SOURCE_DIR "/.."), root(ORV_BUILD_DIR)};
    };
    static const Roots named = roots(false);
    static const Roots real = roots(true);
    static QHash<QString, QList<Place>> known; // every source reads mostly the same headers
    if (const auto it = known.constFind(path); it != known.cend())
        return *it;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    QList<Place> out;
    if (!canonical.isEmpty())
        out << placeIn(canonical, real);
    out << placeIn(QDir::cleanPath(path), named);
    known.insert(path, out);
    return out;
}

// A header a file's reading opened that a rule refuses, with the file whose include opened it
// (where that is not refused itself: what a refused header reads in turn goes unsaid). A reading
// that failed is one refusal, with the error.
struct Refusal {
    QString file;
    QString header;
    QString includer;
    QString error;

    // The file whose include is refused first, where the fix goes.
    QString what() const
    {
        return error.isEmpty() ? includer + ": " + header : file + ": not read by the preprocessor";
    }
};

using Rule = std::function<bool(const Place &)>;

QList<Refusal> refusals(const QString &file, const QString &path, const Reading &reading, const Rule &refuses)
{
    if (!reading.error.isEmpty())
        return {{file, {}, {}, reading.error}};
    const auto refusedPlace = [&](const QString &header) -> std::optional<Place> {
        for (const Place &p : placesOf(header))
            if (refuses(p))
                return p;
        return std::nullopt;
    };
    const auto nameOf = [&](const QString &p) {
        if (p == path)
            return file;
        const Place place = placesOf(p).constFirst();
        return place.kind == Place::Elsewhere ? p : place.name;
    };
    QList<Refusal> out;
    for (const Read &r : reading.reads)
        if (const std::optional<Place> header = refusedPlace(r.header); header && !refusedPlace(r.includer))
            out.append({file, header->name, nameOf(r.includer), {}});
    return out;
}

// Each refused include once, with the first file whose compile read it where that is another.
QStringList texts(const QList<Refusal> &refusals)
{
    QStringList out;
    QSet<QString> said;
    for (const Refusal &r : refusals) {
        if (said.contains(r.what()))
            continue;
        said.insert(r.what());
        if (!r.error.isEmpty())
            out << r.what() + ":\n" + r.error;
        else
            out << r.what() + (r.includer == r.file ? QString() : " (compiling " + r.file + ")");
    }
    return out;
}

QSet<QString> noGuiFiles()
{
    QSet<QString> out;
    for (const Library &lib : libraries())
        if (lib.kind == "no-gui")
            out.unite({lib.files.begin(), lib.files.end()});
    return out;
}

QSet<QString> noGuiQtModules()
{
    const QStringList modules = QStringLiteral(ORV_NO_GUI_QT_MODULES).split(',');
    return {modules.begin(), modules.end()};
}

// A tier without GUI reads only the headers of such tiers in src/, nothing else of the project.
Rule tiersRule()
{
    return [noGui = noGuiFiles()](const Place &p) {
        return (p.kind == Place::Source && !noGui.contains(p.name)) || p.kind == Place::Project;
    };
}

// Nor any Qt header but those of the modules it links.
Rule qtModulesRule()
{
    return [allowed = noGuiQtModules()](const Place &p) {
        return p.kind == Place::QtModule && !allowed.contains(p.name.section('/', 0, 0));
    };
}

QString familyOf(const QString &file)
{
    static const QRegularExpression family("^(purchasing|sales|warehouse|stock)/");
    return family.match(file).captured(1);
}

// The files of the libraries of one kind, each with its reading (once for all the rules below).
const QMap<QString, Reading> &readingsOfKind(const QString &kind)
{
    static QHash<QString, QMap<QString, Reading>> cache;
    if (!cache.contains(kind)) {
        QList<const Library *> libs;
        for (const Library &lib : libraries())
            if (lib.kind == kind)
                libs << &lib;
        cache.insert(kind, readingsOfFiles(libs));
    }
    return cache[kind];
}

QList<Refusal> refusalsOfKind(const QString &kind, const std::function<Rule(const QString &file)> &ruleOf)
{
    QList<Refusal> out;
    const QMap<QString, Reading> &readings = readingsOfKind(kind);
    for (auto it = readings.begin(); it != readings.end(); ++it)
        out << refusals(it.key(), QStringLiteral(ORV_SOURCE_DIR) + '/' + it.key(), it.value(), ruleOf(it.key()));
    return out;
}

// A file of the ledger in one spelling, with `beside` a header in its folder (empty: none), and the
// headers the rules refuse of what it reads.
struct Spelling {
    const char *name;
    QString source;
    QString beside;
    QStringList refused;
};

const QList<Spelling> &spellings()
{
    const QStringList gui{"admin/excelimport.h"};
    static const QList<Spelling> table = {
        {"quoted", "#include \"admin/excelimport.h\"\n", "", gui},
        {"angle brackets, no blank", "  #  include<admin/excelimport.h>\n", "", gui},
        {"comment inside", "#include /*c*/ <admin/excelimport.h>\n", "", gui},
        {"comment before include", "#/**/include <admin/excelimport.h>\n", "", gui},
        {"line continuation", "#include \\\n<admin/excelimport.h>\n", "", gui},
        {"continued keyword", "#inc\\\nlude <admin/excelimport.h>\n", "", gui},
        {"macro", "#define ORV_HEADER <admin/excelimport.h>\n#include ORV_HEADER\n", "", gui},
        {"include_next", "#include_next <admin/excelimport.h>\n", "", gui},
        {"import", "#import <admin/excelimport.h>\n", "", gui},
        {"digraph", "%:include <admin/excelimport.h>\n", "", gui},
        {"absolute path", "#include \"" ORV_SOURCE_DIR "/admin/excelimport.h\"\n", "", gui},
        {"climbing", "#include \"ledger/../admin/excelimport.h\"\n", "", gui},
        {"climbing, brackets", "#include <ledger/../admin/sheetreader.h>\n", "", {"admin/sheetreader.h"}},
        {"through a header", "#include \"beside.h\"\n", "#include <admin/excelimport.h>\n", gui},
        {"out of src", "#include <../tests/support/tcpproxy.h>\n", "", {"../tests/support/tcpproxy.h"}},
        {"widgets", "#include <QtWidgets/QMessageBox>\n", "", {"QtWidgets/QMessageBox"}},
        {"widgets, quoted", "#include\"QtWidgets/QDialog\"\n", "", {"QtWidgets/QDialog"}},
        {"print support", "#include <QtPrintSupport/QtPrintSupport>\n", "", {"QtPrintSupport/QtPrintSupport"}},
        {"network", "#include <QtNetwork/QTcpSocket>\n", "", {"QtNetwork/QTcpSocket"}},
        {"gui, climbing", "#include <../QtGui/qrgb.h>\n", "", {"QtGui/qrgb.h"}},
        {"gui, through core", "#include <QtCore/../QtGui/qrgb.h>\n", "", {"QtGui/qrgb.h"}},
        {"gui, macro", "#define ORV_QT(h) <QtGui/h>\n#include ORV_QT(qrgb.h)\n", "", {"QtGui/qrgb.h"}},
        {"gui, absolute path", "#include <" ORV_QT_HEADERS "/QtGui/qrgb.h>\n", "", {"QtGui/qrgb.h"}},
        // A bare name the ledger's include path does not hold fails to compile, and the rules with it.
        {"not on the path", "#include <QMessageBox>\n", "", {"not read"}},
        {"allowed",
         "#include <QString>\n#include <QtSql/QSqlQuery>\n#include <memory>\n#include \"ledger/stockmodel.h\"\n"
         "#include <ledger/../data/dberror.h>\n#include <QtCore/qglobal.h>\n#include \"beside.h\"\n",
         "#include <QDate>\n", {}},
        {"line comment", "// #include <admin/excelimport.h>\n", "", {}},
        {"block comment", "/*\n#include <admin/excelimport.h>\n#include <QtWidgets/QDialog>\n*/\n", "", {}},
        {"raw string", "const char *text = R\"(\n#include <admin/excelimport.h>\n)\";\n", "", {}},
        {"raw string, delimited", "const char *text = R\"x(\n#include <QtWidgets/QDialog>\n)\"\n)x\";\n", "", {}},
        {"if 0", "#if 0\n#include <admin/excelimport.h>\n#endif\n", "", {}},
    };
    return table;
}

// Each spelling's file (in a folder of its own) and what the compiler reads of it as it compiles
// the ledger, all read at once; or why they could not be.
const std::pair<QList<std::pair<QString, Reading>>, QString> &spellingReadings()
{
    static const QTemporaryDir dir;
    static const auto out = []() -> std::pair<QList<std::pair<QString, Reading>>, QString> {
        const Library *ledger = library("orv_ledger");
        if (!ledger || !dir.isValid())
            return {{}, "no ledger in the build's list, or no temporary folder"};
        QList<std::pair<QString, const Compile *>> files;
        for (qsizetype i = 0; i < spellings().size(); ++i) {
            const QString folder = dir.filePath(QString::number(i));
            QDir().mkpath(folder);
            for (const auto &[name, text] : {std::pair{QStringLiteral("spelling.cpp"), spellings()[i].source},
                                             std::pair{QStringLiteral("beside.h"), spellings()[i].beside}}) {
                QFile f(folder + '/' + name);
                if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) != text.toUtf8().size())
                    return {{}, "cannot write " + f.fileName()};
            }
            files.append({folder + "/spelling.cpp", &ledger->compile});
        }
        const QList<Reading> readings = readingsOf(files);
        QList<std::pair<QString, Reading>> pairs;
        for (qsizetype i = 0; i < files.size(); ++i)
            pairs.append({files[i].first, readings[i]});
        return {pairs, {}};
    }();
    return out;
}

} // namespace

class TestSourceRules : public QObject {
    Q_OBJECT
private slots:
    // The build's lists the rules stand on.
    void librariesAreReadFromTheBuild()
    {
        QVERIFY(noGuiFiles().contains("documents/documentlist.h"));
        QVERIFY(noGuiFiles().contains("app/programstate.h")); // a tier of headers alone
        QVERIFY(!noGuiFiles().contains("admin/excelimport.h"));
        QVERIFY(library("orv_purchasing") && library("orv_purchasing")->kind == "family");
        for (const Library &lib : libraries()) {
            QVERIFY2(!lib.compile.command.isEmpty(), qPrintable(lib.name + " has no compile command"));
            for (const QString &file : lib.files)
                QVERIFY2(QFileInfo(QStringLiteral(ORV_SOURCE_DIR) + '/' + file).isFile(), qPrintable(file));
        }
        const QSet<QString> allowed = noGuiQtModules();
        QVERIFY(allowed.contains("QtCore"));
        QVERIFY(!allowed.intersects({"QtGui", "QtWidgets", "QtPrintSupport"}));
    }

    void shellWordsOfACompileCommand()
    {
        QCOMPARE(shellWords(" /usr/bin/c++  -DA=\\\"x\\ y\\\" -I'/a b' \"-DB=\\\"c\\\\d\\\"\" -o x.o -c f.cpp "),
                 (QStringList{"/usr/bin/c++", "-DA=\"x y\"", "-I/a b", "-DB=\"c\\d\"", "-o", "x.o", "-c", "f.cpp"}));
    }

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

    // A family's file reads no header of another family, itself or through a header below both.
    void noFamilyIncludesAnother()
    {
        const QStringList crossing = texts(refusalsOfKind("family", [](const QString &file) -> Rule {
            return [from = familyOf(file)](const Place &p) {
                return p.kind == Place::Source && !familyOf(p.name).isEmpty() && familyOf(p.name) != from;
            };
        }));
        QVERIFY2(crossing.isEmpty(), qPrintable("families including one another:\n" + crossing.join('\n')));
    }

    void tiersWithoutGuiIncludeOnlyOneAnother()
    {
        const QStringList crossing = texts(refusalsOfKind("no-gui", [](const QString &) { return tiersRule(); }));
        QVERIFY2(crossing.isEmpty(),
                 qPrintable("tiers without GUI including another tier's headers:\n" + crossing.join('\n')));
    }

    // A header of a Qt module the tier does not link compiles all the same (Qt's include root is
    // on every path), and a header's inline code may never reach the link that would refuse it.
    void tiersWithoutGuiIncludeOnlyTheQtModulesTheyLink()
    {
        const QStringList beyond = texts(refusalsOfKind("no-gui", [](const QString &) { return qtModulesRule(); }));
        const QSet<QString> allowed = noGuiQtModules();
        QStringList linked(allowed.begin(), allowed.end());
        linked.sort();
        QVERIFY2(beyond.isEmpty(), qPrintable("tiers without GUI including Qt headers of modules they do not link (only "
                                              + linked.join(", ") + "):\n" + beyond.join('\n')));
    }

    // A file of the ledger, compiled as the ledger is, in every spelling that compiles: the two
    // rules above refuse the headers it reads of a tier with GUI, of a Qt module the ledger does
    // not link, or of the project outside src/, and nothing the compiler does not read.
    void everyIncludeTheCompilerReadsIsJudged_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < spellings().size(); ++i)
            QTest::newRow(spellings()[i].name) << i;
    }
    void everyIncludeTheCompilerReadsIsJudged()
    {
        QFETCH(int, row);
        const auto &[readings, error] = spellingReadings();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const Rule tiers = tiersRule();
        const Rule qt = qtModulesRule();
        QStringList found;
        for (const Refusal &r : refusals("ledger/spelling.cpp", readings[row].first, readings[row].second,
                                         [&](const Place &p) { return tiers(p) || qt(p); }))
            found << (r.error.isEmpty() ? r.header : QStringLiteral("not read"));
        QCOMPARE(found, spellings()[row].refused);
    }
};

QTEST_GUILESS_MAIN(TestSourceRules)
#include "tst_sourcerules.moc"
