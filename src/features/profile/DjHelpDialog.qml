import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sonovela

// How a DJ shares a drive folder so the server can take the sessions from it.
Dialog {
    id: root

    title: "Guía para Compartir Sesiones"
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(parent ? parent.width - 48 : 400, 480)
    height: Math.min(implicitHeight, parent ? parent.height - 48 : implicitHeight)
    standardButtons: Dialog.NoButton
    onOpened: understood.forceActiveFocus()

    ScrollView {
        anchors.fill: parent
        clip: true
        contentWidth: availableWidth

        ColumnLayout {
            width: parent.width
            spacing: 10

            Repeater {
                model: [
                    "Sigue estos pasos para que tus sesiones aparezcan en la app:",
                    "1. En Google Drive, crea una carpeta nueva.",
                    "2. Sube tus sesiones en formato .mp3 a esa carpeta.",
                    "3. Haz clic derecho en la carpeta y pulsa 'Compartir' > 'Compartir'.",
                    "4. En 'Acceso general', cámbialo a <b>'Cualquier persona con el enlace'</b>. ¡Este es el paso más importante!",
                    "5. Pulsa en 'Copiar enlace'.",
                    "6. Pega ese enlace aquí, en el campo de abajo.",
                    "7. Guarda los cambios y, en tu perfil, pulsa 'Sincronizar Sesiones'."
                ]
                delegate: Label {
                    required property string modelData
                    Layout.fillWidth: true
                    text: modelData
                    textFormat: Text.StyledText
                    color: AppTheme.displayTextColor
                    wrapMode: Text.Wrap
                }
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            id: understood
            objectName: "understoodButton"
            text: "Entendido"
            flat: true
            Accessible.name: text
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }
}
