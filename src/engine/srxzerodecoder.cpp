/*
 * Writes each block of stream bytes, as received, to a file named after the station and the local
 * date, and checks before every write whether that date has changed.
 */
#include "srxzerodecoder.h"

#include "settings.h"
#include "srxutils.h"
#include "wallclock.h"

srxZeroDecoder::srxZeroDecoder(const QString& staID, Reporter report, const QString& lastDirectory)
    : fileName(settings::rinexDirectory(lastDirectory) + safeFileName(staID)), out(std::move(report)) {
    reopen();
}

void srxZeroDecoder::Decode(const char* data, int length) {
    reopen();
    out.write({data, static_cast<std::size_t>(length)});
}

void srxZeroDecoder::reopen() {
    const QDate today = wallclock::localNow().date();
    if (today != fileDate) {
        // After the clock has stepped back, days come a second time.
        const bool isNewDay = !latestDate.isValid() || today > latestDate;
        // For a date no later than latestDate the second argument is true even when the append
        // option is off.
        out.open(fileName + today.toString("_yyMMdd"), !isNewDay || settings::appendFiles());
        fileDate = today;
        if (isNewDay)
            latestDate = today;
    }
}
