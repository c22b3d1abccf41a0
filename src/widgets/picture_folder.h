#pragma once

#include "core/container.h"

#include <QUrl>

namespace sonovela {

// Where the picture dialog opens: the user's Pictures folder, then the folder of the last picture
// chosen in this run, on whichever edit screen. Nothing of it is stored on disk.
class PictureFolder {
public:
    QUrl folder() const;
    void rememberChoice(const QUrl &file);

private:
    QUrl m_lastFolder;
};

inline const Provider<PictureFolder> pictureFolderProvider{"pictureFolderProvider",
                                                           [](Container &) { return std::make_unique<PictureFolder>(); }};

} // namespace sonovela
