#include "app/command_line.h"
#include "app/demo_server.h"
#include "app/seed.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <exception>

#include <pthread.h>

using namespace sonovela::server;

namespace {

QString secretText(const QString &value, bool isDefault, const char *setting)
{
    return isDefault ? value + QStringLiteral(" (default)") : QStringLiteral("(as set by %1)").arg(QLatin1StringView(setting));
}

void printBanner(const DemoServer &server, const CommandLine &commandLine)
{
    const ServerConfig &config = commandLine.config;
    std::printf("sonovela-demo-server: data folder %s\n", qPrintable(config.dataDir));
    std::printf("sonovela-demo-server: drive root %s\n", qPrintable(config.effectiveDriveRoot()));
    if (!server.seededNow())
        std::printf("sonovela-demo-server: existing data kept; the passwords below are those of its first start\n");
    std::printf("demo listener: %s  password: %s\n", qPrintable(seed::listenerEmail),
                qPrintable(secretText(config.seed.listenerPassword, commandLine.defaultListenerPassword,
                                      "SONOVELA_DEMO_LISTENER_PASSWORD")));
    std::printf("demo DJ: %s  password: %s\n", qPrintable(seed::djEmail),
                qPrintable(secretText(config.seed.djPassword, commandLine.defaultDjPassword, "SONOVELA_DEMO_DJ_PASSWORD")));
    std::printf(
        "demo collective: \"%s\"  key: %s\n", qPrintable(seed::collectiveName),
        qPrintable(secretText(config.seed.collectiveKey, commandLine.defaultCollectiveKey, "SONOVELA_DEMO_COLLECTIVE_KEY")));
    // The one line scripts read to find the server.
    std::printf("SONOVELA_DEMO_SERVER_URL=%s\n", qPrintable(server.baseUrl()));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("sonovela-demo-server"));
    const CommandLine commandLine = parseCommandLine(QCoreApplication::arguments());

    // Blocked before any thread starts, so only sigwait() below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        DemoServer server(commandLine.config);
        server.start();
        printBanner(server, commandLine);
        int received = 0;
        sigwait(&stopSignals, &received);
        std::printf("sonovela-demo-server: stopping\n");
        server.stop();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "sonovela-demo-server: %s\n", error.what());
        return 1;
    }
    return 0;
}
