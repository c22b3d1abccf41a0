#pragma once

#include "fake_http_server.h"
#include "test_environment.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Server answers and a sentinel for the tests of the collective and achievement screens.
namespace sonovela::testing {

QByteArray collectiveJson(qint64 id, const QString &name, qint64 creatorId, const std::optional<QString> &bio = std::nullopt,
                          const std::optional<QString> &imageUrl = std::nullopt);
// A user as "/profile/me" gives it; `collective` is a collectiveJson or none.
QByteArray userJson(qint64 id, const QString &username, const std::optional<QByteArray> &collective = std::nullopt,
                    const std::optional<QString> &pictureUrl = std::nullopt);
// A member as a collective's member list gives it: id, name and picture only.
QByteArray memberJson(qint64 id, const QString &username, const std::optional<QString> &pictureUrl = std::nullopt);
QByteArray achievementJson(qint64 id, const QString &name, const std::optional<QString> &iconUrl = std::nullopt);

// A small picture (SVG) as a picture host answers it.
FakeHttpServer::Answer pictureAnswer();

// One more request through the same client, awaited: whatever the client sent before it has
// reached the server by then.
void sendSentinel(TestEnvironment &env);

} // namespace sonovela::testing
