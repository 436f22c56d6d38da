#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

class QWidget;

// File helpers of the shell and the dialogs: which files the program opens, and the file
// dialogs. Dialog texts are translated in the context "QObject". The dialog functions answer
// the dialog's result code (1 accepted, 0 cancelled) and change their out argument only when
// the dialog was accepted.
namespace KRFileUtils {

bool isSupportedImage(const QString &path);
bool isHeic(const QString &path);
bool isRaw(const QString &path);

// How the file system tells two paths apart: regardless of case on Windows, by case elsewhere.
Qt::CaseSensitivity pathCaseSensitivity();

QStringList supportedMimeTypes();
bool isSupportedMimeType(const QString &mimeTypeName);

// The "All Images (...)" filter of the open dialog for the given reader format names.
QString allImagesFilter(const QList<QByteArray> &formats);
QString imageFilter();

// fileMode is a QFileDialog::FileMode; the callers ask for QFileDialog::ExistingFiles.
int getOpenImageFiles(QWidget *parent, QStringList &files, const QString &startFolder,
                      int fileMode);
int getOpenFiles(QWidget *parent, QStringList &files, const QString &startFolder, int fileMode);
int selectFolder(QWidget *parent, QString &folder, const QString &startFolder);
int selectDirectory(QWidget *parent, QString &folder, const QString &startFolder);
int getSaveImageFileName(QWidget *parent, QString &path, const QString &startFolder,
                         const QString &filter);
int getSaveGifFileName(QWidget *parent, QString &path, const QString &startFolder);

// A path in the folder named after the file where nothing stands yet, not even a dangling link:
// name, then name_1 ...
QString uniqueFilePath(const QString &fileName, const QString &folder);

} // namespace KRFileUtils
