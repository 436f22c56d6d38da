#pragma once

#include <QString>

// One export request of the editing page: what to write, in which format and under which name.
// The folder is exportOutputFolder.
struct KRExportSettings
{
    enum Option { CurrentFrame = 0, AllFrames = 1, Animation = 2 };

    int option = CurrentFrame;
    // Output-format index, as KRConvertSettings::Format.
    int format = 0;
    int jpegQuality = 90;
    int webpQuality = 90;
    // Milliseconds per frame of an exported animation.
    int duration = 100;
    // Base name of the output file(s), without folder and suffix.
    QString name;
    bool applySettings = true;
};

// The folder exports are written to. Written on the GUI thread only; the export worker reads it
// while the GUI waits in its progress dialog.
extern QString exportOutputFolder;
