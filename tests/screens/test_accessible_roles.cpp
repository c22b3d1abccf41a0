// The role a reader hears for the rows that act as buttons and for the rows of lists, both when
// the reader runs before a screen is built and when it starts while the screen is shown: Qt 6.4's
// controls put their own role over Accessible.role at either moment.
#include "collective_fixtures.h"
#include "dj_fixtures.h"
#include "features/profile/user_argument.h"
#include "models/json_parser.h"
#include "screen_fixture.h"
#include "service_test_support.h"

#include <QAccessible>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;
using namespace sonovela;
using namespace sonovela::testing;

namespace {

// A DJ in the collective "Los Graves" with one social link.
QByteArray djInACollective()
{
    return edited(userJson(10, u"fundadora"_s, collectiveJson(3, u"Los Graves"_s, 10, u"Bajos"_s)),
                  {{u"is_dj"_s, "true"}, {u"social_links"_s, R"({"instagram": "instagram.com/fundadora"})"}});
}

struct RoleCase {
    QString type;
    QVariantMap properties;
    // Run once the screen is shown (hand it its argument, open a sheet); false when it failed.
    std::function<bool(QQuickWindow *, QQuickItem *)> afterShown;
    // Object name of each control, and the role a reader must hear for it.
    QList<std::pair<QString, QAccessible::Role>> roles;
};

bool editsTheProfile(QQuickWindow *, QQuickItem *screen)
{
    screen->setProperty("user", userArgument(User::fromJson(parseJson(djInACollective()).value.toObject())));
    return true;
}

bool opensThePictureSheet(QQuickWindow *window, QQuickItem *screen)
{
    editsTheProfile(window, screen);
    click(window, findItem(screen, u"pictureEditBadge"_s));
    return QTest::qWaitFor([screen] {
        auto *sheet = screen->findChild<QObject *>(u"pictureSourceSheet"_s);
        return sheet && sheet->property("opened").toBool();
    });
}

} // namespace

Q_DECLARE_METATYPE(RoleCase)

class TestAccessibleRoles : public QObject, private ScreenFixture {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QVERIFY(startScreens([](TestEnvironment &env) {
            env.server.answer("GET", ownSessionsPath, 200, "[]");
            return env.startSignedIn(djInACollective());
        }));
    }
    void cleanup()
    {
        finishScreens();
        QAccessible::setActive(false);
    }

    void eachRowIsHeardInItsRole_data()
    {
        QTest::addColumn<bool>("readerStartsLate");
        QTest::addColumn<RoleCase>("shown");

        const RoleCase profile{u"MainScreen"_s,
                               {{u"selectedTab"_s, 3}},
                               {},
                               {{u"collectiveRow"_s, QAccessible::Button},
                                {u"achievementsRow"_s, QAccessible::Button},
                                {u"socialLinkRow"_s, QAccessible::Button},
                                {u"driveFolderRow"_s, QAccessible::StaticText}}};
        const RoleCase editor{u"EditProfileScreen"_s, {}, editsTheProfile, {{u"passwordSectionHeader"_s, QAccessible::Button}}};
        const RoleCase pictureSheet{u"EditProfileScreen"_s, {}, opensThePictureSheet, {{u"galleryRow"_s, QAccessible::Button}}};
        // Entries of a list the arrow keys walk stay list items: a reader tells their place in the list.
        const RoleCase myLists{u"MainScreen"_s, {{u"selectedTab"_s, 1}}, {}, {{u"entry0"_s, QAccessible::ListItem}}};
        for (const bool late : {false, true}) {
            const char *when = late ? "reader starts later" : "reader runs first";
            QTest::addRow("profile, %s", when) << late << profile;
            QTest::addRow("edit profile, %s", when) << late << editor;
            QTest::addRow("picture sheet, %s", when) << late << pictureSheet;
            QTest::addRow("my lists, %s", when) << late << myLists;
        }
    }

    void eachRowIsHeardInItsRole()
    {
        QFETCH(bool, readerStartsLate);
        QFETCH(RoleCase, shown);

        QAccessible::setActive(!readerStartsLate);
        QVERIFY(showScreen(shown.type, shown.properties));
        if (shown.afterShown)
            QVERIFY(shown.afterShown(harness->window(), screen));
        QAccessible::setActive(true);

        for (const auto &[objectName, role] : shown.roles) {
            QQuickItem *control = nullptr;
            QVERIFY2(QTest::qWaitFor([&] { return (control = item(objectName)) != nullptr; }), qPrintable(objectName));
            QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(control);
            QVERIFY(heard);
            QVERIFY2(heard->role() == role, qPrintable(objectName + u" heard as role %1"_s.arg(heard->role())));
        }
    }
};

QTEST_MAIN(TestAccessibleRoles)
#include "test_accessible_roles.moc"
