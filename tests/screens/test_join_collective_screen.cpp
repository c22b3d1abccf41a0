#include "collective_fixtures.h"
#include "core/core_providers.h"
#include "screen_fixture.h"
#include "service_test_support.h"

#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela;
using namespace sonovela::testing;

namespace {

const QString joinPath = u"/collectives/9/join"_s;

} // namespace

// The join screen and its dialog on the real QML: a key dialog for an ordinary collective, a
// confirmation for the main one, both modal, centred and driven by the keyboard.
class TestJoinCollectiveScreen : public QObject, private ScreenFixture {
    Q_OBJECT

    QQuickWindow *window() const { return harness->window(); }

    QList<QQuickItem *> rows()
    {
        QQuickItem *list = findItem(screen, u"collectiveList"_s);
        QList<QQuickItem *> found;
        for (QQuickItem *child : list->property("contentItem").value<QQuickItem *>()->childItems()) {
            if (isOfType(child, u"AvatarListRow") && child->isVisible())
                found << child;
        }
        std::sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
        return found;
    }

    // Taps the row of `row` and returns the dialog it opened, once open.
    QPointer<QObject> openDialogOf(int row)
    {
        click(window(), rows().at(row));
        QPointer<QObject> dialog = findByType(screen, u"JoinDialogContent");
        if (!dialog || !QTest::qWaitFor([dialog] { return dialog->property("opened").toBool(); }, 5000))
            return nullptr;
        return dialog;
    }

    QQuickItem *dialogItem(QObject *dialog, const QString &name)
    {
        return findItem(dialog->property("contentItem").value<QQuickItem *>(), name);
    }

    static bool isClosed(const QPointer<QObject> &dialog) { return !dialog || !dialog->property("visible").toBool(); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(startScreens([](TestEnvironment &fresh) { return fresh.startSignedIn(userJson(1, u"ana"_s)); }));
        env->server.enqueue("GET", u"/c1.svg"_s, pictureAnswer());
        env->server.answer(
            "GET", u"/collectives/"_s, 200,
            jsonArray({collectiveJson(1, u"Sonovela"_s, 0, u"El principal"_s, env->server.baseUrl().toString() + u"/c1.svg"_s),
                       collectiveJson(9, u"Vinilo"_s, 3)}));
        QVERIFY(showScreen(u"JoinCollectiveScreen"_s));
        QTRY_COMPARE(rows().size(), 2);
    }

    void cleanup() { finishScreens(); }

    void listsTheCollectivesWithTheirDescriptionOrItsAbsence()
    {
        QVERIFY(showsText(screen, u"Unirse a un Colectivo"_s));
        QVERIFY(showsText(rows()[0], u"Sonovela"_s));
        QVERIFY(showsText(rows()[0], u"El principal"_s));
        QTRY_VERIFY(findItem(rows()[0], u"avatarPicture"_s)->isVisible());
        QVERIFY(!findItem(rows()[0], u"avatarFallbackIcon"_s)->isVisible());
        QVERIFY(showsText(rows()[1], u"Vinilo"_s));
        QVERIFY(showsText(rows()[1], u"Sin descripción."_s));
        // No picture: the group icon.
        QQuickItem *icon = findItem(rows()[1], u"avatarFallbackIcon"_s);
        QVERIFY(icon->isVisible());
        QCOMPARE(icon->property("name").toString(), u"group"_s);
        QVERIFY(showsText(screen, u"Crear"_s));
        QVERIFY2(controlsWithoutAccessibleName(screen).isEmpty(), qPrintable(controlsWithoutAccessibleName(screen).join(u", ")));

        QSignalSpy pushes(&env->container.read(navigatorProvider), &Navigator::pushRequested);
        click(window(), findItem(screen, u"createButton"_s));
        QCOMPARE(pushes.size(), 1);
        QCOMPARE(pushes.first().at(0).toString(), u"CreateCollectiveScreen"_s);
    }

    void keyDialogIsModalCentredAndStartsInTheField()
    {
        QPointer<QObject> dialog = openDialogOf(1);
        QVERIFY(dialog);
        QVERIFY(dialog->property("modal").toBool());
        QVERIFY(showsText(dialog->property("header").value<QQuickItem *>(), u"Unirse a \"Vinilo\""_s));
        QQuickItem *content = dialog->property("contentItem").value<QQuickItem *>();
        QVERIFY(showsText(content, u"Este colectivo requiere una clave de acceso."_s));
        QVERIFY(showsText(content, u"Unirse"_s));
        QVERIFY(showsText(content, u"Cancelar"_s));
        QQuickItem *field = dialogItem(dialog, u"keyField"_s);
        QCOMPARE(field->property("label").toString(), u"Clave de Acceso"_s);
        QCOMPARE(field->property("echoMode").toInt(), 2); // TextInput.Password
        QCOMPARE(window()->activeFocusItem(), field->property("input").value<QQuickItem *>());
        auto *popupItem = qobject_cast<QQuickItem *>(content->parentItem());
        const QPointF centre = popupItem->mapToScene(QPointF(popupItem->width() / 2, popupItem->height() / 2));
        QVERIFY(qAbs(centre.x() - window()->width() / 2.0) < 2);
        QVERIFY(qAbs(centre.y() - window()->height() / 2.0) < 2);

        // Escape cancels it, as a tap outside would.
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(isClosed(dialog));
    }

    void enterWithoutAKeyShowsTheCheckAndSendsNothing()
    {
        QPointer<QObject> dialog = openDialogOf(1);
        QVERIFY(dialog);

        QTest::keyClick(window(), Qt::Key_Return);
        sendSentinel(*env);

        QVERIFY(showsText(dialog->property("contentItem").value<QQuickItem *>(), u"Por favor, introduce la clave."_s));
        QVERIFY(env->server.requestsTo("POST", joinPath).isEmpty());
        QVERIFY(!isClosed(dialog));
    }

    void aRejectedKeyStaysUnderTheFieldWithTheButtonsBack()
    {
        env->server.enqueue("POST", joinPath,
                            {.status = 403, .body = R"({"error":"La clave de acceso no es correcta."})", .held = true});
        QPointer<QObject> dialog = openDialogOf(1);
        QVERIFY(dialog);
        typeText(window(), u"mala "_s);
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_COMPARE(env->server.requestsTo("POST", joinPath).size(), 1);
        QCOMPARE(jsonBody(env->server.requestsTo("POST", joinPath).first()),
                 QJsonValue(QJsonObject{{u"password"_s, u"mala "_s}}));

        // While it runs: both buttons inert, Enter and Escape do nothing.
        QQuickItem *cancel = dialogItem(dialog, u"dialogCancel"_s);
        QQuickItem *confirm = dialogItem(dialog, u"dialogConfirm"_s);
        QVERIFY(!cancel->isEnabled());
        QVERIFY(!confirm->isEnabled());
        QVERIFY(dialogItem(dialog, u"dialogBusy"_s)->isVisible());
        QTest::keyClick(window(), Qt::Key_Return);
        QTest::keyClick(window(), Qt::Key_Escape);
        sendSentinel(*env);
        QCOMPARE(env->server.requestsTo("POST", joinPath).size(), 1);
        QVERIFY(!isClosed(dialog));

        env->server.release();
        QTRY_VERIFY(confirm->isEnabled());
        QVERIFY(cancel->isEnabled());
        QVERIFY(showsText(dialog->property("contentItem").value<QQuickItem *>(), u"La clave de acceso no es correcta."_s));
        QVERIFY(!isClosed(dialog));
    }

    void theRightKeyJoinsClosesAndReports()
    {
        env->server.answer("POST", joinPath, 200, R"({"message":"Te has unido al colectivo."})");
        QSignalSpy messages(&env->container.read(messengerProvider), &Messenger::messageRequested);
        QPointer<QObject> dialog = openDialogOf(1);
        QVERIFY(dialog);
        typeText(window(), u"clave"_s);

        click(window(), dialogItem(dialog, u"dialogConfirm"_s));

        QTRY_VERIFY(isClosed(dialog));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().at(0).toString(), u"¡Te has unido a \"Vinilo\"!"_s);
    }

    void mainCollectiveAsksOnlyForConfirmation()
    {
        env->server.enqueue("POST", u"/collectives/1/join"_s,
                            {.status = 409, .body = R"({"error":"Ya perteneces a este colectivo."})"});
        env->server.enqueue("POST", u"/collectives/1/join"_s, {.status = 200, .body = "{}"});
        QSignalSpy messages(&env->container.read(messengerProvider), &Messenger::messageRequested);
        QPointer<QObject> dialog = openDialogOf(0);
        QVERIFY(dialog);
        QQuickItem *content = dialog->property("contentItem").value<QQuickItem *>();
        QVERIFY(showsText(dialog->property("header").value<QQuickItem *>(), u"Volver al Colectivo Principal"_s));
        QVERIFY(showsText(content, u"¿Estás seguro de que quieres salir de tu colectivo actual y volver a \"Sonovela\"?"_s));
        QVERIFY(showsText(content, u"Confirmar"_s));
        QVERIFY(!dialogItem(dialog, u"keyField"_s)->isVisible());

        // A refusal shows no text and gives the buttons back.
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_COMPARE(env->server.requestsTo("POST", u"/collectives/1/join"_s).size(), 1);
        QTRY_VERIFY(dialogItem(dialog, u"dialogConfirm"_s)->isEnabled());
        QVERIFY(!showsText(content, u"Ya perteneces a este colectivo."_s));
        QVERIFY(!isClosed(dialog));
        QCOMPARE(messages.size(), 0);

        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_VERIFY(isClosed(dialog));
        QCOMPARE(jsonBody(env->server.requestsTo("POST", u"/collectives/1/join"_s).last()),
                 QJsonValue(QJsonObject{{u"password"_s, u""_s}}));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().at(0).toString(), u"Has vuelto al colectivo principal."_s);
    }

    void aTapOutsideCancelsTheDialog()
    {
        QPointer<QObject> dialog = openDialogOf(1);
        QVERIFY(dialog);
        QTest::mouseClick(window(), Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(isClosed(dialog));
        sendSentinel(*env);
        QVERIFY(env->server.requestsTo("POST", joinPath).isEmpty());
    }
};

QTEST_MAIN(TestJoinCollectiveScreen)
#include "test_join_collective_screen.moc"
