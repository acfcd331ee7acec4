#include "RTCM2Decoder.h"

#include "srxutils.h"

#include <algorithm>
#include <utility>

void RTCM2Decoder::Decode(const char* data, int length) {
    Reference now;
    currentGPSWeeks(now.week, now.secs);

    buffer.append(data, length);
    std::string_view rest = buffer;
    while (true) {
        bytesSkipped += packet.skipNoise(rest);
        const std::string_view candidate = rest;
        packet.getPacket(rest);
        if (rest.size() == candidate.size())
            break;
        if (trustPacket()) {
            takePacket(now);
        } else {
            rest = candidate.substr(1); // a good message may begin among the bytes that it took
            ++bytesSkipped;
        }
    }
    buffer.erase(0, buffer.size() - rest.size());
}

void RTCM2Decoder::connectionLost() {
    buffer.clear();
    station.reset();
    outage = true;
}

/// One in 256 words of a damaged message looks like a header, with good parity, and would swallow the messages behind
/// it. Its station gives it away. The doubt is limited because a stream's station can also really change.
bool RTCM2Decoder::trustPacket() {
    constexpr int mostDoubted = 3;
    if (!packet.valid())
        return false;
    const bool afterDamage = bytesSkipped >= rtcm2::bytesPerWord;
    if (afterDamage && station && station != packet.stationID() && messagesDoubted++ < mostDoubted)
        return false;
    station = packet.stationID();
    bytesSkipped = 0;
    messagesDoubted = 0;
    return true;
}

void RTCM2Decoder::takePacket(Reference now) {
    // An epoch that has waited in vain for its GLONASS messages still gives its GPS satellites.
    if (obs.allGPS() && obs.isEndedBy(packet))
        takeEpoch();
    // That wait can span an outage, after which the clock would place the epoch in another hour.
    if (!obs.allGPS()) {
        reference = now;
        if (std::exchange(outage, false))
            arcs.clear();
    }
    obs.extract(packet);
    if (obs.valid())
        takeEpoch();
}

void RTCM2Decoder::takeEpoch() {
    Observation epoch;
    obs.resolveEpoch(reference.week, reference.secs, epoch.GPSWeek, epoch.GPSWeeks);
    for (int i = 0; i < obs.satCount; ++i) {
        if (!obs.isComplete(i))
            continue;
        Observation& record = obsList.emplace_back(epoch);
        record.satSys = obs.isGlonass(i) ? 'R' : 'G';
        record.satNum = obs.satIds[i] % rtcm2::RTCM2_Obs::glonassOffset;
        record.C1 = obs.rangeC1[i];
        record.P1 = obs.rangeP1[i];
        record.P2 = obs.rangeP2[i];
        auto& [l1, l2] = arcs[obs.satIds[i]];
        record.L1 = l1.follow(obs.resolvedPhase_L1(i), epoch.time());
        record.L2 = l2.follow(obs.resolvedPhase_L2(i), epoch.time());
    }
    forgetAbsentSatellites();
    obs.clear();
}

/// An epoch that has lost a GLONASS message does not tell which of those satellites are in view.
void RTCM2Decoder::forgetAbsentSatellites() {
    std::erase_if(arcs, [this](const auto& satellite) {
        const int id = satellite.first;
        return (id < rtcm2::RTCM2_Obs::glonassOffset || obs.allGLONASS()) && std::ranges::count(obs.satIds, id) == 0;
    });
}

/// The range cannot choose the block each time: over a pass, a GLONASS phase drifts against the range in GPS
/// wavelengths by several per cent of a block, and a receiver that counts from lock may begin at a block's edge.
double RTCM2Decoder::Arc::follow(double resolved, double now) {
    constexpr double block = rtcm2::RTCM2_Obs::phaseBlock;
    constexpr double longestGap = 60; // s; a phase takes over ten minutes to move by half a block
    if (resolved == 0)
        return 0;
    const bool continues = std::abs(now - std::exchange(time, now)) <= longestGap;
    phase = continues ? resolved + std::round((phase - resolved) / block) * block : resolved;
    return phase;
}
