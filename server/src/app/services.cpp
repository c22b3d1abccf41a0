#include "app/services.h"

#include "app/server_config.h"
#include "storage/schema.h"

using namespace Qt::StringLiterals;

namespace sonovela::server {

namespace {

// The token service reads its signing key from the schema, so migration runs before it is built.
Database &migrated(Database &db)
{
    migrate(db);
    return db;
}

} // namespace

Services::Services(const ServerConfig &config, const Clock &clock, const crypto::PasswordHasher &hasher)
    : clock(clock), hasher(hasher), db(config.dataDir + u"/sonovela-demo.sqlite"_s), pictures(config.dataDir + u"/pictures"_s),
      tokens(migrated(db), clock, config.accessTokenLifetime), accounts(db, clock, hasher), achievements(db, clock, urls),
      sessions(db, clock), listening(db, clock, sessions, achievements), collectives(db, clock, hasher, achievements, pictures),
      profiles(db, pictures), drive(config.effectiveDriveRoot(), db, sessions, achievements), users(db, urls),
      sessionRecords(db, urls)
{
    collectives.ensureMainExists();
}

} // namespace sonovela::server
