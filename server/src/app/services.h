#pragma once

#include "domain/accounts.h"
#include "domain/achievements.h"
#include "domain/collectives.h"
#include "domain/drive_sync.h"
#include "domain/listening.h"
#include "domain/profiles.h"
#include "domain/session_records.h"
#include "domain/sessions.h"
#include "domain/user_records.h"
#include "media/picture_store.h"
#include "media/public_urls.h"
#include "security/token_service.h"
#include "storage/database.h"

namespace sonovela::server {

class Clock;
struct ServerConfig;

// Everything the routes and the seed work with, wired once over one database.
struct Services {
    Services(const ServerConfig &config, const Clock &clock);

    const Clock &clock;
    Database db;
    PublicUrls urls;
    PictureStore pictures;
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
