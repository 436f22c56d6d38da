#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <memory>

struct QPictureFlowPrivate;

// Shows a row of images as slides in perspective: the centre slide faces the viewer, six slides
// on each side stand turned away, and moving to another slide is a glide that slows down as it
// arrives. Left and Right (ten slides with Ctrl) or a click on either half move along.
class QPictureFlow : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(QSize slideSize READ slideSize WRITE setSlideSize)
    Q_PROPERTY(int slideCount READ slideCount)
    Q_PROPERTY(int centerIndex READ centerIndex WRITE setCenterIndex)

public:
    explicit QPictureFlow(QWidget *parent = nullptr);
    ~QPictureFlow() override;

    // A copy of the slide's image; null outside the list or for a slide without one.
    QImage slide(int index) const;
    int slideCount() const;
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor &color);
    QSize slideSize() const;
    // The side slides take the new offsets at the next layout or animation tick.
    void setSlideSize(QSize size);
    int reflectionMode() const;
    // 0 no reflection, 1 reflection, 2 blurred reflection.
    void setReflectionMode(int mode);
    int centerIndex() const;

signals:
    // The centre slide changed during a glide.
    void centerIndexChanged(int index);

public slots:
    void addSlide(const QImage &image);
    void addSlide(const QPixmap &pixmap);
    void setSlide(int index, const QImage &image);
    void setSlide(int index, const QPixmap &pixmap);
    // Later slides move down; the centre index stays.
    void removeSlide(int index);
    void clear();
    // Jumps there without a glide and without a signal.
    void setCenterIndex(int index);
    void showPrevious();
    void showNext();
    void showSlide(int index);
    void render();
    // Several requests within one pass of the event loop give one render.
    void triggerRender();

private slots:
    void updateAnimation();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void aimAt(int index);

    std::unique_ptr<QPictureFlowPrivate> d;
};
