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
        out.open(fileName + today.toString("_yyMMdd"), settings::appendFiles());
        fileDate = today;
    }
}
