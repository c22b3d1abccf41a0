#include "domain/accounts.h"

#include "base/api_error.h"
#include "base/clock.h"
#include "storage/database.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace sonovela::server {

namespace {

constexpr qsizetype minUsernameLength = 3;
constexpr qsizetype maxUsernameLength = 40;
constexpr qsizetype maxEmailLength = 254;

void checkPassword(const QString &password)
{
    if (password.size() < Accounts::minPasswordLength)
        throw ApiError::badRequest(u"La contraseña debe tener al menos 6 caracteres."_s);
    if (password.size() > Accounts::maxPasswordLength)
        throw ApiError::badRequest(u"La contraseña no puede superar los 128 caracteres."_s);
}

void checkNewUser(const Accounts::NewUser &user)
{
    if (user.username.size() < minUsernameLength)
        throw ApiError::badRequest(u"El nombre de usuario debe tener al menos 3 caracteres."_s);
    if (user.username.size() > maxUsernameLength)
        throw ApiError::badRequest(u"El nombre de usuario no puede superar los 40 caracteres."_s);
    static const QRegularExpression emailShape(u"^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"_s);
    if (user.email.size() > maxEmailLength || !emailShape.match(user.email).hasMatch())
        throw ApiError::badRequest(u"El email no es válido."_s);
    if (user.password)
        checkPassword(*user.password);
}

QString normalisedEmail(const QString &email)
{
    return email.trimmed().toLower();
}

} // namespace

Accounts::Accounts(Database &db, const Clock &clock, crypto::PasswordHasher hasher)
    : m_db(db), m_clock(clock), m_hasher(hasher)
{
}

qint64 Accounts::create(const NewUser &input)
{
    NewUser user = input;
    user.username = user.username.trimmed();
    user.email = normalisedEmail(user.email);
    checkNewUser(user);
    if (m_db.queryInteger("SELECT 1 FROM users WHERE email = ?", user.email))
        throw ApiError::conflict(u"Ya existe una cuenta con ese email."_s);
    if (m_db.queryInteger("SELECT 1 FROM users WHERE username = ?", user.username))
        throw ApiError::conflict(u"Ese nombre de usuario ya está en uso."_s);
    const std::optional<QString> hash = user.password ? std::optional(m_hasher.hash(*user.password)) : std::nullopt;
    m_db.execute("INSERT INTO users (username, email, password_hash, is_dj, is_vip, collective_id, created_at) "
                 "VALUES (?, ?, ?, ?, ?, (SELECT id FROM collectives WHERE is_main = 1), ?)",
                 user.username, user.email, hash, user.isDj, user.isVip, m_clock.nowText());
    return m_db.lastInsertId();
}

qint64 Accounts::authenticate(const QString &email, const QString &password) const
{
    Statement user = m_db.prepare("SELECT id, password_hash FROM users WHERE email = ?");
    user.bindAll(normalisedEmail(email));
    if (user.next() && !user.isNull(1) && m_hasher.verify(user.text(1), password))
        return user.integer(0);
    throw ApiError::unauthorized(u"Usuario o contraseña incorrectos."_s);
}

void Accounts::changePassword(qint64 userId, const QString &currentPassword, const QString &newPassword)
{
    Statement user = m_db.prepare("SELECT password_hash FROM users WHERE id = ?");
    user.bindAll(userId);
    if (!user.next() || user.isNull(0) || !m_hasher.verify(user.text(0), currentPassword))
        throw ApiError::unauthorized(u"La contraseña actual no es correcta."_s);
    checkPassword(newPassword);
    m_db.execute("UPDATE users SET password_hash = ? WHERE id = ?", m_hasher.hash(newPassword), userId);
}

} // namespace sonovela::server
