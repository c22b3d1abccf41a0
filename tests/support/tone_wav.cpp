#include "tone_wav.h"

#include <QtEndian>

#include <cmath>
#include <numbers>

namespace sonovela::testing {

QByteArray toneWav(std::chrono::milliseconds length)
{
    const qint32 samples = qint32(toneSampleRate * length.count() / 1000);
    QByteArray data(samples * 2, Qt::Uninitialized);
    for (qint32 i = 0; i < samples; ++i) {
        const auto value = qint16(8000 * std::sin(2 * std::numbers::pi * 440 * i / toneSampleRate));
        qToLittleEndian(value, data.data() + 2 * i);
    }
    QByteArray header;
    auto append32 = [&header](quint32 value) { header.append(reinterpret_cast<const char *>(&value), 4); };
    auto append16 = [&header](quint16 value) { header.append(reinterpret_cast<const char *>(&value), 2); };
    header.append("RIFF");
    append32(quint32(36 + data.size()));
    header.append("WAVEfmt ");
    append32(16);
    append16(1); // PCM
    append16(1); // mono
    append32(toneSampleRate);
    append32(toneSampleRate * 2);
    append16(2);
    append16(16);
    header.append("data");
    append32(quint32(data.size()));
    return header + data;
}

} // namespace sonovela::testing
