#include "screens/home/clips/screen_clip_editor.h"
#include "models/service_texts.h"

#include "flows/user_session.h"
#include "core/assets.h"
#include "core/navigator.h"
#include "core/task_helpers.h"
#include "data/providers/auth_provider.h"
#include "data/providers/clip_editor_provider.h"
#include "data/providers/counter_provider.h"
#include "data/providers/responsive_ui_provider.h"
#include "data/providers/theme_provider.h"
#include "platform/clipboard_watcher.h"
#include "screens/home/clip_capture.h"
#include "services/api_service.h"
#include "data/providers/clip_board_provider.h"
#include "services/last_pasted_text.h"
#include "utils/alerts.h"
#include "utils/custom_format_date.h"
#include "utils/device_string.h"
#include "utils/styles.h"
#include "screens/home/clips/clip_confirm_prompt.h"
#include "widgets/custom_action_dialog.h"
#include "widgets/locked_text_field.h"
#include "widgets/text_area_field.h"
#include "widgets/prompt_dialogs.h"
#include "widgets/rv_loader.h"

#include <QApplication>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {
const QString &separator = ServiceTexts::separator;
const QString contentCannotBeEmpty = QStringLiteral("Content Cannot be empty!");

QIcon pictureIcon(const QString &picture) {
    return QIcon(
        Assets::pixmap(QStringLiteral("assets/images/") + picture + QStringLiteral(".png")));
}

const ModelUserDetails &signedInUser(const UserSession *session) {
    if (!session) throw std::runtime_error("no signed-in user to save the clip for");
    const auto &record = session->app().auth.authResponse;
    if (!record || !record->user || !record->user->id)
        throw std::runtime_error("no signed-in user to save the clip for");
    return *record->user;
}

// A locked clip as the lists know it: the title and the user id, without the hidden text.
QString listedForm(const QString &lockedContent) {
    const int first = lockedContent.indexOf(separator);
    const int second = first < 0 ? -1 : lockedContent.indexOf(separator, first + separator.size());
    return second < 0 ? lockedContent : lockedContent.left(second + separator.size());
}

qint64 idOf(const ClipRef &clip) {
    if (!clip || !clip->id) throw std::runtime_error("the clip has no id");
    return *clip->id;
}
} // namespace

ScreenClipEditor::ScreenClipEditor(UserSession &session, QWidget *parent)
    : QWidget(parent), m_session(&session), m_uiProvider(&session.app().layout) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The bar: "New Clip" on the left, the five menu items on the right.
    m_bar = new QFrame(this);
    m_bar->setObjectName(QStringLiteral("clipEditorBar"));
    m_bar->setAutoFillBackground(true);
    auto *barLayout = new QHBoxLayout(m_bar);
    barLayout->setContentsMargins(12, 6, 12, 6);
    barLayout->setSpacing(6);
    m_newClip = new QToolButton(m_bar);
    m_newClip->setAutoRaise(true);
    m_newClip->setIcon(pictureIcon(QStringLiteral("edit")));
    m_newClip->setIconSize(QSize(20, 20));
    m_newClip->setToolTip(QStringLiteral("New Clip (Ctrl+N)"));
    m_newClip->setAccessibleName(QStringLiteral("New Clip"));
    m_newClip->setAccessibleDescription(QStringLiteral("Starts an empty note"));
    m_newClip->setProperty("picture", QStringLiteral("edit"));
    m_newClip->setCursor(Qt::PointingHandCursor);
    connect(m_newClip, &QToolButton::clicked, this, &ScreenClipEditor::newClip);
    barLayout->addWidget(m_newClip);
    barLayout->addStretch(1);
    m_copyItem =
        buildMenuItem(QStringLiteral("Copy Clip"), QStringLiteral("cpy"), [this] { copyClip(); });
    m_copyItem->setProperty("shortcutText", QStringLiteral("Ctrl+Shift+C"));
    m_favItem = buildMenuItem(QStringLiteral("Add to favourite"), QStringLiteral("fv"),
                              [this] { _favClip(); });
    m_lockItem = buildMenuItem(QStringLiteral("Enable Encryption "), QStringLiteral("ulk"),
                               [this] { _lockClip(); });
    m_deleteItem =
        buildMenuItem(QStringLiteral("Delete"), QStringLiteral("dlt"), [this] { deleteClip(); });
    m_saveItem =
        buildMenuItem(QStringLiteral("Save"), QStringLiteral("save"), [this] { saveClip(); });
    m_saveItem->setProperty("shortcutText", QStringLiteral("Ctrl+S"));
    for (QToolButton *item : menuItems())
        barLayout->addWidget(item);
    layout->addWidget(m_bar);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgba(128, 128, 128, 60); border: none;"));
    layout->addWidget(divider);

    m_body = new QStackedWidget(this);
    layout->addWidget(m_body, 1);

    // Where and when the clip was copied, right-aligned over the note.
    m_notePage = new QWidget(m_body);
    auto *noteLayout = new QVBoxLayout(m_notePage);
    noteLayout->setContentsMargins(12, 5, 15, 12);
    noteLayout->setSpacing(0);
    auto *origin = new QWidget(m_notePage);
    auto *originLayout = new QVBoxLayout(origin);
    originLayout->setContentsMargins(0, 0, 0, 0);
    originLayout->setSpacing(2);
    m_copiedVia = new QLabel(origin);
    m_copiedVia->setAlignment(Qt::AlignRight);
    m_copiedVia->setStyleSheet(
        QStringLiteral("color: #A7D22A; font-size: 10pt; font-weight: 500; background: none;"));
    m_date = new QLabel(origin);
    m_date->setAlignment(Qt::AlignRight);
    m_date->setStyleSheet(QStringLiteral("color: #A4A1A1; font-size: 10pt; background: none;"));
    originLayout->addWidget(m_copiedVia);
    originLayout->addWidget(m_date);
    noteLayout->addWidget(origin);
    noteLayout->addSpacing(8);
    m_note = new WidgetTextAreaField(m_notePage);
    m_note->setObjectName(QStringLiteral("clipEditorNote"));
    noteLayout->addWidget(m_note, 1);
    m_body->addWidget(m_notePage);

    // The unlock prompt of a locked clip whose text is hidden.
    m_unlockPage = new QWidget(m_body);
    auto *unlockLayout = new QVBoxLayout(m_unlockPage);
    unlockLayout->addStretch(1);
    m_unlockBox = new QWidget(m_unlockPage);
    auto *boxLayout = new QVBoxLayout(m_unlockBox);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->setSpacing(10);
    auto *unlockText =
        new QLabel(QStringLiteral("Please enter your password to unlock the clip"), m_unlockBox);
    unlockText->setObjectName(QStringLiteral("unlockText"));
    unlockText->setWordWrap(true);
    unlockText->setAlignment(Qt::AlignCenter);
    unlockText->setStyleSheet(QStringLiteral("color: grey; font-size: 15pt;"));
    // A wrapped label asks for its height at the box's width; it must never be squeezed.
    unlockText->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    m_passwordField = new WidgetLockedTextField(
        QStringLiteral("Enter your password"),
        [](const std::optional<QString> &text) {
            return validatePassword(text.value_or(QString()));
        },
        true, {}, m_unlockBox);
    m_passwordField->setObjectName(QStringLiteral("clipEditorPassword"));
    m_password = m_passwordField->controller();
    m_password->setAccessibleName(QStringLiteral("Password"));
    m_password->setAccessibleDescription(
        QStringLiteral("Your account password, to unlock the clip"));
    m_passwordError = m_passwordField->errorLabel();
    m_submit = new QPushButton(QStringLiteral("Submit"), m_unlockBox);
    m_submit->setCursor(Qt::PointingHandCursor);
    m_submit->setAccessibleName(QStringLiteral("Unlock"));
    m_submit->setAccessibleDescription(QStringLiteral("Unlocks the clip with the password"));
    m_submit->setMinimumHeight(36);
    m_submit->setStyleSheet(QStringLiteral("QPushButton { background: #7ACB00; color: white; "
                                           "font-size: 14pt; border: none; border-radius: 4px; }"));
    boxLayout->addWidget(unlockText);
    boxLayout->addWidget(m_passwordField);
    boxLayout->addWidget(m_submit);
    unlockLayout->addWidget(m_unlockBox, 0, Qt::AlignHCenter);
    unlockLayout->addStretch(1);
    m_body->addWidget(m_unlockPage);
    auto submit = [this] { startDetached(unlockClip(), QStringLiteral("unlockClip")); };
    connect(m_submit, &QPushButton::clicked, this, submit);
    connect(m_password, &QLineEdit::returnPressed, this, submit);

    // Keys of the whole main frame; they live and die with the editor, which is shown exactly
    // while the clips or favourites section is.
    m_newClipShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this);
    m_saveShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    m_copyShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), this);
    for (QShortcut *shortcut : {m_newClipShortcut, m_saveShortcut, m_copyShortcut})
        shortcut->setContext(Qt::WindowShortcut);
    connect(m_newClipShortcut, &QShortcut::activated, this, [this] {
        if (isCovered() || showsUnlockPrompt()) return;
        QPointer<ScreenClipEditor> self = this;
        auto startOver = [self] {
            if (!self) return;
            self->newClip();
            self->m_note->setFocus(Qt::ShortcutFocusReason);
        };
        if (!hasUnsavedNote()) {
            startOver();
            return;
        }
        ClipConfirmPrompt::open(this, QStringLiteral("Discard the unsaved note?"),
                                QStringLiteral("Discard"), startOver);
    });
    connect(m_saveShortcut, &QShortcut::activated, this, [this] {
        if (!isCovered() && !showsUnlockPrompt()) saveClip();
    });
    connect(m_copyShortcut, &QShortcut::activated, this, [this] {
        if (!isCovered() && !showsUnlockPrompt()) copyClip();
    });

    connect(&session.editor(), &ChangeNotifier::changed, this, &ScreenClipEditor::scheduleRedraw);
    connect(&session.app().theme, &ChangeNotifier::changed, this, &ScreenClipEditor::applyTheme);
    applyTheme();
    m_redrawPending = true;
    redrawNow();
}

ScreenClipEditor::~ScreenClipEditor() = default;

QList<QToolButton *> ScreenClipEditor::menuItems() const {
    return {m_copyItem, m_favItem, m_lockItem, m_deleteItem, m_saveItem};
}

bool ScreenClipEditor::showsUnlockPrompt() const {
    return m_locked && m_hidden;
}

bool ScreenClipEditor::hasUnsavedNote() const {
    if (showsUnlockPrompt()) return false;
    const QString typed = m_note->toPlainText().trimmed();
    if (m_mode == Mode::Add || !m_currentClip) return !typed.isEmpty();
    // An unlocked clip is compared with its unlocked text, not with the title the lists know.
    const QString stored = m_locked && m_session ? m_session->editor().unlockedClipText
                                                 : m_currentClip->content.value_or(QString());
    return typed != stored.trimmed();
}

QToolButton *ScreenClipEditor::buildMenuItem(const QString &tooltip, const QString &picture,
                                             std::function<void()> action) {
    auto *item = new QToolButton(this);
    item->setAutoRaise(true);
    item->setIconSize(QSize(22, 22));
    item->setStyleSheet(QStringLiteral("QToolButton { padding: 4px; }"));
    item->setCursor(Qt::PointingHandCursor);
    setMenuItem(item, tooltip, picture);
    connect(item, &QToolButton::clicked, this, [action = std::move(action)] { action(); });
    return item;
}

void ScreenClipEditor::setMenuItem(QToolButton *item, const QString &tooltip,
                                   const QString &picture) {
    // A screen reader hears what the tooltip says; the tooltip adds the key that does the same.
    item->setAccessibleName(tooltip.trimmed());
    const QString keys = item->property("shortcutText").toString();
    item->setToolTip(keys.isEmpty()
                         ? tooltip
                         : tooltip.trimmed() + QStringLiteral(" (") + keys + QStringLiteral(")"));
    if (item->property("picture").toString() != picture) {
        item->setIcon(pictureIcon(picture));
        item->setProperty("picture", picture);
    }
}

void ScreenClipEditor::scheduleRedraw() {
    if (m_redrawPending) return;
    m_redrawPending = true;
    QMetaObject::invokeMethod(this, &ScreenClipEditor::redrawNow, Qt::QueuedConnection);
}

void ScreenClipEditor::redrawNow() {
    if (!m_redrawPending) return;
    m_redrawPending = false;
    loadClip();
    applyState();
}

void ScreenClipEditor::loadClip() {
    if (!m_session) return;
    ClipEditorProvider &provider = m_session->editor();
    m_currentClip = provider.clip;
    m_locked = m_currentClip && m_currentClip->isEncrypted.value_or(false);
    m_hidden = provider.isClipHidden;
    QString note;
    if (m_locked && !m_hidden)
        note = provider.unlockedClipText;
    else if (m_currentClip)
        note = m_currentClip->content.value_or(QString());
    if (m_locked) m_password->clear();
    const bool clipChanged = provider.isClipChanged;
    if (clipChanged) {
        // A text unlocked for one clip must never show, or be saved, under another.
        provider.unlockedClipText.clear();
        if (!m_currentClip || !m_currentClip->id) {
            m_mode = Mode::Add;
            note.clear();
            m_favourite = false;
            m_locked = false;
        } else {
            m_mode = Mode::Edit;
            m_favourite = m_currentClip->isFavourite.value_or(false);
            m_locked = m_currentClip->isEncrypted.value_or(false);
            note = m_currentClip->content.value_or(QString());
        }
        provider.isClipChanged = false;
    }
    // The note follows the stored text when that text changes (another clip, an edit from another
    // device, an unlock); a redraw for anything else keeps what the user is typing. A note that
    // differs only in the blanks the service trims is left as typed (and its cursor where it was):
    // a save must not rewrite what the user sees.
    const bool reload = clipChanged || note != m_loadedNote;
    m_loadedNote = note;
    if (reload && m_note->toPlainText().trimmed() != note.trimmed()) m_note->setPlainText(note);
}

void ScreenClipEditor::applyState() {
    const bool prompt = showsUnlockPrompt();
    m_newClip->setVisible(!prompt);
    for (QToolButton *item : menuItems())
        item->setVisible(!prompt);
    m_body->setCurrentWidget(prompt ? m_unlockPage : m_notePage);
    if (!prompt) m_passwordField->clearError();

    const bool hasText = !m_note->toPlainText().trimmed().isEmpty();
    setMenuItem(m_copyItem, QStringLiteral("Copy Clip"),
                hasText ? QStringLiteral("cpyClr") : QStringLiteral("cpy"));
    setMenuItem(m_favItem,
                m_favourite ? QStringLiteral("Remove favourite")
                            : QStringLiteral("Add to favourite"),
                m_favourite ? QStringLiteral("fvClr") : QStringLiteral("fv"));
    setMenuItem(m_lockItem,
                m_locked ? QStringLiteral("Disable Encryption")
                         : QStringLiteral("Enable Encryption "),
                m_locked ? QStringLiteral("lck") : QStringLiteral("ulk"));
    setMenuItem(m_saveItem, QStringLiteral("Save"),
                hasText ? QStringLiteral("saveClr") : QStringLiteral("save"));

    const bool hasOrigin = m_currentClip && m_currentClip->deviceOS;
    m_copiedVia->setVisible(hasOrigin && !prompt);
    m_date->setVisible(hasOrigin && !prompt);
    if (hasOrigin) {
        m_copiedVia->setText(QStringLiteral("Copied Via ") + *m_currentClip->deviceOS);
        // A clip not stored yet has no time of its own: the PC's clock now, already local.
        m_date->setText(m_currentClip->createdDate
                            ? Utils::customFormatDate(*m_currentClip->createdDate)
                            : Utils::customFormatDate(QDateTime::currentDateTime()));
    }
}

void ScreenClipEditor::applyTheme() {
    const bool dark = m_session && m_session->app().theme.isDark();
    // A style sheet, not the palette: the application's style sheet would otherwise paint the
    // bar white in the dark theme.
    const QColor background = dark ? Styles::darkDialogColor : QColor(Qt::white);
    m_bar->setStyleSheet(
        QStringLiteral("#clipEditorBar { background: %1; }").arg(background.name()));
}

void ScreenClipEditor::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    const int windowWidth = window() ? window()->width() : width();
    const int boxWidth = qMax(200, int(windowWidth * 0.3));
    m_unlockBox->setFixedWidth(boxWidth);
    // The wrapped question gets the height it needs at that width, never less.
    if (auto *text = m_unlockBox->findChild<QLabel *>(QStringLiteral("unlockText")))
        text->setMinimumHeight(text->heightForWidth(boxWidth) + 4);
}

bool ScreenClipEditor::isCovered() const {
    Navigator *navigator = Navigator::of(this);
    if (!navigator || navigator->depth() == 0) return false;
    QWidget *top = navigator->top();
    return top && top != this && !top->isAncestorOf(this);
}

void ScreenClipEditor::copyClip() {
    const QString text = m_note->toPlainText().trimmed();
    if (text.isEmpty()) return;
    ClipboardWatcher::writeText(text);
    Utils::showDefaultAlert(QStringLiteral("Text copied to clipboard!"), false);
    scheduleRedraw();
    if (m_session) m_session->counter().incrementClickedCount();
}

void ScreenClipEditor::newClip() {
    if (!m_session) return;
    ClipEditorProvider &provider = m_session->editor();
    provider.setClip(nullptr);
    provider.refreshEditor(true);
    m_session->counter().incrementClickedCount();
}

void ScreenClipEditor::saveClip() {
    const QString text = m_note->toPlainText().trimmed();
    if (m_currentClip && m_currentClip->content == text) {
        Utils::showDefaultAlert(QStringLiteral("Nothing changed"));
        return;
    }
    validateController();
}

void ScreenClipEditor::validateController() {
    if (m_note->toPlainText().trimmed().isEmpty()) {
        Utils::showDefaultAlert(contentCannotBeEmpty);
        return;
    }
    startDetached(CallClipContorllerAPI(), QStringLiteral("CallClipContorllerAPI"));
}

ModelClipDetails ScreenClipEditor::_fillClipObj() {
    const QString text = m_note->toPlainText().trimmed();
    QString content = text;
    if (m_locked) {
        QString title = *m_titleBuffer;
        if (title.isEmpty() && m_currentClip)
            title = m_currentClip->content.value_or(QString()).section(separator, 0, 0).trimmed();
        content =
            title + separator + QString::number(*signedInUser(m_session).id) + separator + text;
    }
    m_titleBuffer->clear();

    if (m_mode == Mode::Add) {
        const ModelUserDetails &user = signedInUser(m_session);
        ModelClipDetails clip;
        clip.userId = user.id;
        clip.userEmail = user.email;
        clip.deviceId = Utils::getDeviceString();
        clip.contentType = QStringLiteral("text");
        clip.content = content;
        clip.deviceOS = QStringLiteral("Windows");
        clip.isEncrypted = m_locked;
        clip.isFavourite = m_favourite;
        return clip;
    }
    if (!m_currentClip) throw std::runtime_error("no stored clip to change");
    ModelClipDetails clip = *m_currentClip;
    clip.content = content;
    clip.isEncrypted = m_locked;
    clip.isFavourite = m_favourite;
    return clip;
}

QCoro::Task<bool> ScreenClipEditor::CallClipContorllerAPI() {
    QPointer<ScreenClipEditor> self = this;
    const QPointer<UserSession> session = m_session;
    ProgressOverlay overlay(this);
    // What the user typed, to give back if the save fails: a redraw during the wait puts the
    // stored text into the note area.
    const QString draft = m_note->toPlainText();
    try {
        const Mode mode = m_mode;
        const ClipRef target = m_currentClip;
        const QString noteText = m_note->toPlainText().trimmed();
        const ModelClipDetails clip = _fillClipObj();
        // Written first, so that the clipboard capture does not upload the same text again.
        if (mode == Mode::Add)
            Utils::saveLastPastedText(clip, session ? &session->clips() : nullptr);
        const APIDataResponse response = co_await APIService::clipController(
            clip, mode == Mode::Add ? QStringLiteral("add") : QStringLiteral("edit"));
        if (response.isSuccess()) {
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
                if (locked) saved.content = listedForm(*clip.content);
                if (favouriteRefused) saved.isFavourite = false;
                if (session) {
                    session->clips().applySavedChange(target, saved);
                    // The editor shows a locked clip's unlocked text: it must be the saved one,
                    // or the next save would bring the old text back.
                    ClipEditorProvider &provider = session->editor();
                    if (locked && provider.clip == target) provider.unlockedClipText = noteText;
                }
                overlay.close();
                Utils::showDefaultAlert(QStringLiteral("Clip Updated Successfully!"), false);
                // The padlock, its tooltip and the favourite mark show the clip as now saved.
                if (self) {
                    m_redrawPending = true;
                    redrawNow();
                }
            }
            if (favouriteRefused) {
                if (self) {
                    m_favourite = false;
                    scheduleRedraw();
                }
                Utils::callToDisplayWarningMessage(self, response.message);
            }
            co_return true;
        }
        overlay.close();
        if (response.isFail() && response.message == ServiceTexts::lockedSpace)
            Utils::callToDisplayWarningMessage(self, response.message);
    } catch (const std::exception &error) {
        overlay.close();
        Failure::handle(QStringLiteral("CallClipContorllerAPI"), error);
    }
    if (self) {
        redrawNow();
        if (m_note->toPlainText() != draft) m_note->setPlainText(draft);
    }
    co_return false;
}

void ScreenClipEditor::_favClip() {
    const bool hasText = !m_note->toPlainText().trimmed().isEmpty();
    if (m_mode == Mode::Add) {
        if (!hasText) {
            Utils::showDefaultAlert(contentCannotBeEmpty);
            return;
        }
        m_favourite = true;
        scheduleRedraw();
        startDetached(CallClipContorllerAPI(), QStringLiteral("CallClipContorllerAPI"));
        return;
    }
    if (hasText) startDetached(_callMarkAsFavAPI(), QStringLiteral("_callMarkAsFavAPI"));
}

QCoro::Task<> ScreenClipEditor::_callMarkAsFavAPI() {
    QPointer<ScreenClipEditor> self = this;
    const QPointer<UserSession> session = m_session;
    ProgressOverlay overlay(this);
    try {
        const qint64 id = idOf(m_currentClip);
        const bool wasFavourite = m_favourite;
        const APIDataResponse response = co_await APIService::markClipAsFavorite(id);
        if (response.isSuccess()) {
            const bool nowFavourite = !wasFavourite;
            if (self) {
                m_favourite = nowFavourite;
                scheduleRedraw();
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
            if (nowFavourite && ui.settingMenuIndex == 0)
                ui.setSettingMenuIndex(1);
            else if (!nowFavourite && ui.settingMenuIndex == 1)
                ui.setSettingMenuIndex(0);
            co_return;
        }
        overlay.close();
        if (response.message == ServiceTexts::favouriteLimit)
            Utils::callToDisplayWarningMessage(self, response.message);
    } catch (const std::exception &error) {
        overlay.close();
        Failure::handle(QStringLiteral("_callMarkAsFavAPI"), error);
    }
}

void ScreenClipEditor::_lockClip() {
    if (m_note->toPlainText().trimmed().isEmpty()) return;
    if (m_locked) {
        m_locked = false;
        scheduleRedraw();
        startDetached(CallClipContorllerAPI(), QStringLiteral("CallClipContorllerAPI"));
        return;
    }
    callToGetLockedClipTitle();
}

void ScreenClipEditor::callToGetLockedClipTitle() {
    Navigator *navigator = Navigator::of(this);
    if (!navigator) return;
    QPointer<ScreenClipEditor> self = this;
    auto *prompt = new CustomActionDialog(
        QStringLiteral("Please enter a title for the locked clip"), QStringLiteral("Enter title"),
        [self] {
            if (self) startDetached(self->lockWithTitle(), QStringLiteral("_lockClip"));
        },
        m_titleBuffer, [](const QString &) {});
    navigator->push(prompt, CustomActionDialog::routeOptions);
}

QCoro::Task<> ScreenClipEditor::lockWithTitle() {
    QPointer<ScreenClipEditor> self = this;
    m_locked = !m_locked;
    scheduleRedraw();
    co_await CallClipContorllerAPI();
    if (!self) co_return;
    // The flags as the saved clip now has them: a locked clip leaves the editor.
    m_redrawPending = true;
    redrawNow();
    if (m_locked && m_session) m_session->editor().setClip(nullptr);
}

std::optional<QString> ScreenClipEditor::validatePassword(const QString &text) {
    if (text.isEmpty()) return QStringLiteral("Please enter your password!");
    return std::nullopt;
}

QCoro::Task<> ScreenClipEditor::unlockClip() {
    QPointer<ScreenClipEditor> self = this;
    if (!m_passwordField->validate()) co_return;
    const ModelClipDetails result = co_await callViewEncryptedClipsAPI();
    if (!self || !result.id || !m_session) co_return;
    scheduleRedraw();
    ClipEditorProvider &provider = m_session->editor();
    provider.setIsUnlockedClipText(result.content.value_or(QString()));
    provider.setClipHide(false);
}

QCoro::Task<ModelClipDetails> ScreenClipEditor::callViewEncryptedClipsAPI() {
    ProgressOverlay overlay(this);
    ModelClipDetails result;
    result.contentType = QStringLiteral("text");
    result.content = QString();
    result.userEmail = QString();
    result.deviceId = QString();
    result.deviceOS = QString();
    result.isEncrypted = false;
    result.isFavourite = false;
    try {
        const qint64 id = idOf(m_currentClip);
        const APIDataResponse response =
            co_await APIService::viewLockedClip(m_password->text(), id);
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

void ScreenClipEditor::deleteClip() {
    if (m_mode == Mode::Add) {
        m_note->clear();
        return;
    }
    // One click must not lose a clip (a favourite, a locked one): the same question as the
    // list's Delete key.
    QPointer<ScreenClipEditor> self = this;
    const std::optional<qint64> asked = m_currentClip ? m_currentClip->id : std::nullopt;
    ClipConfirmPrompt::askToDeleteClip(this, [self, asked] {
        // Only the clip the question was about; the editor may show another one by now.
        if (!self || !self->m_currentClip || self->m_currentClip->id != asked) return;
        startDetached(self->_callDeleteClipAPI(), QStringLiteral("_callDeleteClipAPI"));
    });
}

QCoro::Task<> ScreenClipEditor::_callDeleteClipAPI() {
    const QPointer<UserSession> session = m_session;
    ProgressOverlay overlay(this);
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
