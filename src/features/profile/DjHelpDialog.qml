import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sonovela

// How a DJ shares a drive folder so the server can take the sessions from it.
AppDialog {
    id: root

    title: "Guía para Compartir Sesiones"
    confirmText: "Entendido"
    confirmFlat: true
    showsCancel: false
    // A short window scrolls the steps rather than pushing the button off the screen.
    height: Math.min(implicitHeight, parent ? parent.height - 48 : implicitHeight)
    onConfirmed: close()

    ScrollView {
        Layout.fillWidth: true
        Layout.fillHeight: true
        implicitHeight: steps.implicitHeight
        clip: true
        contentWidth: availableWidth

        ColumnLayout {
            id: steps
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
                    // Heard without the marks that make it bold.
                    Accessible.name: modelData.replace(/<[^>]*>/g, "")
                    color: AppTheme.displayTextColor
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
