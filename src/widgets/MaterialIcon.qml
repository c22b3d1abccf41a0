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
        "add": 0xe145,
        "album": 0xe019,
        "arrow_back": 0xe5c4,
        "close": 0xe5cd,
        "delete_forever": 0xe92b,
        "edit": 0xe3c9,
        "email": 0xe0be,
        "emoji_events": 0xea23,
        "error_outline": 0xe001,
        "explore": 0xe87a,
        "group": 0xe7ef,
        "image_not_supported": 0xf116,
        "keyboard_arrow_down": 0xe313,
        "list": 0xe896,
        "lock": 0xe897,
        "login": 0xea77,
        "music_note": 0xe405,
        "pause": 0xe034,
        "pause_circle_filled": 0xe035,
        "person": 0xe7fd,
        "person_outline": 0xe7ff,
        "person_remove": 0xef66,
        "person_search": 0xf106,
        "photo_camera": 0xe412,
        "photo_library": 0xe413,
        "play_arrow": 0xe037,
        "play_circle_filled": 0xe038,
        "play_circle_outline": 0xe039,
        "question_mark": 0xeb8b,
        "repeat": 0xe040,
        "repeat_one": 0xe041,
        "send": 0xe163,
        "skip_next": 0xe044,
        "skip_previous": 0xe045,
        "star": 0xe838,
        "star_border": 0xe83a,
        "volume_down": 0xe04d,
        "volume_up": 0xe050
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
