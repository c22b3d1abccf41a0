#include "app/snack_bar_queue.h"
#include "core/core_providers.h"
#include "manual_scheduler.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela;
using namespace sonovela::testing;
using namespace std::chrono_literals;

class TestSnackBarQueue : public QObject {
    Q_OBJECT

    std::unique_ptr<Container> container;
    ManualScheduler *scheduler = nullptr;
    std::unique_ptr<SnackBarQueue> queue;

    Messenger &messenger() { return container->read(messengerProvider); }

private Q_SLOTS:
    void init()
    {
        container = std::make_unique<Container>();
        container->overrideWith(schedulerProvider, [this](Container &) {
            auto manual = std::make_unique<ManualScheduler>();
            scheduler = manual.get();
            return manual;
        });
        queue = std::make_unique<SnackBarQueue>();
        queue->attach(*container);
    }

    void cleanup()
    {
        queue.reset();
        container.reset();
    }

    void messageShowsForItsDuration()
    {
        QVERIFY(!queue->shown());
        messenger().show(u"¡Registro exitoso!"_s, Messenger::Kind::Success, 3000);
        QVERIFY(queue->shown());
        QCOMPARE(queue->text(), u"¡Registro exitoso!"_s);
        QCOMPARE(queue->kind(), Messenger::Kind::Success);
        scheduler->advance(2999ms);
        QVERIFY(queue->shown());
        scheduler->advance(1ms);
        QVERIFY(!queue->shown());
    }

    void laterMessagesWaitForTheCurrentOne()
    {
        messenger().show(u"primero"_s, Messenger::Kind::Failure);
        messenger().show(u"segundo"_s, Messenger::Kind::Info, 1000);
        QCOMPARE(queue->text(), u"primero"_s);
        scheduler->advance(Milliseconds(Messenger::defaultDurationMs));
        QVERIFY(queue->shown());
        QCOMPARE(queue->text(), u"segundo"_s);
        QCOMPARE(queue->kind(), Messenger::Kind::Info);
        scheduler->advance(1000ms);
        QVERIFY(!queue->shown());
    }

    void aResultReplacesTheProgressMessageAtOnce()
    {
        messenger().showProgress(u"Actualizando género..."_s);
        QCOMPARE(queue->text(), u"Actualizando género..."_s);
        scheduler->advance(500ms);
        messenger().show(u"¡Género actualizado con éxito!"_s, Messenger::Kind::Success, 3000);
        QCOMPARE(queue->text(), u"¡Género actualizado con éxito!"_s);
        QCOMPARE(queue->kind(), Messenger::Kind::Success);
        // The result keeps its own duration; the progress message's end takes nothing away.
        scheduler->advance(2999ms);
        QVERIFY(queue->shown());
        scheduler->advance(1ms);
        QVERIFY(!queue->shown());
    }

    void aProgressMessageWithoutResultLastsItsDuration()
    {
        messenger().showProgress(u"Iniciando sincronización..."_s, 2000);
        scheduler->advance(1999ms);
        QCOMPARE(queue->text(), u"Iniciando sincronización..."_s);
        scheduler->advance(1ms);
        QVERIFY(!queue->shown());
    }

    void aWaitingProgressMessageIsDroppedWhenItsResultComes()
    {
        messenger().show(u"Perfil actualizado con éxito!"_s, Messenger::Kind::Success, 1000);
        messenger().showProgress(u"Iniciando sincronización..."_s);
        messenger().show(u"Sincronización solicitada."_s, Messenger::Kind::Info, 1000);
        QCOMPARE(queue->text(), u"Perfil actualizado con éxito!"_s);
        scheduler->advance(1000ms);
        QCOMPARE(queue->text(), u"Sincronización solicitada."_s);
        scheduler->advance(1000ms);
        QVERIFY(!queue->shown());
    }

    void anOrdinaryMessageIsNotReplacedByTheNext()
    {
        messenger().show(u"Máximo 5 redes sociales."_s, Messenger::Kind::Default, 1000);
        messenger().showProgress(u"Actualizando género..."_s);
        QCOMPARE(queue->text(), u"Máximo 5 redes sociales."_s);
        scheduler->advance(1000ms);
        QCOMPARE(queue->text(), u"Actualizando género..."_s);
    }
};

QTEST_GUILESS_MAIN(TestSnackBarQueue)
#include "test_snack_bar_queue.moc"
