#pragma once

#include "core/view_model.h"

namespace sonovela {

// The view-model of a page pushed over another: its back arrow closes the page through the
// app-wide Navigator.
class PageViewModel : public sonovela::ViewModel {
    Q_OBJECT
public:
    // Closes the page, unless it has to stay for now (mayClose()).
    Q_INVOKABLE void close();

protected:
    using ViewModel::ViewModel;

    // False while the page must stay open, for example while it sends a form.
    virtual bool mayClose() const { return true; }
};

} // namespace sonovela
