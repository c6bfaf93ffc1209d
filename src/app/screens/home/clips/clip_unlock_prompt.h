#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class WidgetLockedTextField;

// The unlock prompt of a locked clip whose text is hidden: the question, the password field with
// its error line, and "Submit". A submit (the button, or Enter in the field) with a password the
// check lets through is reported with that password; one it refuses shows the check's error.
class ClipUnlockPrompt : public QWidget {
    Q_OBJECT
  public:
    explicit ClipUnlockPrompt(QWidget *parent = nullptr);

    // The error text for an unusable password, nothing for a usable one.
    static std::optional<QString> validatePassword(const QString &text);

    // The box takes 30% of the window's width, never less than 200, and the wrapped question the
    // height it needs at that width.
    void fitToWindowWidth(int windowWidth);
    // Empties the field (another locked clip, or the same one shown again).
    void clearPassword();
    // Hides a shown error (the prompt starts over).
    void clearError();

    QLineEdit *passwordField() const { return m_password; }
    QLabel *errorLabel() const { return m_error; }
    QPushButton *submitButton() const { return m_submit; }

  signals:
    void submitted(const QString &password);

  private:
    void submit();

    QWidget *m_box = nullptr;
    QLabel *m_question = nullptr;
    WidgetLockedTextField *m_field = nullptr;
    QLineEdit *m_password = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_submit = nullptr;
};
