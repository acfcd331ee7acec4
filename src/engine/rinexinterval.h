#pragma once

#include <QDateTime>

/// The span of time that one RINEX file covers.
struct RinexInterval {
    QString namePart; ///< "K15" for minutes, "K" for an hour, "0" for a day
    QDateTime start, end;
};

/// The interval that holds `time`, for a value of the "rnxIntr" option.
RinexInterval rinexInterval(const QString& rnxIntr, const QDateTime& time);
