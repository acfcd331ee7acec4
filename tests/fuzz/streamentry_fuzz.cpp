#include "fuzzing.h"
#include "ntriprequest.h"
#include "srxutils.h"
#include "streamentry.h"

namespace {

/// Nothing in an entry may add a field to it, a line to its request or a directory to its files.
void check(const StreamEntry& entry) {
    require(entry.toString().count(' ') == 4);
    const QUrl url = entry.url();
    require(!safeFileName(mountpointOf(url)).contains('/'));
    for (const bool viaProxy : {false, true}) {
        const QByteArray request = ntrip::requestText(url, viaProxy, entry.latitude.toLatin1(),
                                                      entry.longitude.toLatin1(), entry.nmea.toLatin1());
        const QByteArray requestLine = request.first(request.indexOf('\n'));
        require(requestLine.count(' ') == 2 && requestLine.endsWith(" HTTP/1.0\r"));
        require(request.count('\n') <= 5 && request.count('\r') == request.count('\n'));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(QByteArrayView(data, static_cast<qsizetype>(size)));
    if (const auto entry = StreamEntry::parse(text))
        check(*entry);

    // As the dialog builds one, from what a user types and a caster sends.
    const auto part = [parts = text.split(';')](int i) { return parts.value(i); };
    const StreamEntry built{StreamEntry::makeAccount(part(0), part(1)),
                            StreamEntry::makeAddress("host", 2101, part(2)),
                            part(3),
                            part(4),
                            part(5),
                            "yes"};
    check(built);
    const StreamEntry reread = StreamEntry::parse(built.toString()).value();
    require(reread.account == built.account && reread.address == built.address);
    return 0;
}
