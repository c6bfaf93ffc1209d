#pragma once

#include "data/providers/app_holders.h"
#include "data/providers/clip_board_provider.h"
#include "data/providers/clip_editor_provider.h"
#include "data/providers/counter_provider.h"
#include "data/providers/selection_provider.h"

#include <QObject>

// What exists only while a user is signed in: the clip lists, the clip shown in the editor, the
// selection and the click tally. The root begins one when the main frame first shows a signed-in
// user (after a sign-in, or a stored session the service confirmed) and ends it at sign-out, so
// nothing of one user's clips can outlive the session into the next.
// The screens of the main frame are handed the session they show, and reach the process-wide
// holders (the session record, the theme, the layout, auto copy) through it.
class UserSession : public QObject {
    Q_OBJECT
  public:
    explicit UserSession(AppHolders &app, QObject *parent = nullptr);

    AppHolders &app() const { return m_app; }

    ClipBoardProvider &clips() { return m_clips; }
    ClipEditorProvider &editor() { return m_editor; }
    SelectionProvider &selection() { return m_selection; }
    CounterProvider &counter() { return m_counter; }

  private:
    AppHolders &m_app;
    ClipBoardProvider m_clips;
    ClipEditorProvider m_editor;
    SelectionProvider m_selection;
    CounterProvider m_counter;
};
