#include "core/genre_catalogue.h"
#include "dj_fixtures.h"
#include "features/dj/genre_dialog_view_model.h"
#include "service_test_support.h"
#include "services/session_queries.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela;
using namespace sonovela::testing;

class TestGenreDialogViewModel : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<GenreDialogViewModel> dialog;

    void open(const QString &sessionId, const QString &storedGenre)
    {
        dialog = std::make_unique<GenreDialogViewModel>();
        dialog->setSessionId(sessionId);
        dialog->setCurrentGenre(storedGenre);
        dialog->attach(env->container);
    }

    void choose(const QString &mainGenre, const QString &subgenre = {})
    {
        dialog->chooseMainGenre(int(mainGenres().indexOf(mainGenre)));
        QCOMPARE(dialog->selectedMainGenre(), mainGenre);
        if (!subgenre.isEmpty()) {
            dialog->chooseSubgenre(int(dialog->subgenres().indexOf(subgenre)));
            QCOMPARE(dialog->selectedSubgenre(), subgenre);
        }
    }

private Q_SLOTS:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        QVERIFY(env->startSignedIn(ownDjProfileJson()));
    }

    void cleanup()
    {
        dialog.reset();
        env.reset();
    }

    void catalogueHoldsEveryMainGenreInOrderWithItsSubgenres_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("mainGenre");
        QTest::addColumn<QStringList>("subgenres");
        QTest::newRow("1 House") << 0 << u"House"_s
                                 << QStringList{u"Tech House"_s, u"Deep House"_s, u"Progressive House"_s, u"Electro House"_s,
                                                u"Tribal"_s};
        QTest::newRow("2 Techno") << 1 << u"Techno"_s
                                  << QStringList{u"Melodic Techno"_s, u"Hard Techno"_s, u"Hypnotic Techno"_s, u"Minimal Techno"_s,
                                                 u"Industrial"_s};
        QTest::newRow("3 Trance") << 2 << u"Trance"_s
                                  << QStringList{u"Hard Trance"_s, u"Progressive Trance"_s, u"Vocal Trance"_s, u"Psy Trance"_s,
                                                 u"Classic Trance"_s};
        QTest::newRow("4 Hardcore") << 3 << u"Hardcore"_s
                                    << QStringList{u"Makina"_s, u"Bumping"_s, u"Hardstyle"_s, u"Schranz"_s, u"Happy Hardcore"_s};
        QTest::newRow("5 Acid") << 4 << u"Acid"_s << QStringList{u"Acid House"_s, u"Acid Techno"_s, u"Acid Trance"_s};
        QTest::newRow("6 Classic Dance") << 5 << u"Classic Dance"_s
                                         << QStringList{u"Remember 80"_s, u"Remember 90"_s, u"Remember 2000"_s, u"Eurodance"_s,
                                                        u"Italo Disco"_s};
        QTest::newRow("7 Synth-Pop") << 6 << u"Synth-Pop"_s << QStringList{u"Technopop"_s, u"Electropop"_s, u"Futurepop"_s};
        QTest::newRow("8 Drum & Bass") << 7 << u"Drum & Bass"_s << QStringList{u"Liquid Funk"_s, u"Neurofunk"_s, u"Jump-Up"_s};
        QTest::newRow("9 Breaks") << 8 << u"Breaks"_s << QStringList{u"Big Beat"_s, u"Nu Skool Breaks"_s, u"Breakbeat"_s};
        QTest::newRow("10 Dubstep") << 9 << u"Dubstep"_s << QStringList{u"Riddim"_s, u"Chillstep"_s, u"Future Garage"_s};
        QTest::newRow("11 UK Garage") << 10 << u"UK Garage"_s << QStringList{u"2-Step"_s, u"Speed Garage"_s, u"Bassline"_s};
        QTest::newRow("12 Downtempo") << 11 << u"Downtempo"_s << QStringList{u"Chill Out"_s, u"Lo-Fi Hip Hop"_s, u"Chillwave"_s};
        QTest::newRow("13 Ambient") << 12 << u"Ambient"_s << QStringList{u"Dark Ambient"_s, u"Psybient"_s, u"Space Music"_s};
        QTest::newRow("14 Industrial") << 13 << u"Industrial"_s << QStringList{u"EBM"_s, u"Aggrotech"_s, u"Power Noise"_s};
        QTest::newRow("15 IDM (Intelligent Dance Music)")
            << 14 << u"IDM (Intelligent Dance Music)"_s << QStringList{u"Glitch"_s, u"Abstract"_s, u"Drill 'n' Bass"_s};
        QTest::newRow("16 Trap (Electronic)")
            << 15 << u"Trap (Electronic)"_s << QStringList{u"Hybrid Trap"_s, u"Hard Trap"_s, u"Future Bass"_s};
    }

    void catalogueHoldsEveryMainGenreInOrderWithItsSubgenres()
    {
        QFETCH(int, position);
        QFETCH(QString, mainGenre);
        QFETCH(QStringList, subgenres);
        QCOMPARE(mainGenres().size(), 16);
        QCOMPARE(mainGenres()[position], mainGenre);
        QCOMPARE(genreMap()[position].name, mainGenre);
        QCOMPARE(subgenresOf(mainGenre), subgenres);
        QCOMPARE(genreMap()[position].subgenres, subgenres);
    }

    void aGenreOutsideTheCatalogueHasNoSubgenres()
    {
        QVERIFY(subgenresOf(u"Polka"_s).isEmpty());
        QVERIFY(subgenresOf(u"Deep House"_s).isEmpty());
    }

    void storedGenreGivesTheInitialSelections_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("mainGenre");
        QTest::addColumn<QString>("subgenre");
        QTest::newRow("main and subgenre") << u"House / Deep House"_s << u"House"_s << u"Deep House"_s;
        QTest::newRow("Industrial as Techno's subgenre") << u"Techno / Industrial"_s << u"Techno"_s << u"Industrial"_s;
        QTest::newRow("Industrial as main genre") << u"Industrial"_s << u"Industrial"_s << QString();
        QTest::newRow("Industrial with its own subgenre") << u"Industrial / EBM"_s << u"Industrial"_s << u"EBM"_s;
        QTest::newRow("subgenre of another main genre") << u"House / Garage"_s << u"House"_s << QString();
        QTest::newRow("subgenre of Techno under House") << u"House / Industrial"_s << u"House"_s << QString();
        QTest::newRow("no genre") << QString() << QString() << QString();
        QTest::newRow("slash without spaces") << u"House/Deep House"_s << QString() << QString();
        QTest::newRow("lower case") << u"house"_s << QString() << QString();
        QTest::newRow("main genre outside the catalogue") << u"Polka / Deep House"_s << QString() << QString();
        QTest::newRow("subgenre alone") << u"Deep House"_s << QString() << QString();
    }

    void storedGenreGivesTheInitialSelections()
    {
        QFETCH(QString, stored);
        QFETCH(QString, mainGenre);
        QFETCH(QString, subgenre);
        open(u"7"_s, stored);
        QCOMPARE(dialog->selectedMainGenre(), mainGenre);
        QCOMPARE(dialog->selectedSubgenre(), subgenre);
        QCOMPARE(dialog->mainGenreIndex(), int(mainGenres().indexOf(mainGenre)));
        QCOMPARE(dialog->subgenres(), subgenresOf(mainGenre));
        QCOMPARE(dialog->subgenreIndex(), subgenre.isEmpty() ? -1 : int(dialog->subgenres().indexOf(subgenre)));
        // "Guardar" is enabled exactly while a main genre is selected.
        QCOMPARE(dialog->canSave(), !mainGenre.isEmpty());
    }

    void choosingAnotherMainGenreClearsTheSubgenre()
    {
        open(u"7"_s, u"House / Deep House"_s);
        QSignalSpy changed(dialog.get(), &GenreDialogViewModel::selectionChanged);
        choose(u"Techno"_s);
        QCOMPARE(dialog->selectedSubgenre(), QString());
        QCOMPARE(dialog->subgenreIndex(), -1);
        QCOMPARE(dialog->subgenres(), subgenresOf(u"Techno"_s));
        QCOMPARE(changed.size(), 1);
        // Even choosing the same main genre again clears it.
        choose(u"Techno"_s, u"Hard Techno"_s);
        choose(u"Techno"_s);
        QCOMPARE(dialog->selectedSubgenre(), QString());
        QCOMPARE(dialog->genreText(), u"Techno"_s);
    }

    void savingSendsTheGenreTextAndRefetchesTheList_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("mainGenre");
        QTest::addColumn<QString>("subgenre");
        QTest::addColumn<QString>("sent");
        QTest::newRow("main genre alone") << QString() << u"Ambient"_s << QString() << u"Ambient"_s;
        QTest::newRow("main genre and subgenre") << u"Techno"_s << u"House"_s << u"Deep House"_s << u"House / Deep House"_s;
        QTest::newRow("unknown subgenre dropped") << u"House / Garage"_s << QString() << QString() << u"House"_s;
    }

    void savingSendsTheGenreTextAndRefetchesTheList()
    {
        QFETCH(QString, stored);
        QFETCH(QString, mainGenre);
        QFETCH(QString, subgenre);
        QFETCH(QString, sent);
        env->server.answer("GET", ownSessionsPath, 200, jsonArray({ownSessionJson(7, u"Set"_s, stored)}));
        env->server.answer("GET", ownSessionsPath, 200, jsonArray({ownSessionJson(7, u"Set"_s, sent)}));
        env->server.answer("PATCH", u"/sessions/7"_s, 200,
                           R"({"message": "ok", "session": )" + ownSessionJson(7, u"Set"_s, sent) + "}");
        const auto ownSessions = env->container.subscribe(myOwnDjSessionsProvider);
        QTRY_VERIFY(ownSessions.value().hasData() && !ownSessions.value().value()->isEmpty());
        MessageLog messages(*env);

        open(u"7"_s, stored);
        if (!mainGenre.isEmpty())
            choose(mainGenre, subgenre);
        QSignalSpy closed(dialog.get(), &GenreDialogViewModel::closeRequested);
        dialog->save();
        QVERIFY(dialog->saving());
        QVERIFY(!dialog->canSave());
        QTRY_COMPARE(closed.size(), 1);

        const QList<FakeHttpServer::Request> patches = env->server.requestsTo("PATCH", u"/sessions/7"_s);
        QCOMPARE(patches.size(), 1);
        QCOMPARE(jsonBody(patches[0]), jsonValue(R"({"genre": ")" + sent.toUtf8() + R"("})"));
        QCOMPARE(messages.lines(),
                 QStringList({u"Default: Actualizando género..."_s, u"Success: ¡Género actualizado con éxito!"_s}));
        QTRY_COMPARE(env->server.requestsTo("GET", ownSessionsPath).size(), 2);
        QTRY_COMPARE(ownSessions.value().value()->first().genre(), sent);
    }

    void savingTheSameGenreClosesWithoutARequest_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("mainGenre");
        QTest::addColumn<QString>("subgenre");
        QTest::newRow("unchanged") << u"House / Deep House"_s << QString() << QString();
        QTest::newRow("chosen again") << u"Industrial"_s << u"Industrial"_s << QString();
    }

    void savingTheSameGenreClosesWithoutARequest()
    {
        QFETCH(QString, stored);
        QFETCH(QString, mainGenre);
        QFETCH(QString, subgenre);
        MessageLog messages(*env);
        open(u"7"_s, stored);
        if (!mainGenre.isEmpty())
            choose(mainGenre, subgenre);
        QSignalSpy closed(dialog.get(), &GenreDialogViewModel::closeRequested);
        dialog->save();
        QCOMPARE(closed.size(), 1);
        QVERIFY(!dialog->saving());

        // The sentinel: a request sent afterwards through the same client is the first the server sees.
        env->server.answer("PATCH", u"/sessions/8"_s, 200, R"({"session": )" + ownSessionJson(8, u"S"_s, {}) + "}");
        open(u"8"_s, {});
        choose(u"Acid"_s);
        QSignalSpy sentinelClosed(dialog.get(), &GenreDialogViewModel::closeRequested);
        dialog->save();
        QTRY_COMPARE(sentinelClosed.size(), 1);
        QCOMPARE(env->server.requestsTo("PATCH", u"/sessions/7"_s).size(), 0);
        QCOMPARE(messages.lines(),
                 QStringList({u"Default: Actualizando género..."_s, u"Success: ¡Género actualizado con éxito!"_s}));
    }

    void nothingToSaveWithoutAMainGenre()
    {
        open(u"7"_s, u"house"_s);
        QSignalSpy closed(dialog.get(), &GenreDialogViewModel::closeRequested);
        dialog->save();
        QCOMPARE(closed.size(), 0);
        QVERIFY(!dialog->saving());
    }

    void aFailedSaveKeepsTheDialogAndItsSelections()
    {
        env->server.answer("PATCH", u"/sessions/7"_s, 403, R"({"error": "No es tu sesión"})");
        MessageLog messages(*env);
        open(u"7"_s, u"House"_s);
        choose(u"Trance"_s, u"Psy Trance"_s);
        QSignalSpy closed(dialog.get(), &GenreDialogViewModel::closeRequested);
        dialog->save();
        QTRY_VERIFY(!dialog->saving());

        QCOMPARE(closed.size(), 0);
        QCOMPARE(messages.lines(), QStringList({u"Default: Actualizando género..."_s,
                                                u"Failure: Error al actualizar: Exception: No es tu sesión"_s}));
        QCOMPARE(dialog->selectedMainGenre(), u"Trance"_s);
        QCOMPARE(dialog->selectedSubgenre(), u"Psy Trance"_s);
        QVERIFY(dialog->canSave());
    }

    void anOutcomeAfterTheDialogClosedShowsNothingButStillRefetches()
    {
        env->server.answer("GET", ownSessionsPath, 200, jsonArray({ownSessionJson(7, u"Set"_s, u"House"_s)}));
        env->server.enqueue(
            "PATCH", u"/sessions/7"_s,
            {.status = 200, .body = R"({"session": )" + ownSessionJson(7, u"Set"_s, u"Acid"_s) + "}", .held = true});
        const auto ownSessions = env->container.subscribe(myOwnDjSessionsProvider);
        QTRY_VERIFY(ownSessions.value().hasData() && !ownSessions.value().value()->isEmpty());
        MessageLog messages(*env);
        open(u"7"_s, u"House"_s);
        choose(u"Acid"_s);
        dialog->save();
        QTRY_COMPARE(env->server.requestsTo("PATCH", u"/sessions/7"_s).size(), 1);
        dialog.reset();
        env->server.release();

        QTRY_COMPARE(env->server.requestsTo("GET", ownSessionsPath).size(), 2);
        QCOMPARE(messages.lines(), QStringList({u"Default: Actualizando género..."_s}));
    }

    // The dialog can be cancelled while it saves: the request goes on, and its outcome is told
    // while the screen the dialog was opened over is still shown.
    void aSaveGoesOnAfterTheDialogIsCancelled_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("screenStays");
        QTest::addColumn<QStringList>("told");
        const QString progress = u"Default: Actualizando género..."_s;
        QTest::newRow("saved, screen shown")
            << 200 << true << QStringList{progress, u"Success: ¡Género actualizado con éxito!"_s};
        QTest::newRow("refused, screen shown")
            << 403 << true << QStringList{progress, u"Failure: Error al actualizar: Exception: No es tu sesión"_s};
        QTest::newRow("saved, screen closed") << 200 << false << QStringList{progress};
    }

    void aSaveGoesOnAfterTheDialogIsCancelled()
    {
        QFETCH(int, status);
        QFETCH(bool, screenStays);
        QFETCH(QStringList, told);
        env->server.enqueue("PATCH", u"/sessions/7"_s,
                            {.status = status,
                             .body = status == 200 ? R"({"session": )" + ownSessionJson(7, u"Set"_s, u"Acid"_s) + "}"
                                                   : QByteArray(R"({"error": "No es tu sesión"})"),
                             .held = true});
        env->server.answer("GET", ownSessionsPath, 200, jsonArray({ownSessionJson(7, u"Set"_s, u"House"_s)}));
        const auto ownSessions = env->container.subscribe(myOwnDjSessionsProvider);
        QTRY_VERIFY(ownSessions.value().hasData());
        auto screen = std::make_unique<QObject>();
        MessageLog messages(*env);
        open(u"7"_s, u"House"_s);
        dialog->setScreen(screen.get());
        choose(u"Acid"_s);
        dialog->save();
        QTRY_COMPARE(env->server.requestsTo("PATCH", u"/sessions/7"_s).size(), 1);
        dialog.reset();
        if (!screenStays)
            screen.reset();
        env->server.release();

        if (screenStays) {
            QTRY_COMPARE(messages.lines(), told);
        } else {
            // The list is refetched right before the outcome would be told.
            QTRY_COMPARE(env->server.requestsTo("GET", ownSessionsPath).size(), 2);
            QCOMPARE(messages.lines(), told);
        }
    }
};

QTEST_MAIN(TestGenreDialogViewModel)
#include "test_genre_dialog_view_model.moc"
