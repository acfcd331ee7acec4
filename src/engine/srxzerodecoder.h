#pragma once

#include "gpsdecoder.h"
#include "outputfile.h"

#include <QDate>

/// Decodes nothing: stores a stream's bytes unchanged, in one file per local day in the RINEX directory.
class srxZeroDecoder : public GPSDecoder {
public:
    /// Opens the day's file at once. `lastDirectory` serves if the option has been emptied since the stream started.
    srxZeroDecoder(const QString& staID, Reporter report, const QString& lastDirectory = {});

    void Decode(const char* data, int length) override;

private:
    void reopen();

    QString fileName; ///< without the date
    OutputFile out;
    QDate fileDate;
    QDate latestDate; ///< of all files so far
};
