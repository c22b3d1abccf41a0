#include "core/genre_catalogue.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace sonovela {

const QList<MainGenre> &genreMap()
{
    static const QList<MainGenre> catalogue{
        {u"House"_s, {u"Tech House"_s, u"Deep House"_s, u"Progressive House"_s, u"Electro House"_s, u"Tribal"_s}},
        {u"Techno"_s, {u"Melodic Techno"_s, u"Hard Techno"_s, u"Hypnotic Techno"_s, u"Minimal Techno"_s, u"Industrial"_s}},
        {u"Trance"_s, {u"Hard Trance"_s, u"Progressive Trance"_s, u"Vocal Trance"_s, u"Psy Trance"_s, u"Classic Trance"_s}},
        {u"Hardcore"_s, {u"Makina"_s, u"Bumping"_s, u"Hardstyle"_s, u"Schranz"_s, u"Happy Hardcore"_s}},
        {u"Acid"_s, {u"Acid House"_s, u"Acid Techno"_s, u"Acid Trance"_s}},
        {u"Classic Dance"_s, {u"Remember 80"_s, u"Remember 90"_s, u"Remember 2000"_s, u"Eurodance"_s, u"Italo Disco"_s}},
        {u"Synth-Pop"_s, {u"Technopop"_s, u"Electropop"_s, u"Futurepop"_s}},
        {u"Drum & Bass"_s, {u"Liquid Funk"_s, u"Neurofunk"_s, u"Jump-Up"_s}},
        {u"Breaks"_s, {u"Big Beat"_s, u"Nu Skool Breaks"_s, u"Breakbeat"_s}},
        {u"Dubstep"_s, {u"Riddim"_s, u"Chillstep"_s, u"Future Garage"_s}},
        {u"UK Garage"_s, {u"2-Step"_s, u"Speed Garage"_s, u"Bassline"_s}},
        {u"Downtempo"_s, {u"Chill Out"_s, u"Lo-Fi Hip Hop"_s, u"Chillwave"_s}},
        {u"Ambient"_s, {u"Dark Ambient"_s, u"Psybient"_s, u"Space Music"_s}},
        {u"Industrial"_s, {u"EBM"_s, u"Aggrotech"_s, u"Power Noise"_s}},
        {u"IDM (Intelligent Dance Music)"_s, {u"Glitch"_s, u"Abstract"_s, u"Drill 'n' Bass"_s}},
        {u"Trap (Electronic)"_s, {u"Hybrid Trap"_s, u"Hard Trap"_s, u"Future Bass"_s}},
    };
    return catalogue;
}

const QStringList &mainGenres()
{
    static const QStringList names = [] {
        QStringList list;
        for (const MainGenre &genre : genreMap())
            list.append(genre.name);
        return list;
    }();
    return names;
}

QStringList subgenresOf(const QString &mainGenre)
{
    const QList<MainGenre> &catalogue = genreMap();
    const auto found = std::find_if(catalogue.begin(), catalogue.end(),
                                    [&](const MainGenre &genre) { return genre.name == mainGenre; });
    return found == catalogue.end() ? QStringList() : found->subgenres;
}

} // namespace sonovela
