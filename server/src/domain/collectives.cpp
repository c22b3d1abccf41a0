#include "domain/collectives.h"

#include "base/api_error.h"
#include "base/clock.h"
#include "base/names.h"
#include "domain/achievements.h"
#include "media/picture_store.h"
#include "media/svg_art.h"
#include "security/crypto.h"
#include "storage/database.h"

using namespace Qt::StringLiterals;

namespace sonovela::server {

namespace {

constexpr qsizetype maxNameLength = 60;
constexpr qsizetype maxBioLength = 500;
constexpr qsizetype maxKeyLength = 128;

QString checkedName(const QString &name)
{
    const QString clean = normalisedName(name);
    if (clean.isEmpty())
        throw ApiError::badRequest(u"El nombre del colectivo es obligatorio."_s);
    if (clean.size() > maxNameLength)
        throw ApiError::badRequest(u"El nombre del colectivo no puede superar los 60 caracteres."_s);
    if (hasInvisibleCharacters(clean))
        throw ApiError::badRequest(u"El nombre del colectivo no puede llevar caracteres de control ni invisibles."_s);
    return clean;
}

void checkBio(const QString &bio)
{
    if (bio.size() > maxBioLength)
        throw ApiError::badRequest(u"La descripción no puede superar los 500 caracteres."_s);
}

// Keys are taken exactly as typed: a key of blanks is a key.
void checkKey(const QString &key)
{
    if (key.isEmpty())
        throw ApiError::badRequest(u"La clave de acceso es obligatoria."_s);
    if (key.size() > maxKeyLength)
        throw ApiError::badRequest(u"La clave de acceso no puede superar los 128 caracteres."_s);
}

} // namespace

Collectives::Collectives(Database &db, const Clock &clock, const crypto::PasswordHasher &hasher, Achievements &achievements,
                         PictureStore &pictures)
    : m_db(db), m_clock(clock), m_hasher(hasher), m_achievements(achievements), m_pictures(pictures),
      m_keyGuesses(clock, u"Demasiados intentos con claves de acceso. Inténtalo de nuevo más tarde."_s)
{
}

void Collectives::ensureMainExists()
{
    if (m_db.queryInteger("SELECT 1 FROM collectives WHERE is_main = 1"))
        return;
    m_db.execute("INSERT INTO collectives (name, bio, picture_path, is_main, created_at) VALUES (?, ?, ?, 1, ?)", mainName,
                 u"El colectivo principal: todos los DJs y oyentes empiezan aquí."_s,
                 m_pictures.storeSvg(svg::collectiveEmblem(mainName)), m_clock.nowText());
}

Collectives::Row Collectives::find(qint64 collectiveId) const
{
    Statement row = m_db.prepare("SELECT name, key_hash, creator_user_id, picture_path, is_main FROM collectives WHERE id = ?");
    row.bindAll(collectiveId);
    if (!row.next())
        throw ApiError::notFound(u"Colectivo no encontrado."_s);
    return {row.text(0), row.optionalText(1), row.optionalInteger(2), row.optionalText(3), row.integer(4) != 0};
}

Collectives::Row Collectives::findOwnedBy(qint64 userId, qint64 collectiveId) const
{
    Row row = find(collectiveId);
    if (row.creatorId != userId)
        throw ApiError::forbidden(u"Solo el creador del colectivo puede hacer esto."_s);
    return row;
}

Collectives::Row Collectives::findEditableBy(qint64 userId, qint64 collectiveId) const
{
    if (find(collectiveId).isMain)
        throw ApiError::forbidden(u"El colectivo principal no se puede editar ni eliminar."_s);
    return findOwnedBy(userId, collectiveId);
}

void Collectives::checkNameIsFree(const QString &name, qint64 exceptId) const
{
    // Compared here, not in SQL: SQLite's NOCASE folds only ASCII letters ("Ñu" and "ñu" would differ).
    const QString key = nameKey(name);
    Statement others = m_db.prepare("SELECT name FROM collectives WHERE id <> ?");
    others.bindAll(exceptId);
    while (others.next()) {
        if (nameKey(others.text(0)) == key)
            throw ApiError::conflict(u"Ya existe un colectivo con ese nombre."_s);
    }
}

void Collectives::moveToMain(std::string_view whereClause, qint64 id)
{
    m_db.execute("UPDATE users SET collective_id = (SELECT id FROM collectives WHERE is_main = 1) " + std::string(whereClause),
                 id);
}

// Keys are hashed and checked before a transaction starts: the slow part holds no lock.
qint64 Collectives::create(qint64 creatorId, const QString &name, const QString &bio, const QString &key)
{
    const QString cleanName = checkedName(name);
    checkBio(bio);
    checkKey(key);
    checkNameIsFree(cleanName, 0);
    const QString keyHash = m_hasher.hash(key);
    Database::Transaction transaction(m_db);
    checkNameIsFree(cleanName, 0);
    m_db.execute("INSERT INTO collectives (name, bio, key_hash, creator_user_id, picture_path, created_at) "
                 "VALUES (?, ?, ?, ?, ?, ?)",
                 cleanName, bio.trimmed(), keyHash, creatorId, m_pictures.storeSvg(svg::collectiveEmblem(cleanName)),
                 m_clock.nowText());
    const qint64 id = m_db.lastInsertId();
    m_db.execute("UPDATE users SET collective_id = ? WHERE id = ?", id, creatorId);
    m_achievements.foundedCollective(creatorId);
    transaction.commit();
    return id;
}

void Collectives::update(qint64 userId, qint64 collectiveId, const QString &name, const QString &bio,
                         const std::optional<QString> &newKey)
{
    findEditableBy(userId, collectiveId);
    const QString cleanName = checkedName(name);
    checkBio(bio);
    if (newKey)
        checkKey(*newKey);
    const std::optional<QString> newKeyHash = newKey ? std::optional(m_hasher.hash(*newKey)) : std::nullopt;
    Database::Transaction transaction(m_db);
    findEditableBy(userId, collectiveId);
    checkNameIsFree(cleanName, collectiveId);
    m_db.execute("UPDATE collectives SET name = ?, bio = ? WHERE id = ?", cleanName, bio.trimmed(), collectiveId);
    if (newKeyHash)
        m_db.execute("UPDATE collectives SET key_hash = ? WHERE id = ?", *newKeyHash, collectiveId);
    transaction.commit();
}

QString Collectives::setPicture(qint64 userId, qint64 collectiveId, const QByteArray &bytes)
{
    findEditableBy(userId, collectiveId);
    const QString fileName = m_pictures.storeUpload(bytes);
    std::optional<QString> previous;
    try {
        Database::Transaction transaction(m_db);
        previous = findEditableBy(userId, collectiveId).picture;
        m_db.execute("UPDATE collectives SET picture_path = ? WHERE id = ?", fileName, collectiveId);
        transaction.commit();
    } catch (...) {
        m_pictures.remove(fileName);
        throw;
    }
    if (previous)
        m_pictures.remove(*previous);
    return fileName;
}

QString Collectives::remove(qint64 userId, qint64 collectiveId)
{
    // Nobody may be left in a collective that no longer exists: both changes or neither.
    Database::Transaction transaction(m_db);
    const Row row = findEditableBy(userId, collectiveId);
    moveToMain("WHERE collective_id = ?", collectiveId);
    m_db.execute("DELETE FROM collectives WHERE id = ?", collectiveId);
    transaction.commit();
    if (row.picture)
        m_pictures.remove(*row.picture);
    return row.name;
}

void Collectives::join(qint64 userId, qint64 collectiveId, const QString &key)
{
    const Row row = find(collectiveId);
    requireNotMember(userId, collectiveId);
    if (!row.isMain) {
        AttemptThrottle::Attempt attempt =
            m_keyGuesses.begin({{QString::number(userId), secretGuessRule, AttemptThrottle::Counting::UntilSuccess}});
        if (!row.keyHash || !m_hasher.verify(*row.keyHash, key))
            throw ApiError::forbidden(u"La clave de acceso no es correcta."_s);
        attempt.succeeded();
    }
    Database::Transaction transaction(m_db);
    // The key may have changed during the check; only the key that was checked lets in.
    if (find(collectiveId).keyHash != row.keyHash)
        throw ApiError::forbidden(u"La clave de acceso no es correcta."_s);
    requireNotMember(userId, collectiveId);
    m_db.execute("UPDATE users SET collective_id = ? WHERE id = ?", collectiveId, userId);
    if (!row.isMain)
        m_achievements.joinedCollective(userId);
    transaction.commit();
}

void Collectives::requireNotMember(qint64 userId, qint64 collectiveId) const
{
    if (m_db.queryInteger("SELECT 1 FROM users WHERE id = ? AND collective_id = ?", userId, collectiveId))
        throw ApiError::conflict(u"Ya perteneces a este colectivo."_s);
}

void Collectives::kick(qint64 userId, qint64 collectiveId, qint64 memberId)
{
    Database::Transaction transaction(m_db);
    findOwnedBy(userId, collectiveId);
    if (memberId == userId)
        throw ApiError::badRequest(u"No puedes expulsarte a ti mismo."_s);
    if (!m_db.queryInteger("SELECT 1 FROM users WHERE id = ? AND collective_id = ?", memberId, collectiveId))
        throw ApiError::notFound(u"Ese usuario no es miembro del colectivo."_s);
    moveToMain("WHERE id = ?", memberId);
    transaction.commit();
}

void Collectives::requireMember(qint64 userId, qint64 collectiveId) const
{
    find(collectiveId);
    if (!m_db.queryInteger("SELECT 1 FROM users WHERE id = ? AND collective_id = ?", userId, collectiveId))
        throw ApiError::forbidden(u"Solo los miembros pueden ver los miembros del colectivo."_s);
}

} // namespace sonovela::server
