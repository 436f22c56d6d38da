#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

// The one process-wide record of a conversion: batch output choices and the parameters of the
// six modules. The GUI thread writes it; workers read it live while a modal dialog keeps the
// GUI from writing, so it needs no lock.
struct KRConvertSettings
{
    enum Format { Jpeg = 0, Png = 1, Bmp = 2, Gif = 3, Webp = 4 };

    enum Position {
        TopLeft = 0,
        BottomLeft = 1,
        Center = 2,
        TopRight = 3,
        BottomRight = 4,
        TopCenter = 5,
        BottomCenter = 6,
        Custom = 7
    };

    enum ResizeMode { ByWidth = 0, ByHeight = 1, ByPercentage = 2, Free = 3 };

    enum RotateMode { RotateNone = 0, RotateLeft = 1, RotateRight = 2, Rotate180 = 3 };

    enum TextStyle { Normal = 0, Bold = 1, Italic = 2 };

    int format = Jpeg;
    bool overwrite = false;
    int duration = 100;
    int jpegQuality = 90;
    int webpQuality = 90;
    QString author;
    QString outputDir;

    bool resizeEnabled = true;
    int resizeMode = ByWidth;
    int resizeWidth = 0;
    int resizeHeight = 0;
    int resizePercentage = 100;
    int resolution = 96;
    bool enlargeSmall = false;

    bool renameEnabled = true;
    QString prefix;
    QString suffix;
    QString newName;
    int startNumber = 1;

    bool rotateEnabled = true;
    int rotateMode = RotateNone;
    bool flipHorizontal = false;
    bool flipVertical = false;

    bool borderEnabled = true;
    int borderWidth = 0;
    QColor borderColor = QColor(0, 0, 0);

    bool textEnabled = true;
    QString text;
    QFont textFont;
    QColor textColor = QColor(0, 0, 0);
    int textSize = 28;
    int textStyle = Normal;
    int textSizeMode = 1;
    double textRatio = 0.1;
    int textAngle = 0;
    int textPosition = BottomRight;
    int textX = 0;
    int textY = 0;

    bool stampEnabled = true;
    QImage stampImage;
    int stampOpacity = 255;
    int stampScale = 100;
    int stampAngle = 0;
    int stampPosition = TopLeft;
    int stampX = 0;
    int stampY = 0;

    // Created with the defaults above, then loaded, on the first call; never freed.
    static KRConvertSettings *instance();
    void load();

    QString fileSuffix() const;
    double rotateAngle() const;

    static QString suffixOfFormat(int format);
    static double angleOfRotateMode(int rotateMode);

    // Top-left corner of a watermark box of boxSize on an image of imageSize. The box keeps its
    // size and may overhang; custom is used for Position::Custom, unknown indexes act as TopLeft.
    static QPoint placeBox(int position, const QSize &imageSize, const QSize &boxSize,
                           const QPoint &custom);
};
