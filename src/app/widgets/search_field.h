#pragma once

#include <QLineEdit>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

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
