#pragma once

#include "core/messenger.h"
#include "test_environment.h"

#include <QByteArray>
#include <QList>
#include <QSignalSpy>
#include <QString>

#include <optional>

// Sessions, profiles and a message log for the tests of the DJ screens.
namespace sonovela::testing {

inline const QString ownSessionsPath = QStringLiteral("/profile/me/dj/my-sessions");
inline const QString djSyncPath = QStringLiteral("/profile/me/dj/sync-sessions");

// Signs in; the profile then says the user is a DJ, so the own-sessions list is fetched.
[[nodiscard]] bool startSignedInAsDj(TestEnvironment &env);

// One of the DJ's own sessions as the server lists it: drive file "drive-<id>", 7.5 (12 votos).
QByteArray ownSessionJson(int id, const QString &title, const std::optional<QString> &genre,
                          const QString &status = QStringLiteral("processed"));

// A public profile; `extra` holds further members as JSON text (for example "\"bio\": \"x\"").
QByteArray publicProfileJson(const QString &username, const QByteArray &extra = {});

// A VIP DJ's full public profile: picture, rating 8.25, biography and three links, soundcloud first.
QByteArray vipProfileJson();

// Snack bars as they were shown, one "<kind>: <text>" line each (kind: Default, Success, Failure, Info).
class MessageLog {
public:
    explicit MessageLog(TestEnvironment &env);
    QStringList lines() const;

private:
    QSignalSpy m_spy;
};

} // namespace sonovela::testing
