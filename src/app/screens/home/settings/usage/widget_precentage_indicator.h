#pragma once

#include <QWidget>

// One platform's row of the usage panel: the platform's name above a bar filled to its share
// of the account's clips. No number is drawn; screen readers get it as the description.
class WidgetPrecentageIndicator : public QWidget {
    Q_OBJECT
  public:
    // `percentage`: a fraction from 0.0 to 1.0; anything outside is drawn clamped.
    WidgetPrecentageIndicator(const QString &OS, double percentage, QWidget *parent = nullptr);

    QString OS() const { return m_os; }
    double percentage() const { return m_percentage; }
    // The name as shown ("ios" shows as "Ios").
    QString label() const;
    void setData(const QString &OS, double percentage);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QString m_os;
    double m_percentage = 0.0;
};
