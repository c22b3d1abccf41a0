#include "app/seed.h"

#include "app/server_config.h"
#include "app/services.h"
#include "media/svg_art.h"
#include "media/wav_synth.h"
#include "security/crypto.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <span>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace sonovela::server::seed {

namespace {

struct SeedSession {
    QString title;
    std::optional<QString> genre;
    int minutes;
};

const std::vector<SeedSession> &seedSessions()
{
    static const std::vector<SeedSession> sessions = {
        {u"Amanecer en Ibiza"_s, u"House / Deep House"_s, 92},
        {u"Sótano 303"_s, u"Acid / Acid Techno"_s, 75},
        {u"Luz de Neón"_s, u"Synth-Pop / Electropop"_s, 64},
        {u"Hipnosis Colectiva"_s, u"Techno / Hypnotic Techno"_s, 118},
        {u"Ruta del Bakalao"_s, u"Classic Dance / Remember 90"_s, 101},
        {u"Frecuencia Mental"_s, u"Trance / Psy Trance"_s, 88},
        {u"Bajo Cero"_s, u"Drum & Bass / Neurofunk"_s, 70},
        {u"Nubes de Cristal"_s, u"Ambient / Space Music"_s, 95},
        {u"Makina Total"_s, u"Hardcore / Makina"_s, 66},
        {u"Latido Urbano"_s, u"UK Garage / 2-Step"_s, 58},
        {u"Rotura de Cadera"_s, u"Breaks / Big Beat"_s, 62},
        {u"Ondas Lentas"_s, u"Downtempo / Chill Out"_s, 84},
        {u"Hierro y Óxido"_s, u"Industrial / EBM"_s, 77},
        {u"Glitch en el Sistema"_s, u"IDM (Intelligent Dance Music) / Glitch"_s, 69},
        {u"Sub Graves"_s, u"Dubstep / Riddim"_s, 60},
        {u"Trampa Dorada"_s, u"Trap (Electronic) / Future Bass"_s, 57},
        {u"Terraza al Atardecer"_s, u"House / Progressive House"_s, 110},
        {u"Pulso Melódico"_s, u"Techno / Melodic Techno"_s, 124},
        {u"Eufórico"_s, u"Trance / Vocal Trance"_s, 96},
        {u"Disco Italiana"_s, u"Classic Dance / Italo Disco"_s, 73},
        {u"Líquido"_s, u"Drum & Bass / Liquid Funk"_s, 81},
        {u"Bumping Valenciano"_s, u"Hardcore / Bumping"_s, 68},
        {u"Ácido Clásico"_s, u"Acid / Acid House"_s, 79},
        {u"Futuro Sintético"_s, u"Synth-Pop / Futurepop"_s, 63},
        {u"Noche Nu Skool"_s, u"Breaks / Nu Skool Breaks"_s, 71},
        {u"Bassline del Norte"_s, u"UK Garage / Bassline"_s, 59},
        {u"Lo-Fi para Estudiar"_s, u"Downtempo / Lo-Fi Hip Hop"_s, 90},
        {u"Oscuridad Profunda"_s, u"Ambient / Dark Ambient"_s, 105},
        {u"Ruido de Potencia"_s, u"Industrial / Power Noise"_s, 55},
        {u"Abstracción"_s, u"IDM (Intelligent Dance Music) / Abstract"_s, 67},
        {u"Chillstep Nocturno"_s, u"Dubstep / Chillstep"_s, 74},
        {u"Trap Híbrido"_s, u"Trap (Electronic) / Hybrid Trap"_s, 61},
        {u"Tribal Sagrado"_s, u"House / Tribal"_s, 87},
        {u"Techno de Almacén"_s, u"Techno"_s, 99},
        {u"Sin Etiqueta"_s, std::nullopt, 80},
    };
    return sessions;
}

// Sessions (by index) that the crowd rates, best first, so the TOP 10 has a clear order.
constexpr std::array rankedSessions = {3, 0, 17, 5, 8, 11, 20, 1, 26, 13, 6, 29, 15, 22};
constexpr int crowdSize = 12;

// What the demo listener finds on the first sign-in.
constexpr std::array listenerPending = {2, 9, 14};
constexpr std::array listenerDiscovered = {std::pair{3, 9}, std::pair{17, 8}};
constexpr std::array listenerStarted = {std::pair{6, 1'190'000}, std::pair{12, 600'000}};

// Short real files in the demo DJ's drive folder, imported by a synchronisation.
const std::array driveFiles = {std::pair{u"Amanecer_en_la_Cabina.wav"_s, 30}, std::pair{u"Ritmos_de_Medianoche.wav"_s, 20},
                               std::pair{u"Eco_Industrial.wav"_s, 15}};

void writeDriveFolder(const QString &folder)
{
    if (!QDir().mkpath(folder))
        throw std::runtime_error("cannot create the demo drive folder " + folder.toStdString());
    quint32 voice = 100;
    for (const auto &[name, seconds] : driveFiles) {
        QFile file(folder + u'/' + name);
        if (file.exists())
            continue;
        const SynthesisedSet audio(voice++, qint64(seconds) * 1000);
        if (!file.open(QIODevice::WriteOnly) || file.write(audio.read(0, audio.byteSize())) != audio.byteSize())
            throw std::runtime_error("cannot write " + file.fileName().toStdString());
    }
}

// When the shuffle gave `dj` none of `sessions`, one of them, picked at random, changes owner with
// one of the DJ's (every DJ keeps its share).
void giveOneOf(std::span<const int> sessions, std::vector<qint64> &owners, qint64 dj, std::mt19937_64 &random)
{
    if (std::any_of(sessions.begin(), sessions.end(), [&](int session) { return owners[std::size_t(session)] == dj; }))
        return;
    const auto chosen = std::size_t(sessions[std::uniform_int_distribution<std::size_t>(0, sessions.size() - 1)(random)]);
    std::swap(owners[chosen], *std::find(owners.begin(), owners.end(), dj));
}

std::uint64_t randomSeed()
{
    const QByteArray bytes = crypto::randomBytes(sizeof(std::uint64_t));
    std::uint64_t seed = 0;
    std::memcpy(&seed, bytes.constData(), sizeof seed);
    return seed;
}

class Seeder {
public:
    Seeder(Services &services, const SeedSettings &settings) : m_services(services), m_settings(settings) {}

    void run(const QString &driveRoot)
    {
        const qint64 listener = user(u"oyente_demo"_s, listenerEmail, m_settings.listenerPassword, false);
        const std::array djs = {demoDj(driveRoot), vipDj(), user(u"kiko_breaks"_s, u"kiko@sonovela.test"_s, {}, true),
                                user(u"luna_ambient"_s, u"luna@sonovela.test"_s, {}, true)};
        m_services.profiles.setRatingVisibility(djs[2], false);
        const std::vector<qint64> sessions = createSessions(djs);
        rateByCrowd(sessions);
        prepareListener(listener, sessions);

        const qint64 collective = m_services.collectives.create(
            djs[1], collectiveName, u"DJs de madrugada que pinchan solo vinilo."_s, m_settings.collectiveKey);
        m_services.collectives.join(djs[0], collective, m_settings.collectiveKey);
        m_services.collectives.join(djs[2], collective, m_settings.collectiveKey);
    }

private:
    qint64 user(const QString &username, const QString &email, const std::optional<QString> &password, bool isDj,
                bool isVip = false)
    {
        const qint64 id = m_services.accounts.create({username, email, password, isDj, isVip});
        m_services.profiles.setDrawnPicture(id, svg::avatar(username));
        return id;
    }

    qint64 demoDj(const QString &driveRoot)
    {
        const qint64 id = user(u"dj_demo"_s, djEmail, m_settings.djPassword, true);
        const OrderedMembers links{{u"soundcloud"_s, u"https://example.org/dj_demo/soundcloud"_s},
                                   {u"instagram"_s, u"https://example.org/dj_demo/instagram"_s}};
        m_services.profiles.update(id, u"DJ de demostración: sincroniza tu carpeta para ver tus sesiones."_s, true, links);
        m_services.profiles.setDriveFolderLink(id, u"https://drive.google.com/drive/folders/"_s + djFolderId);
        writeDriveFolder(driveRoot + u'/' + djFolderId);
        return id;
    }

    qint64 vipDj()
    {
        const qint64 id = user(u"aurora_vip"_s, u"aurora@sonovela.test"_s, {}, true, true);
        const OrderedMembers links{{u"mixcloud"_s, u"https://example.org/aurora_vip/mixcloud"_s}};
        m_services.profiles.update(id, u"Residente de madrugada. Vinilo, paciencia y bajos profundos."_s, true, links);
        return id;
    }

    // Each DJ gets a fair share of the catalogue in a shuffled order, so a session's number tells nothing
    // about its DJ (voting one session reveals no other).
    std::vector<qint64> createSessions(const std::array<qint64, 4> &djs)
    {
        std::vector<qint64> ids;
        const auto &catalogue = seedSessions();
        std::vector<qint64> owners;
        for (std::size_t index = 0; index < catalogue.size(); ++index)
            owners.push_back(djs[index % djs.size()]);
        std::mt19937_64 random(randomSeed());
        std::shuffle(owners.begin(), owners.end(), random);
        // The TOP 10 always shows a VIP's halo.
        constexpr std::size_t surelyRanked = 5;
        giveOneOf(std::span(rankedSessions).first(surelyRanked), owners, djs[1], random);
        // The demo DJ always finds votes on its sets; taken past the VIP's top five, so that swap stays.
        giveOneOf(std::span(rankedSessions).subspan(surelyRanked), owners, djs[0], random);
        for (std::size_t index = 0; index < catalogue.size(); ++index) {
            const SeedSession &session = catalogue[index];
            ids.push_back(m_services.sessions.create({.id = qint64(index + 1),
                                                      .djId = owners[index],
                                                      .title = session.title,
                                                      .driveFileId = u"demo-%1"_s.arg(qulonglong(index + 1), 2, 10, QChar(u'0')),
                                                      .driveFileName = std::nullopt,
                                                      .audioPath = std::nullopt,
                                                      .genre = session.genre,
                                                      .durationMs = qint64(session.minutes) * 60'000}));
        }
        return ids;
    }

    // Each crowd listener hears the set to the end and votes, like any listener would.
    void rateByCrowd(const std::vector<qint64> &sessions)
    {
        std::vector<qint64> crowd;
        for (int member = 1; member <= crowdSize; ++member) {
            const QString name = u"oyente_%1"_s.arg(member, 2, 10, QChar(u'0'));
            crowd.push_back(user(name, name + u"@sonovela.test"_s, {}, false));
        }
        for (std::size_t rank = 0; rank < rankedSessions.size(); ++rank) {
            const qint64 session = sessions[std::size_t(rankedSessions[rank])];
            const auto voters = std::size_t(3 + (rank * 5) % 7);
            const int base = 9 - int(rank) / 3;
            for (std::size_t voter = 0; voter < voters; ++voter) {
                const int stars = std::clamp(base + int((voter * 3 + rank) % 3) - 1, 1, 10);
                m_services.listening.seedCompleted(crowd[voter], session);
                m_services.listening.vote(crowd[voter], session, stars);
            }
        }
    }

    void prepareListener(qint64 listener, const std::vector<qint64> &sessions)
    {
        for (const auto &[index, stars] : listenerDiscovered) {
            m_services.listening.seedPrompted(listener, sessions[index]);
            m_services.listening.vote(listener, sessions[index], stars);
        }
        for (const auto &[index, progressMs] : listenerStarted) {
            m_services.listening.saveProgress(listener, sessions[index], progressMs);
            m_services.listening.seedStreamedFor(listener, sessions[index], progressMs);
            m_services.listening.recordInteraction(listener, sessions[index], Listening::startedListening);
        }
        for (const int index : listenerPending)
            m_services.listening.seedPrompted(listener, sessions[std::size_t(index)]);
    }

    Services &m_services;
    const SeedSettings &m_settings;
};

} // namespace

bool seedOnce(Services &services, const SeedSettings &settings, const QString &driveRoot)
{
    Database &db = services.db;
    if (db.queryInteger("SELECT 1 FROM server_state WHERE name = ?", u"seeded"_s))
        return false;
    Database::Transaction transaction(db);
    Seeder(services, settings).run(driveRoot);
    db.execute("INSERT INTO server_state (name, value) VALUES (?, ?)", u"seeded"_s, QByteArray("1"));
    transaction.commit();
    return true;
}

} // namespace sonovela::server::seed
