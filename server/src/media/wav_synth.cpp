#include "media/wav_synth.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace sonovela::server {

namespace {

// Frequency ratios of a minor pentatonic scale (0, 3, 5, 7 and 10 semitones).
constexpr std::array<double, 5> pentatonic = {1.0, 1.189207, 1.334840, 1.498307, 1.781797};

void putLe32(QByteArray &bytes, quint32 value)
{
    char buffer[4];
    qToLittleEndian(value, buffer);
    bytes.append(buffer, 4);
}

void putLe16(QByteArray &bytes, quint16 value)
{
    char buffer[2];
    qToLittleEndian(value, buffer);
    bytes.append(buffer, 2);
}

} // namespace

SynthesisedSet::SynthesisedSet(quint32 voice, qint64 durationMs)
    : m_voice(voice), m_sampleCount(std::max<qint64>(0, durationMs) * sampleRate / 1000)
{
}

QByteArray SynthesisedSet::header() const
{
    const auto dataBytes = quint32(m_sampleCount * bytesPerSample);
    QByteArray bytes;
    bytes.reserve(headerBytes);
    bytes.append("RIFF", 4);
    putLe32(bytes, 36 + dataBytes);
    bytes.append("WAVEfmt ", 8);
    putLe32(bytes, 16);
    putLe16(bytes, 1); // PCM
    putLe16(bytes, 1); // mono
    putLe32(bytes, sampleRate);
    putLe32(bytes, sampleRate * bytesPerSample);
    putLe16(bytes, bytesPerSample);
    putLe16(bytes, 16);
    bytes.append("data", 4);
    putLe32(bytes, dataBytes);
    return bytes;
}

// A kick on every beat, a plucked pentatonic arpeggio on every half beat and a slow pad; the
// voice picks tempo, key and pattern so that sessions do not all sound alike.
qint16 SynthesisedSet::sample(qint64 index) const
{
    using std::numbers::pi;
    const double t = double(index) / sampleRate;
    const double bpm = 116 + m_voice % 14;
    const double beat = 60.0 / bpm;
    const double beatPhase = std::fmod(t, beat);
    const double kick = std::exp(-beatPhase * 14) * std::sin(2 * pi * (45 + 90 * std::exp(-beatPhase * 35)) * beatPhase);

    const double step = beat / 2;
    const auto stepIndex = qint64(t / step);
    const double stepPhase = std::fmod(t, step);
    const double root = 196.0 * pentatonic[m_voice % pentatonic.size()];
    const double degree = pentatonic[std::size_t((stepIndex * (1 + m_voice % 3) + stepIndex / 8) % 5)];
    const double note = root * degree * ((stepIndex / 16) % 2 ? 2.0 : 1.0);
    // Phases are wrapped to one cycle: sin() of hour-long arguments is slow and loses precision.
    const auto cycle = [](double turns) { return 2 * pi * (turns - std::floor(turns)); };
    const double pluck = std::exp(-stepPhase * 6) * std::sin(cycle(note * t));

    const double pad = (0.5 + 0.5 * std::sin(cycle(t / 24))) * std::sin(cycle(root / 2 * t));
    const double fadeIn = std::min(1.0, t / 2);
    const double mixed = fadeIn * (0.55 * kick + 0.3 * pluck + 0.12 * pad);
    return qint16(std::clamp(mixed, -1.0, 1.0) * 32000);
}

QByteArray SynthesisedSet::read(qint64 offset, qint64 length) const
{
    const qint64 end = std::min(byteSize(), offset + length);
    if (offset >= end)
        return {};
    QByteArray bytes(end - offset, Qt::Uninitialized);
    char *out = bytes.data();
    const QByteArray head = header();
    qint64 position = offset;
    for (; position < std::min<qint64>(end, headerBytes); ++position)
        *out++ = head[position];
    // Each sample is computed once for its two little-endian bytes.
    for (qint64 sampleIndex = (position - headerBytes) / bytesPerSample; position < end; ++sampleIndex) {
        const auto value = quint16(sample(sampleIndex));
        if ((position - headerBytes) % 2 == 0)
            *out++ = char(value & 0xff), ++position;
        if (position < end)
            *out++ = char(value >> 8), ++position;
    }
    return bytes;
}

qint64 SynthesisedSet::durationMsOfWav(const QByteArray &head)
{
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return 0;
    quint32 byteRate = 0;
    // Walk the chunks: other tools put LIST or fact chunks before "data".
    for (qsizetype chunk = 12; chunk + 8 <= head.size();) {
        const QByteArray id = head.mid(chunk, 4);
        const quint32 size = qFromLittleEndian<quint32>(head.constData() + chunk + 4);
        if (id == "fmt " && chunk + 20 <= head.size())
            byteRate = qFromLittleEndian<quint32>(head.constData() + chunk + 16);
        if (id == "data")
            return byteRate == 0 ? 0 : qint64(size) * 1000 / byteRate;
        chunk += 8 + qsizetype(size) + (size % 2);
    }
    return 0;
}

} // namespace sonovela::server
