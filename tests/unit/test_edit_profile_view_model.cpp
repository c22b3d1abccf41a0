#include "core/core_providers.h"
#include "features/profile/edit_profile_view_model.h"
#include "models/json_parser.h"
#include "picture_samples.h"
#include "record_json_samples.h"
#include "service_test_support.h"
#include "services/api_service.h"
#include "services/profile_queries.h"
#include "services/session_queries.h"

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela;
using namespace sonovela::samples;
using namespace sonovela::testing;

namespace {

User userFrom(const QByteArray &json)
{
    return User::fromJson(parseJson(json).value.toObject());
}

const QString profilePath = u"/profile/me"_s;
const QString picturePath = u"/profile/me/picture"_s;
const QString drivePath = u"/profile/me/dj/drive-link"_s;
const QString ratingPath = u"/profile/me/dj/settings/rating-visibility"_s;
const QString ownSessionsPath = u"/profile/me/dj/my-sessions"_s;

// A request as "METHOD path body", with the JSON body in a canonical form.
QString describe(const FakeHttpServer::Request &request)
{
    QString text = QString::fromLatin1(request.method) + u' ' + request.path;
    if (!request.files.isEmpty())
        return text + u" file:"_s + request.files.first().name;
    const QJsonValue body = jsonBody(request);
    if (body.isObject())
        text += u' ' + QString::fromUtf8(QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact));
    return text;
}

} // namespace

class TestEditProfileViewModel : public QObject {
    Q_OBJECT

    QTemporaryDir folder;
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<EditProfileViewModel> form;
    std::unique_ptr<QSignalSpy> messages;
    std::unique_ptr<QSignalSpy> pops;
    Subscription<std::optional<User>> profile;
    Subscription<QList<DetailedSession>> ownSessions;

    // `driveLinkAnswers` are served in order to the drive-link updates, the last one repeating.
    void open(const QByteArray &user, const QList<FakeHttpServer::Answer> &driveLinkAnswers = {{.status = 200, .body = "{}"}})
    {
        env->server.answer("GET", ownSessionsPath, 200, "[]");
        for (const QString &path : {profilePath, ratingPath})
            env->server.answer("PUT", path, 200, R"({"message":"ok"})");
        for (const FakeHttpServer::Answer &answer : driveLinkAnswers)
            env->server.enqueue("PUT", drivePath, answer);
        env->server.answer("POST", picturePath, 200, "{\"profile_picture_url\":\"https://cdn.example.com/n.jpg\"}");
        QVERIFY(env->startSignedIn(user));
        messages = std::make_unique<QSignalSpy>(&env->container.read(messengerProvider), &Messenger::messageRequested);
        pops = std::make_unique<QSignalSpy>(&env->container.read(navigatorProvider), &Navigator::popRequested);
        form = std::make_unique<EditProfileViewModel>();
        form->setProfile(userFrom(user));
        form->attach(env->container);
    }

    // Watches the profile and the own sessions, as the profile tab does, until both have arrived: the
    // own sessions follow the profile, so a fetch counted before that could still be their first one.
    void watchProfileAndOwnSessions()
    {
        profile = env->container.subscribe(userProfileProvider);
        ownSessions = env->container.subscribe(myOwnDjSessionsProvider);
        QTRY_VERIFY(profile.value().hasData());
        QTRY_VERIFY(!ownSessions.value().isLoading());
    }

    // The requests a save sent, in order.
    QStringList sent() const
    {
        QStringList described;
        for (const FakeHttpServer::Request &request : env->server.requests()) {
            if (request.method != "GET")
                described << describe(request);
        }
        return described;
    }

    void saveAndWait()
    {
        form->save();
        QVERIFY(form->isSaving());
        QTRY_VERIFY(!form->isSaving());
    }

    void choosePicture()
    {
        const QString path = folder.filePath(u"retrato.png"_s);
        QVERIFY(writePicture(halvesPicture(1200, 900), path, "png"));
        form->picture()->chooseFile(QUrl::fromLocalFile(path));
        QTRY_VERIFY(form->picture()->hasPicture());
    }

    QString message(int index) const { return messages->at(index).at(0).toString(); }
    Messenger::Kind kind(int index) const { return messages->at(index).at(1).value<Messenger::Kind>(); }

    QStringList keys() const
    {
        QStringList found;
        for (const SocialLinkField &field : form->socialLinks()->fields())
            found << field.key;
        return found;
    }

private Q_SLOTS:
    void init() { env = std::make_unique<TestEnvironment>(); }

    void cleanup()
    {
        form.reset();
        profile = {};
        ownSessions = {};
        messages.reset();
        pops.reset();
        env.reset();
    }

    void theFormStartsFromTheProfile()
    {
        open(fullUser);
        QCOMPARE(form->bio(), u"Techno desde Valencia"_s);
        QCOMPARE(form->bioCounterText(), u"21/500"_s);
        QVERIFY(form->isDj());
        QCOMPARE(form->driveFolderLink(), u"https://drive.google.com/drive/folders/abc"_s);
        QVERIFY(!form->djRatingIsPublic());
        QCOMPARE(form->storedPictureUrl(), QUrl(u"https://cdn.example.com/p/17.jpg"_s));
        QAbstractItemModelTester tester(form->socialLinks(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QList<SocialLinkField> fields{{u"instagram"_s, u"https://instagram.com/nocturna"_s}, {u"web"_s, u"42"_s}};
        QCOMPARE(form->socialLinks()->fields(), fields);
        QCOMPARE(form->socialLinks()->index(0).data(SocialLinkFieldsModel::LabelRole).toString(), u"Instagram"_s);
        QVERIFY(!form->showsNoSocialLinks());
        QVERIFY(form->canAddSocialLink());
    }

    void aListenerWithoutAnythingStartsEmpty()
    {
        open(bareListener());
        QVERIFY(form->bio().isEmpty());
        QVERIFY(!form->isDj());
        QVERIFY(form->driveFolderLink().isEmpty());
        QVERIFY(form->djRatingIsPublic());
        QVERIFY(form->storedPictureUrl().isEmpty());
        QVERIFY(form->showsNoSocialLinks());
    }

    void theProfileIsTakenOnce()
    {
        open(fullUser);
        form->setProfile(userFrom(bareListener()));
        QVERIFY(form->isDj());
        QCOMPARE(form->bio(), u"Techno desde Valencia"_s);
    }

    void theBiographyStopsAt500Characters()
    {
        open(bareListener());
        form->setBio(QString(501, u'a'));
        QCOMPARE(form->bio().size(), 500);
        QCOMPARE(form->bioCounterText(), u"500/500"_s);
    }

    // A biography stored before the limit is neither cut on opening nor on saving, and an edit may
    // shorten it but not lengthen it.
    void aLongerStoredBiographyStaysWholeUntilItIsShortened()
    {
        const QString stored = QString(350, u'a') + QString(350, u'z');
        open(edited(bareListener(), {{u"bio"_s, quoted(stored)}}));
        QCOMPARE(form->bio(), stored);
        QCOMPARE(form->bioCounterText(), u"700/500"_s);

        QString typed = stored;
        form->setBio(typed.insert(350, u'X'));
        QCOMPARE(form->bio(), stored);
        QString shortened = stored;
        form->setBio(shortened.remove(0, 10));
        QCOMPARE(form->bio(), shortened);
        // A longer word over a selection keeps what fits into the length it had.
        QString replaced = shortened;
        form->setBio(replaced.replace(0, 10, u"0123456789ABC"_s));
        QCOMPARE(form->bio(), u"0123456789"_s + shortened.mid(10));
    }

    void anUntouchedLongerBiographyIsSavedWhole()
    {
        const QString stored = QString(600, u'b');
        open(edited(bareListener(), {{u"bio"_s, quoted(stored)}}));
        saveAndWait();
        QCOMPARE(sent().first(), uR"(PUT /profile/me {"bio":")"_s + stored + uR"(","is_dj":false,"social_links":null})"_s);
    }

    // Typing into a full biography refuses the new character wherever it goes, never losing the last.
    void aCharacterTypedIntoAFullBiographyIsRefused()
    {
        open(bareListener());
        const QString full = QString(250, u'a') + QString(250, u'z');
        form->setBio(full);
        QString typed = full;
        form->setBio(typed.insert(100, u'X'));
        QCOMPARE(form->bio(), full);
    }

    void fiveRowsAtMost()
    {
        open(bareListener());
        QAbstractItemModelTester tester(form->socialLinks(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        for (int added = 0; added < 5; ++added)
            form->addSocialLinkField();
        QCOMPARE(keys(),
                 (QStringList{u"red_social_1"_s, u"red_social_2"_s, u"red_social_3"_s, u"red_social_4"_s, u"red_social_5"_s}));
        QVERIFY(!form->canAddSocialLink());
        QVERIFY(!form->showsNoSocialLinks());
        QCOMPARE(form->socialLinks()->index(0).data(SocialLinkFieldsModel::LabelRole).toString(), u"URL Nueva Red"_s);

        form->addSocialLinkField();
        QCOMPARE(form->socialLinks()->rowCount(), 5);
        QCOMPARE(messages->size(), 1);
        QCOMPARE(message(0), u"Máximo 5 redes sociales."_s);
        QCOMPARE(messages->at(0).at(2).toInt(), 4000);
    }

    void aTakenKeyGetsTheTime()
    {
        open(bareListener());
        for (int added = 0; added < 3; ++added)
            form->addSocialLinkField();
        form->removeSocialLinkField(u"red_social_1"_s);
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        form->addSocialLinkField();
        const qint64 after = QDateTime::currentMSecsSinceEpoch();

        QCOMPARE(keys().mid(0, 2), (QStringList{u"red_social_2"_s, u"red_social_3"_s}));
        const QRegularExpressionMatch timed = QRegularExpression(u"^red_social_3_(\\d+)$"_s).match(keys().value(2));
        QVERIFY2(timed.hasMatch(), qPrintable(keys().value(2)));
        QVERIFY(timed.captured(1).toLongLong() >= before && timed.captured(1).toLongLong() <= after);
    }

    void listenerBecomingDjSendsTheDjSettingsAndRefetchesTheOwnSessions()
    {
        open(bareListener());
        watchProfileAndOwnSessions();
        const qsizetype profileFetches = env->server.requestsTo("GET", profilePath).size();
        form->setIsDj(true);
        form->setBio(u"  Hola  "_s);
        form->setDriveFolderLink(u"  https://drive.google.com/drive/folders/xyz  "_s);
        saveAndWait();

        QCOMPARE(sent(),
                 (QStringList{
                     uR"(PUT /profile/me {"bio":"Hola","is_dj":true,"social_links":null})"_s,
                     u"PUT /profile/me/dj/drive-link {\"drive_folder_link\":\"https://drive.google.com/drive/folders/xyz\"}"_s,
                     uR"(PUT /profile/me/dj/settings/rating-visibility {"is_public":true})"_s,
                 }));
        QCOMPARE(messages->size(), 1);
        QCOMPARE(message(0), u"Perfil actualizado con éxito!"_s);
        QCOMPARE(kind(0), Messenger::Kind::Success);
        QCOMPARE(pops->size(), 1);
        QTRY_VERIFY(env->server.requestsTo("GET", profilePath).size() > profileFetches);
    }

    void djBecomingListenerSendsNoDjSettings()
    {
        open(fullUser);
        form->setIsDj(false);
        form->setDriveFolderLink(u"https://drive.google.com/drive/folders/otra"_s);
        form->setDjRatingIsPublic(true);
        saveAndWait();
        QCOMPARE(sent(), (QStringList{uR"(PUT /profile/me {"bio":"Techno desde Valencia","is_dj":false,)"
                                      u"\"social_links\":{\"instagram\":\"https://instagram.com/nocturna\",\"web\":\"42\"}}"_s}));
        QCOMPARE(pops->size(), 1);
    }

    void anUnchangedDjSendsOnlyTheProfile()
    {
        open(fullUser);
        // Spaces around the stored link do not make it a change.
        form->setDriveFolderLink(u" https://drive.google.com/drive/folders/abc "_s);
        saveAndWait();
        QCOMPARE(sent().size(), 1);
        QVERIFY(sent().first().startsWith(u"PUT /profile/me {"_s));
    }

    void aDjWithoutStoredLinkOrSettingSendsTheSettingOnly()
    {
        open(edited(fullUser, {{u"drive_folder_link"_s, ""}, {u"dj_rating_is_public"_s, ""}}));
        QVERIFY(form->djRatingIsPublic());
        saveAndWait();
        QCOMPARE(sent().size(), 2);
        QCOMPARE(sent()[1], uR"(PUT /profile/me/dj/settings/rating-visibility {"is_public":true})"_s);
    }

    void blankBioAndBlankLinksAreNull()
    {
        open(fullUser);
        form->setBio(u"   "_s);
        form->setSocialLinkAddress(0, u"  "_s);
        form->setSocialLinkAddress(1, QString());
        form->addSocialLinkField();
        saveAndWait();
        QCOMPARE(sent().first(), uR"(PUT /profile/me {"bio":null,"is_dj":true,"social_links":null})"_s);
    }

    void newRowsAreNamedFromTheirAddresses()
    {
        open(bareListener());
        for (int added = 0; added < 4; ++added)
            form->addSocialLinkField();
        form->setSocialLinkAddress(0, u"https://www.instagram.com/nocturna"_s);
        form->setSocialLinkAddress(1, u"https://soundcloud.com/nocturna"_s);
        form->setSocialLinkAddress(2, u"tiktok.com/@nocturna"_s);
        form->setSocialLinkAddress(3, u"https://x.com/nocturna"_s);
        saveAndWait();
        QCOMPARE(
            jsonValue(sent().first().section(u' ', 2).toUtf8()).toObject().value(u"social_links"_s),
            jsonValue("{\"Instagram\":\"https://www.instagram.com/nocturna\",\"Soundcloud\":\"https://soundcloud.com/nocturna\","
                      "\"Link 3\":\"tiktok.com/@nocturna\",\"Link 4\":\"https://x.com/nocturna\"}"));
    }

    void theChosenPictureGoesFirst()
    {
        open(fullUser);
        choosePicture();
        saveAndWait();
        QCOMPARE(sent().size(), 2);
        QCOMPARE(sent()[0], u"POST /profile/me/picture file:profile_picture"_s);
        const FakeHttpServer::FilePart part = env->server.requestsTo("POST", picturePath).first().files.first();
        QCOMPARE(part.fileName, u"retrato.jpg"_s);
        QCOMPARE(part.contentType, u"image/jpeg"_s);
        QCOMPARE(QImage::fromData(part.content, "JPEG").size(), QSize(800, 600));
    }

    void aFailureStopsTheSequenceAndKeepsTheForm()
    {
        open(edited(fullUser, {{u"dj_rating_is_public"_s, ""}}),
             {{.status = 400, .body = R"({"error":"El enlace de la carpeta de Drive no es válido."})"},
              {.status = 200, .body = "{}"}});
        watchProfileAndOwnSessions();
        const qsizetype profileFetches = env->server.requestsTo("GET", profilePath).size();
        choosePicture();
        form->setBio(u"Nueva bio"_s);
        form->setDriveFolderLink(u"https://drive.google.com/drive/folders/mala"_s);
        saveAndWait();

        QCOMPARE(sent().size(), 3);
        QVERIFY(sent()[2].startsWith(u"PUT /profile/me/dj/drive-link"_s));
        QCOMPARE(messages->size(), 1);
        QCOMPARE(message(0), u"Error al actualizar: Exception: El enlace de la carpeta de Drive no es válido."_s);
        QCOMPARE(kind(0), Messenger::Kind::Failure);
        QCOMPARE(pops->size(), 0);
        QCOMPARE(form->bio(), u"Nueva bio"_s);
        QCOMPARE(form->driveFolderLink(), u"https://drive.google.com/drive/folders/mala"_s);
        QVERIFY(form->picture()->hasPicture());
        QCOMPARE(env->server.requestsTo("GET", profilePath).size(), profileFetches);

        // Saving again sends the whole sequence again, the picture too.
        saveAndWait();
        QCOMPARE(sent().size(), 7);
        QCOMPARE(sent()[3], u"POST /profile/me/picture file:profile_picture"_s);
        QCOMPARE(sent()[6], uR"(PUT /profile/me/dj/settings/rating-visibility {"is_public":true})"_s);
        QCOMPARE(pops->size(), 1);
    }

    void theDriveLinkMustLookLikeAnAddress_data()
    {
        QTest::addColumn<bool>("isDj");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("error");
        QTest::newRow("another scheme") << true << u"ftp://drive.example/x"_s << u"URL no válida."_s;
        QTest::newRow("plain words") << true << u"mi carpeta"_s << u"URL no válida."_s;
        QTest::newRow("scheme in capitals") << true << u"HTTPS://drive.google.com/x"_s << u"URL no válida."_s;
        QTest::newRow("empty") << true << u"   "_s << QString();
        QTest::newRow("address") << true << u" https://drive.google.com/x"_s << QString();
        QTest::newRow("hidden for a listener") << false << u"mi carpeta"_s << QString();
    }

    void theDriveLinkMustLookLikeAnAddress()
    {
        QFETCH(bool, isDj);
        QFETCH(QString, link);
        QFETCH(QString, error);
        open(fullUser);
        form->setIsDj(isDj);
        form->setDriveFolderLink(link);
        form->save();
        QCOMPARE(form->driveFolderLinkError(), error);
        QCOMPARE(form->isSaving(), error.isEmpty());
        if (error.isEmpty()) {
            QTRY_VERIFY(!form->isSaving());
        } else {
            // Nothing was sent: the next request through the same client is the first one.
            await(env->container.read(apiServiceProvider).put(drivePath));
            QCOMPARE(sent(), QStringList{u"PUT /profile/me/dj/drive-link {}"_s});
        }
    }

    void whileSavingTheFormHoldsStill()
    {
        open(fullUser);
        env->server.answerAfterRelease("PUT", profilePath, 200, "{}");
        form->save();
        QVERIFY(form->isSaving());
        QVERIFY(!form->canAddSocialLink());
        form->save();
        form->close();
        form->setIsDj(false);
        QVERIFY(form->isDj());
        QTRY_COMPARE(env->server.requestsTo("PUT", profilePath).size(), 1);
        env->server.release();
        QTRY_VERIFY(!form->isSaving());
        QCOMPARE(env->server.requestsTo("PUT", profilePath).size(), 1);
        QCOMPARE(pops->size(), 1);
    }

    void closingPops()
    {
        open(fullUser);
        form->close();
        QCOMPARE(pops->size(), 1);
    }

    void aSaveEndingAfterTheScreenShowsNothing()
    {
        open(fullUser);
        env->server.answerAfterRelease("PUT", profilePath, 200, "{}");
        form->save();
        QTRY_COMPARE(env->server.requestsTo("PUT", profilePath).size(), 1);
        form.reset();
        env->server.release();
        env->server.answer("GET", u"/sentinel"_s, 200, "{}");
        await(env->container.read(apiServiceProvider).get(u"/sentinel"_s));
        QCoreApplication::processEvents();
        QCOMPARE(messages->size(), 0);
        QCOMPARE(pops->size(), 0);
    }
};

QTEST_MAIN(TestEditProfileViewModel)
#include "test_edit_profile_view_model.moc"
