/*
 * Holds the server's long-lived objects in one struct, where declaration order decides which is
 * built first and destroyed last.
 */
#pragma once

#include "accounts.h"
#include "achievements.h"
#include "collectives.h"
#include "database.h"
#include "drive_sync.h"
#include "listening.h"
#include "picture_store.h"
#include "profiles.h"
#include "public_urls.h"
#include "session_records.h"
#include "sessions.h"
#include "token_service.h"
#include "user_records.h"

namespace sonovela::server {

class Clock;
struct ServerConfig;

// Everything the routes and the seed work with, wired once over one database.
struct Services {
    Services(const ServerConfig &config, const Clock &clock);

    // Not owned: the caller's clock must outlive this struct.
    const Clock &clock;
    Database db;
    PublicUrls urls;
    PictureStore pictures;
    // Keeps references to db and clock and reads its signing key while being built, so it must
    // stay below both.
    TokenService tokens;
    Accounts accounts;
    Achievements achievements;
    Sessions sessions;
    Listening listening;
    Collectives collectives;
    Profiles profiles;
    DriveSync drive;
    UserRecords users;
    SessionRecords sessionRecords;
};

} // namespace sonovela::server
