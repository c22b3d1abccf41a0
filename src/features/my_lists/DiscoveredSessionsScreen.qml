pragma ComponentBehavior: Bound

import QtQuick
import Sonovela

// The sessions the listener has voted, with their DJ, average and the listener's own vote, over the
// backdrop. A card plays its session; its avatar and "Por: " line open the DJ's profile.
AnimatedGradientBackground {
    id: root

    readonly property alias viewModel: viewModel

    DiscoveredSessionsViewModel {
        id: viewModel
    }

    SessionListPage {
        anchors.fill: parent
        focus: true
        barTitle: "Sesiones Descubiertas"
        showsBack: true
        listModel: viewModel
        rows: viewModel.rows
        emptyText: "Aún no has descubierto (votado) ninguna sesión. ¡Explora la sección \"Descubrir\"!"
        onBackClicked: viewModel.close()

        delegate: DetailedSessionCard {
            sessions: viewModel
        }
    }
}
