/*
 * Helpers behind the file dialogs and format checks. Suffix and MIME tests decide what counts as
 * an openable image, and name filters are built for the open and save dialogs. The exec helpers
 * run a configured QFileDialog and copy its selection into the caller's out parameter only when it
 * is accepted. Save dialogs append the chosen filter's suffix when the typed name has none.
 * uniqueFilePath() numbers a name until KROutputFiles reports the path free.
 */
#include "krfileutils.h"

#include "kroutputfiles.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>

namespace KRFileUtils {

namespace {

// HEIC and camera raw files are recognised by suffix alone, compared case-insensitively, so they
// count as supported even when no reader plugin reports their MIME type.
const QStringList heicSuffixes = { "heic", "heif", "heics", "heifs" };
const QStringList rawSuffixes = { "arw", "sr2", "srf", "nef", "dng", "orf", "crw", "cr2", "cr3" };
// Formats whose readers exist but that nobody means to open as photos.
const QStringList hiddenFormats = { "xpm", "xbm", "ppm", "pgm", "pbm" };

// These strings serve both as dialog filters and as keys of suffixOfSaveFilter(), so a filter
// passed in from elsewhere must match one of them exactly to get a suffix.
const QString jpegSaveFilter = QStringLiteral("JPEG Image (*.jpeg *.jpg)");
const QString pngSaveFilter = QStringLiteral("PNG image (*.png)");
const QString bmpSaveFilter = QStringLiteral("Windows BMP image (*.bmp)");
const QString gifSaveFilter = QStringLiteral("GIF image (*.gif)");
const QString webpSaveFilter = QStringLiteral("Webp image (*.webp)");

bool hasSuffixIn(const QString &path, const QStringList &suffixes)
{
    // QFileInfo::suffix() is the text after the last dot, so "x.tar.gz" checks "gz"; a name
    // without a dot has an empty suffix, which no list holds.
    return suffixes.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive);
}

// Linux file dialogs match name filters case-sensitively: camera files such as IMG_0001.JPG
// must stay visible, so every pattern is listed in upper case too.
QString namePattern(const QString &suffix)
{
#ifdef Q_OS_WIN
    // Each pattern ends in a space so patterns can be concatenated straight into one filter.
    return "*." + suffix + " ";
#else
    return "*." + suffix + " *." + suffix.toUpper() + " ";
#endif
}

void startIn(QFileDialog &dialog, const QString &startFolder)
{
    if (!startFolder.isEmpty())
        dialog.setDirectory(startFolder);
}

int execOpenFiles(QFileDialog &dialog, QStringList &files, const QString &startFolder, int fileMode)
{
    startIn(dialog, startFolder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // fileMode arrives as an int and is cast straight to QFileDialog::FileMode, so callers pass
    // that enum's values.
    dialog.setFileMode(QFileDialog::FileMode(fileMode));
    const int result = dialog.exec();
    // On rejection files is left untouched; the caller sees only the result code.
    if (result == QDialog::Accepted)
        files = dialog.selectedFiles();
    return result;
}

int execSelectFolder(QWidget *parent, const QString &title, QString &folder,
                     const QString &startFolder)
{
    QFileDialog dialog(parent, title);
    startIn(dialog, startFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const int result = dialog.exec();
    if (result == QDialog::Accepted)
        folder = dialog.selectedFiles().value(0);
    return result;
}

QString suffixOfSaveFilter(const QString &filter)
{
    static const QHash<QString, QString> suffixes = { { bmpSaveFilter, "bmp" },
                                                      { pngSaveFilter, "png" },
                                                      { jpegSaveFilter, "jpg" },
                                                      { gifSaveFilter, "gif" },
                                                      { webpSaveFilter, "webp" } };
    // An unknown filter gives an empty suffix, which withSuffix() treats as nothing to add.
    return suffixes.value(filter);
}

QString withSuffix(const QString &path, const QString &suffix)
{
    // A name that already has any suffix is kept even when it differs from the filter: with PNG
    // chosen, "photo.jpg" stays as typed while "photo" becomes "photo.png".
    if (suffix.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + '.' + suffix;
}

int execSave(QFileDialog &dialog, QString &path, const QString &startFolder, const QString &filter)
{
    startIn(dialog, startFolder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.selectNameFilter(filter);
    const int result = dialog.exec();
    if (result == QDialog::Accepted) {
        const QString suffix = suffixOfSaveFilter(dialog.selectedNameFilter());
        path = withSuffix(dialog.selectedFiles().value(0), suffix);
    }
    return result;
}

} // namespace

bool isHeic(const QString &path)
{
    return hasSuffixIn(path, heicSuffixes);
}

bool isRaw(const QString &path)
{
    return hasSuffixIn(path, rawSuffixes);
}

Qt::CaseSensitivity pathCaseSensitivity()
{
#ifdef Q_OS_WIN
    return Qt::CaseInsensitive;
#else
    return Qt::CaseSensitive;
#endif
}

bool isSupportedImage(const QString &path)
{
    // QMimeDatabase guesses the type from the name and the content; the result is then compared
    // with every type the installed image plugins can read.
    const QString mimeName = QMimeDatabase().mimeTypeForFile(path).name();
    const QList<QByteArray> readable = QImageReader::supportedMimeTypes();
    for (const QByteArray &name : readable) {
        if (mimeName.compare(QString::fromLatin1(name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return isHeic(path) || isRaw(path);
}

QStringList supportedMimeTypes()
{
    // A fixed list that, unlike isSupportedImage(), ignores installed plugins and HEIC.
    static const QStringList types
        = { "image/jpeg",        "image/png",         "image/bmp",         "image/x-canon-cr2",
            "image/x-canon-crw", "image/x-canon-cr3", "image/x-adobe-dng", "image/x-nikon-nef",
            "image/x-sony-arw",  "image/x-sony-sr2",  "image/x-sony-srf",  "image/x-olympus-orf" };
    return types;
}

bool isSupportedMimeType(const QString &mimeTypeName)
{
    return supportedMimeTypes().contains(mimeTypeName, Qt::CaseInsensitive);
}

QString allImagesFilter(const QList<QByteArray> &formats)
{
    QString filter = QStringLiteral("All Images (");
    for (const QByteArray &format : formats) {
        // Formats are lower-cased before the hidden check, so the upper-case copies come only from
        // namePattern().
        const QString name = QString::fromLatin1(format).toLower();
        if (hiddenFormats.contains(name))
            continue;
        filter += namePattern(name);
        // Adds tif after tiff and jpg after jpeg so either spelling matches; if the format list
        // already holds them, the pattern just appears twice.
        if (name == QLatin1String("tiff"))
            filter += namePattern("tif");
        else if (name == QLatin1String("jpeg"))
            filter += namePattern("jpg");
    }
    return filter + ')';
}

QString imageFilter()
{
    // Unlike allImagesFilter(), this fixed list does not depend on the plugins and has only
    // lower-case patterns.
    return QStringLiteral("(*.jpg *.jpeg *.png *.bmp *.cr2 *.cr3 *.crw *.nef *.dng *.orf *.arw "
                          "*.sr2 *.srf)");
}

int getOpenImageFiles(QWidget *parent, QStringList &files, const QString &startFolder, int fileMode)
{
    QFileDialog dialog(parent, QObject::tr("Open File"), QString(),
                       allImagesFilter(QImageReader::supportedImageFormats()));
    return execOpenFiles(dialog, files, startFolder, fileMode);
}

int getOpenFiles(QWidget *parent, QStringList &files, const QString &startFolder, int fileMode)
{
    QFileDialog dialog(parent, QObject::tr("Open File"), QString(), imageFilter());
    // Selecting the dialog's only filter makes it the active one.
    dialog.selectNameFilter(imageFilter());
    return execOpenFiles(dialog, files, startFolder, fileMode);
}

int selectFolder(QWidget *parent, QString &folder, const QString &startFolder)
{
    return execSelectFolder(parent, QObject::tr("IDS_SELECT_FOLDER"), folder, startFolder);
}

int selectDirectory(QWidget *parent, QString &folder, const QString &startFolder)
{
    return execSelectFolder(parent, QString(), folder, startFolder);
}

int getSaveImageFileName(QWidget *parent, QString &path, const QString &startFolder,
                         const QString &filter)
{
    const QStringList filters
        = { jpegSaveFilter, pngSaveFilter, bmpSaveFilter, gifSaveFilter, webpSaveFilter };
    QFileDialog dialog(parent, QObject::tr("IDS_SAVE_FILE"), QString(), filters.join(";;"));
    // An empty filter starts the dialog on JPEG.
    return execSave(dialog, path, startFolder, filter.isEmpty() ? jpegSaveFilter : filter);
}

int getSaveGifFileName(QWidget *parent, QString &path, const QString &startFolder)
{
    QFileDialog dialog(parent, QObject::tr("IDS_SAVE_FILE"), QString(), gifSaveFilter);
    return execSave(dialog, path, startFolder, gifSaveFilter);
}

QString uniqueFilePath(const QString &fileName, const QString &folder)
{
    // Splitting at the last dot keeps the dot in ext: "a.b.png" gives base "a.b" and ext ".png",
    // and a name without a dot is numbered at its end.
    const int dot = fileName.lastIndexOf('.');
    const QString base = dot < 0 ? fileName : fileName.left(dot);
    const QString ext = dot < 0 ? QString() : fileName.mid(dot);
    QString path = folder + '/' + base + ext;
    // Example: with photo.png taken this tries photo_1.png, then photo_2.png, until
    // KROutputFiles::isFree accepts one.
    for (int counter = 1; !KROutputFiles::isFree(path); ++counter) {
        // One pass of arg(): a folder or name holding "%1" must not be substituted again.
        path = QStringLiteral("%1/%2_%3%4").arg(folder, base, QString::number(counter), ext);
    }
    return path;
}

} // namespace KRFileUtils
