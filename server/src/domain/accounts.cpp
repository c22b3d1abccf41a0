#include "domain/accounts.h"

#include "base/api_error.h"
#include "base/clock.h"
#include "base/names.h"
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
    if (hasInvisibleCharacters(user.username))
        throw ApiError::badRequest(u"El nombre de usuario no puede llevar caracteres de control ni invisibles."_s);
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

using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;
using Counting = AttemptThrottle::Counting;

// One account guessed from one client.
constexpr ThrottleRule accountRule = secretGuessRule;
// One client guessing, over any accounts: a few more free (people share addresses), then the same.
constexpr ThrottleRule clientRule{10, seconds(1), minutes(15), hours(1)};
// Sign-ups from one client: ten a day, then a minute, two... up to an hour between them.
constexpr ThrottleRule registrationRule{10, minutes(1), hours(1), hours(24)};

} // namespace

Accounts::Accounts(Database &db, const Clock &clock, const crypto::PasswordHasher &hasher)
    : m_db(db), m_clock(clock), m_hasher(hasher), m_dummyHash(hasher.hash(crypto::base64Url(crypto::randomBytes(16)))),
      m_signIns(clock, u"Demasiados intentos de inicio de sesión. Inténtalo de nuevo más tarde."_s),
      m_registrations(clock, u"Demasiados registros desde este equipo. Inténtalo de nuevo más tarde."_s),
      m_passwordChanges(clock, u"Demasiados intentos de cambiar la contraseña. Inténtalo de nuevo más tarde."_s)
{
}

qint64 Accounts::registerFrom(const QString &client, const NewUser &user)
{
    const AttemptThrottle::Attempt attempt = m_registrations.begin({{client, registrationRule, Counting::Every}});
    return create(user);
}

qint64 Accounts::create(const NewUser &input)
{
    NewUser user = input;
    user.username = normalisedName(user.username);
    user.email = normalisedEmail(user.email);
    checkNewUser(user);
    // Checked before the slow hashing to answer a taken name at once, and again where the row is written.
    checkIsFree(user);
    const std::optional<QString> hash = user.password ? std::optional(m_hasher.hash(*user.password)) : std::nullopt;
    Database::Transaction transaction(m_db);
    checkIsFree(user);
    m_db.execute("INSERT INTO users (username, email, password_hash, is_dj, is_vip, collective_id, created_at) "
                 "VALUES (?, ?, ?, ?, ?, (SELECT id FROM collectives WHERE is_main = 1), ?)",
                 user.username, user.email, hash, user.isDj, user.isVip, m_clock.nowText());
    const qint64 id = m_db.lastInsertId();
    transaction.commit();
    return id;
}

void Accounts::checkIsFree(const NewUser &user) const
{
    if (m_db.queryInteger("SELECT 1 FROM users WHERE email = ?", user.email))
        throw ApiError::conflict(u"Ya existe una cuenta con ese email."_s);
    // Compared here, not in SQL: SQLite's NOCASE folds only ASCII letters, and knows no composed accents.
    const QString key = nameKey(user.username);
    Statement usernames = m_db.prepare("SELECT username FROM users");
    while (usernames.next()) {
        if (nameKey(usernames.text(0)) == key)
            throw ApiError::conflict(u"Ese nombre de usuario ya está en uso."_s);
    }
}

qint64 Accounts::authenticate(const QString &email, const QString &password, const QString &client)
{
    AttemptThrottle::Attempt attempt =
        m_signIns.begin({{normalisedEmail(email) + u' ' + client, accountRule, Counting::UntilSuccess},
                         {client, clientRule, Counting::Failures}});
    qint64 id = 0;
    std::optional<QString> hash;
    {
        Statement user = m_db.prepare("SELECT id, password_hash FROM users WHERE email = ?");
        user.bindAll(normalisedEmail(email));
        if (user.next())
            id = user.integer(0), hash = user.optionalText(1);
    }
    // The slow check runs with no statement open and no lock held, and also for an unknown e-mail or an
    // account without a password (against a hash nothing matches), so the answer takes as long for all.
    bool matches = false;
    try {
        matches = m_hasher.verify(hash.value_or(m_dummyHash), password);
    } catch (const ApiError &) {
        // Refused before any check (too many checks waiting): no guess was made.
        attempt.unchecked();
        throw;
    }
    if (!hash || !matches)
        throw ApiError::unauthorized(u"Usuario o contraseña incorrectos."_s);
    attempt.succeeded();
    return id;
}

void Accounts::changePassword(qint64 userId, const QString &currentPassword, const QString &newPassword)
{
    AttemptThrottle::Attempt attempt = m_passwordChanges.begin({{QString::number(userId), accountRule, Counting::UntilSuccess}});
    const std::optional<QString> hash = m_db.queryText("SELECT password_hash FROM users WHERE id = ?", userId);
    if (!hash || !m_hasher.verify(*hash, currentPassword))
        throw ApiError::unauthorized(u"La contraseña actual no es correcta."_s);
    // The guess was right, whatever becomes of the change.
    attempt.succeeded();
    checkPassword(newPassword);
    // Written only over the hash that was checked: a change that raced this one wins, this one is refused.
    m_db.execute("UPDATE users SET password_hash = ? WHERE id = ? AND password_hash = ?", m_hasher.hash(newPassword), userId,
                 *hash);
    if (m_db.changes() == 0)
        throw ApiError::unauthorized(u"La contraseña actual no es correcta."_s);
}

} // namespace sonovela::server
