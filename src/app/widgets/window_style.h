#pragma once

#include <QColor>
#include <QProxyStyle>

struct ThemeData;

// The look every window shares, drawn by the platform's own style with two changes: thin
// vertical scroll bars (a rounded handle on nothing, no arrows) and flat tooltips. It is a style,
// not a style sheet for the whole program: a program-wide sheet would send every widget through
// Qt's style sheet engine, which matches and caches rules for each one, costing time at every
// screen's first show and memory for as long as the widget lives.
class WindowStyle : public QProxyStyle {
  public:
    // Installs the style on the program once and takes the theme's colours (tooltips included).
    static void apply(const ThemeData &theme);

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr,
                  const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                         SubControl subControl, const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;

  private:
    QColor m_handle;
};
