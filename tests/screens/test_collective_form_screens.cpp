#include "collective_fixtures.h"
#include "core/core_providers.h"
#include "picture_log_spy.h"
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

const QString collectivePath = u"/collectives/3"_s;

} // namespace

// The create and edit screens on the real QML, and the deletion dialog that only "Cancelar" or
// the collective's exact name closes.
class TestCollectiveFormScreens : public QObject, private ScreenFixture {
    Q_OBJECT

    QQuickWindow *window() const { return harness->window(); }

    void showEditScreen()
    {
        showScreen(u"EditCollectiveScreen"_s);
        QVERIFY(screen);
        screen->setProperty(
            "collective",
            QVariantMap{{u"id"_s, 3}, {u"name"_s, u"Los Graves"_s}, {u"bio"_s, u"Bajos"_s}, {u"imageUrl"_s, QString()}});
    }

    QPointer<QObject> openDeleteDialog()
    {
        click(window(), findItem(screen, u"deleteButton"_s));
        QPointer<QObject> dialog = findByType(screen, u"DeleteCollectiveDialog");
        if (!dialog || !QTest::qWaitFor([dialog] { return dialog->property("opened").toBool(); }, 5000))
            return nullptr;
        return dialog;
    }

    static bool isClosed(const QPointer<QObject> &dialog) { return !dialog || !dialog->property("visible").toBool(); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(startScreens([](TestEnvironment &fresh) { return fresh.startSignedIn(userJson(10, u"fundadora"_s)); }));
    }

    void cleanup() { finishScreens(); }

    void createShowsBothErrorsAtOnceAndSendsNothing()
    {
        showScreen(u"CreateCollectiveScreen"_s);
        QVERIFY(screen);
        for (const QString &text : {u"Crear Nuevo Colectivo"_s, u"Nombre del Colectivo"_s, u"Descripción corta"_s,
                                    u"Clave de Acceso"_s, u"Crear Colectivo"_s})
            QVERIFY2(showsText(screen, text), qPrintable(text));
        QCOMPARE(window()->activeFocusItem(), findItem(screen, u"nameField"_s)->property("input").value<QQuickItem *>());
        QVERIFY2(controlsWithoutAccessibleName(screen).isEmpty(), qPrintable(controlsWithoutAccessibleName(screen).join(u", ")));
        typeText(window(), u"   "_s);

        click(window(), findItem(screen, u"createButton"_s));
        sendSentinel(*env);

        QVERIFY(showsText(screen, u"El nombre es obligatorio."_s));
        QVERIFY(showsText(screen, u"La clave es obligatoria."_s));
        QVERIFY(env->server.requestsTo("POST", u"/collectives/"_s).isEmpty());
    }

    void createSendsWhatWasTyped()
    {
        env->server.answer("POST", u"/collectives/"_s, 201, collectiveJson(8, u"Bajo Cero"_s, 10));
        QSignalSpy popsToFirst(&env->container.read(navigatorProvider), &Navigator::popToFirstRequested);
        showScreen(u"CreateCollectiveScreen"_s);
        QVERIFY(screen);
        typeText(window(), u" Bajo Cero "_s);
        QTest::keyClick(window(), Qt::Key_Tab);
        typeText(window(), u"Frio"_s);
        QTest::keyClick(window(), Qt::Key_Tab);
        typeText(window(), u"hielo"_s);
        QTest::keyClick(window(), Qt::Key_Return);

        QTRY_COMPARE(popsToFirst.size(), 1);
        const QJsonObject sent{{u"name"_s, u"Bajo Cero"_s}, {u"bio"_s, u"Frio"_s}, {u"password"_s, u"hielo"_s}};
        QCOMPARE(jsonBody(env->server.requestsTo("POST", u"/collectives/"_s).first()), QJsonValue(sent));
    }

    void editStartsFromTheCollective()
    {
        showEditScreen();
        for (const QString &text : {u"Editar Colectivo"_s, u"Nueva Contraseña (opcional)"_s,
                                    u"Deja este campo en blanco para no cambiar la contraseña."_s, u"Guardar Cambios"_s,
                                    u"Eliminar Colectivo Permanentemente"_s})
            QVERIFY2(showsText(screen, text), qPrintable(text));
        QCOMPARE(findItem(screen, u"nameField"_s)->property("text").toString(), u"Los Graves"_s);
        QCOMPARE(findItem(screen, u"bioField"_s)->property("text").toString(), u"Bajos"_s);
        QCOMPARE(findItem(screen, u"collectivePicture"_s)->property("fallbackIcon").toString(), u"group"_s);
        QVERIFY2(controlsWithoutAccessibleName(screen).isEmpty(), qPrintable(controlsWithoutAccessibleName(screen).join(u", ")));
    }

    void aStoredPictureThatDoesNotLoadIsLogged()
    {
        PictureLogSpy pictureLog;
        const QString picture = u"http://127.0.0.1:1/graves.jpg"_s;
        showScreen(u"EditCollectiveScreen"_s);
        QVERIFY(screen);
        screen->setProperty("collective", QVariantMap{{u"id"_s, 3}, {u"name"_s, u"Los Graves"_s}, {u"imageUrl"_s, picture}});
        QTRY_COMPARE(pictureLog.lines(), QStringList{u"Error cargando imagen del colectivo: "_s + picture});
    }

    void deletionDialogIgnoresATapOutsideAndEscape()
    {
        showEditScreen();
        QPointer<QObject> dialog = openDeleteDialog();
        QVERIFY(dialog);
        QVERIFY(dialog->property("modal").toBool());
        QVERIFY(showsText(dialog->property("header").value<QQuickItem *>(), u"¿Eliminar Colectivo?"_s));
        QQuickItem *content = dialog->property("contentItem").value<QQuickItem *>();
        QVERIFY(showsText(content, u"Esta acción es PERMANENTE."_s));
        QVERIFY(showsText(content, u"Para confirmar, escribe: \"Los Graves\""_s));
        QVERIFY(showsText(content, u"Eliminar"_s));
        QCOMPARE(window()->activeFocusItem(), findItem(content, u"confirmNameField"_s)->property("input").value<QQuickItem *>());

        QTest::mouseClick(window(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClick(window(), Qt::Key_Escape);
        QVERIFY(!isClosed(dialog));

        click(window(), findItem(content, u"dialogCancel"_s));
        QTRY_VERIFY(isClosed(dialog));
        sendSentinel(*env);
        QVERIFY(env->server.requestsTo("DELETE", collectivePath).isEmpty());
        QVERIFY(findItem(screen, u"deleteButton"_s)->isEnabled());
    }

    void deletionNeedsTheExactNameThenEnterDeletes()
    {
        env->server.answer("DELETE", collectivePath, 200, R"({"message":"Colectivo eliminado."})");
        QSignalSpy popsToFirst(&env->container.read(navigatorProvider), &Navigator::popToFirstRequested);
        showEditScreen();
        QPointer<QObject> dialog = openDeleteDialog();
        QVERIFY(dialog);
        QQuickItem *content = dialog->property("contentItem").value<QQuickItem *>();

        typeText(window(), u"los graves"_s);
        QTest::keyClick(window(), Qt::Key_Return);
        QVERIFY(showsText(content, u"El nombre no coincide."_s));
        QVERIFY(!isClosed(dialog));

        for (int i = 0; i < 10; ++i)
            QTest::keyClick(window(), Qt::Key_Backspace);
        typeText(window(), u"Los Graves"_s);
        QTest::keyClick(window(), Qt::Key_Return);

        QTRY_VERIFY(isClosed(dialog));
        QTRY_COMPARE(popsToFirst.size(), 1);
        QCOMPARE(env->server.requestsTo("DELETE", collectivePath).size(), 1);
    }
};

QTEST_MAIN(TestCollectiveFormScreens)
#include "test_collective_form_screens.moc"
