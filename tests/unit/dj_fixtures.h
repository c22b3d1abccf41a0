#pragma once

#include "core/container.h"
#include "core/messenger.h"
#include "models/user.h"
#include "service_test_support.h"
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

// The signed-in user's profile of a DJ ("dj_demo", id 9): the own-sessions list is fetched for it.
QByteArray ownDjProfileJson();
// Holds the signed-in profile in `profile` until it has loaded: the own-sessions list, which shows
// nothing for a user not known to be a DJ, is then fetched at once instead of first seen empty.
[[nodiscard]] bool holdLoadedProfile(TestEnvironment &env, Subscription<std::optional<User>> &profile);

// One of the DJ's own sessions as the server lists it: drive file "drive-<id>", 7.5 (12 votos).
QByteArray ownSessionJson(int id, const QString &title, const std::optional<QString> &genre,
                          const QString &status = QStringLiteral("processed"));

// A DJ's public profile with no optional member (id 5), then `members` set as edited() sets them.
QByteArray publicProfileJson(const QString &username, const JsonMembers &members = {});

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
