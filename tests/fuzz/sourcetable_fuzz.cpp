/*
 * Reads the input as a downloaded source table and looks up two network fields in whatever lines
 * come back.
 */
#include "answer.h"
#include "sourcetable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SocketReader reader = answerOf(asText(data, size));
    const QStringList lines = sourcetable::readAnswer(reader);

    require(lines.size() <= 1 || lines.first().startsWith("SOURCETABLE 200 OK"));
    // A newline inside a line fails, and so does a nonempty line without one.
    for (const QString& line : lines)
        require(line.indexOf('\n') == line.size() - 1);
    for (const auto field : {sourcetable::SkeletonAddress, sourcetable::RegistrationAddress})
        require(!sourcetable::networkField(lines, "ABCD0", field).contains(';'));
    return 0;
}
