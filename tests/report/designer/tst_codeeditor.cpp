// The code editor of the script panes: the highlighting classes as a pure function,
// the editing model without a window (virtual space, undo snapshots, bookmarks, smart
// tab and backspace, finding, wide characters), and the control offscreen (keys, the
// input method, the find dialog through the prompt layer).
#include "report/designer/frcodetext.h"
#include "report/designer/frsynmemosearch.h"
#include "report/designer/frsyntaxmemo.h"

#include "scriptedprompt.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QtTest>

using orv::test::ScriptedPrompt;

class TstCodeEditor : public QObject {
    Q_OBJECT
private slots:
    void syntaxMap_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("classes");
        QTest::newRow("SQL: apostrophes plain, double quotes a string")
            << 2 << QStringList{"a 'x' \"y\""} << QStringList{"111111555"};
        QTest::newRow("{ comment over two lines") << 0 << QStringList{"x { a", "b } end"}
                                                  << QStringList{"11333", "3331444"};
        QTest::newRow("end1 is no keyword") << 0 << QStringList{"end1 end"} << QStringList{"11111444"};
        QTest::newRow("(*) is a whole comment, a keyword follows") << 0 << QStringList{"(*)begin"}
                                                                   << QStringList{"33344444"};
        QTest::newRow("a Chinese character ends a word") << 0 << QStringList{"end中begin"}
                                                         << QStringList{"444144444"};
        QTest::newRow("C: line comment, keyword below") << 1 << QStringList{"x // if", "if"}
                                                        << QStringList{"1133333", "44"};
        QTest::newRow("string ends with its line") << 0 << QStringList{"'abc", "end"} << QStringList{"5555", "444"};
        QTest::newRow("SQL block comment and -- comment")
            << 2 << QStringList{"select /* a", "b */ from -- x"} << QStringList{"44444413333", "33331444413333"};
        QTest::newRow("unknown type: all plain") << 3 << QStringList{"begin 'x'"} << QStringList{"111111111"};
    }
    void syntaxMap()
    {
        QFETCH(int, type);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, classes);
        QCOMPARE(RebuildSyntaxMap(lines, type), classes);
    }

    // Typing beyond the end of a line pads it; reading the lines trims trailing blanks.
    void virtualSpace()
    {
        TfrCodeText t;
        t.SetLines({"abc"});
        t.MoveCaret(10, 1);
        t.InsertText("X");
        QCOMPARE(t.RawLines().first(), QString("abc      X"));
        QCOMPARE(t.CaretPos(), QPoint(11, 1));
        t.MoveCaret(15, 1);
        t.InsertText(" ");
        QCOMPARE(t.RawLines().first(), QString("abc      X     "));
        QCOMPARE(t.Lines(), QStringList{"abc      X"});
        // The caret never goes past column 1024.
        t.MoveCaret(5000, 1);
        QCOMPARE(t.CaretPos().x(), TfrCodeText::MaxLineLength);
        // Backspace in virtual space only moves the caret.
        t.SetLines({"ab"});
        t.MoveCaret(6, 1);
        t.Backspace();
        QCOMPARE(t.CaretPos(), QPoint(5, 1));
        QCOMPARE(t.SnapshotCount(), 0);
    }

    // Enter takes two undo steps (the line, then its indentation); the 33rd snapshot drops the
    // oldest; Ctrl+Y empties the only line.
    void undoSnapshots()
    {
        TfrCodeText t;
        t.SetLines({"  abc"});
        t.MoveCaret(6, 1);
        QVERIFY(t.KeyDown(Qt::Key_Return, Qt::NoModifier));
        QCOMPARE(t.RawLines(), QStringList({"  abc", "  "}));
        QCOMPARE(t.CaretPos(), QPoint(3, 2));
        QCOMPARE(t.SnapshotCount(), 2);
        QVERIFY(t.Snapshot(1).startsWith("    1    2  abc"));
        QVERIFY(t.Undo());
        QCOMPARE(t.RawLines(), QStringList({"  abc", ""}));
        QVERIFY(t.Undo());
        QCOMPARE(t.RawLines(), QStringList{"  abc"});
        QCOMPARE(t.CaretPos(), QPoint(6, 1));
        QVERIFY(!t.Undo());
        // Enter with Shift or Ctrl does nothing.
        QVERIFY(t.KeyDown(Qt::Key_Return, Qt::ShiftModifier));
        QCOMPARE(t.LineCount(), 1);

        t.SetLines({QString()});
        for (int i = 0; i < 33; ++i)
            QVERIFY(t.KeyDown(Qt::Key_X, Qt::NoModifier, "x"));
        QCOMPARE(t.SnapshotCount(), TfrCodeText::MaxSnapshots);
        int undone = 0;
        while (t.Undo())
            ++undone;
        QCOMPARE(undone, 32);
        QCOMPARE(t.Lines(), QStringList{"x"});

        t.SetLines({"abc"});
        t.MoveCaret(3, 1);
        QVERIFY(t.KeyDown(Qt::Key_Y, Qt::ControlModifier));
        QCOMPARE(t.Lines(), QStringList{QString()});
        QCOMPARE(t.CaretPos(), QPoint(1, 1));
    }

    // Bookmarks toggle on their line, keep to it while lines come and go above, and move to
    // the place of a removal.
    void bookmarks()
    {
        TfrCodeText t;
        t.SetLines({"a", "b", "c", "d", "e"});
        t.MoveCaret(1, 3);
        QVERIFY(t.KeyDown(Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier));
        QCOMPARE(t.Bookmark(3), 2);
        QVERIFY(t.KeyDown(Qt::Key_5, Qt::ControlModifier | Qt::ShiftModifier));
        QCOMPARE(t.Bookmark(5), -1);   // the line already holds bookmark 3
        t.ToggleBookmark(3);
        QCOMPARE(t.Bookmark(3), -1);
        t.ToggleBookmark(3);
        t.MoveCaret(1, 1);
        t.InsertText("x\ny\n");       // two lines more above it
        QCOMPARE(t.Bookmark(3), 4);
        QCOMPARE(t.RawLines()[4], QString("c"));
        t.MoveCaret(1, 1);
        QVERIFY(t.KeyDown(Qt::Key_3, Qt::ControlModifier));
        QCOMPARE(t.CaretPos(), QPoint(1, 5));
        // Joined to the line above, the bookmark goes with the join.
        t.Backspace();
        QCOMPARE(t.Bookmark(3), 3);
        QCOMPARE(t.RawLines()[3], QString("bc"));
        // The line deleted: the bookmark stays where it was, on the next line.
        t.MoveCaret(1, 4);
        t.DeleteLine();
        QCOMPARE(t.Bookmark(3), 3);
        QCOMPARE(t.RawLines()[3], QString("d"));
    }

    // Smart tab follows the words of the line above; Backspace goes back to an indentation
    // above, and to column 1 when no line above is indented less.
    void smartTabAndBackspace()
    {
        TfrCodeText t;
        t.SetLines({"begin  x := 1;", ""});
        t.MoveCaret(1, 2);
        QVERIFY(t.KeyDown(Qt::Key_Tab, Qt::NoModifier));
        QCOMPARE(t.CaretPos(), QPoint(8, 2));
        QVERIFY(t.KeyDown(Qt::Key_Tab, Qt::NoModifier));
        QCOMPARE(t.CaretPos(), QPoint(10, 2));
        QCOMPARE(t.RawLines()[1], QString(9, ' '));

        t.SetLines({"begin", "    if x then", "      y;", "      "});
        t.MoveCaret(7, 4);
        t.Backspace();
        QCOMPARE(t.RawLines()[3], QString("    "));
        QCOMPARE(t.CaretPos(), QPoint(5, 4));
        t.Backspace();
        QCOMPARE(t.RawLines()[3], QString());
        QCOMPARE(t.CaretPos(), QPoint(1, 4));
        // At the first non-blank column with nothing indented less above: to column 1.
        t.SetLines({"   x"});
        t.MoveCaret(4, 1);
        t.Backspace();
        QCOMPARE(t.Lines(), QStringList{"x"});
        QCOMPARE(t.CaretPos(), QPoint(1, 1));
        // Otherwise the character before the caret goes.
        t.SetLines({"abc"});
        t.MoveCaret(3, 1);
        t.Backspace();
        QCOMPARE(t.Lines(), QStringList{"ac"});

        // Indent and unindent the lines of the block.
        t.SetLines({"a", " b", "c"});
        t.BlockBegin = QPoint(1, 1);
        t.BlockEnd = QPoint(1, 3);   // ends in column 1: the last line stays out
        t.Indent();
        QCOMPARE(t.Lines(), QStringList({"  a", "   b", "c"}));
        t.Unindent();
        QCOMPARE(t.Lines(), QStringList({"a", " b", "c"}));
    }

    // Finding starts after the caret, wraps to the start, and finds text on the caret's own
    // line and in a one-line text; the notice names what was not found.
    void findWraps()
    {
        TfrCodeText t;
        t.SetLines({"begin x end"});
        QVERIFY(t.Find("END"));
        QCOMPARE(t.CaretPos(), QPoint(9, 1));
        QVERIFY(t.Find("begin"));
        QCOMPARE(t.CaretPos(), QPoint(1, 1));
        QVERIFY(!t.Find("zzz"));
        QCOMPARE(t.Notice, QString("Text \"zzz\" not found."));
        t.SetLines({"if a then", "b := a;", "a"});
        t.MoveCaret(4, 2);
        QVERIFY(t.Find("a"));
        QCOMPARE(t.CaretPos(), QPoint(6, 2));
        QVERIFY(t.Find("a"));
        QCOMPARE(t.CaretPos(), QPoint(1, 3));
        QVERIFY(t.Find("a"));
        QCOMPARE(t.CaretPos(), QPoint(4, 1));
        QVERIFY(t.Notice.isEmpty());
    }

    // A Chinese character takes two cells: the caret steps over it whole, and a column the
    // compiler counts in characters converts to cells.
    void wideCharacters()
    {
        TfrCodeText t;
        t.SetLines({"s := '中文' + x;"});
        QCOMPARE(t.CellOfChar(1, 9), 12);    // the closing quote, after two wide characters
        QCOMPARE(t.CharOfCell(1, 12), 9);
        t.MoveCaret(7, 1);
        QVERIFY(t.KeyDown(Qt::Key_Right, Qt::NoModifier));
        QCOMPARE(t.CaretPos(), QPoint(9, 1));
        QVERIFY(t.KeyDown(Qt::Key_Left, Qt::NoModifier));
        QCOMPARE(t.CaretPos(), QPoint(7, 1));
        t.MoveCaret(8, 1);                   // the middle of 中 is no place for the caret
        QCOMPARE(t.CaretPos(), QPoint(7, 1));
        QVERIFY(t.KeyDown(Qt::Key_End, Qt::NoModifier));
        QCOMPARE(t.CaretPos(), QPoint(17, 1));
        t.MoveCaret(9, 1);
        t.Backspace();
        QCOMPARE(t.Lines(), QStringList{"s := '文' + x;"});
        QCOMPARE(t.CaretPos(), QPoint(7, 1));
    }

    // Read-only text takes no change, but the caret, the block and finding still work.
    void readOnly()
    {
        TfrCodeText t;
        t.SetLines({"abc"});
        t.ReadOnly = true;
        t.InsertText("x");
        t.Backspace();
        t.DeleteLine();
        QVERIFY(t.KeyDown(Qt::Key_Return, Qt::NoModifier));
        QCOMPARE(t.Lines(), QStringList{"abc"});
        QCOMPARE(t.SnapshotCount(), 0);
        t.SelectAll();
        QCOMPARE(t.BlockText(), QString("abc"));
    }

    // The control: typed keys and the input method's text reach the lines; Ctrl+F asks
    // through the prompt layer; the footer and the notice paint.
    void control()
    {
        TfrSyntaxMemo memo;
        memo.resize(300, 200);
        memo.show();
        memo.setFocus();
        QTest::keyClicks(&memo, "if x");
        QTest::keyClick(&memo, Qt::Key_Return);
        QInputMethodEvent ime;
        ime.setCommitString("中文");
        QApplication::sendEvent(&memo, &ime);
        QCOMPARE(memo.Lines(), QStringList({"if x", "中文"}));
        QCOMPARE(memo.Code().CaretPos(), QPoint(5, 2));
        QCOMPARE(memo.Code().SyntaxMap().first(), QString("4411"));
        {
            ScriptedPrompt prompt;
            prompt.expectModal([](QDialog *d) {
                auto *search = qobject_cast<TSynMemoSearch *>(d);
                if (!search)
                    return int(QDialog::Rejected);
                search->Edit1->setText("X");
                return int(QDialog::Accepted);
            });
            QTest::keyClick(&memo, Qt::Key_F, Qt::ControlModifier);
            QVERIFY(prompt.verifyDone());
        }
        QCOMPARE(memo.Code().CaretPos(), QPoint(4, 1));
        QCOMPARE(memo.Code().LastSearchText, QString("X"));
        memo.ShowNotice("Line 1/1: 错误");
        QVERIFY(!memo.grab().isNull());
        memo.MoveCaret(1, 1);
        QVERIFY(memo.Notice().isEmpty());
    }
};

QTEST_MAIN(TstCodeEditor)
#include "tst_codeeditor.moc"
