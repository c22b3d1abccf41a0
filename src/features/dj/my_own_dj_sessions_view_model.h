#pragma once

#include "widgets/detailed_session_list_view_model.h"

#include <QtQmlIntegration>

namespace sonovela {

// "Mis Sesiones Sincronizadas": the DJ's own sessions with genre, average and status, played
// without counting toward a vote or saving progress; the drive synchronisation and, per row, the
// session and genre the genre dialog opens with.
class MyOwnDjSessionsViewModel : public sonovela::DetailedSessionListViewModel {
    Q_OBJECT
    QML_ELEMENT
public:
    using DetailedSessionListViewModel::DetailedSessionListViewModel;

    // Asks the server to take the sessions from the drive folder again; the list is fetched again
    // whatever the outcome.
    Q_INVOKABLE void synchronise();
    Q_INVOKABLE QString sessionIdOf(int row) const;
    // The row's genre as stored; empty when it has none.
    Q_INVOKABLE QString genreOf(int row) const;

protected:
    void start() override;
    DetailedSessionRow rowOf(const DetailedSession &session) const override;
};

} // namespace sonovela
