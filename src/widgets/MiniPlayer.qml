import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sonovela

// The compact player bar between the tab content and the navigation bar. A tap outside its
// buttons opens the full player; the star row appears while the session is votable.
Rectangle {
    id: root

    readonly property alias viewModel: viewModel

    implicitHeight: content.implicitHeight + 2 * AppTheme.spacingS
    color: AppTheme.miniPlayerSurface
    clip: true
    Accessible.role: Accessible.Button
    Accessible.name: "Abrir reproductor: " + viewModel.title
    Accessible.onPressAction: viewModel.openFullPlayer()
    // A Tab stop of its own: Enter opens the full player (Space still plays and pauses).
    activeFocusOnTab: true
    Keys.onReturnPressed: viewModel.openFullPlayer()
    Keys.onEnterPressed: viewModel.openFullPlayer()

    MiniPlayerViewModel {
        id: viewModel
    }

    // Raised above the content: a thin lighter edge and a shadow line.
    Rectangle {
        width: parent.width
        height: 1
        color: AppTheme.outlineColor
    }

    // The focus ring while the bar itself has the keyboard.
    Rectangle {
        objectName: "miniPlayerFocusRing"
        anchors.fill: parent
        color: "transparent"
        border.width: AppTheme.focusRingWidth
        border.color: AppTheme.primary
        visible: root.activeFocus
    }

    // Under the buttons, which take their own clicks.
    MouseArea {
        objectName: "openFullPlayer"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: viewModel.openFullPlayer()
    }

    ColumnLayout {
        id: content
        // Lined up with the list above it: a reading width, centred.
        x: ReadingWidth.inset(parent.width) + AppTheme.spacingM
        y: AppTheme.spacingS
        width: ReadingWidth.width(parent.width) - 2 * AppTheme.spacingM
        spacing: AppTheme.spacingXs

        RowLayout {
            Layout.fillWidth: true
            spacing: AppTheme.spacingM

            Item {
                objectName: "leadingVisual"
                implicitWidth: 44
                implicitHeight: 44

                MaterialIcon {
                    anchors.centerIn: parent
                    visible: viewModel.leading !== MiniPlayerViewModel.Picture
                    name: viewModel.leading === MiniPlayerViewModel.QuestionMark ? "question_mark"
                        : viewModel.leading === MiniPlayerViewModel.OutlinedStar ? "star_border" : "music_note"
                    color: AppTheme.primaryOnDark
                    size: AppTheme.iconSizeL
                }
                Rectangle {
                    anchors.fill: parent
                    visible: viewModel.leading === MiniPlayerViewModel.Picture
                    radius: width / 2
                    color: AppTheme.coverPlaceholder
                    clip: true

                    Image {
                        objectName: "leadingPicture"
                        anchors.fill: parent
                        source: viewModel.leading === MiniPlayerViewModel.Picture ? viewModel.artUrl : ""
                        asynchronous: true
                        fillMode: Image.PreserveAspectCrop
                        sourceSize.width: 88
                        sourceSize.height: 88
                        onStatusChanged: if (status === Image.Error) viewModel.reportArtFailure()
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: AppTheme.spacingXxs

                Label {
                    objectName: "miniTitle"
                    Layout.fillWidth: true
                    text: viewModel.title
                    color: AppTheme.displayTextColor
                    font.pixelSize: AppTheme.titleMediumFontSize
                    font.bold: true
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Label {
                    objectName: "miniSecondLine"
                    Layout.fillWidth: true
                    visible: text.length > 0
                    text: viewModel.secondLine
                    color: viewModel.callsToVote ? AppTheme.primaryOnDark : AppTheme.bodyTextColor
                    font.bold: viewModel.callsToVote
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }

            BusyIndicator {
                objectName: "miniLoading"
                implicitWidth: 28
                implicitHeight: 28
                visible: viewModel.isLoading
                running: visible
                Accessible.name: "Cargando"
            }
            IconButton {
                objectName: "miniPlayPause"
                visible: !viewModel.isLoading
                iconName: viewModel.isPlaying ? "pause_circle_filled" : "play_circle_filled"
                iconColor: AppTheme.primaryOnDark
                iconSize: AppTheme.iconSizeL
                implicitWidth: 40
                implicitHeight: 40
                accessibleName: viewModel.isPlaying ? "Pausar" : "Reproducir"
                onClicked: viewModel.togglePlayPause()
            }
            IconButton {
                objectName: "miniClose"
                iconName: "close"
                implicitWidth: 40
                implicitHeight: 40
                accessibleName: "Detener"
                showsToolTip: true
                onClicked: viewModel.stopPlayback()
            }
        }

        // The star row; the bar's height follows it over 250 ms as it appears and goes.
        Item {
            objectName: "ratingRow"
            Layout.fillWidth: true
            Layout.preferredHeight: ratingRepeater.count > 0 ? ratingRepeater.itemAt(0).implicitHeight : 0
            clip: true

            Behavior on Layout.preferredHeight {
                NumberAnimation { duration: 250; easing.type: Easing.InOutQuad }
            }

            // A new control for each votable session, so no choice carries over.
            Repeater {
                id: ratingRepeater
                model: viewModel.votableSessionId.length > 0 ? [viewModel.votableSessionId] : []
                InlineStarRating {
                    required property string modelData
                    objectName: "miniplayer_" + modelData
                    anchors.horizontalCenter: parent.horizontalCenter
                    sessionId: modelData
                }
            }
        }
    }
}
