/*
 * Rounds a time down to the start of its file interval and derives the end and the name part from
 * that, with day boundaries in UTC.
 */
#include "rinexinterval.h"

RinexInterval rinexInterval(const QString& rnxIntr, const QDateTime& time) {
    const QDateTime midnight = time.date().startOfDay(Qt::UTC);
    const int hour = time.time().hour();
    const QChar hourLetter('A' + hour);
    const auto atMinute = [&](int minute) { return midnight.addSecs((hour * 60 + minute) * 60); };

    if (rnxIntr.contains("min")) {
        constexpr int usualLength = 15;
        const int number = rnxIntr.section("min", 0, 0).toInt();
        const int length = number > 0 ? number : usualLength;
        const int start = time.time().minute() / length * length;
        // With "15 min", 10:37 gives "K30" and 10:30 to 10:45. The cap keeps an interval within
        // its hour: with 25 minutes, 10:55 gives 10:50 to 11:00.
        return {hourLetter + QString::asprintf("%02d", start), atMinute(start), atMinute(std::min(start + length, 60))};
    }
    if (rnxIntr == "1 hour")
        return {hourLetter, atMinute(0), atMinute(60)};
    return {"0", midnight, midnight.addDays(1)};
}
