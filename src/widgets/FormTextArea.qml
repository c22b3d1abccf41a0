import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Sonovela

// A labelled text area of several lines, in the look of FormTextField: the label rests inside
// the empty area and floats above it once focused or filled.
FocusScope {
    id: root

    property alias text: area.text
    property string label
    // Leading icon, in the column of the form's text fields; none leaves the area the whole width.
    property string iconName
    property int lines: 3
    readonly property alias input: area

    signal edited()

    readonly property bool floating: area.activeFocus || area.text.length > 0
    readonly property color restingColor: "#B3FFFFFF"

    implicitWidth: 280
    implicitHeight: frame.height

    MaterialIcon {
        visible: root.iconName.length > 0
        name: root.iconName
        color: area.activeFocus ? AppTheme.primary : root.restingColor
        x: 12
        y: 18
    }

    Rectangle {
        id: frame
        x: root.iconName.length > 0 ? 48 : 0
        width: parent.width - x
        height: 28 + root.lines * area.font.pixelSize * 1.45 + 12
        radius: 4
        color: "transparent"
        border.width: area.activeFocus ? 2 : 1
        border.color: area.activeFocus ? AppTheme.primary : root.restingColor

        Text {
            text: root.label
            color: area.activeFocus ? AppTheme.primary : root.restingColor
            font.family: AppTheme.fontFamily
            font.pixelSize: root.floating ? 12 : 16
            x: 12
            y: root.floating ? 6 : 20
            Accessible.ignored: true
            Behavior on y { NumberAnimation { duration: 150 } }
            Behavior on font.pixelSize { NumberAnimation { duration: 150 } }
        }

        ScrollView {
            anchors.fill: parent
            anchors.topMargin: 24
            anchors.leftMargin: 12
            anchors.rightMargin: 4
            anchors.bottomMargin: 4

            TextArea {
                id: area
                focus: true
                padding: 0
                topPadding: 2
                wrapMode: TextEdit.Wrap
                color: AppTheme.displayTextColor
                font.family: AppTheme.fontFamily
                font.pixelSize: 16
                selectByMouse: true
                background: Item {}
                Accessible.name: root.label
                onTextChanged: if (activeFocus) root.edited()
                // Tab moves on through the form instead of typing a tab character.
                Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
            }
        }
    }
}
