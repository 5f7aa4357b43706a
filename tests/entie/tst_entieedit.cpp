/*
 * Checks the editing rules behind the entie dialogs. putDiscription and putValue add or rename
 * list entries, and storeEntie and formFromEntie carry a form's typed texts to an Entie record and
 * back. applyValueText turns a typed number into a value, while listDiscriptions, listValues and
 * storeEnum move lists between records and the dialog. Each call returns an EntieCheck that is
 * empty on success and otherwise holds a title and a text, which the tests compare word for word.
 * On a refusal, the lists or records passed in must come back unchanged.
 */
#include "editor/entie/entieedit.h"

#include <QTest>

#include "varnotest.h"

using namespace varno;

namespace {

// An entie set holding only named enums, in the given order and without values; labels built from
// it show these names.
EntieSet setWithEnums(const QStringList& names) {
    EntieSet set;
    for (const QString& n : names)
        set.appendEnum(EntieEnum{n, {}, {}});
    return set;
}

// The refusal's text, or an empty string when the check passed, so that a data row can write ""
// for an accepted answer.
QString refusalText(const EntieCheck& r) {
    return r ? r->text : QString();
}

} // namespace

class TestEntieEdit : public QObject {
    Q_OBJECT

private slots:
    void entryNameChecks_data();
    void entryNameChecks();
    void putKeepsTheOtherHalfOfTheEntry();
    void sizesRoundTripThroughTheForm_data();
    void sizesRoundTripThroughTheForm();
    void sizesThatCannotBeStoredAreRefused_data();
    void sizesThatCannotBeStoredAreRefused();
    void valueNumberFromTheValueBox_data();
    void valueNumberFromTheValueBox();
    void listingStopsWhereTheEntieEnds();
    void emptyListsKeepWhatTheRecordHad();
};

// The checks of a typed discription or value name, by the texts they show.
void TestEntieEdit::entryNameChecks_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("refusal");

    // The refusal texts are compared exactly, so any change to the wording the user sees must be
    // made here as well.
    const QString nothing = "Damn... you entered nothing!";
    const QString blank = "Huh... please write discriptions without <spaces>";
    const QString taken = "Such discription already exsist";
    QTest::newRow("empty (also a cancelled box)") << "" << nothing;
    QTest::newRow("blank inside") << "two words" << blank;
    QTest::newRow("leading blank") << " lead" << blank;
    QTest::newRow("only a blank") << " " << blank;
    QTest::newRow("same name") << "speed" << taken;
    // Names are compared with case, so "Speed" does not clash with "speed"; only the space
    // character counts as a blank, as the tab row shows.
    QTest::newRow("other case is new") << "Speed"
                                       << "";
    QTest::newRow("tab is no blank") << "a\tb"
                                     << "";
    QTest::newRow("parentheses kept") << "hp(max)"
                                      << "";
    QTest::newRow("angle brackets kept") << "v<1>"
                                         << "";
}

void TestEntieEdit::entryNameChecks() {
    QFETCH(QString, answer);
    QFETCH(QString, refusal);

    // The same rules hold for both lists; the title is always the same.
    QList<DiscrEntry> discr{{"speed", 0, "speed(custom)"}};
    // Passing the list's size as the index appends a new entry rather than renaming an existing
    // one.
    const EntieCheck d = putDiscription(discr, discr.size(), answer, EntieSet());
    QCOMPARE(refusalText(d), refusal);
    QList<ValueEntry> values{{"speed", 0, "speed<0>"}};
    const EntieCheck v = putValue(values, values.size(), answer);
    QCOMPARE(refusalText(v), refusal);

    // An accepted name becomes the second entry, and a value entry's label is the name followed by
    // its number in angle brackets, here "<0>".
    if (refusal.isEmpty()) {
        QCOMPARE(discr.size(), 2);
        QCOMPARE(discr[1].name, answer);
        QCOMPARE(values[1].name, answer);
        QCOMPARE(values[1].label, answer + "<0>");
    } else {
        // Both checks share one title whatever the reason, and neither list grows.
        QCOMPARE(d->title, QString("Can't add discription"));
        QCOMPARE(v->title, QString("Can't add discription"));
        QCOMPARE(discr.size(), 1);
        QCOMPARE(values.size(), 1);
    }
}

void TestEntieEdit::putKeepsTheOtherHalfOfTheEntry() {
    // No enums: a new discription gets enum 0 and "(custom)".
    QList<DiscrEntry> discr;
    // An empty list with index 0 appends; a null EntieCheck means the name was accepted.
    QVERIFY(!putDiscription(discr, 0, "kind", EntieSet()));
    QCOMPARE(discr[0].enumIndex, int16_t(0));
    QCOMPARE(discr[0].label, QString("kind(custom)"));

    // With enums a new name is labelled with the name of its enum.
    const EntieSet set = setWithEnums({"Colors", "Sides"});
    // The new entry takes enum 0, so its label shows the first enum's name, "Colors".
    QVERIFY(!putDiscription(discr, 1, "side", set));
    QCOMPARE(discr[1].label, QString("side(Colors)"));
    // The enum is set by hand to check that a rename keeps it: the rebuilt label follows enum 1,
    // "Sides", not the first enum.
    discr[1].enumIndex = 1;
    QVERIFY(!putDiscription(discr, 1, "edge", set));
    QCOMPARE(discr[1].name, QString("edge"));
    QCOMPARE(discr[1].enumIndex, int16_t(1));
    QCOMPARE(discr[1].label, QString("edge(Sides)"));
    // Renaming an entry to its own name is refused like any taken name.
    QCOMPARE(refusalText(putDiscription(discr, 1, "edge", set)),
             QString("Such discription already exsist"));

    QList<ValueEntry> values{{"low", -3, "low<-3>"}};
    // putValue only renames: the number -3 stays and the label is rebuilt around it.
    QVERIFY(!putValue(values, 0, "lower"));
    QCOMPARE(values[0].number, -3);
    QCOMPARE(values[0].label, QString("lower<-3>"));
}

void TestEntieEdit::sizesRoundTripThroughTheForm_data() {
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<bool>("sizable");
    QTest::addColumn<int>("storedW");
    QTest::addColumn<int>("storedH");
    QTest::addColumn<QString>("shownW");
    QTest::addColumn<QString>("shownH");
    QTest::addColumn<bool>("shownSizable");

    // A sizable entie stores each dimension with 1000 added, so 50 x 30 is stored as 1050 x 1030
    // and formFromEntie gives back 50, 30 and a ticked box.
    QTest::newRow("sizable 50 x 30") << "50"
                                     << "30" << true << 1050 << 1030 << "50"
                                     << "30" << true;
    QTest::newRow("plain 50 x 50") << "50"
                                   << "50" << false << 50 << 50 << "50"
                                   << "50" << false;
    // Typed sizes are rounded half to even, so 2.5 gives 2 and 3.5 gives 4; surrounding spaces and
    // a sign are accepted.
    QTest::newRow("halves to even") << "2.5"
                                    << "3.5" << false << 2 << 4 << "2"
                                    << "4" << false;
    QTest::newRow("spaces and sign") << " 12 "
                                     << "-7" << false << 12 << -7 << "12"
                                     << "-7" << false;
    // 31767 plus 1000 is 32767, the largest 16-bit value, so this is the widest sizable entie that
    // can be stored.
    QTest::newRow("largest sizable") << "31767"
                                     << "1" << true << 32767 << 1001 << "31767"
                                     << "1" << true;
    QTest::newRow("smallest") << "-32768"
                              << "0" << false << -32768 << 0 << "-32768"
                              << "0" << false;
}

void TestEntieEdit::sizesRoundTripThroughTheForm() {
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(bool, sizable);
    QFETCH(int, storedW);
    QFETCH(int, storedH);
    QFETCH(QString, shownW);
    QFETCH(QString, shownH);
    QFETCH(bool, shownSizable);

    EntieForm form;
    form.widthText = width;
    form.heightText = height;
    form.sizable = sizable;
    // gotId and frameColor are set to check that storeEntie copies the other form fields too;
    // isLauncher is left at its default and must store as 0.
    form.gotId = true;
    form.frameColor = 0x123456;
    Entie e;
    QVERIFY(!storeEntie(form, e));
    QCOMPARE(int(e.width), storedW);
    QCOMPARE(int(e.height), storedH);
    QCOMPARE(e.gotId, uint8_t(1));
    QCOMPARE(e.isLauncher, uint8_t(0));
    QCOMPARE(e.frameColor, 0x123456);

    // The way back: the stored numbers alone must give the shown texts, with the fraction already
    // rounded away, and the sizable box.
    const EntieForm shown = formFromEntie(e, EntieSet());
    QCOMPARE(shown.widthText, shownW);
    QCOMPARE(shown.heightText, shownH);
    QCOMPARE(shown.sizable, shownSizable);
    QCOMPARE(shown.gotId, true);
}

void TestEntieEdit::sizesThatCannotBeStoredAreRefused_data() {
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<bool>("sizable");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("width not a number") << "wide"
                                        << "5" << false << "Please enter number for width";
    QTest::newRow("height empty") << "5"
                                  << "" << false << "Please enter number for height";
    // The range in the message depends on the box. Plain sizes take the full 16-bit range, and
    // sizable ones take that range shifted down by 1000, so 31768 is refused only when sizable.
    QTest::newRow("width too big") << "32768"
                                   << "5" << false << "Width must be from -32768 to 32767";
    QTest::newRow("sizable too big") << "31768"
                                     << "5" << true << "Width must be from -33768 to 31767";
    QTest::newRow("height too small") << "5"
                                      << "-32769" << false << "Height must be from -32768 to 32767";
    // Stored as 1000, such a width would read back as a plain entie.
    const QString noSize = "A sizable entie needs a default width and height of at least 1: an "
                           "object of it could not keep its size in a map";
    QTest::newRow("sizable width 0") << "0"
                                     << "5" << true << noSize;
    QTest::newRow("sizable height 0") << "5"
                                      << "0" << true << noSize;
    // 0.4 rounds to 0, and -3 is within range yet refused, because a sizable size must be at least
    // 1.
    QTest::newRow("sizable width below 1") << "0.4"
                                           << "5" << true << noSize;
    QTest::newRow("sizable negative width") << "-3"
                                            << "5" << true << noSize;
}

void TestEntieEdit::sizesThatCannotBeStoredAreRefused() {
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(bool, sizable);
    QFETCH(QString, refusal);

    EntieForm form;
    form.name = "Changed";
    form.widthText = width;
    form.heightText = height;
    form.sizable = sizable;
    // The form differs from the record in name, size and discriptions, so any partial write would
    // show up in the comparison with before.
    form.discriptions = {{"d", 0, "d(custom)"}};
    Entie e;
    e.name = "Kept";
    e.width = 9;
    const Entie before = e;
    const EntieCheck r = storeEntie(form, e);
    QVERIFY(r);
    QCOMPARE(r->text, refusal);
    QCOMPARE(r->title, QString("Can't apply entie"));
    // A refusal leaves the whole record as it was, not only the refused size.
    QCOMPARE(e, before);
}

void TestEntieEdit::valueNumberFromTheValueBox_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("label");

    // The label keeps the text as typed, with its spaces and fraction, while the stored number is
    // rounded half to even.
    QTest::newRow("2.5 to even") << "2.5" << 0 << "" << 2 << "v<2.5>";
    QTest::newRow("3.5 to even") << "3.5" << 0 << "" << 4 << "v<3.5>";
    QTest::newRow("negative") << "-3" << 0 << "" << -3 << "v<-3>";
    QTest::newRow("typed text kept") << " 07 " << 0 << "" << 7 << "v< 07 >";
    // Every refusal leaves the entry at its old number 9 and label "v<9>".
    QTest::newRow("nothing typed") << "" << 0 << "Damn... you entered nothing!" << 9 << "v<9>";
    QTest::newRow("not a number") << "3x" << 0 << "Please enter number" << 9 << "v<9>";
    QTest::newRow("beyond 16 bits")
        << "32768" << 0 << "Please enter number from -32768 to 32767" << 9 << "v<9>";
    // 99999999999 does not fit even in 32 bits, yet it gets the same message as 32768.
    QTest::newRow("beyond 32 bits")
        << "99999999999" << 0 << "Please enter number from -32768 to 32767" << 9 << "v<9>";
    // Selected -1 means no value is chosen, so a valid number changes nothing and is not refused.
    // An empty text is refused even then, so the emptiness check comes before the selection check.
    QTest::newRow("no value selected") << "5" << -1 << "" << 9 << "v<9>";
    QTest::newRow("empty before selection")
        << "" << -1 << "Damn... you entered nothing!" << 9 << "v<9>";
}

void TestEntieEdit::valueNumberFromTheValueBox() {
    QFETCH(QString, text);
    QFETCH(int, selected);
    QFETCH(QString, refusal);
    QFETCH(int, number);
    QFETCH(QString, label);

    QList<ValueEntry> list{{"v", 9, "v<9>"}};
    const EntieCheck r = applyValueText(list, selected, text);
    QCOMPARE(refusalText(r), refusal);
    if (r) QCOMPARE(r->title, QString("Can't apply value"));
    QCOMPARE(list[0].number, number);
    QCOMPARE(list[0].label, label);
    QCOMPARE(list[0].name, QString("v"));

    // Stored and listed again, the label shows the stored number.
    EntieEnum e;
    // storeEnum writes the list into the record, and listValues rebuilds each label from the
    // stored number, so "v<2.5>" comes back as "v<2>".
    storeEnum("E", list, e);
    QCOMPARE(e.values, QList<int16_t>{int16_t(number)});
    QCOMPARE(listValues(e)[0].label, QString("v<%1>").arg(number));
}

void TestEntieEdit::listingStopsWhereTheEntieEnds() {
    const EntieSet set = setWithEnums({"Colors", "Sides"});
    Entie e;
    // The empty fourth name ends the listing, so "after empty" and its enum are never listed.
    e.discrNames = {"a", "b", "c", "", "after empty"};
    e.discrEnums = {0, 1, 0, 1, 1};
    QList<DiscrEntry> list = listDiscriptions(e, set);
    QCOMPARE(list.size(), 3);
    QCOMPARE(list[0].label, QString("a(custom)"));
    QCOMPARE(list[1].label, QString("b(Sides)"));
    QCOMPARE(list[1].enumIndex, int16_t(1));
    QCOMPARE(list[2].label, QString("c(custom)"));

    // An enum index the set does not have is listed, marked, and the rest
    // of the discriptions follow; the entie stores them unchanged.
    e.discrEnums = {1, 2, 0, 0, 0};
    list = listDiscriptions(e, set);
    QCOMPARE(list.size(), 3);
    QCOMPARE(list[1].label, QString("b(missing enum 2)"));
    QCOMPARE(list[1].enumIndex, int16_t(2));
    QCOMPARE(list[2].label, QString("c(custom)"));
    // A negative index is shown as missing in the same way.
    e.discrEnums = {-1, 0, 0, 0, 0};
    QCOMPARE(listDiscriptions(e, set)[0].label, QString("a(missing enum -1)"));
    // A default Entie has no discriptions, so nothing is listed.
    QVERIFY(listDiscriptions(Entie(), set).isEmpty());
    EntieForm form = formFromEntie(e, set);
    form.widthText = form.heightText = "4";
    // Storing the listed form back writes only the three listed names, and keeps the index -1 that
    // the set has no enum for.
    Entie stored = e;
    QVERIFY(!storeEntie(form, stored));
    QCOMPARE(stored.discrNames, QStringList({"a", "b", "c"}));
    QCOMPARE(stored.discrEnums, QList<int16_t>({-1, 0, 0}));

    // Value names follow the same rule: the empty second name ends the list, so "y" and the
    // numbers 2 and 3 are not listed.
    EntieEnum en{"E", {"x", "", "y"}, {1, 2, 3}};
    const QList<ValueEntry> values = listValues(en);
    QCOMPARE(values.size(), 1);
    QCOMPARE(values[0].label, QString("x<1>"));
}

void TestEntieEdit::emptyListsKeepWhatTheRecordHad() {
    Entie e;
    e.discrNames = {"old"};
    e.discrEnums = {3};
    EntieForm form;
    // A default form has an empty discription list, which keeps the record's old names, while its
    // name and colours are written into the record.
    QVERIFY(!storeEntie(form, e));
    QCOMPARE(e.discrNames, QStringList{"old"});
    QCOMPARE(e.name, QString("SimpleObject"));
    QCOMPARE(e.frameColor, 0xFF0000);
    QCOMPARE(e.textColor, 0xFFFFFF);
    // A non-empty list replaces the old one entirely, names and enums alike; the labels are not
    // stored.
    form.discriptions = {{"n1", 1, "n1(x)"}, {"n2", 0, "n2(custom)"}};
    QVERIFY(!storeEntie(form, e));
    QCOMPARE(e.discrNames, (QStringList{"n1", "n2"}));
    QCOMPARE(e.discrEnums, (QList<int16_t>{1, 0}));

    EntieEnum en{"old", {"a"}, {5}};
    // An empty value list likewise keeps the enum's values and only renames it; a non-empty list
    // replaces them.
    storeEnum("new", {}, en);
    QCOMPARE(en, (EntieEnum{"new", {"a"}, {5}}));
    storeEnum("new", {{"b", -3, "b<-3>"}}, en);
    QCOMPARE(en, (EntieEnum{"new", {"b"}, {-3}}));
}

// Registers the class to run under a QGuiApplication.
VARNO_TEST_MAIN(TestEntieEdit, QGuiApplication)
#include "tst_entieedit.moc"
