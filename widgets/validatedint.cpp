/*
 * Parses edit text using the validator's locale, or the default locale without one.
 */
#include "validatedint.h"

#include <QLocale>
#include <QValidator>

int validatedInt(const QValidator *validator, const QString &text)
{
    const QLocale locale = validator ? validator->locale() : QLocale();
    return locale.toInt(text);
}
