/*
 * PageRecorder is a paint device whose private Engine turns each drawing call into one text line
 * appended to the device's primitives list. pageDump paints every prepared page onto a fresh
 * recorder and joins the lists under a page header line, and matchesReference compares that text
 * with a stored file. The engine keeps the last transform, pen and brush that updateState gave it,
 * so each primitive is written in page coordinates with the pen and brush then in force.
 * Coordinates and sizes are rounded to one decimal, so shifts smaller than a twentieth of a unit
 * leave a dump unchanged.
 */
#pragma once
// What a print puts on paper, as text: every prepared page drawn through the engine's page
// painter (as the printer and the PDF writer draw it) onto a device that writes down each text
// with its position, font and size, and each line, rectangle and picture with its place. Two
// prints that dump alike print alike.
#include "report/engine/frprepared.h"
#include "report/engine/frreport.h"

#include <QFile>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextItem>
#include <QtTest>

#include <memory>

namespace documenttest {

class PageRecorder : public TfrRecordingDevice {
public:
    // The engine gets a back pointer to this device so it can append to primitives; the unique_ptr
    // owns it, and paintEngine hands out that same engine on every call.
    explicit PageRecorder(const QSize &size) : TfrRecordingDevice(size), m_engine(std::make_unique<Engine>(this)) {}
    QPaintEngine *paintEngine() const override { return m_engine.get(); }
    // One entry per recorded primitive, in the order the painter drew them.
    QStringList primitives;

private:
    class Engine : public QPaintEngine {
    public:
        // Claiming every feature lets QPainter pass calls straight through instead of emulating
        // them with other primitives, so each call is recorded as it was made.
        explicit Engine(PageRecorder *device) : QPaintEngine(AllFeatures), m_device(device) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        Type type() const override { return User; }
        // Only the flagged parts are copied; the others keep their values from earlier updates.
        void updateState(const QPaintEngineState &state) override
        {
            if (state.state() & DirtyTransform)
                m_transform = state.transform();
            if (state.state() & DirtyPen)
                m_pen = state.pen();
            if (state.state() & DirtyBrush)
                m_brush = state.brush();
        }
        // Empty text items are skipped. Only the position goes through the transform, not the font
        // size. Bold italic Arial at 10 points, black, "Total" at (12.34, 5.06) gives: text
        // 12.3,5.1 font "Arial" 10.0pt bold italic #000000 "Total".
        void drawTextItem(const QPointF &p, const QTextItem &ti) override
        {
            if (ti.text().isEmpty())
                return;
            const QFont f = ti.font();
            QString style;
            if (f.bold())
                style += QStringLiteral(" bold");
            if (f.italic())
                style += QStringLiteral(" italic");
            if (f.underline())
                style += QStringLiteral(" underline");
            add(QStringLiteral("text %1 font \"%2\" %3%4 %5 \"%6\"")
                    .arg(point(m_transform.map(p)), f.family(), size(f), style, m_pen.color().name(), ti.text()));
        }
        void drawLines(const QLineF *lines, int count) override
        {
            for (int i = 0; i < count; ++i)
                add(QStringLiteral("line %1 %2 pen %3")
                        .arg(point(m_transform.map(lines[i].p1())), point(m_transform.map(lines[i].p2())), pen()));
        }
        // Integer lines are converted and sent through the floating-point overload, so both
        // produce identical text; the QRect and QPoint overloads below do the same.
        void drawLines(const QLine *lines, int count) override
        {
            for (int i = 0; i < count; ++i)
            {
                const QLineF l(lines[i]);
                drawLines(&l, 1);
            }
        }
        void drawRects(const QRectF *rects, int count) override
        {
            for (int i = 0; i < count; ++i)
                add(QStringLiteral("rect %1 pen %2 brush %3").arg(rect(rects[i]), pen(), brush()));
        }
        void drawRects(const QRect *rects, int count) override
        {
            for (int i = 0; i < count; ++i)
            {
                const QRectF r(rects[i]);
                drawRects(&r, 1);
            }
        }
        void drawPolygon(const QPointF *points, int count, PolygonDrawMode) override
        {
            QStringList at;
            for (int i = 0; i < count; ++i)
                at << point(m_transform.map(points[i]));
            add(QStringLiteral("polygon %1 pen %2 brush %3").arg(at.join(' '), pen(), brush()));
        }
        void drawPolygon(const QPoint *points, int count, PolygonDrawMode mode) override
        {
            QList<QPointF> f;
            for (int i = 0; i < count; ++i)
                f << QPointF(points[i]);
            drawPolygon(f.constData(), count, mode);
        }
        // A path is recorded only by its mapped bounding box, so two paths with the same extent
        // dump alike.
        void drawPath(const QPainterPath &path) override
        {
            add(QStringLiteral("path %1 pen %2 brush %3").arg(rect(path.boundingRect()), pen(), brush()));
        }
        void drawEllipse(const QRectF &r) override { add(QStringLiteral("ellipse %1 pen %2").arg(rect(r), pen())); }
        // Pixmaps, images and tiled pixmaps all record only their target rectangle, so a change to
        // a picture's content does not show in a dump.
        void drawPixmap(const QRectF &r, const QPixmap &, const QRectF &) override
        {
            add(QStringLiteral("picture %1").arg(rect(r)));
        }
        void drawImage(const QRectF &r, const QImage &, const QRectF &, Qt::ImageConversionFlags) override
        {
            add(QStringLiteral("picture %1").arg(rect(r)));
        }
        void drawTiledPixmap(const QRectF &r, const QPixmap &, const QPointF &) override
        {
            add(QStringLiteral("picture %1").arg(rect(r)));
        }
        // Points are dropped from the dump.
        void drawPoints(const QPointF *, int) override {}

    private:
        void add(const QString &line) { m_device->primitives << line; }
        // Rounds to tenths before formatting, for example 1.25 becomes qRound(12.5) = 13 and
        // prints as "1.3".
        static QString number(double v) { return QString::number(qRound(v * 10) / 10.0, 'f', 1); }
        static QString point(const QPointF &p) { return number(p.x()) + ',' + number(p.y()); }
        QString rect(const QRectF &r) const
        {
            // mapRect returns the bounding box of the transformed rectangle, so under a rotation
            // this records the box that encloses it.
            const QRectF m = m_transform.mapRect(r);
            return point(m.topLeft()) + ' ' + number(m.width()) + 'x' + number(m.height());
        }
        static QString size(const QFont &f)
        {
            // pointSizeF is not positive for a font sized in pixels; the integer pixel size is
            // then written with "px".
            return f.pointSizeF() > 0 ? number(f.pointSizeF()) + QStringLiteral("pt")
                                      : QString::number(f.pixelSize()) + QStringLiteral("px");
        }
        QString pen() const
        {
            return m_pen.style() == Qt::NoPen ? QStringLiteral("none")
                                              : m_pen.color().name() + ' ' + number(m_pen.widthF());
        }
        QString brush() const
        {
            return m_brush.style() == Qt::NoBrush ? QStringLiteral("none") : m_brush.color().name();
        }

        PageRecorder *m_device;
        QTransform m_transform;
        QPen m_pen;
        QBrush m_brush;
    };

    // Declared after primitives and held by its base type; it lives exactly as long as the device.
    std::unique_ptr<QPaintEngine> m_engine;
};

// Every prepared page of a report, drawn as the printer draws it, one primitive a line.
inline QString pageDump(TfrReport &report)
{
    QStringList out;
    TfrEMFPages &pages = report.EMFPages();
    for (int i = 0; i < pages.Count(); ++i) {
        const TfrPageInfo *info = pages[i];
        const QSize size(info->PrnInfo.PageWidth, info->PrnInfo.PageHeight);
        out << QStringLiteral("page %1 %2x%3").arg(i + 1).arg(size.width()).arg(size.height());
        // A zero-sized page still gets a device of at least 1x1, while the header line above keeps
        // the page's real size.
        PageRecorder device(size.expandedTo(QSize(1, 1)));
        QPainter painter(&device);
        // The page is shown only around its own Draw and hidden again afterwards.
        pages.SetVisible(i, true);
        pages.Draw(i, &painter, QRect(QPoint(0, 0), size), TfrDrawOptions{true});
        painter.end();
        pages.SetVisible(i, false);
        out << device.primitives;
    }
    // The result always ends in a newline, so a report with no pages dumps as "\n".
    return out.join('\n') + '\n';
}

// Compares a dump with the reference file `name` under `folder`; a difference fails the test
// and prints what changed. With ORV_WRITE_REFERENCES=1 in the environment the file is written
// anew instead (after an intended change to a print).
inline bool matchesReference(const QString &folder, const QString &name, const QString &dump)
{
    const QString path = folder + '/' + name + QStringLiteral(".txt");
    // In write mode the function returns true whatever was written, so a run with the variable set
    // refreshes the files and cannot fail here.
    if (qEnvironmentVariableIntValue("ORV_WRITE_REFERENCES") == 1) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qWarning().noquote() << "cannot write" << path;
        f.write(dump.toUtf8());
        return true;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "no reference file" << path << "(ORV_WRITE_REFERENCES=1 writes it)";
        return false;
    }
    const QByteArray expected = f.readAll();
    // The comparison is byte for byte, so any difference in line endings or trailing whitespace
    // counts as a change.
    if (expected == dump.toUtf8())
        return true;
    // The temporary copy exists only so diff can read it; the directory is removed when this
    // function returns, after diff has finished.
    QTemporaryDir dir;
    QFile actual(dir.filePath(name + QStringLiteral(".txt")));
    actual.open(QIODevice::WriteOnly);
    actual.write(dump.toUtf8());
    actual.close();
    QProcess diff;
    diff.start(QStringLiteral("diff"), {QStringLiteral("-u"), path, actual.fileName()});
    diff.waitForFinished();
    qWarning().noquote() << "differs from" << path << "\n"
                         << QString::fromUtf8(diff.readAllStandardOutput());
    return false;
}

} // namespace documenttest
