/*
 * Runs whole lists of mountpoints through stationIdentifier and hands each result to
 * rinexStationName, with the same entries both times. The pairs are joined into one string and
 * compared with the expected text in one go.
 */
#include "fixtures.h"
#include "stationnames.h"

TEST(StationNames, NoTwoStreamsShareAnIdentifierOrAFile) {
    // The mountpoints, and for each "identifier=name in RINEX files".
    const std::pair<QString, QString> cases[] = {
        {"ABCD0 WXYZ0", "ABCD0=ABCD WXYZ0=WXYZ"},
        {"ABCD0 WXYZ0 ABCD0 ABCD0", "ABCD0=ABCD_0 WXYZ0=WXYZ ABCD1=ABCD_1 ABCD2=ABCD_2"},
        {"ABCD0 ABCD0 ABCD0 ABCD1", "ABCD0=ABCD_0 ABCD2=ABCD_2 ABCD3=ABCD_3 ABCD1=ABCD_1"},
        {"ABCDX ABCDX ABCDY ABCDY", "ABCDX=ABCD_X ABCD1=ABCD_1 ABCDY=ABCD_Y ABCD2=ABCD_2"},
        {"ABCD ABCD ABC1X", "ABCD=ABCD_ ABC1=ABC1_ ABC1X=ABC1_X"},
        {"RTCM0 AB", "RTCM0=RTCM_0 AB=AB"}, // "RTCM" stands in both entries
        {"../A0 .._A0", "../A0=.._A_0 .._A1=.._A_1"},
    };
    for (const auto& [list, expected] : cases) {
        const QStringList mountpoints = list.split(' ');
        QStringList entries{"short"}; // counts for the position only
        for (const QString& mountpoint : mountpoints)
            entries += QString("//host%1:2101/%2 RTCM_3 0 0 no").arg(entries.size()).arg(mountpoint);

        QStringList names;
        for (int i = 0; i < mountpoints.size(); ++i) {
            // The position is i + 1 because entries[0] is "short". A number that another
            // mountpoint has is passed over: with three ABCD0 and one ABCD1, the second ABCD0
            // becomes ABCD2.
            const QByteArray id = stationIdentifier(mountpoints[i], i + 1, entries);
            const auto [id4, suffix] = rinexStationName(id, entries);
            names += id + '=' + id4 + suffix;
        }
        EXPECT_EQ(names.join(' '), expected);
    }
}
