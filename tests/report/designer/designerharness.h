#pragma once
// Designer windows in tests: a window on a report made in code with settings of
// its own, hand-built mouse events, and the words a printed PDF page holds.
#include "../engine/templatebuilder.h"

#include "report/designer/frdesignerform.h"
#include "report/designer/frdesignersession.h"
#include "report/designer/frdesignerpage.h"
#include "report/engine/frglobals.h"
#include "report/engine/frpreviewform.h"
#include "report/engine/frprinter.h"

#include "common/settings.h"

#include <QApplication>
#include <QHash>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

namespace orv::test::designer {

// The engine without printers and the designer registered, once for a test program.
inline void startDesigner()
{
    InitReportPrinter(std::make_unique<TfrNoPrinters>());
    frInitEngine();
    frRegisterDesigner();
}

inline void mouse(QWidget *w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons,
                  Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), button, buttons, mods);
    QApplication::sendEvent(w, &e);
}
inline void hover(QWidget *w, QPoint p, Qt::KeyboardModifiers m = {})
{
    mouse(w, QEvent::MouseMove, p, Qt::NoButton, {}, m);
}
inline void press(QWidget *w, QPoint p, Qt::KeyboardModifiers m = {})
{
    mouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, m);
}
inline void drag(QWidget *w, QPoint p, Qt::KeyboardModifiers m = {})
{
    mouse(w, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, m);
}
inline void release(QWidget *w, QPoint p, Qt::KeyboardModifiers m = {})
{
    mouse(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, {}, m);
}
// Hover, press, move in steps, release: a drag as the operator makes it.
inline void dragFromTo(QWidget *w, QPoint from, QPoint to, Qt::KeyboardModifiers m = {})
{
    hover(w, from, m);
    press(w, from, m);
    const int steps = 4;
    for (int i = 1; i <= steps; ++i)
        drag(w, from + (to - from) * i / steps, m);
    release(w, to, m);
}
inline QRect geometryOf(const TfrView *v) { return QRect(v->Left, v->Top, v->Width, v->Height); }

// The road from a document's preview: a one-page report showing the text "ABCDEF" at (54, 110),
// in a data band printed once when `band`, prepared (false when that failed)...
inline bool prepareOneText(TfrReport &r, bool band)
{
    r.ShowProgress = false;
    orv::test::TemplateBuilder b(r);
    b.page();
    if (band)
        b.band(0, btMasterData, QStringLiteral("主项数据1"), 100, 40)->FormatText = QStringLiteral("1");
    b.memo(0, QStringLiteral("Memo1"), {54, 110, 200, 20}, {QStringLiteral("ABCDEF")});
    return r.PrepareReport();
}
// ... and shown in a preview as a document's print shows it.
inline void showPreview(TfrPreviewForm &preview, TfrReport &r)
{
    preview.Attach(r);
    preview.resize(900, 700);
    preview.show();
}

// A designer window on a report made in code, with settings of its own.
struct Harness {
    QTemporaryDir dir;
    TfrReport report;
    orv::test::TemplateBuilder b{report};
    std::unique_ptr<TfrDesignerForm> form;
    TfrDesignerPage *surface = nullptr;
    Harness()
    {
        orv::setUserSettingsPath(dir.filePath("user.ini"));
        b.page();
    }
    ~Harness()
    {
        form.reset();
        orv::setUserSettingsPath(QString());
        if (CurrentReport == &report)
            CurrentReport = nullptr;
    }
    TfrPage &page() { return *report.Pages()[0]; }
    void open(bool mainSession = false)
    {
        CurrentReport = &report;
        form = std::make_unique<TfrDesignerForm>(mainSession);
        form->DesignerPage = report.Pages()[0];
        form->resize(1100, 800);
        form->show();
        surface = form->DesignSurface;
        QCoreApplication::processEvents();
    }
    TfrMemoView *memo(const QString &name, const QRect &r) { return b.memo(0, name, r, {name}); }
};

// Words of a PDF page with their left edges (pdftotext -bbox).
inline QHash<QString, double> pdfWordLefts(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    QHash<QString, double> words;
    static const QRegularExpression re(QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    for (auto it = re.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        words.insert(m.captured(2), m.captured(1).toDouble());
    }
    return words;
}
} // namespace orv::test::designer
