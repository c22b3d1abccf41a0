pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sonovela

// The full-page player, pushed over the main screen: cover, title and DJ line, volume, seek bar,
// transport, and the vote once the session is votable. Closing it leaves playback alone.
Page {
    id: root
    // What a screen reader calls the page.
    title: viewModel.appBarTitle

    readonly property alias viewModel: viewModel
    readonly property alias glow: glow
    // A landscape desktop window puts the cover beside the controls.
    readonly property bool wide: width >= 760 && width > height

    focus: true
    // The page keeps the keyboard when it opens, for the keys below.
    readonly property bool takesKeyboard: true
    // The app's mini player would only repeat this page.
    readonly property bool hidesMiniPlayer: true
    // Keys that a focused field or slider does not take: Space plays and pauses, the bare Left and
    // Right arrows jump 10 s (Alt+Left belongs to the back navigation).
    Keys.onPressed: event => {
        const bare = (event.modifiers & ~Qt.KeypadModifier) === Qt.NoModifier;
        if (event.key === Qt.Key_Space && !event.isAutoRepeat) {
            viewModel.togglePlayPause();
            event.accepted = true;
        } else if (bare && (event.key === Qt.Key_Left || event.key === Qt.Key_Right)) {
            viewModel.seekBy(event.key === Qt.Key_Left ? -10000 : 10000);
            event.accepted = true;
        }
    }
    StackView.onActivated: forceActiveFocus()

    FullPlayerViewModel {
        id: viewModel
    }

    // The VIP glow: 0 to 1 in 2 s and back, on a slow clock that runs only while a VIP's cover is
    // on screen and the window is the active one (a software renderer would otherwise redraw the
    // page at the display's rate).
    StepClock {
        id: glowClock
        running: viewModel.isVip && root.visible
    }
    HaloPulse {
        id: glow
        active: viewModel.isVip
        clock: glowClock
        maxSpread: 10
        opacityRise: 0.4
    }

    background: Rectangle {
        gradient: Gradient {
            GradientStop { position: 0.0; color: Qt.rgba(AppTheme.primary.r, AppTheme.primary.g, AppTheme.primary.b, 0.6) }
            GradientStop { position: 1.0; color: AppTheme.playerBackdropEnd }
        }
    }

    header: ToolBar {
        implicitHeight: AppTheme.appBarHeight
        background: Item {}

        IconButton {
            objectName: "closePlayer"
            anchors.left: parent.left
            anchors.leftMargin: AppTheme.spacingXs
            anchors.verticalCenter: parent.verticalCenter
            iconName: "keyboard_arrow_down"
            iconSize: 30
            accessibleName: "Cerrar reproductor"
            onClicked: viewModel.close()
        }

        Label {
            objectName: "appBarTitle"
            anchors.centerIn: parent
            width: parent.width - 2 * 64
            text: viewModel.appBarTitle
            color: AppTheme.appBarForeground
            font.pixelSize: AppTheme.titleLargeFontSize
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            Accessible.role: Accessible.TitleBar
        }
    }

    Item {
        id: body
        anchors.fill: parent
        anchors.leftMargin: AppTheme.spacingXl
        anchors.rightMargin: AppTheme.spacingXl
        anchors.bottomMargin: AppTheme.spacingL

        GridLayout {
            objectName: "playerLayout"
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            width: ReadingWidth.width(body.width, root.wide ? 1200 : ReadingWidth.list)
            columns: root.wide ? 2 : 1
            columnSpacing: AppTheme.spacingXxl
            rowSpacing: AppTheme.spacingS

            Item {
                id: coverArea
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumHeight: 120
                Layout.minimumWidth: 120

                Item {
                    id: cover
                    objectName: "cover"
                    readonly property real side: Math.min(coverArea.width, coverArea.height) - AppTheme.spacingXl

                    anchors.centerIn: parent
                    width: side
                    height: side

                    // The VIP glow: a halo around the square, softened by fading rings.
                    Repeater {
                        model: 4
                        Rectangle {
                            required property int index
                            readonly property real grow: glow.spread + index * 4
                            anchors.centerIn: parent
                            width: cover.width + 2 * grow
                            height: cover.height + 2 * grow
                            radius: AppTheme.radiusL + grow
                            color: AppTheme.vipGlow
                            opacity: glow.glowOpacity * (4 - index) / 10
                            visible: viewModel.isVip
                        }
                    }

                    Rectangle {
                        objectName: "coverShadow"
                        x: AppTheme.spacingXs
                        y: AppTheme.spacingS
                        width: parent.width
                        height: parent.height
                        radius: AppTheme.radiusL
                        color: AppTheme.pictureScrim
                    }

                    Rectangle {
                        anchors.fill: parent
                        radius: AppTheme.radiusL
                        color: AppTheme.coverPlaceholder
                        clip: true

                        MaterialIcon {
                            objectName: "coverIcon"
                            anchors.centerIn: parent
                            visible: viewModel.cover !== FullPlayerViewModel.Picture
                            name: viewModel.cover === FullPlayerViewModel.QuestionMark ? "question_mark" : "music_note"
                            size: parent.width * 0.45
                            color: AppTheme.mutedGrey
                        }

                        Image {
                            objectName: "coverPicture"
                            anchors.fill: parent
                            visible: viewModel.cover === FullPlayerViewModel.Picture && status === Image.Ready
                            source: viewModel.coverUrl
                            asynchronous: true
                            fillMode: Image.PreserveAspectCrop
                            sourceSize.width: 600
                            sourceSize.height: 600
                            onStatusChanged: if (status === Image.Error) viewModel.reportCoverFailure()
                        }
                    }
                }
            }

            ColumnLayout {
                id: controls
                objectName: "controls"
                Layout.fillWidth: !root.wide
                Layout.preferredWidth: root.wide ? 420 : -1
                Layout.alignment: Qt.AlignVCenter
                spacing: AppTheme.spacingS

                Label {
                    objectName: "title"
                    Layout.fillWidth: true
                    text: viewModel.title
                    color: AppTheme.displayTextColor
                    font.pixelSize: 22
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }

                Label {
                    objectName: "djLine"
                    Layout.fillWidth: true
                    text: viewModel.djLine
                    color: AppTheme.bodyTextColor
                    font.pixelSize: AppTheme.titleMediumFontSize
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                }

                // Sets the names apart from the controls; the cover takes the flexible space.
                Item { implicitHeight: AppTheme.spacingL }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: AppTheme.spacingXs

                    MaterialIcon { name: "volume_down"; color: AppTheme.bodyTextColor }
                    Slider {
                        objectName: "volumeSlider"
                        Layout.fillWidth: true
                        from: 0
                        to: 1
                        stepSize: 0.05
                        // A click leaves the keyboard with the page, where the arrows seek.
                        focusPolicy: Qt.TabFocus
                        value: viewModel.volume
                        Accessible.name: "Volumen"
                        Accessible.description: viewModel.spokenVolume
                        onMoved: viewModel.setVolume(value)
                    }
                    MaterialIcon { name: "volume_up"; color: AppTheme.bodyTextColor }
                }

                Slider {
                    objectName: "seekBar"
                    Layout.fillWidth: true
                    visible: viewModel.showsSeekBar
                    enabled: viewModel.canSeek
                    from: 0
                    to: Math.max(1, viewModel.durationMs)
                    // Focused by Tab, its arrows jump as the page's do.
                    stepSize: 10000
                    focusPolicy: Qt.TabFocus
                    value: viewModel.seekValueMs
                    Accessible.name: "Posición"
                    Accessible.description: viewModel.spokenPosition
                    onMoved: viewModel.seek(value)
                }

                RowLayout {
                    Layout.fillWidth: true
                    Label { objectName: "positionText"; text: viewModel.positionText; color: AppTheme.bodyTextColor }
                    Item { Layout.fillWidth: true }
                    Label { objectName: "durationText"; text: viewModel.durationText; color: AppTheme.bodyTextColor }
                }

                RowLayout {
                    Layout.fillWidth: true

                    IconButton {
                        id: loopButton
                        objectName: "loopButton"
                        Layout.alignment: Qt.AlignHCenter
                        Layout.fillWidth: true
                        iconName: viewModel.loopsSequentially ? "repeat" : "repeat_one"
                        accessibleName: viewModel.loopsSequentially ? "Reproducción continua" : "Detener al terminar"
                        showsToolTip: true
                        onClicked: viewModel.toggleLoopMode()
                    }
                    IconButton {
                        objectName: "backButton"
                        Layout.fillWidth: true
                        iconName: "skip_previous"
                        iconSize: 36
                        enabled: viewModel.canGoBack
                        accessibleName: "Sesión anterior"
                        onClicked: viewModel.skipBack()
                    }
                    Item {
                        Layout.fillWidth: true
                        implicitWidth: 72
                        implicitHeight: 72

                        BusyIndicator {
                            objectName: "playLoading"
                            anchors.centerIn: parent
                            visible: viewModel.isLoading
                            running: visible
                            Accessible.name: "Cargando"
                        }
                        IconButton {
                            objectName: "playPauseButton"
                            anchors.centerIn: parent
                            visible: !viewModel.isLoading
                            iconName: viewModel.isPlaying ? "pause_circle_filled" : "play_circle_filled"
                            iconSize: 64
                            accessibleName: viewModel.isPlaying ? "Pausar" : "Reproducir"
                            onClicked: viewModel.togglePlayPause()
                        }
                    }
                    IconButton {
                        objectName: "forwardButton"
                        Layout.fillWidth: true
                        iconName: "skip_next"
                        iconSize: 36
                        enabled: viewModel.canGoForward
                        accessibleName: "Sesión siguiente"
                        onClicked: viewModel.skipForward()
                    }
                    // Balances the loop button.
                    Item {
                        Layout.fillWidth: true
                        implicitWidth: loopButton.implicitWidth
                    }
                }

                ColumnLayout {
                    objectName: "ratingSection"
                    Layout.fillWidth: true
                    visible: viewModel.ratingShown
                    spacing: AppTheme.spacingXs

                    // Filling the width lets the section span the column, so its stars sit centred.
                    Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: "Puntúa esta sesión"
                        color: AppTheme.displayTextColor
                        font.pixelSize: AppTheme.titleMediumFontSize
                        font.bold: true
                    }
                    // A new control for each votable session, so no choice carries over.
                    Repeater {
                        model: viewModel.ratingShown ? [viewModel.votableSessionId] : []
                        InlineStarRating {
                            required property string modelData
                            objectName: "fullplayer_" + modelData
                            Layout.alignment: Qt.AlignHCenter
                            sessionId: modelData
                        }
                    }
                }
            }
        }
    }
}
