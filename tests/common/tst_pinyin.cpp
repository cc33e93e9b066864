/*
 * Tests three text helpers against tables of expected results: ChnToPY, which turns text into
 * pinyin initials; PinyinInitial, which gives the initial for one two-byte code; and Is_Numeric.
 * Each `_data` slot fills rows that QtTest hands one at a time to the slot of the same name, which
 * compares the helper's result with the row. rowD8 and level2Filled instead sweep every trail byte
 * of whole lead rows.
 */
#include "common/pinyin.h"

#include <QtTest>

using namespace orv;

class TstPinyin : public QObject
{
    Q_OBJECT
private slots:
    // In these rows each Chinese character becomes one capital. Latin letters keep their case, and
    // digits, blanks, hyphens and points stay as given. The book-title brackets are dropped, and a
    // radical with no reading becomes a blank.
    void chnToPY_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        QTest::newRow("level 1") << QStringLiteral("钢管") << "GG";
        QTest::newRow("参 read as S") << QStringLiteral("参数") << "SS";
        QTest::newRow("latin kept") << QStringLiteral("ABC钢管") << "ABCGG";
        QTest::newRow("digits kept") << QStringLiteral("12号钢管") << "12HGG";
        QTest::newRow("case and blanks kept") << QStringLiteral("aB 钢-管.") << "aB G-G.";
        QTest::newRow("punctuation dropped") << QStringLiteral("《钢管》") << "GG";
        QTest::newRow("level 2") << QStringLiteral("锂羟") << "LQ";
        QTest::newRow("radical without reading") << QStringLiteral("饣") << " ";
        QTest::newRow("empty") << "" << "";
        // An extension-area character stays whole instead of eating the next one.
        QTest::newRow("extension kept") << QStringLiteral("彙钢丂") << QStringLiteral("彙G丂");
        // A0 is the first lead that takes its pair with it: a character of that row goes whole.
        QTest::newRow("A0 row dropped whole") << QStringLiteral("燖b") << "b";
    }
    void chnToPY()
    {
        QFETCH(QString, text);
        QFETCH(QString, code);
        // The whole converted string is compared, so a dropped or extra character anywhere fails
        // the row.
        QCOMPARE(ChnToPY(text), code);
    }

    void initial_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("letter");
        // Each code packs the lead byte in its high byte and the trail byte in its low byte, and
        // initial() splits them apart again. For example, 0xB2CE becomes lead 0xB2 and trail 0xCE.
        QTest::newRow("first A") << 0xB0A1 << int('A');
        QTest::newRow("last A") << 0xB0C4 << int('A');
        QTest::newRow("first B") << 0xB0C5 << int('B');
        QTest::newRow("before 参") << 0xB2CD << int('C');
        // 参 gives 'S' while both of its neighbours give 'C', so an exception inside one letter's
        // range is checked on both sides.
        QTest::newRow("参") << 0xB2CE << int('S');
        QTest::newRow("after 参") << 0xB2CF << int('C');
        QTest::newRow("last O") << 0xC5BD << int('O');
        QTest::newRow("last Z") << 0xD7FE << int('Z');
        // An expected 0 means PinyinInitial gives no letter for that code.
        QTest::newRow("symbol row") << 0xA1B6 << 0;
        QTest::newRow("beyond F7") << 0xF8A1 << 0;
        // Outside A1..FE a level-1 row gives a letter only when it is one letter throughout.
        QTest::newRow("B1 row, one letter") << 0xB140 << int('B');
        QTest::newRow("D7 row, one letter") << 0xD780 << int('Z');
        QTest::newRow("B0 row, two letters") << 0xB040 << 0;
        QTest::newRow("B2 row with 参") << 0xB280 << 0;
        QTest::newRow("level 2 outside") << 0xD840 << 0;
        // These three blanks are the three that level2Filled counts.
        QTest::newRow("blank E2BB") << 0xE2BB << int(' ');
        QTest::newRow("blank ECEA") << 0xECEA << int(' ');
        QTest::newRow("blank F2AE") << 0xF2AE << int(' ');
        QTest::newRow("last cell") << 0xF7FE << int('Z'); // 齄 zha
    }
    void initial()
    {
        QFETCH(int, code);
        QFETCH(int, letter);
        // Both sides are int, so the char result and the int column compare as one type.
        QCOMPARE(int(PinyinInitial(code >> 8, code & 0xFF)), letter);
    }

    void rowD8()
    {
        const QByteArray expected =
            "CJWGNSPGCGNESYPBTYYZDXYKYGTDJNMJQMBSGZSCYJSYYZPGKBZGYCYWYKGKLJSWKPJQHYZWDDZLSGMRYPYWWCCKZNKYDG";
        QByteArray row;
        // The trail bytes 0xA1..0xFE are 94 cells, so `expected` holds 94 letters, one per cell in
        // order.
        for (int t = 0xA1; t <= 0xFE; ++t)
            row.append(PinyinInitial(0xD8, t));
        QCOMPARE(row, expected);
    }

    void level2Filled()
    {
        // Every level-2 cell holds a capital, except the three radicals.
        int blanks = 0;
        // Leads 0xD8..0xF7 are 32 rows of 94 cells, 3008 cells in all.
        for (int lead = 0xD8; lead <= 0xF7; ++lead) {
            for (int t = 0xA1; t <= 0xFE; ++t) {
                const char c = PinyinInitial(lead, t);
                if (c == ' ')
                    ++blanks;
                else
                    QVERIFY2(c >= 'A' && c <= 'Z', qPrintable(QString::number(lead * 256 + t, 16)));
            }
        }
        QCOMPARE(blanks, 3);
    }

    void isNumeric_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numeric");
        // The test expects blanks and control characters around the text to be ignored. Empty
        // text, blanks alone and a lone point count as numeric, while signs, exponents, inner
        // blanks, commas, full-width digits and a leading ideographic blank do not.
        QTest::newRow("blanks around") << " 12.5 " << true;
        QTest::newRow("control chars around") << "\t12\r\n" << true;
        QTest::newRow("several points") << "1.2.3" << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("only blanks") << "   " << true;
        QTest::newRow("point only") << "." << true;
        QTest::newRow("minus") << "-1" << false;
        QTest::newRow("plus") << "+1" << false;
        QTest::newRow("exponent") << "1e3" << false;
        QTest::newRow("blank inside") << "1 2" << false;
        QTest::newRow("comma") << "1,5" << false;
        QTest::newRow("full-width digits") << QStringLiteral("１２") << false;
        QTest::newRow("ideographic blank") << QStringLiteral("\u300012") << false;
    }
    void isNumeric()
    {
        QFETCH(QString, text);
        QFETCH(bool, numeric);
        QCOMPARE(Is_Numeric(text), numeric);
    }
};

QTEST_GUILESS_MAIN(TstPinyin)
#include "tst_pinyin.moc"
