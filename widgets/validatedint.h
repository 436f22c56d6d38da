#pragma once

#include <QString>

class QValidator;

// The number an edit holds, read in the locale its validator accepted it in: a Persian or Arabic
// keyboard types digits of its own script, which QString::toInt would take for no number.
// Empty or not a number gives 0; without a validator the default locale reads it.
int validatedInt(const QValidator *validator, const QString &text);
