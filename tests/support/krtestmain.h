#pragma once

#include <QApplication>
#include <QtTest>

namespace krtest {

// Headless, test-mode standard paths, fixed locale: no test touches the user's real folders.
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
