/*
 * Tests for KRConvertEngine and its helpers in KRImageUtils and KRImageLimits, driven by small
 * generated images whose expected pixels, sizes and ink placement can be worked out by hand. Each
 * test fills a KRConvertSettings, builds an engine from a pointer to it, calls convert and
 * inspects the result; data-driven tests pair a _data slot that adds rows with a slot that fetches
 * them. The helpers in the anonymous namespace build fixtures (filled images, corner colours,
 * black text settings) and measure results (changed bounding box, ink weight and centre, slant).
 * Some tests change the settings after an engine exists, to check what the engine keeps from
 * construction time.
 */
#include "krtestmain.h"

#include "krconvertengine.h"
#include "krconvertsettings.h"
#include "krimagelimits.h"
#include "krimageutils.h"

#include <QPainter>
#include <QRegularExpression>
#include <QtMath>

#include <climits>

namespace {

// Four distinct corner colours, so any turn or flip can be read back from which colour lands in
// which output corner.
const QRgb topLeftColour = qRgb(255, 0, 0);
const QRgb topRightColour = qRgb(0, 255, 0);
const QRgb bottomLeftColour = qRgb(0, 0, 255);
const QRgb bottomRightColour = qRgb(255, 255, 0);

// A 4 x 3 image, grey inside, with a distinct colour in each corner.
QImage cornerImage()
{
    // RGB32 keeps the pixels opaque, so a defaults-only conversion converted back to RGB32
    // compares equal to this image.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(qRgb(128, 128, 128));
    image.setPixel(0, 0, topLeftColour);
    image.setPixel(3, 0, topRightColour);
    image.setPixel(0, 2, bottomLeftColour);
    image.setPixel(3, 2, bottomRightColour);
    return image;
}

// The default format is premultiplied ARGB, which can hold Qt::transparent; tests that need opaque
// pixels pass Format_RGB32.
QImage filled(int width, int height, QColor colour,
              QImage::Format format = QImage::Format_ARGB32_Premultiplied)
{
    QImage image(width, height, format);
    image.fill(colour);
    return image;
}

// Bounding box of the pixels that differ from the background colour.
QRect changedArea(const QImage &image, QRgb background)
{
    // Starts as a null QRect; uniting a null rect with a pixel rect gives that pixel rect, and if
    // no pixel differs the result stays an empty QRect, which tests compare against QRect().
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                area |= QRect(x, y, 1, 1);
    return area;
}

const QRgb white = qRgb(255, 255, 255);

// How dark a pixel of black ink on white is: 0 for white, 255 for black.
int darkness(QRgb pixel)
{
    // qGray weighs the channels, so 255 - qGray maps pure white to 0 and pure black to 255;
    // coloured anti-aliased edges count in between.
    return 255 - qGray(pixel);
}

// How much ink there is, and its darkness-weighted centre.
struct Ink
{
    // Sum of darkness over all pixels; tests divide two weights to compare how much ink two
    // renderings used.
    double weight = 0;
    // Darkness-weighted mean pixel position; left at (0, 0) when the image has no ink at all.
    QPointF centre;
};

Ink inkOf(const QImage &image)
{
    Ink ink;
    double x = 0;
    double y = 0;
    for (int row = 0; row < image.height(); ++row)
        for (int column = 0; column < image.width(); ++column) {
            const int dark = darkness(image.pixel(column, row));
            ink.weight += dark;
            x += dark * column;
            y += dark * row;
        }
    // Guards the division: a blank image keeps weight 0 and a default centre instead of NaN.
    if (ink.weight > 0)
        ink.centre = QPointF(x / ink.weight, y / ink.weight);
    return ink;
}

// How far the ink of the top third of the inked rows lies right of the ink of the bottom third:
// a few pixels for slanted strokes, none for upright ones.
double inkSlant(const QImage &image)
{
    // The thirds are taken from the inked rows only, so blank margins above and below the text do
    // not dilute the comparison.
    const QRect area = changedArea(image, white);
    // Integer division: an ink box 50 rows high gives thirds of 16 rows, and the middle 18 rows
    // are ignored.
    const int third = area.height() / 3;
    const QImage top = image.copy(area.left(), area.top(), area.width(), third);
    // bottom() is the last inked row, so bottom() + 1 - third is the first row of the lowest
    // third.
    const QImage bottom = image.copy(area.left(), area.bottom() + 1 - third, area.width(), third);
    // Positive when the upper strokes sit further right than the lower ones, which is how italic
    // strokes lean in y-down image coordinates.
    return inkOf(top).centre.x() - inkOf(bottom).centre.x();
}

// A font whose bold and italic faces are installed with the system's fonts.
QFont watermarkFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // NoFontMerging keeps Qt from drawing glyphs with a fallback font, so bold and italic results
    // come from this one family.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

// Black text in a font with bold and italic faces, placed by the given position.
KRConvertSettings blackText(const QString &text, int size, int position)
{
    KRConvertSettings settings;
    settings.text = text;
    settings.textFont = watermarkFont();
    settings.textSize = size;
    settings.textColor = Qt::black;
    settings.textPosition = position;
    return settings;
}

// The text's box as the engine measures it, on an image of the given size.
QRect measuredTextBox(const KRConvertSettings &settings, const QSize &size)
{
    // The image only gives the painter a device and the layout width for wrapping; its pixels are
    // never read.
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QFont font = settings.textFont;
    // Sets the size in pixels, as the settings' textSize is used as a pixel size elsewhere in
    // these tests.
    font.setPixelSize(settings.textSize);
    painter.setFont(font);
    // The box is bounded by the full image rectangle with word wrap, so a long text is measured
    // across several lines.
    return painter.fontMetrics().boundingRect(image.rect(), Qt::TextWordWrap, settings.text);
}

bool near(const QPointF &a, const QPointF &b, double tolerance)
{
    // Checks each axis separately, so the tolerance describes a square around b rather than a
    // circle.
    return qAbs(a.x() - b.x()) <= tolerance && qAbs(a.y() - b.y()) <= tolerance;
}

QString describe(const QPointF &point)
{
    return QStringLiteral("(%1, %2)").arg(point.x()).arg(point.y());
}

} // namespace

// Each private slot is run by QtTest in declaration order; a slot with a matching _data slot is
// run once per row that the _data slot adds.
class TestKRConvertEngine : public QObject
{
    Q_OBJECT

private slots:
    void defaultsKeepPixelsAndSetResolution();
    void imageHandedOverIsNotCopied();
    void nullInputGivesNullResult();
    void geometry_data();
    void geometry();
    void cornersLandWhereTheTurnSays_data();
    void cornersLandWhereTheTurnSays();
    void resolution_data();
    void resolution();
    void borderCoversOuterPixels();
    void borderWiderThanHalfCoversAll();
    void translucentBorderBlends();
    void paletteImageGetsItsBorder();
    void blankTextDrawsNothing();
    void textIsDrawnAtItsPosition();
    void longTextWrapsInsideTheImage();
    void autoSizedTextReachesTheTargetWidth();
    void fitTextSizeStopsAfterAHundredSteps();
    void stampOpacityIsKeptPerEngine();
    void stampScaleAndPosition();
    void scaleToFit_data();
    void scaleToFit();
    void scaleToCoverAndFitScale();
    void textTurnsAboutItsBoxCentre_data();
    void textTurnsAboutItsBoxCentre();
    void textStyle_data();
    void textStyle();
    void stampAtCustomPosition_data();
    void stampAtCustomPosition();
    void stampTurnsAboutItsBoxCentre_data();
    void stampTurnsAboutItsBoxCentre();
    void exceedsPixelLimit_data();
    void exceedsPixelLimit();
    void ratioTwoImagesArePaintedInPixels_data();
    void ratioTwoImagesArePaintedInPixels();
};

void TestKRConvertEngine::defaultsKeepPixelsAndSetResolution()
{
    // Default settings: no resize target, no border, text or stamp, so only the resolution is
    // expected to change.
    KRConvertSettings settings;
    KRConvertEngine engine(&settings);
    const QImage input = cornerImage();
    const QImage output = engine.convert(input);
    QCOMPARE(output.size(), input.size());
    // The output may come back in another format, so it is converted to RGB32 before the pixel
    // comparison.
    QCOMPARE(output.convertToFormat(QImage::Format_RGB32), input);
    // 3779 dots per metre is 96 dots per inch: 96 / 0.0254 = 3779.5, truncated. The resolution
    // rows below follow the same rule.
    QCOMPARE(output.dotsPerMeterX(), 3779);
    QCOMPARE(output.dotsPerMeterY(), 3779);
}

// The batch hands each decoded photograph over whole: setting the resolution on it must not copy
// every pixel, while an image the caller keeps stays as it was.
void TestKRConvertEngine::imageHandedOverIsNotCopied()
{
    KRConvertSettings settings;
    KRConvertEngine engine(&settings);
    QImage handedOver = cornerImage();
    // Recorded before the move, because the moved-from image no longer owns the buffer afterwards.
    const uchar *pixels = handedOver.constBits();
    const QImage output = engine.convert(std::move(handedOver));
    // Same address means the pixel buffer passed through without a detach, even though its
    // resolution was changed.
    QCOMPARE(output.constBits(), pixels);
    QCOMPARE(output.dotsPerMeterX(), 3779);
    const QImage kept = cornerImage();
    const int keptResolution = kept.dotsPerMeterX();
    // The kept image must start at a different resolution, or the engine would not need to change
    // it and the copy check below would prove nothing.
    QVERIFY(keptResolution != 3779);
    // An lvalue input shares its data with the caller; setting the resolution on that shared image
    // makes QImage detach, so the output gets a buffer of its own.
    QVERIFY(engine.convert(kept).constBits() != kept.constBits());
    // The caller's image keeps its original resolution after the conversion.
    QCOMPARE(kept.dotsPerMeterX(), keptResolution);
}

void TestKRConvertEngine::nullInputGivesNullResult()
{
    KRConvertSettings settings;
    KRConvertEngine engine(&settings);
    QVERIFY(engine.convert(QImage()).isNull());
}

void TestKRConvertEngine::geometry_data()
{
    QTest::addColumn<QSize>("input");
    QTest::addColumn<int>("rotateMode");
    QTest::addColumn<bool>("resizeEnabled");
    QTest::addColumn<int>("resizeMode");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("percentage");
    QTest::addColumn<bool>("enlargeSmall");
    QTest::addColumn<QSize>("output");

    // Column order: input size, rotate mode, resize on, resize mode, width, height, percentage,
    // enlarge small, expected output size.
    QTest::newRow("defaults") << QSize(400, 300) << 0 << true << 0 << 0 << 0 << 100 << false
                              << QSize(400, 300);
    // Rotate mode 1 swaps the sides (400 x 300 becomes 300 x 400) even with resizing switched off.
    QTest::newRow("left, resize off")
        << QSize(400, 300) << 1 << false << 0 << 800 << 0 << 100 << false << QSize(300, 400);
    QTest::newRow("180 keeps size")
        << QSize(400, 300) << 3 << true << 0 << 0 << 0 << 100 << false << QSize(400, 300);
    // A width target above the input's width leaves the size unchanged unless enlargeSmall is set,
    // as the next row shows.
    QTest::newRow("width 800, small kept")
        << QSize(400, 300) << 0 << true << 0 << 800 << 0 << 100 << false << QSize(400, 300);
    QTest::newRow("width 800, enlarged")
        << QSize(400, 300) << 0 << true << 0 << 800 << 0 << 100 << true << QSize(800, 600);
    // Resize mode 0 fits the width and keeps the aspect ratio: 4000 x 3000 scaled by 800 / 4000 =
    // 0.2 gives 800 x 600.
    QTest::newRow("width 800 from 4000")
        << QSize(4000, 3000) << 0 << true << 0 << 800 << 0 << 100 << false << QSize(800, 600);
    // Resize mode 1 fits the height: 150 / 300 = 0.5 turns 400 x 300 into 200 x 150.
    QTest::newRow("height 150") << QSize(400, 300) << 0 << true << 1 << 0 << 150 << 100 << false
                                << QSize(200, 150);
    // Resize mode 2 scales by percent: 301 x 201 at 50% is 150.5 x 100.5, truncated to 150 x 100.
    QTest::newRow("percentage 50 truncates")
        << QSize(301, 201) << 0 << true << 2 << 0 << 0 << 50 << false << QSize(150, 100);
    // Resize mode 3 takes both targets as given; here the 1000 height is above the input's 300, so
    // the 100 width is applied too and the aspect ratio is lost.
    QTest::newRow("free stretches once one side is larger")
        << QSize(400, 300) << 0 << true << 3 << 100 << 1000 << 100 << false << QSize(100, 1000);
    QTest::newRow("right turn, then free")
        << QSize(400, 300) << 2 << true << 3 << 100 << 1000 << 100 << false << QSize(100, 1000);
    // The turn comes first: 400 x 300 turned right is 300 x 400, and fitting width 150 halves it
    // to 150 x 200.
    QTest::newRow("right turn, then width 150")
        << QSize(400, 300) << 2 << true << 0 << 150 << 0 << 100 << false << QSize(150, 200);
    QTest::newRow("resize off ignores targets")
        << QSize(400, 300) << 0 << false << 3 << 10 << 10 << 100 << true << QSize(400, 300);
    QTest::newRow("zero target keeps size")
        << QSize(400, 300) << 0 << true << 0 << 0 << 0 << 100 << true << QSize(400, 300);
    // A resize mode outside 0 to 3 leaves the size as it is.
    QTest::newRow("unknown mode keeps size")
        << QSize(400, 300) << 0 << true << 7 << 10 << 10 << 100 << true << QSize(400, 300);
    // 4000 x 10 at width 100 scales the height to 0.25, which is raised to 1 so no side becomes
    // zero.
    QTest::newRow("thin image keeps a pixel")
        << QSize(4000, 10) << 0 << true << 0 << 100 << 0 << 100 << false << QSize(100, 1);
    // Past the pixel budget: refused before anything is scaled, as for an unreadable file.
    QTest::newRow("percentage past a side")
        << QSize(100, 10) << 0 << true << 2 << 0 << 0 << 65600 << true << QSize(65600, 6560);
    // 17000 x 17000 is 289,000,000 pixels, past the 16384 x 16384 count that
    // exceedsPixelLimit_data marks as the largest allowed square.
    QTest::newRow("percentage past the pixel count")
        << QSize(1000, 1000) << 0 << true << 2 << 0 << 0 << 1700 << true << QSize(17000, 17000);
    // A percentage of INT_MAX would overflow int arithmetic; the expected size shows both sides
    // held at INT_MAX instead.
    QTest::newRow("percentage no int can hold") << QSize(100, 100) << 0 << true << 2 << 0 << 0
                                                << INT_MAX << true << QSize(INT_MAX, INT_MAX);
    // Each side is within the 65535 per-side limit, but their product is far past the pixel count.
    QTest::newRow("free size past the pixel count")
        << QSize(40, 30) << 0 << true << 3 << 65535 << 65535 << 100 << true << QSize(65535, 65535);
}

void TestKRConvertEngine::geometry()
{
    QFETCH(QSize, input);
    QFETCH(int, rotateMode);
    QFETCH(bool, resizeEnabled);
    QFETCH(int, resizeMode);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, percentage);
    QFETCH(bool, enlargeSmall);
    QFETCH(QSize, output);

    KRConvertSettings settings;
    settings.rotateMode = rotateMode;
    settings.resizeEnabled = resizeEnabled;
    settings.resizeMode = resizeMode;
    settings.resizeWidth = width;
    settings.resizeHeight = height;
    settings.resizePercentage = percentage;
    settings.enlargeSmall = enlargeSmall;

    // outputSize is static and computes the size from the settings alone, without any pixels.
    QCOMPARE(KRConvertEngine::outputSize(input.width(), input.height(), settings), output);
    // The expected refusal is derived from the same limit the engine uses, so each row's expected
    // output is checked both ways.
    const bool refused = KRImageLimits::exceedsPixelLimit(output);
    if (refused)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Output too large:"));
    KRConvertEngine engine(&settings);
    const QImage converted = engine.convert(filled(input.width(), input.height(), Qt::white));
    QCOMPARE(converted.isNull(), refused);
    // A null QImage reports a size of 0 x 0.
    QCOMPARE(converted.size(), refused ? QSize(0, 0) : output);
}

void TestKRConvertEngine::cornersLandWhereTheTurnSays_data()
{
    QTest::addColumn<bool>("rotateEnabled");
    QTest::addColumn<int>("rotateMode");
    QTest::addColumn<bool>("flipHorizontal");
    QTest::addColumn<bool>("flipVertical");
    // Colours found at the output's top-left, top-right, bottom-left, bottom-right corners.
    QTest::addColumn<QVector<QRgb>>("corners");

    // Mode 1 turns the image counter-clockwise, so the top-right corner ends up at the top left.
    QTest::newRow("left") << true << 1 << false << false
                          << QVector<QRgb> { topRightColour, bottomRightColour, topLeftColour,
                                             bottomLeftColour };
    // Mode 2 turns clockwise, so the bottom-left corner rises to the top left.
    QTest::newRow("right") << true << 2 << false << false
                           << QVector<QRgb> { bottomLeftColour, topLeftColour, bottomRightColour,
                                              topRightColour };
    QTest::newRow("180") << true << 3 << false << false
                         << QVector<QRgb> { bottomRightColour, bottomLeftColour, topRightColour,
                                            topLeftColour };
    QTest::newRow("horizontal flip")
        << true << 0 << true << false
        << QVector<QRgb> { topRightColour, topLeftColour, bottomRightColour, bottomLeftColour };
    QTest::newRow("vertical flip")
        << true << 0 << false << true
        << QVector<QRgb> { bottomLeftColour, bottomRightColour, topLeftColour, topRightColour };
    // With rotateEnabled false, neither the right turn nor both flips are applied and every corner
    // stays where it was.
    QTest::newRow("flips skipped while rotation is off")
        << false << 2 << true << true
        << QVector<QRgb> { topLeftColour, topRightColour, bottomLeftColour, bottomRightColour };
}

void TestKRConvertEngine::cornersLandWhereTheTurnSays()
{
    QFETCH(bool, rotateEnabled);
    QFETCH(int, rotateMode);
    QFETCH(bool, flipHorizontal);
    QFETCH(bool, flipVertical);
    QFETCH(QVector<QRgb>, corners);

    KRConvertSettings settings;
    settings.rotateEnabled = rotateEnabled;
    settings.rotateMode = rotateMode;
    settings.flipHorizontal = flipHorizontal;
    settings.flipVertical = flipVertical;
    KRConvertEngine engine(&settings);
    const QImage output = engine.convert(cornerImage());
    // Computed from the output, since a quarter turn changes the 4 x 3 corner image to 3 x 4.
    const int right = output.width() - 1;
    const int bottom = output.height() - 1;
    QCOMPARE(output.pixel(0, 0), corners[0]);
    QCOMPARE(output.pixel(right, 0), corners[1]);
    QCOMPARE(output.pixel(0, bottom), corners[2]);
    QCOMPARE(output.pixel(right, bottom), corners[3]);
}

void TestKRConvertEngine::resolution_data()
{
    QTest::addColumn<bool>("resizeEnabled");
    QTest::addColumn<int>("resolution");
    QTest::addColumn<int>("dotsPerMetre");
    // The input carries 1000 dots per metre.
    QTest::newRow("96") << true << 96 << 3779;
    // 72 / 0.0254 = 2834.6, so 2834 after truncation.
    QTest::newRow("72") << true << 72 << 2834;
    // 300 / 0.0254 = 11811.02, so 11811.
    QTest::newRow("300") << true << 300 << 11811;
    // A resolution of 0 leaves the input's 1000 dots per metre as they are.
    QTest::newRow("0 keeps the input's") << true << 0 << 1000;
    // With resizing off the resolution setting is ignored as well.
    QTest::newRow("resize off keeps the input's") << false << 300 << 1000;
}

void TestKRConvertEngine::resolution()
{
    QFETCH(bool, resizeEnabled);
    QFETCH(int, resolution);
    QFETCH(int, dotsPerMetre);
    KRConvertSettings settings;
    settings.resizeEnabled = resizeEnabled;
    settings.resolution = resolution;
    QImage input = filled(8, 8, Qt::white);
    input.setDotsPerMeterX(1000);
    input.setDotsPerMeterY(1000);
    KRConvertEngine engine(&settings);
    const QImage output = engine.convert(input);
    QCOMPARE(output.dotsPerMeterX(), dotsPerMetre);
    QCOMPARE(output.dotsPerMeterY(), dotsPerMetre);
}

void TestKRConvertEngine::borderCoversOuterPixels()
{
    KRConvertSettings settings;
    settings.borderWidth = 10;
    settings.borderColor = Qt::red;
    KRConvertEngine engine(&settings);
    const QImage output = engine.convert(filled(100, 80, Qt::white, QImage::Format_RGB32));
    QCOMPARE(output.size(), QSize(100, 80));
    const QRgb red = qRgb(255, 0, 0);
    const QRgb white = qRgb(255, 255, 255);
    // Samples both corners, both ends of the 10 pixel band (0 and 9) and points on each of the
    // four sides.
    for (const QPoint &p : { QPoint(0, 0), QPoint(9, 9), QPoint(99, 79), QPoint(90, 40),
                             QPoint(50, 0), QPoint(50, 79), QPoint(0, 40) })
        QCOMPARE(output.pixel(p), red);
    // (10, 10) and (89, 69) are the first and last pixels just inside the band on a 100 x 80
    // image.
    for (const QPoint &p : { QPoint(10, 10), QPoint(89, 69), QPoint(50, 40) })
        QCOMPARE(output.pixel(p), white);
    // The whole 80 x 60 interior is checked, not only the sampled points.
    QCOMPARE(changedArea(output.copy(10, 10, 80, 60), white), QRect());
}

void TestKRConvertEngine::borderWiderThanHalfCoversAll()
{
    KRConvertSettings settings;
    // 60 is more than half of either side (50 and 40), so the bands from opposite edges overlap
    // and cover every pixel.
    settings.borderWidth = 60;
    settings.borderColor = Qt::red;
    KRConvertEngine engine(&settings);
    const QImage output = engine.convert(filled(100, 80, Qt::white, QImage::Format_RGB32));
    QCOMPARE(output, filled(100, 80, Qt::red, QImage::Format_RGB32));
}

void TestKRConvertEngine::translucentBorderBlends()
{
    KRConvertSettings settings;
    settings.borderWidth = 2;
    settings.borderColor = QColor(0, 0, 0, 128);
    KRConvertEngine engine(&settings);
    const QImage output = engine.convert(filled(10, 10, Qt::white, QImage::Format_RGB32));
    // Black at alpha 128 over white gives about 255 * (1 - 128 / 255) = 127 in each channel; one
    // unit of rounding is allowed.
    QVERIFY(qAbs(qRed(output.pixel(0, 0)) - 127) <= 1);
    QCOMPARE(output.pixel(5, 5), qRgb(255, 255, 255));
}

void TestKRConvertEngine::paletteImageGetsItsBorder()
{
    QImage palette
        = filled(20, 20, Qt::white, QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8);
    QCOMPARE(palette.format(), QImage::Format_Indexed8);
    KRConvertSettings settings;
    settings.borderWidth = 3;
    settings.borderColor = Qt::blue;
    KRConvertEngine engine(&settings);
    const QImage output = engine.convert(palette);
    QCOMPARE(output.pixel(1, 1), qRgb(0, 0, 255));
    QCOMPARE(output.pixel(10, 10), qRgb(255, 255, 255));
}

void TestKRConvertEngine::blankTextDrawsNothing()
{
    KRConvertSettings settings;
    // Spaces, a newline and a tab only; text that is blank after trimming must leave the image
    // untouched.
    settings.text = "   \n\t ";
    settings.textColor = Qt::red;
    KRConvertEngine engine(&settings);
    const QImage input = filled(50, 50, Qt::white, QImage::Format_RGB32);
    QCOMPARE(engine.convert(input), input);
}

void TestKRConvertEngine::textIsDrawnAtItsPosition()
{
    KRConvertSettings settings;
    settings.text = "Watermark";
    settings.textColor = Qt::red;
    settings.textSize = 20;
    const QRgb white = qRgb(255, 255, 255);
    struct Case
    {
        int position;
        QRect inside;
    };
    // Each case gives the region the text's changed pixels must fall inside on a 400 x 300 image:
    // the bottom-right quadrant, the top-left quadrant, or a box starting at the custom point
    // (100, 100).
    const QVector<Case> cases = { { KRConvertSettings::BottomRight, QRect(200, 150, 200, 150) },
                                  { KRConvertSettings::TopLeft, QRect(0, 0, 200, 150) },
                                  { KRConvertSettings::Custom, QRect(100, 100, 200, 100) } };
    settings.textX = 100;
    settings.textY = 100;
    for (const Case &c : cases) {
        settings.textPosition = c.position;
        // A new engine for each position, so each case uses the settings as they are at
        // construction.
        KRConvertEngine engine(&settings);
        const QRect drawn
            = changedArea(engine.convert(filled(400, 300, Qt::white, QImage::Format_RGB32)), white);
        // The non-empty check stops an undrawn text from passing, since an empty rectangle fits
        // inside any box.
        QVERIFY2(!drawn.isEmpty() && c.inside.contains(drawn),
                 qPrintable(QString::number(c.position)));
    }
}

void TestKRConvertEngine::longTextWrapsInsideTheImage()
{
    KRConvertSettings settings;
    settings.text = "one two three four five six seven eight nine ten eleven twelve";
    settings.textColor = Qt::black;
    settings.textSize = 20;
    settings.textPosition = KRConvertSettings::TopLeft;
    KRConvertEngine engine(&settings);
    const QRect drawn = changedArea(
        engine.convert(filled(150, 300, Qt::white, QImage::Format_RGB32)), qRgb(255, 255, 255));
    // Ink never reaches past column 149, the last one of the 150 pixel wide image.
    QVERIFY(drawn.right() < 150);
    // More than three lines' worth of 20 pixel text shows that the words were wrapped, not clipped
    // on one line.
    QVERIFY2(drawn.height() > 3 * 20, "the text should wrap onto several lines");
}

void TestKRConvertEngine::autoSizedTextReachesTheTargetWidth()
{
    KRConvertSettings settings;
    settings.text = "Hi";
    // Size mode 0 sizes the text from textRatio and the image width: 0.5 of 400 gives a 200 pixel
    // target.
    settings.textSizeMode = 0;
    settings.textRatio = 0.5;
    settings.textColor = Qt::black;
    settings.textPosition = KRConvertSettings::TopLeft;
    KRConvertEngine engine(&settings);
    const QRect drawn = changedArea(
        engine.convert(filled(400, 400, Qt::white, QImage::Format_RGB32)), qRgb(255, 255, 255));
    // The measured box reaches 200 pixels; the inked glyphs come close to it.
    QVERIFY2(drawn.width() > 150, qPrintable(QString::number(drawn.width())));
}

void TestKRConvertEngine::fitTextSizeStopsAfterAHundredSteps()
{
    KRConvertSettings settings;
    KRConvertEngine engine(&settings);
    QImage image = filled(100, 100, Qt::white);
    QPainter painter(&image);
    QFont font;
    font.setPointSize(10);
    // A target width of a million pixels is never reached for a single character, so the loop runs
    // until its step limit.
    engine.fitTextSize(painter, image.rect(), 1000000, "x", font);
    // A point-sized font reports -1 pixels, so its first step gives 3.
    QCOMPARE(painter.font().pixelSize(), 3 + 4 * 99);

    font.setPixelSize(12);
    // A target of 1 pixel is already exceeded by the starting font, so its 12 pixel size is kept.
    engine.fitTextSize(painter, image.rect(), 1, "x", font);
    QCOMPARE(painter.font().pixelSize(), 12);
}

void TestKRConvertEngine::stampOpacityIsKeptPerEngine()
{
    KRConvertSettings settings;
    settings.stampImage = filled(4, 4, Qt::red);
    settings.stampOpacity = 128;
    KRConvertEngine engine(&settings);
    // A transparent canvas makes the stamp's alpha readable: the 4 x 4 stamp covers (1, 1) at
    // about half opacity, while (5, 5) is outside it and stays fully transparent.
    const QImage first = engine.convert(filled(10, 10, Qt::transparent));
    QVERIFY(qAbs(qAlpha(first.pixel(1, 1)) - 128) <= 1);
    QCOMPARE(qAlpha(first.pixel(5, 5)), 0);

    // Changed after the engine exists; the second conversion must still use the 128 read at
    // construction.
    settings.stampOpacity = 255;
    const QImage second = engine.convert(filled(10, 10, Qt::transparent));
    QCOMPARE(second.pixel(1, 1), first.pixel(1, 1));

    KRConvertEngine fresh(&settings);
    // A new engine reads the changed settings and stamps at full opacity.
    QCOMPARE(qAlpha(fresh.convert(filled(10, 10, Qt::transparent)).pixel(1, 1)), 255);
}

void TestKRConvertEngine::stampScaleAndPosition()
{
    KRConvertSettings settings;
    settings.stampImage = filled(10, 10, Qt::blue);
    settings.stampScale = 50;
    settings.stampPosition = KRConvertSettings::BottomRight;
    KRConvertEngine engine(&settings);
    const QRect drawn = changedArea(engine.convert(filled(40, 30, Qt::white, QImage::Format_RGB32)),
                                    qRgb(255, 255, 255));
    // 10 x 10 at 50% is 5 x 5, placed in the bottom-right corner of 40 x 30: columns 35 to 39,
    // rows 25 to 29.
    QCOMPARE(drawn, QRect(35, 25, 5, 5));

    // 5% of 10 pixels is half a pixel; the expected result is an untouched image.
    settings.stampScale = 5;
    KRConvertEngine tiny(&settings);
    const QImage input = filled(40, 30, Qt::white, QImage::Format_RGB32);
    QCOMPARE(tiny.convert(input), input);
}

void TestKRConvertEngine::scaleToFit_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("fitted");
    // A box height of 65535 leaves only the width to constrain the fit.
    QTest::newRow("enlarges") << QSize(400, 300) << QSize(800, 65535) << QSize(800, 600);
    QTest::newRow("shrinks") << QSize(4000, 3000) << QSize(800, 65535) << QSize(800, 600);
    // 301 x 201 fitted to width 100 is 100 x 66.78, rounded to 67 rather than truncated.
    QTest::newRow("rounds") << QSize(301, 201) << QSize(100, 65535) << QSize(100, 67);
    // A zero side gives no ratio to scale by, so the size is returned unchanged.
    QTest::newRow("empty stays") << QSize(0, 300) << QSize(100, 100) << QSize(0, 300);
}

void TestKRConvertEngine::scaleToFit()
{
    QFETCH(QSize, size);
    QFETCH(QSize, box);
    QFETCH(QSize, fitted);
    int w = size.width();
    int h = size.height();
    KRImageUtils::scaleToFit(w, h, box.width(), box.height());
    QCOMPARE(QSize(w, h), fitted);
}

void TestKRConvertEngine::scaleToCoverAndFitScale()
{
    int w = 400;
    int h = 300;
    // Covering needs the larger ratio, max(200 / 400, 200 / 300) = 2/3, and 300 * 2/3 covers 200
    // exactly while 400 * 2/3 = 266.7 rounds to 267.
    QCOMPARE(KRImageUtils::scaleToCover(w, h, 200, 200, false), 2.0 / 3.0);
    QCOMPARE(QSize(w, h), QSize(267, 200));
    w = 100;
    h = 50;
    // The image is already smaller than the box and enlarging is off, so the factor is 1 and the
    // size is unchanged.
    QCOMPARE(KRImageUtils::scaleToCover(w, h, 200, 200, false), 1.0);
    QCOMPARE(QSize(w, h), QSize(100, 50));
    // With enlarging, max(200 / 100, 200 / 50) = 4 gives 400 x 200.
    QCOMPARE(KRImageUtils::scaleToCover(w, h, 200, 200, true), 4.0);
    QCOMPARE(QSize(w, h), QSize(400, 200));

    double outW = 0;
    double outH = 0;
    // 4000 x 3000 in a 240 x 240 box scales by 0.06 to 240 x 180; the results come back through
    // the two pointers.
    KRImageUtils::fitScale(QSize(4000, 3000), QRect(0, 0, 240, 240), &outW, &outH);
    QCOMPARE(outW, 240.0);
    QCOMPARE(outH, 180.0);
    // A 100 x 50 image already fits the box and comes back at its own width; the height pointer
    // may be null when only the width is needed.
    KRImageUtils::fitScale(QSize(100, 50), QRect(QPoint(0, 0), QPoint(239, 239)), &outW, nullptr);
    QCOMPARE(outW, 100.0);
}

void TestKRConvertEngine::textTurnsAboutItsBoxCentre_data()
{
    QTest::addColumn<int>("angle");
    // Covers a small angle, the three quarter turns and a negative angle.
    for (int angle : { 30, 90, 180, 270, -45 })
        QTest::addRow("%d degrees", angle) << angle;
}

// Two lines of different length put the ink's centre well off the box's centre, so the centre of
// the turned ink shows the turn's angle, direction and pivot.
void TestKRConvertEngine::textTurnsAboutItsBoxCentre()
{
    QFETCH(int, angle);
    KRConvertSettings settings
        = blackText(QStringLiteral("Watermark\nW"), 30, KRConvertSettings::Custom);
    settings.textX = 110;
    settings.textY = 130;
    const QImage input = filled(360, 360, Qt::white, QImage::Format_RGB32);
    // The measurement is made at the origin and moved to the custom point (110, 130) where the
    // text is drawn.
    const QRect box = measuredTextBox(settings, input.size()).translated(110, 130);
    // Integer midpoints of the inclusive edges; the expected centre below is turned about this
    // point.
    const QPointF pivot((box.left() + box.right()) / 2, (box.top() + box.bottom()) / 2);

    KRConvertEngine upright(&settings);
    const QPointF centre = inkOf(upright.convert(input)).centre;
    // If the ink centre sat on the pivot, turning would not move it and any angle would pass, so
    // the fixture must keep them apart.
    QVERIFY2(!near(centre, pivot, 8), "the fixture needs ink off the box's centre");

    settings.textAngle = angle;
    KRConvertEngine turned(&settings);
    const QImage output = turned.convert(input);
    // QTransform::rotate turns clockwise in y-down image coordinates for positive angles, matching
    // the direction the engine is expected to use.
    const QPointF expected = pivot + QTransform().rotate(angle).map(centre - pivot);
    const QPointF actual = inkOf(output).centre;
    // Anti-aliasing of the turned glyphs moves the weighted centre slightly, hence the 1.5 pixel
    // allowance.
    QVERIFY2(near(actual, expected, 1.5),
             qPrintable(describe(actual) + " instead of " + describe(expected)));
}

void TestKRConvertEngine::textStyle_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::newRow("bold") << int(KRConvertSettings::Bold) << true << false;
    QTest::newRow("italic") << int(KRConvertSettings::Italic) << false << true;
    // Style values that are neither Bold nor Italic are expected to render as the normal face.
    QTest::newRow("unknown style is normal") << 3 << false << false;
    QTest::newRow("negative style is normal") << -1 << false << false;
}

// Compared with the normal style on upright strokes: bold ink is heavier, italic ink slants.
void TestKRConvertEngine::textStyle()
{
    QFETCH(int, style);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    KRConvertSettings settings = blackText(QStringLiteral("IIIIII"), 48, KRConvertSettings::Center);
    const QImage input = filled(300, 100, Qt::white, QImage::Format_RGB32);
    KRConvertEngine normal(&settings);
    const QImage plain = normal.convert(input);
    // Guards the fixture: the normal face must be upright for the slant comparison to mean
    // anything.
    QVERIFY(qAbs(inkSlant(plain)) < 1.0);

    settings.textStyle = style;
    KRConvertEngine styled(&settings);
    const QImage output = styled.convert(input);
    // The ratio of total ink: bold strokes are wider, so they are expected to carry at least a
    // quarter more ink than the normal face.
    const double weight = inkOf(output).weight / inkOf(plain).weight;
    QVERIFY2(bold ? weight > 1.25 : weight < 1.1, qPrintable(QString::number(weight)));
    const double slant = inkSlant(output);
    QVERIFY2(italic ? slant > 2.0 : qAbs(slant) < 1.0, qPrintable(QString::number(slant)));
}

void TestKRConvertEngine::stampAtCustomPosition_data()
{
    QTest::addColumn<QPoint>("corner");
    QTest::addColumn<QRect>("drawn");
    // Each row gives the stamp's top-left corner and the part of the 10 x 6 stamp visible on the
    // 40 x 30 image.
    QTest::newRow("inside") << QPoint(12, 9) << QRect(12, 9, 10, 6);
    QTest::newRow("at the origin") << QPoint(0, 0) << QRect(0, 0, 10, 6);
    // Starting at x = -4, only columns 0 to 5 of the image are covered, 6 of the stamp's 10.
    QTest::newRow("over the left edge") << QPoint(-4, 20) << QRect(0, 20, 6, 6);
    // The stamp is clipped to the 5 columns and 3 rows left before the image's right and bottom
    // edges.
    QTest::newRow("over the bottom right corner") << QPoint(35, 27) << QRect(35, 27, 5, 3);
}

void TestKRConvertEngine::stampAtCustomPosition()
{
    QFETCH(QPoint, corner);
    QFETCH(QRect, drawn);
    KRConvertSettings settings;
    settings.stampImage = filled(10, 6, Qt::blue);
    settings.stampPosition = KRConvertSettings::Custom;
    settings.stampX = corner.x();
    settings.stampY = corner.y();
    KRConvertEngine engine(&settings);
    const QImage output = engine.convert(filled(40, 30, Qt::white, QImage::Format_RGB32));
    QCOMPARE(changedArea(output, white), drawn);
    // The centre of the visible part must be the stamp's blue, not just some changed pixel.
    QCOMPARE(output.pixel(drawn.center()), qRgb(0, 0, 255));
}

void TestKRConvertEngine::stampTurnsAboutItsBoxCentre_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<QRect>("drawn");
    QTest::addColumn<QPoint>("red");
    QTest::addColumn<QPoint>("blue");
    // The 12 x 4 stamp at (14, 13) turns about (19, 14); its red left half leads the turn.
    QTest::newRow("none") << 0 << QRect(14, 13, 12, 4) << QPoint(15, 14) << QPoint(24, 14);
    // A quarter turn makes the stamp 4 wide and 12 high around the same pivot, with the red half
    // on top, so positive angles turn clockwise.
    QTest::newRow("90") << 90 << QRect(16, 9, 4, 12) << QPoint(18, 10) << QPoint(18, 19);
    QTest::newRow("180") << 180 << QRect(12, 11, 12, 4) << QPoint(22, 13) << QPoint(13, 13);
    QTest::newRow("270") << 270 << QRect(18, 7, 4, 12) << QPoint(20, 17) << QPoint(20, 9);
    // A negative quarter turn matches 270 degrees in every expected pixel.
    QTest::newRow("-90 is 270") << -90 << QRect(18, 7, 4, 12) << QPoint(20, 17) << QPoint(20, 9);
}

void TestKRConvertEngine::stampTurnsAboutItsBoxCentre()
{
    QFETCH(int, angle);
    QFETCH(QRect, drawn);
    QFETCH(QPoint, red);
    QFETCH(QPoint, blue);
    QImage stamp = filled(12, 4, Qt::blue);
    // The temporary painter paints the left 6 columns red and is destroyed at the end of the
    // statement.
    QPainter(&stamp).fillRect(0, 0, 6, 4, Qt::red);
    KRConvertSettings settings;
    settings.stampImage = stamp;
    settings.stampPosition = KRConvertSettings::Custom;
    settings.stampX = 14;
    settings.stampY = 13;
    settings.stampAngle = angle;
    KRConvertEngine engine(&settings);
    const QImage output = engine.convert(filled(40, 30, Qt::white, QImage::Format_RGB32));
    QCOMPARE(changedArea(output, white), drawn);
    QCOMPARE(output.pixel(red), qRgb(255, 0, 0));
    QCOMPARE(output.pixel(blue), qRgb(0, 0, 255));
}

void TestKRConvertEngine::exceedsPixelLimit_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("exceeds");
    QTest::newRow("widest allowed") << QSize(65535, 1) << false;
    QTest::newRow("one column wider") << QSize(65536, 1) << true;
    QTest::newRow("one row higher") << QSize(1, 65536) << true;
    QTest::newRow("largest square") << QSize(16384, 16384) << false;
    QTest::newRow("one column past the count") << QSize(16385, 16384) << true;
    QTest::newRow("unknown size") << QSize(-1, -1) << false;
    QTest::newRow("empty") << QSize(0, 0) << false;
}

void TestKRConvertEngine::exceedsPixelLimit()
{
    QFETCH(QSize, size);
    QFETCH(bool, exceeds);
    QCOMPARE(KRImageLimits::exceedsPixelLimit(size), exceeds);
}

void TestKRConvertEngine::ratioTwoImagesArePaintedInPixels_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("position");
    QTest::addColumn<qreal>("imageRatio");
    QTest::addColumn<qreal>("stampRatio");

    // Row selector: 0 draws only a border, 1 only text, 2 only a stamp; the other two features are
    // switched off in each row.
    enum { border, text, stamp };
    QTest::newRow("border on all four sides") << int(border) << 0 << 2.0 << 1.0;
    QTest::newRow("text bottom right")
        << int(text) << int(KRConvertSettings::BottomRight) << 2.0 << 1.0;
    QTest::newRow("text at its own place")
        << int(text) << int(KRConvertSettings::Custom) << 2.0 << 1.0;
    QTest::newRow("stamp on a 2x image")
        << int(stamp) << int(KRConvertSettings::BottomRight) << 2.0 << 1.0;
    // Here the stamp image rather than the photograph carries the ratio of 2.
    QTest::newRow("stamp from a 2x file")
        << int(stamp) << int(KRConvertSettings::TopLeft) << 1.0 << 2.0;
}

// Qt gives an image read from "name@2x.png" a device pixel ratio of 2; the engine measures in
// pixels, so it must paint in pixels too: the result is the one of the same pixels at ratio 1.
void TestKRConvertEngine::ratioTwoImagesArePaintedInPixels()
{
    QFETCH(int, step);
    QFETCH(int, position);
    QFETCH(qreal, imageRatio);
    QFETCH(qreal, stampRatio);
    KRConvertSettings settings;
    settings.borderWidth = step == 0 ? 10 : 0;
    settings.borderColor = Qt::red;
    settings.text = step == 1 ? QStringLiteral("Logo") : QString();
    settings.textColor = Qt::blue;
    settings.textSize = 20;
    // Text and stamp share the position and custom point; only the step's own feature is drawn.
    settings.textPosition = settings.stampPosition = position;
    settings.textX = settings.stampX = 30;
    settings.textY = settings.stampY = 20;
    const QImage picture = filled(10, 10, Qt::green, QImage::Format_RGB32);
    // The stamp is null unless this row tests the stamp.
    settings.stampImage = step == 2 ? picture : QImage();
    const QImage input = filled(200, 100, Qt::white, QImage::Format_RGB32);
    // The reference result is produced from the same pixels at the default device pixel ratio of
    // 1.
    const QImage expected = KRConvertEngine(&settings).convert(input);
    // Makes sure the selected step actually drew something, so the comparison below cannot pass on
    // two untouched images.
    QVERIFY(expected != input);

    QImage named = input;
    // Only the ratio changes; the pixels and their size stay those of the input.
    named.setDevicePixelRatio(imageRatio);
    settings.stampImage.setDevicePixelRatio(stampRatio);
    const QImage output = KRConvertEngine(&settings).convert(named);
    QCOMPARE(output, expected);
    // The output comes back at ratio 1, whatever ratio the input carried.
    QCOMPARE(output.devicePixelRatio(), 1.0);
}

// The generated moc file is included after this line because TestKRConvertEngine declares Q_OBJECT
// in this source file.
KR_TEST_MAIN(TestKRConvertEngine)
#include "tst_krconvertengine.moc"
