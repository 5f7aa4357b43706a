/*
 * Declares the Qt Test classes for the file layer: value-line files, text-to-number conversion,
 * atomic file writing and image loading. Each private slot is one test that QTest runs in
 * declaration order. A slot whose name ends in _data fills the table of rows for the slot of the
 * same name without the suffix, and that slot then runs once for each row.
 */
#pragma once

#include <QObject>

class TestValueLineFile : public QObject {
    Q_OBJECT
private slots:
    void roundTripEveryType();
    void readRules_data();
    void readRules();
    void multiLineStringThenValue();
    void everyByteSurvives();
    void pastEndIsAnError();
    void missingFileIsNotFound();
    void errorsCarryFileAndLine();
    void writerRefusesDoubleQuote();
    void failedCommitKeepsOldFile();
    void readCount_data();
    void readCount();
};

class TestTextConv : public QObject {
    Q_OBJECT
private slots:
    void to16_data();
    void to16();
    void otherWidths();
    void leadingNumber_data();
    void leadingNumber();
    void isNumeric();
    void textOf();
    void rounding();
    void fileTextProblem_data();
    void fileTextProblem();
};

class TestAtomicWrite : public QObject {
    Q_OBJECT
private slots:
    void replacesAndLeavesNothingBeside();
    void staleTemporaryIsRemoved();
    void runningSavesTemporaryIsKept();
    void temporaryNames_data();
    void temporaryNames();
    void concurrentWritesBothSucceed_data();
    void concurrentWritesBothSucceed();
    void failureNamesFileAndReason();
    void keepsPermissionsAndFollowsLinks();
    void fileSizeLimit_data();
    void fileSizeLimit();
};

class TestImageLoad : public QObject {
    Q_OBJECT
private slots:
    void acceptsBitmapAndPng_data();
    void acceptsBitmapAndPng();
    void refusals_data();
    void refusals();
    void cacheSharesAndBounds();
    void namesInAnyLetterCase();
    void savedPicturesDecodeWhatTheSetDoesNotHold_data();
    void savedPicturesDecodeWhatTheSetDoesNotHold();
    void savedPicturesLookAtEachFileOnce();
};
