/*
 * Checks that a stream entry survives the way from typed fields to text and back to a URL,
 * whatever characters the user name, password and mountpoint contain.
 */
#include "fixtures.h"
#include "streamentry.h"

TEST(StreamEntry, IsBuiltFromWhatWasTypedAndAlwaysHasFiveFields) {
    struct Case {
        QString user, password, host;
        int port;
        QString mountpoint, expectedUrl;
    };
    // The host is trimmed and put in lower case, and an IPv6 address gets brackets. Port 0 is
    // kept, but 70000 exceeds 65535 and is dropped.
    const Case cases[] = {
        {"u s@ü", "p:/~", " Caster.Example ", 2101, "ABCD0", "//u%20s%40%C3%BC:p%3A%2F~@caster.example:2101/ABCD0"},
        {"user", "", "host", 0, "A", "//user@host:0/A"},
        {"", "", "host", 70000, "A B?@\n", "//host/A%20B%3F%40%0A"},
        {"", "", "::1", 80, "A", "//[::1]:80/A"},
    };
    for (const Case& c : cases) {
        // Spaces separate the fields in the text, so outer ones are trimmed and inner ones become
        // underscores.
        const StreamEntry entry{StreamEntry::makeAccount(c.user, c.password),
                                StreamEntry::makeAddress(c.host, c.port, c.mountpoint),
                                "RTCM 3.0",
                                " 50.09",
                                "8 66",
                                "no"};
        EXPECT_EQ(entry.toString(), c.expectedUrl + " RTCM_3.0 50.09 8_66 no");

        const QUrl url = StreamEntry::parse(entry.toString()).value().url();
        EXPECT_EQ(url.userName(), c.user);
        EXPECT_EQ(url.password(), c.password);
        EXPECT_EQ(mountpointOf(url), c.mountpoint);
    }
}

TEST(StreamEntry, ComesBackCharacterForCharacter) {
    // The second text has two empty fields between its three spaces, which must not collapse.
    for (const QString text : {"//a%20b:%7e%2525@Host:2101/A RTCM_3 1 2 yes", "//host/NOPORT ZERO   no"})
        EXPECT_EQ(StreamEntry::parse(text).value().toString(), text);
    EXPECT_EQ(StreamEntry::parse("//host:1/A F 1 2 no sixth").value().nmea, "no");
    EXPECT_FALSE(StreamEntry::parse("//host:1/A F 1 2"));
}

TEST(StreamEntry, KeepsAnUnencodedPasswordOutOfTheAddress) {
    // The password itself contains "@", "/" and "#", so only the last "@" ends the account.
    const StreamEntry entry = StreamEntry::parse("//user:p@s/s#@host:2101/ABCD0 F 1 2 no").value();
    EXPECT_EQ(entry.address, "host:2101/ABCD0");
    EXPECT_EQ(entry.url().password(), "p@s/s#");
}
