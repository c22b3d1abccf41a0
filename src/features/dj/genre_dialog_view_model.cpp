#include "features/dj/genre_dialog_view_model.h"

#include "core/core_providers.h"
#include "core/genre_catalogue.h"
#include "services/session_queries.h"
#include "services/session_service.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace sonovela {

void GenreDialogViewModel::setSessionId(const QString &sessionId)
{
    if (sessionId == m_sessionId)
        return;
    m_sessionId = sessionId;
    Q_EMIT sessionChanged();
}

void GenreDialogViewModel::setCurrentGenre(const QString &genre)
{
    m_currentGenre = genre;
    m_mainGenre.clear();
    m_subgenre.clear();
    // Only the catalogue's own forms are recognised: "Main" or "Main / Subgenre" of that main genre.
    if (genre.contains(genreSeparator)) {
        const QStringList parts = genre.split(genreSeparator);
        if (mainGenres().contains(parts[0])) {
            m_mainGenre = parts[0];
            if (subgenresOf(m_mainGenre).contains(parts[1]))
                m_subgenre = parts[1];
        }
    } else if (mainGenres().contains(genre)) {
        m_mainGenre = genre;
    }
    Q_EMIT sessionChanged();
    Q_EMIT selectionChanged();
    Q_EMIT stateChanged();
}

QStringList GenreDialogViewModel::mainGenres()
{
    return sonovela::mainGenres();
}

int GenreDialogViewModel::mainGenreIndex() const
{
    return int(mainGenres().indexOf(m_mainGenre));
}

QStringList GenreDialogViewModel::subgenres() const
{
    return subgenresOf(m_mainGenre);
}

int GenreDialogViewModel::subgenreIndex() const
{
    return m_subgenre.isEmpty() ? -1 : int(subgenres().indexOf(m_subgenre));
}

QString GenreDialogViewModel::genreText() const
{
    return m_subgenre.isEmpty() ? m_mainGenre : m_mainGenre + genreSeparator + m_subgenre;
}

void GenreDialogViewModel::chooseMainGenre(int index)
{
    if (index < 0 || index >= mainGenres().size())
        return;
    m_mainGenre = mainGenres()[index];
    m_subgenre.clear();
    Q_EMIT selectionChanged();
    Q_EMIT stateChanged();
}

void GenreDialogViewModel::chooseSubgenre(int index)
{
    const QStringList offered = subgenres();
    if (index < 0 || index >= offered.size())
        return;
    m_subgenre = offered[index];
    Q_EMIT selectionChanged();
}

void GenreDialogViewModel::save()
{
    if (!canSave())
        return;
    const QString genre = genreText();
    if (genre == m_currentGenre) {
        Q_EMIT closeRequested();
        return;
    }
    saveGenre(genre);
}

QCoro::Task<void> GenreDialogViewModel::saveGenre(QString genre)
{
    setSaving(true);
    QPointer<GenreDialogViewModel> self(this);
    const QPointer<QObject> shownOver(m_screen ? m_screen.data() : static_cast<QObject *>(this));
    Container &entries = container();
    // Taken now: the outcome is told while the screen is still shown, and the list refetched anyway.
    Messenger &messenger = entries.read(messengerProvider);
    SessionService &sessions = entries.read(sessionServiceProvider);
    messenger.showProgress(u"Actualizando género..."_s);
    try {
        co_await sessions.updateSessionGenre(m_sessionId, genre);
    } catch (...) {
        if (shownOver)
            messenger.show(u"Error al actualizar: "_s + describeException(std::current_exception()), Messenger::Kind::Failure);
        if (self)
            self->setSaving(false);
        co_return;
    }
    entries.invalidate(myOwnDjSessionsProvider);
    if (shownOver)
        messenger.show(u"¡Género actualizado con éxito!"_s, Messenger::Kind::Success);
    if (self)
        Q_EMIT self->closeRequested();
}

void GenreDialogViewModel::setScreen(QObject *screen)
{
    if (screen == m_screen)
        return;
    m_screen = screen;
    Q_EMIT screenChanged();
}

void GenreDialogViewModel::setSaving(bool saving)
{
    if (saving == m_saving)
        return;
    m_saving = saving;
    Q_EMIT stateChanged();
}

} // namespace sonovela
