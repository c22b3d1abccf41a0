#include "detailed_session_answer.h"

#include "models/detailed_session.h"
#include "models/json_parser.h"
#include "models/json_reader.h"

#include <QJsonDocument>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int sessionCount = 10'000;

const QByteArray &answer()
{
    static const QByteArray bytes = sonovela::bench::detailedSessionAnswer(sessionCount);
    return bytes;
}

// The yardstick: what Qt's JSON parser alone costs on the answer.
void qtDocument(benchmark::State &state)
{
    for (auto _ : state) {
        QJsonDocument document = QJsonDocument::fromJson(answer());
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(state.iterations() * answer().size());
    state.counters["answer_bytes"] = double(answer().size());
}

// The client's parse alone: bytes to the JSON value the API client hands out.
void bytesToValue(benchmark::State &state)
{
    for (auto _ : state) {
        sonovela::JsonParseResult parsed = sonovela::parseJson(answer());
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(state.iterations() * answer().size());
}

// What a session list costs end to end: parse, then one record per element, and freeing both.
void bytesToRecords(benchmark::State &state)
{
    for (auto _ : state) {
        const sonovela::JsonParseResult parsed = sonovela::parseJson(answer());
        QList<sonovela::DetailedSession> sessions = sonovela::readRecordArray<sonovela::DetailedSession>(parsed.value.toArray());
        if (sessions.size() != sessionCount) {
            state.SkipWithError("the answer did not give one record per element");
            break;
        }
        benchmark::DoNotOptimize(sessions);
    }
    state.SetBytesProcessed(state.iterations() * answer().size());
}

// The records' own share, on an answer parsed once beforehand.
void valueToRecords(benchmark::State &state)
{
    const sonovela::JsonArray elements = sonovela::parseJson(answer()).value.toArray();
    for (auto _ : state) {
        QList<sonovela::DetailedSession> sessions = sonovela::readRecordArray<sonovela::DetailedSession>(elements);
        benchmark::DoNotOptimize(sessions);
    }
    state.SetBytesProcessed(state.iterations() * answer().size());
}

// The machine is shared, so the fastest repetition is the figure least disturbed by others.
double fastest(const std::vector<double> &times)
{
    return *std::min_element(times.begin(), times.end());
}

} // namespace

// Run with --benchmark_enable_random_interleaving=true, so the yardstick and the client share the load.
BENCHMARK(qtDocument)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(bytesToRecords)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(bytesToValue)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(valueToRecords)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
