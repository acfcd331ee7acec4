/*
 * Checks what the settings store writes by itself, how it reads values edited by hand, and that it
 * leaves the file accessible to its owner alone.
 */
#include "fixtures.h"
#include "settings.h"

#include <filesystem>

class Settings : public ScratchTest {
protected:
    const QString file = "config/HVL/HVL_NTRIP_Client.conf";

    int permissions() const {
        return static_cast<int>(std::filesystem::status(path(file).toStdString()).permissions());
    }
};

TEST_F(Settings, AnEmptyStoreGetsTheDefaultsInAPrivateFile) {
    settings::prepareStore();
    EXPECT_EQ(read(file), "[General]\ncasterHost=caster.centipede.fr\ncasterPort=80\nrnxIntr=15 min\nrnxSkel=SKL\n"
                          "waitTime=2\n");
    EXPECT_EQ(permissions(), 0600);
}

TEST_F(Settings, AHandWrittenFileIsMadePrivateAndOtherwiseLeftAlone) {
    // Here waitTime is no number and reads as 0, and a 1 does not switch rnxAppend on. The comma
    // splits the list, which keeps even the entry that is too short to be a stream.
    const std::string content = "[General]\nwaitTime=soon\nrnxAppend=1\nmountPoints=//h:1/A F 1 2 no, short\n";
    write(file, content);
    std::filesystem::permissions(path(file).toStdString(), std::filesystem::perms{0644});
    settings::prepareStore();

    EXPECT_EQ(read(file), content);
    EXPECT_EQ(permissions(), 0600);
    EXPECT_EQ(settings::integer(settings::waitTime), 0);
    EXPECT_FALSE(settings::appendFiles());
    EXPECT_EQ(settings::list(settings::mountPoints), QStringList({"//h:1/A F 1 2 no", "short"}));

    // Loosened once more, to show that storing a value also restores 0600.
    std::filesystem::permissions(path(file).toStdString(), std::filesystem::perms{0666});
    EXPECT_TRUE(settings::store({{settings::casterPassword, "secret"}}));
    EXPECT_EQ(permissions(), 0600);
}
