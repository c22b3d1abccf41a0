// Which library the API client reads answers with: the candidates packaged in Debian 12, each from
// the same bytes to a value that keeps the members' order and tells 3 from 3.0 (Qt's document,
// the yardstick, does neither).
#include "detailed_session_answer.h"

#include "models/json_parser.h"

#include <QCborArray>
#include <QCborMap>
#include <QJsonDocument>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int sessionCount = 10'000;

const QByteArray &answer()
{
    static const QByteArray bytes = sonovela::bench::detailedSessionAnswer(sessionCount);
    return bytes;
}

template<typename Parse>
void measure(benchmark::State &state, Parse parse)
{
    for (auto _ : state) {
        auto value = parse(answer());
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(state.iterations() * answer().size());
}

void qtDocument(benchmark::State &state)
{
    measure(state, [](const QByteArray &bytes) { return QJsonDocument::fromJson(bytes); });
}

// nlohmann's ordered_json keeps insertion order in a vector of pairs.
void nlohmannOrderedJson(benchmark::State &state)
{
    measure(state, [](const QByteArray &bytes) {
        return nlohmann::ordered_json::parse(bytes.constData(), bytes.constData() + bytes.size());
    });
}

// simdjson's document turned into Qt's CBOR values, which keep insertion order and integers.
QCborValue toCbor(simdjson::dom::element element)
{
    switch (element.type()) {
    case simdjson::dom::element_type::ARRAY: {
        QCborArray array;
        const simdjson::dom::array elements = element.get_array().value_unsafe();
        for (simdjson::dom::element child : elements)
            array.append(toCbor(child));
        return array;
    }
    case simdjson::dom::element_type::OBJECT: {
        QCborMap map;
        const simdjson::dom::object members = element.get_object().value_unsafe();
        for (const simdjson::dom::key_value_pair member : members)
            map.insert(QString::fromUtf8(member.key.data(), qsizetype(member.key.size())), toCbor(member.value));
        return map;
    }
    case simdjson::dom::element_type::INT64:
        return QCborValue(qint64(element.get_int64().value_unsafe()));
    case simdjson::dom::element_type::UINT64:
        return QCborValue(double(element.get_uint64().value_unsafe()));
    case simdjson::dom::element_type::DOUBLE:
        return QCborValue(element.get_double().value_unsafe());
    case simdjson::dom::element_type::STRING: {
        const std::string_view text = element.get_string().value_unsafe();
        return QCborValue(QString::fromUtf8(text.data(), qsizetype(text.size())));
    }
    case simdjson::dom::element_type::BOOL:
        return QCborValue(element.get_bool().value_unsafe());
    case simdjson::dom::element_type::NULL_VALUE:
        return QCborValue(nullptr);
    }
    return {};
}

void simdjsonToQCbor(benchmark::State &state)
{
    simdjson::dom::parser parser;
    measure(state, [&parser](const QByteArray &bytes) {
        return toCbor(parser.parse(bytes.constData(), std::size_t(bytes.size())).value_unsafe());
    });
}

// What the client does: simdjson's document copied into the client's own compact storage.
void simdjsonToClientValue(benchmark::State &state)
{
    measure(state, [](const QByteArray &bytes) { return sonovela::parseJson(bytes); });
}

// The machine is shared, so the fastest repetition is the figure least disturbed by others.
double fastest(const std::vector<double> &times)
{
    return *std::min_element(times.begin(), times.end());
}

} // namespace

BENCHMARK(qtDocument)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(nlohmannOrderedJson)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(simdjsonToQCbor)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(simdjsonToClientValue)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
