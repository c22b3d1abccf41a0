#pragma once

#include <QString>

namespace sonovela::server {

class Achievements;
class Database;
class Sessions;

// Turns each audio file of a DJ's drive folder (a folder under the drive root) into one session.
class DriveSync {
public:
    DriveSync(const QString &driveRoot, Database &db, Sessions &sessions, Achievements &achievements);

    struct Result {
        int imported = 0;
        int alreadyPresent = 0;
    };
    Result synchronise(qint64 djId);

    // A session's audio path (relative to the drive root) as a file path.
    QString filePath(const QString &relativePath) const;

private:
    QString m_driveRoot;
    Database &m_db;
    Sessions &m_sessions;
    Achievements &m_achievements;
};

} // namespace sonovela::server
