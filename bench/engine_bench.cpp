/*
 * Measures the cost of writing RINEX epochs, of synchronising many stations and of stopping
 * streams that wait for data. The first two share a feeding loop that replays one decoded epoch
 * with a later time per iteration, so that decoding stays outside the measurement. The third
 * starts stream threads against a loopback caster and times their teardown. Before the benchmarks
 * run, main points the options at a temporary directory, from which the synchroniser's output path
 * is built.
 */
#include "RTCM3Decoder.h"
#include "loopback.h"
#include "settings.h"
#include "srxcaster.h"
#include "srxgetthread.h"
#include "srxrinex.h"
#include "streamentry.h"
#include "timing.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <iostream>

namespace {

/// The 20 observations of one epoch, at the start of a day.
std::vector<Observation> someEpoch() {
    const std::string bytes = sim::Station(sim::Format::Rtcm3).epoch(sim::gpsMsNow());
    RTCM3Decoder decoder;
    decoder.Decode(bytes.data(), static_cast<int>(bytes.size()));
    for (Observation& obs : decoder.obsList)
        obs.GPSWeeks = 0;
    return decoder.obsList;
}

/// Gives `take` the epochs of one second after the other, each from that many stations.
void feed(benchmark::State& state, int stations, auto take) {
    std::vector<Observation> epoch = someEpoch();
    for ([[maybe_unused]] auto _ : state) {
        for (Observation& obs : epoch) {
            // The time moves on so that every iteration brings a new epoch. The RINEX writer's
            // 50,000 iterations end at second 50,000, still within the day of 86,400 s.
            obs.GPSWeeks += 1;
            for (int station = 0; station < stations; ++station)
                take(obs);
        }
    }
    // The counter is given one iteration's worth, which the library multiplies by the iteration
    // count: 20 observations from 200 stations make 4000.
    state.counters["observations"] =
        benchmark::Counter(static_cast<double>(epoch.size() * stations), benchmark::Counter::kIsIterationInvariantRate);
}

void rinexWriter(benchmark::State& state) {
    srxRinex writer("ABCD0", {"ABCD", ""}, QUrl("/ABCD0"), "RTCM_3", "0", "0", "no",
                    [](const QByteArray& text) { std::cerr << text.data(); });
    feed(state, 1, [&](const Observation& obs) {
        writer.deepCopy(obs);
        writer.dumpEpoch(obs.time());
    });
}

void synchroniser(benchmark::State& state) {
    srxCaster sync(settings::rinexDirectory() + "sync", 0);
    const QByteArray staID = "ABCD0";
    feed(state, static_cast<int>(state.range(0)), [&](const Observation& obs) { sync.newObs(staID, false, obs); });
}

void stopBlockedStreams(benchmark::State& state) {
    sim::LoopbackCaster caster;
    caster.serve("/MUTE0", sim::sendAndHold(""));
    const auto entry = StreamEntry::parse(QString::fromStdString(caster.authority() + "/MUTE0 RTCM_3 0 0 no")).value();
    timing.startPause = 0;
    std::size_t started = 0;
    for ([[maybe_unused]] auto _ : state) {
        state.PauseTiming();
        // Held in an optional so that reset() can run the destructor inside the timed section.
        std::optional<srxCaster> sync(std::in_place, "", 0);
        for (int i = 0; i < state.range(0); ++i, ++started)
            sync->addGetThread(std::make_unique<srxGetThread>(entry, i)).start();
        // `started` is not reset between iterations: with 200 streams, the second iteration waits
        // for 400 requests.
        while (caster.requests("/MUTE0").size() < started)
            QThread::msleep(1);
        state.ResumeTiming();
        sync.reset();
    }
}

// Fixed counts keep the files small.
BENCHMARK(rinexWriter)->Name("RINEX writer")->Iterations(50'000);
BENCHMARK(synchroniser)->Name("Synchroniser with ASCII file")->Arg(200)->Iterations(200);
BENCHMARK(stopBlockedStreams)->Name("Stop")->Arg(200)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const QCoreApplication app(argc, argv);
    const QTemporaryDir scratch;
    // Must precede the first use of QSettings, or the benchmarks would work on the user's own
    // options.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratch.path());
    settings::nameStore();
    settings::store({{settings::rnxPath, scratch.path()}});
    benchmark::RunSpecifiedBenchmarks();
}
