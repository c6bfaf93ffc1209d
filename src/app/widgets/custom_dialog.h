#pragma once

#include "core/navigator.h"
#include "widgets/dialog_frame.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

enum class DialogButtonRole {
    // White with black text: the button that backs out.
    Cancel,
    // Accent green with white text.
    Confirm,
    // Red with white text.
    Destructive,
};
// A dialog button in the shared scheme (Lato 14). Enter clicks it while it has the focus.
QPushButton *makeDialogButton(const QString &text, DialogButtonRole role, QWidget *parent);
// A dialog heading: Lato 16 in the setting text colour, wrapped.
QLabel *makeDialogHeading(const QString &text, QWidget *parent);
QFont dialogFont(int pixelSize, QFont::Weight weight = QFont::Normal);

// Word-wrapped text that shows at most `maxLines` lines and cuts the rest with an ellipsis,
// so that a long text never makes its dialog grow or scroll.
class ClampedTextLabel : public QWidget {
    Q_OBJECT
  public:
    explicit ClampedTextLabel(int maxLines, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    void setColor(const QColor &color);
    // The lines as drawn at the current width; the last one ends in "…" when the text was cut.
    QStringList displayedLines() const { return linesForWidth(width()); }
    bool isClamped() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QStringList linesForWidth(int width) const;

    int m_maxLines;
    QString m_text;
    QColor m_color;
};

// The sign-out confirmation. Clicking outside it, Escape and "Cancel" close it; "Sign Out" says
// that the user confirmed.
class CustomDialog : public DialogFrame {
    Q_OBJECT
  public:
    static constexpr RouteOptions routeOptions{RouteKind::Dialog, true};

    explicit CustomDialog(QWidget *parent = nullptr);

    // Pushes a new confirmation onto the navigator of the window that shows `from`.
    static CustomDialog *open(QWidget *from);

  signals:
    // "Sign Out" was pressed; whoever opened the confirmation ends the session.
    void signOutConfirmed();
};
