#include "flows/clip_capture.h"

#include "core/logging.h"
#include "data/providers/app_holders.h"
#include "models/service_texts.h"
#include "platform/desktop_notifications.h"
#include "services/api_service.h"
#include "services/exception_sending_service.h"
#include "services/last_pasted_text.h"
#include "services/preference_store.h"
#include "services/sound_controller.h"
#include "utils/alerts.h"

#include <QSet>

#include <stdexcept>

namespace {
const QString alreadyAdded = QStringLiteral("You have already added this clip!");

// Texts whose upload has not been answered yet. The last pasted text is written only once the
// service has taken a text, so until then these count as added: a second copy of the same text
// during the upload is not sent twice.
QSet<QString> &uploading() {
    static QSet<QString> texts;
    return texts;
}
} // namespace

ClipCapture::ClipCapture(Rules rules, AppHolders &app, ClipBoardProvider &listed,
                         ClipOutbox &outbox, QObject *parent)
    : QObject(parent), m_rules(rules), m_app(app), m_listed(listed), m_outbox(outbox) {}

bool ClipCapture::isPending(const QString &text) const {
    return uploading().contains(text) || m_outbox.contains(text);
}

void ClipCapture::alert(const QString &message) {
    if (m_rules == Rules::Frame)
        Utils::showDefaultAlert(message);
    else
        RootUtils::showDefaultAlert(message);
}

bool ClipCapture::isSimilarToListedClip(const QString &text) const {
    return m_listed.hasTrimmedContent(text);
}

QCoro::Task<> ClipCapture::checkClipBoardStatus() {
    const std::optional<QString> text = ClipboardWatcher::readText();
    noNewCopy = !(text && !text->trimmed().isEmpty() && !LastPastedText::matches(*text));
    emit stateChanged();
    co_return;
}

QCoro::Task<> ClipCapture::loadAutoCopyEnabled() {
    const bool setting = PreferenceStore::readSetting(AppSetting::AutoCopy);
    autoCopyOn = setting;
    emit stateChanged();
    m_app.autoCopy.setAutoCopyEnabled(setting);
    co_return;
}

void ClipCapture::checkAutoCopyEnabled() {
    autoCopyOn = m_app.autoCopy.isAutoCopyEnabled;
    emit stateChanged();
}

QCoro::Task<> ClipCapture::onClipboardChanged() {
    const ClipboardContent content = ClipboardWatcher::read();
    const QString text = content.text.value_or(QString());
    autoCopyOn = m_app.autoCopy.isAutoCopyEnabled;
    isSimilar = isSimilarToListedClip(text);
    // A clip copied back from this program is nothing new to add.
    noNewCopy = text.trimmed().isEmpty() || content.ownWrite;
    emit stateChanged();
    if (!autoCopyOn) co_return;
    if (content.ownWrite) {
        qCDebug(lcSync) << "clipboard change made by this program: not captured";
        co_return;
    }
    if (content.secret) {
        // "Add" and the tray entry still take it, as the user asks for it there.
        qCInfo(lcSync) << "copy marked by its program as not to be recorded: not uploaded";
        co_return;
    }
    co_await capture(content, Origin::Automatic);
}

QCoro::Task<> ClipCapture::_getCopiedText() {
    co_await capture(ClipboardWatcher::read(), Origin::OnPurpose);
}

QCoro::Task<> ClipCapture::capture(ClipboardContent content, Origin origin) {
    const std::optional<QString> &text = content.text;
    const bool sameAsLast = text && LastPastedText::matches(*text);

    if (m_rules == Rules::Tray) {
        const QString current = text.value_or(QString());
        const bool similar = isSimilarToListedClip(current);
        if (!current.isEmpty() && !similar) {
            if (sameAsLast || isPending(current))
                alert(alreadyAdded);
            else
                co_await upload(current, origin);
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
    if (!isSimilar && !sameAsLast && !isPending(*text)) {
        co_await upload(*text, origin);
        co_return;
    }
    alert(alreadyAdded);
}

QCoro::Task<ModelClipDetails> ClipCapture::_fillClipObj(QString text) {
    const auto &session = m_app.auth.authResponse;
    if (!session || !session->user) throw std::runtime_error("no signed-in user to add a clip for");
    co_return ClipOutbox::copiedClip(*session->user, std::move(text));
}

QCoro::Task<> ClipCapture::CallClipContorllerAPI(QString text) {
    co_await upload(std::move(text), Origin::OnPurpose);
}

QCoro::Task<> ClipCapture::upload(QString text, Origin origin) {
    // Nothing below touches this object after the request has gone: the session that owns it,
    // and its lists and outbox, may end before the answer comes.
    const QPointer<ClipBoardProvider> listed = &m_listed;
    const QPointer<ClipOutbox> outbox = &m_outbox;
    const CaptureView view = m_view;
    const bool frame = m_rules == Rules::Frame;
    const bool automatic = origin == Origin::Automatic;
    const qint64 copiedAt = ClipOutbox::stamp();
    ModelClipDetails clip;
    try {
        clip = co_await _fillClipObj(text);
    } catch (const std::exception &error) {
        ExceptionSendingService::report(QStringLiteral("CallClipContorllerAPI"),
                                        QString::fromUtf8(error.what()));
        alert(QStringLiteral("Something went wrong"));
        co_return;
    }
    const qint64 userId = clip.userId.value_or(0);
    if (automatic && !m_outbox.isEmpty()) {
        // Behind the copies that wait, so that they all arrive in the order they were made.
        m_outbox.enqueue(userId, text, copiedAt);
        m_outbox.flushSoon();
        co_return;
    }

    // The request goes out first (the task runs up to its first wait at once); the overlay
    // follows only if the answer is slow.
    uploading().insert(text);
    // Should the answer be lost, a stored copy would be numbered above this.
    const qint64 newestBefore = m_outbox.newestKnownClip();
    auto pending = APIService::uploadClip(clip, automatic);
    std::shared_ptr<void> overlay;
    if (frame && view.progress) overlay = view.progress(overlayDelay);
    const APIService::ClipUpload answer = co_await std::move(pending);
    uploading().remove(text);
    overlay.reset();

    using Outcome = APIService::ClipUpload::Outcome;
    const Outcome outcome = answer.outcome();
    if (outcome == Outcome::NotTaken || outcome == Outcome::Unknown) {
        // On purpose, the user has been told ("No Internet", "Something went wrong") and may
        // press again; an automatic copy waits for the service, and one whose answer was lost
        // is looked for before it goes again.
        if (automatic && outbox)
            outbox->enqueue(userId, text, copiedAt,
                            outcome == Outcome::Unknown ? std::optional(newestBefore)
                                                        : std::nullopt);
        co_return;
    }
    const APIDataResponse &response = answer.response;
    if (response.isSuccess()) {
        if (const auto stored = APIService::storedClipOf(response); stored && outbox)
            outbox->noteClip(*stored);
        onUploaded(clip, response, listed.data(), view);
    } else if (response.isFail() && response.message == ServiceTexts::lockedSpace && view.warn) {
        view.warn(*response.message);
    }
}

void ClipCapture::onUploaded(const ModelClipDetails &clip, const APIDataResponse &response,
                             ClipBoardProvider *listed, const CaptureView &view) {
    SoundController::playSound();
    // Only now: a copy the service never took must not be refused later as already added.
    Utils::saveLastPastedText(clip, listed);
    DesktopNotifications::instance().show(QStringLiteral("New Clip Added"),
                                          QStringLiteral("You have successfully added a new clip"));
    if (response.message == ServiceTexts::favouriteNotKept && view.warn)
        view.warn(*response.message);
}
