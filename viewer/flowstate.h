#pragma once

#include "flowslide.h"

#include <QImage>
#include <QVector>

#include <memory>
#include <vector>

// What the cover-flow widget, its animator and its renderer share: the slides' images, their
// size and look, and the poses of the centre slide and the six slides on each side.
struct FlowState
{
    FlowState();

    int slideCount() const;
    // Offsets of the side slides from the slide width.
    void computeGeometry();
    // The poses at rest around the centre index.
    void layoutSlides();

    static constexpr int sideSlideCount = 6;

    QRgb backgroundColor = 0;
    int slideWidth = 150;
    int slideHeight = 200;
    int reflectionMode = 0; // 0 none, 1 reflection, 2 blurred reflection
    std::vector<std::unique_ptr<QImage>> slideImages; // null for a slide without an image
    int angle = 199; // turn of the side slides (70°)
    int spacing = 40; // between neighbouring side slides, unscaled pixels
    int offsetX = 0; // fixed point: horizontal distance of the first side slide
    int offsetY = 0; // fixed point: depth of the side slides
    FlowSlide centerSlide;
    QVector<FlowSlide> leftSlides; // nearest first
    QVector<FlowSlide> rightSlides; // nearest first
    int centerIndex = 0;
};
