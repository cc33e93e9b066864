/*
 * Holds the engine-wide state that report objects share, the base TfrObject property interface,
 * the add-in class table with the view factory, and small helpers for versioned strings, hex text,
 * build errors and script name lookup. Subclasses fill PropertyList in DefinePropList through
 * AddProperty and AddEnumProperty, and EnsurePropList builds it lazily, only while it is empty,
 * before FindPropRec is used. Before CreateView and the add-in queries read the static table that
 * RegisterAddInObject appends to, they register the built-in add-ins once. The helpers talk
 * through the globals: CreateView and ReportCalcError write LoadErrorFlag and LoadErrorText, and
 * FindObjectAndProperty starts from CurrentView.
 */
#include "report/engine/frobject.h"

#include "report/engine/frband.h"
#include "report/engine/frbarcodeview.h"
#include "report/engine/frcheckbox.h"
#include "report/engine/frdataset.h"
#include "report/engine/frline.h"
#include "report/engine/frmemo.h"
#include "report/engine/frlocale.h"
#include "report/engine/frpicture.h"
#include "report/engine/frreport.h"
#include "report/engine/frshape.h"
#include "report/engine/frstrings.h"
#include "report/engine/frview.h"

#include <QDebug>

#include <typeinfo>

TfrReport *CurrentReport = nullptr;
TfrReport *MasterReport = nullptr;
TfrPage *CurrentPage = nullptr;
TfrBand *CurrentBand = nullptr;
TfrView *CurrentView = nullptr;
quint8 EngineMode = 0;
bool DrawingDisabled = false;
// Starts at the version-25 layout; ReadVersionedString and ReadVersionedStrings switch to the old
// text forms only while it is below 23.
int StreamVersion = 25;
bool LoadErrorFlag = false;
QString LoadErrorText;
// CreateView hands out this value and then increments it, so successful creations get 0, 1, 2 …;
// nothing in this file resets it.
qint32 NextObjectID = 0;
// Every hook starts empty, so each caller here tests a hook before calling it.
TfrEngineHooks EngineHooks;

// ---------------------------------------------------------------------------

TfrObject::TfrObject() = default;
TfrObject::~TfrObject() = default;

void TfrObject::SetPropValue(const QString &, const QVariant &) {}
QVariant TfrObject::GetPropValue(const QString &) { return {}; }

void TfrObject::DoMethod(const QString &, const QVariant &, const QVariant &, const QVariant &,
                         QVariant &val)
{
    // An unknown method leaves the caller a null result rather than a stale value.
    val = QVariant();
}

void TfrObject::DefinePropList() {}

void TfrObject::ClearPropList() { PropertyList.clear(); }

void TfrObject::AddProperty(const QString &name, quint16 flags, TfrPropEditor editor)
{
    auto p = std::make_unique<TfrPropRec>();
    // Names are cut to 32 characters, and FindPropRec compares against the cut name, so a longer
    // lookup name never matches.
    p->Name = name.left(32);
    p->PropFlags = flags;
    p->PropEditor = std::move(editor);
    PropertyList.push_back(std::move(p));
}

void TfrObject::AddEnumProperty(const QString &name, const QString &names, const QVariantList &values)
{
    auto p = std::make_unique<TfrPropRec>();
    p->Name = name.left(32);
    p->PropFlags = frdtEnum;
    // Empty parts are dropped: "a;;b" gives two names, which shifts the positions that EnumCodes
    // pairs with.
    p->Enum = names.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // EnumCodes stays null when no values are given or the first is null; otherwise the whole list
    // is stored, and its length is not checked against Enum.
    if (!values.isEmpty() && !values.first().isNull())
        p->EnumCodes = values;
    PropertyList.push_back(std::move(p));
}

TfrPropRec *TfrObject::FindPropRec(const QString &name)
{
    // Linear and case-insensitive; when two records share a name, the first one wins.
    for (auto &p : PropertyList)
        if (p->Name.compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

void TfrObject::DoStringsMethod(QStringList &list, const QString &methodName, const QString &listName,
                                const QVariant &par1, const QVariant &par2, const QVariant &par3,
                                QVariant &val)
{
    // With an Evaluate hook, the parameter's text is evaluated as an expression; without one, the
    // raw value is used. Only ADD, DELETE and INDEXOF evaluate; the index-property methods use
    // their parameters as given.
    auto eval = [](const QVariant &p) -> QVariant {
        if (EngineHooks.Evaluate)
            return EngineHooks.Evaluate(p.toString());
        return p;
    };
    // par1 names the list (case-insensitive), par2 is the index and par3 the new text; an index
    // out of range is ignored and val is left untouched.
    if (methodName == QLatin1String("SETINDEXPROPERTY")) {
        if (par1.toString().compare(listName, Qt::CaseInsensitive) == 0) {
            const int i = par2.toInt();
            if (i >= 0 && i < list.size())
                list[i] = par3.toString();
        }
    } else if (methodName == QLatin1String("GETINDEXPROPERTY")) {
        if (par1.toString().compare(listName, Qt::CaseInsensitive) == 0) {
            const int i = par2.toInt();
            if (i >= 0 && i < list.size())
                val = list[i];
        }
    } else if (methodName == listName + QLatin1String(".ADD")) {
        list << eval(par1).toString();
    } else if (methodName == listName + QLatin1String(".CLEAR")) {
        list.clear();
    } else if (methodName == listName + QLatin1String(".DELETE")) {
        const int i = eval(par1).toInt();
        if (i >= 0 && i < list.size())
            list.removeAt(i);
    } else if (methodName == listName + QLatin1String(".INDEXOF")) {
        // Gives -1 when the text is not in the list.
        val = int(list.indexOf(eval(par1).toString()));
    }
}

void EnsurePropList(TfrObject *obj)
{
    // A null object is accepted, and a list that already has records is not rebuilt.
    if (obj && obj->PropertyList.empty())
        obj->DefinePropList();
}

// ---------------------------------------------------------------------------
// Add-in table

namespace {
std::vector<TfrAddInObjectInfo> &addIns()
{
    static std::vector<TfrAddInObjectInfo> table;
    return table;
}

void ensureBuiltInAddIns()
{
    static bool done = false;
    if (done)
        return;
    // done is set before registering, so a nested call made during registration returns at once
    // instead of registering again.
    done = true;
    // Registered here rather than from static constructors, which a static
    // library would drop when nothing else refers to their files.
    RegisterShapeAddIn();
    RegisterCheckBoxAddIn();
    RegisterBarCodeAddIn();
}

const TfrAddInObjectInfo *findAddIn(const QString &className)
{
    // Exact, case-sensitive comparison.
    for (const auto &e : addIns())
        if (e.ClassName == className)
            return &e;
    return nullptr;
}
} // namespace

bool RegisterAddInObject(const QString &className, TfrViewFactory create, const QImage &buttonBmp,
                         const QString &buttonHint)
{
    auto &t = addIns();
    // A duplicate name is refused, so the factory registered first stays in use.
    if (findAddIn(className))
        return false;
    // With frMaxAddIns at 64, the 65th registration only warns and returns false.
    if (int(t.size()) >= frMaxAddIns) {
        qWarning("Add-in table full (%d entries): %s not registered", frMaxAddIns,
                 qPrintable(className));
        return false;
    }
    t.push_back({className, std::move(create), buttonBmp, buttonHint, 0});
    return true;
}

int AddInObjectCount()
{
    ensureBuiltInAddIns();
    return int(addIns().size());
}

const TfrAddInObjectInfo &AddInObject(int index)
{
    ensureBuiltInAddIns();
    // at() throws std::out_of_range for a bad index; a negative index turns into a huge size_t and
    // throws as well.
    return addIns().at(size_t(index));
}

bool IsAddInClass(const QString &className)
{
    ensureBuiltInAddIns();
    return findAddIn(className) != nullptr;
}

std::unique_ptr<TfrView> CreateView(int typeCode, const QString &className)
{
    ensureBuiltInAddIns();
    std::unique_ptr<TfrView> v;
    switch (typeCode) {
    case 0: v = std::make_unique<TfrMemoView>(); break;
    case 1: v = std::make_unique<TfrPictureView>(); break;
    case 2: v = std::make_unique<TfrBandView>(); break;
    case 3: v = std::make_unique<TfrSubReportView>(); break;
    case 4: v = std::make_unique<TfrLineView>(); break;
    case 10: {
        if (const TfrAddInObjectInfo *e = findAddIn(className))
            v.reset(e->Create());
        // Reached both when the class is unknown and when its factory returns null. Each name is
        // appended with '\r', so failures pile up in LoadErrorText and the exception carries all
        // of them.
        if (!v) {
            LoadErrorFlag = true;
            LoadErrorText += className + QLatin1Char('\r');
            throw EfrClassNotFound(LoadErrorText);
        }
        // Forced to 10 so that the writer stores the class name, whatever the factory set.
        v->TypeCode = 10;
        break;
    }
    default: return nullptr;
    }
    // IDs are consumed only by successful creations; unknown codes return earlier without one.
    v->ObjectID = NextObjectID++;
    return v;
}

// ---------------------------------------------------------------------------

QString ReadVersionedString(QIODevice &s)
{
    return StreamVersion < 23 ? ReadOldStreamString(s) : ReadStreamString(s);
}

QStringList ReadVersionedStrings(QIODevice &s)
{
    return StreamVersion < 23 ? ReadOldStreamStrings(s) : ReadStreamStrings(s);
}

QChar HexDigit(int value)
{
    // Only the low nibble counts: 27 gives 11, which gives 'B'.
    const int v = value & 0xF;
    return QLatin1Char(char(v < 10 ? '0' + v : 'A' + v - 10));
}

int HexDigitValue(QChar c)
{
    const int u = c.toUpper().unicode();
    return u <= '9' ? u - 48 : u - 55;
}

QString StrToHex(const QByteArray &s)
{
    QString out;
    out.reserve(s.size() * 2);
    for (const char b : s) {
        // High nibble first: byte 0x41 gives '4' and then '1'.
        out += HexDigit(uchar(b) >> 4);
        out += HexDigit(uchar(b));
    }
    return out;
}

QByteArray HexToStr(const QString &h)
{
    QByteArray out;
    out.reserve(h.size() / 2);
    for (int i = 0; i + 1 < h.size(); i += 2)
        out.append(char((HexDigitValue(h[i]) * 16 + HexDigitValue(h[i + 1])) & 0xFF));
    return out;
}

void ReportCalcError(const std::exception &e, const QString &givenName)
{
    LoadErrorFlag = true;
    QString t = GetLocalizedString(frRes::CalcError);
    if (CurrentView)
        for (const QString &l : std::as_const(CurrentView->Memo))
            t += QLatin1Char('\r') + l;
    // The fallback applies only to a null name (the default); an empty but non-null name is used
    // as it is.
    const QString reportName = !givenName.isNull() ? givenName
                               : CurrentReport ? CurrentReport->objectName() : QString();
    t += QStringLiteral("\r\r") + GetLocalizedString(frRes::ReportColon) + QLatin1Char(' ') + reportName
         + QLatin1Char('\r');
    if (CurrentView)
        t += GetLocalizedString(frRes::ObjectColon) + QLatin1Char(' ') + CurrentView->Name + QLatin1Char('\r');
    t += QLatin1Char('\r') + QString::fromUtf8(e.what());
    LoadErrorText = t;
    // The flag and the text are set even without a MasterReport; only the stop request needs one.
    if (MasterReport)
        MasterReport->StopRequested = true;
}

void FindObjectAndProperty(const QString &name, TfrObject *&obj, QString &propName,
                           const std::function<TfrObject *(int pageNo)> &pageLookup)
{
    // Without a dot, the object is CurrentView and the whole name is the property.
    obj = CurrentView;
    propName = name;
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        const QString objPart = name.left(dot);
        // Only the first dot splits: "A.B.C" gives object "A" and property "B.C", capped at 255
        // characters.
        propName = name.mid(dot + 1).left(255);
        const QString up = objPart.toUpper();
        // "Page2.Visible" goes to pageLookup(2); "PAGEX…" goes to the object lookup; "PAGE1A"
        // fails toInt and throws.
        if (up.startsWith(QLatin1String("PAGE")) && up.size() > 4 && up[4].isDigit()) {
            bool ok = false;
            const int n = up.mid(4).toInt(&ok);
            if (!ok)
                throw EfrConversionError(frNotIntegerText(up.mid(4)));
            obj = pageLookup ? pageLookup(n) : nullptr;
        } else {
            TfrObject *found = EngineHooks.FindObject ? EngineHooks.FindObject(objPart) : nullptr;
            if (found) {
                obj = found;
            } else {
                // If the part before the dot is itself a property of CurrentView, the whole dotted
                // name is kept as a property of CurrentView; otherwise obj ends null.
                obj = nullptr;
                if (CurrentView) {
                    EnsurePropList(CurrentView);
                    if (CurrentView->FindPropRec(objPart)) {
                        obj = CurrentView;
                        propName = name;
                    }
                }
            }
        }
    }
    // Builds the property list of the object found so the caller can use FindPropRec; a null obj
    // does nothing here.
    EnsurePropList(obj);
}

void ResolveDataSet(const QString &name, TfrDataset *&dataSet, bool &created)
{
    dataSet = nullptr;
    created = false;
    // Only a first character from 1 to 9 counts as a number, so "0" and "05" go to the component
    // lookup. "12" gives a 12-record counting data set, and "1x" throws.
    if (!name.isEmpty() && name[0] >= QLatin1Char('1') && name[0] <= QLatin1Char('9')) {
        bool ok = false;
        const int count = name.toInt(&ok);
        if (!ok)
            throw EfrConversionError(frNotIntegerText(name));
        auto *ds = new TfrUserDataset;
        ds->RangeEnd = reCount;
        ds->RangeEndCount = count;
        dataSet = ds;
        created = true;
    } else {
        QObject *c = FindReportComponent(name);
        // An unknown name leaves dataSet null without throwing and without calling Init.
        if (!c)
            return;
        dataSet = qobject_cast<TfrDataset *>(c);
        if (!dataSet)
            throw EfrDataError(QStringLiteral("“%1”不是数据集").arg(name));
    }
    // Runs on both paths, for a new counting data set as well as a found one.
    dataSet->Init();
}
