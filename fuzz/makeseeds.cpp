// Writes the fuzz targets' starting inputs into the folder given on the command line, one
// subfolder per target, from the same generated fixtures as the tests.
#include "dngwriter.h"
#include "heifwriter.h"
#include "imagebytes.h"
#include "webpwriter.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>

namespace {

QImage picture(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QPainter(&image).fillRect(0, 0, size.width() / 2, size.height() / 2, Qt::white);
    return image;
}

void writeSeed(const QString &folder, const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(folder);
    QFile file(folder + '/' + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(file.fileName()));
}

QByteArray prefixed(char first, const QByteArray &bytes)
{
    return first + bytes;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2)
        qFatal("usage: makeseeds <folder>");
    const QString root = QString::fromLocal8Bit(argv[1]);

    const QByteArray heicOne = HeifWriter::heicFile({ picture({ 24, 16 }, Qt::red) });
    const QByteArray heicThree
        = HeifWriter::heicFile({ picture({ 24, 16 }, Qt::red), picture({ 16, 16 }, Qt::green),
                                 picture({ 16, 24 }, Qt::blue) },
                               1);
    const QByteArray gif = ImageBytes::gif(3, 1);
    const QByteArray webp = WebpWriter::animatedWebp(
        { picture({ 16, 12 }, Qt::red), picture({ 16, 12 }, Qt::blue) }, 100);
    QMap<QString, QByteArray> dngs;
    for (int orientation : { 1, 6 }) {
        const QImage raw = picture({ 48, 32 }, Qt::blue);
        const QString suffix = QString::number(orientation) + ".dng";
        dngs["none-" + suffix]
            = DngWriter::dngFile({ raw, orientation, DngWriter::Preview::None, {} });
        dngs["jpeg-" + suffix]
            = DngWriter::dngFile({ raw, orientation, DngWriter::Preview::Jpeg, { 32, 24 } });
        dngs["bitmap-" + suffix]
            = DngWriter::dngFile({ raw, orientation, DngWriter::Preview::Bitmap, { 32, 24 } });
    }
    // A maker directory (Phase One's layout) in the header, which LibRaw parses beside the tags.
    DngWriter::Spec withMakerDirectory {
        picture({ 48, 32 }, Qt::blue), 1, DngWriter::Preview::None, {}
    };
    withMakerDirectory.metadataLength = 64;
    dngs["maker-directory-1.dng"] = DngWriter::dngFile(withMakerDirectory);

    writeSeed(root + "/heif", "one.heic", heicOne);
    writeSeed(root + "/heif", "three.heic", heicThree);
    writeSeed(root + "/heif", "gain-map.heic",
              HeifWriter::gainMapFile(picture({ 24, 16 }, Qt::red), picture({ 12, 8 }, Qt::green)));
    for (auto it = dngs.cbegin(); it != dngs.cend(); ++it)
        writeSeed(root + "/raw", it.key(), it.value());

    // The identification target's first byte picks the suffix: 0 jpg, 1 png, 2 gif, 3 webp,
    // 5 heic, 6 dng.
    const QString identify = root + "/documentinfo";
    const QImage still = picture({ 16, 12 }, Qt::green);
    writeSeed(identify, "orientation6.jpg", prefixed(0, ImageBytes::jpegWithOrientation(still, 6)));
    writeSeed(identify, "apng.png", prefixed(1, ImageBytes::pngWithAnimationControl(still, 0)));
    writeSeed(identify, "anim.gif", prefixed(2, gif));
    writeSeed(identify, "anim.webp", prefixed(3, webp));
    writeSeed(identify, "vp8x.webp", prefixed(3, ImageBytes::webpHeader(true, 0x02)));
    writeSeed(identify, "one.heic", prefixed(5, heicOne));
    writeSeed(identify, "jpeg.dng", prefixed(6, dngs.value("jpeg-6.dng")));

    // The animation target's first byte picks the source: 0 HEIF, 1 GIF, 2 WebP.
    writeSeed(root + "/animation", "three.heic", prefixed(0, heicThree));
    writeSeed(root + "/animation", "anim.gif", prefixed(1, gif));
    writeSeed(root + "/animation", "anim.webp", prefixed(2, webp));

    // The reading target's first byte picks the suffix: 0 bmp, 1 tif, 2 icns, 3 mng, 5 gif,
    // 7 jpg, 8 ico, 9 svg, 10 svgz.
    const QString read = root + "/imageread";
    const QByteArray runs("\x04\x01\x00\x02\x02\x02\x00\x01", 8); // a run, a skip, the end
    writeSeed(
        read, "rle8.bmp",
        prefixed(0, ImageBytes::bitmap({ 8, 4 }, 8, 1, { qRgb(0, 0, 0), qRgb(255, 0, 0) }, runs)));
    writeSeed(read, "pages.tif",
              prefixed(1, ImageBytes::multiPageTiff({ still, picture({ 8, 6 }, Qt::red) })));
    writeSeed(read, "tiles.tif",
              prefixed(1, ImageBytes::tiffDirectories({ { { 64, 32 }, 3, 0, { 16, 16 } } })));
    writeSeed(read, "entries.icns",
              prefixed(2,
                       ImageBytes::icns({ { "ic07", ImageBytes::encoded(still, "PNG") },
                                          { "ic08", ImageBytes::pngHeader({ 256, 256 }) } })));
    writeSeed(read, "frame.mng", prefixed(3, ImageBytes::mng({ 16, 12 }, still)));
    // Images that libmng lays out besides the frame, of each kind of header.
    const QByteArray embedded = ImageBytes::pngHeader({ 24, 16 }, 16, 6).mid(8)
        + ImageBytes::jngHeaderChunk({ 20, 12 }, 14, 12)
        + ImageBytes::pngHeader({ 8, 8 }, 8, 3).mid(8).replace(4, 4, "BASI");
    writeSeed(read, "embedded.mng", prefixed(3, ImageBytes::mngOfChunks({ 16, 12 }, embedded)));
    // Taken by Qt's MNG reader once its GIF reader, offered the file first, turns it down.
    writeSeed(read, "mng-named.gif", prefixed(5, ImageBytes::mng({ 16, 12 }, still)));
    // Taken by Qt's GIF reader without the GIF signature.
    writeSeed(read, "unsigned.gif", prefixed(5, ImageBytes::gif(2, 0).replace(0, 6, "notgif")));
    const QVector<QPair<QByteArray, QByteArray>> icons
        = { { "is32", QByteArray(768, '\x80') }, { "ic07", ImageBytes::encoded(still, "PNG") } };
    writeSeed(read, "container.icns",
              prefixed(2, ImageBytes::icns({ { "odrp", ImageBytes::icnsEntries(icons) } })));
    writeSeed(
        read, "contents.icns",
        prefixed(2, ImageBytes::icns(decltype(icons) { ImageBytes::icnsContents(icons) } + icons)));
    writeSeed(read, "orientation6.jpg", prefixed(7, ImageBytes::jpegWithOrientation(still, 6)));
    // Objects libmng clones and magnifies.
    const QByteArray object = ImageBytes::pngChunk("DEFI", QByteArray("\0\1", 2))
        + ImageBytes::encoded(still, "PNG").mid(8);
    writeSeed(read, "objects.mng",
              prefixed(3,
                       ImageBytes::mngOfChunks(
                           { 16, 12 },
                           object + ImageBytes::pngChunk("CLON", QByteArray("\0\1\0\2", 4))
                               + ImageBytes::pngChunk("MAGN", QByteArray("\0\1\0\2\1\0\2", 7)))));
    const QByteArray png = ImageBytes::encoded(still, "PNG");
    writeSeed(read, "entries.ico",
              prefixed(8, ImageBytes::ico({ { 16, 12, png }, { 0, 0, png } })));
    writeSeed(read, "embedding.svg", prefixed(9, ImageBytes::svgEmbedding({ 16, 12 }, png)));
    writeSeed(read, "naming.svg", prefixed(9, ImageBytes::svg({ 16, 12 }, "picture.png")));
    writeSeed(read, "embedding.svgz",
              prefixed(10, ImageBytes::gzip(ImageBytes::svgEmbedding({ 16, 12 }, png))));
    return 0;
}
