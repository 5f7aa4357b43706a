/*
 * Black-box tests for the varno-tool commands that convert maps to and from Tiled's TMX and TMJ
 * formats, and for its `render` command. Each test runs the tool as a separate process, mostly on
 * copies of the sample game's village map in a temporary folder. Many tests export a map, patch
 * the exported text in one place, import it again, and check the exit status, the message on
 * standard error, and whether any file was written. Where Tiled's `tiled` or `tmxrasterizer`
 * programs are installed, they check that Tiled reads the exports and that files Tiled writes can
 * be imported. A test is skipped when the program it needs is missing.
 */
#include "core/tmx/tiledmap.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "testpaths.h"
#include "varnotest.h"

namespace {

// Outcome of one varno-tool run. `status` stays -1 when the process timed out, crashed or never
// started, and then both texts are empty.
struct TiledRun {
    int status = -1;
    QString err;
    QString out;
};

// varno-tool as a process.
TiledRun tiledTool(const QStringList& args) {
    QProcess p;
    p.start(varno::test::buildProgram("VARNO_TOOL", "varno-tool"), args);
    TiledRun run;
    // A run that does not end normally within 60 seconds keeps status -1, so the callers' `status
    // == 0` and `status == 2` checks fail without needing a separate timeout path.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) return run;
    run.status = p.exitCode();
    run.err = QString::fromUtf8(p.readAllStandardError());
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    return run;
}

// A program of Tiled's, headless; false when it did not run to a clean end.
bool runTiledProgram(const QString& program, const QStringList& args, QString* err = nullptr) {
    // Unlike tiledTool, this folds the exit code into a single boolean: only a normal exit with
    // code 0 within 60 seconds counts as success.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen Qt platform lets Tiled's programs run without a display, for example on a
    // build server.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(program, args);
    const bool ok =
        p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    // Standard error is collected whether or not the run succeeded, so a failing QVERIFY2 can show
    // Tiled's own complaint.
    if (err) *err = QString::fromUtf8(p.readAllStandardError());
    return ok;
}

// Returns an empty array when the file cannot be opened. Tests compare whole files byte for byte
// through this function.
QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeTiledFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // Succeeds only when the file opens and every byte is written. A short write counts as a
    // failure.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Computed once during static initialisation. Every sample path below, and the `--appdir`
// argument, is built from this folder.
const QString kTiledSample = varno::test::sampleGame();
const QString kVillage = kTiledSample + "/maps/village.map";

// ` a0="V" a1="V" ...`: `n` attributes of the value V.
QByteArray manyAttributes(int n, const QByteArray& value = "1") {
    // Each attribute starts with a space, so the result can be spliced straight after an element
    // name. For example, n=2 with the default value gives ` a0="1" a1="1"`.
    QByteArray out;
    for (int i = 0; i < n; ++i)
        out += " a" + QByteArray::number(i) + "=\"" + value + '"';
    return out;
}

// Sets the value at `steps` (field names and array indices) in `root`.
QJsonValue editedTiledJson(const QJsonValue& root, QStringList steps, const QJsonValue& value) {
    // With no steps left, the value at this point is replaced outright, whatever was there before.
    if (steps.isEmpty()) return value;
    const QString step = steps.takeFirst();
    if (root.isArray()) {
        QJsonArray a = root.toArray();
        // For an array the step is read as an index. An index equal to the size appends a new
        // item, which is how `{"layers","2"}` adds a third layer to an array of two.
        const int i = step.toInt();
        if (i == a.size())
            a.append(editedTiledJson(QJsonValue(), steps, value));
        else
            a[i] = editedTiledJson(a[i], steps, value);
        // Items are copied out and edited copies are returned up the recursion, because QJsonValue
        // cannot be changed in place.
        return a;
    }
    // Any non-array value, including a missing one, is treated as an object, and a non-object
    // becomes empty. So the steps can create fields that the export never wrote.
    QJsonObject o = root.toObject();
    o[step] = editedTiledJson(o.value(step), steps, value);
    return o;
}

} // namespace

// Each slot runs varno-tool as a child process. A `_data` slot supplies the rows its same-named
// test runs once per row.
class TestToolTiled : public QObject {
    Q_OBJECT
private slots:
    void exportThenImportGivesTheMap_data() {
        QTest::addColumn<QString>("map");
        QTest::addColumn<QString>("ext");
        // Gives four rows: each of the two sample maps in each of the two formats.
        for (const char* map : {"village.map", "fortress.map"})
            for (const char* ext : {"tmx", "tmj"})
                QTest::addRow("%s as %s", map, ext) << QString(map) << QString(ext);
    }

    // A sample map exported, then imported with the sets its properties
    // name or those the options give, is the same file.
    void exportThenImportGivesTheMap() {
        QFETCH(QString, map);
        QFETCH(QString, ext);
        QTemporaryDir dir;
        const QString tiledMap = dir.filePath("m." + ext);
        // The first export passes no `--appdir`. The later import does pass it, so that the sets
        // the map's properties name can be found.
        TiledRun run = tiledTool({"export", kTiledSample + "/maps/" + map, tiledMap});
        QVERIFY2(run.status == 0, qPrintable(run.err));
        // The imported map is written into a `maps` subfolder of the temporary folder, which has
        // to exist first.
        const QString back = dir.filePath("maps/m.map");
        QVERIFY(QDir().mkpath(dir.filePath("maps")));
        run = tiledTool({"--appdir", kTiledSample, "import", tiledMap, back});
        QVERIFY2(run.status == 0, qPrintable(run.err));
        // Equality of the raw bytes shows that the export followed by the import loses nothing of
        // the original `.map` file.
        QVERIFY(contentOf(back) == contentOf(kTiledSample + "/maps/" + map));
        // The short form names the two sets; the game folder comes
        // from VARNO_APPDIR as for every command.
        QVERIFY(QFile::remove(back));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VARNO_APPDIR", kTiledSample);
        p.setProcessEnvironment(env);
        // Here the options come after the file names and name the tile set and entie set
        // explicitly. This checks that the explicit names give the same bytes as the names taken
        // from the map's properties.
        p.start(varno::test::buildProgram("VARNO_TOOL", "varno-tool"),
                {"import", tiledMap, back, "--tile-set", "standart.tsf", "--entie-set",
                 "standart.gef"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(contentOf(back) == contentOf(kTiledSample + "/maps/" + map));
    }

    // A map that names no ino set (an empty name) keeps naming none: the
    // empty property is not taken for a missing one.
    void aSetNamedEmptyComesBack() {
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("maps")));
        const QString map = dir.filePath("maps/v.map");
        QByteArray bytes = contentOf(kVillage);
        // Every occurrence of the quoted set name in the `.map` bytes is replaced by an empty
        // quoted string, and the result must come back exactly as these patched bytes, not as the
        // original.
        bytes.replace("\"standart.ino\"", "\"\"");
        QVERIFY(writeTiledFile(map, bytes));
        const QString tiledMap = dir.filePath("v.tmj");
        TiledRun run = tiledTool({"--appdir", kTiledSample, "export", map, tiledMap});
        QVERIFY2(run.status == 0, qPrintable(run.err));
        const QString back = dir.filePath("maps/back.map");
        run = tiledTool({"--appdir", kTiledSample, "import", tiledMap, back});
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QVERIFY(contentOf(back) == bytes);
    }

    // The tile pictures are named relative to the written file.
    void picturesRelativeToTheOutput() {
        QTemporaryDir dir;
        // The output goes two folders deep, so that a picture path written relative to the working
        // directory or to the sample map would not resolve from `a/b`.
        QVERIFY(QDir().mkpath(dir.filePath("a/b")));
        const QString out = dir.filePath("a/b/v.tmx");
        QCOMPARE(tiledTool({"export", kVillage, out}).status, 0);
        const QString text = QString::fromUtf8(contentOf(out));
        // Only the first `source="..."` attribute of the exported TMX is checked.
        const QRegularExpression source("source=\"([^\"]+)\"");
        const QRegularExpressionMatch m = source.match(text);
        QVERIFY(m.hasMatch());
        QVERIFY(!QDir::isAbsolutePath(m.captured(1)));
        // The relative path is resolved from the output file's folder and must point to a real
        // file. The failure message shows the path.
        QVERIFY2(QFileInfo(dir.filePath("a/b/" + m.captured(1))).isFile(),
                 qPrintable(m.captured(1)));
    }

    void rasterizedLikeRender_data() {
        QTest::addColumn<QString>("ext");
        QTest::newRow("TMX") << "tmx";
        QTest::newRow("TMJ") << "tmj";
    }

    // Tiled's own renderer draws the exported village, its object layer
    // hidden, pixel for pixel as `render --no-objects` at the tile size.
    void rasterizedLikeRender() {
        QFETCH(QString, ext);
        // Resolved through PATH. When it is not found, the test is skipped instead of failing.
        const QString rasterizer = QStandardPaths::findExecutable("tmxrasterizer");
        if (rasterizer.isEmpty())
            QSKIP("tmxrasterizer is not installed (scripts/deps.sh installs Debian's tiled)");
        QTemporaryDir dir;
        const QString out = dir.filePath("v." + ext);
        TiledRun run = tiledTool({"export", kVillage, out});
        QVERIFY2(run.status == 0, qPrintable(run.err));
        // The export is read back with the project's own reader only to learn the tile size in
        // pixels.
        varno::TiledMapIn in;
        QVERIFY(varno::readTiledMapFile(
                    out, ext == "tmx" ? varno::TiledFormat::Tmx : varno::TiledFormat::Tmj, in)
                    .ok());
        // `render --zoom` takes a single number, so the comparison only makes sense for square
        // tiles.
        QCOMPARE(in.tileWidth, in.tileHeight);
        QString err;
        QVERIFY2(runTiledProgram(
                     rasterizer,
                     {"--hide-layer", varno::tiled::objectLayer, out, dir.filePath("tiled.png")},
                     &err),
                 qPrintable(err));
        // Our renderer is given the zoom equal to the tile width, so its picture should match the
        // rasterizer's one pixel per tile pixel.
        run = tiledTool({"render", "--no-objects", "--zoom", QString::number(in.tileWidth),
                         kVillage, dir.filePath("ours.png")});
        QVERIFY2(run.status == 0, qPrintable(run.err));
        // Both pictures are converted to ARGB32 so that a difference in stored PNG format does not
        // make equal pixels compare unequal.
        const QImage theirs =
            QImage(dir.filePath("tiled.png")).convertToFormat(QImage::Format_ARGB32);
        const QImage ours = QImage(dir.filePath("ours.png")).convertToFormat(QImage::Format_ARGB32);
        // The village is 30 by 20 cells, so with 16-pixel tiles, for example, both pictures must
        // be 480 by 320.
        QCOMPARE(ours.size(), QSize(30 * in.tileWidth, 20 * in.tileHeight));
        QCOMPARE(theirs.size(), ours.size());
        QVERIFY(theirs == ours);
        // With the objects, both pictures differ from these.
        run = tiledTool({"render", "--zoom", QString::number(in.tileWidth), kVillage,
                         dir.filePath("objects.png")});
        QCOMPARE(run.status, 0);
        // Drawing the objects must change the picture. Otherwise the comparison above would not
        // show that `--no-objects` hid anything.
        QVERIFY(QImage(dir.filePath("objects.png")).convertToFormat(QImage::Format_ARGB32) != ours);
    }

    // A map that Tiled itself wrote from an export comes back unchanged.
    void writtenByTiledComesBack() {
        const QString program = QStandardPaths::findExecutable("tiled");
        if (program.isEmpty()) QSKIP("Tiled is not installed (scripts/deps.sh installs it)");
        QTemporaryDir dir;
        // Both maps reuse the same three file names in the temporary folder, and each pass
        // overwrites the previous pass's files.
        for (const char* map : {"village.map", "fortress.map"}) {
            const QString exported = dir.filePath("e.tmx");
            QCOMPARE(tiledTool({"export", kTiledSample + "/maps/" + map, exported}).status, 0);
            const QString resaved = dir.filePath("tiled.tmj");
            QString err;
            // Tiled converts our TMX export to its JSON format, so the import below reads a file
            // Tiled itself wrote, not one the tool wrote.
            QVERIFY2(runTiledProgram(program, {"--export-map", "json", exported, resaved}, &err),
                     qPrintable(err));
            const QString back = dir.filePath("m.map");
            const TiledRun run = tiledTool({"--appdir", kTiledSample, "import", resaved, back});
            QVERIFY2(run.status == 0, qPrintable(run.err));
            // The map name is the failure message, so it shows which of the two maps differed.
            QVERIFY2(contentOf(back) == contentOf(kTiledSample + "/maps/" + map), map);
        }
    }

    void refusedTmx_data() {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("refusal"); // after "FILE:LINE: "
        // The only replacement in each row is the first occurrence of `from` in the exported TMX,
        // done by refusedTmx. The expected text is matched as a prefix of standard error, after
        // the file name and an optional line number.
        QTest::newRow("second tile layer")
            << QByteArray(" <objectgroup")
            << " <layer id=\"3\" name=\"Decor\" width=\"30\" height=\"20\"><data "
               "encoding=\"csv\">" +
                   QByteArray("1,").repeated(599) + "1</data></layer>\n <objectgroup"
            << "<layer name=\"Decor\">: 2 tile layers (\"Tiles\", \"Decor\"): take one with "
               "--layer NAME, or the topmost tile of the visible ones with --flatten";
        // The second gid of the data becomes 257, one past the 256 gids a cell can hold.
        QTest::newRow("gid past 256")
            << QByteArray("<data encoding=\"csv\">\n1,2,")
            << QByteArray("<data encoding=\"csv\">\n1,257,")
            << "gid 257 is past 256: a cell holds tile 0 to 255 (gid 1 to 256); give "
               "--match-tiles or --new-tile-set NAME.tsf";
        QTest::newRow("unknown class")
            << QByteArray("type=\"door\"") << QByteArray("type=\"dragon\"")
            << "<object id=\"2\">: objects of types that name no entie of the entie set: "
               "\"dragon\" (1); map them with --entie-for TYPE=ENTIE or leave them out with "
               "--skip-unknown";
        QTest::newRow("type and class differ")
            << QByteArray("type=\"door\"") << QByteArray("type=\"door\" class=\"lamp\"")
            << "<object id=\"2\">: type \"door\" and class \"lamp\" differ";
        // The attributes now claim zlib-compressed Base64, but the cell text is still CSV. The
        // expected refusal is that the text is not Base64.
        QTest::newRow("compressed") << QByteArray("<data encoding=\"csv\">")
                                    << QByteArray("<data encoding=\"base64\" compression=\"zlib\">")
                                    << "<data encoding=\"base64\">: not Base64 text";
        QTest::newRow("isometric")
            << QByteArray("orientation=\"orthogonal\"") << QByteArray("orientation=\"isometric\"")
            << "<map>: a map of orientation \"isometric\"";
        QTest::newRow("property the entie lacks")
            << QByteArray("<property name=\"varno_id\" value=\"house_door\"/>")
            << QByteArray("<property name=\"varno_id\" value=\"house_door\"/><property "
                          "name=\"varno_sprite\" type=\"int\" value=\"0\"/>")
            << "<property name=\"varno_sprite\">: the entie \"door\" has no sprite";
        // 40000 is past the top of the range 32767 given in the message, so the value cannot be
        // stored.
        QTest::newRow("number out of range")
            << QByteArray("<property name=\"varno_state\" type=\"int\" value=\"5\"/>")
            << QByteArray("<property name=\"varno_state\" type=\"int\" value=\"40000\"/>")
            << "<property name=\"varno_state\">: expected an int property from -32768 to 32767";
        // Dropping `type="int"` makes the same value `5` a string property, which is refused.
        QTest::newRow("number as text")
            << QByteArray("<property name=\"varno_state\" type=\"int\" value=\"5\"/>")
            << QByteArray("<property name=\"varno_state\" value=\"5\"/>")
            << "<property name=\"varno_state\">: expected an int property";
        QTest::newRow("text the file cannot hold")
            << QByteArray("value=\"Village\"") << QByteArray("value=\"Vill&quot;age\"")
            << "<property name=\"varno_map_name\">: a text the map file cannot hold";
        // A set name must be a bare file name. A leading `../` makes it a path.
        QTest::newRow("set name that is a path")
            << QByteArray("value=\"standart.ino\"") << QByteArray("value=\"../standart.ino\"")
            << "<property name=\"varno_ino_set\">: expected the bare file name of a set";
        QTest::newRow("not XML") << QByteArray("</map>") << QByteArray("</mop>")
                                 << "not well-formed XML";
        QTest::newRow("gid in hexadecimal")
            << QByteArray("<data encoding=\"csv\">\n1,")
            << QByteArray("<data encoding=\"csv\">\n0x1,")
            << "<data encoding=\"csv\">: cell 0 (column 0, row 0): gid \"0x1\" is not a decimal "
               "number";
        QTest::newRow("gid a fraction")
            << QByteArray("<data encoding=\"csv\">\n1,2,")
            << QByteArray("<data encoding=\"csv\">\n1,1.5,")
            << "<data encoding=\"csv\">: cell 1 (column 1, row 0): gid \"1.5\" is a fraction: a "
               "gid is a whole number";
        QTest::newRow("gid with an exponent")
            << QByteArray("<data encoding=\"csv\">\n1,")
            << QByteArray("<data encoding=\"csv\">\n 1e3,")
            << "<data encoding=\"csv\">: cell 0 (column 0, row 0): gid \"1e3\" has an exponent";
        // 200,000 attributes on the root element, far past the limit. The expected text takes the
        // limit from the shared constant, so it follows any change to the constant.
        QTest::newRow("200,000 attributes")
            << QByteArray("<map version=\"1.8\"") << "<map version=\"1.8\"" + manyAttributes(200000)
            << QStringLiteral("<map>: more than %1 attributes in one element")
                   .arg(varno::kMaxTmxAttributes);
        // Exactly one attribute more than the limit on an element added before the object layer
        // checks the boundary. acceptedTmx checks exactly the limit.
        QTest::newRow("one attribute past the limit")
            << QByteArray(" <objectgroup")
            << " <editorsettings" + manyAttributes(varno::kMaxTmxAttributes + 1) +
                   "/>\n <objectgroup"
            << QStringLiteral("<editorsettings>: more than %1 attributes in one element")
                   .arg(varno::kMaxTmxAttributes);
    }

    // What the map cannot carry is refused with the element and the reason,
    // exit status 2, and nothing is written.
    void refusedTmx() {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        const QString in = dir.filePath("v.tmx");
        QCOMPARE(tiledTool({"export", kVillage, in}).status, 0);
        QByteArray bytes = contentOf(in);
        // Fails with the searched text when `from` no longer appears in the export, so a change to
        // the export format shows up here rather than as a wrong refusal.
        const qsizetype at = bytes.indexOf(from);
        QVERIFY2(at >= 0, from.constData());
        bytes.replace(at, from.size(), to);
        QVERIFY(writeTiledFile(in, bytes));
        const QString out = dir.filePath("v.map");
        const TiledRun run = tiledTool({"--appdir", kTiledSample, "import", in, out});
        // Status 2 is the refusal status. usageAndFiles shows status 1 for input files that are
        // missing.
        QCOMPARE(run.status, 2);
        // A refusal of the tiles as a whole names no line.
        QVERIFY2(QRegularExpression("^" + QRegularExpression::escape(in) +
                                    "(:\\d+)?: " + QRegularExpression::escape(refusal))
                     .match(run.err)
                     .hasMatch(),
                 qPrintable(run.err));
        // Hidden files are listed as well, so a partial or temporary output left behind would also
        // fail the test. Only the input may remain.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"v.tmx"});
    }

    void acceptedTmx_data() {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        const int limit = varno::kMaxTmxAttributes;
        // Exactly the limit, one below the row in refusedTmx that is refused.
        QTest::newRow("attributes at the limit")
            << QByteArray(" <objectgroup")
            << " <editorsettings" + manyAttributes(limit) + "/>\n <objectgroup";
        // Values containing `>` and `=` must not end the element or start another attribute when
        // attributes are counted.
        QTest::newRow("'>' and '=' in the values, at the limit")
            << QByteArray(" <objectgroup")
            << " <editorsettings" + manyAttributes(limit, "a>b=c") + "/>\n <objectgroup";
        // Both the comment and the processing instruction hold one attribute more than the limit.
        // Being inside them, these must not be counted as attributes of any element.
        QTest::newRow("attributes in a comment and a processing instruction")
            << QByteArray(" <objectgroup")
            << " <!-- > <a" + manyAttributes(limit + 1) + "> --><?pi <a" +
                   manyAttributes(limit + 1) + "> ?>\n <objectgroup";
        // A document type declaration that names an external DTD file is accepted, and the import
        // still gives the map.
        QTest::newRow("a document type naming a DTD file")
            << QByteArray("<map ")
            << QByteArray("<!DOCTYPE map SYSTEM \"http://mapeditor.org/dtd/1.0/map.dtd\">\n<map ");
    }

    // What the limits leave alone of an exported map imports as the map.
    void acceptedTmx() {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QTemporaryDir dir;
        const QString in = dir.filePath("v.tmx");
        QCOMPARE(tiledTool({"export", kVillage, in}).status, 0);
        QByteArray bytes = contentOf(in);
        const qsizetype at = bytes.indexOf(from);
        QVERIFY2(at >= 0, from.constData());
        bytes.replace(at, from.size(), to);
        QVERIFY(writeTiledFile(in, bytes));
        const QString out = dir.filePath("v.map");
        const TiledRun run = tiledTool({"--appdir", kTiledSample, "import", in, out});
        QVERIFY2(run.status == 0, qPrintable(run.err));
        // Every accepted change leaves the imported map byte for byte equal to the sample village.
        QVERIFY(contentOf(out) == contentOf(kVillage));
    }

    void importedWithLosses_data() {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        // The summary is matched anywhere in standard output. The warning is matched at the start
        // of a line of standard error, after the file name and a line number.
        QTest::addColumn<QString>("summary"); // in the line on standard output
        QTest::addColumn<QString>("warning"); // after "FILE:LINE: "; empty: nothing lost
        QTest::newRow("flipped tile")
            << QByteArray("<data encoding=\"csv\">\n1,")
            << QByteArray("<data encoding=\"csv\">\n2147483649,")
            << "lost: 1 flipped or turned tiles (the flip dropped)"
            << "<layer name=\"Tiles\">: warning: 1 flipped or turned tiles";
        QTest::newRow("empty cells")
            << QByteArray("<data encoding=\"csv\">\n1,2,")
            << QByteArray("<data encoding=\"csv\">\n0,0,") << "600 cells (2 empty, as tile 0)"
            << "";
        QTest::newRow("a second tile set, unused")
            << QByteArray(" <layer id=\"1\"")
            << QByteArray(" <tileset firstgid=\"300\" name=\"more\"/>\n <layer id=\"1\"")
            << "lost: nothing"
            << "";
        QTest::newRow("ellipse")
            << QByteArray("type=\"door\" x=\"160\" y=\"416\" width=\"32\" height=\"32\">")
            << QByteArray("type=\"door\" x=\"160\" y=\"416\" width=\"32\" height=\"32\">"
                          "<ellipse/>")
            << "1 objects of other shapes than a rectangle"
            << "<object id=\"2\">: warning: 1 objects of other shapes";
        QTest::newRow("turned") << QByteArray("type=\"door\"")
                                << QByteArray("type=\"door\" rotation=\"90\"")
                                << "1 object rotations"
                                << "<object id=\"2\">: warning: 1 object rotations";
        QTest::newRow("image layer")
            << QByteArray(" <objectgroup")
            << QByteArray(" <imagelayer id=\"4\" name=\"sky\"/>\n <objectgroup") << "1 image layers"
            << "<imagelayer name=\"sky\">: warning: 1 image layers";
        QTest::newRow("custom map property")
            << QByteArray("<properties>")
            << QByteArray("<properties><property name=\"music\" value=\"x\"/>")
            << "1 custom map properties"
            << "<property name=\"music\">: warning: 1 custom map properties";
        QTest::newRow("custom object property")
            << QByteArray("<property name=\"varno_id\" value=\"house_door\"/>")
            << QByteArray("<property name=\"varno_id\" value=\"house_door\"/><property "
                          "name=\"loot\" value=\"gold\"/>")
            << "1 object properties that are no discription or field"
            << "<property name=\"loot\">: warning: 1 object properties";
        QTest::newRow("custom class property")
            << QByteArray("<property name=\"varno_id\" value=\"house_door\"/>")
            << QByteArray("<property name=\"varno_id\" value=\"house_door\"/><property "
                          "name=\"stats\" type=\"class\" propertytype=\"Stats\"><properties>"
                          "<property name=\"hp\" type=\"int\" value=\"3\"/></properties>"
                          "</property>")
            << "1 object properties that are no discription or field"
            << "<property name=\"stats\">: warning: 1 object properties";
        QTest::newRow("parallax, tint and opacity")
            << QByteArray("<layer id=\"1\" name=\"Tiles\"")
            << QByteArray("<layer id=\"1\" name=\"Tiles\" parallaxx=\"0.5\" "
                          "tintcolor=\"#ff0000\" opacity=\"0.5\"")
            << "1 layer parallax factors, 1 layer tints, 1 layer opacities"
            << "<layer name=\"Tiles\">: warning: 1 layer parallax factors";
    }

    // What the map cannot carry is a warning naming each kind once, with
    // its first place, and the summary counts it; --strict refuses it and
    // writes nothing.
    void importedWithLosses() {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, summary);
        QFETCH(QString, warning);
        QTemporaryDir dir;
        const QString in = dir.filePath("v.tmx");
        QCOMPARE(tiledTool({"export", kVillage, in}).status, 0);
        QByteArray bytes = contentOf(in);
        const qsizetype at = bytes.indexOf(from);
        QVERIFY2(at >= 0, from.constData());
        bytes.replace(at, from.size(), to);
        QVERIFY(writeTiledFile(in, bytes));
        const QString out = dir.filePath("v.map");
        // The non-strict pass must run first. It removes its output at the end, which lets the
        // strict pass check that nothing was written, and it uses `warning` before the strict pass
        // edits it.
        for (const bool strict : {false, true}) {
            QStringList args{"--appdir", kTiledSample, "import", in, out};
            if (strict) args << "--strict";
            const TiledRun run = tiledTool(args);
            const QRegularExpression warned("^" + QRegularExpression::escape(in) +
                                                ":\\d+: " + QRegularExpression::escape(warning),
                                            QRegularExpression::MultilineOption);
            // A row with no warning expects the strict pass to succeed just like the non-strict
            // pass.
            if (strict && !warning.isEmpty()) {
                QCOMPARE(run.status, 2);
                QVERIFY(!QFileInfo::exists(out));
                // Under `--strict` the same message is a refusal, so the word `warning: ` is
                // removed before the text is matched.
                warning.remove("warning: ");
                QVERIFY2(QRegularExpression("^" + QRegularExpression::escape(in) +
                                            ":\\d+: " + QRegularExpression::escape(warning))
                             .match(run.err)
                             .hasMatch(),
                         qPrintable(run.err));
                continue;
            }
            QVERIFY2(run.status == 0, qPrintable(run.err));
            // The output line starts with the output path and `: imported `, and the summary is
            // checked anywhere after it.
            QVERIFY2(run.out.startsWith(out + ": imported ") && run.out.contains(summary),
                     qPrintable(run.out));
            // An empty expected warning requires standard error to be empty.
            QVERIFY2(warning.isEmpty() ? run.err.isEmpty() : warned.match(run.err).hasMatch(),
                     qPrintable(run.err));
            QVERIFY(QFile::remove(out));
        }
    }

    void refusedTmj_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("refusal"); // after "FILE: "
        // A minimal tile layer object sized like the village, 30 by 20 cells, copied below into a
        // second layer.
        const QJsonObject layer{{"type", "tilelayer"}, {"width", 30}, {"height", 20}};
        QJsonObject second = layer;
        second["name"] = "Decor";
        // 600 gids of value 1, one for each cell, so that only the layer count can be refused.
        second["data"] = QJsonArray::fromVariantList(QVariantList(600, 1));
        QTest::newRow("second tile layer")
            << QStringList{"layers", "2"} << QJsonValue(second)
            << "layers[2]: 2 tile layers (\"Tiles\", \"Decor\"): take one with --layer NAME";
        // Step `31` indexes the data array, so the gid of cell 31 becomes 300.
        QTest::newRow("gid past 256") << QStringList{"layers", "0", "data", "31"} << QJsonValue(300)
                                      << "gid 300 is past 256: a cell holds tile 0 to 255";
        QTest::newRow("unknown class")
            << QStringList{"layers", "1", "objects", "3", "type"} << QJsonValue("dragon")
            << "layers[1].objects[3]: objects of types that name no entie of the entie set: "
               "\"dragon\" (1)";
        // Only the start of the message is checked: the object's class now names an entie the type
        // does not.
        QTest::newRow("unknown class in class")
            << QStringList{"layers", "1", "objects", "3", "class"} << QJsonValue("dragon")
            << "layers[1].objects[3]: type";
        QTest::newRow("compressed")
            << QStringList{"layers", "0", "compression"} << QJsonValue("gzip")
            << "layers[0].compression: tile data as an array with a compression";
        QTest::newRow("wrong type")
            << QStringList{"layers", "1", "objects", "2", "x"} << QJsonValue("12")
            << "layers[1].objects[2].x: expected a number";
        // The first property of object 0 gets type `class`, while keeping the value of a string
        // property.
        QTest::newRow("class property")
            << QStringList{"layers", "1", "objects", "0", "properties", "0", "type"}
            << QJsonValue("class")
            << "layers[1].objects[0].properties[0]: expected a string property, found one of type "
               "class";
        QTest::newRow("gid a fraction")
            << QStringList{"layers", "0", "data", "5"} << QJsonValue(1.5)
            << "layers[0].data[5]: cell 5 (column 5, row 0): gid 1.5 is a fraction: a gid is a "
               "whole number";
        QTest::newRow("gid negative") << QStringList{"layers", "0", "data", "5"} << QJsonValue(-1)
                                      << "layers[0].data[5]: cell 5 (column 5, row 0): gid -1 is "
                                         "negative";
        QTest::newRow("gid as a text")
            << QStringList{"layers", "0", "data", "5"} << QJsonValue("0x1")
            << "layers[0].data[5]: expected a gid, a whole number from 0, found the text \"0x1\"";
        // An empty tile set list leaves every gid used by the map without a picture. The message
        // counts 14 such tiles.
        QTest::newRow("no tile set")
            << QStringList{"tilesets"} << QJsonValue(QJsonArray())
            << "14 tiles without a picture: gid 1 belongs to no tile set of the map";
    }

    void refusedTmj() {
        QFETCH(QStringList, steps);
        QFETCH(QJsonValue, value);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        const QString in = dir.filePath("v.tmj");
        QCOMPARE(tiledTool({"export", kVillage, in}).status, 0);
        // The exported TMJ is parsed, the value at `steps` is set, and the file is written again.
        // The reformatting by QJsonDocument does not matter for a JSON reader.
        const QJsonValue json =
            editedTiledJson(QJsonDocument::fromJson(contentOf(in)).object(), steps, value);
        QVERIFY(writeTiledFile(in, QJsonDocument(json.toObject()).toJson()));
        const QString out = dir.filePath("v.map");
        const TiledRun run = tiledTool({"--appdir", kTiledSample, "import", in, out});
        QCOMPARE(run.status, 2);
        // TMJ refusals name a JSON path instead of a line number, so the message must follow the
        // file name and `: ` directly.
        QVERIFY2(run.err.startsWith(in + ": " + refusal), qPrintable(run.err));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"v.tmj"});
    }

    void usageAndFiles() {
        QTemporaryDir dir;
        const QString tmx = dir.filePath("v.tmx");
        // Usage errors exit with 2: the output file is missing here, and the output extension is
        // unknown on the next line. An input that does not exist exits with 1.
        QCOMPARE(tiledTool({"export", kVillage}).status, 2);
        QCOMPARE(tiledTool({"export", kVillage, dir.filePath("v.png")}).status, 2);
        QCOMPARE(tiledTool({"export", dir.filePath("missing.map"), tmx}).status, 1);
        QCOMPARE(tiledTool({"export", kVillage, tmx}).status, 0);
        // An import target without the `.map` extension is a usage error.
        QCOMPARE(tiledTool({"import", tmx, dir.filePath("v.txt")}).status, 2);
        QCOMPARE(tiledTool({"import", dir.filePath("missing.tmx"), dir.filePath("v.map")}).status,
                 1);
        // A set name is a file of the game folder, not a path, and it has
        // to be there.
        TiledRun run = tiledTool({"--appdir", kTiledSample, "--entie-set",
                                  kTiledSample + "/gameenties/standart.gef", "import", tmx,
                                  dir.filePath("v.map")});
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains("--entie-set: import takes the file name"), qPrintable(run.err));
        run = tiledTool({"--appdir", kTiledSample, "--tile-set", "none.tsf", "import", tmx,
                         dir.filePath("v.map")});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains("none.tsf: file not found"), qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(dir.filePath("v.map")));
        // Without the sets' properties, each is the game folder's only one.
        QByteArray bytes = contentOf(tmx);
        // Removes the first properties block, from ` <properties>` through 14 bytes past the start
        // of `</properties>`. The closing tag is 13 bytes, so the byte that follows it is removed
        // too.
        const qsizetype from = bytes.indexOf(" <properties>");
        bytes.remove(from, bytes.indexOf("</properties>") + 14 - from);
        QVERIFY(writeTiledFile(tmx, bytes));
        run = tiledTool({"--appdir", kTiledSample, "import", tmx, dir.filePath("v.map")});
        QVERIFY2(run.status == 0, qPrintable(run.err));
        // The imported map must also pass the tool's `check` command against the same game folder.
        QCOMPARE(tiledTool({"--appdir", kTiledSample, "check", dir.filePath("v.map")}).status, 0);
    }

    // render --no-objects draws the tiles alone.
    void renderWithoutObjects() {
        QTemporaryDir dir;
        QCOMPARE(
            tiledTool({"render", kVillage, dir.filePath("a.png"), "--zoom", "8", "--no-objects"})
                .status,
            0);
        QCOMPARE(tiledTool({"render", kVillage, dir.filePath("b.png"), "--zoom", "8"}).status, 0);
        const QImage without(dir.filePath("a.png")), with(dir.filePath("b.png"));
        QCOMPARE(without.size(), QSize(240, 160));
        // The picture with objects must differ. Otherwise `--no-objects` would not be shown to
        // change anything.
        QVERIFY(without != with);
    }
};

VARNO_TEST_MAIN(TestToolTiled, QCoreApplication)
#include "tst_tooltiled.moc"
