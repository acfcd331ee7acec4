#pragma once

#include "outputfile.h"

#include <QApplication>

#include <optional>

/// The first log text of every run.
inline constexpr char startBanner[] = "============ Start SRX ============";

/// A log text with the local date and time in front, as the log file and the window show it.
QString stampedMessage(const QByteArray& msg);

/// The application object, which also writes the log file. It is used by the main thread only.
class srxApp : public QApplication {
    Q_OBJECT

public:
    /// Without `gui` it needs no display.
    srxApp(int& argc, char** argv, bool gui);

    QString srxVersion() const { return version; }

public slots:
    /// Writes one entry. The first call decides, from the options, whether and where there is a log file.
    void slotMessage(const QByteArray& msg);

private:
    class PlatformChoice;
    srxApp(int& argc, char** argv, const PlatformChoice&);

    std::optional<OutputFile> logFile;
    bool logFileFlag = false; ///< the options have been consulted
    QString version;
};
