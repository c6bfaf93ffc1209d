#pragma once

#include "core/navigator.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>

class LottieView;

// The progress overlay: the looping loader animation above "Loading...", on a transparent
// surface. Clicking outside or Escape does not close it; the operation that showed it removes it
// when it ends, on success and on failure alike (see ProgressOverlay).
class RvLoader : public QWidget {
    Q_OBJECT
  public:
    static constexpr RouteOptions routeOptions{RouteKind::Overlay, false};

    explicit RvLoader(QWidget *parent = nullptr);

    // Pushes the overlay onto the navigator of the window that shows `context` and returns it
    // (null without a navigator).
    static RvLoader *showProgressDialog(QWidget *context);

    LottieView *animation() const { return m_animation; }

  private:
    LottieView *m_animation = nullptr;
};

// The progress overlay of one operation, for as long as the guard lives: removed exactly once,
// and only that overlay, whatever was pushed or popped meanwhile (a sign-out resets the routes and
// takes it along), so that closing it can never remove a screen or a prompt underneath. The
// keyboard then goes back to the control that had it. With a delay the overlay shows only for an
// operation still running by then, so a fast one never flashes it.
class ProgressOverlay {
  public:
    explicit ProgressOverlay(QWidget *context,
                             std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    ~ProgressOverlay() { close(); }
    ProgressOverlay(const ProgressOverlay &) = delete;
    ProgressOverlay &operator=(const ProgressOverlay &) = delete;

    // Removes the overlay now (or cancels its delayed showing).
    void close();

  private:
    void show();

    QPointer<QWidget> m_context;
    QPointer<QWidget> m_focus;
    QPointer<Navigator> m_navigator;
    QPointer<RvLoader> m_overlay;
    QTimer m_delay;
};
