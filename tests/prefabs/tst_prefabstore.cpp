/*
 * Tests the prefabs.dat reader and writer. writePrefabs serializes a store in CRLF lines and
 * refuses objects whose entie is not in the set, leaving the existing file as it was. readPrefabs
 * and readPrefabsBytes fill a store and return a fatal status plus a list of skipped problems. A
 * failure at or before the first object stops the read and leaves the store untouched; later
 * failing objects are skipped, at most kMaxProblems are reported one by one, and one last entry
 * counts the rest.
 */
#include "core/entie/entieset.h"
#include "core/prefabs/prefabstore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "varnotest.h"

using namespace varno;

namespace {

// Entie 0 has every flag and three discriptions, entie 1 none of them.
EntieSet twoEnties() {
    EntieSet set;
    Entie all;
    all.name = "door";
    all.gotId = all.isLauncher = all.gotSprite = 1;
    all.discrNames = {"a", "b", "c"};
    all.discrEnums = {-1, -1, -1};
    Entie plain;
    plain.name = "rock";
    set.appendEntie(all);
    set.appendEntie(plain);
    return set;
}

// Every field is set so that a round trip of an entie-0 object checks each one.
MapObj fullObject() {
    MapObj o;
    o.entie = 0;
    o.state = 3;
    o.x = -120;
    o.y = 450;
    o.id = "gate";
    o.target = "lamp";
    o.action = 7;
    o.sprite = 2;
    o.spriteByte1 = 1;
    o.spriteByte2 = 2;
    o.spriteByte3 = 250;
    o.w = 100;
    o.h = 200;
    o.values = {"1", "two", ""};
    return o;
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestPrefabStore : public QObject {
    Q_OBJECT
private slots:
    void emptyStoreIsOneLine() {
        QTemporaryDir dir;
        const QString path = dir.filePath("prefabs.dat");
        PrefabStore store;
        QVERIFY(writePrefabs(store, twoEnties(), path).ok());
        // An empty store is written as the count line alone.
        QCOMPARE(fileBytes(path), QByteArray("0\r\n"));
        PrefabStore back;
        back.make({fullObject()});
        // A successful read replaces the earlier contents, leaving only the empty record.
        QVERIFY(readPrefabs(path, twoEnties(), back).fatal.ok());
        QCOMPARE(back.count(), 0);
        QCOMPARE(int(back.prefabs.size()), 1);
    }

    void roundTripAndLineCounts() {
        QTemporaryDir dir;
        const QString path = dir.filePath("prefabs.dat");
        const EntieSet enties = twoEnties();
        PrefabStore store;
        MapObj first = fullObject();
        first.group = "door";
        first.marked = true;
        MapObj second;
        second.entie = 1;
        second.x = 5;
        second.w = 30;
        second.h = 40;
        // make returns the new prefab's index, 0.
        QCOMPARE(store.make({first, second}), 0);
        QCOMPARE(store.line(0), QString("door[2]"));
        QVERIFY(writePrefabs(store, enties, path).ok());
        // 1 count + 2 (name, L) + 16 + 6 lines.
        QCOMPARE(fileBytes(path).count("\r\n"), 25);

        PrefabStore back;
        const PrefabReadResult res = readPrefabs(path, enties, back);
        QVERIFY(res.fatal.ok());
        QVERIFY(res.skipped.isEmpty());
        QCOMPARE(back.count(), 1);
        // group and marked are not stored in the file, so the expected object drops them.
        first.group.clear();
        first.marked = false;
        QCOMPARE(back.prefabs[0].name, QString("door"));
        QCOMPARE(back.prefabs[0].objs[0], first);
        QCOMPARE(back.prefabs[0].objs[1], second);
    }

    void failuresUpToTheFirstObjectStop() {
        const EntieSet enties = twoEnties();
        PrefabStore store;
        store.make({fullObject()});
        // Missing file: the store stays.
        PrefabReadResult res = readPrefabs("/nonexistent/prefabs.dat", enties, store);
        QCOMPARE(res.fatal.kind, ErrorKind::FileNotFound);
        QCOMPARE(store.count(), 1);
        // An entie the set does not have, in the first object.
        res = readPrefabsBytes("1\r\n\"p\"\r\n0\r\n9\r\n0\r\n0\r\n0\r\n0\r\n0\r\n", "p.dat", enties,
                               store);
        QVERIFY(!res.fatal.ok());
        QCOMPARE(res.fatal.line, 4);
        QCOMPARE(store.count(), 1);
        QVERIFY(store.prefabs[0].objs.size() == 1);
        // A huge count fails before anything is sized.
        res = readPrefabsBytes("2000000000\r\n", "p.dat", enties, store);
        QCOMPARE(res.fatal.kind, ErrorKind::Format);
    }

    void laterFailuresSkipAndGoOn() {
        const EntieSet enties = twoEnties();
        PrefabStore store;
        // Two objects of entie 1; the second is cut short inside its fields.
        const QByteArray bytes = "1\r\n\"p\"\r\n1\r\n1\r\n0\r\n0\r\n0\r\n10\r\n10\r\n1\r\n0\r\n";
        const PrefabReadResult res = readPrefabsBytes(bytes, "p.dat", enties, store);
        // Not fatal: one skipped problem, and the prefab is kept with its complete first object.
        QVERIFY(res.fatal.ok());
        QCOMPARE(res.skipped.size(), 1);
        QCOMPARE(store.count(), 1);
        QCOMPARE(store.prefabs[0].objs[0].w, int16_t(10));
    }

    // A file whose objects fail by the thousand keeps 100 problems and a
    // last one that counts the rest.
    void problemsStopAtOneHundred() {
        const EntieSet enties = twoEnties();
        PrefabStore store;
        QByteArray bytes = "1\r\n\"p\"\r\n99999\r\n1\r\n0\r\n0\r\n0\r\n10\r\n10\r\n";
        for (int i = 0; i < 200000; ++i)
            bytes += "7\r\n";
        const PrefabReadResult res = readPrefabsBytes(bytes, "p.dat", enties, store);
        QVERIFY(res.fatal.ok());
        QCOMPARE(res.skipped.size(), kMaxProblems + 1);
        QCOMPARE(res.skipped[0].line, 10);
        QCOMPARE(res.skipped[kMaxProblems - 1].line, 10 + kMaxProblems - 1);
        // 99,999 objects after the first fail: 99,899 are only counted.
        QCOMPARE(res.skipped.last().message, QString("and 99899 more"));
        QCOMPARE(res.skipped.last().file, QString("p.dat"));
    }

    void writerRefusesUnknownEntie() {
        QTemporaryDir dir;
        const QString path = dir.filePath("prefabs.dat");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
        f.close();
        PrefabStore store;
        MapObj o;
        o.entie = 5;
        store.make({o});
        // The writer refuses entie 5 with a message naming it, and the old bytes stay.
        const Status st = writePrefabs(store, twoEnties(), path);
        QVERIFY(!st.ok());
        QVERIFY(st.message.contains("entie 5"));
        QCOMPARE(fileBytes(path), QByteArray("old"));
    }

    void missingValuesAreWrittenEmpty() {
        QTemporaryDir dir;
        const QString path = dir.filePath("prefabs.dat");
        PrefabStore store;
        MapObj o = fullObject();
        o.values = {"x"};
        store.make({o});
        QVERIFY(writePrefabs(store, twoEnties(), path).ok());
        PrefabStore back;
        QVERIFY(readPrefabs(path, twoEnties(), back).fatal.ok());
        // Values missing for entie 0's three descriptions are written and read back as empty
        // strings.
        QCOMPARE(back.prefabs[0].objs[0].values, (QStringList{"x", "", ""}));
    }

    void removeKeepsTheEmptyRecordLast() {
        PrefabStore store;
        store.make({fullObject()});
        // Removing the only prefab leaves the empty record; a second remove(0) finds nothing and
        // returns false.
        QVERIFY(store.remove(0));
        QCOMPARE(store.count(), 0);
        QVERIFY(store.prefabs[0].objs.empty());
        QVERIFY(!store.remove(0));
    }
};

VARNO_TEST_MAIN(TestPrefabStore, QGuiApplication)
#include "tst_prefabstore.moc"
