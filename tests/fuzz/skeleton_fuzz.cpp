/*
 * Takes the input to a RINEX header on two paths: as a downloaded answer read by
 * skeleton::readAnswer, and directly as lines. Both headers must pass checkHeader.
 */
#include "answer.h"
#include "rinexformat.h"
#include "skeleton.h"

namespace {

void checkHeader(const QByteArrayList& lines) {
    const rinex::StreamInfo stream{"ABCD0", "RTCM_3 host/ABCD0", "50", "8", "yes", "SRX", "user"};
    const QByteArray header = QByteArray::fromStdString(rinex::formatHeader(stream, lines, {}));
    // Without chopping the final newline, split would give an empty last record.
    const QByteArrayList records = header.chopped(1).split('\n');

    // Labels start at column 60, counting from 0, in a RINEX record.
    require(records.first().indexOf("RINEX VERSION") == 60 && records.last().indexOf("END OF HEADER") == 60);
    for (const char* label : {"PGM / RUN BY / DATE", "# / TYPES OF OBSERV", "TIME OF FIRST OBS", "END OF HEADER"})
        require(header.count(label) == 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SocketReader reader = answerOf(asText(data, size));
    if (const auto download = skeleton::readAnswer(reader))
        checkHeader(download->lines);
    checkHeader(QByteArrayView(data, static_cast<qsizetype>(size)).toByteArray().split('\n')); // as a personal one
    return 0;
}
