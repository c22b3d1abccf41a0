#include "services/audio/range_probe.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace sonovela {

void RangeProbe::start(const QUrl &url)
{
    cancel();
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setRawHeader("Range", "bytes=0-0");
    QNetworkReply *reply = m_network->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] { conclude(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        conclude(reply);
        reply->deleteLater();
    });
}

void RangeProbe::cancel()
{
    if (QNetworkReply *reply = m_reply.data()) {
        m_reply.clear();
        reply->abort();
    }
}

void RangeProbe::conclude(QNetworkReply *reply)
{
    if (reply != m_reply.data())
        return; // already answered, or replaced
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() && !reply->isFinished())
        return;
    m_reply.clear();
    // A host without ranges sends the whole file with 200; "none" says so outright.
    const bool servesRanges = status.toInt() == 206 && reply->rawHeader("Accept-Ranges").trimmed() != "none";
    // Only the status was wanted: the rest of the answer is not downloaded.
    reply->abort();
    Q_EMIT answered(servesRanges);
}

} // namespace sonovela
