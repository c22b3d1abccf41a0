#pragma once

namespace sonovela {

// Makes screen readers hear what Qt 6.4's own accessible Quick items leave out: a disabled item
// is reported enabled, and a slider's range (its `from` and `to`) is reported as 0 to 0. Installs
// a factory for every Quick item that fills those in; call it before the first window is shown.
void installAccessibleQuickItems();

} // namespace sonovela
