#pragma once

#include <QApplication>
#include <QtTest>

namespace krtest {

// Headless, test-mode standard paths, fixed locale, and a home and XDG folders of the run's own
// (removed at exit): no test touches the user's real folders, whoever starts it. Call it first,
// before the application object exists.
void prepareProcess();

} // namespace krtest

#define KR_TEST_MAIN(TestObject)                                                                   \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        krtest::prepareProcess();                                                                  \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestObject testObject;                                                                     \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&testObject, argc, argv);                                              \
    }
