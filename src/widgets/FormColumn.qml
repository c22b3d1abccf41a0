import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sonovela

// The scrolling body of a form or profile page: its items in one column, centred at a reading
// width, with `sideMargin` kept free on a narrow window. A `centred` column stands in the middle
// of the page while it is shorter than the page.
Flickable {
    id: root

    property real maximumWidth: ReadingWidth.form
    property real sideMargin: AppTheme.spacingXl
    property real columnTop: AppTheme.spacingXl
    property bool centred: false
    property alias spacing: column.spacing
    default property alias items: column.data

    contentWidth: width
    contentHeight: centred ? Math.max(column.implicitHeight + 2 * AppTheme.spacingXl, height)
                           : column.implicitHeight + 2 * AppTheme.spacingXl
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    ScrollBar.vertical: ScrollBar {}

    ColumnLayout {
        id: column
        width: ReadingWidth.width(root.width - 2 * root.sideMargin, root.maximumWidth)
        x: (root.width - width) / 2
        y: root.centred ? Math.max(AppTheme.spacingXl, (root.height - implicitHeight) / 2) : root.columnTop
    }
}
