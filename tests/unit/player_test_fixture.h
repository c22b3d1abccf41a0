#pragma once

#include "services/player/player_notifier.h"
#include "test_environment.h"

#include <QTest>

namespace sonovela::testing {

// A signed-in container whose player plays through the fake output, against the fake server.
class PlayerFixture {
public:
    PlayerFixture()
    {
        env.requestTimeout = std::chrono::hours(24); // the tests move the clock by up to half an hour
        ok = env.startSignedIn();
        for (int id = 1; id <= 3; ++id) {
            env.server.answer("GET", QStringLiteral("/sessions/stream_url/drive-%1").arg(id), 200,
                              QStringLiteral("{\"stream_url\":\"http://127.0.0.1:9/audio/%1.wav\"}").arg(id).toUtf8());
            for (const char *report : {"progress", "interaction", "completed"})
                env.server.answer("POST", QStringLiteral("/users/me/sessions/%1/%2").arg(id).arg(QLatin1String(report)),
                                  200, "{}");
        }
        player = &env.container.read(playerProvider);
        env.audio->setEchoesTransport(true);
    }

    static PlayableItem item(int id, QVariantMap extraExtras = {})
    {
        QVariantMap extras{{QStringLiteral("app_session_id"), QString::number(id)},
                           {QStringLiteral("drive_file_id"), QStringLiteral("drive-%1").arg(id)}};
        extras.insert(extraExtras);
        return {QString::number(id), QStringLiteral("Sesión #%1").arg(id), QStringLiteral("Sesión Anónima"),
                std::nullopt, std::nullopt, extras};
    }

    static PlayableItem discoverItem(int id) { return item(id, {{QStringLiteral("isFromDiscoverContext"), true}}); }

    static QList<PlayableItem> playlist(QList<PlayableItem> items) { return items; }

    void play(int index, const QList<PlayableItem> &items) { await(player->playNewSession(index, items[index], items)); }

    // Lets the fire-and-forget reports reach the server before a test looks at what it received.
    void settle() const { QTest::qWait(150); }

    // The bodies of one kind of report, in the order the server received them.
    QList<QByteArray> reports(int sessionId, const char *kind) const
    {
        QList<QByteArray> bodies;
        const auto requests =
            env.server.requestsTo("POST", QStringLiteral("/users/me/sessions/%1/%2").arg(sessionId).arg(QLatin1String(kind)));
        for (const auto &request : requests)
            bodies << request.body;
        return bodies;
    }

    void listen(int seconds)
    {
        for (int second = 0; second < seconds; ++second)
            env.scheduler->advance(std::chrono::seconds(1));
    }

    const PlayerStateDetails &state() const { return player->state(); }

    TestEnvironment env;
    PlayerNotifier *player = nullptr;
    bool ok = false;
};

} // namespace sonovela::testing
