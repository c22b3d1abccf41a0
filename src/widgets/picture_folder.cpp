#include "widgets/picture_folder.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace sonovela {

QUrl PictureFolder::folder() const
{
    if (!m_lastFolder.isEmpty())
        return m_lastFolder;
    return QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
}

void PictureFolder::rememberChoice(const QUrl &file)
{
    if (file.isLocalFile())
        m_lastFolder = QUrl::fromLocalFile(QFileInfo(file.toLocalFile()).absolutePath());
}

} // namespace sonovela
