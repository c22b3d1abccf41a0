#include "server_test_case.h"
#include "storage/database.h"

#include <QDir>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;
using namespace sonovela::server;
using namespace sonovela::server::testing;

namespace {

constexpr std::chrono::seconds streamUrlLifetime = std::chrono::hours(6);

// Every row of every table, and the stored pictures: what no refused request may change.
QStringList everythingStored(const QString &dataDir)
{
    Database db(dataDir + u"/sonovela-demo.sqlite"_s);
    QStringList rows;
    QStringList tables;
    Statement tableNames = db.prepare("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    while (tableNames.next())
        tables.append(tableNames.text(0));
    for (const QString &table : tables) {
        QStringList columns;
        Statement info = db.prepare(("PRAGMA table_info(" + table.toStdString() + ")"));
        while (info.next())
            columns.append(u"quote("_s + info.text(1) + u')');
        // Table and column names come from the schema itself, not from input.
        Statement all = db.prepare(
            (u"SELECT "_s + columns.join(u" || ',' || "_s) + u" FROM "_s + table + u" ORDER BY rowid"_s).toStdString());
        while (all.next())
            rows.append(table + u": "_s + all.text(0));
    }
    rows += QDir(dataDir + u"/pictures"_s).entryList(QDir::Files, QDir::Name);
    return rows;
}

} // namespace

// One user's token against another user's data and actions: each attempt is refused with its status
// and leaves everything stored as it was.
class TestServerAccess : public ServerTestCase {
    Q_OBJECT

protected:
    // The founder creates a collective that the demo DJ joins; the demo listener is an outsider to it;
    // an intruding DJ is registered too.
    void prepare() override
    {
        m_server->loginListener();
        m_listenerRefresh = m_server->lastRefreshToken();
        m_founder = m_server->registerAndLogin(u"fundadora"_s);
        m_intruder = m_server->registerAndLogin(u"intrusa"_s, true);
        const HttpResult created = m_server->post(
            "/collectives/", {{u"name"_s, u"Cripta"_s}, {u"bio"_s, u"Solo socios"_s}, {u"password"_s, u"clave-cripta"_s}},
            m_founder);
        QCOMPARE(created.status, 201);
        const QString collective = QString::number(created.object().value(u"id"_s).toInteger());
        QCOMPARE(m_server->post("/collectives/" + collective.toStdString() + "/join", {{u"password"_s, u"clave-cripta"_s}}, m_dj)
                     .status,
                 200);

        // Sessions the listener has neither started nor been prompted for.
        const QList<qint64> touched = idsOf(m_server->get("/users/me/sessions/pending-rating", m_listener).array())
                                      + idsOf(m_server->get("/users/me/sessions/started", m_listener).array());
        QList<qint64> fresh;
        for (const qint64 id : idsOf(m_server->get("/sessions", m_listener).array())) {
            if (!touched.contains(id))
                fresh.append(id);
        }
        QVERIFY(fresh.size() >= 2);
        const QJsonObject djProfile = m_server->get("/profile/me", m_dj).object();
        QVERIFY(!djProfile.value(u"drive_folder_link"_s).toString().isEmpty());
        const QString picture = QUrl(m_server->get("/profile/me", m_listener).object().value(u"profile_picture_url"_s).toString())
                                    .path()
                                    .section(u'/', -1);
        QVERIFY(!picture.isEmpty());

        const HttpResult issued =
            m_server->get("/sessions/stream_url/" + driveFileIdOf(*m_server, m_listener, fresh[1]).toStdString(), m_listener);
        QCOMPARE(issued.status, 200);
        const QStringList stream = QUrl(issued.object().value(u"stream_url"_s).toString()).path().split(u'/');
        QCOMPARE(stream.size(), 6); // "", media, stream, expiry, signature, file
        const QString expiry = stream[3];
        const QString signature = stream[4];
        const QString otherFile = driveFileIdOf(*m_server, m_listener, fresh[0]);

        m_placeholders = {
            {u"{collective}"_s, collective},
            {u"{main}"_s, QString::number(m_server->get("/collectives/").array().first().toObject().value(u"id"_s).toInteger())},
            {u"{founderId}"_s, QString::number(m_server->userId(m_founder))},
            {u"{djId}"_s, QString::number(m_server->userId(m_dj))},
            {u"{listenerId}"_s, QString::number(m_server->userId(m_listener))},
            {u"{djSession}"_s, QString::number(sessionOfDj(*m_server, m_dj))},
            {u"{unvoted}"_s, QString::number(fresh[0])},
            {u"{djFolder}"_s, djProfile.value(u"drive_folder_link"_s).toString()},
            {u"{picture}"_s, picture},
            {u"{stream}"_s, issued.object().value(u"stream_url"_s).toString().section(u'/', 3).prepend(u'/')},
            {u"{streamOfOtherFile}"_s, u"/media/stream/%1/%2/%3"_s.arg(expiry, signature, otherFile)},
            {u"{streamOfOtherExpiry}"_s,
             u"/media/stream/%1/%2/%3"_s.arg(QString::number(expiry.toLongLong() + 3600), signature, stream[5])},
            {u"{streamSignature}"_s, expiry + u'/' + signature},
        };
    }

private Q_SLOTS:
    void attemptsAreRefused_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("advanceSeconds");

        const QJsonObject none;
        const auto row = [](const char *name, const QString &who, const QByteArray &method, const QString &path,
                            const QJsonObject &body, int status, int advanceSeconds = 0) {
            QTest::newRow(name) << who << method << path << body << status << advanceSeconds;
        };

        // Private data lives under /me only: no path names another user.
        row("another's discovered list by id", u"listener"_s, "GET", u"/users/{djId}/sessions/discovered"_s, none, 404);
        row("another's started list by id", u"listener"_s, "GET", u"/users/{djId}/sessions/started"_s, none, 404);
        row("another's progress by id", u"listener"_s, "POST", u"/users/{djId}/sessions/{unvoted}/progress"_s,
            {{u"progress_ms"_s, 5000}}, 404);
        row("another's profile write by id", u"listener"_s, "PUT", u"/profile/{djId}"_s,
            {{u"bio"_s, u"Hackeado"_s}, {u"is_dj"_s, false}, {u"social_links"_s, QJsonValue::Null}}, 404);
        row("a listener read as a DJ profile", u"intruder"_s, "GET", u"/djs/{listenerId}/profile"_s, none, 404);
        row("a refresh token as an access token", u"listener refresh"_s, "GET", u"/profile/me"_s, none, 401);
        row("an access token as a refresh token", u"listener"_s, "POST", u"/auth/refresh"_s, none, 401);

        row("details of an unvoted session", u"listener"_s, "GET", u"/sessions/{unvoted}/details"_s, none, 403);
        row("a vote without listening", u"listener"_s, "POST", u"/sessions/{unvoted}/vote"_s, {{u"stars"_s, 10}}, 403);
        row("a vote on one's own session", u"dj"_s, "POST", u"/sessions/{djSession}/vote"_s, {{u"stars"_s, 10}}, 403);
        row("a completion without listening", u"listener"_s, "POST", u"/users/me/sessions/{unvoted}/completed"_s, none, 403);
        row("a rating prompt without a stream", u"listener"_s, "POST", u"/users/me/sessions/{unvoted}/interaction"_s,
            {{u"interaction_type"_s, u"pending_rating_prompted"_s}}, 403);
        row("another DJ's session genre", u"intruder"_s, "PATCH", u"/sessions/{djSession}"_s, {{u"genre"_s, u"House"_s}}, 403);
        row("a session genre by a listener", u"listener"_s, "PATCH", u"/sessions/{djSession}"_s, {{u"genre"_s, u"House"_s}}, 403);

        row("a drive link by a listener", u"listener"_s, "PUT", u"/profile/me/dj/drive-link"_s,
            {{u"drive_folder_link"_s, u"carpeta-del-oyente"_s}}, 403);
        row("rating visibility by a listener", u"listener"_s, "PUT", u"/profile/me/dj/settings/rating-visibility"_s,
            {{u"is_public"_s, false}}, 403);
        row("a synchronisation by a listener", u"listener"_s, "POST", u"/profile/me/dj/sync-sessions"_s, none, 403);
        row("a drive folder outside the drive root", u"intruder"_s, "PUT", u"/profile/me/dj/drive-link"_s,
            {{u"drive_folder_link"_s, u"https://drive.google.com/drive/folders/..%2fpictures"_s}}, 400);
        row("another DJ's drive folder", u"intruder"_s, "PUT", u"/profile/me/dj/drive-link"_s,
            {{u"drive_folder_link"_s, u"{djFolder}"_s}}, 409);

        const QJsonObject renamed{{u"name"_s, u"Tomada"_s}, {u"bio"_s, u"Tomada"_s}, {u"password"_s, u"clave-nueva"_s}};
        row("collective edit by a member", u"dj"_s, "PUT", u"/collectives/{collective}"_s, renamed, 403);
        row("collective picture by a member", u"dj"_s, "UPLOAD", u"/collectives/{collective}/picture"_s, none, 403);
        row("collective deletion by a member", u"dj"_s, "DELETE", u"/collectives/{collective}"_s, none, 403);
        row("the creator expelled by a member", u"dj"_s, "DELETE", u"/collectives/{collective}/members/{founderId}"_s, none, 403);
        row("a member expelled by an outsider", u"listener"_s, "DELETE", u"/collectives/{collective}/members/{djId}"_s, none,
            403);
        row("members listed by an outsider", u"listener"_s, "GET", u"/collectives/{collective}/members"_s, none, 403);
        row("joining with a wrong key", u"listener"_s, "POST", u"/collectives/{collective}/join"_s,
            {{u"password"_s, u"clave-falsa"_s}}, 403);
        row("the main collective edited", u"founder"_s, "PUT", u"/collectives/{main}"_s, renamed, 403);
        row("the main collective deleted", u"founder"_s, "DELETE", u"/collectives/{main}"_s, none, 403);
        row("someone expelled from the main collective", u"founder"_s, "DELETE", u"/collectives/{main}/members/{listenerId}"_s,
            none, 403);
        row("an outsider expelled by the creator", u"founder"_s, "DELETE", u"/collectives/{collective}/members/{listenerId}"_s,
            none, 404);

        // The first row of each group shows the way in works, so the refusals below it mean something.
        row("control: the stream URL as issued", u"nobody"_s, "GET", u"{stream}"_s, none, 206);
        row("a stream URL signed for another file", u"nobody"_s, "GET", u"{streamOfOtherFile}"_s, none, 403);
        row("a stream URL with another expiry", u"nobody"_s, "GET", u"{streamOfOtherExpiry}"_s, none, 403);
        row("a stream URL just before it expires", u"nobody"_s, "GET", u"{stream}"_s, none, 206,
            int(streamUrlLifetime.count()) - 1);
        row("an expired stream URL", u"nobody"_s, "GET", u"{stream}"_s, none, 403, int(streamUrlLifetime.count()));
        row("a stream of the database file", u"nobody"_s, "GET", u"/media/stream/{streamSignature}/..%2fsonovela-demo.sqlite"_s,
            none, 403);
        row("a stream URL for the database file", u"listener"_s, "GET", u"/sessions/stream_url/..%2fsonovela-demo.sqlite"_s, none,
            404);

        row("control: a stored picture", u"nobody"_s, "GET", u"/media/pictures/{picture}"_s, none, 200);
        row("picture path ..%2f", u"nobody"_s, "GET", u"/media/pictures/..%2fsonovela-demo.sqlite"_s, none, 404);
        row("picture path ..%2f twice", u"nobody"_s, "GET", u"/media/pictures/..%2f..%2fsonovela-demo.sqlite"_s, none, 404);
        row("picture path %2e%2e%2f", u"nobody"_s, "GET", u"/media/pictures/%2e%2e%2fsonovela-demo.sqlite"_s, none, 404);
        row("picture path ..%5c", u"nobody"_s, "GET", u"/media/pictures/..%5csonovela-demo.sqlite"_s, none, 404);
        row("picture path ..", u"nobody"_s, "GET", u"/media/pictures/.."_s, none, 404);
        row("picture path of the database", u"nobody"_s, "GET", u"/media/pictures/sonovela-demo.sqlite"_s, none, 404);
        row("picture path with an encoded NUL", u"nobody"_s, "GET", u"/media/pictures/{picture}%00.png"_s, none, 404);
    }

    void attemptsAreRefused()
    {
        QFETCH(QString, who);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        QFETCH(int, advanceSeconds);
        if (QTest::currentTestFailed())
            return;
        const std::string target = filledIn(path).toStdString();
        for (auto member = body.begin(); member != body.end(); ++member) {
            if (member.value().isString())
                member.value() = filledIn(member.value().toString());
        }
        m_server->clock().advance(std::chrono::seconds(advanceSeconds));
        const QStringList before = everythingStored(m_server->dataDir());

        const HttpResult result = send(who, method, target, body);

        QCOMPARE(result.status, status);
        if (status >= 400)
            QVERIFY2(!result.error().isEmpty(), result.body.constData());
        QCOMPARE(everythingStored(m_server->dataDir()), before);
    }

private:
    QString filledIn(QString text) const
    {
        for (auto placeholder = m_placeholders.begin(); placeholder != m_placeholders.end(); ++placeholder)
            text.replace(placeholder.key(), placeholder.value());
        return text;
    }

    QString tokenOf(const QString &who) const
    {
        if (who == u"listener"_s)
            return m_listener;
        if (who == u"listener refresh"_s)
            return m_listenerRefresh;
        if (who == u"dj"_s)
            return m_dj;
        if (who == u"founder"_s)
            return m_founder;
        if (who == u"intruder"_s)
            return m_intruder;
        return {};
    }

    HttpResult send(const QString &who, const QByteArray &method, const std::string &path, const QJsonObject &body)
    {
        const QString token = tokenOf(who);
        if (method == "GET" && path.starts_with("/media/stream/"))
            return m_server->getWithHeaders(path, {{"Range", "bytes=0-15"}});
        if (method == "GET")
            return m_server->get(path, token);
        if (method == "DELETE")
            return m_server->del(path, token);
        if (method == "UPLOAD")
            return m_server->upload(path, "collective_picture", encodedPicture("PNG"), token);
        return m_server->send(method.toStdString(), path, QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString(),
                              token);
    }

    QString m_founder;
    QString m_intruder;
    QString m_listenerRefresh;
    QMap<QString, QString> m_placeholders;
};

QTEST_GUILESS_MAIN(TestServerAccess)
#include "test_server_access.moc"
