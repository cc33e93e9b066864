/*
 * Sets up and tears down the engine's shared state: localized tables, a scratch list, two small
 * images, the global parser and the variable and script-constant lists. A TfrGlobals instance owns
 * that state while it is the active one. frEnsureGlobals creates an instance only when none is
 * active, and frReleaseGlobals deletes only that instance. frInitEngine runs once per process: it
 * ensures the globals, registers add-ins and the printer, and installs hooks that route callbacks
 * to whichever report is current. It also arranges for those hooks to be cleared and the globals
 * released when the application ends.
 */
#include "report/engine/frglobals.h"
#include "report/engine/frcheckbox.h"
#include "report/engine/frinterp.h"
#include "report/engine/frlocale.h"
#include "report/engine/frpreviewform.h"
#include "report/engine/frprinter.h"
#include "report/engine/frreport.h"
#include "report/engine/frshape.h"
#include "report/engine/frstrings.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <QColor>
#include <QList>
#include <algorithm>

// EngineCharset stays 1 unless LoadLocalizedTables reads a number from the localized strings.
int EngineCharset = 1;
QStringList BandTypeNames;
QStringList BooleanFormats;
QStringList DateFormats;
QStringList TimeFormats;

// These pointers are null until a TfrGlobals becomes active, and they are reset to null when it is
// destroyed.
TfrParser *GlobalParser = nullptr;
TfrVariables *GlobalVariables = nullptr;
TfrVariables *ScriptConstants = nullptr;
QStringList *ScratchList = nullptr;
QImage *PatternBitmap = nullptr;
QImage *MeasureBitmap = nullptr;

namespace {
bool g_created = false;
std::function<IfrDataSource *()> g_defaultDataSet;

// Collects the localized strings for the ids first to last inclusive, so range(55170, 55173)
// yields four entries. The list is empty when last is below first.
QStringList range(int first, int last)
{
    QStringList out;
    for (int id = first; id <= last; ++id)
        out << GetLocalizedString(id);
    return out;
}
} // namespace

void TfrGlobals::LoadLocalizedTables()
{
    bool ok = false;
    const int cs = GetLocalizedString(frRes::EngineCharset).toInt(&ok);
    EngineCharset = ok ? cs : 1;
    BandTypeNames = range(55077, 55099);
    BooleanFormats = range(55170, 55173);
    DateFormats = range(55175, 55178);
    TimeFormats = range(55179, 55182);
}

bool TfrGlobals::Created() { return g_created; }

TfrGlobals::TfrGlobals()
{
    if (g_created)
        return;   // one instance at a time; a second one is inert
    m_active = true;
    LoadLocalizedTables();
    ScratchList = new QStringList;

    PatternBitmap = new QImage(8, 8, QImage::Format_RGB32);
    // Fills an 8 by 8 checkerboard: cells with an even x + y are white and the rest light grey, so
    // (0,0) is white and (1,0) is grey.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            PatternBitmap->setPixel(x, y, (x + y) % 2 == 0 ? qRgb(255, 255, 255) : qRgb(192, 192, 192));
    MeasureBitmap = new QImage(8, 8, QImage::Format_RGB32);
    MeasureBitmap->fill(Qt::white);

    GlobalParser = new TfrParser;
    GlobalVariables = new TfrVariables;
    GlobalVariables->SetSorted(true);
    ScriptConstants = new TfrVariables;
    ScriptConstants->SetSorted(true);
    frFillScriptConstants(*ScriptConstants);
    frStartScriptEngine();
    // This is set last, so Created() stays false until every global above exists.
    g_created = true;
}

TfrGlobals::~TfrGlobals()
{
    if (!m_active)
        return;
    delete ScratchList;
    ScratchList = nullptr;
    delete PatternBitmap;
    PatternBitmap = nullptr;
    delete MeasureBitmap;
    MeasureBitmap = nullptr;
    // The script engine is stopped before the parser and variable lists are deleted.
    frStopScriptEngine();
    delete GlobalParser;
    GlobalParser = nullptr;
    delete GlobalVariables;
    GlobalVariables = nullptr;
    delete ScriptConstants;
    ScriptConstants = nullptr;
    g_created = false;
}

namespace {
TfrGlobals *g_ensured = nullptr;
}

void frEnsureGlobals()
{
    // When another instance is already active, nothing is created and g_ensured stays null, so
    // frReleaseGlobals then deletes nothing.
    if (!TfrGlobals::Created())
        g_ensured = new TfrGlobals;
}

void frReleaseGlobals()
{
    delete g_ensured;
    g_ensured = nullptr;
}

void frFillScriptConstants(TfrVariables &c)
{
    // Values pass through quint32 to qint32, so numbers above 0x7FFFFFFF wrap to negative ints the
    // way a stored 32-bit colour does: 0xFF000005 becomes -16777211.
    auto i = [](qint64 v) { return QVariant(int(qint32(quint32(v)))); };
    const struct { const char *n; qint64 v; } colours[] = {
        {"clWhite", 0xFFFFFF}, {"clBlack", 0x000000}, {"clMaroon", 0x000080}, {"clGreen", 0x008000},
        {"clOlive", 0x008080}, {"clNavy", 0x800000}, {"clPurple", 0x800080}, {"clTeal", 0x808000},
        {"clGray", 0x808080}, {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF}, {"clLime", 0x00FF00},
        {"clYellow", 0x00FFFF}, {"clBlue", 0xFF0000}, {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},
        {"clTransparent", 0x1FFFFFFF},
    };
    for (const auto &k : colours)
        c.SetValue(QString::fromLatin1(k.n), i(k.v));
    const char *sys[] = {
        "clScrollBar", "clBackground", "clActiveCaption", "clInactiveCaption", "clMenu", "clWindow",
        "clWindowFrame", "clMenuText", "clWindowText", "clCaptionText", "clActiveBorder",
        "clInactiveBorder", "clAppWorkSpace", "clHighlight", "clHighlightText", "clBtnFace",
        "clBtnShadow", "clGrayText", "clBtnText", "clInactiveCaptionText", "clBtnHighlight",
        "cl3DDkShadow", "cl3DLight", "clInfoText", "clInfoBk",
    };
    // Each system colour name gets 0xFF000000 plus its position in the list, which is the
    // $FF0000nn form that FrColor maps to its fixed palette. The count of 25 matches the list.
    for (int k = 0; k < 25; ++k)
        c.SetValue(QString::fromLatin1(sys[k]), i(0xFF000000LL + k));
    const struct { const char *n; int v; } ints[] = {
        {"mrNone", 0}, {"mrOk", 1}, {"mrCancel", 2}, {"mrYes", 6}, {"mrNo", 7},
        {"fsBold", 2}, {"fsItalic", 1}, {"fsUnderline", 4}, {"fsStrikeOut", 8},
        {"frftNone", 0}, {"frftRight", 1}, {"frftBottom", 2}, {"frftLeft", 4}, {"frftTop", 8},
        {"frtaLeft", 0}, {"frtaRight", 1}, {"frtaCenter", 2}, {"frtaVertical", 4}, {"frtaMiddle", 8},
        {"frtaDown", 16},
        {"baNone", 0}, {"baLeft", 1}, {"baRight", 2}, {"baCenter", 3}, {"baWidth", 4}, {"baBottom", 5},
        {"baTop", 6}, {"baRest", 7},
        {"psSolid", 0}, {"psDash", 1}, {"psDot", 2}, {"psDashDot", 3}, {"psDashDotDot", 4}, {"psDouble", 5},
        {"mb_Ok", 0}, {"mb_OkCancel", 1}, {"mb_YesNo", 4}, {"mb_YesNoCancel", 3},
        {"mb_IconError", 16}, {"mb_IconQuestion", 32}, {"mb_IconInformation", 64}, {"mb_IconWarning", 48},
    };
    for (const auto &k : ints)
        c.SetValue(QString::fromLatin1(k.n), QVariant(k.v));
    c.SetValue(QStringLiteral("CRLF"), QVariant(QStringLiteral("\r\n")));
    c.SetValue(QStringLiteral("Null"), frNull());
}

QWidget *frDialogForm()
{
    static QPointer<QWidget> form;
    // The form is made only in a widget application; otherwise the function returns null. The
    // QPointer becomes null if the form is deleted elsewhere, so a later call then makes a new
    // one.
    if (!form && qobject_cast<QApplication *>(QCoreApplication::instance())) {
        form = new QWidget(nullptr, Qt::Tool);
        form->setObjectName(QStringLiteral("DialogForm"));
        form->setGeometry(-100, -100, 10, 10);
        form->setAttribute(Qt::WA_DontShowOnScreen);
        qAddPostRoutine([] { delete form.data(); });
    }
    return form;
}

void frInstallEngineHooks()
{
    // Every hook looks up CurrentReport when it is called, not when it is installed. One
    // installation therefore serves whichever report is current, and each hook gives null, an
    // empty string or nothing while there is none.
    EngineHooks.FindObject = [](const QString &name) -> TfrView * {
        return CurrentReport ? CurrentReport->FindObject(name) : nullptr;
    };
    EngineHooks.ExpandBracket = [](const QString &inner) {
        QString result;
        if (CurrentReport)
            CurrentReport->ExpandBracket(inner, result);
        return result;
    };
    EngineHooks.Evaluate = [](const QString &expr) {
        // Without a parser the result is an invalid QVariant.
        return GlobalParser ? GlobalParser->Calculate(expr) : QVariant();
    };
    EngineHooks.BeforePrintObject = [](QStringList &text, TfrView *view) {
        if (CurrentReport)
            CurrentReport->BeforePrintObject(text, view);
    };
    EngineHooks.HasBeforePrintHandler = [] { return CurrentReport && bool(CurrentReport->OnBeforePrint); };
    EngineHooks.SetScriptConstant = [](const QString &name, const QVariant &value) {
        if (ScriptConstants)
            ScriptConstants->SetValue(name, value);
    };
    // The parser handlers are set only when the parser exists, which is why frInitEngine ensures
    // the globals before it installs the hooks.
    if (GlobalParser) {
        GlobalParser->ValueHandler = [](const QString &name, QVariant &value) {
            if (CurrentReport)
                CurrentReport->GetValue(name, value);
        };
        GlobalParser->FunctionHandler = [](const QString &name, const QVariant &p1, const QVariant &p2,
                                           const QVariant &p3, QVariant &value) {
            if (CurrentReport)
                CurrentReport->RunFunction(name, p1, p2, p3, value);
        };
    }
}

void frInitEngine()
{
    static bool started = false;
    // Later calls return at once, so the registrations below happen only once per process.
    if (started)
        return;
    started = true;
    frEnsureGlobals();
    RegisterShapeAddIn();
    RegisterCheckBoxAddIn();
    EnsureReportPrinter();
    RegistryRootKey = QStringLiteral("Software\\OrvReport");
    frInstallEngineHooks();
    frDialogForm();
    frRegisterPreview();
    // The globals go with the application, before the libraries they use.
    qAddPostRoutine([] {
        // The hooks are reset before the globals are released, so no hook is left that calls into
        // a report, parser or list while they are being torn down.
        EngineHooks = TfrEngineHooks();
        frReleaseGlobals();
    });
}

void frSetDefaultDataSetHook(std::function<IfrDataSource *()> hook) { g_defaultDataSet = std::move(hook); }

// Returns null while no hook has been set.
IfrDataSource *frDefaultDataSet() { return g_defaultDataSet ? g_defaultDataSet() : nullptr; }
