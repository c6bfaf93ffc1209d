#pragma once

#include "widgets/custom_dialog.h"

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;

// The title prompt: a heading, one text field and "Cancel" / "Submit". Clicking outside does
// nothing; Enter in the field submits and Escape cancels.
class CustomActionDialog : public DialogFrame {
    Q_OBJECT
  public:
    static constexpr RouteOptions routeOptions{RouteKind::Dialog, false};

    using SubmitAction = std::function<void()>;
    using ChangeAction = std::function<void(const QString &)>;

    // `titleBuffer` is the opener's: the field edits it, and the submit action reads the entered
    // title from it. `changeAction` is called with the new text on every edit.
    CustomActionDialog(const QString &titleText, const QString &hintText, SubmitAction submitAction,
                       std::shared_ptr<QString> titleBuffer, ChangeAction changeAction,
                       QWidget *parent = nullptr);

    // The error text for an unusable title, nothing for a usable one. Blanks are a title.
    static std::optional<QString> validateTitle(const std::optional<QString> &text);

  protected:
    void keyPressEvent(QKeyEvent *event) override;

  private:
    void cancel();
    void submit();
    void showError(const std::optional<QString> &error);

    SubmitAction m_submitAction;
    std::shared_ptr<QString> m_titleBuffer;
    ChangeAction m_changeAction;
    QLineEdit *m_field = nullptr;
    QLabel *m_error = nullptr;
};
