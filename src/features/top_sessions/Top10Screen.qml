import QtQuick
import QtQuick.Controls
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

    delegate: SessionCard {
        required property int index
        required property string title
        required rank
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
        translucent: false
        ownVoteWeight: Font.Medium
        onClicked: viewModel.play(index)
        onProfileRequested: viewModel.openDjProfile(index)
        onPictureFailed: viewModel.reportPictureFailure(index)
    }
}
