/*
 * Builds the header and the epoch records of an observation file as fixed-column text.
 * `formatHeader` starts from the skeleton's lines or the default ones, replaces the records that
 * depend on the stream and the run, and puts the version record first and the end record last.
 * `formatEpoch` writes the time and the satellite list, then two lines of values per satellite in
 * the same order. The order of the values must match the types record in `formatHeader`, because
 * nothing else tells a reader which value is which.
 */
#include "rinexformat.h"

#include "fixedpoint.h"
#include "srxutils.h"
#include "wallclock.h"

#include <fmt/compile.h>

#include <algorithm>

namespace rinex {
namespace {

constexpr qsizetype labelColumn = 60;

/// Exactly `width` characters, none of which can end the line.
QByteArray field(const QByteArray& text, qsizetype width = 20) {
    // Text that is too long is cut, so a long name cannot push the next field or the label to the
    // right.
    QByteArray result = text.leftJustified(width, ' ', true);
    // The comparison is unsigned so that bytes from 128 up stay as they are. As signed characters
    // they would be negative and be replaced too.
    std::ranges::replace_if(
        result, [](unsigned char c) { return c < ' '; }, '_');
    return result;
}

QByteArray record(const QByteArray& content, const char* label) {
    return field(content, labelColumn) + label;
}

/// The default header, in the form of a skeleton.
QByteArrayList defaultSkeleton(const StreamInfo& stream) {
    const QByteArray unknown = field("unknown");
    const QByteArray zeros = QByteArray("        0.0000").repeated(3);
    // The bare labels at the end of the list only mark places: `formatHeader` puts the full
    // records there. The program record has no mark and goes to the top.
    QByteArrayList lines{record(stream.staID, "MARKER NAME"),
                         record(unknown.repeated(2), "OBSERVER / AGENCY"),
                         record(unknown.repeated(3), "REC # / TYPE / VERS"),
                         record(unknown.repeated(2), "ANT # / TYPE"),
                         record(zeros, "APPROX POSITION XYZ"),
                         record(zeros, "ANTENNA: DELTA H/E/N"),
                         wavelengthRecord,
                         typesLabel,
                         firstObsLabel};
    if (stream.nmea == "yes")
        lines += record("NMEA LAT=" + stream.latitude + " LONG=" + stream.longitude, "COMMENT");
    return lines;
}

/// Puts `replacement` in the place of the first line that contains `label`, or else at `fallback`, and removes the
/// other lines that contain the label.
void placeOnce(QByteArrayList& lines, const char* label, const QByteArrayList& replacement, qsizetype fallback) {
    // The lines before the first match do not have the label, so its index still holds after the
    // removal. For A, T, B, T the index is 1, the removal leaves A, B, and the result is A,
    // replacement, B.
    const auto hasLabel = [label](const QByteArray& line) { return line.contains(label); };
    const qsizetype first = std::ranges::find_if(std::as_const(lines), hasLabel) - lines.cbegin();
    const qsizetype place = lines.removeIf(hasLabel) > 0 ? first : fallback;
    lines = lines.first(place) + replacement + lines.sliced(place);
}

/// The skeleton's own line if it has the label in its columns and no other that a reader looks for, else `standard`.
QByteArray ownOr(const QByteArrayList& lines, const char* label, const QByteArray& standard) {
    for (const QByteArray& line : lines) {
        // Labels are counted over the whole line, since a second one in the content would look
        // like another record.
        qsizetype labels = 0;
        for (const char* known : {versionLabel, programLabel, typesLabel, firstObsLabel, endLabel})
            labels += line.count(known);
        if (labels == 1 && line.indexOf(label) == labelColumn)
            return line;
    }
    return standard;
}

/// 14 columns with 3 decimals. A value that does not fit is written as missing.
void appendValue(std::string& text, double value) {
    // The bounds are where rounding to 3 decimals would need a 15th column: 9999999999.999 and
    // -999999999.999 just fit. NaN fails both comparisons and is also written as 0.
    const bool fits = value > -999999999.9995 && value < 9999999999.9995;
    appendFixed14_3(text, fits ? value : 0.0);
}

char strengthDigit(int snr) {
    return static_cast<char>('0' + std::clamp(snr, 0, 9));
}

void appendEpochLine(std::string& text, std::span<const Observation> observations) {
    constexpr std::size_t satellitesPerLine = 12;
    constexpr std::size_t satelliteColumn = 32;

    const Observation& first = observations.front();
    // The date and time come from the whole second, and the fraction is added back to the seconds
    // below. For 30.25 the conversion gets 30 and the record regains 0.25.
    const double wholeSecond = std::floor(first.GPSWeeks);
    const QDateTime epoch = dateAndTimeFromGPSweek(first.GPSWeek, wholeSecond);
    const QDate date = epoch.date();
    const QTime time = epoch.time();
    fmt::format_to(std::back_inserter(text), FMT_COMPILE(" {:02} {:02} {:02} {:02} {:02} {:10.7f}  0{:3}"),
                   date.year() % 100, date.month(), date.day(), time.hour(), time.minute(),
                   time.second() + (first.GPSWeeks - wholeSecond), observations.size());

    for (std::size_t i = 0; i < observations.size(); ++i) {
        // The 13th satellite starts a continuation line, indented by the 32 columns that the time,
        // the flag and the count take on the first.
        if (i > 0 && i % satellitesPerLine == 0)
            text.append(1, '\n').append(satelliteColumn, ' ');
        fmt::format_to(std::back_inserter(text), FMT_COMPILE("{}{:2}"), observations[i].satSys, observations[i].satNum);
    }
    text += '\n';
}

/// Each value is followed by a column for loss of lock, which stays blank, and one for the signal strength.
void appendMeasurements(std::string& text, const Observation& obs) {
    for (const double range : {obs.C1, obs.C2, obs.P1, obs.P2}) {
        appendValue(text, range);
        text += "  ";
    }
    // L1 is the fifth value and completes the 80 columns of the first line, at 14 + 2 columns a
    // value. L2, S1 and S2 go on the second.
    appendValue(text, obs.L1);
    text += {' ', strengthDigit(obs.SNR1), '\n'};
    appendValue(text, obs.L2);
    text += {' ', strengthDigit(obs.SNR2)};
    appendValue(text, obs.S1);
    text += "  ";
    appendValue(text, obs.S2);
    text += '\n';
}

} // namespace

std::string formatHeader(const StreamInfo& stream, const QByteArrayList& skeleton, const QDateTime& firstEpoch) {
    const QByteArray today = wallclock::localNow().toString("dd-MMM-yyyy").toLatin1();
    const QByteArray program = record(field(stream.pgmName) + field(stream.userName) + today, programLabel);
    const QByteArray types = record("     8    C1    C2    P1    P2    L1    L2    S1    S2", typesLabel);
    // The time has milliseconds only, and the literal zeros extend them to the seven decimals of
    // the record: 30.250 becomes 30.2500000.
    const QByteArray firstObs =
        record(firstEpoch.toString("  yyyy    MM    dd    hh    mm   ss.zzz0000").toLatin1(), firstObsLabel);
    const QByteArray source = record(stream.source, "COMMENT");

    QByteArrayList lines = skeleton;
    // The version and end records are added again below, at the two ends. The source comment is
    // dropped because it is inserted anew after the first-observation record, and a skeleton taken
    // from such a header would otherwise double it.
    lines.removeIf([&](const QByteArray& line) {
        return line.trimmed().isEmpty() || line.contains(versionLabel) || line.contains(endLabel) ||
               line.startsWith(source);
    });
    // This tests the skeleton, not what is left of it: one with nothing but blank lines does not
    // bring in the default records.
    if (skeleton.isEmpty())
        lines = defaultSkeleton(stream);
    placeOnce(lines, programLabel, {program}, 0);
    placeOnce(lines, typesLabel, {types}, lines.size());
    placeOnce(lines, firstObsLabel, {firstObs, source}, lines.size());
    // This follows the placing of the program record, which may go to index 0, so that the version
    // still comes first. The search is in `skeleton` because `lines` has lost these records.
    lines.prepend(ownOr(skeleton, versionLabel, versionRecord));
    lines.append(ownOr(skeleton, endLabel, record("", endLabel)));
    return lines.join('\n').toStdString() + '\n';
}

std::string formatEpoch(std::span<const Observation> observations) {
    // The values of a satellite take 81 + 47 = 128 bytes, and its entry in the epoch record 3 more
    // plus a share of a continuation line. The extra unit covers the 32 columns before the list.
    constexpr std::size_t bytesPerSatellite = 136;
    std::string text;
    text.reserve((observations.size() + 1) * bytesPerSatellite);
    appendEpochLine(text, observations);
    for (const Observation& obs : observations)
        appendMeasurements(text, obs);
    return text;
}

} // namespace rinex
