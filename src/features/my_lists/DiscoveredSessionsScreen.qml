import QtQuick
import QtQuick.Controls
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

        delegate: SessionCard {
            required property int index
            required property string title
            required byLine
            required genreLine
            required ratingLine
            required ownVoteLine
            required pictureUrl
            required profileActionName
            required showsPause
            required showsLoading

            x: ReadingWidth.inset(ListView.view.width)
            width: ReadingWidth.width(ListView.view.width)
            text: title
            onClicked: viewModel.play(index)
            onProfileRequested: viewModel.openDjProfile(index)
            onPictureFailed: viewModel.reportPictureFailure(index)
        }
    }
}
