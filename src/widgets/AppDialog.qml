import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Sonovela

// The app's modal dialog, centred over the window: a title, a body, "Cancelar" and a confirming
// button. Escape cancels exactly where a tap outside does, Enter confirms, and the keyboard starts
// in `initialFocusItem` (a field of the body) when there is one. Confirming does not close it: the
// owner decides, so a request can keep it open while it runs.
Dialog {
    id: root

    property string confirmText
    property string cancelText: "Cancelar"
    // A dialog that only informs has its one confirming button.
    property bool showsCancel: true
    // The confirming button's fill; a flat confirming button shows it as its text colour.
    property color confirmColor: confirmFlat ? AppTheme.primaryOnDark : AppTheme.primary
    property bool confirmFlat: false
    // While busy both buttons are inert, the confirming one shows a spinner, and nothing closes it
    // unless it can be cancelled while busy (what it started then goes on without it).
    property bool busy: false
    property bool cancellableWhileBusy: false
    readonly property bool cancellable: !busy || cancellableWhileBusy
    // Whether the confirming button (and Enter) can confirm, e.g. once a required choice is made.
    property bool confirmEnabled: true
    // Whether a tap outside, and so Escape, cancels it.
    property bool dismissible: true
    property Item initialFocusItem: null
    default property alias body: bodyColumn.data

    // The confirming button or Enter; never while busy.
    signal confirmed()

    function confirm() {
        if (!root.busy && root.confirmEnabled)
            root.confirmed();
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    // Set here rather than from the content, whose wrapped texts follow the width.
    implicitWidth: Math.min(parent.width - 48, 420)
    modal: true
    focus: true
    closePolicy: dismissible && cancellable ? Popup.CloseOnEscape | Popup.CloseOnPressOutside : Popup.NoAutoClose
    Material.background: AppTheme.cardColor
    // The style's dimming is a light wash that bleaches the dark pages behind the dialog.
    Overlay.modal: Rectangle { color: AppTheme.dialogScrim }
    Overlay.modeless: Rectangle { color: AppTheme.dialogScrim }

    onOpened: (root.initialFocusItem ? root.initialFocusItem : scope).forceActiveFocus()

    header: Label {
        objectName: "dialogTitle"
        text: root.title
        visible: text.length > 0
        color: AppTheme.displayTextColor
        font.pixelSize: AppTheme.titleLargeFontSize
        font.bold: true
        wrapMode: Text.Wrap
        topPadding: AppTheme.spacingXl
        leftPadding: AppTheme.spacingXl
        rightPadding: AppTheme.spacingXl
    }

    contentItem: FocusScope {
        id: scope
        implicitHeight: column.implicitHeight

        Keys.onReturnPressed: event => root.handleEnter(event)
        Keys.onEnterPressed: event => root.handleEnter(event)

        ColumnLayout {
            id: column
            anchors.fill: parent
            spacing: 20

            ColumnLayout {
                id: bodyColumn
                Layout.fillWidth: true
                spacing: AppTheme.spacingM
            }

            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: AppTheme.spacingS

                Button {
                    id: cancelButton
                    objectName: "dialogCancel"
                    visible: root.showsCancel
                    flat: true
                    enabled: root.cancellable
                    focusPolicy: Qt.TabFocus
                    text: root.cancelText
                    Accessible.name: text
                    font.capitalization: Font.MixedCase
                    Material.foreground: AppTheme.primaryOnDark
                    onClicked: root.reject()
                }

                Button {
                    id: confirmButton
                    objectName: "dialogConfirm"
                    flat: root.confirmFlat
                    enabled: !root.busy && root.confirmEnabled
                    focusPolicy: Qt.TabFocus
                    text: root.confirmText
                    Accessible.name: text
                    font.capitalization: Font.MixedCase
                    Material.background: root.confirmFlat ? "transparent" : root.confirmColor
                    Material.foreground: root.confirmFlat ? root.confirmColor : AppTheme.buttonForeground
                    onClicked: root.confirm()

                    contentItem: Item {
                        implicitWidth: Math.max(label.implicitWidth, 24)
                        implicitHeight: label.implicitHeight

                        Text {
                            id: label
                            anchors.centerIn: parent
                            visible: !root.busy
                            text: confirmButton.text
                            font: confirmButton.font
                            color: confirmButton.Material.foreground
                            // The set colour would hide that it cannot confirm yet.
                            opacity: root.confirmEnabled ? 1 : 0.38
                        }
                        BusyIndicator {
                            objectName: "dialogBusy"
                            anchors.centerIn: parent
                            width: 20
                            height: 20
                            visible: root.busy
                            running: root.busy
                            Material.accent: "white"
                        }
                    }
                }
            }
        }
    }

    // Enter on a focused "Cancelar" cancels; anywhere else it confirms.
    function handleEnter(event) {
        event.accepted = true;
        if (cancelButton.activeFocus) {
            if (root.cancellable)
                root.reject();
        } else {
            root.confirm();
        }
    }
}
