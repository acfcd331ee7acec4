#include "srxapp.h"

#include "settings.h"
#include "version.h"
#include "wallclock.h"

#include <iostream>
#include <utility>
#include <vector>

QString stampedMessage(const QByteArray& msg) {
    return wallclock::localNow().toString("yy-MM-dd hh:mm:ss ") + QString::fromLatin1(msg.constData());
}

/// Keeps Qt away from the desktop while a headless application is constructed. Qt takes its platform from the
/// environment, which is put back afterwards so that the RINEX script inherits the user's own.
class srxApp::PlatformChoice {
public:
    explicit PlatformChoice(bool gui) {
        if (gui)
            return;
        set("QT_QPA_PLATFORM", "minimal");
        set("QT_QPA_PLATFORMTHEME", ""); // a desktop's theme would open the display
        // Qt warns of what a desktop would provide, such as XDG_RUNTIME_DIR. A service has no use for it.
        previousHandler = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type != QtWarningMsg)
                std::cerr << text.toStdString() << '\n';
        });
    }

    ~PlatformChoice() {
        if (previousHandler)
            qInstallMessageHandler(previousHandler);
        for (const auto& [name, value] : previous)
            value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }

private:
    void set(const char* name, const QByteArray& value) {
        previous.emplace_back(name, qgetenv(name));
        qputenv(name, value);
    }

    std::vector<std::pair<const char*, QByteArray>> previous;
    QtMessageHandler previousHandler = nullptr;
};

srxApp::srxApp(int& argc, char** argv, bool gui) : srxApp(argc, argv, PlatformChoice(gui)) {}

srxApp::srxApp(int& argc, char** argv, const PlatformChoice&) : QApplication(argc, argv), version(programVersion) {
    // The main thread has its event dispatcher by now. Stream threads get Qt's own, which is 10 KiB smaller than
    // GLib's.
    qputenv("QT_NO_GLIB", "1");
}

void srxApp::slotMessage(const QByteArray& msg) {
    if (!std::exchange(logFileFlag, true) && !settings::text(settings::logFile).isEmpty()) {
        logFile.emplace([](const QByteArray& text) { std::cerr << QString::fromLatin1(text + '\n').toStdString(); });
        logFile->open(settings::path(settings::logFile), settings::appendFiles());
    }
    if (logFile)
        logFile->write((stampedMessage(msg) + '\n').toStdString());
}
