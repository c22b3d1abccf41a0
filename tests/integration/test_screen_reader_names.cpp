// What a screen reader hears: the role and name of every input and button, read from the AT-SPI
// bus by a separate client, as Orca reads them.
#include "collective_fixtures.h"
#include "dj_fixtures.h"
#include "features/profile/user_argument.h"
#include "listening_fixtures.h"
#include "models/json_parser.h"
#include "screen_fixture.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;
using namespace sonovela;
using namespace sonovela::testing;

namespace {

// What a user types into or presses.
const QStringList inputAndButtonRoles{u"text"_s,          u"password text"_s, u"entry"_s, u"push button"_s,
                                      u"toggle button"_s, u"check box"_s,     u"link"_s};

const QStringList signInHeard{u"text: Email"_s, u"password text: Contraseña"_s, u"push button: Iniciar Sesión"_s,
                              u"push button: ¿No tienes cuenta? Regístrate aquí"_s};
const QStringList registrationHeard{u"push button: Volver"_s,
                                    u"text: Nombre de Usuario"_s,
                                    u"text: Email"_s,
                                    u"password text: Contraseña"_s,
                                    u"password text: Confirmar Contraseña"_s,
                                    u"check box: ¿Eres DJ?"_s,
                                    u"push button: Registrarse"_s,
                                    u"push button: ¿Ya tienes cuenta? Inicia Sesión"_s};

// One object as a reader finds it on the bus.
struct HeardObject {
    QString role;
    QString name;
    QString description;
    bool enabled = true;
    bool checked = false;
    bool selected = false;
    bool hasValue = false;
    double minimum = 0;
    double maximum = 0;
    QRect extents;

    // How the checks below write it: "push button: Guardar (no disponible)", "slider: Volumen = 100 %".
    QString spoken() const
    {
        QString text = role + u": "_s + name;
        if (!description.isEmpty())
            text += u" = "_s + description;
        if (checked)
            text += u" (marcado)"_s;
        if (selected)
            text += u" (seleccionado)"_s;
        if (!enabled)
            text += u" (no disponible)"_s;
        return text;
    }
};

// Roles that only hold others; a reader says nothing of them but their children.
const QStringList containerRoles{u"application"_s, u"frame"_s,        u"filler"_s,          u"panel"_s,
                                 u"scroll pane"_s, u"layered pane"_s, u"tool bar"_s,        u"scroll bar"_s,
                                 u"list"_s,        u"unknown"_s,      u"redundant object"_s};

// A screen or dialog as a user reaches it: who is signed in, what the server answers, the screen,
// what happens once it is shown, and entries a reader must hear there, in their order.
struct ScreenCase {
    const char *row;
    std::function<bool(TestEnvironment &)> prepare;
    QString type;
    QVariantMap properties;
    // Run once the screen is shown (open a dialog, start a session); false when it failed.
    std::function<bool(TestEnvironment &, QQuickWindow *, QQuickItem *)> afterShown;
    QStringList heard;
};

// Clicks the visible item of this object name once it exists.
bool clickWhenShown(QQuickWindow *window, QQuickItem *screen, const QString &objectName)
{
    QQuickItem *item = nullptr;
    if (!QTest::qWaitFor([&] {
            item = findItem(screen, objectName);
            return item && item->isVisible();
        }))
        return false;
    click(window, item);
    return true;
}

bool dialogOpened(QQuickItem *screen, QStringView type)
{
    return QTest::qWaitFor([&] {
        QObject *dialog = findByType(screen, type);
        return dialog && dialog->property("opened").toBool();
    });
}

// The collective "Los Graves" (3), created by user 10, with two members.
QByteArray graves()
{
    return collectiveJson(3, u"Los Graves"_s, 10, u"Bajos profundos"_s);
}

bool signedInAsFounderOfGraves(TestEnvironment &env)
{
    env.server.answer("GET", u"/collectives/3/members"_s, 200,
                      jsonArray({memberJson(10, u"fundadora"_s), memberJson(11, u"kiko"_s)}));
    return env.startSignedIn(userJson(10, u"fundadora"_s, graves()));
}

bool editsGraves(QQuickItem *screen)
{
    screen->setProperty(
        "collective",
        QVariantMap{{u"id"_s, 3}, {u"name"_s, u"Los Graves"_s}, {u"bio"_s, u"Bajos"_s}, {u"imageUrl"_s, QString()}});
    return true;
}

// The row `row` of the list of this object name, or the control of this name in it, clicked once shown.
bool clickInRow(QQuickWindow *window, QQuickItem *screen, const QString &list, int row, const QString &control = {})
{
    QList<QQuickItem *> rows;
    if (!QTest::qWaitFor([&] {
            QQuickItem *view = findItem(screen, list);
            rows = view ? shownRows(view) : QList<QQuickItem *>();
            return rows.size() > row;
        }))
        return false;
    QQuickItem *target = control.isEmpty() ? rows[row] : findItem(rows[row], control);
    if (!target)
        return false;
    click(window, target);
    return true;
}

// The editor is opened with the profile it edits, as the profile screen passes it.
bool editsOwnDjProfile(QQuickItem *screen)
{
    screen->setProperty("user", userArgument(User::fromJson(parseJson(ownDjProfileJson()).value.toObject())));
    return true;
}

const QList<ScreenCase> &screenCases()
{
    static const QList<ScreenCase> cases{
        {"Descubrir",
         [](TestEnvironment &env) {
             env.server.answer("GET", u"/sessions"_s, 200, jsonArray({anonymousSessionJson(1, u"Techno"_s)}));
             return env.startSignedIn();
         },
         u"MainScreen"_s,
         {},
         {},
         {u"page tab: Descubrir"_s, u"list item: Sesión 1 = Género: Techno"_s, u"page tab: Descubrir (seleccionado)"_s,
          u"page tab: Perfil"_s}},
        {"Mis Listas",
         [](TestEnvironment &env) { return env.startSignedIn(); },
         u"MainScreen"_s,
         {{u"selectedTab"_s, 1}},
         {},
         // Entries of a list the arrows walk: a reader hears each with its place in the list.
         {u"list item: Sesiones Descubiertas (Votadas)"_s, u"list item: Sesiones Empezadas"_s,
          u"list item: Pendiente de Puntuar"_s}},
        {"TOP 10",
         [](TestEnvironment &env) {
             env.server.answer("GET", u"/sessions/top10"_s, 200, "[]");
             return env.startSignedIn();
         },
         u"MainScreen"_s,
         {{u"selectedTab"_s, 2}},
         {},
         {}},
        {"Perfil",
         [](TestEnvironment &env) {
             env.server.answer("GET", ownSessionsPath, 200, "[]");
             return env.startSignedIn(
                 edited(userJson(10, u"fundadora"_s, graves()),
                        {{u"is_dj"_s, "true"}, {u"social_links"_s, R"({"instagram": "instagram.com/fundadora"})"}}));
         },
         u"MainScreen"_s,
         {{u"selectedTab"_s, 3}},
         {},
         // The rows of the profile act as buttons; the DJ panel's rows only tell.
         {u"page tab: Mi Perfil"_s, u"push button: Cerrar Sesión"_s, u"push button: Los Graves = Ver detalles del colectivo"_s,
          u"push button: Unirse o Cambiar de Colectivo"_s, u"push button: Mis Logros"_s,
          u"push button: instagram = instagram.com/fundadora"_s, u"label: Carpeta de Drive = No configurada"_s,
          u"page tab: Descubrir"_s, u"page tab: Perfil (seleccionado)"_s}},
        {"discovered sessions",
         [](TestEnvironment &env) {
             env.server.answer("GET", u"/users/me/sessions/discovered"_s, 200, "[]");
             return env.startSignedIn();
         },
         u"DiscoveredSessionsScreen"_s,
         {},
         {},
         {}},
        {"started sessions",
         [](TestEnvironment &env) {
             env.server.answer("GET", u"/users/me/sessions/started"_s, 200, jsonArray({anonymousSessionJson(4)}));
             return env.startSignedIn();
         },
         u"StartedSessionsScreen"_s,
         {},
         {},
         {}},
        {"pending sessions, 7 stars chosen",
         [](TestEnvironment &env) {
             env.server.answer("GET", u"/users/me/sessions/pending-rating"_s, 200,
                               jsonArray({anonymousSessionJson(4, u"Ambient"_s)}));
             return env.startSignedIn();
         },
         u"PendingRatingSessionsScreen"_s,
         {},
         [](TestEnvironment &, QQuickWindow *window, QQuickItem *screen) { return clickWhenShown(window, screen, u"star7"_s); },
         {u"panel: Puntuación = 7 de 10 estrellas"_s, u"push button: 7 estrellas = 7 de 10 estrellas (marcado)"_s,
          u"push button: 8 estrellas = 7 de 10 estrellas"_s, u"push button: Enviar Voto"_s}},
        {"mini player with the vote",
         [](TestEnvironment &env) {
             env.server.answer("GET", u"/sessions"_s, 200, "[]");
             return env.startSignedIn();
         },
         u"MainScreen"_s,
         {},
         [](TestEnvironment &env, QQuickWindow *, QQuickItem *screen) {
             if (!startPlaying(env, {anonymousItem(1)}, 0))
                 return false;
             listenFor(env, 1200);
             return QTest::qWaitFor([screen] { return findItem(screen, u"star10"_s) != nullptr; });
         },
         {u"panel: Puntuación = 0 de 10 estrellas"_s, u"push button: 1 estrella = 0 de 10 estrellas"_s,
          u"push button: Enviar Voto (no disponible)"_s}},
        {"full player",
         [](TestEnvironment &env) { return env.startSignedIn(); },
         u"FullPlayerScreen"_s,
         {},
         [](TestEnvironment &env, QQuickWindow *, QQuickItem *) {
             if (!startPlaying(env, {anonymousItem(1)}, 0))
                 return false;
             env.audio->emitDuration(std::chrono::minutes(60));
             return true;
         },
         {u"slider: Volumen = 100 %"_s, u"slider: Posición = 00:00 de 01:00:00"_s}},
        {"edit profile",
         [](TestEnvironment &env) { return env.startSignedIn(ownDjProfileJson()); },
         u"EditProfileScreen"_s,
         {},
         [](TestEnvironment &, QQuickWindow *, QQuickItem *screen) { return editsOwnDjProfile(screen); },
         {u"page tab: Editar Perfil"_s, u"check box: ¿Eres DJ? = Sube y gestiona tus sesiones. (marcado)"_s,
          u"push button: Cambiar Contraseña = Plegado"_s}},
        {"picture source sheet",
         [](TestEnvironment &env) { return env.startSignedIn(ownDjProfileJson()); },
         u"EditProfileScreen"_s,
         {},
         [](TestEnvironment &, QQuickWindow *window, QQuickItem *screen) {
             return editsOwnDjProfile(screen) && clickWhenShown(window, screen, u"pictureEditBadge"_s)
                    && QTest::qWaitFor([screen] {
                           auto *sheet = screen->findChild<QObject *>(u"pictureSourceSheet"_s);
                           return sheet && sheet->property("opened").toBool();
                       });
         },
         {u"dialog: Cambiar foto"_s, u"push button: Galería"_s}},
        {"DJ help dialog",
         [](TestEnvironment &env) { return env.startSignedIn(ownDjProfileJson()); },
         u"EditProfileScreen"_s,
         {},
         [](TestEnvironment &, QQuickWindow *window, QQuickItem *screen) {
             return editsOwnDjProfile(screen) && clickWhenShown(window, screen, u"djHelpButton"_s)
                    && dialogOpened(screen, u"DjHelpDialog");
         },
         {u"label: 4. En 'Acceso general', cámbialo a 'Cualquier persona con el enlace'. ¡Este es el paso más importante!"_s}},
        {"own DJ sessions",
         [](TestEnvironment &env) {
             env.server.answer("GET", ownSessionsPath, 200, jsonArray({ownSessionJson(7, u"Set 7"_s, u"Techno"_s)}));
             return env.startSignedIn(ownDjProfileJson());
         },
         u"MyOwnDjSessionsScreen"_s,
         {},
         {},
         {}},
        {"genre dialog",
         [](TestEnvironment &env) {
             env.server.answer("GET", ownSessionsPath, 200, jsonArray({ownSessionJson(7, u"Set 7"_s, std::nullopt)}));
             return env.startSignedIn(ownDjProfileJson());
         },
         u"MyOwnDjSessionsScreen"_s,
         {},
         [](TestEnvironment &, QQuickWindow *window, QQuickItem *screen) {
             return clickWhenShown(window, screen, u"editGenreButton"_s) && dialogOpened(screen, u"GenreDialog");
         },
         {u"combo box: Género Principal = Elige un género"_s, u"push button: Cancelar"_s,
          u"push button: Guardar (no disponible)"_s}},
        {"genre dialog with a genre",
         [](TestEnvironment &env) {
             env.server.answer("GET", ownSessionsPath, 200, jsonArray({ownSessionJson(7, u"Set 7"_s, u"Techno"_s)}));
             return env.startSignedIn(ownDjProfileJson());
         },
         u"MyOwnDjSessionsScreen"_s,
         {},
         [](TestEnvironment &, QQuickWindow *window, QQuickItem *screen) {
             return clickWhenShown(window, screen, u"editGenreButton"_s) && dialogOpened(screen, u"GenreDialog");
         },
         {u"combo box: Género Principal = Techno"_s, u"combo box: Subgénero = Elige un subgénero (opcional)"_s,
          u"push button: Guardar"_s}},
        {"DJ profile",
         [](TestEnvironment &env) {
             env.server.answer("GET", u"/djs/5/profile"_s, 200, publicProfileJson(u"kiko"_s));
             return env.startSignedIn();
         },
         u"DjProfileScreen"_s,
         {{u"djId"_s, 5}},
         {},
         {}},
        {"join a collective",
         [](TestEnvironment &env) {
             env.server.answer("GET", u"/collectives/"_s, 200, jsonArray({collectiveJson(9, u"Vinilo"_s, 3)}));
             return env.startSignedIn(userJson(1, u"ana"_s));
         },
         u"JoinCollectiveScreen"_s,
         {},
         {},
         {}},
        {"collective",
         signedInAsFounderOfGraves,
         u"ManageCollectiveScreen"_s,
         {},
         [](TestEnvironment &, QQuickWindow *, QQuickItem *screen) {
             return QTest::qWaitFor([screen] {
                 QQuickItem *members = findItem(screen, u"memberList"_s);
                 return members && members->property("count").toInt() == 2;
             });
         },
         {u"page tab: Detalles del Colectivo"_s}},
        {"expel dialog",
         signedInAsFounderOfGraves,
         u"ManageCollectiveScreen"_s,
         {},
         [](TestEnvironment &, QQuickWindow *window, QQuickItem *screen) {
             return clickInRow(window, screen, u"memberList"_s, 1, u"expelButton"_s)
                    && dialogOpened(screen, u"ExpelMemberDialog");
         },
         {u"dialog: ¿Expulsar a kiko?"_s, u"push button: Cancelar"_s, u"push button: Expulsar"_s}},
        {"edit a collective",
         signedInAsFounderOfGraves,
         u"EditCollectiveScreen"_s,
         {},
         [](TestEnvironment &, QQuickWindow *, QQuickItem *screen) { return editsGraves(screen); },
         {u"page tab: Editar Colectivo"_s}},
        {"delete dialog",
         signedInAsFounderOfGraves,
         u"EditCollectiveScreen"_s,
         {},
         [](TestEnvironment &, QQuickWindow *window, QQuickItem *screen) {
             return editsGraves(screen) && clickWhenShown(window, screen, u"deleteButton"_s)
                    && dialogOpened(screen, u"DeleteCollectiveDialog");
         },
         {}},
        {"join dialog",
         [](TestEnvironment &env) {
             env.server.answer("GET", u"/collectives/"_s, 200, jsonArray({collectiveJson(9, u"Vinilo"_s, 3)}));
             return env.startSignedIn(userJson(1, u"ana"_s));
         },
         u"JoinCollectiveScreen"_s,
         {},
         [](TestEnvironment &, QQuickWindow *window, QQuickItem *screen) {
             return clickInRow(window, screen, u"collectiveList"_s, 0) && dialogOpened(screen, u"JoinDialogContent");
         },
         {}},
        {"create a collective",
         [](TestEnvironment &env) { return env.startSignedIn(userJson(10, u"fundadora"_s)); },
         u"CreateCollectiveScreen"_s,
         {},
         {},
         {}},
        {"achievements",
         [](TestEnvironment &env) {
             env.server.answer("GET", u"/achievements"_s, 200, jsonArray({achievementJson(1, u"Primera escucha"_s)}));
             env.server.answer("GET", u"/achievements/my-unlocked"_s, 200, "[]");
             return env.startSignedIn(userJson(1, u"ana"_s));
         },
         u"AchievementsScreen"_s,
         {},
         {},
         {}},
    };
    return cases;
}

// Whether `heard` holds every entry of `page`, in its order (other entries may come between).
bool holdsInOrder(const QStringList &heard, const QStringList &page)
{
    qsizetype next = 0;
    for (const QString &entry : heard) {
        if (next < page.size() && entry == page[next])
            ++next;
    }
    return next == page.size();
}

} // namespace

class TestScreenReaderNames : public QObject, private ScreenFixture {
    Q_OBJECT

    // Every object this process shows, as a reader finds it on the bus, in the order it walks them.
    QList<HeardObject> heardObjects()
    {
        QProcess reader;
        reader.start(QStringLiteral(SONOVELA_SYSTEM_PYTHON),
                     {QStringLiteral(SONOVELA_ACCESSIBLE_NAMES_READER), QString::number(QCoreApplication::applicationPid())});
        // The bridge answers the reader from this event loop: wait with it running.
        if (!QTest::qWaitFor([&reader] { return reader.state() == QProcess::NotRunning; }, 60000)) {
            reader.kill();
            reader.waitForFinished();
            qWarning("The reader did not finish");
            return {};
        }
        if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
            qWarning().noquote() << "The reader failed:" << reader.readAllStandardError();
            return {};
        }
        QList<HeardObject> heard;
        for (const QJsonValue &entry : QJsonDocument::fromJson(reader.readAllStandardOutput()).array()) {
            HeardObject object{.role = entry[u"role"_s].toString(),
                               .name = entry[u"name"_s].toString(),
                               .description = entry[u"description"_s].toString(),
                               .enabled = entry[u"enabled"_s].toBool(),
                               .checked = entry[u"checked"_s].toBool(),
                               .selected = entry[u"selected"_s].toBool()};
            if (const QJsonValue value = entry[u"value"_s]; value.isObject()) {
                object.hasValue = true;
                object.minimum = value[u"minimum"_s].toDouble();
                object.maximum = value[u"maximum"_s].toDouble();
            }
            if (const QJsonArray extents = entry[u"extents"_s].toArray(); extents.size() == 4)
                object.extents = QRect(extents[0].toInt(), extents[1].toInt(), extents[2].toInt(), extents[3].toInt());
            heard << object;
        }
        return heard;
    }

    // What a reader gets wrong on the shown window: unnamed objects, combos and sliders without a
    // value, controls heard enabled that are disabled, and controls heard away from where they are drawn.
    QStringList faultsHeard(const QList<HeardObject> &heard)
    {
        QStringList faults;
        for (const HeardObject &object : heard) {
            if (object.name.isEmpty() && !containerRoles.contains(object.role))
                faults << u"unnamed "_s + object.spoken();
            if ((object.role == u"combo box"_s || object.role == u"slider"_s) && object.description.isEmpty())
                faults << u"no value heard: "_s + object.spoken();
            if (object.role == u"slider"_s && !(object.hasValue && object.maximum > object.minimum))
                faults << u"no range heard: "_s + object.spoken();
        }
        const QRectF window(QPointF(), harness->window()->size());
        for (QQuickItem *control : visibleControls(harness->window()->contentItem())) {
            // A control scrolled out of the window is not shown to a reader either.
            if (!window.intersects(control->mapRectToScene(QRectF(0, 0, control->width(), control->height()))))
                continue;
            const QString name = QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name);
            QList<HeardObject> named;
            std::copy_if(heard.begin(), heard.end(), std::back_inserter(named), [&name](const HeardObject &object) {
                return object.name == name && !containerRoles.contains(object.role);
            });
            if (named.size() != 1)
                continue;
            if (named[0].enabled != control->isEnabled())
                faults << u"heard "_s + (named[0].enabled ? u"enabled"_s : u"disabled"_s) + u" but is not: "_s
                              + named[0].spoken();
            // On the screen, below the window manager's title bar (the X server places the window).
            const QPoint drawn = harness->window()->mapToGlobal(control->mapToScene(QPointF(0, 0)).toPoint());
            if ((named[0].extents.topLeft() - drawn).manhattanLength() > 1)
                faults << u"heard at (%1, %2), drawn at (%3, %4): "_s.arg(named[0].extents.x())
                                  .arg(named[0].extents.y())
                                  .arg(drawn.x())
                                  .arg(drawn.y())
                              + named[0].spoken();
        }
        return faults;
    }

    // "role: name" of every input and button this process shows, in the order a reader walks them.
    QStringList heardInputsAndButtons()
    {
        QProcess reader;
        reader.start(QStringLiteral(SONOVELA_SYSTEM_PYTHON),
                     {QStringLiteral(SONOVELA_ACCESSIBLE_NAMES_READER), QString::number(QCoreApplication::applicationPid())});
        // The bridge answers the reader from this event loop: wait with it running.
        if (!QTest::qWaitFor([&reader] { return reader.state() == QProcess::NotRunning; }, 60000)) {
            reader.kill();
            reader.waitForFinished();
            return {u"the reader did not finish"_s};
        }
        if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0)
            return {u"the reader failed: "_s + QString::fromUtf8(reader.readAllStandardError())};
        QStringList heard;
        for (const QJsonValue &object : QJsonDocument::fromJson(reader.readAllStandardOutput()).array()) {
            const QString role = object[u"role"_s].toString();
            if (inputAndButtonRoles.contains(role))
                heard << role + u": "_s + object[u"name"_s].toString();
        }
        return heard;
    }

private Q_SLOTS:
    void init() { QVERIFY(startScreens()); }
    void cleanup() { finishScreens(); }

    void everyInputAndButtonIsHeardByItsName_data()
    {
        QTest::addColumn<QString>("screenType");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("sign-in") << u"LoginScreen"_s << signInHeard;
        QTest::newRow("registration") << u"RegisterScreen"_s << registrationHeard;
    }

    void everyInputAndButtonIsHeardByItsName()
    {
        QFETCH(QString, screenType);
        QFETCH(QStringList, expected);

        QVERIFY(showScreen(screenType));
        QCOMPARE(heardInputsAndButtons(), expected);
    }

    // Every screen and dialog: every object that says something has a name, combos and sliders
    // are heard with their value, disabled controls as disabled, and each where it is drawn.
    void everyScreenIsHeardWhole_data()
    {
        QTest::addColumn<int>("screenCase");
        // Each screen starts an app of its own; CTest runs the table in shards side by side.
        const QStringList shard = qEnvironmentVariable("SONOVELA_TEST_SHARD", u"0/1"_s).split(u'/');
        const int shardIndex = shard.value(0).toInt();
        const int shardCount = std::max(1, shard.value(1).toInt());
        for (int index = shardIndex; index < screenCases().size(); index += shardCount)
            QTest::newRow(screenCases()[index].row) << index;
    }

    void everyScreenIsHeardWhole()
    {
        QFETCH(int, screenCase);
        const ScreenCase &shown = screenCases()[screenCase];
        finishScreens();
        QVERIFY(startScreens(shown.prepare));
        QVERIFY(showScreen(shown.type, shown.properties));
        if (shown.afterShown)
            QVERIFY(shown.afterShown(*env, harness->window(), screen));
        QVERIFY(env->requestsEnded());
        QVERIFY(QQuickTest::qWaitForPolish(harness->window()));

        const QList<HeardObject> heard = heardObjects();
        QVERIFY(!heard.isEmpty());
        QStringList spoken;
        for (const HeardObject &object : heard)
            spoken << object.spoken();
        const QStringList faults = faultsHeard(heard);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"\n"_s) + u"\nheard: "_s + spoken.join(u" | "_s)));
        QVERIFY2(holdsInOrder(spoken, shown.heard), qPrintable(spoken.join(u" | "_s)));
    }

    // The registration page pushed over the sign-in screen and closed again, as a user does it,
    // round after round: the tree is read while the page slides in or out and once it is still.
    void theTreeStaysWholeWhilePagesArePushedAndPopped()
    {
        QQuickWindow *window = harness->showRootView(u"MyApp"_s);
        QVERIFY(window);
        auto *stack = window->property("stack").value<QQuickItem *>();
        const auto page = [stack] { return stack->property("currentItem").value<QQuickItem *>(); };
        const auto settled = [stack] { return !stack->property("busy").toBool(); };
        QTRY_VERIFY(findItem(page(), u"registerLink"_s));

        // Clicks the control that opens or closes the page: while the pages slide one of them is
        // heard whole, and once still the page that stays.
        const auto changePage = [&](const QString &control, const QStringList &staying, const QByteArray &step) {
            click(window, findItem(page(), control));
            const QStringList sliding = heardInputsAndButtons();
            QVERIFY2(holdsInOrder(sliding, registrationHeard) || holdsInOrder(sliding, signInHeard),
                     step + ": " + sliding.join(u", "_s).toUtf8());
            QTRY_VERIFY(settled());
            QCOMPARE(heardInputsAndButtons(), staying);
        };
        for (int round = 1; round <= 6; ++round) {
            const QByteArray where = "round " + QByteArray::number(round);
            changePage(u"registerLink"_s, registrationHeard, where + " pushing");
            if (QTest::currentTestFailed())
                return;
            click(window, findItem(page(), u"usernameField"_s));
            QCOMPARE(heardInputsAndButtons(), registrationHeard);
            changePage(u"loginLink"_s, signInHeard, where + " popping");
            if (QTest::currentTestFailed())
                return;
        }
    }
};

QTEST_MAIN(TestScreenReaderNames)
#include "test_screen_reader_names.moc"
