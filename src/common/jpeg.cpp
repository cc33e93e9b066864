#include "common/jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

extern "C" {
#include <jpeglib.h>
#include <jerror.h>
}

namespace orv {

namespace {
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    int code = 0; // libjpeg's message code of the failure
    bool tooManyScans = false;
};

// libjpeg's default handler ends the process; jump back to the caller instead.
extern "C" void errorExit(j_common_ptr cinfo)
{
    auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
    err->code = cinfo->err->msg_code;
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// A warning means corrupt or missing data that libjpeg would paper over with grey: damage.
extern "C" void emitMessage(j_common_ptr cinfo, int level)
{
    if (level < 0)
        errorExit(cinfo);
}

extern "C" void silentOutput(j_common_ptr) {}

// A progressive file may repeat scans over the whole frame without end; each costs a
// pass over every block, so a few kilobytes can keep the decoder busy for minutes.
struct ScanLimit {
    jpeg_progress_mgr pub;
    ErrorManager *err;
};

extern "C" void checkScans(j_common_ptr cinfo)
{
    if (!cinfo->is_decompressor)
        return;
    const auto *d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number <= kJpegMaxScans)
        return;
    auto *limit = reinterpret_cast<ScanLimit *>(cinfo->progress);
    std::snprintf(limit->err->message, sizeof limit->err->message, "JPEG has more than %d scans", kJpegMaxScans);
    limit->err->tooManyScans = true;
    std::longjmp(limit->err->jump, 1);
}

JpegRefusal refusalOf(int code)
{
    switch (code) {
    case JERR_NO_SOI:
    case JERR_INPUT_EMPTY:
        return JpegRefusal::NotJpeg;
    case JWRN_JPEG_EOF:
    case JERR_INPUT_EOF:
        return JpegRefusal::Truncated;
    case JERR_OUT_OF_MEMORY:
    case JERR_IMAGE_TOO_BIG:
        return JpegRefusal::TooLarge;
    default:
        return JpegRefusal::Damaged;
    }
}
} // namespace

QString jpegRefusalText(JpegRefusal why)
{
    switch (why) {
    case JpegRefusal::None: return QString();
    case JpegRefusal::NotJpeg: return QStringLiteral("文件不是 JPEG 图片");
    case JpegRefusal::Truncated: return QStringLiteral("图片数据不完整");
    case JpegRefusal::TooLarge: return QStringLiteral("图片太大（超过 %1 万像素）").arg(kJpegMaxPixels / 10000);
    case JpegRefusal::TooComplex: return QStringLiteral("图片过于复杂（扫描次数超过 %1 次）").arg(kJpegMaxScans);
    case JpegRefusal::Damaged: break;
    }
    return QStringLiteral("图片数据已损坏");
}

quint64 jpegPixelBudget(qint64 bytes)
{
    // Even a flat baseline picture spends some bits on every 8x8 block; 4096 pixels a byte
    // leaves room for any real picture, with a floor so tiny icons always pass.
    const quint64 bySize = quint64(qMax<qint64>(bytes, 0)) * 4096;
    return qMin(kJpegMaxPixels, qMax<quint64>(bySize, 1024 * 1024));
}

QImage decodeJpeg(const QByteArray &data, QString *error, JpegRefusal *why)
{
    if (why)
        *why = JpegRefusal::None;
    if (data.isEmpty()) {
        if (error)
            *error = QStringLiteral("Empty JPEG data");
        if (why)
            *why = JpegRefusal::NotJpeg;
        return {};
    }
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = errorExit;
    err.pub.emit_message = emitMessage;
    err.pub.output_message = silentOutput;
    err.message[0] = 0;
    ScanLimit progress{};
    progress.pub.progress_monitor = checkScans;
    progress.err = &err;
    // Everything that must survive the longjmp lives outside the protected region.
    QImage *volatile result = new QImage;
    const char *volatile failure = nullptr;
    volatile JpegRefusal failureKind = JpegRefusal::Damaged;
    unsigned char *volatile row = nullptr;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::free(row);
        if (error)
            *error = failure ? QString::fromLatin1(failure) : QString::fromLatin1(err.message);
        if (why)
            *why = err.tooManyScans ? JpegRefusal::TooComplex : failure ? JpegRefusal(failureKind) : refusalOf(err.code);
        delete result;
        return {};
    }
    jpeg_create_decompress(&cinfo);
    cinfo.progress = &progress.pub; // after the create, which clears the struct
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_save_markers(&cinfo, JPEG_APP0 + 14, 0xFFFF); // Adobe marker: CMYK stored inverted
    jpeg_read_header(&cinfo, TRUE);
    const quint64 pixels = quint64(cinfo.image_width) * cinfo.image_height;
    const quint64 budget = jpegPixelBudget(data.size());
    if (pixels == 0 || pixels > budget || cinfo.image_width > 65535 || cinfo.image_height > 65535) {
        failure = "JPEG frame too large for its data";
        // Only a file big enough to hold the frame is a picture too large; a small one
        // claiming a huge frame is damaged.
        if (pixels != 0 && budget == kJpegMaxPixels)
            failureKind = JpegRefusal::TooLarge;
        std::longjmp(err.jump, 1);
    }
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    const bool inverted = cmyk && cinfo.saw_Adobe_marker;
    if (cmyk)
        cinfo.out_color_space = JCS_CMYK;
    else if (cinfo.jpeg_color_space == JCS_GRAYSCALE)
        cinfo.out_color_space = JCS_GRAYSCALE;
    else
        cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    const int w = int(cinfo.output_width), h = int(cinfo.output_height);
    const int comps = cinfo.output_components;
    *result = QImage(w, h, QImage::Format_RGB32);
    row = static_cast<unsigned char *>(std::malloc(size_t(w) * size_t(comps)));
    if (result->isNull() || !row) {
        failure = "JPEG image too large";
        failureKind = JpegRefusal::TooLarge;
        std::longjmp(err.jump, 1);
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[1] = {row};
        const int y = int(cinfo.output_scanline);
        if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) {
            failure = "JPEG data cut short";
            failureKind = JpegRefusal::Truncated;
            std::longjmp(err.jump, 1);
        }
        auto *out = reinterpret_cast<QRgb *>(result->scanLine(y));
        for (int x = 0; x < w; ++x) {
            const unsigned char *p = row + size_t(x) * size_t(comps);
            if (comps == 1) {
                out[x] = qRgb(p[0], p[0], p[0]);
            } else if (comps == 4) {
                // Adobe writes CMYK inverted; other writers store it plain.
                int c = p[0], m = p[1], yy = p[2], k = p[3];
                if (!inverted) {
                    c = 255 - c;
                    m = 255 - m;
                    yy = 255 - yy;
                    k = 255 - k;
                }
                out[x] = qRgb(c * k / 255, m * k / 255, yy * k / 255);
            } else {
                out[x] = qRgb(p[0], p[1], p[2]);
            }
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::free(row);
    QImage img = *result;
    delete result;
    if (error)
        error->clear();
    return img;
}

} // namespace orv
