#pragma once

#include "core/navigator.h"

#include <QWidget>

class LottieView;

// The progress overlay: the looping loader animation above "Loading...", on a transparent
// surface. Clicking outside or Escape does not close it; the caller removes it with one pop of
// the navigator when its operation ends, on success and on failure alike.
class RvLoader : public QWidget {
    Q_OBJECT
  public:
    static constexpr RouteOptions routeOptions{RouteKind::Overlay, false};

    explicit RvLoader(QWidget *parent = nullptr);

    // Pushes the overlay onto the application navigator (the one window `context` lives in) and
    // returns at once.
    static void showProgressDialog(QWidget *context = nullptr);

    LottieView *animation() const { return m_animation; }

  private:
    LottieView *m_animation = nullptr;
};
