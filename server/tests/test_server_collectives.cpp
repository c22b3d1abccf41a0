#include "server_test_case.h"
#include "storage/database.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela::server::testing;

namespace {

// Seed: collective 1 is "Sonovela"; collective 2, "Vinilo Nocturno", was created by user 3 (aurora_vip)
// and holds the demo DJ (user 2) and kiko_breaks (user 4).
constexpr qint64 mainId = 1;
constexpr qint64 seedCollectiveId = 2;

std::string collectivePath(qint64 id, const char *suffix = "")
{
    return "/collectives/" + std::to_string(id) + suffix;
}

QByteArray pngBytes()
{
    return encodedPicture("PNG");
}

} // namespace

class TestServerCollectives : public ServerTestCase {
    Q_OBJECT

private Q_SLOTS:
    void listShowsTheMainCollectiveFirstWithCamelCaseKeys()
    {
        const HttpResult result = m_server->get("/collectives/");
        QCOMPARE(result.status, 200);
        const QJsonObject main = result.array().first().toObject();
        QCOMPARE(main.value(u"name"_s).toString(), u"Sonovela"_s);
        QCOMPARE(main.value(u"creatorUserId"_s).toInteger(), 0);
        QVERIFY(main.value(u"imageUrl"_s).toString().startsWith(m_server->baseUrl()));
        QCOMPARE(idsOf(result.array()), (QList<qint64>{mainId, m_collectiveId, seedCollectiveId}));
        QCOMPARE(m_server->get("/collectives").array(), result.array());
    }

    // Names with characters one cannot see would sit beside the real ones ("Sonovela" and "Sonovela\u200b").
    void namesWithInvisibleCharactersAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("zero-width space") << u"Sonovela\u200b"_s;
        QTest::newRow("zero-width joiner") << u"Vinilo\u200dNocturno"_s;
        QTest::newRow("right-to-left mark") << u"\u200fLos Graves"_s;
        QTest::newRow("bell") << u"Los\u0007Graves"_s;
        QTest::newRow("NUL") << u"Los Graves"_s + QChar(0);
        QTest::newRow("line break") << u"Los\nGraves"_s;
    }

    void namesWithInvisibleCharactersAreRefused()
    {
        QFETCH(QString, name);
        const QString creator = m_server->loginListener();
        const qsizetype before = m_server->get("/collectives/").array().size();

        const HttpResult creation = m_server->post("/collectives/",
                                                   {{u"name"_s, name}, {u"bio"_s, u""_s}, {u"password"_s, u"k"_s}}, creator);
        const HttpResult renaming = m_server->put(collectivePath(m_collectiveId), {{u"name"_s, name}, {u"bio"_s, u""_s}},
                                                  m_founder);

        for (const HttpResult &refused : {creation, renaming}) {
            QCOMPARE(refused.status, 400);
            QCOMPARE(refused.error(), u"El nombre del colectivo no puede llevar caracteres de control ni invisibles."_s);
        }
        QCOMPARE(m_server->get("/collectives/").array().size(), before);
    }

    void creationAnswers_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");

        QTest::newRow("new") << QJsonObject{{u"name"_s, u" Nuevo "_s}, {u"bio"_s, u""_s}, {u"password"_s, u"k"_s}} << 201;
        QTest::newRow("name taken, other case")
            << QJsonObject{{u"name"_s, u"los graves"_s}, {u"bio"_s, u""_s}, {u"password"_s, u"k"_s}} << 409;
        QTest::newRow("the main name") << QJsonObject{{u"name"_s, u"Sonovela"_s}, {u"bio"_s, u""_s}, {u"password"_s, u"k"_s}}
                                       << 409;
        QTest::newRow("blank name") << QJsonObject{{u"name"_s, u"   "_s}, {u"bio"_s, u""_s}, {u"password"_s, u"k"_s}} << 400;
        QTest::newRow("empty key") << QJsonObject{{u"name"_s, u"Otro"_s}, {u"bio"_s, u""_s}, {u"password"_s, u""_s}} << 400;
        QTest::newRow("missing bio") << QJsonObject{{u"name"_s, u"Otro"_s}, {u"password"_s, u"k"_s}} << 400;
    }

    void creationAnswers()
    {
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        const QString creator = m_server->loginListener();
        const qsizetype before = m_server->get("/collectives/").array().size();

        const HttpResult result = m_server->post("/collectives/", body, creator);

        QCOMPARE(result.status, status);
        QCOMPARE(m_server->get("/collectives/").array().size(), before + (status == 201 ? 1 : 0));
        const QJsonObject own = m_server->get("/profile/me", creator).object().value(u"collective"_s).toObject();
        if (status == 201) {
            QCOMPARE(result.object().value(u"name"_s).toString(), u"Nuevo"_s);
            QCOMPARE(result.object().value(u"creatorUserId"_s).toInteger(), m_server->userId(creator));
            QCOMPARE(own.value(u"id"_s), result.object().value(u"id"_s));
        } else {
            QCOMPARE(own.value(u"name"_s).toString(), u"Sonovela"_s);
        }
    }

    void joinAnswers_data()
    {
        QTest::addColumn<qint64>("collectiveId");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("collectiveAfter");

        QTest::newRow("right key") << seedCollectiveId << collectiveKey << 200 << u"Vinilo Nocturno"_s;
        QTest::newRow("wrong key") << seedCollectiveId << u"otra"_s << 403 << u"Sonovela"_s;
        QTest::newRow("key with an extra blank") << seedCollectiveId << collectiveKey + u' ' << 403 << u"Sonovela"_s;
        QTest::newRow("empty key") << seedCollectiveId << QString() << 403 << u"Sonovela"_s;
        QTest::newRow("already a member") << mainId << QString() << 409 << u"Sonovela"_s;
        QTest::newRow("unknown collective") << qint64(77) << u"k"_s << 404 << u"Sonovela"_s;
    }

    void joinAnswers()
    {
        QFETCH(qint64, collectiveId);
        QFETCH(QString, key);
        QFETCH(int, status);
        QFETCH(QString, collectiveAfter);
        const QString listener = m_server->loginListener();

        const HttpResult result = m_server->post(collectivePath(collectiveId, "/join"), {{u"password"_s, key}}, listener);

        QCOMPARE(result.status, status);
        const QJsonObject profile = m_server->get("/profile/me", listener).object();
        QCOMPARE(profile.value(u"collective"_s).toObject().value(u"name"_s).toString(), collectiveAfter);
    }

    void backToTheMainCollectiveNeedsNoKey()
    {
        const HttpResult result = m_server->post(collectivePath(mainId, "/join"), {{u"password"_s, u""_s}}, m_member);
        QCOMPARE(result.status, 200);
        QCOMPARE(m_server->get("/profile/me", m_member).object().value(u"collective"_s).toObject().value(u"id"_s).toInteger(),
                 mainId);
    }

    void onlyTheCreatorEdits_data()
    {
        QTest::addColumn<bool>("asCreator");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");

        QTest::newRow("creator, same key") << true << QJsonObject{{u"name"_s, u"Los Graves II"_s}, {u"bio"_s, u"Más bajos"_s}}
                                           << 200;
        QTest::newRow("creator, new key of blanks")
            << true << QJsonObject{{u"name"_s, u"Los Graves"_s}, {u"bio"_s, u""_s}, {u"password"_s, u"  "_s}} << 200;
        QTest::newRow("creator, name of another")
            << true << QJsonObject{{u"name"_s, u"Vinilo Nocturno"_s}, {u"bio"_s, u""_s}} << 409;
        QTest::newRow("plain member") << false << QJsonObject{{u"name"_s, u"Mío"_s}, {u"bio"_s, u""_s}} << 403;
    }

    void onlyTheCreatorEdits()
    {
        QFETCH(bool, asCreator);
        QFETCH(QJsonObject, body);
        QFETCH(int, status);

        const HttpResult result = m_server->put(collectivePath(m_collectiveId), body, asCreator ? m_founder : m_member);

        QCOMPARE(result.status, status);
        const QString name =
            m_server->get("/profile/me", m_member).object().value(u"collective"_s).toObject().value(u"name"_s).toString();
        QCOMPARE(name, status == 200 ? body.value(u"name"_s).toString() : u"Los Graves"_s);
        if (status == 200)
            QCOMPARE(result.object().value(u"collective"_s).toObject().value(u"name"_s), body.value(u"name"_s));
        // The key changes only when one is sent.
        const QString newcomer = m_server->registerAndLogin(u"recien_llegado"_s);
        const QString key = body.contains(u"password"_s) && status == 200 ? body.value(u"password"_s).toString()
                                                                          : u"clave graves"_s;
        QCOMPARE(m_server->post(collectivePath(m_collectiveId, "/join"), {{u"password"_s, key}}, newcomer).status, 200);
    }

    void onlyTheCreatorChangesThePicture()
    {
        const QByteArray png = pngBytes();
        QCOMPARE(m_server->upload(collectivePath(m_collectiveId, "/picture"), "collective_picture", png, m_member).status, 403);

        const HttpResult result = m_server->upload(collectivePath(m_collectiveId, "/picture"), "collective_picture", png,
                                                   m_founder);

        QCOMPARE(result.status, 200);
        const QString url = result.object().value(u"imageUrl"_s).toString();
        QCOMPARE(pictureSize(m_server->get(url.mid(m_server->baseUrl().size()).toStdString()).body), pictureSize(png));
        const QJsonObject own = m_server->get("/profile/me", m_member).object().value(u"collective"_s).toObject();
        QCOMPARE(own.value(u"imageUrl"_s).toString(), url);
    }

    void theMainCollectiveCannotBeEditedOrDeleted()
    {
        QCOMPARE(m_server->put(collectivePath(mainId), {{u"name"_s, u"X"_s}, {u"bio"_s, u""_s}}, m_founder).status, 403);
        QCOMPARE(m_server->del(collectivePath(mainId), m_founder).status, 403);
        QCOMPARE(m_server->get("/collectives/").array().first().toObject().value(u"name"_s).toString(), u"Sonovela"_s);
    }

    void deletionSendsMembersBackToTheMainCollective()
    {
        QCOMPARE(m_server->del(collectivePath(m_collectiveId), m_member).status, 403);

        const HttpResult result = m_server->del(collectivePath(m_collectiveId), m_founder);

        QCOMPARE(result.status, 200);
        QVERIFY(result.object().value(u"message"_s).toString().contains(u"Los Graves"_s));
        QVERIFY(!idsOf(m_server->get("/collectives/").array()).contains(m_collectiveId));
        for (const QString &token : {m_member, m_founder})
            QCOMPARE(m_server->get("/profile/me", token).object().value(u"collective"_s).toObject().value(u"id"_s).toInteger(),
                     mainId);
    }

    void nameIsUniqueIgnoringCaseBeyondAscii_data()
    {
        QTest::addColumn<QString>("taken");
        QTest::addColumn<QString>("asked");

        QTest::newRow("accented capitals") << u"Élite Sónica"_s << u"élite sÓNICA"_s;
        QTest::newRow("eñe") << u"Ñandú"_s << u"ñANDÚ"_s;
        QTest::newRow("ascii") << u"Bajo Cero"_s << u"BAJO cero"_s;
        QTest::newRow("composed and decomposed accents") << u"Canci\u00f3n"_s << u"Cancio\u0301n"_s;
    }

    void nameIsUniqueIgnoringCaseBeyondAscii()
    {
        QFETCH(QString, taken);
        QFETCH(QString, asked);
        const QString first = m_server->registerAndLogin(u"primera"_s, true);
        const HttpResult created = m_server->post("/collectives/",
                                                  {{u"name"_s, taken}, {u"bio"_s, u""_s}, {u"password"_s, u"k"_s}}, first);
        QCOMPARE(created.status, 201);
        const qint64 takenId = created.object().value(u"id"_s).toInteger();
        const qsizetype before = m_server->get("/collectives/").array().size();

        const HttpResult creation = m_server->post("/collectives/",
                                                   {{u"name"_s, asked}, {u"bio"_s, u""_s}, {u"password"_s, u"k"_s}},
                                                   m_server->registerAndLogin(u"segunda"_s));
        const HttpResult renaming = m_server->put(collectivePath(m_collectiveId), {{u"name"_s, asked}, {u"bio"_s, u""_s}},
                                                  m_founder);

        for (const HttpResult &refused : {creation, renaming}) {
            QCOMPARE(refused.status, 409);
            QCOMPARE(refused.error(), u"Ya existe un colectivo con ese nombre."_s);
        }
        QCOMPARE(m_server->get("/collectives/").array().size(), before);
        // A collective may change the case of its own name.
        const HttpResult ownRenaming = m_server->put(collectivePath(takenId), {{u"name"_s, asked}, {u"bio"_s, u""_s}}, first);
        QCOMPARE(ownRenaming.status, 200);
        // Names are kept composed (NFC), whatever form they were typed in.
        QCOMPARE(ownRenaming.object().value(u"collective"_s).toObject().value(u"name"_s).toString(),
                 asked.normalized(QString::NormalizationForm_C));
    }

    void mainCollectiveRefusesEveryChangeWithItsOwnMessage()
    {
        const QString refusal = u"El colectivo principal no se puede editar ni eliminar."_s;
        const QString creator = m_server->loginDj();
        const HttpResult edit = m_server->put(collectivePath(mainId), {{u"name"_s, u"Otro"_s}, {u"bio"_s, u""_s}}, creator);
        const HttpResult picture = m_server->upload(collectivePath(mainId, "/picture"), "collective_picture", pngBytes(),
                                                    creator);
        const HttpResult deletion = m_server->del(collectivePath(mainId), creator);

        for (const HttpResult &result : {edit, picture, deletion}) {
            QCOMPARE(result.status, 403);
            QCOMPARE(result.error(), refusal);
        }
        const QJsonObject main = m_server->get("/collectives/").array().first().toObject();
        QCOMPARE(main.value(u"id"_s).toInteger(), mainId);
        QCOMPARE(main.value(u"name"_s).toString(), u"Sonovela"_s);
    }

    void failedDeletionLeavesTheMembersWhereTheyWere()
    {
        // Another connection makes the deletion itself fail, after the members were moved.
        {
            sonovela::server::Database db(m_server->dataDir() + u"/sonovela-demo.sqlite"_s);
            db.executeScript("CREATE TRIGGER refuse_deletion BEFORE DELETE ON collectives "
                             "BEGIN SELECT RAISE(ABORT, 'deletion refused'); END;");
        }

        QCOMPARE(m_server->del(collectivePath(m_collectiveId), m_founder).status, 500);

        QVERIFY(idsOf(m_server->get("/collectives/").array()).contains(m_collectiveId));
        for (const QString &token : {m_member, m_founder})
            QCOMPARE(m_server->get("/profile/me", token).object().value(u"collective"_s).toObject().value(u"id"_s).toInteger(),
                     m_collectiveId);
    }

    void membersListIsForMembers()
    {
        QCOMPARE(m_server->get(collectivePath(m_collectiveId, "/members"), m_server->loginListener()).status, 403);
        QCOMPARE(m_server->get(collectivePath(999, "/members"), m_member).status, 404);

        const QJsonArray members = m_server->get(collectivePath(m_collectiveId, "/members"), m_member).array();
        QCOMPARE(members.size(), 2);
        QCOMPARE(members.at(0).toObject().value(u"username"_s).toString(), u"fundadora"_s);
        QCOMPARE(members.at(1).toObject().value(u"username"_s).toString(), u"miembro"_s);
    }

    // A member list shows of each member what the collective's screen shows (name, picture) and the id
    // that tells the creator's and the viewer's own row: no e-mail, role, date or profile, not even one's own.
    void membersListShowsOnlyNamesAndPictures_data()
    {
        QTest::addColumn<bool>("mainCollective");
        QTest::newRow("a collective with a key") << false;
        QTest::newRow("the main collective, where every account is") << true;
    }

    void membersListShowsOnlyNamesAndPictures()
    {
        QFETCH(bool, mainCollective);
        const QString viewer = mainCollective ? m_listener : m_member;
        QCOMPARE(m_server->upload("/profile/me/picture", "profile_picture", pngBytes(), viewer).status, 200);
        const qint64 viewerId = m_server->userId(viewer);

        const HttpResult result = m_server->get(collectivePath(mainCollective ? mainId : m_collectiveId, "/members"), viewer);

        QCOMPARE(result.status, 200);
        QVERIFY(result.array().size() >= 2);
        const QStringList shown{u"id"_s, u"profile_picture_url"_s, u"username"_s};
        bool viewerListed = false;
        for (const QJsonValue &member : result.array()) {
            const QJsonObject record = member.toObject();
            QCOMPARE(record.keys(), shown);
            QVERIFY(record.value(u"id"_s).isDouble());
            QVERIFY(!record.value(u"username"_s).toString().isEmpty());
            if (record.value(u"id"_s).toInteger() == viewerId) {
                viewerListed = true;
                QVERIFY(record.value(u"profile_picture_url"_s).toString().startsWith(m_server->baseUrl()));
            }
        }
        QVERIFY(viewerListed);
        QVERIFY(!result.body.contains("@"));
    }

    void kickAnswers_data()
    {
        QTest::addColumn<bool>("asCreator");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("status");

        QTest::newRow("creator expels a member") << true << u"member"_s << 200;
        QTest::newRow("creator expels self") << true << u"founder"_s << 400;
        QTest::newRow("creator expels a stranger") << true << u"stranger"_s << 404;
        QTest::newRow("member expels the creator") << false << u"founder"_s << 403;
    }

    void kickAnswers()
    {
        QFETCH(bool, asCreator);
        QFETCH(QString, target);
        QFETCH(int, status);
        const qint64 targetId = target == u"member"_s    ? m_server->userId(m_member)
                                : target == u"founder"_s ? m_server->userId(m_founder)
                                                         : qint64(1);

        const HttpResult result = m_server->del(collectivePath(m_collectiveId, "/members/") + std::to_string(targetId),
                                                asCreator ? m_founder : m_member);

        QCOMPARE(result.status, status);
        const qint64 memberCollective =
            m_server->get("/profile/me", m_member).object().value(u"collective"_s).toObject().value(u"id"_s).toInteger();
        QCOMPARE(memberCollective, status == 200 ? mainId : m_collectiveId);
        QCOMPARE(m_server->get(collectivePath(m_collectiveId, "/members"), m_founder).array().size(), status == 200 ? 1 : 2);
    }

protected:
    void prepare() override
    {
        m_founder = m_server->registerAndLogin(u"fundadora"_s, true);
        const HttpResult created =
            m_server->post("/collectives/",
                           {{u"name"_s, u"Los Graves"_s}, {u"bio"_s, u"Bajos"_s}, {u"password"_s, u"clave graves"_s}}, m_founder);
        QCOMPARE(created.status, 201);
        m_collectiveId = created.object().value(u"id"_s).toInteger();
        m_member = m_server->registerAndLogin(u"miembro"_s);
        QCOMPARE(m_server->post(collectivePath(m_collectiveId, "/join"), {{u"password"_s, u"clave graves"_s}}, m_member).status,
                 200);
    }

private:
    QString m_founder;
    QString m_member;
    qint64 m_collectiveId = 0;
};

QTEST_GUILESS_MAIN(TestServerCollectives)
#include "test_server_collectives.moc"
