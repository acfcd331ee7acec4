/*
 * Runs the main window against a loopback caster: from choosing a mountpoint to RINEX files on
 * disk, and through saved options, edited rows, a changed proxy, repeated runs, help texts and the
 * font. Tests that need settings store them before openWindow, because the window reads them as it
 * opens, and then trigger its actions by their menu texts. Time is frozen, so log lines and file
 * names can be compared exactly. What arrives from running streams is awaited with eventually.
 */
#include "guitest.h"
#include "readers.h"
#include "settings.h"
#include "srxtableitem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontDialog>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextBrowser>
#include <QWhatsThis>

using sim::icy;
using testing::ElementsAre;

namespace {

// Time and zone are set by members, so they are in force before a test body opens the window. A
// question that stop or quit expects and does not get fails the test at its end.
class Window : public GuiTest {
protected:
    void stop(QMessageBox::StandardButton answer = QMessageBox::Yes) {
        expectQuestion("Stop", "Stop retrieving data?", answer);
        action("Sto&p")->trigger();
    }

    void quit(QMessageBox::StandardButton answer) {
        expectQuestion("Close", "Save Options?", answer);
        action("&Quit")->trigger();
    }

    [[nodiscard]] bool counterReads(int row, const QString& text) const {
        return eventually([&] { return streams()->item(row, 6)->text() == text; });
    }

    void expectPane(const QString& text) const {
        EXPECT_TRUE(eventually([&] { return paneText() == text; })) << paneText().toStdString();
    }

    // POSIX reverses the sign: XXX-2 is two hours ahead of UTC, so 10:00 is stamped as 12:00.
    const ScopedVariable zone{"TZ", "XXX-2"};
    const FrozenClock clock{"2024-03-15T10:00:00"};
    const QString stamp = "\n24-03-15 12:00:00 ";
    const QString banner = stamp + "============ Start SRX ============";
    sim::Station station{sim::Format::Rtcm3};
};

// The log file is chosen once per process, so this is the only test that looks at it.
TEST_F(Window, TakesANewUserFromTheSourceTableToRinexFiles) {
    const auto port = sim::Socket::reservePort();
    caster.serve("/", sim::sourceTable("STR;WXYZ0;;RTIGS;;;;;;1;2;0;\r\nSTR;ABCD0;;RTCM 3.0;;;;;;50.09;8.66;0;\r\n"));
    caster.serve("/ABCD0", sim::protect("dXNlcjpzZSBjcmV0", sim::sendAndHold(icy + station.epochs(clock.gpsMs(), 3))));
    settings::prepareStore();
    openWindow();
    EXPECT_EQ(window->windowTitle(), "HVL Ntrip Client (SRX), Version 1.4");
    EXPECT_EQ(enabledActions(), "Add");

    expectDialog([&](QDialog& dialog) {
        type(dialog, "Caster host", caster.host().c_str());
        type(dialog, "Caster port", QString::number(caster.port()));
        type(dialog, "User", "user");
        type(dialog, "Password", "se cret");
        press(dialog, "Get table");
        // Row 0 is ABCD0 although the caster lists WXYZ0 first, because the table is sorted by
        // mountpoint.
        clickRow(dialog.findChild<QTableWidget*>(), 0);
        press(dialog, "OK");
    });
    action("Add &Mountpoints")->trigger();
    EXPECT_THAT(
        rows(streams()),
        ElementsAre(("user:se%20cret|" + caster.authority() + "/ABCD0|RTCM_3.0|50.09|8.66|no|0 byte(s)").c_str()));
    EXPECT_EQ(enabledActions(), "Add Start");

    type(*window, "RINEX directory", path());
    type(*window, "Port for binary output", QString::number(port.port()));
    type(*window, "Log (full path)", path("log"));
    QString expectedLog;
    // Two runs in one window: the counter goes on from 7.2 to 14.4 kb, while the log gains the
    // same two lines again.
    for (const char* count : {"  7.2 kb", " 14.4 kb"}) {
        action("Sta&rt")->trigger();
        EXPECT_EQ(enabledActions(), "Stop");
        ASSERT_TRUE(counterReads(0, count));
        // Day 075 of 2024 is 15 March (31 + 29 + 15) and K is hour 10, counted from A for 0. Three
        // epochs are sent and two are expected while the stream is open; the second run must not
        // add to them.
        EXPECT_EQ(sim::readRinex(read("ABCD075K00.24O")), station.records(clock.gpsMs(), 2));
        expectedLog += banner + stamp + "Get Data: ABCD0 in RTCM 3.0 format";
        expectPane(expectedLog);

        stop(QMessageBox::No);
        EXPECT_TRUE(sim::Socket::connectTo(port.port()).isOpen());
        stop();
        EXPECT_EQ(enabledActions(), "Add Start");
        EXPECT_FALSE(sim::Socket::connectTo(port.port()).isOpen());
    }
    // The pane text begins with a line break where the file ends with one, hence mid(1).
    EXPECT_EQ(read("log"), expectedLog.mid(1).toStdString() + '\n');
    quit(QMessageBox::No);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(Window, OptionsAndEntriesComeBackAsTheyWere) {
    const QString file = "config/HVL/HVL_NTRIP_Client.conf";
    // The text must come back unchanged at the end, so the keys stand in the order of writing, and
    // values such as 0080, Yes and %7E would reveal a reformatting.
    const std::string content =
        "[General]\nlogFile=/log\n"
        "mountPoints=//u%20s%40:p%3A%7E%25@a.example:2101/B RTCM_3 1 2 yes, "
        "//a.example:80/A ZERO 3 4 Yes, //user@b.example/NOPORT RTIGS 5 6 no\n"
        "outFile=${HOME}/out\noutPort=1968\nproxyHost=proxy\nproxyPort=0080\nrnxAppend=2\n"
        "rnxIntr=1 hour\nrnxPath=/rnx\nrnxSampl=7\nrnxScript=/script\nrnxSkel=HDR\nwaitTime=5\n";
    write(file, content);
    openWindow();

    const std::pair<QString, QString> texts[] = {{"Proxy host", "proxy"},
                                                 {"Proxy port", "0080"},
                                                 {"ASCII output file (full path)", "${HOME}/out"},
                                                 {"Port for binary output", "1968"},
                                                 {"RINEX directory", "/rnx"},
                                                 {"RINEX script (full path)", "/script"},
                                                 {"RINEX skeleton extension", "HDR"},
                                                 {"Log (full path)", "/log"}};
    for (const auto& [label, text] : texts)
        EXPECT_EQ(field(*window, label)->text(), text);
    EXPECT_EQ(field<QSpinBox>(*window, "Wait for full epoch")->text(), "5 sec");
    EXPECT_EQ(field<QSpinBox>(*window, "Sampling")->text(), "7 sec");
    EXPECT_EQ(field<QComboBox>(*window, "RINEX file interval")->currentText(), "1 hour");
    EXPECT_TRUE(field<QCheckBox>(*window, "Append files")->isChecked());
    EXPECT_EQ(streams()->item(2, 1)->text(), "b.example/NOPORT");
    // The account with its password stays off the screen.
    EXPECT_TRUE(streams()->isColumnHidden(0));

    // Emptied first, so what the file holds afterwards comes from the window alone.
    write(file, "");
    action("&Save Options")->trigger();
    EXPECT_EQ(read(file), content);
}

TEST_F(Window, UnusableOptionsFallBackAndCloseAsksBeforeSaving) {
    // A wait of 45 becomes 30, the interval must match in case, 1 is not the 2 of a checked box,
    // and the entry lacks its fifth field.
    settings::store({{settings::waitTime, 45},
                     {settings::rnxIntr, "1 HOUR"},
                     {settings::rnxAppend, 1},
                     {settings::mountPoints, QStringList{"//host:1/A RTCM_3 1 2"}}});
    const auto stored = [] {
        return settings::text(settings::waitTime) + '|' + settings::text(settings::rnxIntr) + '|' +
               settings::text(settings::rnxAppend) + '|' +
               QString::number(settings::list(settings::mountPoints).size());
    };
    openWindow();
    EXPECT_EQ(enabledActions(), "Add");
    quit(QMessageBox::Cancel);
    EXPECT_TRUE(window->isVisible());
    quit(QMessageBox::No);
    // Opening the window corrects the values on the screen alone; the store changes with Yes.
    EXPECT_EQ(stored(), "45|1 HOUR|1|1");

    openWindow();
    quit(QMessageBox::Yes);
    EXPECT_EQ(stored(), "30|1 min|0|0");
}

TEST_F(Window, SaysWhenTheOptionsCannotBeSaved) {
    // The options go to a file below config, which cannot be created while config is itself a
    // file.
    write("config", "a file where the folder should be");
    openWindow();
    expectQuestion("SRX", "Cannot save the options to " + settings::fileName(), QMessageBox::Ok);
    action("&Save Options")->trigger();
}

TEST_F(Window, RowsAreSortedEditedAndDeleted) {
    settings::store(
        {{settings::mountPoints, QStringList{"//h:80/C F 1 2 no", "//h:2101/B F 1 2 yes", "//h:2101/A F 1 2 no"}}});
    openWindow();
    const auto editable = [&](int row) {
        std::string flags;
        for (int column = 0; column < 7; ++column)
            flags += streams()->item(row, column)->flags().testFlag(Qt::ItemIsEditable) ? 'e' : '-';
        return flags;
    };
    // One letter per column. The format can be edited in both rows, the position in columns 3 and
    // 4 only in the row where nmea is yes.
    EXPECT_EQ(editable(0) + ' ' + editable(1), "--e---- --eee--");

    clickRow(streams(), 0);
    clickRow(streams(), 2, Qt::ControlModifier);
    EXPECT_EQ(enabledActions(), "Add Delete Start");
    action("&Delete Mountpoints")->trigger();
    EXPECT_EQ(enabledActions(), "Add Start");

    // The second edit is still open when the options are saved.
    for (const auto& [column, text] : {std::pair{2, "RTCM 3"}, {3, " 50.5 "}}) {
        streams()->setCurrentCell(0, column);
        streams()->editItem(streams()->currentItem());
        // Moving to the next cell closes the first editor. Saving has to commit the second, trim "
        // 50.5 " and turn the space of "RTCM 3" into an underscore.
        QTest::keyClicks(streams()->indexWidget(streams()->currentIndex()), text);
    }
    action("&Save Options")->trigger();
    EXPECT_THAT(settings::list(settings::mountPoints), ElementsAre("//h:2101/B RTCM_3 50.5 2 yes"));

    action("&Delete Mountpoints")->trigger();
    EXPECT_EQ(enabledActions(), "Add");
}

TEST_F(Window, AsksBeforeUsingAChangedProxy) {
    settings::store({{settings::proxyPort, 80}});
    openWindow();
    // Returns the stored port after a visit to the table dialog. Without an answer no question may
    // come, since it would get the step meant for that dialog.
    const auto addMountpoints = [&](const QString& port, std::optional<QMessageBox::StandardButton> answer) {
        type(*window, "Proxy port", port);
        if (answer)
            expectQuestion("Question", "Proxy options changed. Use the new ones?", *answer);
        expectDialog([](QDialog& dialog) { press(dialog, "Cancel"); });
        action("Add &Mountpoints")->trigger();
        return settings::text(settings::proxyPort);
    };
    // 0080 and 80 are the same number, so this is no change.
    EXPECT_EQ(addMountpoints("0080", std::nullopt), "80");
    EXPECT_EQ(addMountpoints("3128", QMessageBox::No), "80");
    EXPECT_EQ(addMountpoints("3128", QMessageBox::Yes), "3128");
}

TEST_F(Window, IsIdleAgainWhenAllStreamsHaveGivenUp) {
    const auto port = sim::Socket::reservePort();
    caster.serve("/A0", sim::sendAndHold("<b>Unauthorized</b>\r\n"));
    settings::store({{settings::outPort, port.port()}, {settings::mountPoints, entryFor(caster, "A0")}});
    openWindow();
    // No Stop is needed, as the refused stream ends by itself. The second run adds the same lines
    // to the pane.
    for (int run = 1; run <= 2; ++run) {
        action("Sta&rt")->trigger();
        ASSERT_TRUE(eventually([&] { return enabledActions() == "Add Start"; }));
        expectPane((banner + stamp + "A0: Caster Response: <b>Unauthorized</b>\n" +
                    "          Adjust User-ID and Password Register, see\n          " + stamp + "Mountpoint size 0" +
                    stamp + "srxCaster:: last get thread terminated" + stamp + "All Get Threads Terminated")
                       .repeated(run));
    }
}

TEST_F(Window, StartsAndStopsOverAndOverAndClosesDuringARun) {
    const auto port = sim::Socket::reservePort();
    // One stream with plenty of data, one that connects and stays silent, and GONE0, which is not
    // served.
    caster.serve("/BUSY0", sim::sendAndHold(icy + station.epochs(clock.gpsMs(), 100)));
    caster.serve("/MUTE0", sim::sendAndHold(""));
    settings::store({{settings::rnxPath, path()},
                     {settings::outFile, path("out")},
                     {settings::outPort, port.port()},
                     {settings::mountPoints,
                      QStringList{entryFor(caster, "BUSY0"), entryFor(caster, "MUTE0"), entryFor(caster, "GONE0")}}});
    openWindow();
    const auto descriptors = [] { return QDir("/proc/self/fd").count(); };
    const auto start = [&] {
        action("Sta&rt")->trigger();
        const QString before = streams()->item(0, 6)->text();
        return eventually([&] { return streams()->item(0, 6)->text() != before; });
    };

    const auto descriptorsBefore = descriptors();
    // Even rounds stop at once without waiting for data; odd ones wait until the counter of row 0
    // has moved.
    for (int round = 0; round < 100; ++round) {
        if (round % 2 == 0)
            action("Sta&rt")->trigger();
        else
            ASSERT_TRUE(start());
        stop();
    }
    EXPECT_LT(descriptors(), descriptorsBefore + 50) << "the caster keeps a few, but not one per round";
    EXPECT_FALSE(paneText().contains("Cannot"));

    ASSERT_TRUE(start());
    streams()->selectAll();
    action("&Delete Mountpoints")->trigger(); // with updates for the counters still under way
    // A single question is expected: closing during a run asks about the options, not about
    // stopping.
    quit(QMessageBox::No);
    EXPECT_FALSE(sim::Socket::connectTo(port.port()).isOpen());
}

TEST_F(Window, ThePaneKeepsTheNewestTextInView) {
    openWindow();
    QString all;
    for (int i = 0; i < 300; ++i) {
        // A Latin-1 byte and a tag test that the text is shown literally. The x's, 0 to 120 of
        // them, vary the length, and what follows the null byte must not appear.
        const QByteArray text = "\xE4<i>" + QByteArray::number(i) + QByteArray(i % 7 * 20, 'x');
        window->slotMessage(text + '\0' + "not shown");
        all += stamp + QString::fromLatin1(text);
    }
    // The 300 messages come to about 25,000 characters, so the older part has to be gone.
    expectPane(all.right(10000));
    const QScrollBar* bar = window->findChild<QTextBrowser*>()->verticalScrollBar();
    // A maximum above 0 rules out a pane so short that it has nothing to scroll.
    EXPECT_TRUE(eventually([&] { return bar->maximum() > 0 && bar->maximum() - bar->value() < 10; }));
}

TEST_F(Window, EveryFieldExplainsItself) {
    openWindow();
    QSet<QString> texts;
    for (const QWidget* child : window->centralWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        EXPECT_NE(child->whatsThis().isEmpty(), !child->inherits("QLabel"));
        texts += child->whatsThis();
    }
    // Thirteen distinct texts, plus the empty one that the labels share.
    EXPECT_EQ(texts.size(), 13 + 1);
    action("Help=Shift+F1")->trigger();
    EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
    // The mode holds for the whole application and would reach into the next test.
    QWhatsThis::leaveWhatsThisMode();
}

TEST_F(Window, AChosenFontSetsTheSizeAndIsThereAtTheNextStart) {
    const QFont original = QApplication::font();
    const QFont larger(original.family(), 14);
    const int w = QFontMetrics(larger).horizontalAdvance('w');
    openWindow();
    expectDialog([&](QDialog& dialog) {
        dynamic_cast<QFontDialog&>(dialog).setCurrentFont(larger);
        dialog.accept();
    });
    action("Select &Font")->trigger();
    EXPECT_EQ(window->minimumSize(), QSize(60, 80) * w);

    QApplication::setFont(original);
    // With the original font back, the larger one can come from the stored choice alone.
    applyAppearance();
    openWindow();
    EXPECT_EQ(window->minimumSize(), QSize(77, 65) * w);
    EXPECT_FALSE(window->windowIcon().pixmap(64).isNull());
    QApplication::setFont(original);
}

TEST(Counter, ShowsBytesKilobytesAndMegabytes) {
    const std::pair<double, QString> cases[] = {{0, "0 byte(s)"},          {999.9, "999 byte(s)"}, {1000, "    1 kb"},
                                                {1080, " 1.08 kb"},        {999960, "999.96 kb"},  {1e6, "    1 Mb"},
                                                {1234567890, "1234.57 Mb"}};
    // Two halves show that the item adds up what it gets. 999.9 is cut to 999 bytes, while
    // 1234567890 is rounded to 1234.57 Mb; numbers in kb and Mb are padded to five characters.
    for (const auto& [count, text] : cases) {
        srxTableItem item;
        item.slotNewBytes("", count / 2);
        item.slotNewBytes("", count / 2);
        EXPECT_EQ(item.text(), text);
    }
}

} // namespace
