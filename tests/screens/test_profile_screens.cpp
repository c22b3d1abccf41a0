#include "core/core_providers.h"
#include "features/profile/user_argument.h"
#include "models/json_parser.h"
#include "record_json_samples.h"
#include "screen_fixture.h"
#include "service_test_support.h"
#include "services/secure_store.h"

#include <QSignalSpy>
#include <QAccessible>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace sonovela;
using namespace sonovela::samples;
using namespace sonovela::testing;

namespace {

// A glyph of the icon font is no text a user reads.
bool isIconGlyph(const QString &text)
{
    return text.size() == 1 && text.front().unicode() >= 0xE000 && text.front().unicode() <= 0xF8FF;
}

// The texts shown below `root`, top to bottom.
QStringList visibleTexts(QQuickItem *root)
{
    QList<std::pair<qreal, QString>> found;
    std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
        if (!item->isVisible() || item->opacity() == 0)
            return;
        const QString text = item->property("text").toString();
        if (!text.isEmpty() && !isIconGlyph(text) && item->inherits("QQuickText"))
            found.append({item->mapToItem(root, QPointF()).y(), text});
        for (QQuickItem *child : item->childItems())
            collect(child);
    };
    collect(root);
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList texts;
    for (const auto &[y, text] : found)
        texts << text;
    return texts;
}

} // namespace

class TestProfileScreens : public QObject, private ScreenFixture {
    Q_OBJECT

    bool isInWindow(QQuickItem *item) const
    {
        const QRectF shown = item->mapRectToScene(item->boundingRect());
        return shown.top() >= 0 && shown.bottom() <= harness->window()->height();
    }

    void signInAs(const QByteArray &user)
    {
        env->server.answer("GET", u"/profile/me/dj/my-sessions"_s, 200, "[]");
        QVERIFY(env->startSignedIn(user));
    }

    QQuickItem *showProfile(const QByteArray &user)
    {
        signInAs(user);
        QQuickItem *screen = harness->showScreen(u"ProfileScreen"_s);
        if (screen && !QTest::qWaitFor([screen] { return findItem(screen, u"profileContent"_s)->isVisible(); }, 5000))
            return nullptr;
        return screen;
    }

    QQuickItem *showEditor(const QByteArray &user)
    {
        signInAs(user);
        QQuickItem *screen = harness->showScreen(u"EditProfileScreen"_s);
        if (screen)
            screen->setProperty("user", userArgument(User::fromJson(parseJson(user).value.toObject())));
        return screen;
    }

    // The whole app, signed in as the sample DJ, on the profile tab: the title bar's button
    // `objectName` once it shows, or nullptr.
    QQuickItem *titleBarButtonOfTheProfileTab(const QString &objectName)
    {
        signInAs(fullUser);
        if (!harness->showRootView(u"MyApp"_s))
            return nullptr;
        QQuickItem *home = nullptr;
        const auto mainScreenShows = [&] {
            home = findItem(harness->window(), u"homeLoader"_s)->property("item").value<QQuickItem *>();
            return home && findByType(home, u"MainScreen");
        };
        if (!QTest::qWaitFor(mainScreenShows))
            return nullptr;
        click(harness->window(), findItem(home, u"tab3"_s));
        QQuickItem *button = nullptr;
        const auto buttonShows = [&] {
            button = findItem(harness->window()->contentItem(), objectName);
            return button && button->isVisible();
        };
        return QTest::qWaitFor(buttonShows) ? button : nullptr;
    }

    QObject *stack() const { return harness->window()->property("stack").value<QObject *>(); }

private Q_SLOTS:
    void init() { QVERIFY(startScreens()); }
    void cleanup() { finishScreens(); }

    void aBareListenerSeesOnlyTheirNameMailRoleAndTwoRows()
    {
        QQuickItem *screen = showProfile(bareListener());
        QVERIFY(screen);
        QVERIFY(showsText(screen, u"Mi Perfil"_s));
        QCOMPARE(visibleTexts(findItem(screen, u"profileContent"_s)),
                 (QStringList{u"dj_nocturna"_s, u"nocturna@example.com"_s, u"Oyente"_s, u"Unirse o Cambiar de Colectivo"_s,
                              u"Mis Logros"_s}));
        QVERIFY(findItem(screen, u"avatarFallbackIcon"_s)->isVisible());
        QCOMPARE(findItem(screen, u"avatarFallbackIcon"_s)->property("name").toString(), u"person_outline"_s);
        QVERIFY(findItem(screen, u"editProfileButton"_s)->isVisible());
        QVERIFY(findItem(screen, u"signOutButton"_s)->isVisible());
        QVERIFY2(controlsWithoutAccessibleName(screen).isEmpty(), qPrintable(controlsWithoutAccessibleName(screen).join(u", ")));
    }

    void aDjSeesEverythingInOrder()
    {
        QQuickItem *screen = showProfile(fullUser);
        QVERIFY(screen);
        QCOMPARE(visibleTexts(findItem(screen, u"profileContent"_s)),
                 (QStringList{u"dj_nocturna"_s,
                              u"nocturna@example.com"_s,
                              u"DJ"_s,
                              u"Colectivo Sur"_s,
                              u"Ver detalles del colectivo"_s,
                              u"Unirse o Cambiar de Colectivo"_s,
                              u"Mis Logros"_s,
                              u"Biografía"_s,
                              u"Techno desde Valencia"_s,
                              u"Mis Redes"_s,
                              u"instagram"_s,
                              u"https://instagram.com/nocturna"_s,
                              u"web"_s,
                              u"42"_s,
                              u"Panel de DJ"_s,
                              u"Carpeta de Drive"_s,
                              u"https://drive.google.com/drive/folders/abc"_s,
                              u"Rating Promedio como DJ"_s,
                              u"4.0 (Privado)"_s,
                              u"Sincronizar Sesiones de Drive"_s}));
        QVERIFY2(controlsWithoutAccessibleName(screen).isEmpty(), qPrintable(controlsWithoutAccessibleName(screen).join(u", ")));

        env->server.answer("POST", u"/profile/me/dj/sync-sessions"_s, 200, "{}");
        QQuickItem *sync = findItem(screen, u"syncButton"_s);
        scrollIntoView(sync);
        click(harness->window(), sync);
        QTRY_COMPARE(env->server.requestsTo("POST", u"/profile/me/dj/sync-sessions"_s).size(), 1);
    }

    void pullingDownOrF5FetchesTheProfileAgain()
    {
        QQuickItem *screen = showProfile(bareListener());
        QVERIFY(screen);
        const qsizetype fetches = env->server.requestsTo("GET", u"/profile/me"_s).size();

        QQuickItem *content = findItem(screen, u"profileContent"_s);
        const QPoint top = content->mapToScene(QPointF(content->width() / 2, 20)).toPoint();
        QTest::mousePress(harness->window(), Qt::LeftButton, {}, top);
        for (int step = 1; step <= 20; ++step)
            QTest::mouseMove(harness->window(), top + QPoint(0, step * 15), 10);
        QTest::mouseRelease(harness->window(), Qt::LeftButton, {}, top + QPoint(0, 300), 10);
        QTRY_COMPARE(env->server.requestsTo("GET", u"/profile/me"_s).size(), fetches + 1);

        QTest::keyClick(harness->window(), Qt::Key_F5);
        QTRY_COMPARE(env->server.requestsTo("GET", u"/profile/me"_s).size(), fetches + 2);
        QTest::keyClick(harness->window(), Qt::Key_R, Qt::ControlModifier);
        QTRY_COMPARE(env->server.requestsTo("GET", u"/profile/me"_s).size(), fetches + 3);
    }

    void signingOutFromTheTabShowsTheLoginScreen()
    {
        QQuickItem *signOut = titleBarButtonOfTheProfileTab(u"signOutButton"_s);
        QVERIFY(signOut);
        click(harness->window(), signOut);

        QTRY_VERIFY(
            findByType(findItem(harness->window(), u"homeLoader"_s)->property("item").value<QQuickItem *>(), u"LoginScreen"));
        QVERIFY(!env->store->value(QString::fromLatin1(tokenKeys::accessToken)));
        QVERIFY(!env->store->value(QString::fromLatin1(tokenKeys::refreshToken)));
    }

    // The second click of a double click on the editor's save icon lands on "Cerrar Sesión" once the
    // editor has closed: for 500 ms after a page closes, the title bar under it takes no click.
    void theTitleBarIgnoresClicksForAMomentAfterThePageAboveClosed()
    {
        QQuickItem *edit = titleBarButtonOfTheProfileTab(u"editProfileButton"_s);
        QVERIFY(edit);
        QQuickItem *signOut = findItem(harness->window()->contentItem(), u"signOutButton"_s);
        click(harness->window(), edit);
        QTRY_COMPARE(stack()->property("depth").toInt(), 2);
        env->container.read(navigatorProvider).pop();
        QTRY_VERIFY(!stack()->property("busy").toBool());
        const auto home = [this] { return findItem(harness->window(), u"homeLoader"_s)->property("item").value<QQuickItem *>(); };

        // A click is delivered at once: the button has heard it or not by the time it returns.
        QSignalSpy clicks(signOut, SIGNAL(clicked()));
        env->scheduler->advance(499ms);
        click(harness->window(), signOut);
        QCOMPARE(clicks.size(), 0);

        env->scheduler->advance(1ms);
        click(harness->window(), signOut);
        QCOMPARE(clicks.size(), 1);
        QTRY_VERIFY(findByType(home(), u"LoginScreen"));
    }

    void theEditButtonOpensTheEditorWithTheProfile()
    {
        QQuickItem *edit = titleBarButtonOfTheProfileTab(u"editProfileButton"_s);
        QVERIFY(edit);
        click(harness->window(), edit);

        QTRY_VERIFY(stack()->property("currentItem").value<QQuickItem *>()
                    && isOfType(stack()->property("currentItem").value<QObject *>(), u"EditProfileScreen"));
        QQuickItem *editor = stack()->property("currentItem").value<QQuickItem *>();
        QCOMPARE(findItem(editor, u"bioField"_s)->property("text").toString(), u"Techno desde Valencia"_s);
        QVERIFY(findItem(editor, u"djSettings"_s)->isVisible());
    }

    // A character typed into a full biography is refused where it was typed; the last one stays.
    void aFullBiographyRefusesACharacterTypedInTheMiddle()
    {
        const QString full = QString(250, u'a') + QString(250, u'z');
        QQuickItem *screen = showEditor(edited(bareListener(), {{u"bio"_s, quoted(full)}}));
        QVERIFY(screen);
        QQuickItem *bio = findItem(screen, u"bioField"_s);
        auto *area = bio->property("input").value<QQuickItem *>();
        area->forceActiveFocus();
        area->setProperty("cursorPosition", 100);
        QTest::keyClick(harness->window(), Qt::Key_X);
        QCOMPARE(bio->property("text").toString(), full);
        QCOMPARE(area->property("cursorPosition").toInt(), 100);
        QVERIFY(showsText(screen, u"500/500"_s));

        // Once a character goes, one can be typed there.
        QTest::keyClick(harness->window(), Qt::Key_Backspace);
        QTest::keyClick(harness->window(), Qt::Key_X);
        QCOMPARE(bio->property("text").toString(), full.left(99) + u'x' + full.mid(100));
    }

    // A longer biography stored before the limit is shown whole.
    void aLongerStoredBiographyIsShownWhole()
    {
        const QString stored(620, u'b');
        QQuickItem *screen = showEditor(edited(bareListener(), {{u"bio"_s, quoted(stored)}}));
        QVERIFY(screen);
        QCOMPARE(findItem(screen, u"bioField"_s)->property("text").toString(), stored);
        QVERIFY(showsText(screen, u"620/500"_s));
    }

    void theEditorShowsTheProfileAndHidesTheDjSettingsForAListener()
    {
        QQuickItem *screen = showEditor(fullUser);
        QVERIFY(screen);
        QVERIFY(showsText(screen, u"Editar Perfil"_s));
        QCOMPARE(findItem(screen, u"bioField"_s)->property("text").toString(), u"Techno desde Valencia"_s);
        QVERIFY(showsText(screen, u"21/500"_s));
        QVERIFY(findItem(screen, u"djSwitch"_s)->property("checked").toBool());
        QVERIFY(findItem(screen, u"djSettings"_s)->isVisible());
        QVERIFY(showsText(screen, u"Configuración de DJ"_s));
        QVERIFY(showsText(screen, u"Instagram"_s));
        QVERIFY(showsText(screen, u"Web"_s));
        QVERIFY(!findItem(screen, u"noSocialLinks"_s)->isVisible());
        QVERIFY(!findItem(screen, u"passwordForm"_s)->isVisible());
        QVERIFY2(controlsWithoutAccessibleName(screen).isEmpty(), qPrintable(controlsWithoutAccessibleName(screen).join(u", ")));

        click(harness->window(), findItem(screen, u"djSwitch"_s));
        QVERIFY(!findItem(screen, u"djSettings"_s)->isVisible());
        QVERIFY(findItem(screen, u"djSwitch"_s)->isVisible());
    }

    void tabReachesEveryControlInOrderAndShowsIt()
    {
        QQuickItem *screen = showEditor(fullUser);
        QVERIFY(screen);
        QStringList reached;
        for (int press = 0; press < 30 && !reached.endsWith(u"Guardar Cambios"_s); ++press) {
            QTest::keyClick(harness->window(), Qt::Key_Tab);
            QQuickItem *focused = harness->window()->activeFocusItem();
            QVERIFY(focused);
            const QString name = QAccessible::queryAccessibleInterface(focused)->text(QAccessible::Name);
            // Past the title bar, each control comes into view as it takes the focus.
            if (reached.contains(u"Cambiar foto"_s) || name == u"Cambiar foto"_s) {
                reached << name;
                QTRY_VERIFY2(isInWindow(focused), qPrintable(name));
            }
        }
        QCOMPARE(reached, (QStringList{u"Cambiar foto"_s, u"Biografía"_s, u"¿Eres DJ?"_s, u"Ayuda para DJs"_s,
                                       u"Link Carpeta Google Drive"_s, u"¿Hacer pública tu puntuación de DJ?"_s,
                                       u"Cambiar Contraseña"_s, u"Instagram"_s, u"Eliminar red social"_s, u"Web"_s,
                                       u"Eliminar red social"_s, u"Añadir Otra Red Social"_s, u"Guardar Cambios"_s}));
    }

    void aListenerAddsRowsUpToFive()
    {
        QQuickItem *screen = showEditor(bareListener());
        QVERIFY(screen);
        QVERIFY(findItem(screen, u"noSocialLinks"_s)->isVisible());
        QVERIFY(!findItem(screen, u"djSettings"_s)->isVisible());
        QQuickItem *add = findItem(screen, u"addSocialLink"_s);
        QStringList typed;
        for (int added = 0; added < 5; ++added) {
            scrollIntoView(add);
            click(harness->window(), add);
            // The new row takes the focus, so what is typed next is its address.
            typed << u"https://red%1.example"_s.arg(added);
            typeText(harness->window(), typed.last());
        }
        QStringList addresses;
        QList<QQuickItem *> pending{screen};
        while (!pending.isEmpty()) {
            QQuickItem *item = pending.takeFirst();
            if (item->objectName() == u"socialLinkField"_s)
                addresses << item->property("address").toString();
            pending << item->childItems();
        }
        QCOMPARE(addresses, typed);
        QVERIFY(!findItem(screen, u"addSocialLink"_s)->isVisible());
        QVERIFY(!findItem(screen, u"noSocialLinks"_s)->isVisible());
        QVERIFY(showsText(screen, u"URL Nueva Red"_s));

        QQuickItem *remove = findItem(screen, u"removeSocialLink"_s);
        scrollIntoView(remove);
        click(harness->window(), remove);
        QVERIFY(add->isVisible());
    }

    void theHelpDialogSaysHowToShareTheFolder()
    {
        QQuickItem *screen = showEditor(fullUser);
        QVERIFY(screen);
        click(harness->window(), findItem(screen, u"djHelpButton"_s));
        QObject *dialog = screen->findChild<QObject *>(u"djHelpDialog"_s);
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(dialog->property("title").toString(), u"Guía para Compartir Sesiones"_s);
        QQuickItem *popupItem = dialog->property("contentItem").value<QQuickItem *>()->parentItem();
        QVERIFY(showsText(popupItem, u"1. En Google Drive, crea una carpeta nueva."_s));
        QVERIFY(showsText(
            popupItem,
            u"4. En 'Acceso general', cámbialo a <b>'Cualquier persona con el enlace'</b>. ¡Este es el paso más importante!"_s));
        QVERIFY(showsText(popupItem, u"7. Guarda los cambios y, en tu perfil, pulsa 'Sincronizar Sesiones'."_s));
        click(harness->window(), findItem(popupItem, u"dialogConfirm"_s));
        QTRY_VERIFY(!dialog->property("visible").toBool());
    }

    void thePasswordSectionValidatesWhenSent()
    {
        QQuickItem *screen = showEditor(fullUser);
        QVERIFY(screen);
        QQuickItem *header = findItem(screen, u"passwordSectionHeader"_s);
        scrollIntoView(header);
        click(harness->window(), header);
        QVERIFY(findItem(screen, u"passwordForm"_s)->isVisible());
        QVERIFY2(controlsWithoutAccessibleName(screen).isEmpty(), qPrintable(controlsWithoutAccessibleName(screen).join(u", ")));

        // As a keyboard user: Tab into the fields, each brought into view and named for a screen reader.
        const QStringList names{u"Contraseña Actual"_s, u"Nueva Contraseña"_s};
        for (const QString &name : names) {
            QTest::keyClick(harness->window(), Qt::Key_Tab);
            QQuickItem *focused = harness->window()->activeFocusItem();
            QVERIFY(focused);
            QCOMPARE(QAccessible::queryAccessibleInterface(focused)->text(QAccessible::Name), name);
            // The page scrolls once its layout has settled: the form shown by the click may be laid
            // out only after the key moved the focus.
            QTRY_VERIFY2(isInWindow(focused), qPrintable(name));
        }
        typeText(harness->window(), u"abcde");
        QTest::keyClick(harness->window(), Qt::Key_Return);
        QTRY_VERIFY(showsText(screen, u"Debe tener al menos 6 caracteres."_s));
        QVERIFY(showsText(screen, u"Por favor, introduce tu contraseña actual."_s));
        QVERIFY(showsText(screen, u"Las contraseñas no coinciden."_s));
    }

    void aValidChangeFromTheKeyboardLetsGoOfTheFieldsAndEmptiesThem()
    {
        QQuickItem *screen = showEditor(fullUser);
        QVERIFY(screen);
        env->server.answer("PUT", u"/auth/change-password"_s, 200, R"({"message":"ok"})");
        QQuickItem *header = findItem(screen, u"passwordSectionHeader"_s);
        scrollIntoView(header);
        click(harness->window(), header);
        for (const QString &typed : {u"vieja1"_s, u"nueva1"_s, u"nueva1"_s}) {
            QTest::keyClick(harness->window(), Qt::Key_Tab);
            typeText(harness->window(), typed);
        }
        QTest::keyClick(harness->window(), Qt::Key_Return);
        QVERIFY(!harness->window()->activeFocusItem()->inherits("QQuickTextInput"));
        QTRY_COMPARE(env->server.requestsTo("PUT", u"/auth/change-password"_s).size(), 1);
        for (const QString &field : {u"currentPasswordField"_s, u"newPasswordField"_s, u"confirmPasswordField"_s})
            QTRY_VERIFY2(findItem(screen, field)->property("text").toString().isEmpty(), qPrintable(field));
    }

    void savingSendsTheProfileAndGoesBack()
    {
        QQuickItem *screen = showEditor(fullUser);
        QVERIFY(screen);
        env->server.answer("PUT", u"/profile/me"_s, 200, "{}");
        QSignalSpy pops(&env->container.read(navigatorProvider), &Navigator::popRequested);
        QQuickItem *save = findItem(screen, u"saveButton"_s);
        scrollIntoView(save);
        click(harness->window(), save);
        QTRY_COMPARE(pops.size(), 1);
        QCOMPARE(env->server.requestsTo("PUT", u"/profile/me"_s).size(), 1);
    }
};

QTEST_MAIN(TestProfileScreens)
#include "test_profile_screens.moc"
