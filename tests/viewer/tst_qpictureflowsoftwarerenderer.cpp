/*
 * Tests the software renderer of the cover flow on its own, with no flow widget. FlowCanvas owns a
 * FlowState, fills in its slide images, centre index and look settings directly, and paints only
 * through the renderer. Each check grabs the widget after marking the renderer dirty. Results are
 * read as runs of colour along row 300 or counts of rows in a column. On an 800 x 600 canvas with
 * 150 x 200 slides the centre slide covers columns 325 to 474 and rows 167 to 366. Other cases
 * check that cached slide surfaces are remade or kept.
 */
#include "krtestmain.h"

#include "flowstate.h"
#include "qpictureflowsoftwarerenderer.h"

namespace {

const QRgb black = qRgb(0, 0, 0);
const QRgb red = qRgb(255, 0, 0);
const QRgb green = qRgb(0, 255, 0);
const QRgb blue = qRgb(0, 0, 255);
const QRgb grey = qRgb(64, 64, 64);

// A widget painted by the renderer alone, as the cover-flow widget is.
class FlowCanvas : public QWidget
{
public:
    // state is declared before renderer, so it is constructed first and already exists when the
    // renderer receives its address. The geometry is computed and the slides laid out before
    // prepare, the same order the resize test uses.
    explicit FlowCanvas(QSize size)
        : renderer(this, &state)
    {
        resize(size);
        state.computeGeometry();
        state.layoutSlides();
        renderer.prepare();
    }

    // A colour of 0 stands for a slide with no image. qRgb colours carry alpha 255, so 0 never
    // equals one of them, black included.
    void setSlides(const QVector<QRgb> &colours, QSize imageSize = QSize(150, 200))
    {
        state.slideImages.clear();
        for (QRgb colour : colours)
            state.slideImages.push_back(colour == 0 ? nullptr : filled(imageSize, colour));
    }

    static std::unique_ptr<QImage> filled(QSize size, QRgb colour)
    {
        auto image = std::make_unique<QImage>(size, QImage::Format_RGB32);
        image->fill(colour);
        return image;
    }

    void centreOn(int index)
    {
        state.centerIndex = index;
        state.layoutSlides();
    }

    QImage rendered()
    {
        // Marks the renderer dirty before the grab, so the painted frame comes from the current
        // state and not from an earlier one.
        renderer.markDirty();
        return grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    FlowState state;
    QPictureFlowSoftwareRenderer renderer;

protected:
    // The whole paint goes to the renderer, so the grabbed image shows only its output.
    void paintEvent(QPaintEvent *) override { renderer.paint(); }
};

// The first and last column of each run of the colour along a row.
QVector<QPair<int, int>> runsOf(const QImage &image, int y, QRgb colour)
{
    QVector<QPair<int, int>> runs;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, y) != colour)
            continue;
        if (!runs.isEmpty() && runs.last().second == x - 1)
            runs.last().second = x;
        else
            runs.append({ x, x });
    }
    return runs;
}

int rowsOf(const QImage &image, int x, QRgb colour)
{
    int rows = 0;
    for (int y = 0; y < image.height(); ++y)
        rows += image.pixel(x, y) == colour ? 1 : 0;
    return rows;
}

bool onlyColour(const QImage &image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != colour)
                return false;
    return true;
}

} // namespace

class TestQPictureFlowSoftwareRenderer : public QObject
{
    Q_OBJECT

private slots:
    void withoutSlidesOnlyTheBackground();
    void slidesAtRestCoverTheirColumns();
    void halfBlendedSlideMixesWithTheBackground();
    void slideWithoutImageShowsThePlaceholder();
    void newImageReplacesTheSurface();
    void surfacesKeepTheirSizeUntilTheWidgetResizes();
    void backgroundChangeRemakesImageSurfacesButNotThePlaceholder();
    void reflectionModeChangeRemakesTheSurfaces();
    void emptyCentreLeavesBothSidesTheirHalves();
    void tinyBuffersDrawSafely();
};

void TestQPictureFlowSoftwareRenderer::withoutSlidesOnlyTheBackground()
{
    FlowCanvas canvas(QSize(320, 240));
    QVERIFY(onlyColour(canvas.rendered(), black));
    canvas.state.backgroundColor = qRgb(10, 20, 30);
    QVERIFY(onlyColour(canvas.rendered(), qRgb(10, 20, 30)));
}

// 800 x 600 with the default slide size: the centre slide is one buffer pixel per slide pixel.
void TestQPictureFlowSoftwareRenderer::slidesAtRestCoverTheirColumns()
{
    FlowCanvas canvas(QSize(800, 600));
    canvas.setSlides({ green, red, blue });
    canvas.centreOn(1);
    const QImage image = canvas.rendered();
    QCOMPARE(image.size(), QSize(800, 600));
    using Runs = QVector<QPair<int, int>>;
    // The centre slide is 150 columns wide (325 to 474) and centred on 400. The slides beside it
    // are narrower: 77 columns for green and 78 for blue.
    QCOMPARE(runsOf(image, 300, red), Runs({ { 325, 474 } }));
    QCOMPARE(runsOf(image, 300, green), Runs({ { 188, 264 } }));
    QCOMPARE(runsOf(image, 300, blue), Runs({ { 534, 611 } }));
    // 200 rows tall, from 167 to 366, with black directly above and below.
    QCOMPARE(rowsOf(image, 400, red), 200);
    QCOMPARE(image.pixel(400, 166), black);
    QCOMPARE(image.pixel(400, 167), red);
    QCOMPARE(image.pixel(400, 366), red);
    QCOMPARE(image.pixel(400, 367), black);
}

void TestQPictureFlowSoftwareRenderer::halfBlendedSlideMixesWithTheBackground()
{
    FlowCanvas canvas(QSize(800, 600));
    const QRgb white = qRgb(255, 255, 255);
    canvas.setSlides({ white, white });
    canvas.state.backgroundColor = qRgb(0, 0, 100);
    // A blend of 128 out of 256 mixes white with the background about half and half. That gives
    // 255 * 128 / 256 = 127 for red and green, and 127 + 100 * 128 / 256 = 177 for blue. The slide
    // beside it at x = 570 stays fully white.
    canvas.state.centerSlide.blend = 128;
    const QImage image = canvas.rendered();
    QCOMPARE(image.pixel(400, 300), qRgb(127, 127, 177));
    QCOMPARE(image.pixel(570, 300), white);
}

void TestQPictureFlowSoftwareRenderer::slideWithoutImageShowsThePlaceholder()
{
    FlowCanvas canvas(QSize(800, 600));
    canvas.setSlides({ 0 });
    const QImage image = canvas.rendered();
    // The placeholder has a grey edge. Inside, it is dark near the top and bright near the bottom,
    // with equal red and blue.
    QCOMPARE(image.pixel(327, 266), grey);
    QCOMPARE(image.pixel(400, 169), grey);
    const QRgb upper = image.pixel(400, 200);
    const QRgb lower = image.pixel(400, 340);
    QVERIFY(qRed(upper) < 80);
    QVERIFY(qRed(lower) > 180);
    QCOMPARE(qRed(lower), qBlue(lower));
}

void TestQPictureFlowSoftwareRenderer::newImageReplacesTheSurface()
{
    FlowCanvas canvas(QSize(800, 600));
    canvas.setSlides({ 0, red });
    QCOMPARE(canvas.rendered().pixel(400, 169), grey);
    // Each new image at the same index must be shown in place of the surface made for the earlier
    // one.
    canvas.state.slideImages[0] = FlowCanvas::filled(QSize(150, 200), green);
    QCOMPARE(canvas.rendered().pixel(400, 300), green);
    canvas.state.slideImages[0] = FlowCanvas::filled(QSize(150, 200), blue);
    QCOMPARE(canvas.rendered().pixel(400, 300), blue);

    // Another slide list at the same indexes never shows a surface of the old one.
    canvas.state.slideImages.erase(canvas.state.slideImages.begin());
    QCOMPARE(canvas.rendered().pixel(400, 300), red);
    canvas.setSlides({ green });
    QCOMPARE(canvas.rendered().pixel(400, 300), green);
}

void TestQPictureFlowSoftwareRenderer::surfacesKeepTheirSizeUntilTheWidgetResizes()
{
    FlowCanvas canvas(QSize(800, 600));
    canvas.setSlides({ red, blue });
    using Runs = QVector<QPair<int, int>>;
    QCOMPARE(runsOf(canvas.rendered(), 300, red), Runs({ { 325, 474 } }));

    // Changing the slide size without resizing the widget: slides whose surfaces already exist
    // keep them.
    canvas.state.slideWidth = 100;
    canvas.state.slideHeight = 100;
    canvas.state.computeGeometry();
    canvas.state.layoutSlides();
    canvas.state.slideImages.push_back(FlowCanvas::filled(QSize(100, 100), green));
    canvas.centreOn(2);
    QImage image = canvas.rendered();
    // The new image's surface is made at the new size and is 100 columns wide around 400 (350 to
    // 449). Red, made earlier, is still 150 wide.
    QCOMPARE(runsOf(image, 300, green).value(0).first, 350);
    QCOMPARE(runsOf(image, 300, green).value(0).second, 449);
    canvas.centreOn(0);
    QCOMPARE(runsOf(canvas.rendered(), 300, red), Runs({ { 325, 474 } }));

    // A resize, even by one column, makes every surface again at the current slide size.
    canvas.resize(801, 600);
    image = canvas.rendered();
    QCOMPARE(image.size(), QSize(801, 600));
    // Made again at the new size: 150 x 200 fitted into 100 x 100 is 75 columns wide.
    const QPair<int, int> remade = runsOf(image, 300, red).value(0);
    QCOMPARE(remade.second - remade.first + 1, 75);
}

void TestQPictureFlowSoftwareRenderer::backgroundChangeRemakesImageSurfacesButNotThePlaceholder()
{
    FlowCanvas canvas(QSize(800, 600));
    canvas.setSlides({ 0, red });
    canvas.rendered();
    const QRgb navy = qRgb(0, 0, 80);
    canvas.state.backgroundColor = navy;
    QImage image = canvas.rendered();
    // Above the picture a slide shows its surface's background.
    QCOMPARE(image.pixel(400, 150), black);
    QCOMPARE(image.pixel(20, 20), navy);
    canvas.centreOn(1);
    QCOMPARE(canvas.rendered().pixel(400, 150), navy);

    canvas.centreOn(0);
    // Only the resize makes slide 0 again and gives it the navy background.
    canvas.resize(800, 601);
    QCOMPARE(canvas.rendered().pixel(400, 150), navy);
}

void TestQPictureFlowSoftwareRenderer::reflectionModeChangeRemakesTheSurfaces()
{
    FlowCanvas canvas(QSize(800, 600));
    canvas.setSlides({ red });
    // Row 380 is below the slide's last row, 366. Without reflection it is background.
    QCOMPARE(canvas.rendered().pixel(400, 380), black);
    canvas.state.reflectionMode = 1;
    // Switching reflection on remakes the surface. The row just below the slide shows red at about
    // half strength.
    QCOMPARE(canvas.rendered().pixel(400, 367), qRgb(127, 0, 0));
    canvas.state.reflectionMode = 0;
    QCOMPARE(canvas.rendered().pixel(400, 367), black);
}

// A centre index beyond the list (after removing slides) still shows the slides beside it.
void TestQPictureFlowSoftwareRenderer::emptyCentreLeavesBothSidesTheirHalves()
{
    FlowCanvas canvas(QSize(800, 600));
    canvas.setSlides({ red, green, blue });
    // Index 4 is beyond the three slides, yet the slides to its left are still drawn. Blue ends
    // left of the middle column.
    canvas.centreOn(4);
    const QImage image = canvas.rendered();
    QVERIFY(!runsOf(image, 300, blue).isEmpty());
    QVERIFY(!runsOf(image, 300, green).isEmpty());
    QVERIFY(runsOf(image, 300, blue).last().second < 400);
}

void TestQPictureFlowSoftwareRenderer::tinyBuffersDrawSafely()
{
    FlowCanvas canvas(QSize(800, 0));
    canvas.setSlides({ red, green });
    // A zero-height widget grabs as a null image. Drawing must still not fail.
    QVERIFY(canvas.rendered().isNull());
    // Sizes of one or two pixels must paint and grab at exactly their size.
    for (const QSize &size : { QSize(800, 1), QSize(1, 600), QSize(2, 2) }) {
        canvas.resize(size);
        QCOMPARE(canvas.rendered().size(), size);
    }
}

KR_TEST_MAIN(TestQPictureFlowSoftwareRenderer)
#include "tst_qpictureflowsoftwarerenderer.moc"
