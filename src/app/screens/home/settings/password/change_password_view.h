#pragma once

#include "services/auth_service.h"

#include <QWidget>
#include <QCoro/QCoroTask>

#include <array>

class ThemeProvider;
class LoadingSpinner;
class QPushButton;
class QStackedLayout;
class WidgetPasswordField;

// "Change Password": the current password and the new one twice. Checked here first, then sent;
// a changed password ends the session on this PC as on every other one.
class ChangePasswordView : public QWidget {
    Q_OBJECT
  public:
    enum Field { Current = 0, New = 1, Confirm = 2 };
    static constexpr int minimumLength = 9;

    explicit ChangePasswordView(ThemeProvider &theme, QWidget *parent = nullptr);

    WidgetPasswordField *field(Field which) const { return m_fields[which]; }
    QPushButton *submitButton() const { return m_submit; }
    bool isBusy() const { return m_isBusy; }
    // Whether "Submit" shows its ready (accent green) look.
    bool looksReady() const;

    // "Submit": ignored while a field is empty, refused below the minimum length, else
    // changePassword.
    void submit();
    QCoro::Task<> changePassword();

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    void setBusy(bool busy);
    void updateSubmitLook();

    std::array<WidgetPasswordField *, 3> m_fields{};
    std::array<bool, 3> m_filled{};
    QPushButton *m_submit = nullptr;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_form = nullptr;
    LoadingSpinner *m_spinner = nullptr;
    bool m_isBusy = false;
    AuthService m_authService;
};
