// Registers the program's own image-format plug-ins with Qt during static initialisation, HEIF
// first, then camera RAW. Built as an object library so that every executable linking it gets
// this file, and with it the registration, even though nothing refers to it.
#include <QtPlugin>

Q_IMPORT_PLUGIN(QHeifPlugin)
Q_IMPORT_PLUGIN(QRawPlugin)
