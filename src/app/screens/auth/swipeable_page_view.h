#pragma once

#include <QPointer>
#include <QWidget>

class AccountPage;
class AuthProvider;
class PageStrip;

// The account pager: sign-in, sign-up, reset password, verification (continuing to a new
// password), new password and verification (back to sign-in), stacked vertically. Only goToPage
// moves it. There is one pager in the application; the newest one shown is the one moved.
class SwipeablePageView : public QWidget {
    Q_OBJECT
  public:
    enum Page {
        LoginPage = 0,
        SignUpPage = 1,
        ResetPasswordPage = 2,
        VerifyThenNewPasswordPage = 3,
        NewPasswordPage = 4,
        VerifyThenLoginPage = 5,
    };
    static constexpr int pageCount = 6;

    // The pages read and write the address being signed in, registered or reset in `auth`.
    explicit SwipeablePageView(AuthProvider &auth, QWidget *parent = nullptr);
    ~SwipeablePageView() override;

    // Stores the mode text, then animates the pager to `index` over 500 ms (ease in-out).
    static void goToPage(int index, const QString &mode = QString());
    // The mode text of the latest move ("" when none).
    static QString modeText();
    static SwipeablePageView *current();

    int currentPage() const;
    AccountPage *page(int index) const;
    PageStrip *strip() const { return m_strip; }

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void moveTo(int index);
    AccountPage *makePage(int index);
    void onSettled(int index);

    AuthProvider &m_auth;
    PageStrip *m_strip = nullptr;
    bool m_checkedUpdates = false;
};
