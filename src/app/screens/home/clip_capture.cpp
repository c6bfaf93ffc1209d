#include "screens/home/clip_capture.h"
#include "models/service_texts.h"

#include "core/app_context.h"
#include "core/logging.h"
#include "core/task_helpers.h"
#include "data/providers/auth_provider.h"
#include "data/providers/auto_copy_provider.h"
#include "data/providers/clip_board_provider.h"
#include "platform/clipboard_watcher.h"
#include "platform/desktop_notifications.h"
#include "services/api_service.h"
#include "services/exception_sending_service.h"
#include "services/last_pasted_text.h"
#include "services/preference_store.h"
#include "services/sound_controller.h"
#include "utils/alerts.h"
#include "utils/device_string.h"
#include "widgets/prompt_dialogs.h"
#include "widgets/rv_loader.h"

#include <QApplication>
#include <QPointer>

#include <stdexcept>

namespace {
const QString alreadyAdded = QStringLiteral("You have already added this clip!");
} // namespace

ClipCapture::ClipCapture(Rules rules, QObject *parent) : QObject(parent), m_rules(rules) {}

void ClipCapture::alert(const QString &message) {
    if (m_rules == Rules::Frame)
        Utils::showDefaultAlert(message);
    else
        RootUtils::showDefaultAlert(message);
}

bool ClipCapture::isSimilarToListedClip(const QString &text) {
    const QString trimmed = text.trimmed();
    for (const ClipRef &clip : std::as_const(appContext().clipBoardProvider().allClips())) {
        if (clip && clip->content && clip->content->trimmed() == trimmed) return true;
    }
    return false;
}

QCoro::Task<> ClipCapture::checkClipBoardStatus() {
    const std::optional<QString> text = ClipboardWatcher::readText();
    const std::optional<QString> last = LastPastedText::read();
    noNewCopy = !(text && !text->trimmed().isEmpty() && text != last);
    emit stateChanged();
    co_return;
}

QCoro::Task<> ClipCapture::loadAutoCopyEnabled() {
    const bool setting = PreferenceStore::readSetting(AppSetting::AutoCopy);
    autoCopyOn = setting;
    emit stateChanged();
    appContext().autoCopyProvider().setAutoCopyEnabled(setting);
    co_return;
}

void ClipCapture::checkAutoCopyEnabled() {
    autoCopyOn = appContext().autoCopyProvider().isAutoCopyEnabled;
    emit stateChanged();
}

QCoro::Task<> ClipCapture::onClipboardChanged() {
    const QString text = ClipboardWatcher::readText().value_or(QString());
    checkAutoCopyEnabled();
    isSimilar = isSimilarToListedClip(text);
    noNewCopy = text.trimmed().isEmpty();
    emit stateChanged();
    if (autoCopyOn) startDetached(_getCopiedText(), QStringLiteral("_getCopiedText"));
    co_return;
}

QCoro::Task<> ClipCapture::_getCopiedText() {
    const std::optional<QString> text = ClipboardWatcher::readText();
    const std::optional<QString> last = LastPastedText::read();

    if (m_rules == Rules::Tray) {
        const QString current = text.value_or(QString());
        const bool similar = isSimilarToListedClip(current);
        if (!current.isEmpty() && !similar) {
            if (current == last) {
                alert(alreadyAdded);
            } else {
                LastPastedText::write(current);
                startDetached(CallClipContorllerAPI(current),
                              QStringLiteral("CallClipContorllerAPI"));
            }
        } else if (similar) {
            alert(alreadyAdded);
        }
        co_return;
    }

    noNewCopy = true;
    emit stateChanged();
    if (!text || text->trimmed().isEmpty()) {
        alert(QStringLiteral("Clip Board is Empty!"));
        co_return;
    }
    if (!isSimilar && text != last) {
        LastPastedText::write(*text);
        startDetached(CallClipContorllerAPI(*text), QStringLiteral("CallClipContorllerAPI"));
        co_return;
    }
    alert(alreadyAdded);
}

QCoro::Task<ModelClipDetails> ClipCapture::_fillClipObj(QString text) {
    const auto &session = appContext().authProvider().authResponse;
    if (!session || !session->user) throw std::runtime_error("no signed-in user to add a clip for");
    ModelClipDetails clip;
    clip.userId = session->user->id;
    clip.userEmail = session->user->email;
    clip.deviceId = Utils::getDeviceString();
    clip.contentType = QStringLiteral("text");
    clip.content = std::move(text);
    clip.deviceOS = QStringLiteral("Windows");
    clip.isEncrypted = false;
    clip.isFavourite = false;
    co_return clip;
}

QCoro::Task<> ClipCapture::CallClipContorllerAPI(QString text) {
    const bool withOverlay = m_rules == Rules::Frame;
    // Each upload opens and closes its own overlay, exactly once, whatever happens.
    bool overlayOpen = false;
    // The keyboard goes back where it was, not to the first field of the window.
    QPointer<QWidget> focus = QApplication::focusWidget();
    auto closeOverlay = [&overlayOpen, &focus] {
        if (!overlayOpen) return;
        overlayOpen = false;
        if (Navigator *navigator = appContext().navigator()) navigator->pop();
        if (focus && focus->isVisible()) focus->setFocus(Qt::OtherFocusReason);
    };
    if (withOverlay) {
        RvLoader::showProgressDialog();
        overlayOpen = true;
    }
    try {
        const ModelClipDetails clip = co_await _fillClipObj(std::move(text));
        const APIDataResponse response =
            co_await APIService::clipController(clip, QStringLiteral("add"));
        if (response.isSuccess()) {
            SoundController::playSound();
            Utils::saveLastPastedText(clip);
            closeOverlay();
            DesktopNotifications::instance().show(
                QStringLiteral("New Clip Added"),
                QStringLiteral("You have successfully added a new clip"));
            if (response.message == ServiceTexts::favouriteNotKept)
                Utils::callToDisplayWarningMessage(response.message);
        } else {
            closeOverlay();
            if (response.isFail() && response.message == ServiceTexts::lockedSpace)
                Utils::callToDisplayWarningMessage(response.message);
        }
    } catch (const std::exception &error) {
        closeOverlay();
        ExceptionSendingService::report(QStringLiteral("CallClipContorllerAPI"),
                                        QString::fromUtf8(error.what()));
        alert(QStringLiteral("Something went wrong"));
    }
}
