#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace sonovela {

// Asks a stream host whether it serves byte ranges before anyone seeks: one request for the first
// byte, dropped as soon as its status is known. GStreamer learns it only from a refused seek, and
// that refusal breaks the stream.
class RangeProbe : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Asks about `url`, replacing a question under way (whose answer is then never given).
    void start(const QUrl &url);
    void cancel();

Q_SIGNALS:
    // Once per start: whether the host served the range; a failed request counts as no.
    void answered(bool servesRanges);

private:
    void conclude(QNetworkReply *reply);

    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
};

} // namespace sonovela
