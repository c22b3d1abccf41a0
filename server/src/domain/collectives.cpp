#include "domain/collectives.h"

#include "base/api_error.h"
#include "base/clock.h"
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
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        throw ApiError::badRequest(u"El nombre del colectivo es obligatorio."_s);
    if (trimmed.size() > maxNameLength)
        throw ApiError::badRequest(u"El nombre del colectivo no puede superar los 60 caracteres."_s);
    return trimmed;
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

Collectives::Collectives(Database &db, const Clock &clock, const crypto::PasswordHasher &hasher,
                         Achievements &achievements, PictureStore &pictures)
    : m_db(db), m_clock(clock), m_hasher(hasher), m_achievements(achievements), m_pictures(pictures)
{
}

void Collectives::ensureMainExists()
{
    if (m_db.queryInteger("SELECT 1 FROM collectives WHERE is_main = 1"))
        return;
    m_db.execute("INSERT INTO collectives (name, bio, picture_path, is_main, created_at) VALUES (?, ?, ?, 1, ?)",
                 mainName, u"El colectivo principal: todos los DJs y oyentes empiezan aquí."_s,
                 m_pictures.storeSvg(svg::collectiveEmblem(mainName)), m_clock.nowText());
}

Collectives::Row Collectives::find(qint64 collectiveId) const
{
    Statement row = m_db.prepare(
        "SELECT name, key_hash, creator_user_id, picture_path, is_main FROM collectives WHERE id = ?");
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
    Statement others = m_db.prepare("SELECT name FROM collectives WHERE id <> ?");
    others.bindAll(exceptId);
    while (others.next()) {
        if (others.text(0).compare(name, Qt::CaseInsensitive) == 0)
            throw ApiError::conflict(u"Ya existe un colectivo con ese nombre."_s);
    }
}

void Collectives::moveToMain(std::string_view whereClause, qint64 id)
{
    m_db.execute("UPDATE users SET collective_id = (SELECT id FROM collectives WHERE is_main = 1) "
                     + std::string(whereClause),
                 id);
}

qint64 Collectives::create(qint64 creatorId, const QString &name, const QString &bio, const QString &key)
{
    const QString cleanName = checkedName(name);
    checkBio(bio);
    checkKey(key);
    checkNameIsFree(cleanName, 0);
    m_db.execute("INSERT INTO collectives (name, bio, key_hash, creator_user_id, picture_path, created_at) "
                 "VALUES (?, ?, ?, ?, ?, ?)",
                 cleanName, bio.trimmed(), m_hasher.hash(key), creatorId,
                 m_pictures.storeSvg(svg::collectiveEmblem(cleanName)), m_clock.nowText());
    const qint64 id = m_db.lastInsertId();
    m_db.execute("UPDATE users SET collective_id = ? WHERE id = ?", id, creatorId);
    m_achievements.foundedCollective(creatorId);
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
    checkNameIsFree(cleanName, collectiveId);
    m_db.execute("UPDATE collectives SET name = ?, bio = ? WHERE id = ?", cleanName, bio.trimmed(), collectiveId);
    if (newKey)
        m_db.execute("UPDATE collectives SET key_hash = ? WHERE id = ?", m_hasher.hash(*newKey), collectiveId);
}

QString Collectives::setPicture(qint64 userId, qint64 collectiveId, const QByteArray &bytes)
{
    const Row row = findEditableBy(userId, collectiveId);
    const QString fileName = m_pictures.storeUpload(bytes);
    m_db.execute("UPDATE collectives SET picture_path = ? WHERE id = ?", fileName, collectiveId);
    if (row.picture)
        m_pictures.remove(*row.picture);
    return fileName;
}

QString Collectives::remove(qint64 userId, qint64 collectiveId)
{
    const Row row = findEditableBy(userId, collectiveId);
    // Nobody may be left in a collective that no longer exists: both changes or neither.
    Database::Transaction transaction(m_db);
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
    if (m_db.queryInteger("SELECT 1 FROM users WHERE id = ? AND collective_id = ?", userId, collectiveId))
        throw ApiError::conflict(u"Ya perteneces a este colectivo."_s);
    if (!row.isMain && (!row.keyHash || !m_hasher.verify(*row.keyHash, key)))
        throw ApiError::forbidden(u"La clave de acceso no es correcta."_s);
    m_db.execute("UPDATE users SET collective_id = ? WHERE id = ?", collectiveId, userId);
    if (!row.isMain)
        m_achievements.joinedCollective(userId);
}

void Collectives::kick(qint64 userId, qint64 collectiveId, qint64 memberId)
{
    findOwnedBy(userId, collectiveId);
    if (memberId == userId)
        throw ApiError::badRequest(u"No puedes expulsarte a ti mismo."_s);
    if (!m_db.queryInteger("SELECT 1 FROM users WHERE id = ? AND collective_id = ?", memberId, collectiveId))
        throw ApiError::notFound(u"Ese usuario no es miembro del colectivo."_s);
    moveToMain("WHERE id = ?", memberId);
}

void Collectives::requireMember(qint64 userId, qint64 collectiveId) const
{
    find(collectiveId);
    if (!m_db.queryInteger("SELECT 1 FROM users WHERE id = ? AND collective_id = ?", userId, collectiveId))
        throw ApiError::forbidden(u"Solo los miembros pueden ver los miembros del colectivo."_s);
}

} // namespace sonovela::server
