// The JPEG decoder bounds the work a file may ask for: a progressive file decodes,
// one with more scans than any encoder writes is refused before its passes are run.
#include "common/jpeg.h"
#include "jpegfixture.h"

#include <QtTest>

using namespace orv::test;

namespace {
// A grey ramp, so every coefficient carries something.
QImage ramp(int w, int h)
{
    QImage img(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.scanLine(y)[x] = uchar((x * 7 + y * 3) % 256);
    return img;
}
} // namespace

class TstJpeg : public QObject {
    Q_OBJECT
private slots:
    void scans_data()
    {
        QTest::addColumn<int>("passes");
        QTest::addColumn<int>("scans");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("usual progression") << 0 << 6 << true;
        QTest::newRow("a scan per coefficient") << 1 << 64 << true;
        QTest::newRow("beyond the limit") << 2 << 127 << false;
        QTest::newRow("far beyond") << 11 << 694 << false;
    }
    void scans()
    {
        QFETCH(int, passes);
        QFETCH(int, scans);
        QFETCH(bool, decodes);
        const QImage source = ramp(64, 48);
        const QByteArray file = progressiveJpeg(source, passes);
        QCOMPARE(jpegScanCount(file), scans);
        QString error;
        orv::JpegRefusal why = orv::JpegRefusal::Damaged;
        const QImage img = orv::decodeJpeg(file, &error, &why);
        if (!decodes) {
            QVERIFY(img.isNull());
            QCOMPARE(error, QStringLiteral("JPEG has more than %1 scans").arg(orv::kJpegMaxScans));
            QCOMPARE(why, orv::JpegRefusal::TooComplex);
            return;
        }
        QCOMPARE(why, orv::JpegRefusal::None);
        QVERIFY2(!img.isNull(), qPrintable(error));
        QCOMPARE(img.size(), source.size());
        QVERIFY(qAbs(qGray(img.pixel(40, 20)) - int(source.scanLine(20)[40])) < 12);
    }

    // Each refusal has its kind and the operator's words; libjpeg's own text stays technical.
    void refusals_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("why");
        QTest::addColumn<QString>("text");
        const QByteArray good = baselineJpeg(ramp(64, 48));
        const int sof = int(good.indexOf(QByteArray("\xFF\xC0", 2)));
        QVERIFY(sof > 0);
        // A start-of-frame header claiming a 65500 x 65500 frame.
        auto hugeFrame = [sof](QByteArray d) {
            d[sof + 5] = char(0xFF);
            d[sof + 6] = char(0xDC);
            d[sof + 7] = char(0xFF);
            d[sof + 8] = char(0xDC);
            return d;
        };
        QByteArray badPrecision = good;
        badPrecision[sof + 4] = char(3);
        using R = orv::JpegRefusal;
        QTest::newRow("text named .jpg") << QByteArray("this is not a picture") << int(R::NotJpeg)
                                         << QStringLiteral("文件不是 JPEG 图片");
        QTest::newRow("empty") << QByteArray() << int(R::NotJpeg) << QStringLiteral("文件不是 JPEG 图片");
        QTest::newRow("cut in half") << good.left(good.size() / 2) << int(R::Truncated)
                                     << QStringLiteral("图片数据不完整");
        QTest::newRow("bad sample precision") << badPrecision << int(R::Damaged) << QStringLiteral("图片数据已损坏");
        QTest::newRow("small file, huge frame") << hugeFrame(good) << int(R::Damaged)
                                                << QStringLiteral("图片数据已损坏");
        // Bytes after the end are never read, but a file of that size may hold a big frame.
        QTest::newRow("big file, huge frame") << hugeFrame(good + QByteArray(20000, 'x')) << int(R::TooLarge)
                                              << QStringLiteral("图片太大（超过 4000 万像素）");
        QTest::newRow("too many scans") << progressiveJpeg(ramp(64, 48), 2) << int(R::TooComplex)
                                        << QStringLiteral("图片过于复杂（扫描次数超过 100 次）");
    }
    void refusals()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, why);
        QFETCH(QString, text);
        QString error;
        orv::JpegRefusal refusal = orv::JpegRefusal::None;
        QVERIFY(orv::decodeJpeg(data, &error, &refusal).isNull());
        QCOMPARE(int(refusal), why);
        QCOMPARE(orv::jpegRefusalText(refusal), text);
        QVERIFY(!error.isEmpty());
    }
};

QTEST_MAIN(TstJpeg)
#include "tst_jpeg.moc"
