/*
 * Runs the four io test classes one after another, each in its own scope, and returns nonzero if
 * any fails.
 */
#include <QTest>

#include "tst_io.h"

int main(int argc, char** argv)
{
    int status = 0;
    {
        TestValueLineFile t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestTextConv t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestAtomicWrite t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestImageLoad t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}
