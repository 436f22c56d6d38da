/*
 * Checks how output names are matched back to the input names that could have produced them, and
 * which inputs a conversion holds back. `renamed` turns a one-line rename spec into
 * `KRConvertSettings`. `basesTaking` compares the bases found for one output name. `heldBack` lays
 * out a real tree of files, links and folders in a temporary folder and compares one flag per
 * input, in input order. Every row uses the JPEG format, so only names ending in ".jpg" can be
 * outputs.
 */
#include "krtestmain.h"

#include "krconvertsettings.h"
#include "kroutputreach.h"
#include "krtestfiles.h"

#include <QTemporaryDir>

namespace {

// Rename settings in one line: "prefix|suffix|new name", or empty for rename off.
KRConvertSettings renamed(const QString &rename, int format = KRConvertSettings::Jpeg)
{
    // Only the format and the rename fields are set here; `heldBack` adds overwrite and the output
    // folder afterwards.
    KRConvertSettings settings;
    settings.format = format;
    // An empty spec still splits into one empty part, so prefix, suffix and new name all end up
    // empty while renaming is off.
    settings.renameEnabled = !rename.isEmpty();
    const QStringList parts = rename.split('|');
    // `value` gives an empty string for a missing part, so "x_||" yields prefix "x_" with an empty
    // suffix and new name.
    settings.prefix = parts.value(0);
    settings.suffix = parts.value(1);
    settings.newName = parts.value(2);
    return settings;
}

} // namespace

class TestKROutputReach : public QObject
{
    Q_OBJECT

private slots:
    void basesTaking_data();
    void basesTaking();
    void heldBack_data();
    void heldBack();
};

void TestKROutputReach::basesTaking_data()
{
    QTest::addColumn<QString>("rename");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QStringList>("bases");
    // Each row gives a rename spec, an output file name and the bases expected from it; an empty
    // spec means the output keeps the input's own name.
    QTest::newRow("own name") << ""
                              << "a.jpg" << QStringList { "a" };
    // "a_2.jpg" may be the own-name output of base "a_2" or frame 2 of base "a"; the list is
    // compared in order, so the own name comes first.
    QTest::newRow("own name or a frame of another") << ""
                                                    << "a_2.jpg" << QStringList { "a_2", "a" };
    QTest::newRow("other suffix") << ""
                                  << "a.png" << QStringList();
    QTest::newRow("suffix in any case") << ""
                                        << "a.JPG" << QStringList { "a" };
    QTest::newRow("only the last suffix goes") << ""
                                               << "a.b.jpg" << QStringList { "a.b" };
    // The prefix "x_" and suffix "_y" are stripped from "x_a_y", which leaves base "a".
    QTest::newRow("prefix and suffix") << "x_|_y|"
                                       << "x_a_y.jpg" << QStringList { "a" };
    // A frame number follows the rename suffix, so "x_a_y_3" still gives base "a" and not "a_3".
    QTest::newRow("prefix and suffix, a frame") << "x_|_y|"
                                                << "x_a_y_3.jpg" << QStringList { "a" };
    QTest::newRow("prefix and suffix in any case") << "x_|_y|"
                                                   << "X_A_Y.jpg" << QStringList { "A" };
    QTest::newRow("without the prefix") << "x_||"
                                        << "a.jpg" << QStringList();
    // With a new name, outputs carry a running number, so a bare "trip.jpg" matches no input while
    // "trip_7.jpg" and even "trip_-1.jpg" do.
    QTest::newRow("new name needs a number") << "||trip"
                                             << "trip.jpg" << QStringList();
    QTest::newRow("new name with its number") << "||trip"
                                              << "trip_7.jpg" << QStringList { "trip" };
    QTest::newRow("new name, a frame") << "||trip"
                                       << "trip_7_2.jpg" << QStringList { "trip" };
    QTest::newRow("new name, a negative start") << "||trip"
                                                << "trip_-1.jpg" << QStringList { "trip" };
    QTest::newRow("new name in any case") << "||trip"
                                          << "TRIP_7.JPG" << QStringList { "TRIP" };
    QTest::newRow("another new name") << "||trip"
                                      << "tour_7.jpg" << QStringList();
}

void TestKROutputReach::basesTaking()
{
    QFETCH(QString, rename);
    QFETCH(QString, fileName);
    QFETCH(QStringList, bases);
    // The settings are built fresh for each row with the default JPEG format.
    QCOMPARE(KROutputReach::basesTaking(fileName, renamed(rename)), bases);
}

void TestKROutputReach::heldBack_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QString>("rename");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QList<bool>>("held");
    // Inputs and outputs share the "out" folder, so an earlier input's output can land on a later
    // input's name.
    const QStringList inPlace = { "out/a.png", "out/a.jpg", "out/b.jpg", "out/anim_2.jpg" };
    QTest::newRow("in place, overwrite off: nothing")
        << inPlace << false << "" << QStringList { "out/a.png", "out/a.jpg", "out/anim_2.jpg" }
        << QList<bool> { false, false, false };
    // With overwrite off, the row expects an input that is missing from the tree to be held back,
    // while existing inputs are not.
    QTest::newRow("overwrite off: an input not there yet")
        << inPlace << false << "" << QStringList { "out/a.png", "out/new.jpg" }
        << QList<bool> { false, true };
    // "a.png" converts to "a.jpg", which is also the next input's name, so only "a.jpg" is held;
    // "anim_2.jpg" is not held, because no earlier input has the base "anim".
    QTest::newRow("in place, own names: only names an earlier file takes")
        << inPlace << true << ""
        << QStringList { "out/a.png", "out/a.jpg", "out/b.jpg", "out/anim_2.jpg" }
        << QList<bool> { false, true, false, false };
    QTest::newRow("in place, a frame of an earlier file")
        << QStringList { "in/anim.gif", "out/anim_2.jpg" } << true << ""
        << QStringList { "in/anim.gif", "out/anim_2.jpg" } << QList<bool> { false, true };
    // Order decides: "a.jpg" comes before "a.png", so the output of "a.png" cannot take the name
    // of an input that has already been handled.
    QTest::newRow("in place, a later file's name is not held")
        << inPlace << true << "" << QStringList { "out/a.jpg", "out/a.png" }
        << QList<bool> { false, false };
    // With new name "trip", "x.png" produces "trip_<n>" names, so "trip_7.jpg" and the frame
    // "trip_3_2.jpg" are held, but the numberless "trip.jpg" is not.
    QTest::newRow("in place, new name")
        << QStringList { "out/x.png", "out/trip_7.jpg", "out/trip_3_2.jpg", "out/trip.jpg" } << true
        << "||trip"
        << QStringList { "out/x.png", "out/trip_7.jpg", "out/trip_3_2.jpg", "out/trip.jpg" }
        << QList<bool> { false, true, true, false };
    QTest::newRow("same name in another folder")
        << QStringList { "in/a.png", "x/a.jpg" } << true << ""
        << QStringList { "in/a.png", "x/a.jpg" } << QList<bool> { false, false };
    // An output name that resolves through a link to an input counts as that input's name, even
    // when the link sits in the output folder.
    QTest::newRow("an output name linking to the input")
        << QStringList { "x/b.png", "in/b.jpg", "out/b.jpg -> ../in/b.jpg" } << true << ""
        << QStringList { "x/b.png", "in/b.jpg" } << QList<bool> { false, true };
    QTest::newRow("an input linking to an output name")
        << QStringList { "in/a.png", "out/a.jpg", "in/l.jpg -> ../out/a.jpg" } << true << ""
        << QStringList { "in/a.png", "in/l.jpg" } << QList<bool> { false, true };
    QTest::newRow("an input linking to an output name, overwrite off")
        << QStringList { "in/a.png", "out/a.jpg", "in/l.jpg -> ../out/a.jpg" } << false << ""
        << QStringList { "in/a.png", "in/l.jpg" } << QList<bool> { false, false };
    QTest::newRow("a dangling input link into the output folder")
        << QStringList { "in/big.png", "in/d.jpg -> ../out/big.jpg" } << false << ""
        << QStringList { "in/big.png", "in/d.jpg" } << QList<bool> { false, true };
    QTest::newRow("an input reached through a linked folder")
        << QStringList { "real/a.png", "real/a.jpg", "out -> real" } << true << ""
        << QStringList { "real/a.png", "real/a.jpg" } << QList<bool> { false, true };
    QTest::newRow("links in a row to the input, a loop and a dangling link beside")
        << QStringList { "x/b.png",
                         "in/b.jpg",
                         "linked -> in",
                         "one -> linked/b.jpg",
                         "two -> one",
                         "out/b.jpg -> ../two",
                         "out/x.jpg -> x.jpg",
                         "out/y.jpg -> ../in/none.jpg" }
        << true << "" << QStringList { "x/b.png", "in/b.jpg" } << QList<bool> { false, true };
    // The row name marks "==" as a second name of the same file, reached by a link from the output
    // folder.
    QTest::newRow("an output name linking to a second name of the input")
        << QStringList { "x/b.png", "in/later.jpg", "other/h.jpg == in/later.jpg",
                         "out/b.jpg -> ../other/h.jpg" }
        << true << "" << QStringList { "x/b.png", "in/later.jpg" } << QList<bool> { false, true };
    // ".." is applied after the linked folder is resolved: in/sublink/../x.jpg leads to
    // deep/x.jpg, so "deep/x.jpg" is held and "in/x.jpg" is not.
    QTest::newRow("an output name linking through \"..\" after a linked folder")
        << QStringList { "x/b.png",
                         "in/x.jpg",
                         "deep/x.jpg",
                         "deep/sub/",
                         "in/sublink -> ../deep/sub",
                         "out/b.jpg -> ../in/sublink/../x.jpg" }
        << true << "" << QStringList { "x/b.png", "in/x.jpg", "deep/x.jpg" }
        << QList<bool> { false, false, true };
    // Matching ignores case: "dsc_1.png" would produce "dsc_1.jpg", which takes "DSC_1.JPG", while
    // "DSC_2.JPG" stays free.
    QTest::newRow("in place, names differing in case only")
        << QStringList { "in/dsc_1.png", "out/DSC_1.JPG", "out/DSC_2.JPG" } << true << ""
        << QStringList { "in/dsc_1.png", "out/DSC_1.JPG", "out/DSC_2.JPG" }
        << QList<bool> { false, true, false };
    QTest::newRow("in place, an upper-case input and a lower-case output")
        << QStringList { "in/DSC_1.png", "out/dsc_1.jpg" } << true << ""
        << QStringList { "in/DSC_1.png", "out/dsc_1.jpg" } << QList<bool> { false, true };
}

void TestKROutputReach::heldBack()
{
    QFETCH(QStringList, entries);
    QFETCH(bool, overwrite);
    QFETCH(QString, rename);
    QFETCH(QStringList, inputs);
    QFETCH(QList<bool>, held);
    QTemporaryDir dir;
    krtest::makeEntries(dir.path(), entries);
    // The output folder is created even for rows whose entries leave it out; if a row has already
    // laid it out as a link to a folder, `mkpath` leaves it as it is.
    QDir(dir.path()).mkpath("out");
    KRConvertSettings settings = renamed(rename);
    settings.overwrite = overwrite;
    settings.outputDir = dir.filePath("out");
    // Row inputs are relative to the temporary folder and are made absolute before they reach
    // `KROutputReach`.
    for (QString &input : inputs)
        input = dir.filePath(input);
    const std::vector<bool> flags = KROutputReach(inputs, settings).heldBack();
    // The `std::vector<bool>` result is copied into a `QList<bool>` so that it can be compared
    // with the row's flags, one per input.
    QCOMPARE(QList<bool>(flags.begin(), flags.end()), held);
}

KR_TEST_MAIN(TestKROutputReach)
#include "tst_kroutputreach.moc"
