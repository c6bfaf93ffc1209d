#include "widgets/capture_view.h"

#include "widgets/prompt_dialogs.h"
#include "widgets/rv_loader.h"

#include <QPointer>
#include <QWidget>

CaptureView captureViewOver(QWidget *shownIn, bool progress) {
    const QPointer<QWidget> where = shownIn;
    CaptureView view;
    view.warn = [where](const QString &message) {
        if (where) Utils::callToDisplayWarningMessage(where, message);
    };
    if (progress)
        view.progress = [where](std::chrono::milliseconds delay) -> std::shared_ptr<void> {
            return std::make_shared<ProgressOverlay>(where, delay);
        };
    return view;
}
