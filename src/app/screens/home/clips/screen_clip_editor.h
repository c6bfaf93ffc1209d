#pragma once

#include "models/model_clip_details.h"
#include "screens/home/clips/clip_editor_commands.h"
#include "widgets/text_area_field.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class ClipEditorBar;
class ClipUnlockPrompt;
class UserSession;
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
// The screen is the bar (ClipEditorBar), the note with where and when the clip was copied, and
// the unlock prompt (ClipUnlockPrompt); what their buttons and keys ask for is done by its
// ClipEditorCommands, which keep the clip and its flags.
//
// It shows what ClipEditorProvider holds and reloads from it at every redraw, so every redraw
// puts the stored text (or the unlocked text) back into the note area. Redraws are coalesced
// and run once control returns to the event loop, which lets an action change a flag, ask for a
// redraw and still send the note as the user typed it.
class ScreenClipEditor : public QWidget, private ClipEditorCommands::Editor {
    Q_OBJECT
  public:
    using Mode = ClipEditorCommands::Mode;

    explicit ScreenClipEditor(UserSession &session, QWidget *parent = nullptr);
    ~ScreenClipEditor() override;

    // Editor state as of the last redraw (and the flag changes since).
    Mode mode() const { return m_commands->mode(); }
    const ClipRef &currentClip() const { return m_commands->currentClip(); }
    bool isLocked() const { return m_commands->isLocked(); }
    bool isHidden() const { return m_commands->isHidden(); }
    bool isFavourite() const { return m_commands->isFavourite(); }
    // Whether the unlock prompt, rather than the bar and the note, is shown.
    bool showsUnlockPrompt() const;
    // Whether the note holds text that Ctrl+N would throw away: a new note with text, or a
    // stored clip whose text was changed.
    bool hasUnsavedNote() const;

    // What the bar, the keys and the unlock prompt ask for.
    ClipEditorCommands &commands() const { return *m_commands; }

    // Runs a requested redraw at once (tests, and flows that read the reloaded flags).
    void redrawNow() override;

    // The parts of the screen, for the frame's tests and this one's.
    QPlainTextEdit *noteArea() const { return m_note; }
    QLineEdit *passwordField() const;
    QLabel *passwordError() const;
    QPushButton *submitButton() const;
    QToolButton *newClipButton() const;
    // Copy, favourite, lock, delete, save, in the order of the bar.
    QList<QToolButton *> menuItems() const;
    QLabel *copiedViaLabel() const { return m_copiedVia; }
    QLabel *dateLabel() const { return m_date; }

  protected:
    void resizeEvent(QResizeEvent *event) override;

  private:
    // ClipEditorCommands::Editor
    QWidget *view() override { return this; }
    QString noteText() const override;
    void setNoteText(const QString &text) override;
    void clearNote() override;
    void scheduleRedraw() override;
    void forceRedraw() override;

    void loadClip();
    void applyState();
    void applyTheme();
    // The shortcuts act only while no dialog or overlay lies over the editor.
    bool isCovered() const;
    // Made when first needed: most sessions never open a locked clip, and its page would be
    // measured (its fonts read) with the editor's.
    ClipUnlockPrompt *unlockPrompt() const;

    // Guarded: the theme and the editor holder are the session's.
    QPointer<UserSession> m_session;
    ClipEditorCommands *m_commands = nullptr;

    bool m_redrawPending = false;

    ClipEditorBar *m_bar = nullptr;
    QStackedWidget *m_body = nullptr;
    QWidget *m_notePage = nullptr;
    WidgetTextAreaField *m_note = nullptr;
    QString m_loadedNote; // the stored text the note was last loaded from
    QLabel *m_copiedVia = nullptr;
    QLabel *m_date = nullptr;
    mutable ClipUnlockPrompt *m_unlockPrompt = nullptr;
    QShortcut *m_newClipShortcut = nullptr;
    QShortcut *m_saveShortcut = nullptr;
    QShortcut *m_copyShortcut = nullptr;
};
