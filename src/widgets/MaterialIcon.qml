import QtQuick
import Sonovela

// A glyph of the Material Icons font, by name. The font has only the filled style; the one
// outlined glyph it lacks (explore) is drawn as a path.
Item {
    id: root

    property string name
    property color color: AppTheme.bodyTextColor
    property real size: AppTheme.iconSize

    implicitWidth: size
    implicitHeight: size

    Text {
        anchors.centerIn: parent
        visible: root.name !== "explore_outlined"
        text: visible ? MaterialIconGlyphs.character(root.name) : ""
        color: root.color
        font.family: AppTheme.iconFontFamily
        font.pixelSize: root.size
        Accessible.ignored: true
    }

    // By file: the path needs Qt Quick Shapes, which a start then loads only if the glyph shows.
    Loader {
        id: outlinedGlyph
        anchors.fill: parent
        active: root.name === "explore_outlined"
        source: "ExploreOutlinedGlyph.qml"
    }
    Binding {
        target: outlinedGlyph.item
        property: "color"
        value: root.color
        when: outlinedGlyph.item !== null
    }
}
