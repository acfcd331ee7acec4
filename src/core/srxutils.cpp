/*
 * Small helpers for text and time: they expand environment variables in option texts, convert
 * between the clock, GPS weeks and calendar dates, and make names fit for use as a single path
 * component.
 */
#include "srxutils.h"

#include "gnss.h"
#include "wallclock.h"

#include <algorithm>

void expandEnvVar(QString& text) {
    // With X set to 12, "a${X}b" has its start at 1 and end at 4; the four characters are
    // replaced, giving "a12b", and the search goes on at 3. An unclosed "${" ends the expansion
    // and stays as it is.
    for (qsizetype start = text.indexOf("${"); start >= 0; start = text.indexOf("${", start)) {
        const qsizetype end = text.indexOf('}', start);
        if (end < 0)
            return;
        const QString name = text.sliced(start + 2, end - start - 2);
        if (name.isEmpty()) {
            // An empty name, "${}", is left in the text and stepped over.
            start = end;
            continue;
        }
        const QString value = qEnvironmentVariable(name.toLocal8Bit().constData());
        text.replace(start, end + 1 - start, value);
        // Continuing behind the value keeps a "${" inside it from being expanded, so a variable
        // that refers to itself cannot loop forever.
        start += value.size();
    }
}

void currentGPSWeeks(int& week, double& secondOfWeek) {
    using namespace std::chrono;
    const auto sinceEpoch = wallclock::now().time_since_epoch() - seconds{gnss::epochUnixSeconds};
    const auto wholeWeeks = floor<weeks>(sinceEpoch);
    week = static_cast<int>(wholeWeeks.count());
    secondOfWeek = duration<double>{sinceEpoch - wholeWeeks}.count();
}

QDateTime dateAndTimeFromGPSweek(int GPSWeek, double GPSWeeks) {
    static const QDateTime zeroEpoch = QDateTime::fromSecsSinceEpoch(gnss::epochUnixSeconds, Qt::UTC);
    // A fraction such as 0.2 s may be held as 0.19999999999 s, which must not be cut to 199 ms.
    constexpr double representationErrorMs = 1e-5;
    const auto milliseconds = static_cast<qint64>(GPSWeeks * 1000 + representationErrorMs);
    return zeroEpoch.addMSecs(gnss::secondsSinceEpoch(GPSWeek, 0) * 1000 + milliseconds);
}

QString safeFileName(QString name) {
    std::replace_if(
        name.begin(), name.end(), [](QChar c) { return c == '/' || c == '\\' || c.category() == QChar::Other_Control; },
        QChar('_'));
    return name;
}
