#include "storage/schema.h"

#include "storage/database.h"

#include <array>

namespace sonovela::server {

namespace {

// Migration n brings user_version from n to n + 1. Append only; never edit a shipped step.
constexpr std::array migrations = {
    R"sql(
CREATE TABLE server_state (
    name TEXT PRIMARY KEY,
    value BLOB NOT NULL
);
CREATE TABLE collectives (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE COLLATE NOCASE,
    bio TEXT,
    key_hash TEXT,
    creator_user_id INTEGER REFERENCES users(id) ON DELETE SET NULL,
    picture_path TEXT,
    is_main INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL
);
CREATE TABLE users (
    id INTEGER PRIMARY KEY,
    username TEXT NOT NULL UNIQUE COLLATE NOCASE,
    email TEXT NOT NULL UNIQUE,
    password_hash TEXT,
    is_dj INTEGER NOT NULL DEFAULT 0,
    is_vip INTEGER NOT NULL DEFAULT 0,
    bio TEXT,
    social_links TEXT,
    drive_folder_link TEXT,
    dj_rating_is_public INTEGER NOT NULL DEFAULT 1,
    picture_path TEXT,
    collective_id INTEGER NOT NULL REFERENCES collectives(id),
    created_at TEXT NOT NULL
);
CREATE TABLE refresh_tokens (
    token_hash BLOB PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    expires_at INTEGER NOT NULL
);
CREATE TABLE sessions (
    id INTEGER PRIMARY KEY,
    dj_id INTEGER NOT NULL REFERENCES users(id),
    title TEXT NOT NULL,
    drive_file_id TEXT NOT NULL UNIQUE,
    drive_file_name TEXT,
    audio_path TEXT,
    genre TEXT,
    status TEXT NOT NULL,
    duration_ms INTEGER,
    created_at TEXT NOT NULL
);
CREATE TABLE listening (
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    session_id INTEGER NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,
    progress_ms INTEGER NOT NULL DEFAULT 0,
    last_listened_at TEXT,
    started INTEGER NOT NULL DEFAULT 0,
    prompted_at TEXT,
    completed_at TEXT,
    PRIMARY KEY (user_id, session_id)
);
CREATE TABLE votes (
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    session_id INTEGER NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,
    stars INTEGER NOT NULL CHECK (stars BETWEEN 1 AND 10),
    created_at TEXT NOT NULL,
    PRIMARY KEY (user_id, session_id)
);
CREATE INDEX votes_by_session ON votes(session_id);
CREATE TABLE user_achievements (
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    achievement_id INTEGER NOT NULL,
    unlocked_at TEXT NOT NULL,
    PRIMARY KEY (user_id, achievement_id)
);
)sql",
    // Each refresh token becomes a numbered sign-in that access tokens name; open sign-ins stay open.
    R"sql(
ALTER TABLE refresh_tokens RENAME TO refresh_tokens_unnumbered;
CREATE TABLE refresh_tokens (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    token_hash BLOB NOT NULL UNIQUE,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    expires_at INTEGER NOT NULL
);
INSERT INTO refresh_tokens (token_hash, user_id, expires_at)
    SELECT token_hash, user_id, expires_at FROM refresh_tokens_unnumbered;
DROP TABLE refresh_tokens_unnumbered;
)sql",
    // When each listener was first handed each session's stream (seconds since the epoch), and which DJ
    // holds each drive folder: the first whose link named it.
    R"sql(
CREATE TABLE stream_grants (
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    session_id INTEGER NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,
    first_issued_at INTEGER NOT NULL,
    PRIMARY KEY (user_id, session_id)
);
CREATE TABLE drive_folder_owners (
    folder_id TEXT PRIMARY KEY,
    dj_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE
);
)sql",
    // A session's votes with their stars, read from the index alone: the TOP 10 that every vote ranks
    // anew (inside its write) read each vote's row from the table too, 20 million instructions a vote
    // at 10,000 votes against 9 million this way.
    R"sql(
CREATE INDEX votes_by_session_with_stars ON votes(session_id, stars);
DROP INDEX votes_by_session;
)sql",
    // The number of a session's placeholder title, short like the seed's, apart from its random id.
    // Seeded sessions keep the number they showed; those synchronised before get numbers past 1000 in a
    // random order.
    R"sql(
ALTER TABLE sessions ADD COLUMN placeholder_number INTEGER;
UPDATE sessions SET placeholder_number = id WHERE drive_file_id LIKE 'demo-%';
UPDATE sessions SET placeholder_number = 1000 + numbered.position
    FROM (SELECT id, ROW_NUMBER() OVER (ORDER BY random()) AS position FROM sessions WHERE placeholder_number IS NULL)
        AS numbered
    WHERE sessions.id = numbered.id;
CREATE UNIQUE INDEX sessions_by_placeholder_number ON sessions(placeholder_number);
)sql",
};

} // namespace

void migrate(Database &db)
{
    const qint64 version = db.queryInteger("PRAGMA user_version").value_or(0);
    for (auto step = std::size_t(version); step < migrations.size(); ++step) {
        Database::Transaction transaction(db);
        db.executeScript(migrations[step]);
        // PRAGMA takes no bound parameters; the number is ours, not input.
        db.executeScript(("PRAGMA user_version = " + std::to_string(step + 1)).c_str());
        transaction.commit();
    }
}

} // namespace sonovela::server
