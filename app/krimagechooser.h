#pragma once

#include <QStringList>

class QWidget;

// Runs the open dialog in the remembered folder and remembers the folder of the first file
// chosen. Answers the chosen files that are supported images, in their order; nothing when the
// dialog was cancelled.
QStringList chooseSupportedImages(QWidget *parent);
