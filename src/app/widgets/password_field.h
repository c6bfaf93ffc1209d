#pragma once

#include <QLineEdit>
#include <QWidget>

class QPushButton;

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
