#pragma once

#include <QObject>

namespace krtest {

// The named child of a window under test; no test can go on without it, so a missing one ends
// the run.
template<typename T>
T *child(const QObject &parent, const char *name)
{
    T *found = parent.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("%s has no child %s", parent.metaObject()->className(), name);
    return found;
}

} // namespace krtest
