/*
 * Measures how fast the decoders turn a byte stream into observations: a simulated station fills
 * the stream before timing starts, then one decoder reads it over and over in chunks, keeping its
 * state from one chunk and pass to the next.
 */
#include "RTCM2Decoder.h"
#include "RTCM3Decoder.h"
#include "RTIGSDecoder.h"
#include "station.h"

#include <benchmark/benchmark.h>

namespace {

/// Decodes a megabyte of a station's stream, in chunks of the size given as the argument.
template <typename Decoder, sim::Format format>
void decode(benchmark::State& state) {
    sim::Station station(format);
    std::string stream;
    for (std::int64_t now = sim::gpsMsNow(), i = 0; stream.size() < 1 << 20; ++i)
        stream += station.epoch(now + i % 500 * 1000);

    const auto chunkSize = static_cast<std::size_t>(state.range(0));
    Decoder decoder;
    double observations = 0;
    for ([[maybe_unused]] auto _ : state) {
        for (std::size_t at = 0; at < stream.size(); at += chunkSize) {
            // The stream ends at or just above 1 << 20 bytes, so the last chunk is cut to what
            // remains.
            decoder.Decode(&stream[at], static_cast<int>(std::min(chunkSize, stream.size() - at)));
            observations += static_cast<double>(decoder.obsList.size());
            // Decode appends, so without this the next chunk would count the same observations
            // again.
            decoder.obsList.clear();
        }
    }
    state.SetBytesProcessed(state.iterations() * std::ssize(stream));
    state.counters["observations"] = benchmark::Counter(observations, benchmark::Counter::kIsRate);
}

BENCHMARK(decode<RTCM2Decoder, sim::Format::Rtcm2>)->Name("RTCM 2")->Arg(1400)->Arg(1 << 20);
BENCHMARK(decode<RTCM3Decoder, sim::Format::Rtcm3>)->Name("RTCM 3")->Arg(1400)->Arg(1 << 20);
BENCHMARK(decode<RTIGSDecoder, sim::Format::Rtigs>)->Name("RTIGS")->Arg(1400)->Arg(1 << 20);

} // namespace
