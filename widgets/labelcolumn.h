#pragma once

#include <QList>
#include <QStringList>

class QLabel;

// Gives labels that stand one above the other the same width: the width the form gave them, or
// more when a translated text needs it, so that no language cuts a label and the editors beside
// them still line up. Texts a label takes later (a mode switch) are measured too.
void fitLabelColumn(const QList<QLabel *> &labels, const QStringList &laterTexts = {});
