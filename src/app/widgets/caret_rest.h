#pragma once

#include <QObject>
#include <QTimer>

// Text carets stop blinking after a while without input, as GTK desktops do: a blinking caret
// wakes the program twice a second for as long as a field has focus, even when nobody is at the
// machine. The caret then stays shown; the next key press or click makes it blink again at the
// desktop's rate. A desktop that does not blink carets is left alone.
class CaretRest : public QObject {
    Q_OBJECT
  public:
    static constexpr int restAfterMs = 10000;

    // Watches the input of the whole application, which must exist.
    explicit CaretRest(int restAfterMs = CaretRest::restAfterMs);
    ~CaretRest() override;

    bool isResting() const { return m_blinkMs > 0; }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void rest();
    void wake();

    QTimer m_idle;
    // The desktop's blink period while the caret rests, 0 while it blinks as usual.
    int m_blinkMs = 0;
};
