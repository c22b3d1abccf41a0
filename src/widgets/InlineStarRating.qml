pragma ComponentBehavior: Bound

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
    // Off on a list row that is not the current one, whose controls Tab passes over.
    property bool reachableByTab: true

    implicitWidth: viewModel.isSubmitting ? submitting.implicitWidth : stars.implicitWidth
    implicitHeight: Math.max(submitting.implicitHeight, stars.implicitHeight)

    InlineStarRatingViewModel {
        id: viewModel
    }

    // Taps that no star or button takes (the gaps, a send button that cannot send yet, the spinner)
    // end here rather than on the card or bar under the rating.
    MouseArea {
        anchors.fill: parent
    }

    BusyIndicator {
        id: submitting
        objectName: "ratingSubmitting"
        anchors.centerIn: parent
        implicitWidth: AppTheme.smallSpinnerSize
        implicitHeight: AppTheme.smallSpinnerSize
        visible: viewModel.isSubmitting
        running: visible
        Accessible.name: "Enviando voto"
    }

    RowLayout {
        id: stars
        anchors.centerIn: parent
        spacing: 0
        visible: !viewModel.isSubmitting
        // Heard as one rating, "7 de 10 estrellas", as well as star by star.
        Accessible.role: Accessible.Grouping
        Accessible.name: "Puntuación"
        Accessible.description: viewModel.spokenRating

        Repeater {
            id: starButtons
            model: 10

            IconButton {
                id: star

                required property int index
                readonly property int value: index + 1

                // One Tab stop for the row, the chosen star or the first; the arrows move along it.
                focusPolicy: root.reachableByTab && value === Math.max(1, viewModel.selectedRating) ? Qt.TabFocus : Qt.NoFocus
                Keys.onLeftPressed: moveFocus(-1)
                Keys.onRightPressed: moveFocus(1)
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                function moveFocus(step) {
                    const neighbour = starButtons.itemAt(index + step);
                    if (neighbour)
                        neighbour.forceActiveFocus(Qt.TabFocusReason);
                }

                objectName: "star" + value
                implicitWidth: 28
                implicitHeight: 32
                iconSize: AppTheme.iconSize
                hoverEnabled: true
                iconName: viewModel.litStars >= value ? "star" : "star_border"
                iconColor: viewModel.litStars >= value ? AppTheme.ratingStar : AppTheme.ratingStarOff
                accessibleName: viewModel.starName(value)
                Accessible.description: viewModel.spokenRating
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
            color: AppTheme.primaryOnDark
            font.bold: true
        }

        IconButton {
            objectName: "sendVote"
            focusPolicy: root.reachableByTab ? Qt.TabFocus : Qt.NoFocus
            iconName: "send"
            iconSize: 22
            iconColor: enabled ? AppTheme.primaryOnDark : AppTheme.ratingStarOff
            enabled: viewModel.canSubmit
            opacity: 1
            accessibleName: "Enviar Voto"
            showsToolTip: true
            onClicked: viewModel.submit()
        }
    }
}
