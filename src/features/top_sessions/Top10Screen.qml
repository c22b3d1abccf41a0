pragma ComponentBehavior: Bound

import QtQuick
import Sonovela

// The third tab: the best-rated sessions as the server ranks them, on raised cards numbered #1,
// #2, ... A card plays its session; its avatar and "Por: " line open the DJ's profile.
SessionListPage {
    id: root

    readonly property alias viewModel: viewModel

    // The tab's name; the bar above the list says more.
    title: "TOP 10"
    barTitle: "🏆 TOP 10 Sesiones"
    listModel: viewModel
    rows: viewModel.rows
    emptyText: "Aún no hay suficientes datos para generar un TOP 10. ¡Sigue votando!"

    Top10ViewModel {
        id: viewModel
    }

    delegate: DetailedSessionCard {
        sessions: viewModel
        showsRank: true
        translucent: false
        ownVoteWeight: Font.Medium
    }
}
