pragma Singleton
import QtQml

// The comfortable reading width shared by the pages: lists, forms and bars keep their content at
// most this wide and centred, however wide the window grows. A list view keeps the whole width
// (so it scrolls from anywhere in the window) and places each row at
// `x: ReadingWidth.inset(ListView.view.width)` with `width: ReadingWidth.width(ListView.view.width)`;
// a form or a bar sizes its column with `ReadingWidth.width(...)` and centres it.
QtObject {
    // Rows of a list, bars and their content.
    readonly property real list: 720
    // A card of a grid: as many columns of it as fit the window, two at least.
    readonly property real gridCard: 340
    // A single column of form fields.
    readonly property real form: 440
    // The collective forms, whose fields carry icons.
    readonly property real collectiveForm: 520
    // A page of sections: the profile and its editor.
    readonly property real page: 640
    // A DJ's public profile.
    readonly property real profile: 560

    // The width content takes out of `available`: at most `maximum`, the list width when not given.
    function width(available, maximum) {
        return Math.max(0, Math.min(available, maximum === undefined ? list : maximum));
    }

    // The margin on each side that centres that width in `available`.
    function inset(available, maximum) {
        return Math.max(0, (available - width(available, maximum)) / 2);
    }
}
