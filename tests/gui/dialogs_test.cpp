/*
 * Drives the source table dialog and the help windows through key presses and clicks. A loopback
 * caster serves the records, the dialog downloads them, and the entries chosen with OK come back
 * through its newMountPoints signal. The help tests compare anchors with links, walk through the
 * browser's history and look at the about box.
 */
#include "guitest.h"
#include "settings.h"
#include "srxhlpdlg.h"
#include "srxtabledlg.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBrowser>

using testing::ElementsAre;

namespace {

// The address of the caster is stored before the dialog is built, so a test need not type a host
// or port.
class TableDialog : public GuiTest {
protected:
    TableDialog() {
        settings::store({{settings::casterHost, caster.host().c_str()}, {settings::casterPort, caster.port()}});
        dialog = std::make_unique<srxTableDlg>(nullptr);
        table = dialog->findChild<QTableWidget*>();
        QObject::connect(dialog.get(), &srxTableDlg::newMountPoints,
                         [this](const QStringList& list) { chosen = list; });
        dialog->show();
    }

    // Serves the records, then presses Return in the User field to download them. The tests read
    // the table straight afterwards, so the download has to be over when the key press returns.
    void getTable(const std::string& records) {
        caster.serve("/", sim::sourceTable(records));
        QTest::keyClick(field(*dialog, "User"), Qt::Key_Return);
    }

    std::unique_ptr<srxTableDlg> dialog;
    QTableWidget* table;
    // Empty until the signal comes, which tells a cancelled dialog from OK with no usable row.
    std::optional<QStringList> chosen;
};

TEST_F(TableDialog, ShowsTheStreamsOfTheLastGoodDownload) {
    getTable("CAS;host;80\r\nSTR;B;2;3;4;5;6;7;8;9;10;0;12;13;14;15;16;17;<i>18\r\nSTR;A;;;;;;;;;;;;;;;;;;19\r\nSTR;C;"
             "short\r\n");
    // Rows come sorted by mountpoint, not as sent. The nmea column reads "no" for 0 and "yes" for
    // an empty field, the nineteenth field of A is dropped, and cells that C lacks show as "-".
    EXPECT_THAT(rows(table), ElementsAre("A||||||||||yes|||||||", "B|2|3|4|5|6|7|8|9|10|no|12|13|14|15|16|17|<i>18",
                                         "C|short|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-"));
    EXPECT_EQ(table->horizontalHeaderItem(10)->text() + ' ' + table->horizontalHeaderItem(17)->text(), "nmea misc");

    getTable("STR;Z;1\r\nSTR;Y;2\r\n");
    // Neither a table without streams nor a failed download may clear the rows of Y and Z.
    getTable("NET;no streams\r\n");
    const auto refusing = sim::Socket::reservePort();
    type(*dialog, "Caster port", QString::number(refusing.port()));
    expectQuestion("SRX", "Cannot retrieve table of data", QMessageBox::Ok);
    press(*dialog, "Get table");
    EXPECT_THAT(rows(table), ElementsAre("Y|2", "Z|1"));

    press(*dialog, "Cancel");
    EXPECT_FALSE(chosen);
    EXPECT_EQ(settings::integer(settings::casterPort), caster.port());
}

TEST_F(TableDialog, GivesAWellFormedEntryForEachUsableRowInTheOrderShown) {
    getTable("STR;A B;;RTIGS;;;;;; 50.09;8 66;0\r\nSTR;B;;RTCM 2.3;;;;;;;;1;\r\nSTR;C;;RTCM "
             "3;;;;;;1;2\r\nSTR;;;;;;;;;1;2;0\r\n");
    QHeaderView* header = table->horizontalHeader();
    // Sorting by format puts RTCM 2.3 before RTIGS, so B comes out ahead of A B.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(2) + 20, 5));
    clickRow(table, 0);
    // The range takes in the four rows, but C has no nmea field and one row has no mountpoint, so
    // two entries result.
    clickRow(table, 3, Qt::ShiftModifier);
    type(*dialog, "User", "u s");
    type(*dialog, "Password", "p:@ü");
    EXPECT_EQ(field(*dialog, "Password")->echoMode(), QLineEdit::Password);
    press(*dialog, "OK");

    const QString account = "u%20s:p%3A%40%C3%BC@";
    EXPECT_THAT(chosen.value(), ElementsAre(entryFor(caster, "B", "RTCM_2.3", account, "  yes"),
                                            entryFor(caster, "A%20B", "RTIGS", account, "50.09 8_66 no")));
    EXPECT_EQ(settings::text(settings::casterPassword), "p:@ü");
}

TEST_F(TableDialog, SurvivesAFirstRecordWithNoFieldsOrThousands) {
    getTable("STR" + std::string(60'000, ';') + "\r\n");
    EXPECT_LT(table->columnCount(), 100);
    // The second record would be usable by itself. After one without fields it adds no entry, and
    // OK still sends the signal, with an empty list.
    getTable("STR\r\nSTR;A;;RTIGS;;;;;;1;2;0\r\n");
    table->selectAll();
    press(*dialog, "OK");
    EXPECT_EQ(chosen, QStringList());
}

using Help = GuiTest;

TEST_F(Help, EveryAnchorIsReachedByOneLink) {
    QFile page(":srxhelp.html");
    ASSERT_TRUE(page.open(QFile::ReadOnly));
    const QString html = page.readAll();
    const auto all = [&](const char* pattern) {
        QStringList names;
        for (const auto& match : QRegularExpression(pattern).globalMatch(html))
            names += match.captured(1);
        return names;
    };
    const QStringList anchors =
        QString("purpose options file help proxy output wait ascii binary rinex rnxname rnxpath rnxscript rnxinterval "
                "rnxsample rnxskeleton rnxappend mountpoints AddMounts HostPort account GetTable delete edit log start "
                "stop nw limits authors links annex ntrip source rtcm rtcm2 rtcm3 rtigs soc config")
            .split(' ');
    EXPECT_EQ(all(R"re(<a name="(\w+)")re"), anchors);
    // The # is optional in the pattern, so a link leading elsewhere is caught too and fails the
    // match; so does a second link to one anchor.
    EXPECT_THAT(all(R"re(href="#?([^"]*)")re"), testing::UnorderedElementsAreArray(anchors));
}

TEST_F(Help, FollowsLinksAndGoesBackAndForward) {
    openWindow();
    action("&Help Contents")->trigger();
    auto* help = window->findChild<srxHlpDlg*>();
    auto* browser = help->findChild<QTextBrowser*>();
    // The current anchor, empty at the top of the page, then the buttons, with "-" for a disabled
    // one.
    const auto state = [&] {
        QStringList items{browser->source().fragment()};
        for (const auto* button : help->findChildren<QPushButton*>())
            items += button->isEnabled() ? button->text() : "-";
        return items.join(' ');
    };
    EXPECT_EQ(state(), " - - Close");

    QTest::keyClick(browser, Qt::Key_Tab);
    QTest::keyClick(browser, Qt::Key_Tab);
    const int linkPosition = browser->verticalScrollBar()->value();
    QTest::keyClick(browser, Qt::Key_Return);
    EXPECT_EQ(state(), "options Backward - Close");
    EXPECT_GT(browser->verticalScrollBar()->value(), linkPosition);
    press(*help, "Backward");
    EXPECT_EQ(state(), " - Forward Close");
    EXPECT_EQ(browser->verticalScrollBar()->value(), linkPosition);
    press(*help, "Forward");
    EXPECT_EQ(state(), "options Backward - Close");

    press(*help, "Close");
    action("&Help Contents")->trigger();
    EXPECT_FALSE(help->isVisible());
    // The closed window stays as a hidden child and the action makes a second one, hence two.
    EXPECT_EQ(window->findChildren<srxHlpDlg*>().size(), 2);
}

TEST_F(Help, TheAboutBoxShowsLogoTitleAndText) {
    openWindow();
    expectDialog([](QDialog& dialog) {
        const auto labels = dialog.findChildren<QLabel*>();
        EXPECT_EQ(labels.at(0)->pixmap().size(), QSize(64, 64));
        EXPECT_EQ(labels.at(1)->text(), "HVL NTRIP Client (SRX), Version 1.4");
        EXPECT_TRUE(dialog.findChild<QTextBrowser*>()->toPlainText().contains("SRX developers"));
        dialog.close();
    });
    action("&About SRX")->trigger();
}

} // namespace
