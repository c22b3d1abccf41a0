import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sonovela

// Ten stars, the chosen number and a send button; a spinner while the vote is sent. The embedder
// makes a new one for each session (its objectName carries the embedder's key).
Item {
    id: root

    property alias sessionId: viewModel.sessionId
    readonly property alias viewModel: viewModel

    implicitWidth: viewModel.isSubmitting ? submitting.implicitWidth : stars.implicitWidth
    implicitHeight: Math.max(submitting.implicitHeight, stars.implicitHeight)

    InlineStarRatingViewModel {
        id: viewModel
    }

    BusyIndicator {
        id: submitting
        objectName: "ratingSubmitting"
        anchors.centerIn: parent
        implicitWidth: 32
        implicitHeight: 32
        visible: viewModel.isSubmitting
        running: visible
        Accessible.name: "Enviando voto"
    }

    RowLayout {
        id: stars
        anchors.centerIn: parent
        spacing: 0
        visible: !viewModel.isSubmitting

        Repeater {
            model: 10

            IconButton {
                id: star

                required property int index
                readonly property int value: index + 1

                objectName: "star" + value
                implicitWidth: 28
                implicitHeight: 32
                iconSize: 24
                hoverEnabled: true
                iconName: viewModel.litStars >= value ? "star" : "star_border"
                iconColor: viewModel.litStars >= value ? AppTheme.ratingStar : AppTheme.ratingStarOff
                accessibleName: viewModel.starName(value)
                Accessible.checkable: true
                Accessible.checked: viewModel.selectedRating >= value
                onClicked: viewModel.select(value)
                onHoveredChanged: hovered ? viewModel.hover(value) : viewModel.unhover(value)
            }
        }

        Label {
            objectName: "ratingText"
            Layout.leftMargin: 6
            visible: text.length > 0
            text: viewModel.ratingText
            color: AppTheme.primary
            font.bold: true
        }

        IconButton {
            objectName: "sendVote"
            iconName: "send"
            iconSize: 22
            iconColor: enabled ? AppTheme.primary : AppTheme.ratingStarOff
            enabled: viewModel.canSubmit
            opacity: 1
            accessibleName: "Enviar Voto"
            showsToolTip: true
            onClicked: viewModel.submit()
        }
    }
}
