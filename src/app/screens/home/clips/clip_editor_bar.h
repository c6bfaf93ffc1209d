#pragma once

#include <QFrame>
#include <QList>
#include <QString>

class QToolButton;

// The clip editor's bar: "New Clip" on the left; copy, favourite, lock, delete and save on the
// right. It shows what it is told (the pictures, tooltips and accessible names follow the note
// and the clip's flags) and reports the user's choices; it holds no clip of its own.
class ClipEditorBar : public QFrame {
    Q_OBJECT
  public:
    explicit ClipEditorBar(QWidget *parent = nullptr);

    // Hides "New Clip" and the menu items (while the unlock prompt is shown), or shows them.
    void setActionsVisible(bool visible);
    // The items as for a note with or without text, of a clip that is or is not a favourite and
    // is or is not locked.
    void showState(bool hasText, bool favourite, bool locked);
    // The bar's background in the dark or the light theme.
    void setDarkTheme(bool dark);

    QToolButton *newClipButton() const { return m_newClip; }
    // Copy, favourite, lock, delete, save, in the order of the bar.
    QList<QToolButton *> menuItems() const;

  signals:
    void newClipClicked();
    void copyClicked();
    void favouriteClicked();
    void lockClicked();
    void deleteClicked();
    void saveClicked();

  private:
    QToolButton *buildMenuItem(const QString &tooltip, const QString &picture,
                               void (ClipEditorBar::*clicked)());
    void setMenuItem(QToolButton *item, const QString &tooltip, const QString &picture);

    QToolButton *m_newClip = nullptr;
    QToolButton *m_copyItem = nullptr;
    QToolButton *m_favItem = nullptr;
    QToolButton *m_lockItem = nullptr;
    QToolButton *m_deleteItem = nullptr;
    QToolButton *m_saveItem = nullptr;
};
