// The script interpreter: compiling long scripts (plain, without blanks, full of
// comments; each at two sizes, the second ten times the first, and each must grow
// linearly) and running a loop.
//   bench_script [compile]
#include "report/engine/frglobals.h"
#include "report/engine/frinterp.h"

#include "benchdb.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>

namespace {

double millis(const std::function<void()> &work)
{
    // Nanoseconds divided by 1e6 give fractional milliseconds, so 2,500,000 ns gives 2.5.
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

// An interpreter that keeps its variables to itself.
class Counter : public TfrInterpretator {
public:
    // Both accessors ignore the name, so every variable in the scripts reads and writes this one
    // value. Only the loop runs, so it starts from 0.
    QVariant n = 0;
    void GetValue(const QString &, QVariant &value) override { value = n; }
    void SetValue(const QString &, const QVariant &value) override { n = value; }
};

// With the begin and end lines, 1,500 statements come to 1,502 lines.
QString plain(int statements)
{
    QString s = QStringLiteral("begin\n");
    for (int i = 0; i < statements; ++i)
        s += QStringLiteral("  if n < %1 then n := n + 1 else n := n - 1;\n").arg(i);
    return s + QStringLiteral("end");
}

// Everything is on one line, so the split in main hands the compiler a single long line.
QString noBlanks(int statements)
{
    QString s = QStringLiteral("begin ");
    for (int i = 0; i < statements; ++i)
        s += QStringLiteral("n:=n+%1;").arg(i);
    return s + QStringLiteral(" end");
}

QString comments(int statements)
{
    QString s = QStringLiteral("begin\n");
    for (int i = 0; i < statements; ++i)
        s += QStringLiteral("  { step %1 } n := n + 1; // and a note\n").arg(i);
    return s + QStringLiteral("end");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    orv::bench::printSetting("linear growth: ten times the smaller size's time for the larger; the loop's lines per "
                             "second stand alone");
    frEnsureGlobals();
    Counter ip;
    const struct { const char *name; QString (*make)(int); } cases[] = {
        {"plain if/else statements", plain},
        {"statements without blanks", noBlanks},
        {"statements between comments", comments},
    };
    for (const auto &c : cases) {
        // The second size is ten times the first. Linear growth means its compile time is about
        // ten times the first's.
        for (int size : {1500, 15000}) {
            // The script is split into lines because CompileScript takes a list of lines. Errors
            // are only flagged, and the time is printed either way.
            const QStringList source = c.make(size).split(QLatin1Char('\n'));
            QStringList compiled, errors;
            const double ms = millis([&] { ip.CompileScript(source, compiled, errors); });
            std::printf("compile %-28s %6d statements: %8.1f ms, %d lines%s\n", c.name, size, ms,
                        int(compiled.size()), errors.isEmpty() ? "" : " (errors)");
        }
    }
    // The argument "compile" stops after the compile timings.
    if (argc > 1 && QByteArray(argv[1]) == "compile")
        return 0;
    QStringList loop, errors;
    ip.CompileScript(QStringList{QStringLiteral("while n < 1000000 do n := n + 1")}, loop, errors);
    const double ms = millis([&] { ip.RunScript(loop); });
    // Each pass is counted as three lines, so 3,000,000 lines in 1,500 ms prints 2.00 million
    // lines per second.
    std::printf("run a loop of 1000000 passes (3000000 lines): %.1f ms, %.2f million lines per second\n", ms,
                3.0 / (ms / 1000.0));
    return 0;
}
