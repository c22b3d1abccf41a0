#pragma once

class QQmlEngine;

namespace sonovela {

class Container;

// Readies an engine for the app's QML: the Material style, the bundled fonts, the "Sonovela"
// module, and the container its view-models attach to. The app and the screen tests share it.
void prepareQmlEngine(QQmlEngine &engine, Container &container);

} // namespace sonovela
