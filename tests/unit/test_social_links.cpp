#include "models/json_parser.h"
#include "services/url_launcher.h"
#include "widgets/social_links.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela;

namespace {

User userWithLinks(const QByteArray &links)
{
    const QByteArray json = "{\"id\": 5, \"username\": \"aurora\", \"email\": \"\", \"is_dj\": true, "
                            "\"created_at\": \"2024-01-01\", \"social_links\": "
                            + links + "}";
    return User::fromJson(parseJson(json).value.toObject());
}

} // namespace

class TestSocialLinks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void capitalizesTheFirstCharacterOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("word") << u"instagram"_s << u"Instagram"_s;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("accented first letter") << u"ñu"_s << u"Ñu"_s;
        QTest::newRow("rest unchanged") << u"soundCloud mix"_s << u"SoundCloud mix"_s;
        QTest::newRow("not a letter") << u"2-step"_s << u"2-step"_s;
        QTest::newRow("outside the basic plane") << u"𐐨x"_s << u"𐐀x"_s;
    }

    void capitalizesTheFirstCharacterOnly()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(capitalizeFirst(text), expected);
    }

    void picksTheIconByTheFirstWordFound_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("icon");
        QTest::newRow("instagram") << u"instagram"_s << u"camera_alt"_s;
        QTest::newRow("soundcloud in capitals") << u"SoundCloud"_s << u"cloud"_s;
        QTest::newRow("tiktok") << u"mi tiktok"_s << u"music_video"_s;
        QTest::newRow("youtube") << u"YouTube"_s << u"play_circle_filled"_s;
        QTest::newRow("facebook") << u"facebook"_s << u"facebook"_s;
        QTest::newRow("twitter") << u"twitter"_s << u"message"_s;
        QTest::newRow("x domain") << u"X.com"_s << u"message"_s;
        QTest::newRow("website") << u"website"_s << u"public"_s;
        QTest::newRow("web in capitals") << u"WEB"_s << u"public"_s;
        QTest::newRow("página in capitals") << u"Mi PÁGINA"_s << u"public"_s;
        QTest::newRow("earlier rule wins") << u"instagram web"_s << u"camera_alt"_s;
        QTest::newRow("unknown") << u"mixcloud"_s << u"link"_s;
        QTest::newRow("empty") << QString() << u"link"_s;
    }

    void picksTheIconByTheFirstWordFound()
    {
        QFETCH(QString, name);
        QFETCH(QString, icon);
        QCOMPARE(socialIcon(name), icon);
    }

    void linkAddressAddsTheSchemeOnlyWhenMissing_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("address");
        QTest::newRow("no scheme") << u"www.x.org"_s << u"https://www.x.org"_s;
        QTest::newRow("http kept") << u"http://x.org/a"_s << u"http://x.org/a"_s;
        QTest::newRow("scheme in capitals kept") << u"HTTP://X.ORG"_s << u"http://x.org"_s;
        QTest::newRow("mixed case https kept") << u"HtTpS://x.org/Ruta"_s << u"https://x.org/Ruta"_s;
        QTest::newRow("starts like the scheme") << u"httpx.org"_s << u"https://httpx.org"_s;
    }

    void linkAddressAddsTheSchemeOnlyWhenMissing()
    {
        QFETCH(QString, link);
        QFETCH(QString, address);
        const QUrl url = linkAddress(link);
        QVERIFY(url.isValid());
        QCOMPARE(url.toString(), address);
    }

    void onlyWebAddressesWithAHostCanBeOpened_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("openable");
        QTest::newRow("https") << linkAddress(u"instagram.com/aurora"_s) << true;
        QTest::newRow("http in capitals") << linkAddress(u"HTTP://X.ORG"_s) << true;
        QTest::newRow("no host") << linkAddress(u"https://"_s) << false;
        QTest::newRow("no host after the prefix") << linkAddress(u"/etc/passwd"_s) << false;
        QTest::newRow("unparsable after the prefix") << linkAddress(u"javascript:alert(1)"_s) << false;
        QTest::newRow("space in the host") << linkAddress(u"mi web.com"_s) << false;
        QTest::newRow("file") << QUrl(u"file:///etc/passwd"_s) << false;
        QTest::newRow("mail") << QUrl(u"mailto:a@b.org"_s) << false;
        QTest::newRow("empty") << QUrl() << false;
    }

    void onlyWebAddressesWithAHostCanBeOpened()
    {
        QFETCH(QUrl, url);
        QFETCH(bool, openable);
        QCOMPARE(isWebAddress(url), openable);
        DesktopUrlLauncher launcher;
        QCOMPARE(launcher.canLaunch(url), openable);
        // Never reaches the desktop: what cannot be opened is refused before asking it.
        if (!openable)
            QVERIFY(!launcher.launch(url));
    }

    void linksKeepTheRecordsOrderAndShowValuesAsText()
    {
        const User user = userWithLinks("{\"instagram\": \"https://instagram.com/a\", \"web\": 42, \"x\": null}");
        const QList<SocialLink> expected{
            {u"instagram"_s, u"https://instagram.com/a"_s}, {u"web"_s, u"42"_s}, {u"x"_s, u"null"_s}};
        QCOMPARE(socialLinksOf(user), expected);
    }

    void noLinksForAnAbsentOrEmptyMap_data()
    {
        QTest::addColumn<QByteArray>("links");
        QTest::newRow("null") << QByteArray("null");
        QTest::newRow("empty") << QByteArray("{}");
    }

    void noLinksForAnAbsentOrEmptyMap()
    {
        QFETCH(QByteArray, links);
        QVERIFY(socialLinksOf(userWithLinks(links)).isEmpty());
    }

    void modelShowsEachLinksTitleAddressAndIcon()
    {
        SocialLinksModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setLinks({{u"instagram"_s, u"https://instagram.com/a"_s}, {u"página"_s, u"a.org"_s}});
        QCOMPARE(model.rowCount(), 2);
        const QModelIndex second = model.index(1);
        QCOMPARE(second.data(SocialLinksModel::NameRole).toString(), u"página"_s);
        QCOMPARE(second.data(SocialLinksModel::TitleRole).toString(), u"Página"_s);
        QCOMPARE(second.data(SocialLinksModel::AddressRole).toString(), u"a.org"_s);
        QCOMPARE(second.data(SocialLinksModel::IconRole).toString(), u"public"_s);
        QCOMPARE(model.index(0).data(SocialLinksModel::IconRole).toString(), u"camera_alt"_s);
    }
};

QTEST_GUILESS_MAIN(TestSocialLinks)
#include "test_social_links.moc"
