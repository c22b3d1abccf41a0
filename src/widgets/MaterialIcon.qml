import QtQuick
import Sonovela

// A glyph of the Material Icons font, by name. The font has only the filled style; the one
// outlined glyph it lacks (explore) is drawn as a path.
Item {
    id: root

    property string name
    property color color: AppTheme.bodyTextColor
    property real size: 24

    readonly property var codepoints: ({
        "album": 0xe019,
        "arrow_back": 0xe5c4,
        "email": 0xe0be,
        "error_outline": 0xe001,
        "explore": 0xe87a,
        "list": 0xe896,
        "lock": 0xe897,
        "person": 0xe7fd,
        "person_outline": 0xe7ff,
        "person_search": 0xf106,
        "star": 0xe838,
        "star_border": 0xe83a
    })

    implicitWidth: size
    implicitHeight: size

    Text {
        anchors.centerIn: parent
        visible: root.name !== "explore_outlined"
        text: visible ? String.fromCharCode(root.codepoints[root.name]) : ""
        color: root.color
        font.family: AppTheme.iconFontFamily
        font.pixelSize: root.size
        Accessible.ignored: true
    }

    Loader {
        anchors.fill: parent
        active: root.name === "explore_outlined"
        sourceComponent: ExploreOutlinedGlyph {
            color: root.color
        }
    }
}
