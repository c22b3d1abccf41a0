#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace sonovela::server {

struct MainGenre {
    QString name;
    QStringList subgenres;
};

// The fixed catalogue the client offers; a genre text is "Main" or "Main / Subgenre".
const std::vector<MainGenre> &genreCatalogue();
bool isCatalogueGenre(const QString &genre);

} // namespace sonovela::server
