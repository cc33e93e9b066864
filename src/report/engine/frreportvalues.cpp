// Report values: the parser's value and function handlers during a build, the
// report's own script procedures and the expansion of a text object's brackets.
#include "report/engine/frbuild.h"
#include "report/engine/frdictionary.h"
#include "report/engine/frformat.h"
#include "report/engine/frfunclib.h"
#include "report/engine/frglobals.h"
#include "report/engine/frlocale.h"
#include "report/engine/frmemo.h"
#include "report/engine/frreport.h"
#include "report/engine/frstrings.h"

namespace {

QVariant calc(const QVariant &source)
{
    frEnsureGlobals();
    return GlobalParser->Calculate(source.toString());
}

// A document date as a value: none (0, or a number that is no date) is Null, shown empty.
QVariant attributeDate(double days)
{
    return days != 0 && frIsDateDays(days) ? QVariant(frDoubleToDateTime(days)) : frNull();
}

// Index text of an array element: a text value as it is, any other value as its whole number.
QString indexText(const QVariant &v)
{
    if (frVarKind(v) == TfrVarKind::Text)
        return v.toString();
    return QString::number(frVarToInt(v));
}

// Resolves a dotted name to its object and writes the remaining part to property. Page numbers
// reach the resolver 1-based, so page 1 maps to GetPage(0); with no current report nothing is
// found.
TfrObject *objectOf(const QString &name, QString &property)
{
    TfrObject *obj = nullptr;
    FindObjectAndProperty(name, obj, property, [](int pageNo) -> TfrObject * {
        return CurrentReport ? CurrentReport->Pages().GetPage(pageNo - 1) : nullptr;
    });
    return obj;
}
} // namespace

// The first source that answers wins: the OnGetValue handler, dictionary variables, the built-in
// names below, global variables, GetEngineValue, and last the name evaluated as an expression. A
// dictionary variable named DATE therefore hides the built-in one.
void TfrReport::GetValue(const QString &name, QVariant &value)
{
    value = frUnassigned();
    if (OnGetValue)
        OnGetValue(name, value);
    // Unassigned, not 0 or Null, marks that the handler left the name alone, so a handler can
    // still answer 0 or Null.
    if (!frIsUnassigned(value))
        return;
    // Names nothing answers end as 0 when aggregate preparation suppresses the error below.
    value = 0;
    if (m_dictionary->IsVariable(name)) {
        value = m_dictionary->GetValue(name);
        return;
    }
    TfrPage *page = CurrentPage;
    if (name == QLatin1String("VALUE")) {
        value = CurrentValue;
    } else if (name == QLatin1String("PAGE#")) {
        value = PageNo + 1;
    } else if (name == QLatin1String("DATE")) {
        value = CurrentDate;
    } else if (name == QLatin1String("TIME")) {
        value = CurrentTime;
    } else if (name == QLatin1String("LINE#")) {
        // Both line counters come from the band CounterBand returns, and read 0 without one.
        TfrBand *b = CounterBand();
        value = b ? b->LineNo : 0;
    } else if (name == QLatin1String("LINETHROUGH#")) {
        TfrBand *b = CounterBand();
        value = b ? b->LineThrough : 0;
    } else if (name == QLatin1String("COLUMN#")) {
        value = page ? page->CrossColumn : 0;
    } else if (name == QLatin1String("CURRENT#")) {
        value = page ? page->RecordNo : 0;
    } else if (name == QLatin1String("TOTALPAGES")) {
        value = TotalPages;
    } else if (name == QLatin1String("REPORTCOMMENT")) {
        value = Attributes.Comment;
    } else if (name == QLatin1String("REPORTNAME")) {
        value = Attributes.ReportName;
    } else if (name == QLatin1String("REPORTAUTOR")) {
        value = Attributes.Author;
    } else if (name == QLatin1String("VMAJOR")) {
        value = Attributes.VMajor;
    } else if (name == QLatin1String("VMINOR")) {
        value = Attributes.VMinor;
    } else if (name == QLatin1String("VRELEASE")) {
        value = Attributes.VRelease;
    } else if (name == QLatin1String("VBUILD")) {
        value = Attributes.VBuild;
    } else if (name == QLatin1String("REPORTDATE")) {
        value = attributeDate(Attributes.CreationDate);
    } else if (name == QLatin1String("REPORTLASTCHANGE")) {
        value = attributeDate(Attributes.LastChangeDate);
    } else if (name == QLatin1String("CALCWIDTH")) {
        // A view with TypeCode 0 is treated as a memo and measured from its text; other views
        // report their set width.
        if (!CurrentView)
            value = 0;
        else if (CurrentView->TypeCode == 0)
            value = static_cast<TfrMemoView *>(CurrentView)->CalcWidth(CurrentView->Memo);
        else
            value = CurrentView->Width;
    } else if (GlobalVariables && GlobalVariables->Contains(name)) {
        value = GlobalVariables->GetValue(name);
    } else {
        QVariant engine = frUnassigned();
        GetEngineValue(name, engine);
        if (!frIsUnassigned(engine)) {
            value = engine;
        } else if (name != EvaluatingName) {
            EvaluatingName = name;
            try {
                value = calc(name);
            } catch (...) {
                EvaluatingName.clear();
                throw;
            }
            EvaluatingName.clear();
        } else if (!AggregatePrepare) {
            throw EfrParserError(GetLocalizedString(frRes::UndefinedSymbol) + QLatin1String(" \"") + name
                                 + QLatin1Char('"'));
        }
    }
}

// Leaves value untouched for names it does not know, which is how GetValue tells "not mine" from
// an answer. Names match in any case, and the page names need a current page.
void TfrReport::GetEngineValue(const QString &name, QVariant &value)
{
    TfrPage *page = CurrentPage;
    const QString up = name.toUpper();
    if (page && up == QLatin1String("CURY")) {
        value = page->CurY;
        return;
    }
    if (page && up == QLatin1String("FREESPACE")) {
        // Space left below the current position, e.g. BottomLimit 1000 and CurY 640 give 360.
        value = page->BottomLimit - page->CurY;
        return;
    }
    if (up == QLatin1String("FINALPASS")) {
        value = MasterReport ? MasterReport->FinalPass : FinalPass;
        return;
    }
    if (page && up == QLatin1String("PAGEHEIGHT")) {
        value = page->BottomLimit;
        return;
    }
    if (page && up == QLatin1String("PAGEWIDTH")) {
        value = page->RightMargin();
        return;
    }
    if (name.contains(QLatin1Char('.'))) {
        QString property;
        TfrObject *obj = nullptr;
        // A lookup that throws counts as no such object, so the name falls through to the script
        // constants.
        try {
            obj = objectOf(name, property);
        } catch (const std::exception &) {
            obj = nullptr;
        }
        if (obj) {
            EnsurePropList(obj);
            if (obj->FindPropRec(property)) {
                value = obj->GetPropValue(property);
                return;
            }
        }
    }
    if (ScriptConstants && ScriptConstants->Contains(name))
        value = ScriptConstants->GetValue(name);
}

// Registered libraries go first and end the call when one handles the name. Otherwise the report's
// procedures run, then OnUserFunction, which can overwrite whatever val holds.
void TfrReport::RunFunction(const QString &name, const QVariant &p1, const QVariant &p2, const QVariant &p3,
                            QVariant &val)
{
    val = QStringLiteral("0");
    if (frCallFunctionLibraries(name, p1, p2, p3, val))
        return;
    DoScriptProcedure(name, p1, p2, p3, val);
    if (OnUserFunction)
        OnUserFunction(name, p1, p2, p3, val);
}

void TfrReport::DoScriptProcedure(const QString &name, const QVariant &p1, const QVariant &p2, const QVariant &p3,
                                  QVariant &val)
{
    const QString up = name.toUpper();
    if (up == QLatin1String("STOPREPORT")) {
        if (CurrentReport)
            CurrentReport->StopRequested = true;
    } else if (up == QLatin1String("NEWPAGE")) {
        if (CurrentBand)
            ++CurrentBand->ForceNewPage;
    } else if (up == QLatin1String("NEWCOLUMN")) {
        if (CurrentBand)
            ++CurrentBand->ForceNewColumn;
    } else if (up == QLatin1String("SHOWBAND")) {
        if (CurrentPage)
            CurrentPage->ShowBandByName(p1.toString().trimmed());
    } else if (up == QLatin1String("INC") || up == QLatin1String("DEC")) {
        // Reads through the full GetValue chain, so any readable name works. Writes back through
        // the script hook when one is set, otherwise into a global variable.
        const QString target = p1.toString().trimmed();
        QVariant v;
        GetValue(target, v);
        const QVariant next = up == QLatin1String("INC") ? frVarAdd(v, 1) : frVarSub(v, 1);
        if (ScriptHooks.SetValue) {
            ScriptHooks.SetValue(target, next);
        } else {
            frEnsureGlobals();
            GlobalVariables->SetValue(target, next);
        }
    } else if (up == QLatin1String("SETARRAY") || up == QLatin1String("GETARRAY")) {
        // The first argument is a name taken as written; the index and the stored value are
        // evaluated. A dotted name addresses an object's indexed property; any other name keeps
        // one global variable per element.
        const QString target = p1.toString().trimmed();
        const QVariant index = calc(p2);
        if (target.contains(QLatin1Char('.'))) {
            QString property;
            TfrObject *obj = objectOf(target, property);
            if (!obj)
                return;
            if (up == QLatin1String("SETARRAY"))
                obj->DoMethod(QStringLiteral("SETINDEXPROPERTY"), property.toUpper(), calc(p3), index, val);
            else
                obj->DoMethod(QStringLiteral("GETINDEXPROPERTY"), property.toUpper(), index, QVariant(), val);
            return;
        }
        frEnsureGlobals();
        // E.g. SETARRAY(A, 3, 'x') stores under "Arr_A_3" and a text index 'k' under "Arr_A_k";
        // GETARRAY reads the same key.
        const QString key = QStringLiteral("Arr_") + target + QLatin1Char('_') + indexText(index);
        if (up == QLatin1String("SETARRAY"))
            GlobalVariables->SetValue(key, calc(p3));
        else
            val = GlobalVariables->GetValue(key);
    } else if (name.contains(QLatin1Char('.'))) {
        QString method;
        TfrObject *obj = nullptr;
        try {
            obj = objectOf(name, method);
        } catch (const std::exception &) {
            obj = nullptr;
        }
        if (obj)
            obj->DoMethod(method.toUpper(), p1, p2, p3, val);
    }
}

// Text after the first " #" is a display format overriding the view's own, and the rest is the
// expression. The format packs into one code: kind (1 number, 2 date/time, 4 boolean) from bit 24,
// type in bits 16–23, decimals in bits 8–15, separator in the low byte.
void TfrReport::ExpandBracket(const QString &text, QString &result)
{
    EvaluatingName.clear();
    qint32 code = CurrentView ? CurrentView->DisplayFormat : 0;
    QString formatText = CurrentView ? CurrentView->FormatText : QString();
    QString expression = text;
    const int at = int(text.indexOf(QLatin1String(" #")));
    if (at >= 0) {
        QString f = text.mid(at + 2);
        expression = text.left(at);
        // A leading digit means a number format, so "#2" reads as "N2".
        if (!f.isEmpty() && f[0].isDigit())
            f.prepend(QLatin1Char('N'));
        const QChar kind = f.isEmpty() ? QChar() : f[0].toUpper();
        if (kind == QLatin1Char('N')) {
            // A digit after N means fixed decimals. For "N0.00" the backward scan finds '.' at
            // index 2, giving decimals 5-1-2 = 2. For "N#,##0" the ',' becomes the separator, is
            // replaced by '.', and "#.##0" is kept as format text with type 4.
            const bool fixed = f.size() > 1 && f[1].isDigit();
            int type = fixed ? 1 : 0;
            int decimals = 0;
            int sepChar = GetEngineLocale()->DecimalSeparator.unicode() & 0xFF;
            for (int i = int(f.size()) - 1; i >= 1; --i) {
                const QChar c = f[i];
                if (c == QLatin1Char(',') || c == QLatin1Char('-') || c == QLatin1Char('.')) {
                    sepChar = c.unicode();
                    f[i] = QLatin1Char('.');
                    if (fixed)
                        decimals = int(f.size()) - 1 - i;
                    break;
                }
            }
            if (!fixed) {
                formatText = f.mid(1);
                type = 4;
            }
            code = (1 << 24) | (type << 16) | ((decimals & 0xFF) << 8) | (sepChar & 0xFF);
        } else if (kind == QLatin1Char('B')) {
            code = (4 << 24) | (4 << 16);
            formatText = f.mid(1);
        } else if (kind == QLatin1Char('D') || kind == QLatin1Char('T')) {
            code = (2 << 24) | (4 << 16);
            formatText = f.mid(1);
        }
    }
    // VALUE inside the expression reads 0 while it is evaluated, and the result afterwards.
    CurrentExpression = expression;
    CurrentValue = 0;
    QVariant v;
    GetValue(expression, v);
    CurrentValue = v;
    // Only non-text zeros are hidden; Null stays, and a value that cannot be compared with 0 is
    // left as it is.
    if (CurrentView && (CurrentView->Flags & flHideZeros) && frVarKind(v) != TfrVarKind::Text) {
        try {
            if (!frIsNull(v) && frVarCompare(v, 0) == 0)
                v = QString();
        } catch (...) {
        }
    }
    // During aggregate preparation result is left unchanged.
    if (!AggregatePrepare)
        result = FormatValue(v, code, formatText);
}
