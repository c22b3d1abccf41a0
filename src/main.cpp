#include "app/first_screen_preparation.h"
#include "app/graphics_driver_preload.h"
#include "app/qml_engine_setup.h"
#include "app/startup_probe.h"
#include "core/container.h"
#include "core/core_providers.h"
#include "core/process_environment.h"
#include "core/secret_redaction.h"
#include "models/json_parser.h"
#include "services/api_config.h"
#include "services/audio/audio_session.h"
#include "services/audio/dummy_audio_handler.h"
#include "services/desktop/application_id.h"
#include "services/desktop/desktop_animation_setting.h"
#include "services/desktop/desktop_window.h"
#include "services/desktop/mpris_service.h"
#include "services/desktop/orderly_quit.h"
#include "services/desktop/picture_motion.h"
#include "services/desktop/single_instance.h"
#include "services/desktop/vote_notifier.h"

#include <QDBusConnection>

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QLibraryInfo>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QTranslator>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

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
    auto handler = std::make_shared<std::unique_ptr<sonovela::AudioHandler>>(std::make_unique<sonovela::DummyAudioHandler>());
    container.overrideWith(sonovela::audioHandlerProvider, [handler](sonovela::Container &) { return std::move(*handler); });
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

QUrl moduleFileUrl(const QString &file)
{
    return QUrl(u"qrc:/Sonovela/"_s + file);
}

// Starts loading a view's types on the QML loader thread, so that building it later finds them ready.
void loadTypesAhead(QQmlEngine &engine, const QString &file)
{
    new QQmlComponent(&engine, moduleFileUrl(file), QQmlComponent::Asynchronous, &engine);
}

std::unique_ptr<QQmlApplicationEngine> makeEngine(sonovela::Container &container)
{
    auto engine = std::make_unique<QQmlApplicationEngine>();
    sonovela::prepareQmlEngine(*engine, container);
    return engine;
}

// Builds the root view in the given engine; throws, dropping the engine, if it cannot.
std::unique_ptr<QQmlApplicationEngine> runRootView(std::unique_ptr<QQmlApplicationEngine> engine, const QString &file)
{
    engine->load(moduleFileUrl(file));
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
void startDesktopServicesAfterFirstFrame(QQmlApplicationEngine &engine, sonovela::Container &container, DesktopServices &services)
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

// Start-up is over this long after the first frame: the first screen's rows, its pictures and the
// desktop services have come.
constexpr sonovela::Milliseconds startupSettling = 2s;

// What start-up used and let go stays with the process unless given back: the JSON parser keeps
// buffers sized for the largest first answer (Discover's list), and glibc keeps the free pages
// of every thread's arena (the render thread's and the QML loader's among them). Given back once
// start-up has settled; a later long answer allocates its buffers again.
void giveBackStartupMemory()
{
    sonovela::releaseKeptJsonBuffers();
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void giveBackStartupMemoryOnceSettled(QQmlApplicationEngine &engine, sonovela::Container &container, sonovela::TimerPtr &timer)
{
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window)
        return;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, qApp,
        [&container, &timer] {
            timer = container.read(sonovela::schedulerProvider).singleShot(startupSettling, giveBackStartupMemory);
        },
        Qt::SingleShotConnection);
}

// The view shown when the app's own cannot be built; its container only supplies the backdrop's clock.
std::unique_ptr<QQmlApplicationEngine> runErrorView(sonovela::Container &errorContainer)
{
    try {
        return runRootView(makeEngine(errorContainer), u"app/AudioServiceErrorApp.qml"_s);
    } catch (...) {
        return nullptr;
    }
}

// The file dialog is the desktop's own (through the XDG desktop portal) where the desktop offers
// one; without a portal the theme falls back to the desktop's usual one. A theme chosen by the
// user's environment stays.
void preferTheDesktopsFileChooser()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORMTHEME"))
        sonovela::setForThisProcess("QT_QPA_PLATFORMTHEME", "xdgdesktopportal");
}

// Mesa's software rasteriser (llvmpipe) starts one thread per core and wakes them all for every
// frame: on a machine with many cores that costs more than the drawing itself (Discover at
// 1920 x 1080 on 15 cores: 10.6 to 11.4 % of a core with one per core, 6.9 to 7.6 % with two). Two
// keep a scrolled frame shared between rasterisers. Only llvmpipe reads the variable, and a count the
// user chose stays; it must be set before the first GL context.
void limitTheSoftwareRasteriserThreads()
{
    if (qEnvironmentVariableIsEmpty("LP_NUM_THREADS"))
        sonovela::setForThisProcess("LP_NUM_THREADS", "2");
}

// The window's scene is flat: without a depth buffer Qt Quick draws its opaque parts in order
// instead (the same picture), and only a rotated clip would need the stencil, which no screen has.
// Without the two the software renderer keeps no window-sized depth-stencil buffer: 5.8 MiB less
// resident at 1000 x 700 on Discover. Page layers keep a buffer of their own (Qt 6.4 always makes
// one). Read when the first window is made; a choice of the user's stays.
void drawWithoutDepthAndStencilBuffers()
{
    if (qEnvironmentVariableIsEmpty("QSG_NO_DEPTH_BUFFER"))
        sonovela::setForThisProcess("QSG_NO_DEPTH_BUFFER", "1");
    if (qEnvironmentVariableIsEmpty("QSG_NO_STENCIL_BUFFER"))
        sonovela::setForThisProcess("QSG_NO_STENCIL_BUFFER", "1");
}

// Every size the build rendered (src/CMakeLists.txt); the window system picks among them. Read as
// PNG without detecting the format: detecting it loads every image format plugin to ask each one.
void setTheWindowIcon(QGuiApplication &app)
{
    QIcon icon;
    for (const QFileInfo &picture : QDir(u":/window-icon"_s).entryInfoList()) {
        QImageReader reader(picture.filePath(), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    app.setWindowIcon(icon);
}

// The toolkit's own texts (the file dialog, a text field's menu, tooltips) and its dates in Spanish,
// as the app's own texts are.
void speakSpanishInTheToolkit(QGuiApplication &app, QTranslator &translator)
{
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    if (translator.load(QLocale(), u"qt"_s, u"_"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&translator);
    else
        qWarning("Qt's Spanish translations are not installed; the toolkit's own texts stay in English");
}

} // namespace

int main(int argc, char *argv[])
{
    sonovela::SecretRedaction::install();
    QGuiApplication::setApplicationName(u"Sonovela"_s);
    QGuiApplication::setDesktopFileName(QString::fromLatin1(sonovela::applicationId));
    preferTheDesktopsFileChooser();
    limitTheSoftwareRasteriserThreads();
    drawWithoutDepthAndStencilBuffers();
    QGuiApplication app(argc, argv);
    setTheWindowIcon(app);
    QTranslator toolkitTexts;
    speakSpanishInTheToolkit(app, toolkitTexts);

    const sonovela::BaseUrlCheck baseUrl = sonovela::checkBaseUrl(sonovela::configuredBaseUrl());
    if (!baseUrl.problem.isEmpty()) {
        std::fprintf(stderr, "sonovela: %s\n", qPrintable(baseUrl.problem));
        return 1;
    }

    sonovela::Container container;
    // A second start brings the running copy forward instead of opening another window.
    sonovela::SingleInstance instance(container.read(sonovela::desktopWindowProvider));
    switch (instance.claim(QDBusConnection::sessionBus())) {
    case sonovela::SingleInstance::Outcome::ActivatedRunning:
        return 0;
    case sonovela::SingleInstance::Outcome::RunningUnanswered:
        std::fprintf(stderr, "sonovela: Sonovela ya está abierta, pero no responde.\n");
        return 1;
    case sonovela::SingleInstance::Outcome::First:
    case sonovela::SingleInstance::Outcome::NoBus:
        break;
    }
    // Asked now without waiting; the answer comes once the event loop runs, and until then the
    // backdrop shows its first picture either way.
    const sonovela::DesktopAnimationSetting animationSetting(container.read(sonovela::pictureMotionProvider),
                                                             QDBusConnection::sessionBus());
    // exit(), not quit(): quit() first asks the window to close, and the window waits for this very signal.
    QObject::connect(&container.read(sonovela::orderlyQuitProvider), &sonovela::OrderlyQuit::readyToQuit, &app,
                     [] { QCoreApplication::exit(0); });
    sonovela::Container errorContainer;
    std::unique_ptr<QQmlApplicationEngine> appEngine;
    std::unique_ptr<QQmlApplicationEngine> engine;
    DesktopServices desktopServices;
    sonovela::TimerPtr startupMemoryRelease;
    // Runs from the event loop, where exit() is heard: the app's view, or the error view instead.
    const auto showWindow = [&](bool appViewPossible) {
        if (appViewPossible) {
            try {
                engine = runRootView(std::move(appEngine), u"app/MyApp.qml"_s);
                startDesktopServicesAfterFirstFrame(*engine, container, desktopServices);
                giveBackStartupMemoryOnceSettled(*engine, container, startupMemoryRelease);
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
        QMetaObject::invokeMethod(
            &app, [&] { showWindow(false); }, Qt::QueuedConnection);
        return app.exec();
    }
    // The root view's types start loading on the QML loader thread while the sign-in and
    // Discover's list are awaited, so only building its objects is left once they are known.
    appEngine = makeEngine(container);
    loadTypesAhead(*appEngine, u"app/MyApp.qml"_s);
    sonovela::FirstScreenPreparation preparation(container, firstScreenPatience);
    // The homes are loaded by file when shown; a valid sign-in tells which one comes first.
    QObject::connect(&preparation, &sonovela::FirstScreenPreparation::signedIn, appEngine.get(), [engine = appEngine.get()] {
        loadTypesAhead(*engine, u"app/MainScreen.qml"_s);
        loadTypesAhead(*engine, u"features/discover/DiscoverScreen.qml"_s);
    });
    QObject::connect(
        &preparation, &sonovela::FirstScreenPreparation::ready, &app,
        [&] {
            showWindow(true);
            preparation.release();
        },
        Qt::QueuedConnection);
    preparation.start();
    // Started after the keyring is asked: loading the driver holds the dynamic loader, and the
    // keyring's library is loaded as it is asked.
    const sonovela::GraphicsDriverPreload driverPreload;
    return app.exec();
}
