/*
 * Turns stored picture bytes into a QImage. Bytes that look like JPEG go to decodeJpeg and
 * everything else goes to QImage::fromData. The optional error text tells apart a JPEG refused as
 * too complex, a damaged picture and a format that cannot be shown. On success the error is
 * cleared, so a reused string never keeps an older message.
 */
#include "goods/goodspicture.h"

#include "common/jpeg.h"

namespace orv {

namespace {
const char *kDamaged = "图片已损坏，无法显示";
const char *kUnknown = "不支持的图片格式，无法显示";

// A null error pointer means the caller wants no text.
void setError(QString *error, const char *text)
{
    if (error)
        *error = QString::fromUtf8(text);
}

} // namespace

QImage decodePicture(const QByteArray &bytes, QString *error)
{
    if (looksLikeJpeg(bytes)) {
        JpegRefusal why = JpegRefusal::None;
        QImage img = decodeJpeg(bytes, nullptr, &why);
        // Only the TooComplex refusal gets its own message, quoting kJpegMaxScans; any other null
        // result counts as damaged.
        if (img.isNull() && why == JpegRefusal::TooComplex) {
            if (error)
                *error = QStringLiteral("图片过于复杂（扫描次数超过%1次），无法显示").arg(kJpegMaxScans);
        } else if (img.isNull()) {
            setError(error, kDamaged);
        } else if (error) {
            error->clear();
        }
        return img;
    }
    QImage img;
    // Empty bytes skip decoding; with no header to match, they are reported as an unknown format.
    if (!bytes.isEmpty())
        img = QImage::fromData(bytes);
    if (img.isNull()) {
        // A known header that does not decode is a damaged picture; anything else
        // (metafiles included) is a format we cannot show.
        const bool known = bytes.startsWith("BM") || bytes.startsWith("\x89PNG") || bytes.startsWith("GIF8") ||
                           bytes.startsWith(QByteArray("\0\0\1\0", 4));
        setError(error, known ? kDamaged : kUnknown);
        return {};
    }
    if (error)
        error->clear();
    return img;
}

} // namespace orv
