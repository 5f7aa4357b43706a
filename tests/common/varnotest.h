#pragma once

// Each test folder builds one program that holds all of its test classes. A
// test file registers its class with VARNO_TEST_MAIN, naming the application
// object the class runs under, and the program runs the class named by its
// first argument (CTest passes it; see tests/CMakeLists.txt).

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>
#include <QTest>

#include "testpaths.h"

namespace varno::test {

using MakeApp = QCoreApplication* (*)(int& argc, char** argv);
using RunClass = int (*)(int argc, char** argv);
// Runs before the application object is made; a value of 0 or more ends the
// program with that status, a negative one goes on to the tests.
using Early = int (*)(int argc, char** argv);

struct Registration {
    Registration(const char* name, MakeApp makeApp, RunClass run, Early early = nullptr);
};

template <class App> QCoreApplication* makeApp(int& argc, char** argv) {
    return new App(argc, argv);
}

template <class T> int runClass(int argc, char** argv) {
    T test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace varno::test

// Registers the test class `Class`, run under an application object of type
// `App` (QCoreApplication, QGuiApplication or QApplication); an optional third
// argument is an Early hook.
#define VARNO_TEST_MAIN(Class, App, ...)                                                           \
    static const varno::test::Registration varnoTestRegistration##Class(                           \
        #Class, &varno::test::makeApp<App>, &varno::test::runClass<Class>, ##__VA_ARGS__);

// Registers a test class that runs without an application object.
#define VARNO_TEST_APPLESS_MAIN(Class)                                                             \
    static const varno::test::Registration varnoTestRegistration##Class(                           \
        #Class, nullptr, &varno::test::runClass<Class>);
