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
    // Lines shown: `lines` at least, growing with the text up to `maximumLines`; longer texts scroll.
    property int lines: 3
    property int maximumLines: lines
    // Shown in the empty area while it has the focus (the label has floated above it).
    property string hint
    // Typing and pasting stop at this many characters; no limit when negative.
    property alias maximumLength: limit.maximum
    property string accessibleDescription
    readonly property alias input: area

    signal edited()

    TextLengthLimit {
        id: limit
    }

    readonly property bool floating: area.activeFocus || area.text.length > 0
    readonly property color restingColor: AppTheme.fieldRestingColor

    implicitWidth: 280
    implicitHeight: frame.height

    MaterialIcon {
        visible: root.iconName.length > 0
        name: root.iconName
        color: area.activeFocus ? AppTheme.primaryOnDark : root.restingColor
        x: 12
        y: 18
    }

    Rectangle {
        id: frame
        x: root.iconName.length > 0 ? 48 : 0
        width: parent.width - x
        height: 28 + Math.max(root.lines, Math.min(root.maximumLines, area.lineCount)) * area.font.pixelSize * 1.45 + 12
        radius: AppTheme.radiusS
        color: "transparent"
        border.width: area.activeFocus ? 2 : 1
        border.color: area.activeFocus ? AppTheme.primary : root.restingColor

        Text {
            text: root.label
            color: area.activeFocus ? AppTheme.primaryOnDark : root.restingColor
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
            anchors.topMargin: AppTheme.spacingXl
            anchors.leftMargin: AppTheme.spacingM
            anchors.rightMargin: AppTheme.spacingXs
            anchors.bottomMargin: AppTheme.spacingXs

            TextArea {
                id: area
                focus: true
                padding: 0
                topPadding: AppTheme.spacingXxs
                wrapMode: TextEdit.Wrap
                color: AppTheme.displayTextColor
                font.family: AppTheme.fontFamily
                font.pixelSize: 16
                selectByMouse: true
                background: Item {}
                placeholderText: root.floating ? root.hint : ""
                placeholderTextColor: AppTheme.hintTextColor
                Accessible.name: root.label
                Accessible.description: root.accessibleDescription
                // What the text was before the latest edit, for the length limit.
                property string previousText
                onTextChanged: {
                    // Only the user's edits are limited: a longer text given to the area stays whole.
                    const refused = activeFocus ? limit.refused(previousText, text) : { start: 0, end: 0 };
                    if (refused.end > refused.start) {
                        remove(refused.start, refused.end); // comes back here with the text that fits
                        return;
                    }
                    previousText = text;
                    if (activeFocus)
                        root.edited();
                }
                // Tab moves on through the form instead of typing a tab character.
                Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
            }
        }
    }
}
