/*
 * Lets the user pick image files, keeps only the supported ones, and stores the first file's
 * folder as the next starting folder.
 */
#include "krimagechooser.h"

#include "krfileutils.h"
#include "krsettings.h"

#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>

QStringList chooseSupportedImages(QWidget *parent)
{
    QStringList chosen;
    const int result = KRFileUtils::getOpenImageFiles(
        parent, chosen, KRSettings::instance()->lastOpenDir(), QFileDialog::ExistingFiles);
    if (result != QDialog::Accepted || chosen.isEmpty())
        return {};
    // Stored only when something was chosen, so a cancel keeps the old folder.
    KRSettings::instance()->setLastOpenDir(QFileInfo(chosen.first()).path());
    QStringList supported;
    std::copy_if(chosen.cbegin(), chosen.cend(), std::back_inserter(supported),
                 KRFileUtils::isSupportedImage);
    return supported;
}
