#include "security/token_service.h"

#include "base/clock.h"
#include "security/crypto.h"
#include "storage/database.h"

using namespace Qt::StringLiterals;

namespace sonovela::server {

namespace {

constexpr std::size_t signingKeyBytes = 32;
constexpr std::size_t refreshTokenBytes = 32;

// The signing key is made once, at the first start, and lives only in the database.
QByteArray loadOrCreateSigningKey(Database &db)
{
    Statement select = db.prepare("SELECT value FROM server_state WHERE name = ?");
    select.bindAll(u"signing_key"_s);
    if (select.next())
        return select.blob(0);
    const QByteArray key = crypto::randomBytes(signingKeyBytes);
    db.execute("INSERT INTO server_state (name, value) VALUES (?, ?)", u"signing_key"_s, key);
    return key;
}

} // namespace

TokenService::TokenService(Database &db, const Clock &clock, std::chrono::seconds accessLifetime)
    : m_db(db), m_clock(clock), m_accessLifetime(accessLifetime), m_key(loadOrCreateSigningKey(db))
{
}

QByteArray TokenService::sign(const QByteArray &purpose, const QByteArray &message) const
{
    // The purpose prefix keeps an access signature from ever passing as a stream signature.
    return crypto::hmacSha256(m_key, purpose + '\n' + message);
}

QString TokenService::issueAccessToken(const Grant &grant) const
{
    const qint64 expiresAt = m_clock.nowSeconds() + m_accessLifetime.count();
    const QByteArray payload = QByteArray::number(grant.userId) + '.' + QByteArray::number(grant.signInId) + '.'
        + QByteArray::number(expiresAt);
    return QString::fromLatin1(payload) + u'.' + crypto::base64Url(sign("access", payload));
}

std::optional<TokenService::Grant> TokenService::verifyAccessToken(const QString &token) const
{
    const QStringList parts = token.split(u'.');
    if (parts.size() != 4)
        return std::nullopt;
    bool idOk = false;
    bool signInOk = false;
    bool expiryOk = false;
    const Grant grant{parts[0].toLongLong(&idOk), parts[1].toLongLong(&signInOk)};
    const qint64 expiresAt = parts[2].toLongLong(&expiryOk);
    if (!idOk || !signInOk || !expiryOk)
        return std::nullopt;
    const QByteArray payload = parts.first(3).join(u'.').toLatin1();
    if (!crypto::constantTimeEquals(crypto::fromBase64Url(parts[3]), sign("access", payload)))
        return std::nullopt;
    if (expiresAt <= m_clock.nowSeconds())
        return std::nullopt;
    if (!m_db.queryInteger("SELECT 1 FROM refresh_tokens WHERE id = ? AND user_id = ? AND expires_at > ?",
                           grant.signInId, grant.userId, m_clock.nowSeconds()))
        return std::nullopt;
    return grant;
}

TokenService::SignIn TokenService::openSignIn(qint64 userId)
{
    const qint64 now = m_clock.nowSeconds();
    m_db.execute("DELETE FROM refresh_tokens WHERE expires_at <= ?", now);
    const QString token = crypto::base64Url(crypto::randomBytes(refreshTokenBytes));
    m_db.execute("INSERT INTO refresh_tokens (token_hash, user_id, expires_at) VALUES (?, ?, ?)",
                 crypto::sha256(token.toLatin1()), userId, now + refreshLifetime.count());
    return {m_db.lastInsertId(), token};
}

std::optional<TokenService::Grant> TokenService::redeemRefreshToken(const QString &token)
{
    Statement select =
        m_db.prepare("SELECT user_id, id FROM refresh_tokens WHERE token_hash = ? AND expires_at > ?");
    select.bindAll(crypto::sha256(token.toUtf8()), m_clock.nowSeconds());
    if (!select.next())
        return std::nullopt;
    return Grant{select.integer(0), select.integer(1)};
}

void TokenService::endOtherSignIns(qint64 userId, qint64 keptSignInId)
{
    m_db.execute("DELETE FROM refresh_tokens WHERE user_id = ? AND id <> ?", userId, keptSignInId);
}

TokenService::StreamSignature TokenService::signStream(const QString &driveFileId) const
{
    const qint64 expiresAt = m_clock.nowSeconds() + streamLifetime.count();
    const QByteArray message = driveFileId.toUtf8() + '\n' + QByteArray::number(expiresAt);
    return {expiresAt, crypto::base64Url(sign("stream", message))};
}

bool TokenService::verifyStream(const QString &driveFileId, qint64 expiresAt, const QString &signature) const
{
    const QByteArray message = driveFileId.toUtf8() + '\n' + QByteArray::number(expiresAt);
    return crypto::constantTimeEquals(crypto::fromBase64Url(signature), sign("stream", message))
        && expiresAt > m_clock.nowSeconds();
}

} // namespace sonovela::server
