#pragma once

#include <QString>

namespace sonovela::server {

// Absolute addresses of what this server serves; the base is known only once the port is bound.
class PublicUrls {
public:
    void setBase(const QString &base) { m_base = base; }

    QString picture(const QString &fileName) const;
    QString achievementIcon(qint64 achievementId) const;
    QString stream(const QString &driveFileId, qint64 expiresAt, const QString &signature) const;

private:
    QString m_base;
};

} // namespace sonovela::server
