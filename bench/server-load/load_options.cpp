#include "load_options.h"

#include <QCommandLineParser>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace sonovela::bench {

namespace {

struct Bounded {
    QCommandLineOption option;
    int minimum;
    int maximum;
};

int valueOf(const QCommandLineParser &parser, const Bounded &bounded, int fallback)
{
    if (!parser.isSet(bounded.option))
        return fallback;
    bool ok = false;
    const int value = parser.value(bounded.option).toInt(&ok);
    if (!ok || value < bounded.minimum || value > bounded.maximum) {
        std::fprintf(stderr, "--%s must be a whole number from %d to %d\n", qPrintable(bounded.option.names().constFirst()),
                     bounded.minimum, bounded.maximum);
        std::exit(2);
    }
    return value;
}

} // namespace

LoadOptions parseLoadOptions(const QStringList &arguments, const QString &defaultServerExecutable)
{
    LoadOptions options;
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Starts the demo server on a loopback port with a fresh data folder and runs simulated listeners "
        "against it, then checks every acknowledged vote."_s);
    parser.addHelpOption();
    const Bounded listeners{{u"listeners"_s, u"Concurrent listeners (1-200)."_s, u"count"_s}, 1, 200};
    const Bounded seconds{{u"seconds"_s, u"Length of the run (1-600)."_s, u"seconds"_s}, 1, 600};
    const Bounded sets{{u"sets"_s, u"Sets of the bench DJ to listen to and vote (1-5000)."_s, u"count"_s}, 1, 5000};
    const Bounded saves{{u"progress-saves"_s, u"Positions saved along a set before the last (0-20)."_s, u"count"_s}, 0, 20};
    const Bounded pause{{u"pause-ms"_s, u"A listener's pause between two requests (0-10000)."_s, u"ms"_s}, 0, 10000};
    const Bounded guessers{{u"wrong-password-loops"_s,
                            u"Sign-in loops with wrong passwords beside the listeners, "
                            "each from a loopback address of its own (0-128)."_s,
                            u"count"_s},
                           0,
                           128};
    const Bounded slowSockets{{u"slow-header-sockets"_s,
                               u"Sockets sending a request head a byte a second beside "
                               "the listeners (0-256)."_s,
                               u"count"_s},
                              0,
                              256};
    const QCommandLineOption stagger(u"stagger"_s, u"Each listener starts at a random moment within its first "
                                                   "pause instead of all at once."_s);
    const QCommandLineOption server(u"server"_s, u"The demo server executable."_s, u"path"_s, defaultServerExecutable);
    for (const Bounded *bounded : {&listeners, &seconds, &sets, &saves, &pause, &guessers, &slowSockets})
        parser.addOption(bounded->option);
    parser.addOption(stagger);
    parser.addOption(server);
    parser.process(arguments);

    options.listeners = valueOf(parser, listeners, options.listeners);
    options.duration = std::chrono::seconds(valueOf(parser, seconds, int(options.duration.count())));
    options.sets = valueOf(parser, sets, options.sets);
    options.progressSaves = valueOf(parser, saves, options.progressSaves);
    options.pause = std::chrono::milliseconds(valueOf(parser, pause, int(options.pause.count())));
    options.staggered = parser.isSet(stagger);
    options.wrongPasswordLoops = valueOf(parser, guessers, 0);
    options.slowHeaderSockets = valueOf(parser, slowSockets, 0);
    options.serverExecutable = parser.value(server);
    return options;
}

} // namespace sonovela::bench
