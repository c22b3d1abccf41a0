#pragma once

#include "core/view_model.h"

#include <QCoroTask>
#include <QStringList>
#include <QPointer>
#include <QtQmlIntegration>

namespace sonovela {

// The genre dialog of one of the DJ's own sessions: a main genre and an optional subgenre from the
// catalogue, preselected from the session's genre when it has the catalogue's form. Each opening
// makes a new one, so choices never carry over.
class GenreDialogViewModel : public sonovela::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString sessionId READ sessionId WRITE setSessionId NOTIFY sessionChanged)
    // The session's genre as stored; empty when it has none. Setting it resets the selections.
    Q_PROPERTY(QString currentGenre READ currentGenre WRITE setCurrentGenre NOTIFY sessionChanged)
    Q_PROPERTY(QStringList mainGenres READ mainGenres CONSTANT)
    // -1 while nothing is selected.
    Q_PROPERTY(int mainGenreIndex READ mainGenreIndex NOTIFY selectionChanged)
    Q_PROPERTY(QStringList subgenres READ subgenres NOTIFY selectionChanged)
    Q_PROPERTY(int subgenreIndex READ subgenreIndex NOTIFY selectionChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY stateChanged)
    // The screen the dialog was opened over: a save's snack bars show while it is still shown, also
    // when the dialog was cancelled during the save. Without one, while the dialog is.
    Q_PROPERTY(QObject *screen READ screen WRITE setScreen NOTIFY screenChanged)
public:
    using ViewModel::ViewModel;

    QString sessionId() const { return m_sessionId; }
    void setSessionId(const QString &sessionId);
    QString currentGenre() const { return m_currentGenre; }
    void setCurrentGenre(const QString &genre);

    static QStringList mainGenres();
    int mainGenreIndex() const;
    QStringList subgenres() const;
    int subgenreIndex() const;
    // Empty while none is selected.
    QString selectedMainGenre() const { return m_mainGenre; }
    QString selectedSubgenre() const { return m_subgenre; }
    // The genre text that saving sends: the main genre, and " / " with the subgenre when one is chosen.
    QString genreText() const;
    bool canSave() const { return !m_mainGenre.isEmpty() && !m_saving; }
    bool saving() const { return m_saving; }
    QObject *screen() const { return m_screen; }
    void setScreen(QObject *screen);

    // Choosing a main genre always clears the subgenre.
    Q_INVOKABLE void chooseMainGenre(int index);
    Q_INVOKABLE void chooseSubgenre(int index);
    // Closes at once when the genre is unchanged; otherwise sends it and closes on success.
    Q_INVOKABLE void save();

Q_SIGNALS:
    void sessionChanged();
    void selectionChanged();
    void stateChanged();
    void closeRequested();
    void screenChanged();

protected:
    void start() override {}

private:
    QCoro::Task<void> saveGenre(QString genre);
    void setSaving(bool saving);

    QString m_sessionId;
    QString m_currentGenre;
    QString m_mainGenre;
    QString m_subgenre;
    bool m_saving = false;
    QPointer<QObject> m_screen;
};

} // namespace sonovela
