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

// A positive decimal as this server writes it: no sign, no leading zero, no blanks.
std::optional<qint64> canonicalNumber(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok && value > 0 && QString::number(value) == text ? std::optional(value) : std::nullopt;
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

// Compares the text, not the decoded bytes: base64 has other spellings of the same bytes (unused bits
// in the last character, padding), and a token or URL is valid only as this server wrote it.
bool TokenService::signatureMatches(const QByteArray &purpose, const QByteArray &message, const QString &signature) const
{
    return crypto::constantTimeEquals(signature.toUtf8(), crypto::base64Url(sign(purpose, message)).toUtf8());
}

std::optional<TokenService::Grant> TokenService::verifyAccessToken(const QString &token) const
{
    const QStringList parts = token.split(u'.');
    if (parts.size() != 4)
        return std::nullopt;
    const std::optional<qint64> userId = canonicalNumber(parts[0]);
    const std::optional<qint64> signInId = canonicalNumber(parts[1]);
    const std::optional<qint64> expiresAt = canonicalNumber(parts[2]);
    if (!userId || !signInId || !expiresAt)
        return std::nullopt;
    const QByteArray payload = QByteArray::number(*userId) + '.' + QByteArray::number(*signInId) + '.'
                               + QByteArray::number(*expiresAt);
    if (!signatureMatches("access", payload, parts[3]) || *expiresAt <= m_clock.nowSeconds())
        return std::nullopt;
    const Grant grant{*userId, *signInId};
    if (!m_db.queryInteger("SELECT 1 FROM refresh_tokens WHERE id = ? AND user_id = ? AND expires_at > ?", grant.signInId,
                           grant.userId, m_clock.nowSeconds()))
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
    Statement select = m_db.prepare("SELECT user_id, id FROM refresh_tokens WHERE token_hash = ? AND expires_at > ?");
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

bool TokenService::verifyStream(const QString &driveFileId, const QString &expiresAt, const QString &signature) const
{
    const std::optional<qint64> expiry = canonicalNumber(expiresAt);
    if (!expiry)
        return false;
    const QByteArray message = driveFileId.toUtf8() + '\n' + QByteArray::number(*expiry);
    return signatureMatches("stream", message, signature) && *expiry > m_clock.nowSeconds();
}

} // namespace sonovela::server
