#pragma once

#include "RTCM2.h"

#include <bitset>
#include <vector>

namespace rtcm2 {

/// One epoch in the making, gathered from messages 18 (carrier phases) and 19 (pseudoranges).
///
/// There are four kinds of message per system: range and phase, each on L1 and L2.
class RTCM2_Obs {
public:
    static constexpr int glonassOffset = 200;
    static constexpr double phaseBlock = 1 << 23; ///< cycles

    /// Forgets the epoch, but not that the stream has GLONASS.
    void clear();

    /// Takes a message into the epoch. A GPS message of another time starts the epoch anew.
    void extract(const RTCM2packet& packet);

    /// Whether `extract` would give up this epoch, because the message begins the next one.
    bool isEndedBy(const RTCM2packet& packet) const;

    bool anyGPS() const;
    bool anyGLONASS() const;
    bool allGPS() const;
    bool allGLONASS() const;

    /// Complete: all GPS kinds have arrived and, if the stream has ever had GLONASS, all of those too.
    bool valid() const { return allGPS() && (gpsOnly || allGLONASS()); }

    bool isGlonass(int i) const { return satIds[i] >= glonassOffset; }

    /// Whether there is a satellite `i`, and all four kinds of its system have arrived.
    bool isComplete(int i) const;

    /// Phases are sent modulo 2^23 cycles. These give the value nearest to the L1 range of satellite `i`, or 0 when
    /// the satellite is not complete or lacks the phase or that range.
    double resolvedPhase_L1(int i) const;
    double resolvedPhase_L2(int i) const;

    /// Places the epoch in the hour that brings it nearest to the reference time.
    void resolveEpoch(int refWeek, double refSecs, int& week, double& secs) const;

    double secsOfHour = 0;
    int satCount = 0;
    std::vector<int> satIds;                       ///< GPS PRN, or GLONASS number plus `glonassOffset`
    std::vector<double> rangeC1, rangeP1, rangeP2; ///< m, per satellite; 0 when not sent
    std::vector<double> phaseL1, phaseL2;          ///< cycles as sent, per satellite; 0 when not sent

private:
    int indexFor(int satId);
    bool matchesGlonassTime(double time) const;
    double resolvedPhase(int i, const std::vector<double>& phases, double wavelength) const;

    std::bitset<8> availBits;
    bool gpsOnly = true;
};

} // namespace rtcm2
