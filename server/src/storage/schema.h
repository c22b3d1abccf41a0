#pragma once

namespace sonovela::server {

class Database;

// Brings the database file up to the current schema version (PRAGMA user_version).
void migrate(Database &db);

} // namespace sonovela::server
