// relavo_asset_tool png <in.svg> <out.png> [scale]   render an SVG at its own size × scale
// relavo_asset_tool ico <in.svg> <out.ico>           render a 256-pixel program icon
// relavo_asset_tool wav <out.wav>                    synthesise the short copy chime
// relavo_asset_tool wordmark <out.png> <scale> <font.ttf>...
//                                                    draw the splash's wordmark at × scale
#include <QtMath>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextDocument>
#include <QtEndian>

#include <cstdio>

namespace {
// A null image is the failure result for an SVG that cannot be parsed; writeImage turns it into an
// error. An empty size selects the SVG's own default size.
QImage render(const QString &svg, QSize size) {
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) return {};
    if (size.isEmpty()) size = renderer.defaultSize();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // QImage leaves new pixels uninitialised, so without this fill the areas the SVG does not
    // cover would hold garbage.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    return image;
}

bool writeImage(const QImage &image, const QString &path, const char *format) {
    QImageWriter writer(path, format);
    if (image.isNull() || !writer.write(image)) {
        std::fprintf(stderr, "asset_tool: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// A soft two-note chime, 16-bit mono PCM at 44.1 kHz, about 180 ms.
bool writeChime(const QString &path) {
    constexpr int rate = 44100;
    // 44100 * 18 / 100 is exactly 7938 samples, or 15876 bytes of PCM.
    constexpr int samples = rate * 18 / 100;
    QByteArray pcm(samples * 2, Qt::Uninitialized);
    for (int i = 0; i < samples; ++i) {
        const double t = double(i) / rate;
        const double frequency = t < 0.07 ? 880.0 : 1318.5;
        // The second factor ramps from 0 to 1 in the first 2.5 ms (1 / 400 s), so the tone does
        // not start with a click; the exponential has fallen to about 0.04 at the end.
        const double envelope = qExp(-t * 18.0) * qMin(1.0, t * 400.0);
        const auto value = qint16(0.35 * 32767 * envelope * qSin(2 * M_PI * frequency * t));
        qToLittleEndian(value, pcm.data() + 2 * i);
    }
    QByteArray wav;
    auto put32 = [&wav](quint32 v) { char b[4]; qToLittleEndian(v, b); wav.append(b, 4); };
    auto put16 = [&wav](quint16 v) { char b[2]; qToLittleEndian(v, b); wav.append(b, 2); };
    wav.append("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 header bytes - 8 + the samples, here 36 +
    // 15876 = 15912.
    put32(36 + pcm.size());
    wav.append("WAVEfmt ");
    put32(16);
    put16(1);        // PCM
    put16(1);        // mono
    put32(rate);
    put32(rate * 2); // bytes per second
    put16(2);        // block align
    put16(16);       // bits per sample
    wav.append("data");
    put32(pcm.size());
    wav.append(pcm);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(wav) == wav.size();
}
} // namespace

// The splash's "RELAVO": REL in the brand green (light), AVO in grey, Raleway at 26 pixels. It
// ships as a picture so that the first frame of the program reads no font.
bool writeWordmark(const QString &path, double scale, const QStringList &fonts) {
    for (const QString &font : fonts) {
        if (QFontDatabase::addApplicationFont(font) < 0) {
            std::fprintf(stderr, "asset_tool: cannot read the font %s\n", qPrintable(font));
            return false;
        }
    }
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setHtml(QStringLiteral("<span style=\"font-family:'Raleway'; font-size:26px;\">"
                                    "<span style=\"color:#7ACB00; font-weight:300;\">REL</span>"
                                    "<span style=\"color:#999999;\">AVO</span></span>"));
    document.setTextWidth(document.idealWidth());
    // Whole points, so that each picture is its size in points times its scale.
    const QSize size(qCeil(document.size().width()), qCeil(document.size().height()));
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        document.drawContents(&painter);
    }
    return writeImage(image, path, "png");
}

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args[1] == "png") {
        const double scale = args.size() >= 5 ? args[4].toDouble() : 2.0;
        QSvgRenderer probe(args[2]);
        return writeImage(render(args[2], probe.defaultSize() * scale), args[3], "png") ? 0 : 1;
    }
    if (args.size() >= 4 && args[1] == "ico")
        return writeImage(render(args[2], QSize(256, 256)), args[3], "ico") ? 0 : 1;
    if (args.size() >= 3 && args[1] == "wav") return writeChime(args[2]) ? 0 : 1;
    if (args.size() >= 5 && args[1] == "wordmark")
        return writeWordmark(args[2], args[3].toDouble(), args.mid(4)) ? 0 : 1;
    std::fprintf(stderr, "usage: relavo_asset_tool png|ico|wav|wordmark ...\n");
    return 2;
}
