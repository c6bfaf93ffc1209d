/*
 * Carries out the editor's actions on one clip: save, favourite, lock, unlock, delete and copy.
 * loadClip takes the clip and its flags from the session's editor holder; the actions then read
 * the note from the Editor, send a request and pass the outcome to the session's holders. New
 * notes, edits and lock changes go through CallClipContorllerAPI, which builds its record with
 * _fillClipObj. The requests are coroutines: what they need from the members is read before the
 * wait, and afterwards the session and the commands are used only after a check that they still
 * exist.
 */
#include "screens/home/clips/clip_editor_commands.h"

#include "core/navigator.h"
#include "core/task_helpers.h"
#include "data/providers/auth_provider.h"
#include "data/providers/clip_board_provider.h"
#include "data/providers/clip_editor_provider.h"
#include "data/providers/counter_provider.h"
#include "data/providers/responsive_ui_provider.h"
#include "flows/user_session.h"
#include "models/service_texts.h"
#include "platform/clipboard_watcher.h"
#include "screens/home/clips/clip_confirm_prompt.h"
#include "services/api_service.h"
#include "services/clip_outbox.h"
#include "services/last_pasted_text.h"
#include "utils/alerts.h"
#include "widgets/custom_action_dialog.h"
#include "widgets/prompt_dialogs.h"
#include "widgets/rv_loader.h"

#include <stdexcept>

namespace {
// Joins the three parts of a locked clip's content: title, user id, text. _fillClipObj writes that
// form, and listedForm and the title lookup take it apart, so they must agree on the order.
const QString &separator = ServiceTexts::separator;
const QString contentCannotBeEmpty = QStringLiteral("Content Cannot be empty!");

// The result refers to the session's own record, so use it before any wait. Its id is known to be
// set, which lets callers dereference it unchecked. An ended session arrives here as null and
// throws.
const ModelUserDetails &signedInUser(const UserSession *session) {
    if (!session) throw std::runtime_error("no signed-in user to save the clip for");
    const auto &record = session->app().auth.authResponse;
    if (!record || !record->user || !record->user->id)
        throw std::runtime_error("no signed-in user to save the clip for");
    return *record->user;
}

// A locked clip as the lists know it: the title and the user id, without the hidden text.
QString listedForm(const QString &lockedContent) {
    // With "|" standing for the separator, "Bank|7|pin" becomes "Bank|7|": the cut falls just
    // behind the second separator. Content with fewer than two separators comes back whole.
    const int first = lockedContent.indexOf(separator);
    const int second = first < 0 ? -1 : lockedContent.indexOf(separator, first + separator.size());
    return second < 0 ? lockedContent : lockedContent.left(second + separator.size());
}

// The coroutines call this inside their try blocks, so a missing id ends in Failure::handle and no
// request is sent.
qint64 idOf(const ClipRef &clip) {
    if (!clip || !clip->id) throw std::runtime_error("the clip has no id");
    return *clip->id;
}
} // namespace

// Loads nothing: until the first loadClip the mode is Add, with no clip and all flags off.
ClipEditorCommands::ClipEditorCommands(UserSession &session, Editor &editor, QObject *parent)
    : QObject(parent), m_session(&session), m_editor(editor) {}

// The lock and hidden flags are read again on every load, but the mode and the favourite flag only
// when another clip was set. A favourite change made since then therefore survives a redraw, while
// a change of m_locked alone does not.
std::optional<ClipEditorCommands::Loaded> ClipEditorCommands::loadClip() {
    if (!m_session) return std::nullopt;
    ClipEditorProvider &provider = m_session->editor();
    Loaded loaded;
    m_currentClip = provider.clip;
    m_locked = m_currentClip && m_currentClip->isEncrypted.value_or(false);
    m_hidden = provider.isClipHidden;
    // Only a locked clip that has been opened shows the unlocked text. A hidden one gets its
    // stored content, and with no clip the note stays empty.
    if (m_locked && !m_hidden)
        loaded.note = provider.unlockedClipText;
    else if (m_currentClip)
        loaded.note = m_currentClip->content.value_or(QString());
    loaded.lockedClip = m_locked;
    loaded.clipChanged = provider.isClipChanged;
    if (loaded.clipChanged) {
        // A text unlocked for one clip must never show, or be saved, under another.
        provider.unlockedClipText.clear();
        // A record without an id counts as a new note, since favouring, unlocking and deleting all
        // need the id.
        if (!m_currentClip || !m_currentClip->id) {
            m_mode = Mode::Add;
            loaded.note.clear();
            m_favourite = false;
            m_locked = false;
        } else {
            m_mode = Mode::Edit;
            m_favourite = m_currentClip->isFavourite.value_or(false);
            m_locked = m_currentClip->isEncrypted.value_or(false);
            loaded.note = m_currentClip->content.value_or(QString());
        }
        // If this stayed set, every later redraw would clear the unlocked text again and reset the
        // favourite flag.
        provider.isClipChanged = false;
    }
    return loaded;
}

void ClipEditorCommands::copyClip() {
    const QString text = m_editor.noteText().trimmed();
    if (text.isEmpty()) return;
    ClipboardWatcher::writeText(text);
    Utils::showDefaultAlert(QStringLiteral("Text copied to clipboard!"), false);
    m_editor.scheduleRedraw();
    // The copy itself needs no session; only the click count does.
    if (m_session) m_session->counter().incrementClickedCount();
}

void ClipEditorCommands::newClip() {
    if (!m_session) return;
    ClipEditorProvider &provider = m_session->editor();
    // With no clip set, the next loadClip takes its Add branch and empties the note and the flags.
    provider.setClip(nullptr);
    provider.refreshEditor(true);
    m_session->counter().incrementClickedCount();
}

void ClipEditorCommands::saveClip() {
    const QString text = m_editor.noteText().trimmed();
    // Compares with the stored content, not with what was last shown. For a clip in its listed
    // form that is title and user id, so a locked note normally goes on to be saved even if the
    // user changed nothing.
    if (m_currentClip && m_currentClip->content == text) {
        Utils::showDefaultAlert(QStringLiteral("Nothing changed"));
        return;
    }
    validateController();
}

void ClipEditorCommands::validateController() {
    // Trimmed first, so a note of blanks and line breaks counts as empty.
    if (m_editor.noteText().trimmed().isEmpty()) {
        Utils::showDefaultAlert(contentCannotBeEmpty);
        return;
    }
    startDetached(CallClipContorllerAPI(), QStringLiteral("CallClipContorllerAPI"));
}

// Reads the note, the flags and the title as they are at the call, and empties the title buffer.
// Call it once per save: a second call would no longer find the title the user entered.
ModelClipDetails ClipEditorCommands::_fillClipObj() {
    const QString text = m_editor.noteText().trimmed();
    QString content = text;
    if (m_locked) {
        QString title = *m_titleBuffer;
        // Saving a clip that was locked earlier asks for no title, so the old one is kept: "Bank"
        // out of "Bank|7|", with "|" for the separator.
        if (title.isEmpty() && m_currentClip)
            title = m_currentClip->content.value_or(QString()).section(separator, 0, 0).trimmed();
        content =
            title + separator + QString::number(*signedInUser(m_session).id) + separator + text;
    }
    m_titleBuffer->clear();

    if (m_mode == Mode::Add) {
        // A new note goes up as a copy of this PC does, with the editor's own marks.
        ModelClipDetails clip = ClipOutbox::copiedClip(signedInUser(m_session), content);
        clip.isEncrypted = m_locked;
        clip.isFavourite = m_favourite;
        return clip;
    }
    if (!m_currentClip) throw std::runtime_error("no stored clip to change");
    // A copy keeps the id and the other stored fields, while the record shared with the lists
    // stays as it was until the service has answered.
    ModelClipDetails clip = *m_currentClip;
    clip.content = content;
    clip.isEncrypted = m_locked;
    clip.isFavourite = m_favourite;
    return clip;
}

// Runs up to the request before it first returns to its caller. That is why callers can set
// m_locked or m_favourite, schedule a redraw and then start the save: the flags are read before
// the redraw can load them again.
QCoro::Task<bool> ClipEditorCommands::CallClipContorllerAPI() {
    // The commands go with their editor: while they are here, so is the view.
    QPointer<ClipEditorCommands> self = this;
    const QPointer<QWidget> view = m_editor.view();
    const QPointer<UserSession> session = m_session;
    ProgressOverlay overlay(view);
    // What the user typed, to give back if the save fails: a redraw during the wait puts the
    // stored text into the note area.
    const QString draft = m_editor.noteText();
    try {
        // Kept in locals because a redraw during the wait may load another clip and so change
        // m_mode and m_currentClip.
        const Mode mode = m_mode;
        const ClipRef target = m_currentClip;
        const QString noteText = m_editor.noteText().trimmed();
        const ModelClipDetails clip = _fillClipObj();
        // Written first, so that the clipboard capture does not upload the same text again.
        if (mode == Mode::Add)
            Utils::saveLastPastedText(clip, session ? &session->clips() : nullptr);
        const APIDataResponse response = co_await APIService::clipController(
            clip, mode == Mode::Add ? QStringLiteral("add") : QStringLiteral("edit"));
        if (response.isSuccess()) {
            // The service can take the clip and still refuse the favourite mark. That is a
            // successful save with a warning, and the mark is taken back in the lists and in the
            // editor.
            const bool favouriteRefused = response.message == ServiceTexts::favouriteNotKept;
            if (mode == Mode::Add) {
                Utils::saveLastPastedText(clip, session ? &session->clips() : nullptr);
                overlay.close();
                Utils::showDefaultAlert(QStringLiteral("New Clip Added!"), false);
                if (session) session->editor().setClip(nullptr);
            } else {
                // The lists and the editor share the record; it takes the change only once the
                // service has it, so a refused change never looks saved. A locked clip's text
                // stays out of it, as it stays out of the lists.
                const bool locked = clip.isEncrypted.value_or(false);
                ModelClipDetails saved = clip;
                // The content is set here, as _fillClipObj fills it for every edit.
                if (locked) saved.content = listedForm(*clip.content);
                if (favouriteRefused) saved.isFavourite = false;
                if (session) {
                    session->clips().applySavedChange(target, saved);
                    // The editor shows a locked clip's unlocked text: it must be the saved one,
                    // or the next save would bring the old text back.
                    ClipEditorProvider &provider = session->editor();
                    // If another clip was opened during the wait, its unlocked text is left alone.
                    // noteText is the bare note, without title and user id.
                    if (locked && provider.clip == target) provider.unlockedClipText = noteText;
                }
                overlay.close();
                Utils::showDefaultAlert(QStringLiteral("Clip Updated Successfully!"), false);
                // The padlock, its tooltip and the favourite mark show the clip as now saved.
                if (self) m_editor.forceRedraw();
            }
            if (favouriteRefused) {
                if (self) {
                    m_favourite = false;
                    m_editor.scheduleRedraw();
                }
                Utils::callToDisplayWarningMessage(view, response.message);
            }
            co_return true;
        }
        // A refusal does not throw. Both refusals and exceptions go on to the code below that
        // gives the draft back.
        overlay.close();
        if (response.isFail() && response.message == ServiceTexts::lockedSpace)
            Utils::callToDisplayWarningMessage(view, response.message);
    } catch (const std::exception &error) {
        overlay.close();
        Failure::handle(QStringLiteral("CallClipContorllerAPI"), error);
    }
    if (self) {
        // The pending redraw has to run first; left for later, it would put the stored text over
        // the restored draft.
        m_editor.redrawNow();
        if (m_editor.noteText() != draft) m_editor.setNoteText(draft);
    }
    co_return false;
}

// A new note has no id to mark, so it is saved as a favourite in one step. A stored clip has its
// mark switched by a request of its own.
void ClipEditorCommands::_favClip() {
    const bool hasText = !m_editor.noteText().trimmed().isEmpty();
    if (m_mode == Mode::Add) {
        if (!hasText) {
            Utils::showDefaultAlert(contentCannotBeEmpty);
            return;
        }
        m_favourite = true;
        m_editor.scheduleRedraw();
        startDetached(CallClipContorllerAPI(), QStringLiteral("CallClipContorllerAPI"));
        return;
    }
    if (hasText) startDetached(_callMarkAsFavAPI(), QStringLiteral("_callMarkAsFavAPI"));
}

QCoro::Task<> ClipEditorCommands::_callMarkAsFavAPI() {
    QPointer<ClipEditorCommands> self = this;
    const QPointer<QWidget> view = m_editor.view();
    const QPointer<UserSession> session = m_session;
    ProgressOverlay overlay(view);
    try {
        const qint64 id = idOf(m_currentClip);
        // The request carries only the id and switches the mark, so the new state is worked out as
        // the opposite of the one before the wait.
        const bool wasFavourite = m_favourite;
        const APIDataResponse response = co_await APIService::markClipAsFavorite(id);
        if (response.isSuccess()) {
            const bool nowFavourite = !wasFavourite;
            if (self) {
                m_favourite = nowFavourite;
                m_editor.scheduleRedraw();
            }
            overlay.close();
            Utils::showDefaultAlert(
                QStringLiteral("Clip ") +
                    (nowFavourite ? QStringLiteral("added to") : QStringLiteral("removed from")) +
                    QStringLiteral(" the favorite!"),
                false);
            if (session) session->editor().setClip(nullptr);
            if (!session) co_return;
            ResponsiveUiProvider &ui = session->app().layout;
            // Index 0 becomes 1 after adding, and 1 becomes 0 after removing; any other index
            // stays.
            if (nowFavourite && ui.settingMenuIndex == 0)
                ui.setSettingMenuIndex(1);
            else if (!nowFavourite && ui.settingMenuIndex == 1)
                ui.setSettingMenuIndex(0);
            co_return;
        }
        overlay.close();
        if (response.message == ServiceTexts::favouriteLimit)
            Utils::callToDisplayWarningMessage(view, response.message);
    } catch (const std::exception &error) {
        overlay.close();
        Failure::handle(QStringLiteral("_callMarkAsFavAPI"), error);
    }
}

// Removing the lock saves the note as plain content at once, so the note area must hold the
// unlocked text by then. Setting the lock needs a title first and goes through the prompt.
void ClipEditorCommands::_lockClip() {
    if (m_editor.noteText().trimmed().isEmpty()) return;
    if (m_locked) {
        m_locked = false;
        m_editor.scheduleRedraw();
        startDetached(CallClipContorllerAPI(), QStringLiteral("CallClipContorllerAPI"));
        return;
    }
    callToGetLockedClipTitle();
}

void ClipEditorCommands::callToGetLockedClipTitle() {
    Navigator *navigator = Navigator::of(m_editor.view());
    if (!navigator) return;
    QPointer<ClipEditorCommands> self = this;
    // The prompt may outlast the commands: it shares ownership of the title buffer, and its
    // callback does nothing once they are gone.
    auto *prompt = new CustomActionDialog(
        QStringLiteral("Please enter a title for the locked clip"), QStringLiteral("Enter title"),
        [self] {
            if (self) startDetached(self->lockWithTitle(), QStringLiteral("_lockClip"));
        },
        m_titleBuffer, [](const QString &) {});
    navigator->push(prompt, CustomActionDialog::routeOptions);
}

QCoro::Task<> ClipEditorCommands::lockWithTitle() {
    QPointer<ClipEditorCommands> self = this;
    // Set before the save starts, so that _fillClipObj builds the locked form. The redraw must
    // stay a scheduled one: run at once, it would load the old flag back from the record.
    m_locked = !m_locked;
    m_editor.scheduleRedraw();
    co_await CallClipContorllerAPI();
    if (!self) co_return;
    // The flags as the saved clip now has them: a locked clip leaves the editor.
    m_editor.forceRedraw();
    // m_locked was loaded again by the redraw, so after a failed save it is off and the note stays
    // open.
    if (m_locked && m_session) m_session->editor().setClip(nullptr);
}

// The password is taken by value because the coroutine outlives the caller's argument.
QCoro::Task<> ClipEditorCommands::unlockClip(QString password) {
    QPointer<ClipEditorCommands> self = this;
    const ModelClipDetails result = co_await callViewEncryptedClipsAPI(std::move(password));
    if (!self || !result.id || !m_session) co_return;
    m_editor.scheduleRedraw();
    ClipEditorProvider &provider = m_session->editor();
    // The text goes in before the clip stops being hidden: from then on loadClip shows
    // unlockedClipText.
    provider.setIsUnlockedClipText(result.content.value_or(QString()));
    provider.setClipHide(false);
}

QCoro::Task<ModelClipDetails> ClipEditorCommands::callViewEncryptedClipsAPI(QString password) {
    ProgressOverlay overlay(m_editor.view());
    ModelClipDetails result;
    // The id is left unset on purpose: it is how unlockClip tells this blank record from an
    // unlocked clip. After the wait only locals are used, so no check of the commands is needed
    // here.
    result.contentType = QStringLiteral("text");
    result.content = QString();
    result.userEmail = QString();
    result.deviceId = QString();
    result.deviceOS = QString();
    result.isEncrypted = false;
    result.isFavourite = false;
    try {
        const qint64 id = idOf(m_currentClip);
        const APIDataResponse response = co_await APIService::viewLockedClip(password, id);
        if (response.isSuccess()) {
            if (!response.content) throw std::runtime_error("the unlocked clip is missing");
            result = ModelClipDetails::fromJson(*response.content);
        }
        overlay.close();
    } catch (const std::exception &error) {
        overlay.close();
        Failure::handle(QStringLiteral("callViewEncryptedClipsAPI"), error);
    }
    co_return result;
}

void ClipEditorCommands::deleteClip() {
    // A new note is not stored yet, so there is nothing to ask about or to send.
    if (m_mode == Mode::Add) {
        m_editor.clearNote();
        return;
    }
    // One click must not lose a clip (a favourite, a locked one): the same question as the
    // list's Delete key.
    QPointer<ClipEditorCommands> self = this;
    // The id is compared, not the record, so the same clip reloaded while the question was open is
    // still deleted.
    const std::optional<qint64> asked = m_currentClip ? m_currentClip->id : std::nullopt;
    ClipConfirmPrompt::askToDeleteClip(m_editor.view(), [self, asked] {
        // Only the clip the question was about; the editor may show another one by now.
        if (!self || !self->m_currentClip || self->m_currentClip->id != asked) return;
        startDetached(self->_callDeleteClipAPI(), QStringLiteral("_callDeleteClipAPI"));
    });
}

QCoro::Task<> ClipEditorCommands::_callDeleteClipAPI() {
    // The answer is handled with the locals alone, so it still empties the session's editor if the
    // commands are gone by then.
    const QPointer<UserSession> session = m_session;
    ProgressOverlay overlay(m_editor.view());
    try {
        const APIDataResponse response = co_await APIService::deleteClip(idOf(m_currentClip));
        overlay.close();
        if (response.isSuccess()) {
            Utils::showDefaultAlert(QStringLiteral("Clip Deleted Successfully!"), false);
            if (session) session->editor().setClip(nullptr);
        }
    } catch (const std::exception &error) {
        overlay.close();
        Failure::handle(QStringLiteral("_callDeleteClipAPI"), error);
    }
}
