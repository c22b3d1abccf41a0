#include "features/profile/social_link_naming.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela;

using Fields = QList<SocialLinkField>;
using Links = QList<SocialLink>;

class TestSocialLinkNaming : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aNewLinkIsNamedAfterItsSite_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("name");
        QTest::newRow("Instagram profile") << u"red_social_1"_s << u"https://www.instagram.com/nocturna/"_s << u"Instagram"_s;
        QTest::newRow("SoundCloud") << u"red_social_2"_s << u"https://soundcloud.com/nocturna"_s << u"Soundcloud"_s;
        QTest::newRow("subdomain") << u"red_social_2"_s << u"https://m.youtube.com/@nocturna"_s << u"Youtube"_s;
        QTest::newRow("single label") << u"red_social_1"_s << u"http://localhost:8080/set"_s << u"Localhost"_s;
        QTest::newRow("no scheme") << u"red_social_3"_s << u"instagram.com/nocturna"_s << u"Link 3"_s;
        QTest::newRow("label under 3 characters") << u"red_social_4"_s << u"https://x.com/nocturna"_s << u"Link 4"_s;
        QTest::newRow("numeric label") << u"red_social_5"_s << u"http://192.168.1.20/sets"_s << u"Link 5"_s;
        QTest::newRow("numeric site") << u"red_social_1"_s << u"https://123.example/a"_s << u"Link 1"_s;
        QTest::newRow("key with milliseconds") << u"red_social_3_1712345678901"_s << u"mi web"_s << u"Link 1712345678901"_s;
        QTest::newRow("every www. goes") << u"red_social_1"_s << u"https://www.www.nocturna"_s << u"Nocturna"_s;
    }

    void aNewLinkIsNamedAfterItsSite()
    {
        QFETCH(QString, key);
        QFETCH(QString, address);
        QFETCH(QString, name);
        QCOMPARE(nameForNewLink(key, address), name);
    }

    void linksToSave_data()
    {
        QTest::addColumn<Fields>("fields");
        QTest::addColumn<Links>("links");
        QTest::newRow("rows in order, trimmed, new ones named")
            << Fields{{u"Web"_s, u"  https://nocturna.example  "_s},
                      {u"red_social_2"_s, u"https://soundcloud.com/nocturna"_s},
                      {u"red_social_3"_s, u"https://www.instagram.com/nocturna"_s}}
            << Links{{u"Web"_s, u"https://nocturna.example"_s},
                     {u"Soundcloud"_s, u"https://soundcloud.com/nocturna"_s},
                     {u"Instagram"_s, u"https://www.instagram.com/nocturna"_s}};
        QTest::newRow("empty rows are left out")
            << Fields{{u"instagram"_s, u"   "_s}, {u"red_social_2"_s, QString()}, {u"web"_s, u"https://a.example"_s}}
            << Links{{u"web"_s, u"https://a.example"_s}};
        QTest::newRow("all empty") << Fields{{u"red_social_1"_s, u" "_s}} << Links{};
        QTest::newRow("a later row with the same name replaces the earlier address in its place")
            << Fields{{u"Instagram"_s, u"https://instagram.com/antes"_s},
                      {u"Web"_s, u"https://nocturna.example"_s},
                      {u"red_social_3"_s, u"https://instagram.com/ahora"_s}}
            << Links{{u"Instagram"_s, u"https://instagram.com/ahora"_s}, {u"Web"_s, u"https://nocturna.example"_s}};
        QTest::newRow("names differing in case stay apart")
            << Fields{{u"instagram"_s, u"https://instagram.com/a"_s}, {u"red_social_2"_s, u"https://instagram.com/b"_s}}
            << Links{{u"instagram"_s, u"https://instagram.com/a"_s}, {u"Instagram"_s, u"https://instagram.com/b"_s}};
    }

    void linksToSave()
    {
        QFETCH(Fields, fields);
        QFETCH(Links, links);
        QCOMPARE(sonovela::linksToSave(fields), links);
    }
};

QTEST_GUILESS_MAIN(TestSocialLinkNaming)
#include "test_social_link_naming.moc"
