#include "platform/gui/CAlertBox.h"

#include <cstdio>

namespace {
AlertPresenter currentPresenter = nullptr;
}

AlertPresenter setAlertPresenter(AlertPresenter presenter) {
    AlertPresenter old = currentPresenter;
    currentPresenter = presenter;
    return old;
}

void showModalAlert(CFrame* owner, const char* text) {
    if (!text) text = "";
    if (currentPresenter) {
        currentPresenter(owner, text);
        return;
    }
    std::fprintf(stderr, "%s\n", text);
}
