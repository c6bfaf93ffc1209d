#include "screens/home/clips/screen_clip_editor.h"

#include "core/navigator.h"
#include "core/task_helpers.h"
#include "data/providers/clip_editor_provider.h"
#include "data/providers/theme_provider.h"
#include "flows/user_session.h"
#include "screens/home/clips/clip_confirm_prompt.h"
#include "screens/home/clips/clip_editor_bar.h"
#include "screens/home/clips/clip_unlock_prompt.h"
#include "utils/custom_format_date.h"
#include "widgets/text_area_field.h"
#include "widgets/text_colour.h"

#include <QDateTime>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

ScreenClipEditor::ScreenClipEditor(UserSession &session, QWidget *parent)
    : QWidget(parent), m_session(&session),
      m_commands(new ClipEditorCommands(session, *this, this)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_bar = new ClipEditorBar(this);
    connect(m_bar, &ClipEditorBar::newClipClicked, m_commands, &ClipEditorCommands::newClip);
    connect(m_bar, &ClipEditorBar::copyClicked, m_commands, &ClipEditorCommands::copyClip);
    connect(m_bar, &ClipEditorBar::favouriteClicked, m_commands, &ClipEditorCommands::_favClip);
    connect(m_bar, &ClipEditorBar::lockClicked, m_commands, &ClipEditorCommands::_lockClip);
    connect(m_bar, &ClipEditorBar::deleteClicked, m_commands, &ClipEditorCommands::deleteClip);
    connect(m_bar, &ClipEditorBar::saveClicked, m_commands, &ClipEditorCommands::saveClip);
    layout->addWidget(m_bar);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::NoFrame);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette dividerColour = divider->palette();
    dividerColour.setColor(QPalette::Window, QColor(128, 128, 128, 60));
    divider->setPalette(dividerColour);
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
    QFont originFont = m_copiedVia->font();
    originFont.setPointSize(10);
    m_date = new QLabel(origin);
    m_date->setAlignment(Qt::AlignRight);
    m_date->setFont(originFont);
    setTextColour(m_date, QColor(0xA4, 0xA1, 0xA1));
    originFont.setWeight(QFont::Medium);
    m_copiedVia->setFont(originFont);
    setTextColour(m_copiedVia, QColor(0xA7, 0xD2, 0x2A));
    originLayout->addWidget(m_copiedVia);
    originLayout->addWidget(m_date);
    // Shown once there is a clip with an origin (applyState): a new note has none, and an empty
    // label still reads its font to measure itself.
    m_copiedVia->hide();
    m_date->hide();
    noteLayout->addWidget(origin);
    noteLayout->addSpacing(8);
    m_note = new WidgetTextAreaField(m_notePage);
    m_note->setObjectName(QStringLiteral("clipEditorNote"));
    noteLayout->addWidget(m_note, 1);
    m_body->addWidget(m_notePage);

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
            self->m_commands->newClip();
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
        if (!isCovered() && !showsUnlockPrompt()) m_commands->saveClip();
    });
    connect(m_copyShortcut, &QShortcut::activated, this, [this] {
        if (!isCovered() && !showsUnlockPrompt()) m_commands->copyClip();
    });

    connect(&session.editor(), &ChangeNotifier::changed, this, &ScreenClipEditor::scheduleRedraw);
    connect(&session.app().theme, &ChangeNotifier::changed, this, &ScreenClipEditor::applyTheme);
    applyTheme();
    forceRedraw();
}

ScreenClipEditor::~ScreenClipEditor() = default;

ClipUnlockPrompt *ScreenClipEditor::unlockPrompt() const {
    if (m_unlockPrompt) return m_unlockPrompt;
    // The unlock prompt of a locked clip whose text is hidden.
    m_unlockPrompt = new ClipUnlockPrompt(m_body);
    m_body->addWidget(m_unlockPrompt);
    connect(m_unlockPrompt, &ClipUnlockPrompt::submitted, m_commands,
            [commands = m_commands](const QString &password) {
                startDetached(commands->unlockClip(password), QStringLiteral("unlockClip"));
            });
    m_unlockPrompt->fitToWindowWidth(window() ? window()->width() : width());
    return m_unlockPrompt;
}

QLineEdit *ScreenClipEditor::passwordField() const {
    return unlockPrompt()->passwordField();
}

QLabel *ScreenClipEditor::passwordError() const {
    return unlockPrompt()->errorLabel();
}

QPushButton *ScreenClipEditor::submitButton() const {
    return unlockPrompt()->submitButton();
}

QToolButton *ScreenClipEditor::newClipButton() const {
    return m_bar->newClipButton();
}

QList<QToolButton *> ScreenClipEditor::menuItems() const {
    return m_bar->menuItems();
}

bool ScreenClipEditor::showsUnlockPrompt() const {
    return isLocked() && isHidden();
}

bool ScreenClipEditor::hasUnsavedNote() const {
    if (showsUnlockPrompt()) return false;
    const QString typed = m_note->toPlainText().trimmed();
    const ClipRef &clip = currentClip();
    if (mode() == Mode::Add || !clip) return !typed.isEmpty();
    // An unlocked clip is compared with its unlocked text, not with the title the lists know.
    const QString stored = isLocked() && m_session ? m_session->editor().unlockedClipText
                                                   : clip->content.value_or(QString());
    return typed != stored.trimmed();
}

QString ScreenClipEditor::noteText() const {
    return m_note->toPlainText();
}

void ScreenClipEditor::setNoteText(const QString &text) {
    m_note->setPlainText(text);
}

void ScreenClipEditor::clearNote() {
    m_note->clear();
}

// The flag merges requests: three calls before the event loop runs lead to one redrawNow. Since
// the call is queued, code that schedules a redraw can go on to change the provider, and the
// redraw will see those changes. Qt drops the queued call if the editor is destroyed first.
void ScreenClipEditor::scheduleRedraw() {
    if (m_redrawPending) return;
    m_redrawPending = true;
    QMetaObject::invokeMethod(this, &ScreenClipEditor::redrawNow, Qt::QueuedConnection);
}

void ScreenClipEditor::redrawNow() {
    // Callers that cannot wait raise the flag and call this directly. The queued call that arrives
    // afterwards finds the flag down and leaves, so the same request is not drawn twice.
    if (!m_redrawPending) return;
    m_redrawPending = false;
    // Must come before applyState, which reads the flags and the note text set here.
    loadClip();
    applyState();
}

void ScreenClipEditor::forceRedraw() {
    m_redrawPending = true;
    redrawNow();
}

void ScreenClipEditor::loadClip() {
    const std::optional<ClipEditorCommands::Loaded> loaded = m_commands->loadClip();
    if (!loaded) return;
    if (loaded->lockedClip) unlockPrompt()->clearPassword();
    // The note follows the stored text when that text changes (another clip, an edit from another
    // device, an unlock); a redraw for anything else keeps what the user is typing. A note that
    // differs only in the blanks the service trims is left as typed (and its cursor where it was):
    // a save must not rewrite what the user sees.
    const bool reload = loaded->clipChanged || loaded->note != m_loadedNote;
    m_loadedNote = loaded->note;
    if (reload && m_note->toPlainText().trimmed() != loaded->note.trimmed())
        m_note->setPlainText(loaded->note);
}

void ScreenClipEditor::applyState() {
    const bool prompt = showsUnlockPrompt();
    m_bar->setActionsVisible(!prompt);
    m_body->setCurrentWidget(prompt ? static_cast<QWidget *>(unlockPrompt()) : m_notePage);
    if (!prompt && m_unlockPrompt) m_unlockPrompt->clearError();

    const bool hasText = !m_note->toPlainText().trimmed().isEmpty();
    m_bar->showState(hasText, isFavourite(), isLocked());

    const ClipRef &clip = currentClip();
    const bool hasOrigin = clip && clip->deviceOS;
    m_copiedVia->setVisible(hasOrigin && !prompt);
    m_date->setVisible(hasOrigin && !prompt);
    if (hasOrigin) {
        m_copiedVia->setText(QStringLiteral("Copied Via ") + *clip->deviceOS);
        // A clip not stored yet has no time of its own: the PC's clock now, already local.
        m_date->setText(clip->createdDate ? Utils::customFormatDate(*clip->createdDate)
                                          : Utils::customFormatDate(QDateTime::currentDateTime()));
    }
}

void ScreenClipEditor::applyTheme() {
    m_bar->setDarkTheme(m_session && m_session->app().theme.isDark());
}

void ScreenClipEditor::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    if (m_unlockPrompt) m_unlockPrompt->fitToWindowWidth(window() ? window()->width() : width());
}

bool ScreenClipEditor::isCovered() const {
    Navigator *navigator = Navigator::of(this);
    if (!navigator || navigator->depth() == 0) return false;
    QWidget *top = navigator->top();
    return top && top != this && !top->isAncestorOf(this);
}
