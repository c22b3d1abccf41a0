#pragma once

#include <QByteArray>

namespace sonovela::server {

// A DJ-set-length WAV (mono, 16 bit, low rate) computed on demand: any byte range can be produced
// without the whole file existing, so demo sessions need no audio files.
class SynthesisedSet {
public:
    static constexpr int sampleRate = 8000;
    static constexpr int bytesPerSample = 2;
    static constexpr int headerBytes = 44;

    SynthesisedSet(quint32 voice, qint64 durationMs);

    qint64 byteSize() const { return headerBytes + m_sampleCount * bytesPerSample; }
    // Bytes [offset, offset + length) of the file, clipped to its end.
    QByteArray read(qint64 offset, qint64 length) const;

    // The duration a WAV file declares, from its first bytes; 0 when they do not tell.
    static qint64 durationMsOfWav(const QByteArray &head);

private:
    qint16 sample(qint64 index) const;
    QByteArray header() const;

    quint32 m_voice;
    qint64 m_sampleCount;
};

} // namespace sonovela::server
