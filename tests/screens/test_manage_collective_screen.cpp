#include "collective_fixtures.h"
#include "core/core_providers.h"
#include "picture_log_spy.h"
#include "screen_fixture.h"
#include "service_test_support.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela;
using namespace sonovela::testing;

namespace {

const QString membersPath = u"/collectives/3/members"_s;
// A function: the record samples it is made from live in another file, initialised in no known order.
QByteArray graves()
{
    return collectiveJson(3, u"Los Graves"_s, 10, u"Bajos profundos"_s);
}

} // namespace

// The collective screen on the real QML: what the creator and a plain member see, and the
// expel dialog, which a tap outside or Escape answers with no.
class TestManageCollectiveScreen : public QObject, private ScreenFixture {
    Q_OBJECT

    QQuickWindow *window() const { return harness->window(); }

    void openAs(qint64 viewer, const std::optional<QByteArray> &collective = graves())
    {
        QVERIFY(startScreens([&](TestEnvironment &fresh) {
            fresh.server.enqueue(
                "GET", membersPath,
                {.body = jsonArray({memberJson(10, u"fundadora"_s), memberJson(11, u"kiko"_s), memberJson(12, u"luna"_s)})});
            fresh.server.enqueue("GET", membersPath,
                                 {.body = jsonArray({memberJson(10, u"fundadora"_s), memberJson(12, u"luna"_s)})});
            return fresh.startSignedIn(userJson(viewer, u"viewer"_s, collective));
        }));
        QVERIFY(showScreen(u"ManageCollectiveScreen"_s));
    }

    QList<QQuickItem *> rows()
    {
        QQuickItem *list = findItem(screen, u"memberList"_s);
        QList<QQuickItem *> found;
        for (QQuickItem *child : list->property("contentItem").value<QQuickItem *>()->childItems()) {
            if (isOfType(child, u"AvatarListRow") && child->isVisible())
                found << child;
        }
        std::sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
        return found;
    }

    bool visible(QQuickItem *root, const QString &name)
    {
        QQuickItem *item = findItem(root, name);
        return item && item->isVisible();
    }

    QPointer<QObject> openExpelDialogOnRow(int row)
    {
        click(window(), findItem(rows().at(row), u"expelButton"_s));
        QPointer<QObject> dialog = findByType(screen, u"ExpelMemberDialog");
        if (!dialog || !QTest::qWaitFor([dialog] { return dialog->property("opened").toBool(); }, 5000))
            return nullptr;
        return dialog;
    }

    static bool isClosed(const QPointer<QObject> &dialog) { return !dialog || !dialog->property("visible").toBool(); }

private Q_SLOTS:
    void cleanup() { finishScreens(); }

    void theCreatorSeesTheAdministration()
    {
        openAs(10);
        QTRY_COMPARE(rows().size(), 3);
        QVERIFY(showsText(screen, u"Detalles del Colectivo"_s));
        QVERIFY(showsText(screen, u"Los Graves"_s));
        QVERIFY(showsText(screen, u"Bajos profundos"_s));
        QVERIFY(showsText(screen, u"Miembros"_s));
        QVERIFY(showsText(findItem(screen, u"memberCount"_s), u"3"_s));
        QVERIFY(visible(screen, u"editButton"_s));
        QVERIFY(showsText(rows()[0], u"fundadora (Tú)"_s));
        QVERIFY(showsText(rows()[0], u"Creador"_s));
        QVERIFY(visible(rows()[0], u"creatorTrophy"_s));
        QVERIFY(!visible(rows()[0], u"expelButton"_s));
        QVERIFY(rows()[0]->property("tinted").toBool());
        for (int row : {1, 2}) {
            QVERIFY(showsText(rows()[row], u"Miembro"_s));
            QVERIFY(visible(rows()[row], u"expelButton"_s));
            QVERIFY(!visible(rows()[row], u"creatorTrophy"_s));
            QVERIFY(!rows()[row]->property("tinted").toBool());
        }
        QVERIFY2(controlsWithoutAccessibleName(screen).isEmpty(), qPrintable(controlsWithoutAccessibleName(screen).join(u", ")));

        QSignalSpy pushes(&env->container.read(navigatorProvider), &Navigator::pushRequested);
        click(window(), findItem(screen, u"editButton"_s));
        QCOMPARE(pushes.size(), 1);
        QCOMPARE(pushes.first().at(0).toString(), u"EditCollectiveScreen"_s);
    }

    void aMemberWithAPictureShowsItAndOneWithoutThePersonIcon()
    {
        PictureLogSpy pictureLog;
        const QString picture = u"http://127.0.0.1:1/kiko.jpg"_s;
        QVERIFY(startScreens([&picture](TestEnvironment &fresh) {
            fresh.server.enqueue("GET", membersPath,
                                 {.body = jsonArray({memberJson(10, u"fundadora"_s), memberJson(11, u"kiko"_s, picture)})});
            return fresh.startSignedIn(userJson(10, u"viewer"_s, graves()));
        }));
        QVERIFY(showScreen(u"ManageCollectiveScreen"_s));
        QTRY_COMPARE(rows().size(), 2);
        QObject *withoutPicture = findByType(rows()[0], u"CircleAvatar");
        QObject *withPicture = findByType(rows()[1], u"CircleAvatar");
        QVERIFY(withoutPicture && withPicture);
        QCOMPARE(withoutPicture->property("source").toUrl(), QUrl());
        QCOMPARE(withPicture->property("source").toUrl(), QUrl(picture));
        // Nothing answers there: the failure goes to the pictures' log.
        QTRY_COMPARE(pictureLog.lines(), QStringList{u"Error cargando imagen: "_s + picture});
    }

    void aPlainMemberOnlyLooks()
    {
        openAs(11);
        QTRY_COMPARE(rows().size(), 3);
        QVERIFY(!visible(screen, u"editButton"_s));
        QVERIFY(showsText(rows()[1], u"kiko (Tú)"_s));
        QVERIFY(rows()[1]->property("tinted").toBool());
        QVERIFY(visible(rows()[0], u"creatorTrophy"_s));
        for (QQuickItem *row : rows())
            QVERIFY(!visible(row, u"expelButton"_s));
    }

    void withoutACollectiveOnlyTheMessage()
    {
        openAs(11, std::nullopt);
        QTRY_VERIFY(showsText(screen, u"No perteneces a ningún colectivo."_s));
        QVERIFY(!visible(screen, u"editButton"_s));
        QVERIFY(!showsText(screen, u"Miembros"_s));
    }

    void escapeOrATapOutsideTheExpelDialogMeansNo_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("escape") << true;
        QTest::newRow("tap outside") << false;
    }

    void escapeOrATapOutsideTheExpelDialogMeansNo()
    {
        QFETCH(bool, byEscape);
        openAs(10);
        QTRY_COMPARE(rows().size(), 3);
        QPointer<QObject> dialog = openExpelDialogOnRow(1);
        QVERIFY(dialog);
        QVERIFY(dialog->property("modal").toBool());
        QVERIFY(showsText(dialog->property("header").value<QQuickItem *>(), u"¿Expulsar a kiko?"_s));
        QQuickItem *content = dialog->property("contentItem").value<QQuickItem *>();
        QVERIFY(showsText(content, u"Esta acción es irreversible. El usuario será movido al colectivo por defecto."_s));
        QVERIFY(showsText(content, u"Expulsar"_s));

        if (byEscape)
            QTest::keyClick(window(), Qt::Key_Escape);
        else
            QTest::mouseClick(window(), Qt::LeftButton, {}, QPoint(5, window()->height() - 5));
        QTRY_VERIFY(isClosed(dialog));
        sendSentinel(*env);

        QVERIFY(env->server.requestsTo("DELETE", membersPath + u"/11"_s).isEmpty());
    }

    void enterExpelsAndTheCountFollows()
    {
        openAs(10);
        env->server.answer("DELETE", membersPath + u"/11"_s, 200, R"({"message":"Miembro expulsado."})");
        QTRY_COMPARE(rows().size(), 3);
        QSignalSpy messages(&env->container.read(messengerProvider), &Messenger::messageRequested);
        QPointer<QObject> dialog = openExpelDialogOnRow(1);
        QVERIFY(dialog);

        QTest::keyClick(window(), Qt::Key_Return);

        QTRY_VERIFY(isClosed(dialog));
        QTRY_COMPARE(rows().size(), 2);
        QVERIFY(showsText(findItem(screen, u"memberCount"_s), u"2"_s));
        QCOMPARE(env->server.requestsTo("DELETE", membersPath + u"/11"_s).size(), 1);
        QCOMPARE(messages.first().at(0).toString(), u"kiko ha sido expulsado."_s);
    }
};

QTEST_MAIN(TestManageCollectiveScreen)
#include "test_manage_collective_screen.moc"
