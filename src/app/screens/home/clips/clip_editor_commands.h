#pragma once

#include "models/model_clip_details.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class UserSession;
class QWidget;

// What the clip editor does with the clip it shows: saves the note, favours, locks, unlocks,
// deletes and copies it, through the service and the session's holders. It is no widget: it
// keeps the editor's state as of the last redraw (and the flag changes since) and reads the note
// from, and asks for redraws of, the editor that shows it.
//
// Answers can come after the session ended, or after the editor was closed: the commands keep
// the session through a QPointer and do nothing with the editor once they are gone with it.
class ClipEditorCommands : public QObject {
    Q_OBJECT
  public:
    // A new note, or a change of the clip held by the editor.
    enum class Mode { Add, Edit };

    // The screen that shows the commands' clip.
    class Editor {
      public:
        // Where the title prompt, the questions, the progress overlays and the warnings open.
        virtual QWidget *view() = 0;
        // The note as the user typed it.
        virtual QString noteText() const = 0;
        virtual void setNoteText(const QString &text) = 0;
        virtual void clearNote() = 0;
        // A redraw once control returns to the event loop; requests before it are one redraw.
        virtual void scheduleRedraw() = 0;
        // Runs a requested redraw at once.
        virtual void redrawNow() = 0;
        // A redraw at once, requested or not.
        virtual void forceRedraw() = 0;

      protected:
        ~Editor() = default;
    };

    // What a redraw loads from the session's editor holder.
    struct Loaded {
        // The text the note is to show.
        QString note;
        // Another clip (or a new note) was set since the last load.
        bool clipChanged = false;
        // The clip set is a locked one.
        bool lockedClip = false;
    };

    // `editor` must outlive the commands (they are its child).
    ClipEditorCommands(UserSession &session, Editor &editor, QObject *parent = nullptr);

    Mode mode() const { return m_mode; }
    const ClipRef &currentClip() const { return m_currentClip; }
    bool isLocked() const { return m_locked; }
    bool isHidden() const { return m_hidden; }
    bool isFavourite() const { return m_favourite; }

    // Takes the clip and its flags from the session's editor holder; nothing once the session
    // has ended.
    std::optional<Loaded> loadClip();

    // The bar's actions.
    void copyClip();
    void newClip();
    void saveClip();
    void deleteClip();
    void _favClip();
    void _lockClip();
    // "Submit" of the unlock prompt, with the password it let through.
    QCoro::Task<> unlockClip(QString password);

    void validateController();
    // The clip to send for the note; throws when it cannot be built (no signed-in user).
    ModelClipDetails _fillClipObj();
    // Saves the note in the current mode; true when the service took it.
    QCoro::Task<bool> CallClipContorllerAPI();
    QCoro::Task<> _callMarkAsFavAPI();
    void callToGetLockedClipTitle();
    // The unlocked clip, or an empty clip (no id) when it could not be read.
    QCoro::Task<ModelClipDetails> callViewEncryptedClipsAPI(QString password);
    QCoro::Task<> _callDeleteClipAPI();

  private:
    QCoro::Task<> lockWithTitle();

    // Guarded: a save or delete that is answered after the session ended has nothing to update.
    QPointer<UserSession> m_session;
    Editor &m_editor;

    Mode m_mode = Mode::Add;
    ClipRef m_currentClip;
    bool m_locked = false;
    bool m_hidden = false;
    bool m_favourite = false;
    // The title prompt edits this; the save reads and empties it.
    std::shared_ptr<QString> m_titleBuffer = std::make_shared<QString>();
};
