#include "rinexscript.h"
#include "settings.h"
#include "srxapp.h"
#include "srxcaster.h"
#include "srxgetthread.h"
#include "srxwindow.h"
#include "streamentry.h"

#include <QSettings>

#include <algorithm>
#include <csignal>
#include <iostream>

#include <pwd.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

void prepareProcess() {
    // A stream takes three descriptors, so the usual soft limit of 1024 ends at about 340 streams.
    if (rlimit files{}; getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    // Without HOME, as in a system service, Qt would look for the settings file under "/".
    if (const passwd* user = qEnvironmentVariableIsEmpty("HOME") ? getpwuid(getuid()) : nullptr)
        qputenv("HOME", user->pw_dir);
    // A file at its size limit, or a pipe without a reader, is a failed write of one output and not the end of all.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    rinexscript::prepare();
}

int runHeadless(srxApp& app) {
    srxCaster caster(settings::text(settings::outFile), settings::integer(settings::outPort));
    QObject::connect(&caster, &srxCaster::getThreadErrors, &app, [] { srxApp::exit(EXIT_FAILURE); });
    QObject::connect(&caster, &srxCaster::newMessage, &app, &srxApp::slotMessage);
    app.slotMessage(startBanner);

    const QStringList entries = settings::list(settings::mountPoints);
    for (int i = 0; i < entries.size(); ++i) {
        if (const auto entry = StreamEntry::parse(entries[i])) {
            srxGetThread& thread = caster.addGetThread(std::make_unique<srxGetThread>(*entry, i, entries));
            QObject::connect(&thread, &srxGetThread::newMessage, &app, &srxApp::slotMessage);
            thread.start();
        }
    }

    if (caster.numStations() == 0) {
        std::cerr << "No usable stream in \"" << settings::mountPoints.name << "\" of "
                  << settings::fileName().toStdString() << '\n';
        return EXIT_SUCCESS;
    }
    return srxApp::exec();
}

int runWithWindow() {
    applyAppearance();
    srxWindow window;
    window.show();
    return srxApp::exec();
}

} // namespace

int main(int argc, char** argv) {
    prepareProcess();
    const bool gui =
        std::none_of(argv + std::min(argc, 1), argv + argc, [](std::string_view arg) { return arg == "-nw"; });
    srxApp app(argc, argv, gui);

    settings::nameStore();
    const QSettings keepsTheStoreParsed;
    settings::prepareStore();

    return gui ? runWithWindow() : runHeadless(app);
}
