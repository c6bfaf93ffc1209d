#pragma once

#include "widgets/accessible_controls.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QHBoxLayout;

class QLabel;
class QPushButton;
class QToolButton;

// A field's check: an error text to show under the field, or nothing when it is valid.
using FieldValidator = std::function<std::optional<QString>(const std::optional<QString> &)>;

// A picture from the assets folder scaled to fit `size` and drawn in one colour (icons that follow
// a tint), sharp on screens up to `devicePixelRatio`.
QPixmap tintedPixmap(const QString &assetPath, const QSize &size, const QColor &color,
                     qreal devicePixelRatio = 2.0);
// A picture from the assets folder scaled to fit `size`, sharp on high-density screens.
QPixmap assetPixmap(const QString &assetPath, const QSize &size, qreal devicePixelRatio = 2.0);

// The single-line field of the account and profile pages: a light grey box with an optional
// icon before the text, an accent-green outline while focused. The line edit is the page's text
// controller; the field only draws it and runs the page's validator on request.
class WidgetTextFormField : public QWidget {
    Q_OBJECT
  public:
    WidgetTextFormField(const QString &iconPath, const QString &hintText, FieldValidator validator,
                        bool obscure = false, bool enabled = true, bool smallIcon = false,
                        QWidget *parent = nullptr);

    QLineEdit *controller() const { return m_edit; }
    QString text() const { return m_edit->text(); }
    // Runs the validator (a form's validation) and shows its error under the field. True when
    // the field is valid.
    bool validate();
    QString errorText() const;

  private:
    QLineEdit *m_edit = nullptr;
    QLabel *m_error = nullptr;
    FieldValidator m_validator;
};

// A password entry in the account field's look with a show/hide button at its end: an eye,
// crossed out while the text is hidden. The text starts hidden. No suggestions, no correction.
class WidgetPasswordField : public QWidget {
    Q_OBJECT
  public:
    WidgetPasswordField(const QString &iconPath, const QString &hintText,
                        QWidget *parent = nullptr);

    QLineEdit *controller() const { return m_edit; }
    QString text() const { return m_edit->text(); }
    QPushButton *visibilityButton() const { return m_toggle; }
    bool isObscured() const { return m_edit->echoMode() != QLineEdit::Normal; }
    void setObscured(bool obscured);

  signals:
    void obscuredChanged(bool obscured);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    QLineEdit *m_edit = nullptr;
    QPushButton *m_toggle = nullptr;
};

// The search box above the clip lists: filled, no outline, a search picture at the right end.
// Every change of the text redraws it and then calls onChanged; the owner reads the text.
class WidgetSearchTextformField : public QWidget {
    Q_OBJECT
  public:
    WidgetSearchTextformField(const QString &hintText = QString(), bool isVisible = true,
                              std::function<void()> onChanged = {}, QWidget *parent = nullptr);

    QLineEdit *controller() const { return m_edit; }
    // The small button that empties the field; shown while there is text.
    QToolButton *clearButton() const;
    void applyTheme();

  protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    // Escape empties a field with text; on an empty one it goes on to the page.
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    QLineEdit *m_edit = nullptr;
    QLabel *m_icon = nullptr;
    std::function<void()> m_onChanged;
};

// The note area of the clip editor: multi-line, top aligned, rounded by 20, with a two-line hint
// and a thin outline (accent green while focused) so that a first-time user sees where to type.
class WidgetTextAreaField : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit WidgetTextAreaField(QWidget *parent = nullptr);
    void applyTheme();

  protected:
    bool event(QEvent *event) override;
};

// One box of a four-digit code: one digit at most, anything else is dropped. On every change it
// reports the new text and its next box to the owner, which moves the focus.
class WidgetDigitBox : public QLineEdit {
    Q_OBJECT
  public:
    using CodeChanged = std::function<void(const QString &text, WidgetDigitBox *nextController)>;
    // A pasted code of exactly four digits goes to the owner, which fills the whole row.
    using CodePasted = std::function<void(const QString &code)>;

    WidgetDigitBox(WidgetDigitBox *nextController, CodeChanged onCodeChanged,
                   QWidget *parent = nullptr);

    WidgetDigitBox *nextController() const { return m_next; }
    void setOnCodePasted(CodePasted handler) { m_onPasted = std::move(handler); }

    QSize sizeHint() const override { return {55, 70}; }

  protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

  private:
    WidgetDigitBox *m_next;
    CodeChanged m_onCodeChanged;
    CodePasted m_onPasted;
};

// The row of four digit boxes of the code pages: the code typed so far, the focus moving along
// the row as digits come and go, and a whole code filled in at once.
namespace FourDigitCode {
using Boxes = std::array<WidgetDigitBox *, 4>;
// Makes the four boxes into `boxes`, centred in the returned row; each change goes to
// `changed`, a pasted four-digit code to `pasted`.
QHBoxLayout *makeRow(Boxes &boxes, QWidget *parent, WidgetDigitBox::CodeChanged changed,
                     std::function<void(const QString &code)> pasted);
QString text(const Boxes &boxes);
// After a box changed: a digit moves on to `next`, an emptied box goes back one.
void moveFocus(const Boxes &boxes, const QString &text, WidgetDigitBox *next);
void fill(const Boxes &boxes, const QString &code);
} // namespace FourDigitCode

// The field of the unlock and lock-title prompts: the account field's look without an icon.
class WidgetLockedTextField : public QWidget {
    Q_OBJECT
  public:
    WidgetLockedTextField(const QString &hintText, FieldValidator validator, bool obscure,
                          std::function<void(const QString &)> onChanged,
                          QWidget *parent = nullptr);

    QLineEdit *controller() const { return m_edit; }
    bool validate();
    QString errorText() const;
    QLabel *errorLabel() const { return m_error; }
    // Hides a shown error (the prompt starts over).
    void clearError();

  private:
    QLineEdit *m_edit = nullptr;
    QLabel *m_error = nullptr;
    FieldValidator m_validator;
};

// A row of the settings section: a grey icon in a 20-wide slot, the title (and optionally a
// line of description under it) and, at the far right, the arrow picture. The whole row is one
// control: a click, Enter or Space activate it. It shows hover, keyboard focus and, for menus,
// which entry is selected.
class WidgetMenuRow : public QWidget, public AccessibleControl {
    Q_OBJECT
  public:
    WidgetMenuRow(const QString &title, const QString &iconPath, QSize iconSize, bool withArrow,
                  QWidget *parent = nullptr);

    QString title() const;
    QLabel *titleLabel() const { return m_title; }
    // A second, smaller grey line under the title.
    void setDescription(const QString &text);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    // Runs what the row does, then says so with `activated`.
    virtual void activate();

    void accessiblePress() override { activate(); }
    bool isAccessibleSelectable() const override { return m_selectable; }
    bool isAccessibleSelected() const override { return m_selected; }

  signals:
    void activated();

  protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

  private:
    QLabel *m_title = nullptr;
    QLabel *m_description = nullptr;
    bool m_selected = false;
    // Menu entries are selected or not; a plain row ("Logout") only acts.
    bool m_selectable = false;
    bool m_hovered = false;
    // Only focus that came from the keyboard draws the outline; a click shows the selection.
    bool m_keyboardFocus = false;
};

// One entry of the settings menu: a grey icon, the title and an arrow. Activating it opens the
// settings screen of its index in the detail pane.
class WidgetMenuItem : public WidgetMenuRow {
    Q_OBJECT
  public:
    WidgetMenuItem(const QString &title, const QString &iconPath, int subMenuIndex,
                   bool largeIcon = false, QWidget *parent = nullptr);

    int subMenuIndex() const { return m_index; }
    QAccessible::Role accessibleRole() const override { return QAccessible::PageTab; }

  private:
    int m_index;
};
