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
        "add_link": 0xe178,
        "album": 0xe019,
        "arrow_back": 0xe5c4,
        "camera_alt": 0xe3b0,
        "chevron_right": 0xe5cc,
        "close": 0xe5cd,
        "cloud": 0xe2bd,
        "delete_forever": 0xe92b,
        "description": 0xe873,
        "edit": 0xe3c9,
        "edit_note": 0xe745,
        "email": 0xe0be,
        "emoji_events": 0xea23,
        "error_outline": 0xe001,
        "expand_more": 0xe5cf,
        "explore": 0xe87a,
        "facebook": 0xf234,
        "folder": 0xe2c7,
        "group": 0xe7ef,
        "headphones": 0xf01f,
        "headset_mic": 0xe311,
        "history": 0xe889,
        "image_not_supported": 0xf116,
        "keyboard_arrow_down": 0xe313,
        "link": 0xe157,
        "list": 0xe896,
        "lock": 0xe897,
        "lock_person": 0xf8f3,
        "login": 0xea77,
        "logout": 0xe9ba,
        "message": 0xe0c9,
        "mic": 0xe029,
        "music_note": 0xe405,
        "music_video": 0xe063,
        "open_in_new": 0xe89e,
        "pause": 0xe034,
        "pause_circle_filled": 0xe035,
        "pending_actions": 0xf1bb,
        "person": 0xe7fd,
        "person_add": 0xe7fe,
        "person_outline": 0xe7ff,
        "person_remove": 0xef66,
        "person_search": 0xf106,
        "photo_camera": 0xe412,
        "photo_library": 0xe413,
        "play_arrow": 0xe037,
        "play_circle_filled": 0xe038,
        "play_circle_outline": 0xe039,
        "public": 0xe80b,
        "question_mark": 0xeb8b,
        "remove_circle": 0xe15c,
        "repeat": 0xe040,
        "repeat_one": 0xe041,
        "save": 0xe161,
        "send": 0xe163,
        "skip_next": 0xe044,
        "skip_previous": 0xe045,
        "star": 0xe838,
        "star_border": 0xe83a,
        "star_half": 0xe839,
        "sync": 0xe627,
        "visibility": 0xe8f4,
        "visibility_off": 0xe8f5,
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
