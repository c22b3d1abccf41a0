#include "detailed_session_answer.h"

#include "models/detailed_session.h"
#include "models/json_reader.h"

#include <QJsonArray>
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

// The baseline: what the JSON parser alone costs on the answer.
void bytesToDocument(benchmark::State &state)
{
    for (auto _ : state) {
        QJsonDocument document = QJsonDocument::fromJson(answer());
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(state.iterations() * answer().size());
    state.counters["answer_bytes"] = double(answer().size());
}

// What a session list costs end to end: parse, then one record per element.
void bytesToRecords(benchmark::State &state)
{
    for (auto _ : state) {
        const QJsonDocument document = QJsonDocument::fromJson(answer());
        QList<sonovela::DetailedSession> sessions = sonovela::readRecordArray<sonovela::DetailedSession>(document.array());
        if (sessions.size() != sessionCount) {
            state.SkipWithError("the answer did not give one record per element");
            break;
        }
        benchmark::DoNotOptimize(sessions);
    }
    state.SetBytesProcessed(state.iterations() * answer().size());
}

// The records' own share, on an answer parsed once beforehand.
void documentToRecords(benchmark::State &state)
{
    const QJsonArray elements = QJsonDocument::fromJson(answer()).array();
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

BENCHMARK(bytesToDocument)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(bytesToRecords)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(documentToRecords)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
