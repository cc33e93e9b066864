// Templates built to stall the reader or the text layout: each case prints how
// long the engine takes, and each must grow linearly with its size (the second
// size is ten times the first).
//   bench_template_hostile
#include "report/engine/frband.h"
#include "report/engine/frdictionary.h"
#include "report/engine/frmemo.h"
#include "report/engine/frparser.h"
#include "report/engine/frprinter.h"
#include "report/engine/frreport.h"
#include "report/engine/frstream.h"

#include "benchdb.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <functional>

namespace {

// Runs `work` once and returns its wall-clock time in milliseconds, taken from the timer's
// nanoseconds so that sub-millisecond cases still show; everything inside the lambda is timed,
// setup included.
double millis(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

// Builds a dictionary stream of `entries` distinct name and expression pairs ("变量7" and "7+1"),
// with the entry count written ahead of them, so the stream's size grows in step with `entries`.
QByteArray dictionaryBlock(int entries)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    WriteStreamWord(b, -2);
    WriteStreamInt(b, entries);
    for (int i = 0; i < entries; ++i) {
        WriteStreamString(b, QStringLiteral("变量%1").arg(i));
        WriteStreamString(b, QStringLiteral("%1+1").arg(i));
    }
    WriteStreamInt(b, 0);
    WriteStreamInt(b, 0);
    return b.data();
}

// A version-22 template of one page holding `objects` text objects, which
// streams of that version store without names.
QByteArray unnamedObjects(int objects)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    WriteStreamByte(b, 22);
    WriteStreamWord(b, 0);
    WriteStreamWord(b, 0);
    WriteStreamBytes(b, QByteArray("\x01\x00", 2)); // printer name, old form
    WriteStreamByte(b, 255);
    for (int v : {9, 0, 0, 54, 72, 54, 54})
        WriteStreamInt(b, v);
    WriteStreamByte(b, 0);
    WriteStreamBytes(b, QByteArray(6, '\0'));
    WriteStreamWord(b, 0);
    WriteStreamWord(b, -1);
    WriteStreamInt(b, 1);
    WriteStreamInt(b, 0);
    // Object i sits at y = 20 + i % 900, so positions repeat every 900 objects (object 905 sits at
    // 25, like object 5) and stay within the same range whatever the count.
    for (int i = 0; i < objects; ++i) {
        WriteStreamByte(b, 0);     // text object
        WriteStreamByte(b, 0);     // on page 1
        for (int v : {10, 20 + i % 900, 100, 18})
            WriteStreamInt(b, v);
        WriteStreamWord(b, 3);
        WriteStreamWord(b, 0);
        WriteStreamInt(b, 1);
        WriteStreamInt(b, 0);
        WriteStreamWord(b, 0);
        WriteStreamInt(b, 0x1FFFFFFF);
        WriteStreamInt(b, 0);
        WriteStreamBytes(b, QByteArray("\0", 1));         // format text
        WriteStreamBytes(b, QByteArray("x\r\0", 3));      // memo
        WriteStreamBytes(b, QByteArray("Arial\0", 6));    // font
        WriteStreamInt(b, 10);
        WriteStreamWord(b, 0);
        WriteStreamInt(b, 0);
        WriteStreamInt(b, 0);
        WriteStreamWord(b, 1);
        WriteStreamBytes(b, QByteArray(10, '\0'));        // highlight
        WriteStreamBytes(b, QByteArray("\0", 1));         // highlight condition
    }
    WriteStreamByte(b, 254);
    WriteStreamWord(b, -2);
    for (int k = 0; k < 3; ++k)
        WriteStreamInt(b, 0);
    WriteStreamByte(b, 252);
    return b.data();
}

// Only ReadFromStream is timed. A result other than Ok, or a first page with a different object
// count, prints a warning, but the time is still returned and its row printed.
double loadTemplate(const QByteArray &bytes, int expectedObjects)
{
    TfrReport r;
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    TfrLoadResult res = TfrLoadResult::Malformed;
    const double ms = millis([&] { res = r.ReadFromStream(b); });
    if (res != TfrLoadResult::Ok || int(r.Pages()[0]->Objects.size()) != expectedObjects)
        std::fprintf(stderr, "template not read as expected\n");
    return ms;
}

// A single run of `characters` 'a's with no spaces, in a memo 300 wide and 18 high, so CalcHeight
// must break it by characters. Only a height above 18 shows that it wrapped, and only that call is
// timed.
double wrapOneLine(int characters)
{
    TfrMemoView m;
    m.SetBounds(0, 0, 300, 18);
    m.Memo = {QString(characters, QLatin1Char('a'))};
    int h = 0;
    const double ms = millis([&] { h = m.CalcHeight(); });
    if (h <= 18)
        std::fprintf(stderr, "the line did not wrap\n");
    return ms;
}

double drawOneLine(int characters)
{
    // EngineMode is a global that keeps its value between calls, so each drawing case sets the
    // value it needs before it draws.
    EngineMode = 1;
    QImage page(800, 1100, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    TfrMemoView m;
    // A height of 1000000 gives the wrapped text room on every line, so the time grows with the
    // number of characters rather than stopping at the memo's bottom edge.
    m.SetBounds(0, 0, 300, 1000000);
    m.Memo = {QString(characters, QChar(0x6C49))};
    return millis([&] { m.Draw(&p); });
}

// The size is the band's column count alone. Width, gap, bounds and printable width stay fixed,
// and only Draw is timed.
double drawBandColumns(int columns)
{
    EngineMode = 0;
    QImage page(800, 200, QImage::Format_RGB32);
    QPainter p(&page);
    TfrBandView band;
    band.SetBandType(btMasterData);
    band.Columns = columns;
    band.ColumnWidth = 0;
    band.ColumnGap = 0;
    band.SetBounds(0, 20, 700, 40);
    band.PrintableWidth = 700;
    return millis([&] { band.Draw(&p); });
}

// The text is `brackets` copies of "x[A]", and every bracket is replaced by "12". Each
// four-character unit becomes "x12", so 3200 brackets must give 9600 characters, or a warning is
// printed.
double expandBrackets(int brackets)
{
    QString text;
    for (int i = 0; i < brackets; ++i)
        text += QStringLiteral("x[A]");
    QString out;
    const double ms = millis([&] { out = frExpandBrackets(text, [](const QString &) { return QStringLiteral("12"); }); });
    if (out.size() != 3 * brackets)
        std::fprintf(stderr, "brackets not expanded\n");
    return ms;
}

void row(const char *what, int small, double a, int large, double b)
{
    // The ratio is the large size's time over the small one's, so linear growth shows about 10. A
    // small time of zero prints 0 rather than dividing by it.
    std::printf("%-44s %8d: %9.1f ms   %8d: %9.1f ms   ratio %.1f\n", what, small, a, large, b, a > 0 ? b / a : 0.0);
}

} // namespace

int main(int argc, char *argv[])
{
    // Set before the QApplication is made, so that QImage painting and font measuring work without
    // a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    orv::bench::printSetting("linear growth: ten times the smaller size's time for the larger (a ratio of 10)");
    InitReportPrinter(std::make_unique<TfrNoPrinters>());

    {
        // The lambda times the block's writing as well as its loading, as the row's label says.
        // The bytes stay in a local array that the buffer reads in place, so they must outlive
        // LoadFromStream.
        const double a = millis([] {
            TfrDataDictionary d;
            QByteArray bytes = dictionaryBlock(4000);
            QBuffer b(&bytes);
            b.open(QIODevice::ReadOnly);
            d.LoadFromStream(b);
        });
        const double b = millis([] {
            TfrDataDictionary d;
            QByteArray bytes = dictionaryBlock(40000);
            QBuffer buf(&bytes);
            buf.open(QIODevice::ReadOnly);
            d.LoadFromStream(buf);
        });
        row("dictionary entries (block written and read)", 4000, a, 40000, b);
    }
    // The four timings are function arguments, so C++ leaves the order in which they run
    // unspecified.
    row("unnamed objects of a version-22 template", 2000, loadTemplate(unnamedObjects(2000), 2000), 20000,
        loadTemplate(unnamedObjects(20000), 20000));
    wrapOneLine(1000); // fonts and caches ready
    row("characters of one wrapped line (measure)", 3200, wrapOneLine(3200), 32000, wrapOneLine(32000));
    row("characters of one wrapped line (draw)", 3200, drawOneLine(3200), 32000, drawOneLine(32000));
    row("insertions in one text (expanded)", 3200, expandBrackets(3200), 32000, expandBrackets(32000));
    row("columns of one band (designer drawing)", 100, drawBandColumns(100), 1000, drawBandColumns(1000));
    return 0;
}
