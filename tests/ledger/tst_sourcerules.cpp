// Rules of the sources that no compiler checks: goods rows are locked only through the ledger's
// stock face (so every transaction takes them in its one order), no document family includes
// another (what two of them share is declared below both), and the tiers without GUI include
// only one another's headers and, of Qt, only the modules they link (every header of src/ and
// Qt's include root reach any source, so only this keeps a window's header out of the document
// core; the link of each such tier on its own catches a call the header let through).
// The includes are those the compiler reads: every file is run through the build's preprocessor
// with the build's own command for it (its batch's in the unity build, or its own where it has
// flags of its own), and each header it opens is judged by where it really lies. However a
// directive is spelled (comments or a line break inside it, a header named by a macro,
// #include_next, #import, a digraph, an absolute path), what it reads is judged; what the compiler
// skips (a comment, a raw string, an #if 0) is not.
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

// Where a build's sources, its project, the build itself and the build's two lists lie: the build
// this test belongs to, or a small project configured as it is.
struct Tree {
    QString src;
    QString project;
    QString build;
    QString compileCommands;
    QString ruledLibraries;
};

const Tree &builtTree()
{
    static const Tree tree{QStringLiteral(ORV_SOURCE_DIR), QStringLiteral(ORV_SOURCE_DIR "/.."),
                           QStringLiteral(ORV_BUILD_DIR), QStringLiteral(ORV_COMPILE_COMMANDS),
                           QStringLiteral(ORV_RULED_LIBRARIES)};
    return tree;
}

bool isUnder(const QString &path, const QString &root)
{
    return !root.isEmpty() && path.startsWith(root + '/');
}

// One compile of the build, from its compile_commands.json: the compiler and its flags (without
// the file compiled and what it writes), the file it compiles and the object it makes.
struct Compile {
    QString directory;
    QStringList command; // the compiler first
    QString file;
    QString object;
};

// The compile of every object the build makes, by the object's path.
QHash<QString, Compile> compilesByObject(const QString &compileCommands)
{
    QHash<QString, Compile> out;
    QFile f(compileCommands);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QJsonValue &v : QJsonDocument::fromJson(f.readAll()).array()) {
        const QJsonObject entry = v.toObject();
        const QDir directory(entry.value("directory").toString());
        const QStringList words = entry.contains("arguments") ? entry.value("arguments").toVariant().toStringList()
                                                               : shellWords(entry.value("command").toString());
        const QString file = QDir::cleanPath(directory.absoluteFilePath(entry.value("file").toString()));
        Compile compile{directory.path(), {}, file, {}};
        for (qsizetype i = 0; i < words.size(); ++i) {
            const QString &w = words[i];
            if (w == "-o" && i + 1 < words.size())
                compile.object = QDir::cleanPath(directory.absoluteFilePath(words[++i]));
            else if (w == "-MF" || w == "-MT" || w == "-MQ")
                ++i;
            else if (w == "-c" || w == "-MD" || w == "-MMD"
                     || (i > 0 && QDir::cleanPath(directory.absoluteFilePath(w)) == file))
                continue;
            else
                compile.command << w;
        }
        if (!compile.object.isEmpty())
            out.insert(compile.object, compile);
    }
    return out;
}

// A library the rules hold (src/CMakeLists.txt names them): a tier without GUI or a document
// family, with its files (relative to src/) and the compiles of its objects, or of a tier that
// builds on it for a tier of headers alone.
struct Library {
    QString kind; // "no-gui" or "family"
    QString name;
    QStringList files;
    QList<Compile> compiles;
    QString folder;     // of src/, whose every file it takes (empty: it lists its files)
    QStringList except; // but these
    // A header has no compile of its own: it is read with the library's flags, which a compile of a
    // file the build generated (a batch of sources, moc's code) carries without any file's own.
    Compile forHeaders;
};

QList<Library> librariesOf(const Tree &tree)
{
    QList<Library> libs;
    const QHash<QString, Compile> compiles = compilesByObject(tree.compileCommands);
    QFile f(tree.ruledLibraries);
    if (!f.open(QIODevice::ReadOnly))
        return libs;
    for (const QString &line : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split('\t');
        if (fields.size() != 6)
            continue;
        Library lib{fields[0], fields[1], fields[3].split(',', Qt::SkipEmptyParts), {},
                    fields[4], fields[5].split(',', Qt::SkipEmptyParts), {}};
        for (const QString &object : fields[2].split('|', Qt::SkipEmptyParts))
            if (const auto it = compiles.constFind(QDir::cleanPath(object)); it != compiles.cend())
                lib.compiles << *it;
        const auto generated = std::find_if(lib.compiles.cbegin(), lib.compiles.cend(), [&](const Compile &c) {
            return isUnder(c.file, QDir::cleanPath(tree.build));
        });
        if (generated != lib.compiles.cend())
            lib.forHeaders = *generated;
        else if (!lib.compiles.isEmpty())
            lib.forHeaders = lib.compiles.first();
        libs << lib;
    }
    return libs;
}

const QList<Library> &libraries()
{
    static const QList<Library> out = librariesOf(builtTree());
    return out;
}

const Library *library(const QString &name)
{
    for (const Library &lib : libraries())
        if (lib.name == name)
            return &lib;
    return nullptr;
}

// Why a file was not read.
const QString kNotRead = QStringLiteral("not read by the preprocessor");
const QString kNotListed = QStringLiteral("not in the build's list of its library (the next build lists it)");
const QString kNotCompiled = QStringLiteral("no command of the build's compile_commands.json compiles it");

// A header the compiler opened, with the file whose include opened it (paths made absolute as the
// compiler named them) and the outermost file of the libraries read that led to it (itself, for
// such a file): a source, one of a batch, a header moc's code reads.
struct Read {
    QString includer;
    QString header;
    QString top;
};
// What was read, or why it was not, with the compiler's errors.
struct Reading {
    QList<Read> reads;
    QString unread;
    QString error;
};

// The preprocessor's -H names every header it opens, its depth in dots. Of those, the reads that
// `files` (absolute paths) led to are kept. A compile that names none read nothing, whatever it says.
Reading readingOf(const Compile &compile, const QString &log, bool ok, const QSet<QString> &files)
{
    static const QRegularExpression opened("^(\\.+) (.+)$");
    Reading out;
    const QDir directory(compile.directory);
    QStringList open{compile.file};
    QStringList tops{files.contains(compile.file) ? compile.file : QString()};
    QStringList errors;
    bool named = false;
    for (const QString &line : log.split('\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = opened.match(line);
        if (!m.hasMatch()) {
            if (line.contains("error:"))
                errors << line;
            continue;
        }
        named = true;
        const qsizetype depth = std::min(m.capturedLength(1), open.size());
        const QString header = QDir::cleanPath(directory.absoluteFilePath(m.captured(2)));
        open.resize(depth);
        tops.resize(depth);
        const QString top = !tops.last().isEmpty() ? tops.last() : files.contains(header) ? header : QString();
        if (!top.isEmpty())
            out.reads.append({open.last(), header, top});
        open << header;
        tops << top;
    }
    if (!ok || !named) {
        out.unread = kNotRead;
        out.error = ok ? QStringLiteral("%1 named no header it opened").arg(compile.command.first())
                       : errors.join('\n');
    }
    return out;
}

// Reads what every compile compiles, as it compiles it: the build's preprocessor, as many at once as
// the machine has cores; `files` as readingOf keeps them.
QList<Reading> readingsOf(const QList<Compile> &compiles, const QSet<QString> &files)
{
    QList<Reading> out(compiles.size());
    QTemporaryDir logs;
    if (!logs.isValid()) {
        for (Reading &r : out)
            r = {{}, kNotRead, QStringLiteral("no temporary folder for the preprocessor's output")};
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
        out[i] = readingOf(compiles[i], text, ok, files);
        if (!ok && out[i].error.isEmpty())
            out[i].error = process->errorString();
    };
    for (qsizetype i = 0; i < compiles.size(); ++i) {
        const Compile &compile = compiles[i];
        if (compile.command.isEmpty()) {
            out[i] = {{}, kNotCompiled, {}};
            continue;
        }
        if (running.size() >= width)
            finishFirst();
        auto process = std::make_unique<QProcess>();
        process->setWorkingDirectory(compile.directory);
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(logs.filePath(QString::number(i)));
        // -M preprocesses as -E does but writes only the dependencies; -H names each header opened.
        process->start(compile.command.first(), compile.command.mid(1) << "-M" << "-H" << compile.file);
        running.emplace_back(i, std::move(process));
    }
    while (!running.empty())
        finishFirst();
    return out;
}

// What the compiler reads for each file of `libs`, by its path relative to src/. Every compile of
// theirs is read as the build runs it (a batch of sources, a source compiled alone with flags of
// its own, moc's code), and each file has what was read through it; a header none of them read is
// read alone with its library's flags. A source no compile read is not read, and so is a file of a
// library's folder that the library's list lacks (added since the build was configured).
QMap<QString, Reading> readingsOfFiles(const QList<const Library *> &libs, const Tree &tree)
{
    const QDir src(tree.src);
    const auto pathOf = [&](const QString &file) { return QDir::cleanPath(src.absoluteFilePath(file)); };
    QSet<QString> files;
    for (const Library *lib : libs)
        for (const QString &file : lib->files)
            files.insert(pathOf(file));
    QList<Compile> compiles;
    QHash<QString, qsizetype> compileOf; // by object: a tier of headers alone shares its user's
    for (const Library *lib : libs)
        for (const Compile &c : lib->compiles)
            if (!compileOf.contains(c.object)) {
                compileOf.insert(c.object, compiles.size());
                compiles << c;
            }
    const QList<Reading> ofCompiles = readingsOf(compiles, files);

    QMap<QString, Reading> out;
    QSet<QString> read; // real paths
    for (qsizetype i = 0; i < compiles.size(); ++i) {
        const Reading &reading = ofCompiles[i];
        QSet<QString> tops;
        if (files.contains(compiles[i].file))
            tops.insert(compiles[i].file);
        for (const Read &r : reading.reads) {
            tops.insert(r.top);
            read.insert(QFileInfo(r.header).canonicalFilePath());
            out[src.relativeFilePath(r.top)].reads << r;
        }
        for (const QString &top : tops) {
            Reading &of = out[src.relativeFilePath(top)];
            if (!reading.unread.isEmpty()) {
                of.unread = reading.unread;
                of.error = reading.error;
            }
        }
    }
    QList<Compile> headers;
    for (const Library *lib : libs) {
        // A source no compile named (a batch whose compile read nothing names none) was not read.
        QStringList failed;
        for (const Compile &c : lib->compiles)
            if (const Reading &r = ofCompiles[compileOf.value(c.object)]; !r.unread.isEmpty())
                failed << r.error;
        failed.removeDuplicates();
        for (const QString &file : lib->files) {
            if (file.endsWith(".h")) {
                if (!read.contains(QFileInfo(pathOf(file)).canonicalFilePath()))
                    headers << Compile{lib->forHeaders.directory, lib->forHeaders.command, pathOf(file), {}};
            } else if (!out.contains(file)) {
                out.insert(file, failed.isEmpty() ? Reading{{}, kNotCompiled, {}}
                                                  : Reading{{}, kNotRead, failed.join('\n')});
            }
        }
    }
    const QList<Reading> ofHeaders = readingsOf(headers, files);
    for (qsizetype i = 0; i < headers.size(); ++i)
        out.insert(src.relativeFilePath(headers[i].file), ofHeaders[i]);
    for (const Library *lib : libs) {
        if (lib->folder.isEmpty())
            continue;
        const QSet<QString> known = QSet<QString>(lib->files.begin(), lib->files.end())
                                    + QSet<QString>(lib->except.begin(), lib->except.end());
        QDirIterator it(src.filePath(lib->folder), {"*.cpp", "*.h", "*.c"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = src.relativeFilePath(it.next());
            if (!known.contains(file) && !file.contains("/CMakeFiles/"))
                out.insert(file, {{}, kNotListed, {}});
        }
    }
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

// A header's place in a tree by its path as the compiler named it and by its real path (links
// followed): a rule refuses a header where either place is refused.
class Places {
public:
    explicit Places(const Tree &tree) : m_named(roots(tree, false)), m_real(roots(tree, true)) { }

    QList<Place> of(const QString &path) const
    {
        if (const auto it = m_known.constFind(path); it != m_known.cend())
            return *it; // every source reads mostly the same headers
        const QString canonical = QFileInfo(path).canonicalFilePath();
        QList<Place> out;
        if (!canonical.isEmpty())
            out << placeIn(canonical, m_real);
        out << placeIn(QDir::cleanPath(path), m_named);
        m_known.insert(path, out);
        return out;
    }

private:
    static Roots roots(const Tree &tree, bool real)
    {
        const auto root = [real](const QString &dir) {
            return real ? QFileInfo(dir).canonicalFilePath() : QDir::cleanPath(dir);
        };
        return Roots{root(tree.src), root(QStringLiteral(ORV_QT_HEADERS)), root(tree.project), root(tree.build)};
    }

    Roots m_named;
    Roots m_real;
    mutable QHash<QString, QList<Place>> m_known;
};

const Places &places()
{
    static const Places out(builtTree());
    return out;
}

// A header a file's reading opened that a rule refuses, with the file whose include opened it
// (where that is not refused itself: what a refused header reads in turn goes unsaid). A file not
// read is one refusal, with why and the compiler's errors.
struct Refusal {
    QString file;
    QString header;
    QString includer;
    QString unread;
    QString error;

    // The file whose include is refused first, where the fix goes.
    QString what() const { return unread.isEmpty() ? includer + ": " + header : file + ": " + unread; }
};

using Rule = std::function<bool(const Place &)>;

QList<Refusal> refusals(const QString &file, const QString &path, const Reading &reading, const Rule &refuses,
                        const Places &places)
{
    if (!reading.unread.isEmpty())
        return {{file, {}, {}, reading.unread, reading.error}};
    const auto refusedPlace = [&](const QString &header) -> std::optional<Place> {
        for (const Place &p : places.of(header))
            if (refuses(p))
                return p;
        return std::nullopt;
    };
    const auto nameOf = [&](const QString &p) {
        if (p == path)
            return file;
        const Place place = places.of(p).constFirst();
        return place.kind == Place::Elsewhere ? p : place.name;
    };
    QList<Refusal> out;
    for (const Read &r : reading.reads)
        if (const std::optional<Place> header = refusedPlace(r.header); header && !refusedPlace(r.includer))
            out.append({file, header->name, nameOf(r.includer), {}, {}});
    return out;
}

// Each refused include once, with the first file whose compile read it where that is another; the
// compiler's errors once, after the first file they kept from being read.
QStringList texts(const QList<Refusal> &refusals)
{
    QStringList out;
    QSet<QString> said;
    for (const Refusal &r : refusals) {
        if (said.contains(r.what()))
            continue;
        said.insert(r.what());
        if (!r.unread.isEmpty())
            out << r.what() + (r.error.isEmpty() || said.contains(r.error) ? QString() : ":\n" + r.error);
        else
            out << r.what() + (r.includer == r.file ? QString() : " (compiling " + r.file + ")");
        said.insert(r.error);
    }
    return out;
}

QSet<QString> noGuiFiles(const QList<Library> &libs = libraries())
{
    QSet<QString> out;
    for (const Library &lib : libs)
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
Rule tiersRule(const QList<Library> &libs = libraries())
{
    return [noGui = noGuiFiles(libs)](const Place &p) {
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

QList<const Library *> ofKind(const QList<Library> &libs, const QString &kind)
{
    QList<const Library *> out;
    for (const Library &lib : libs)
        if (lib.kind == kind)
            out << &lib;
    return out;
}

QList<Refusal> refusalsOf(const QMap<QString, Reading> &readings, const Tree &tree, const Places &places,
                          const std::function<Rule(const QString &file)> &ruleOf)
{
    QList<Refusal> out;
    for (auto it = readings.begin(); it != readings.end(); ++it)
        out << refusals(it.key(), QDir::cleanPath(tree.src + '/' + it.key()), it.value(), ruleOf(it.key()), places);
    return out;
}

// The build's files of the libraries of one kind, each with its reading (once for all the rules below).
QList<Refusal> refusalsOfKind(const QString &kind, const std::function<Rule(const QString &file)> &ruleOf)
{
    static QHash<QString, QMap<QString, Reading>> cache;
    if (!cache.contains(kind))
        cache.insert(kind, readingsOfFiles(ofKind(libraries(), kind), builtTree()));
    return refusalsOf(cache[kind], builtTree(), places(), ruleOf);
}

// What the two rules of the tiers without GUI refuse in a tree.
QList<Refusal> tierRefusals(const Tree &tree)
{
    const QList<Library> libs = librariesOf(tree);
    const Rule tiers = tiersRule(libs);
    const Rule qt = qtModulesRule();
    return refusalsOf(readingsOfFiles(ofKind(libs, "no-gui"), tree), tree, Places(tree),
                      [&](const QString &) -> Rule { return [&](const Place &p) { return tiers(p) || qt(p); }; });
}

// A small project configured by CMake with the build's own helpers, and the compiler, generator and
// Qt headers of the build: a tier without GUI whose batch holds two files (one reads a GUI header)
// and whose one file given definitions of its own (compiled alone) reads one through them, as its
// twin in the batch, without them, does not; and a header. Or why it could not be made.
struct Fixture {
    QTemporaryDir dir;
    Tree tree;
    QString error;
};

void make(Fixture &fixture)
{
    if (!fixture.dir.isValid()) {
        fixture.error = QStringLiteral("no temporary folder");
        return;
    }
    const QString colourful = "#include \"ledger/tint.h\"\n#ifdef ORV_WITH_COLOUR\n#include <QtGui/QColor>\n#endif\n";
    const QList<std::pair<QString, QString>> files = {
        {"CMakeLists.txt", "cmake_minimum_required(VERSION 3.25)\nproject(orvfixture LANGUAGES CXX)\n"
                           "set(CMAKE_EXPORT_COMPILE_COMMANDS ON)\n"
                           "include(\"" ORV_PROJECT_DIR "/cmake/OrvHelpers.cmake\")\n"
                           "include(\"" ORV_PROJECT_DIR "/tests/ledger/ruledlibraries.cmake\")\n"
                           "add_subdirectory(src/ledger)\n"
                           "orv_write_ruled_libraries(${CMAKE_BINARY_DIR}/ruled.txt NO_GUI orv_ledger)\n"},
        {"src/ledger/CMakeLists.txt",
         "orv_library(orv_ledger)\ntarget_include_directories(orv_ledger PRIVATE \"" ORV_QT_HEADERS "\")\n"
         "set_source_files_properties(colour.cpp PROPERTIES COMPILE_DEFINITIONS ORV_WITH_COLOUR)\n"},
        {"src/ledger/colour.cpp", colourful},
        {"src/ledger/shade.cpp", colourful},
        {"src/ledger/hue.cpp", "#include \"ledger/tint.h\"\n#include <QtGui/qrgb.h>\n"},
        {"src/ledger/tint.h", "#pragma once\nint tint();\n"},
    };
    for (const auto &[name, text] : files) {
        QDir().mkpath(QFileInfo(fixture.dir.filePath(name)).path());
        QFile f(fixture.dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) != text.toUtf8().size()) {
            fixture.error = "cannot write " + f.fileName();
            return;
        }
    }
    const QString root = fixture.dir.path();
    QStringList arguments{"-S", root, "-B", root + "/build", "-G", QStringLiteral(ORV_CMAKE_GENERATOR),
                          QStringLiteral("-DCMAKE_CXX_COMPILER=" ORV_CXX_COMPILER)};
    if (!QStringLiteral(ORV_MAKE_PROGRAM).isEmpty())
        arguments << QStringLiteral("-DCMAKE_MAKE_PROGRAM=" ORV_MAKE_PROGRAM);
    QProcess cmake;
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    cmake.start(QStringLiteral(ORV_CMAKE), arguments);
    if (!cmake.waitForFinished(-1) || cmake.exitStatus() != QProcess::NormalExit || cmake.exitCode() != 0) {
        fixture.error = "CMake did not configure the fixture:\n" + cmake.errorString() + '\n'
                        + QString::fromLocal8Bit(cmake.readAll());
        return;
    }
    fixture.tree = {root + "/src", root, root + "/build", root + "/build/compile_commands.json",
                    root + "/build/ruled.txt"};
}

Fixture &fixture()
{
    static Fixture out;
    static const bool made = (make(out), true);
    Q_UNUSED(made);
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
        // These read the empty header beside them: a file that opens no header counts as not read.
        {"line comment", "#include \"beside.h\"\n// #include <admin/excelimport.h>\n", "", {}},
        {"block comment",
         "#include \"beside.h\"\n/*\n#include <admin/excelimport.h>\n#include <QtWidgets/QDialog>\n*/\n", "", {}},
        {"raw string", "#include \"beside.h\"\nconst char *text = R\"(\n#include <admin/excelimport.h>\n)\";\n", "",
         {}},
        {"raw string, delimited",
         "#include \"beside.h\"\nconst char *text = R\"x(\n#include <QtWidgets/QDialog>\n)\"\n)x\";\n", "", {}},
        {"if 0", "#include \"beside.h\"\n#if 0\n#include <admin/excelimport.h>\n#endif\n", "", {}},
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
        QList<Compile> files;
        for (qsizetype i = 0; i < spellings().size(); ++i) {
            const QString folder = dir.filePath(QString::number(i));
            QDir().mkpath(folder);
            for (const auto &[name, text] : {std::pair{QStringLiteral("spelling.cpp"), spellings()[i].source},
                                             std::pair{QStringLiteral("beside.h"), spellings()[i].beside}}) {
                QFile f(folder + '/' + name);
                if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) != text.toUtf8().size())
                    return {{}, "cannot write " + f.fileName()};
            }
            files.append({ledger->forHeaders.directory, ledger->forHeaders.command, folder + "/spelling.cpp", {}});
        }
        QSet<QString> paths;
        for (const Compile &file : files)
            paths.insert(file.file);
        const QList<Reading> readings = readingsOf(files, paths);
        QList<std::pair<QString, Reading>> pairs;
        for (qsizetype i = 0; i < files.size(); ++i)
            pairs.append({files[i].file, readings[i]});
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
            QVERIFY2(!lib.compiles.isEmpty(), qPrintable(lib.name + " has no compile command"));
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
                                         [&](const Place &p) { return tiers(p) || qt(p); }, places()))
            found << (r.unread.isEmpty() ? r.header : QStringLiteral("not read"));
        QCOMPARE(found, spellings()[row].refused);
    }

    // A small tier configured by CMake as the build is: each of its files is read with the build's
    // own command for it, a batch's with the batch's, one given definitions of its own with those
    // (the build compiles it alone). A command that names no header it opened read nothing, and a
    // file the tier's folder holds but the build's list lacks is not judged by a build that has not
    // seen it: both fail, named.
    void eachFileIsReadWithItsOwnCompile_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("refused");
        const QStringList configured{"ledger/colour.cpp: QtGui/QColor", "ledger/hue.cpp: QtGui/qrgb.h"};
        QTest::newRow("as configured") << "" << configured;
        QTest::newRow("a compiler that prints nothing")
            << "silent"
            << QStringList{"ledger/colour.cpp: " + kNotRead, "ledger/hue.cpp: " + kNotRead,
                           "ledger/shade.cpp: " + kNotRead, "ledger/tint.h: " + kNotRead};
        QTest::newRow("a file added since") << "added" << configured + QStringList{"ledger/late.cpp: " + kNotListed};
    }
    void eachFileIsReadWithItsOwnCompile()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, refused);
        Fixture &made = fixture();
        QVERIFY2(made.error.isEmpty(), qPrintable(made.error));
        Tree tree = made.tree;
        QFile late(tree.src + "/ledger/late.cpp");
        const auto removeLate = qScopeGuard([&] { late.remove(); });
        if (change == "silent") {
            QFile compiler(made.dir.filePath("silent-compiler"));
            QVERIFY(compiler.open(QIODevice::WriteOnly) && compiler.write("#!/bin/sh\nexit 0\n") > 0);
            compiler.close();
            QVERIFY(compiler.setPermissions(compiler.permissions() | QFile::ExeOwner));
            QFile built(tree.compileCommands);
            QVERIFY(built.open(QIODevice::ReadOnly));
            QJsonArray entries;
            for (const QJsonValue &v : QJsonDocument::fromJson(built.readAll()).array()) {
                QJsonObject entry = v.toObject();
                QStringList words = shellWords(entry.value("command").toString());
                QVERIFY(!words.isEmpty());
                words.first() = compiler.fileName();
                entry.insert("command", words.join(' '));
                entries.append(entry);
            }
            QFile silent(made.dir.filePath("silent_commands.json"));
            QVERIFY(silent.open(QIODevice::WriteOnly) && silent.write(QJsonDocument(entries).toJson()) > 0);
            tree.compileCommands = silent.fileName();
        } else if (change == "added") {
            QVERIFY(late.open(QIODevice::WriteOnly) && late.write("int late;\n") > 0);
            late.close();
        }
        QStringList found;
        for (const Refusal &r : tierRefusals(tree))
            found << r.what();
        QCOMPARE(found, refused);
    }
};

QTEST_GUILESS_MAIN(TestSourceRules)
#include "tst_sourcerules.moc"
