#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace sonovela {

// A main genre of the catalogue and its subgenres, in catalogue order.
struct MainGenre {
    QString name;
    QStringList subgenres;
};

// The fixed genre catalogue: 16 main genres, in the order the genre pickers offer them. A session's
// genre text is a main genre, optionally followed by genreSeparator and one of its subgenres.
const QList<MainGenre> &genreMap();
// The main genres' names, in catalogue order.
const QStringList &mainGenres();
// The subgenres of `mainGenre`; empty when it is not a main genre of the catalogue.
QStringList subgenresOf(const QString &mainGenre);

inline const QString genreSeparator = QStringLiteral(" / ");

} // namespace sonovela
