#pragma once

#include "models/model_clip_details.h"
#include "widgets/locked_text_field.h"
#include "widgets/text_area_field.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class ClipEditorProvider;
class UserSession;
class ResponsiveUiProvider;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QShortcut;
class QStackedWidget;
class QToolButton;

// The clip editor of the detail pane: writes new clips and edits, copies, favours, locks,
// unlocks and deletes the clip chosen in the lists.
//
// It shows what ClipEditorProvider holds and reloads from it at every redraw, so every redraw
// puts the stored text (or the unlocked text) back into the note area. Redraws are coalesced
// and run once control returns to the event loop, which lets an action change a flag, ask for a
// redraw and still send the note as the user typed it.
class ScreenClipEditor : public QWidget {
    Q_OBJECT
  public:
    // A new note, or a change of the clip held by the editor.
    enum class Mode { Add, Edit };

    explicit ScreenClipEditor(UserSession &session, QWidget *parent = nullptr);
    ~ScreenClipEditor() override;

    // Editor state as of the last redraw (and the flag changes since).
    Mode mode() const { return m_mode; }
    const ClipRef &currentClip() const { return m_currentClip; }
    bool isLocked() const { return m_locked; }
    bool isHidden() const { return m_hidden; }
    bool isFavourite() const { return m_favourite; }
    // Whether the unlock prompt, rather than the bar and the note, is shown.
    bool showsUnlockPrompt() const;
    // Whether the note holds text that Ctrl+N would throw away: a new note with text, or a
    // stored clip whose text was changed.
    bool hasUnsavedNote() const;

    // The bar's actions.
    void copyClip();
    void newClip();
    void saveClip();
    void deleteClip();
    void _favClip();
    void _lockClip();
    // "Submit" of the unlock prompt.
    QCoro::Task<> unlockClip();

    void validateController();
    // The clip to send for the note; throws when it cannot be built (no signed-in user).
    ModelClipDetails _fillClipObj();
    // Saves the note in the current mode; true when the service took it.
    QCoro::Task<bool> CallClipContorllerAPI();
    QCoro::Task<> _callMarkAsFavAPI();
    void callToGetLockedClipTitle();
    static std::optional<QString> validatePassword(const QString &text);
    // The unlocked clip, or an empty clip (no id) when it could not be read.
    QCoro::Task<ModelClipDetails> callViewEncryptedClipsAPI();
    QCoro::Task<> _callDeleteClipAPI();
    QToolButton *buildMenuItem(const QString &tooltip, const QString &picture,
                               std::function<void()> action);

    // Runs a requested redraw at once (tests, and flows that read the reloaded flags).
    void redrawNow();

    // The parts of the screen, for the frame's tests and this one's.
    QPlainTextEdit *noteArea() const { return m_note; }
    QLineEdit *passwordField() const { return m_password; }
    QLabel *passwordError() const { return m_passwordError; }
    QPushButton *submitButton() const { return m_submit; }
    QToolButton *newClipButton() const { return m_newClip; }
    // Copy, favourite, lock, delete, save, in the order of the bar.
    QList<QToolButton *> menuItems() const;
    QLabel *copiedViaLabel() const { return m_copiedVia; }
    QLabel *dateLabel() const { return m_date; }

  protected:
    void resizeEvent(QResizeEvent *event) override;

  private:
    void scheduleRedraw();
    void loadClip();
    void applyState();
    void applyTheme();
    void setMenuItem(QToolButton *item, const QString &tooltip, const QString &picture);
    // The shortcuts act only while no dialog or overlay lies over the editor.
    bool isCovered() const;
    QCoro::Task<> lockWithTitle();

    // Guarded: a save or delete that is answered after the session ended has nothing to update.
    QPointer<UserSession> m_session;
    QPointer<ResponsiveUiProvider> m_uiProvider;

    Mode m_mode = Mode::Add;
    ClipRef m_currentClip;
    bool m_locked = false;
    bool m_hidden = false;
    bool m_favourite = false;
    bool m_redrawPending = false;
    // The title prompt edits this; the save reads and empties it.
    std::shared_ptr<QString> m_titleBuffer = std::make_shared<QString>();

    QFrame *m_bar = nullptr;
    QToolButton *m_newClip = nullptr;
    QToolButton *m_copyItem = nullptr;
    QToolButton *m_favItem = nullptr;
    QToolButton *m_lockItem = nullptr;
    QToolButton *m_deleteItem = nullptr;
    QToolButton *m_saveItem = nullptr;
    QStackedWidget *m_body = nullptr;
    QWidget *m_notePage = nullptr;
    WidgetTextAreaField *m_note = nullptr;
    QString m_loadedNote; // the stored text the note was last loaded from
    QLabel *m_copiedVia = nullptr;
    QLabel *m_date = nullptr;
    QWidget *m_unlockPage = nullptr;
    QWidget *m_unlockBox = nullptr;
    WidgetLockedTextField *m_passwordField = nullptr;
    QLineEdit *m_password = nullptr;
    QLabel *m_passwordError = nullptr;
    QPushButton *m_submit = nullptr;
    QShortcut *m_newClipShortcut = nullptr;
    QShortcut *m_saveShortcut = nullptr;
    QShortcut *m_copyShortcut = nullptr;
};
