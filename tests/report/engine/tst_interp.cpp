// Script interpreter: compiling, running, error texts and the report binding.
#include "report/engine/frbuild.h"
#include "report/engine/frdictionary.h"
#include "report/engine/frglobals.h"
#include "report/engine/frinterp.h"
#include "report/engine/frmemo.h"
#include "report/engine/frobject.h"
#include "report/engine/frpage.h"
#include "report/engine/frprogressform.h"
#include "report/engine/frreport.h"
#include "report/engine/frvalue.h"

#include "scriptedprompt.h"

#include <QLabel>
#include <QTimer>
#include <QtTest>

namespace {

// An interpreter whose names live in a map (upper-cased); calls are recorded.
class Probe : public TfrInterpretator {
public:
    // Keys are stored in upper case, so reads and writes match whatever the case; assigned keeps
    // the spelling the script used.
    QMap<QString, QVariant> vars;
    QStringList assigned;   // names in the order they were assigned
    QStringList calls;      // NAME|arg1|arg2|arg3
    // For an unknown name the value is left as the caller passed it in. That is why "[Total] + 1"
    // in the data ends up as null.
    void GetValue(const QString &name, QVariant &value) override
    {
        const QString key = name.toUpper();
        if (vars.contains(key))
            value = vars.value(key);
    }
    void SetValue(const QString &name, const QVariant &value) override
    {
        assigned << name;
        vars[name.toUpper()] = value;
    }
    // Records each call as NAME|p1|p2|p3 and always returns 0. For example, "x := arr[3] + 1"
    // gives X=1, because GETARRAY yields 0 and 0 + 1 = 1.
    void CallFunction(const QString &name, const QVariant &p1, const QVariant &p2, const QVariant &p3,
                      QVariant &value) override
    {
        calls << name + QLatin1Char('|') + p1.toString() + QLatin1Char('|') + p2.toString() + QLatin1Char('|')
                + p3.toString();
        value = QVariant(0);
    }
    // CompileScript takes a list of lines, so the text is split at newlines. That split is what
    // makes error positions read "Line row/col".
    QStringList compile(const QString &text, QStringList *errors = nullptr)
    {
        QStringList compiled, errs;
        CompileScript(text.split(QLatin1Char('\n')), compiled, errs);
        if (errors)
            *errors = errs;
        return compiled;
    }
};

// Null is shown as "<null>", so a missing result is not mistaken for an empty string.
QString show(const QVariant &v) { return frIsNull(v) ? QStringLiteral("<null>") : frVarToStr(v); }

} // namespace

class TestInterp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void run_data();
    void run();
    void errors_data();
    void errors();
    void ifElseLayout();
    void sourceListMayBeTheTarget();
    void unresolvedGotoStopsTheRun();
    void runErrorsPropagate();
    void longScriptsAndDeepNesting();
    void collectCalls();
    void bindingOrder();
    void specialNames();
    void endlessLoopCanBeCancelled();
};

void TestInterp::initTestCase()
{
    // Creates the shared GlobalInterpreter and the other globals that the report-binding tests
    // below use through it.
    frEnsureGlobals();
    QVERIFY(GlobalInterpreter);
}

void TestInterp::run_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("expected");   // NAME=value;... of the map after the run
    QTest::addColumn<QString>("calls");      // calls, joined with ";"
    QTest::addColumn<int>("lines");          // compiled lines, -1 not checked

    // Without begin/end only the first statement is compiled; "b := 2" is silently left out.
    QTest::newRow("two statements without begin: only the first")
        << "a := 1; b := 2" << "A=1" << "" << 1;
    QTest::newRow("begin block compiles both") << "begin a := 1; b := 2 end" << "A=1;B=2" << "" << 2;
    QTest::newRow("';' before end") << "begin\n  a := 1;\n  b := 2;\nend" << "A=1;B=2" << "" << 2;
    QTest::newRow("end;") << "begin a := 1 end;" << "A=1" << "" << 1;
    QTest::newRow("empty block") << "begin end" << "" << "" << 0;
    QTest::newRow("no blanks around :=") << "begin a:=2*3;b:=a+1 end" << "A=6;B=7" << "" << 2;
    // The loop variable ends one past the limit: the passes add 1+2+3=6 to n, and the loop stops
    // with I=4.
    QTest::newRow("for 1 to 3 leaves 4")
        << "begin n := 0; for i := 1 to 3 do n := n + i end" << "N=6;I=4" << "" << -1;
    QTest::newRow("for below its start runs zero times")
        << "begin n := 0; for i := 5 to 3 do n := 1 end" << "N=0;I=5" << "" << -1;
    // The limit is read again before each pass. With i=1 m becomes 2, with i=2 m becomes 1, and
    // then i=3 > 1 ends the loop with M=1 and I=3.
    QTest::newRow("limit evaluated before every pass")
        << "begin m := 3; for i := 1 to m do m := m - 1 end" << "M=1;I=3" << "" << -1;
    // An if compiles to two lines, the condition and the statement; with else it becomes four, as
    // ifElseLayout shows.
    QTest::newRow("if then") << "if 2 > 1 then a := 'yes'" << "A=yes" << "" << 2;
    QTest::newRow("if else") << "if 1 > 2 then a := 1 else a := 2" << "A=2" << "" << 4;
    QTest::newRow("nested if else")
        << "begin x := 5; if x > 3 then if x > 4 then a := 'big' else a := 'mid' else a := 'small' end"
        << "X=5;A=big" << "" << -1;
    QTest::newRow("repeat until") << "begin n := 0; repeat n := n + 1; until n >= 5 end" << "N=5" << "" << -1;
    QTest::newRow("while") << "begin n := 0; while n < 4 do n := n + 2 end" << "N=4" << "" << -1;
    QTest::newRow("goto a label") << "begin n := 0;\n10: n := n + 1;\nif n < 3 then goto 10 end" << "N=3" << "" << -1;
    QTest::newRow("goto forward skips")
        << "begin a := 1; goto 20; a := 2; 20: b := 3 end" << "A=1;B=3" << "" << -1;
    QTest::newRow("exit stops the run") << "begin a := 1; exit; b := 2 end" << "A=1" << "" << -1;
    QTest::newRow("Exit in any case") << "begin a := 1; if a = 1 then EXIT; b := 2 end" << "A=1" << "" << -1;
    QTest::newRow("comments compile to nothing")
        << "{ a comment\nover lines }\n// another one\nbegin a := 1 { here } ; // there\n b := 2 end"
        << "A=1;B=2" << "" << 2;
    // A call without arguments still passes "0" as its first argument. The name Band1 is passed
    // through as its text.
    QTest::newRow("procedure calls") << "begin NewPage; ShowBand(Band1); a := 1 end" << "A=1"
                                     << "NEWPAGE|0||;SHOWBAND|Band1||" << 3;
    QTest::newRow("procedure call before else") << "if 1 = 1 then NewColumn else NewPage" << ""
                                                << "NEWCOLUMN|0||" << -1;
    QTest::newRow("bare name at the end of the text is a call") << "StopReport" << "" << "STOPREPORT|0||" << 1;
    // The arguments arrive with a leading blank, " 2" and " 10", as the compiled expression text
    // gives them; the expected string depends on that.
    QTest::newRow("indexed target is SETARRAY") << "arr[2] := 10" << "" << "SETARRAY|arr| 2| 10" << 1;
    QTest::newRow("array read is GETARRAY") << "x := arr[3] + 1" << "X=1" << "GETARRAY|arr| 3|" << 1;
    QTest::newRow("strings with quotes and braces")
        << "begin s := 'it''s {not} a // comment'; t := s end"
        << "S=it's {not} a // comment;T=it's {not} a // comment" << "" << 2;
    // [Total] is unknown to the probe, so it stays null, and null + 1 is still null.
    QTest::newRow("bracketed names") << "x := [Total] + 1" << "X=<null>" << "" << 1;
    // A dotted name reaches SetValue whole, so the probe stores "MEMO1.VISIBLE" as a single key.
    QTest::newRow("property names") << "Memo1.Visible := 0" << "MEMO1.VISIBLE=0" << "" << 1;
    QTest::newRow("tabs are blanks") << "begin\ta\t:=\t1\tend" << "A=1" << "" << 1;
    QTest::newRow("a label before the first statement") << "5: a := 1" << "A=1" << "" << 1;
    QTest::newRow("empty script") << "" << "" << "" << 0;
}

// The QMap iterates in key order, so the expected pairs are sorted before the two lists are
// compared.
void TestInterp::run()
{
    QFETCH(QString, script);
    QFETCH(QString, expected);
    QFETCH(QString, calls);
    QFETCH(int, lines);
    Probe p;
    QStringList errors;
    const QStringList compiled = p.compile(script, &errors);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    if (lines >= 0)
        QCOMPARE(compiled.size(), lines);
    // Runs only after the compile has reported no errors, so any mismatch comes from running the
    // code and not from compiling it.
    p.RunScript(compiled);
    QStringList got;
    for (auto it = p.vars.cbegin(); it != p.vars.cend(); ++it)
        got << it.key() + QLatin1Char('=') + show(it.value());
    QStringList want = expected.isEmpty() ? QStringList() : expected.split(QLatin1Char(';'));
    want.sort();
    QCOMPARE(got, want);
    QCOMPARE(p.calls.join(QLatin1Char(';')), calls);
}

void TestInterp::errors_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("error");
    // The column is 1-based and points just past the end of the text: "begin a := 1" is 12
    // characters long, so the error is at column 13.
    QTest::newRow("text ends before end") << "begin a := 1" << "Line 1/13: Need \";\" or \"end\" here";
    // Column 6 is where "b" stands, the token found where "then" was needed.
    QTest::newRow("missing then") << "if a b := 1" << "Line 1/6: Need \"then\" here";
    QTest::newRow("missing until") << "repeat a := 1 b" << "Line 1/15: Need \";\" or \"until\" here";
    QTest::newRow("missing do after while") << "while a < 1 a := 1" << "Line 1/13: Need \"do\" here";
    QTest::newRow("missing to") << "for i := 1 do a := 1" << "Line 1/12: Need \"to\" here";
    QTest::newRow("missing do after for") << "for i := 1 to 3 a := 1" << "Line 1/17: Need \"do\" here";
    QTest::newRow("goto needs digits") << "goto start" << "Line 1/6: \"goto\" label must be a number";
    QTest::newRow("name without :=") << "begin\n  a b\nend" << "Line 2/5: Need \":=\" here";
    QTest::newRow("unclosed parenthesis") << "x := (1 + 2" << "Line 1/12: Need \")\" here";
    QTest::newRow("bad argument list") << "x := f(1 2)" << "Line 1/10: Need \",\" or \")\" here";
    QTest::newRow("unclosed bracket") << "x := [abc" << "Line 1/10: Need \"]\" here";
    QTest::newRow("unclosed index") << "x := a[1" << "Line 1/9: Need \"]\" here";
    QTest::newRow("position after comments")
        << "{ one }\n// two\n  a b" << "Line 3/5: Need \":=\" here";
    QTest::newRow("comment before the error on its line")
        << "begin { note } a := 1 {x} b end" << "Line 1/27: Need \";\" or \"end\" here";
    // The column points at the label's digits: "7" is character 12.
    QTest::newRow("undefined label") << "begin goto 7 end" << "Line 1/12: 标号“7”没有定义";
    // Compiling stops at the first error, so the second bad statement "c d" is never reported.
    QTest::newRow("first error only") << "begin a b; c d end" << "Line 1/9: Need \":=\" here";
}

void TestInterp::errors()
{
    QFETCH(QString, script);
    QFETCH(QString, error);
    Probe p;
    QStringList errors;
    p.compile(script, &errors);
    QCOMPARE(errors, QStringList{error});
}

// In a compiled line the first character is the opcode (1 jumps when the condition is false, 2
// always jumps). The next two characters hold the target line as a low part plus 256 times a high
// part. The rest is the expression in postfix form, and an assignment line is the name followed by
// its postfix expression.
void TestInterp::ifElseLayout()
{
    Probe p;
    const QStringList c = p.compile(QStringLiteral("if x > 1 then a := 1 else a := 2"));
    QCOMPARE(c.size(), 4);
    QCOMPARE(c[0][0], QChar(1));
    QCOMPARE(int(c[0][1].unicode()), 3);   // false: to the else statement
    QCOMPARE(int(c[0][2].unicode()), 0);
    QCOMPARE(c[0].mid(3), QStringLiteral("x 1 >"));
    QCOMPARE(c[1], QStringLiteral("a 1 "));
    QCOMPARE(c[2], QString(QChar(2)) + QChar(4) + QChar(0));   // then: past the else statement
    QCOMPARE(c[3], QStringLiteral("a 2 "));

    // Jump targets beyond 255 use both characters.
    QString many = QStringLiteral("begin if x = 1 then begin ");
    for (int i = 0; i < 300; ++i)
        many += QStringLiteral("a := %1; ").arg(i);
    many += QStringLiteral("end end");
    const QStringList big = p.compile(many);
    QCOMPARE(big.size(), 301);
    QCOMPARE(int(big[0][1].unicode()) + 256 * int(big[0][2].unicode()), 301);
}

// Source and target are the same list, so CompileScript must have read every source line before it
// writes the compiled result into it.
void TestInterp::sourceListMayBeTheTarget()
{
    Probe p;
    QStringList lines{QStringLiteral("begin"), QStringLiteral("  a := 7"), QStringLiteral("end")};
    QStringList errors;
    p.CompileScript(lines, lines, errors);
    QCOMPARE(lines, QStringList{QStringLiteral("a 7 ")});
    p.RunScript(lines);
    QCOMPARE(show(p.vars.value(QStringLiteral("A"))), QStringLiteral("7"));
}

// The compile reports the undefined label but still returns code. The run executes "a := 1" and
// then throws at the goto with the same text, so "b" is never assigned.
void TestInterp::unresolvedGotoStopsTheRun()
{
    Probe p;
    QStringList errors;
    const QStringList c = p.compile(QStringLiteral("begin a := 1;\n  goto 99;\n  b := 2 end"), &errors);
    QCOMPARE(errors, QStringList{QStringLiteral("Line 2/8: 标号“99”没有定义")});
    try {
        p.RunScript(c);
        QFAIL("the run went on past an unresolved goto");
    } catch (const EfrParserError &e) {
        QCOMPARE(e.message(), QStringLiteral("Line 2/8: 标号“99”没有定义"));
    }
    QCOMPARE(p.assigned, QStringList{QStringLiteral("a")});
}

// The text 'abc' cannot serve as a condition. The conversion error reaches the caller before any
// assignment happens.
void TestInterp::runErrorsPropagate()
{
    Probe p;
    const QStringList c = p.compile(QStringLiteral("if 'abc' then a := 1"));
    QVERIFY_THROWS_EXCEPTION(EfrConversionError, p.RunScript(c));
    QVERIFY(p.assigned.isEmpty());
}

void TestInterp::longScriptsAndDeepNesting()
{
    Probe p;
    // A script longer than any fixed buffer, with more labels than any fixed table.
    QString text = QStringLiteral("begin n := 0;\n");
    for (int i = 0; i < 2000; ++i)
        text += QStringLiteral("%1: n := n + 1; { a comment to make the text long }\n").arg(i + 1);
    text += QStringLiteral("if n < 2001 then goto 2000 end");
    QStringList errors;
    const QStringList c = p.compile(text, &errors);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    p.RunScript(c);
    QCOMPARE(show(p.vars.value(QStringLiteral("N"))), QStringLiteral("2001"));

    // Nesting deeper than the compiler takes is an error, not a crash.
    const QString deep = QStringLiteral("begin ").repeated(100000) + QStringLiteral("end ").repeated(100000);
    p.compile(deep, &errors);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].endsWith(QStringLiteral(": 脚本嵌套过深（超过 500 层）")),
             qPrintable(errors[0]));
    // Parentheses are counted against the same nesting limit as begin blocks.
    const QString parens = QStringLiteral("x := ") + QStringLiteral("(").repeated(100000) + QLatin1Char('1');
    p.compile(parens, &errors);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].endsWith(QStringLiteral(": 脚本嵌套过深（超过 500 层）")),
             qPrintable(errors[0]));

    // More lines than a jump can address.
    QString huge = QStringLiteral("begin ");
    // Exactly MaxCompiledLines statements is one too many. The error names MaxCompiledLines - 1 as
    // the limit, and the output returned stays below it.
    for (int i = 0; i < TfrInterpretator::MaxCompiledLines; ++i)
        huge += QStringLiteral("a:=1;");
    huge += QStringLiteral("end");
    const QStringList h = p.compile(huge, &errors);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].endsWith(
                 QStringLiteral(": 脚本过长：编译后超过 %1 行").arg(TfrInterpretator::MaxCompiledLines - 1)),
             qPrintable(errors[0]));
    QVERIFY(h.size() < TfrInterpretator::MaxCompiledLines);
}

// Finds calls to the listed functions in order of appearance, as their source text with the
// arguments. MIN is found even though it sits inside F, which is not listed.
void TestInterp::collectCalls()
{
    Probe p;
    const QStringList c = p.compile(QStringLiteral(
        "begin if SUM([Qty]) > 0 then x := AVG([Price], Band1) + 1; while COUNT(Band1) < 0 do F(MIN([A])) end"));
    QStringList found;
    p.CollectCalls(c, QStringList{QStringLiteral("AVG"), QStringLiteral("COUNT"), QStringLiteral("MIN"),
                                  QStringLiteral("SUM")},
                   nullptr, found);
    QCOMPARE(found, (QStringList{QStringLiteral("SUM([Qty])"), QStringLiteral("AVG([Price], Band1)"),
                                 QStringLiteral("COUNT(Band1)"), QStringLiteral("MIN([A])")}));
}

void TestInterp::bindingOrder()
{
    // Builds a report with one memo and three dictionary variables. "Shared" also exists as an
    // engine variable, so the same name resolves in two places.
    TfrReport report;
    report.Pages().Add();
    auto *memo = new TfrMemoView;
    memo->Name = QStringLiteral("Memo1");
    report.Pages()[0]->Add(memo);
    report.Dictionary().Variables.SetValue(QStringLiteral(" Cat"), QVariant(QString()));
    report.Dictionary().Variables.SetValue(QStringLiteral("Shared"), QVariant(QStringLiteral("1")));
    report.Dictionary().Variables.SetValue(QStringLiteral("DictOnly"), QVariant(QStringLiteral("2")));
    // Binding names to the dictionary and to objects goes through CurrentReport; without it every
    // assignment would become an engine variable.
    CurrentReport = &report;
    GlobalVariables->SetValue(QStringLiteral("Shared"), QVariant(0));

    QStringList compiled, errors;
    GlobalInterpreter->CompileScript(
        QStringList{QStringLiteral("begin Shared := 10; DictOnly := 20; Memo1.Left := 30; "
                                   "Memo1.NoSuchProp := 40; Fresh := 50 end")},
        compiled, errors);
    QVERIFY(errors.isEmpty());
    GlobalInterpreter->RunScript(compiled);

    // 1. an existing engine variable wins over the dictionary
    QCOMPARE(show(GlobalVariables->GetValue(QStringLiteral("Shared"))), QStringLiteral("10"));
    QCOMPARE(show(report.Dictionary().Variables.GetValue(QStringLiteral("Shared"))), QStringLiteral("1"));
    // 2. a dictionary variable
    QCOMPARE(show(report.Dictionary().Variables.GetValue(QStringLiteral("DictOnly"))), QStringLiteral("20"));
    QVERIFY(!GlobalVariables->Contains(QStringLiteral("DictOnly")));
    // 6. an object's property, else a new engine variable
    QCOMPARE(memo->Left, 30);
    QCOMPARE(show(GlobalVariables->GetValue(QStringLiteral("Memo1.NoSuchProp"))), QStringLiteral("40"));
    QCOMPARE(show(GlobalVariables->GetValue(QStringLiteral("Fresh"))), QStringLiteral("50"));

    // The property of the object being printed, by its bare name.
    CurrentView = memo;
    GlobalInterpreter->CompileScript(QStringList{QStringLiteral("Top := 7")}, compiled, errors);
    GlobalInterpreter->RunScript(compiled);
    QCOMPARE(memo->Top, 7);
    CurrentView = nullptr;

    // Resets the globals so that later tests see neither this report nor the engine variables
    // created here (Shared, Memo1.NoSuchProp, Fresh).
    CurrentReport = nullptr;
    GlobalVariables->Clear();
}

void TestInterp::specialNames()
{
    TfrReport report;
    report.Pages().Add();
    report.Pages().Add();
    CurrentReport = &report;
    TfrPage *page = report.Pages()[0];
    CurrentPage = page;
    auto run = [](const QString &script) {
        QStringList compiled, errors;
        GlobalInterpreter->CompileScript(QStringList{script}, compiled, errors);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
        GlobalInterpreter->RunScript(compiled);
    };

    // CURY: the page's current y; with new pages pending from the band's script the
    // band goes back to it after them.
    run(QStringLiteral("CurY := 120"));
    QCOMPARE(page->CurY, 120);
    TfrBand band(btMasterData, page);
    CurrentBand = &band;
    // The band has no new pages pending yet, so it does not take over the y position.
    run(QStringLiteral("CurY := 130"));
    QVERIFY(!band.CurYSet);
    band.ForceNewPage = 1;
    run(QStringLiteral("curY := 140"));
    QVERIFY(band.CurYSet);
    QCOMPARE(page->CurY, 140);
    CurrentBand = nullptr;

    // PROGRESS: the second label of the running progress window.
    orv::test::ScriptedPrompt prompt;
    prompt.expectModal([](QDialog *) { return int(QDialog::Accepted); });
    TfrProgressForm progress;
    // The script runs while the window is showing, so "Progress" has a label to write to; Finish
    // then closes the window.
    progress.OnStartWork = [&](TfrProgressForm *f) {
        run(QStringLiteral("Progress := 'rows ' + '5'"));
        f->Finish();
    };
    progress.RunModal(nullptr);
    QCOMPARE(progress.Label2->text(), QStringLiteral("rows 5"));
    QVERIFY(prompt.verifyDone());
    run(QStringLiteral("Progress := 'no window'"));   // nothing to show it: nothing happens

    // MODALRESULT outside a dialog page does nothing; none of them became a variable.
    run(QStringLiteral("ModalResult := 1"));
    // None of CurY, Progress or ModalResult was stored as an engine variable; they are handled by
    // name only.
    QCOMPARE(GlobalVariables->Count(), 0);

    // Page2.Visible names the second template page.
    run(QStringLiteral("Page2.Visible := False"));
    QVERIFY(!report.Pages()[1]->Visible);
    // A page past the last: the operator reads which page, and how many the template has.
    try {
        // Only two pages were added, so Page3 is out of range and the error names page 3 of 2.
        run(QStringLiteral("Page3.Visible := False"));
        QFAIL("no error");
    } catch (const std::out_of_range &e) {
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("报表模版没有第 3 页（共 2 页）"));
    }

    // Clears the page and report pointers so that later tests do not use a report that no longer
    // exists.
    CurrentPage = nullptr;
    CurrentReport = nullptr;
}

void TestInterp::endlessLoopCanBeCancelled()
{
    TfrReport report;
    // The stop flag is read through MasterReport, so the script's report must be set here.
    MasterReport = &report;
    // The timer can only fire if RunScript lets queued events run while it loops. After 50 ms it
    // asks the report to stop.
    QTimer::singleShot(50, [&] { report.StopRequested = true; });
    QStringList compiled, errors;
    GlobalInterpreter->CompileScript(QStringList{QStringLiteral("while 1 = 1 do n := 1")}, compiled, errors);
    QVERIFY(errors.isEmpty());
    GlobalInterpreter->RunScript(compiled);   // returns once the stop request is seen
    QVERIFY(report.StopRequested);
    MasterReport = nullptr;
    // Removes the variable N that the loop created.
    GlobalVariables->Clear();
}

QTEST_MAIN(TestInterp)
#include "tst_interp.moc"
