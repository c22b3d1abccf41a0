#include "app/first_screen_preparation.h"
#include "app/qml_engine_setup.h"
#include "app/startup_probe.h"
#include "core/container.h"
#include "core/secret_redaction.h"
#include "services/api_config.h"
#include "services/audio/audio_session.h"
#include "services/audio/dummy_audio_handler.h"
#include "services/desktop/desktop_window.h"
#include "services/desktop/mpris_service.h"
#include "services/desktop/orderly_quit.h"
#include "services/desktop/single_instance.h"
#include "services/desktop/vote_notifier.h"

#include <QDBusConnection>

#include <QGuiApplication>
#include <QIcon>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// How long the window waits for the stored sign-in and Discover's list before it shows the
// loading screen instead: a fraction of what building the window itself takes.
constexpr sonovela::Milliseconds firstScreenPatience = 200ms;

// The one media-session handler of the run, created here and handed to the container.
void registerAudioHandler(sonovela::Container &container)
{
    auto handler = std::make_shared<std::unique_ptr<sonovela::AudioHandler>>(
        std::make_unique<sonovela::DummyAudioHandler>());
    container.overrideWith(sonovela::audioHandlerProvider,
                           [handler](sonovela::Container &) { return std::move(*handler); });
}

// The stream's audio properties and the media-session handler; false when they cannot be set up.
bool prepareAudioSession(sonovela::Container &container)
{
    try {
        sonovela::configureAudioSessionForMusic();
        registerAudioHandler(container);
        return true;
    } catch (...) {
        return false;
    }
}

std::unique_ptr<QQmlApplicationEngine> runRootView(sonovela::Container &container, const QString &file)
{
    auto engine = std::make_unique<QQmlApplicationEngine>();
    sonovela::prepareQmlEngine(*engine, container);
    engine->load(QUrl(u"qrc:/Sonovela/"_s + file));
    if (engine->rootObjects().isEmpty())
        throw std::runtime_error("the root view could not be built");
    return engine;
}

// The media controls and the vote notification; they exist only with a session bus.
struct DesktopServices {
    std::unique_ptr<sonovela::MprisService> mediaControls;
    std::unique_ptr<sonovela::VoteNotifier> voteNotifier;
};

// After the first frame: the media controls read the player, which loads the audio backend.
void startDesktopServicesAfterFirstFrame(QQmlApplicationEngine &engine, sonovela::Container &container,
                                         DesktopServices &services)
{
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    const auto start = [&container, &services] {
        const QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;
        services.mediaControls = std::make_unique<sonovela::MprisService>(container);
        services.mediaControls->publishOn(bus);
        services.voteNotifier = std::make_unique<sonovela::VoteNotifier>(container, bus);
    };
    if (window)
        QObject::connect(window, &QQuickWindow::frameSwapped, qApp, start, Qt::SingleShotConnection);
    else
        start();
}

// The view shown when the app's own cannot be built; its container only supplies the backdrop's clock.
std::unique_ptr<QQmlApplicationEngine> runErrorView(sonovela::Container &errorContainer)
{
    try {
        return runRootView(errorContainer, u"app/AudioServiceErrorApp.qml"_s);
    } catch (...) {
        return nullptr;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    sonovela::SecretRedaction::install();
    QGuiApplication::setApplicationName(u"Sonovela"_s);
    QGuiApplication::setDesktopFileName(u"sonovela"_s);
    QGuiApplication app(argc, argv);
    app.setWindowIcon(QIcon(u":/icons/sonovela.svg"_s));
    // The toolkit's own texts (tooltips and the like) stay in US English; the app's are Spanish.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    const sonovela::BaseUrlCheck baseUrl = sonovela::checkBaseUrl(sonovela::configuredBaseUrl());
    if (!baseUrl.problem.isEmpty()) {
        std::fprintf(stderr, "sonovela: %s\n", qPrintable(baseUrl.problem));
        return 1;
    }

    // Edge-to-edge drawing and transparent system bars have no desktop counterpart.
    sonovela::Container container;
    // A second start brings the running copy forward instead of opening another window.
    sonovela::SingleInstance instance(container.read(sonovela::desktopWindowProvider));
    switch (instance.claim(QDBusConnection::sessionBus())) {
    case sonovela::SingleInstance::Outcome::activatedRunning:
        return 0;
    case sonovela::SingleInstance::Outcome::runningUnanswered:
        std::fprintf(stderr, "sonovela: Sonovela ya está abierta, pero no responde.\n");
        return 1;
    case sonovela::SingleInstance::Outcome::first:
    case sonovela::SingleInstance::Outcome::noBus:
        break;
    }
    // exit(), not quit(): quit() first asks the window to close, and the window waits for this very signal.
    QObject::connect(&container.read(sonovela::orderlyQuitProvider), &sonovela::OrderlyQuit::readyToQuit, &app,
                     [] { QCoreApplication::exit(0); });
    sonovela::Container errorContainer;
    std::unique_ptr<QQmlApplicationEngine> engine;
    DesktopServices desktopServices;
    // Runs from the event loop, where exit() is heard: the app's view, or the error view instead.
    const auto showWindow = [&](bool appViewPossible) {
        if (appViewPossible) {
            try {
                engine = runRootView(container, u"app/MyApp.qml"_s);
                startDesktopServicesAfterFirstFrame(*engine, container, desktopServices);
            } catch (...) {
                engine.reset();
            }
        }
        if (!engine)
            engine = runErrorView(errorContainer);
        if (!engine) {
            QCoreApplication::exit(1);
            return;
        }
        sonovela::StartupProbe::installIfRequested(*engine);
    };
    if (!prepareAudioSession(container)) {
        QMetaObject::invokeMethod(&app, [&] { showWindow(false); }, Qt::QueuedConnection);
        return app.exec();
    }
    sonovela::FirstScreenPreparation preparation(container, firstScreenPatience);
    QObject::connect(&preparation, &sonovela::FirstScreenPreparation::ready, &app, [&] {
        showWindow(true);
        preparation.release();
    }, Qt::QueuedConnection);
    preparation.start();
    return app.exec();
}
