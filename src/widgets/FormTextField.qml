pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import Sonovela

// A labelled text field with a leading icon and an error line, in the look of a Material form
// field: the label rests inside the empty field and floats above it once focused or filled.
FocusScope {
    id: root

    property alias text: input.text
    property string label
    property string iconName
    property string errorText
    // Shown in the empty field while it has the focus (the label has floated above it then).
    property string hint
    property alias echoMode: input.echoMode
    property alias inputMethodHints: input.inputMethodHints
    readonly property alias input: input

    signal accepted()
    signal edited()

    readonly property bool hasError: errorText.length > 0
    readonly property bool floating: input.activeFocus || input.text.length > 0
    readonly property color accentColor: hasError ? AppTheme.error : AppTheme.primary
    readonly property color restingColor: AppTheme.fieldRestingColor

    implicitWidth: 280
    implicitHeight: fieldRow.height + (hasError ? errorLine.implicitHeight : 0)

    Item {
        id: fieldRow
        width: parent.width
        height: 64

        MaterialIcon {
            id: icon
            name: root.iconName
            color: input.activeFocus ? (root.hasError ? AppTheme.error : AppTheme.primaryOnDark) : root.restingColor
            anchors.left: parent.left
            anchors.leftMargin: AppTheme.spacingM
            anchors.verticalCenter: input.verticalCenter
        }

        Text {
            id: floatingLabel
            text: root.label
            color: root.hasError ? AppTheme.error : (input.activeFocus ? AppTheme.primaryOnDark : root.restingColor)
            font.family: AppTheme.fontFamily
            font.pixelSize: root.floating ? 12 : 16
            x: input.x
            y: root.floating ? 6 : input.y + (input.height - height) / 2
            Accessible.ignored: true
            Behavior on y { NumberAnimation { duration: 150 } }
            Behavior on font.pixelSize { NumberAnimation { duration: 150 } }
        }

        // A plain TextInput, not a Controls TextField: for an obscured TextField Qt 6.4 hands screen
        // readers an empty name (it flags the attached Accessible as a password edit, whose name
        // then reads empty), so "Contraseña" would never be heard.
        TextInput {
            id: input
            focus: true
            activeFocusOnTab: true
            anchors.left: icon.right
            anchors.leftMargin: AppTheme.spacingM
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            topPadding: 6
            bottomPadding: 10
            clip: true
            verticalAlignment: TextInput.AlignVCenter
            color: AppTheme.displayTextColor
            selectionColor: root.accentColor
            selectedTextColor: root.Material.primaryHighlightedTextColor
            font.family: AppTheme.fontFamily
            font.pixelSize: 16
            selectByMouse: true
            cursorDelegate: Rectangle {
                width: 2
                color: root.accentColor
                visible: input.activeFocus && blink.lit
                Timer {
                    id: blink
                    property bool lit: true
                    interval: 500
                    repeat: true
                    running: input.activeFocus
                    onRunningChanged: lit = true
                    onTriggered: lit = !lit
                }
            }
            Accessible.name: root.label
            Accessible.description: root.errorText
            onAccepted: root.accepted()
            onTextEdited: root.edited()

            HoverHandler {
                id: hover
            }

            // The hint, in the empty field while it has the focus (the label has floated above it).
            Text {
                x: input.leftPadding
                y: input.topPadding
                height: input.height - input.topPadding - input.bottomPadding
                verticalAlignment: Text.AlignVCenter
                visible: input.activeFocus && input.text.length === 0
                text: root.hint
                color: AppTheme.hintTextColor
                font: input.font
                Accessible.ignored: true
            }
        }

        // The Material underline: thicker and in the accent colour while focused or hovered.
        Rectangle {
            x: input.x
            width: input.width
            y: input.y + input.height - height - 2
            height: input.activeFocus || hover.hovered ? 2 : 1
            color: input.activeFocus ? root.accentColor
                                     : hover.hovered ? root.Material.primaryTextColor : root.Material.hintTextColor
        }
    }

    Text {
        id: errorLine
        anchors.top: fieldRow.bottom
        x: input.x
        width: input.width
        visible: root.hasError
        text: root.errorText
        color: AppTheme.error
        font.family: AppTheme.fontFamily
        font.pixelSize: AppTheme.captionFontSize
        wrapMode: Text.Wrap
        topPadding: AppTheme.spacingXs
    }
}
