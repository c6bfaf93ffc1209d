#include "flows/user_session.h"

UserSession::UserSession(AppHolders &app, QObject *parent) : QObject(parent), m_app(app) {
    // A reload brings new records of the same clips; the editor must save, favour and delete
    // through the record the lists show, or its changes never reach them.
    connect(&m_clips, &ClipBoardProvider::recordsReloaded, &m_editor,
            &ClipEditorProvider::followRecords);
    // A clip deleted on another device may be the one in the editor.
    connect(&m_clips, &ClipBoardProvider::clipDeleted, &m_editor,
            [this] { m_editor.refreshEditor(true); });
}
